// The print preview on the realistic report: the page count, laying the
// report out in pages from its stream, the time until the first page shows
// and the time per page written to a PDF file.

#include "bench/bench_preview.h"

#include "bench/QmBench.h"
#include "platform/QmError.h"
#include "platform/richtext/QmPrintSettings.h"
#include "reports/preview/ufPrint.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVGenerators.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int kChildren = 30;
constexpr int kCrits = 10;
constexpr int kTasksPerCrit = 6;

const QColor GradeColors[] = {QColor(255, 199, 206), QColor(255, 235, 156), QColor(198, 239, 206)};

// A heading cell: bold, centred, on the button face colour.
void Heading(TQmRichTable& Table, int Col, const QString& Text, int BestWidth = 0)
{
    SetTableCell(Table, 0, Col, Text, 7, 3, -1, BestWidth, QmBtnFaceColor, TQmCellVAlign::Middle);
}

// A table of a heading row and a row a child, numbered and named.
TQmRichTable& ChildrenTable(TQmRichDocument& Doc, int Cols, const QString& Name, int NameWidth)
{
    TQmRichTable& table = Doc.CreateTable(kChildren + 1, Cols);
    SetupReportTable(table);
    table.SetHeadingRowCount(1);
    table.SetBestWidth(-100);
    Heading(table, 0, QStringLiteral("№"));
    Heading(table, 1, Name, NameWidth);
    for (int child = 1; child <= kChildren; ++child) {
        SetTableCell(table, child, 0, QString::number(child), 8, 3, -1, 0, QColor(),
                     TQmCellVAlign::Default);
        SetTableCell(table, child, 1, QStringLiteral("Иванова Мария %1").arg(child), 8, 2, -1, 0,
                     QColor(), TQmCellVAlign::Default);
    }
    return table;
}

// Per level: a heading, one table per criterion (a child a row: name, the
// marks of its six tasks, the sum and its gradation, coloured), then the
// summary of the quality (a child a row: the ten criteria's sums, coloured,
// and the quality's sum); a page break between levels.
class TRealisticReport : public TRVGenerator
{
public:
    explicit TRealisticReport(int Levels) : m_levels(Levels) {}

    bool Generate() override
    {
        Prologue(QPageLayout::Landscape);
        TQmRichDocument& doc = Editor();
        for (int level = 1; level <= m_levels; ++level) {
            if (level > 1) {
                doc.MoveCaretToEnd();
                doc.InsertPageBreak();
            }
            doc.AddParagraph(QStringLiteral("Диагностический срез %1").arg(level), 13, 3);
            for (int crit = 1; crit <= kCrits; ++crit) {
                doc.AddParagraph(QStringLiteral("Критерий %1. Проявляет интерес к "
                                                "познавательной деятельности")
                                     .arg(crit),
                                 9, 2);
                AddCritTable(crit * level);
            }
            doc.AddParagraph(QStringLiteral("Итог по интегративному качеству"), 9, 2);
            AddSummaryTable(level);
        }
        return true;
    }

private:
    const int m_levels;

    void AddCritTable(int Seed)
    {
        TQmRichTable& table =
            ChildrenTable(Editor(), kTasksPerCrit + 4, QStringLiteral("Фамилия, имя ребёнка"), -25);
        for (int t = 0; t < kTasksPerCrit; ++t)
            Heading(table, 2 + t, QStringLiteral("Задание %1").arg(t + 1));
        Heading(table, kTasksPerCrit + 2, QStringLiteral("Сумма"));
        Heading(table, kTasksPerCrit + 3, QStringLiteral("Уровень"), -15);
        for (int child = 1; child <= kChildren; ++child) {
            int sum = 0;
            for (int t = 0; t < kTasksPerCrit; ++t) {
                const int mark = (Seed + child * 7 + t * 3) % 4;
                sum += mark;
                SetTableCell(table, child, 2 + t, QString::number(mark), 8, 3, -1, 0, QColor(),
                             TQmCellVAlign::Default);
            }
            const int grade = sum * 3 / (3 * kTasksPerCrit + 1);
            SetTableCell(table, child, kTasksPerCrit + 2, QString::number(sum), 8, 3, -1, 0,
                         GradeColors[grade], TQmCellVAlign::Default);
            SetTableCell(table, child, kTasksPerCrit + 3,
                         QStringList{QStringLiteral("низкий"), QStringLiteral("средний"),
                                     QStringLiteral("высокий")}[grade],
                         8, 3, -1, 0, GradeColors[grade], TQmCellVAlign::Default);
        }
        Editor().MoveCaretToEnd();
        Editor().InsertTable(table);
    }

    void AddSummaryTable(int Seed)
    {
        TQmRichTable& table =
            ChildrenTable(Editor(), kCrits + 3, QStringLiteral("Фамилия, имя ребёнка"), -20);
        for (int c = 0; c < kCrits; ++c)
            Heading(table, 2 + c, QStringLiteral("Кр. %1").arg(c + 1));
        Heading(table, kCrits + 2, QStringLiteral("Качество"));
        for (int child = 1; child <= kChildren; ++child) {
            int total = 0;
            for (int c = 0; c < kCrits; ++c) {
                const int sum = (Seed * 5 + child * 3 + c * 7) % 19;
                total += sum;
                SetTableCell(table, child, 2 + c, QString::number(sum), 8, 3, -1, 0,
                             GradeColors[sum * 3 / 19], TQmCellVAlign::Default);
            }
            SetTableCell(table, child, kCrits + 2, QString::number(total), 9, 3, -1, 0,
                         GradeColors[total * 3 / (19 * kCrits)], TQmCellVAlign::Default);
        }
        Editor().MoveCaretToEnd();
        Editor().InsertTable(table);
    }
};

} // namespace

std::unique_ptr<TRVGenerator> QmBenchRealisticGenerator()
{
    return std::make_unique<TRealisticReport>(QmBenchReportLevels);
}

QByteArray QmBenchRealisticReport(int Levels)
{
    TRealisticReport report(Levels);
    report.Generate();
    // Saved as a report is: its titles kept with their tables on pages.
    TQmMemoryStream stream;
    report.SaveToStream(stream);
    return stream.Bytes();
}

QM_BENCHMARK(print_preview)
{
    const QByteArray bytes = QmBenchRealisticReport();
    TQmMemoryStream stream(bytes);
    std::printf("  realistic report: %lld KB stream, %d x %d children's rows, landscape %s\n",
                static_cast<long long>(bytes.size() / 1024), QmBenchReportLevels * (kCrits + 1),
                kChildren, QmPrintSettings().IsLandscape() ? "yes" : "no");

    int pageCount = 0;
    double load = 0;
    const double paginate = Context.Best(Context.Rounds, [&](int) {
        TQmRichDocument copy;
        load = Context.Time([&] { LoadRVFStream(copy, &stream, false); });
        TQmPaginator pages(copy.Document());
        pages.Format(QmPrintSettings().PageLayout());
        pageCount = pages.PageCount();
    });
    std::printf("  pages: %d\n", pageCount);
    Context.Report(QStringLiteral("load the copy from its stream (last round)"), load);
    Context.Report(QStringLiteral("load and lay out in pages"), paginate);

    const double firstPage = Context.Best(Context.Rounds, [&](int) {
        TfPrint form(&stream);
        form.show();
        QApplication::processEvents();
    });
    Context.Report(QStringLiteral("preview shown with its first page"), firstPage);

    TQmRichDocument copy;
    LoadRVFStream(copy, &stream, false);
    TQmPaginator pages(copy.Document());
    pages.Format(QmPrintSettings().PageLayout());
    const TQmPageDecoration decoration(QmPrintSettings(), pages.PageCount());
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("report.pdf"));
    QString error;
    bool saved = false;
    const double pdf = Context.Best(
        Context.Rounds, [&](int) { saved = SavePagesAsPdf(file, pages, decoration, error); });
    if (!saved)
        throw EQmError(QStringLiteral("PDF not written: ") + error);
    Context.Report(QStringLiteral("PDF, whole report"), pdf);
    Context.Report(QStringLiteral("PDF, per page"), pdf / pages.PageCount());
    std::printf("  PDF size: %lld KB\n", static_cast<long long>(QFileInfo(file).size() / 1024));
}

// The print preview on the long report (about 210 pages): the time until the
// preview shows its first page, and until all its pages are laid out.
QM_BENCHMARK(preview_long)
{
    const QByteArray bytes = QmBenchRealisticReport(QmBenchLongReportLevels);
    TQmMemoryStream stream(bytes);
    QElapsedTimer timer;
    timer.start();
    TfPrint form(&stream);
    form.show();
    QApplication::processEvents();
    const double first = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    while (!form.PagesFinished())
        QApplication::processEvents();
    const int pages = form.PageCount();
    const double all = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    Context.Report(QStringLiteral("long report: preview shown with its first page"), first);
    Context.Report(QStringLiteral("long report: all its pages laid out"), all);
    std::printf("preview_long: pages=%d first_page_ms=%.1f all_pages_ms=%.1f\n", pages, first, all);
    std::fflush(stdout);
}

namespace {

// One long table whose rows hold several lines each: a child a row, the
// problems a teacher noted beside the name, two to six of them.
class TTallRowsReport : public TRVGenerator
{
public:
    static constexpr int Rows = 400;

    bool Generate() override
    {
        Prologue(QPageLayout::Portrait);
        TQmRichTable& table = Editor().CreateTable(Rows + 1, 3);
        SetupReportTable(table);
        table.SetHeadingRowCount(1);
        table.SetBestWidth(-100);
        Heading(table, 0, QStringLiteral("№"));
        Heading(table, 1, QStringLiteral("Фамилия, имя ребёнка"), -25);
        Heading(table, 2, QStringLiteral("Выявленные проблемы"));
        for (int row = 1; row <= Rows; ++row) {
            SetTableCell(table, row, 0, QString::number(row), 8, 3, -1, 0, QColor(),
                         TQmCellVAlign::Default);
            SetTableCell(table, row, 1, QStringLiteral("Иванова Мария %1").arg(row), 8, 2, -1, 0,
                         QColor(), TQmCellVAlign::Middle);
            QStringList problems;
            for (int line = 0; line < row % 5 + 2; ++line)
                problems << QStringLiteral("- Предложите ребёнку выбрать занятие %1").arg(line + 1);
            SetTableCell(table, row, 2, problems.join(QLatin1Char('\n')), 8, 2, 2, 0, QColor(),
                         TQmCellVAlign::Default);
        }
        Editor().MoveCaretToEnd();
        Editor().InsertTable(table);
        return true;
    }
};

} // namespace

// The table of tall rows laid out in pages: most page ends fall inside a
// row, which moves whole to the next page.
QM_BENCHMARK(preview_tall_rows)
{
    TTallRowsReport report;
    report.Generate();
    TQmMemoryStream stream;
    report.SaveToStream(stream);
    int pageCount = 0;
    const double paginate = Context.Best(Context.Rounds, [&](int) {
        TQmRichDocument copy;
        LoadRVFStream(copy, &stream, false);
        TQmPaginator pages(copy.Document());
        pages.Format(QmPrintSettings().PageLayout());
        pageCount = pages.PageCount();
    });
    std::printf("  %d rows of 2 to 6 lines, portrait, pages: %d\n", TTallRowsReport::Rows,
                pageCount);
    Context.Report(QStringLiteral("load and lay out in pages"), paginate);
}
