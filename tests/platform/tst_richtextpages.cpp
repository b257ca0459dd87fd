// Pages of a document: page count, page breaks, margins, tables broken
// between rows with their heading rows repeated, the same lines on devices of
// any resolution, printing page ranges and copies; pages laid out a few at a
// time, paragraphs kept together, lines left alone at a page's foot or head,
// titles kept with what follows, the heading band of a table, tables fitted
// to the print area by their content or printed in parts of their columns,
// and every paragraph laid out although the layout changed the document on
// the way. The rows of tables at page ends: tst_richtextpagesrows.cpp.

#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"
#include "tests/platform/support/QmRichTestPages.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmTextRecorder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextTable>
#include <map>
#include <memory>
#include <set>

namespace {

QString CellText(const QTextTableCell& Cell)
{
    QTextCursor cursor = Cell.firstCursorPosition();
    cursor.setPosition(Cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// A table of Rows rows of Cols cells, each Width pixels wide, numbered.
TQmRichTable& AddWideTable(TQmRichDocument& Doc, int Rows, int Cols, int Width)
{
    TQmRichTable& table = Doc.CreateTable(Rows, Cols);
    table.SetBestWidth(-100);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            table.SetCellBestWidth(r, c, Width);
            table.AddCellParagraph(r, c, QStringLiteral("ячейка %1").arg(r * Cols + c), 0, 0);
        }
    Doc.MoveCaretToEnd();
    Doc.InsertTable(table);
    return table;
}

} // namespace

using namespace QmTestPages;

class TestRichTextPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void EmptyDocumentIsOneEmptyPage()
    {
        TQmRichDocument doc;
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QCOMPARE(pages.PageCount(), 1);
        QVERIFY(PageTexts(pages, 1, 96).isEmpty());
        // No page 0 and none beyond the count.
        QVERIFY(PageTexts(pages, 2, 96).isEmpty());
    }

    void PageBreaksStartPages()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("один"), 0, 0);
        doc.MoveCaretToEnd();
        doc.InsertPageBreak();
        doc.AddParagraph(QStringLiteral("два"), 0, 0);
        doc.MoveCaretToEnd();
        doc.InsertPageBreak();
        doc.AddParagraph(QStringLiteral("три"), 0, 0);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QCOMPARE(pages.PageCount(), 3);
        QCOMPARE(Words(PageTexts(pages, 1, 96)), QStringList{QStringLiteral("один")});
        QCOMPARE(Words(PageTexts(pages, 2, 96)), QStringList{QStringLiteral("два")});
        QCOMPARE(Words(PageTexts(pages, 3, 96)), QStringList{QStringLiteral("три")});
    }

    void TextStartsInThePrintArea()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Первая строка"), 0, 0);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        // 20 mm at 96 dpi: 75.6 pixels; A4 is 210 x 297 mm.
        QCOMPARE(pages.PageSize().width(), 210 / 25.4 * 96);
        QCOMPARE(pages.PrintArea().left(), 20 / 25.4 * 96);
        QCOMPARE(pages.PrintArea().bottom(), 277 / 25.4 * 96);
        for (const int dpi : {96, 600}) {
            const QList<TQmDrawnText> texts = PageTexts(pages, 1, dpi);
            QVERIFY(!texts.isEmpty());
            const double margin = 20 / 25.4 * dpi;
            QVERIFY2(qAbs(texts.first().At.x() - margin) < dpi / 96.0,
                     qPrintable(QString::number(dpi)));
            // The first baseline lies one line below the top margin.
            QVERIFY(texts.first().At.y() > margin);
            QVERIFY(texts.first().At.y() < margin + 20.0 * dpi / 96);
        }
    }

    void LandscapeHoldsFewerLinesAPage()
    {
        TQmRichDocument doc;
        for (int i = 1; i <= 150; ++i)
            doc.AddParagraph(QStringLiteral("Абзац %1").arg(i), 0, 0);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        const int portrait = pages.PageCount();
        pages.Format(A4(QPageLayout::Landscape));
        const int landscape = pages.PageCount();
        QVERIFY2(portrait >= 2 && landscape > portrait,
                 qPrintable(QStringLiteral("%1 %2").arg(portrait).arg(landscape)));
        // Every paragraph is on exactly one page, in order.
        QStringList all;
        for (int p = 1; p <= landscape; ++p)
            all += Words(PageTexts(pages, p, 96));
        QCOMPARE(all.count(QStringLiteral("Абзац")), 150);
        QCOMPARE(all.last(), QStringLiteral("150"));
    }

    void TablesBreakBetweenRowsAndRepeatTheirHeading()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Сводная"), 0, 0);
        AddNumberedTable(doc, 120);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QVERIFY(pages.PageCount() >= 2);
        int nextRow = 1;
        for (int p = 1; p <= pages.PageCount(); ++p) {
            const QStringList words = Words(PageTexts(pages, p, 96));
            const int heading = int(words.indexOf(QStringLiteral("Заголовок")));
            QVERIFY2(heading >= 0, qPrintable(QStringLiteral("страница %1").arg(p)));
            for (const QString& word : words) {
                if (!word.startsWith(QStringLiteral("строка")))
                    continue;
                // Rows follow each other across pages: none twice, none lost.
                QCOMPARE(word, QStringLiteral("строка%1").arg(nextRow));
                ++nextRow;
            }
        }
        QCOMPARE(nextRow, 121);
    }

    void SameLinesOnEveryResolution()
    {
        TQmRichDocument doc;
        for (int i = 0; i < 40; ++i)
            doc.AddParagraph(QStringLiteral("Ребёнок проявляет интерес к окружающему миру, "
                                            "задаёт вопросы и отвечает на них полным ответом %1")
                                 .arg(i),
                             0, 0);
        AddNumberedTable(doc, 40);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QVERIFY(pages.PageCount() >= 2);
        for (int p = 1; p <= pages.PageCount(); ++p) {
            const QList<TQmDrawnText> screen = PageTexts(pages, p, 96);
            const QList<TQmDrawnText> paper = PageTexts(pages, p, 1200);
            QCOMPARE(paper.size(), screen.size());
            for (qsizetype i = 0; i < screen.size(); ++i) {
                QCOMPARE(paper[i].Text, screen[i].Text);
                const QPointF scaled = paper[i].At / 12.5;
                QVERIFY2((scaled - screen[i].At).manhattanLength() < 0.5,
                         qPrintable(screen[i].Text));
            }
        }
    }

    void PrintsRangesAndCopies_data()
    {
        QTest::addColumn<int>("From");
        QTest::addColumn<int>("To");
        QTest::addColumn<int>("Copies");
        QTest::addColumn<bool>("Collate");
        QTest::addColumn<QList<int>>("Printed");
        QTest::newRow("all") << 1 << 3 << 1 << true << QList<int>{1, 2, 3};
        QTest::newRow("range collated") << 2 << 3 << 2 << true << QList<int>{2, 3, 2, 3};
        QTest::newRow("range uncollated") << 2 << 3 << 2 << false << QList<int>{2, 2, 3, 3};
        QTest::newRow("range beyond the pages") << 0 << 9 << 1 << true << QList<int>{1, 2, 3};
        QTest::newRow("nothing") << 3 << 2 << 1 << true << QList<int>{};
    }

    void PrintsRangesAndCopies()
    {
        QFETCH(int, From);
        QFETCH(int, To);
        QFETCH(int, Copies);
        QFETCH(bool, Collate);
        QFETCH(QList<int>, Printed);
        TQmRichDocument doc;
        for (const char* word : {"один", "два", "три"}) {
            if (!doc.IsEmpty()) {
                doc.MoveCaretToEnd();
                doc.InsertPageBreak();
            }
            doc.AddParagraph(QString::fromUtf8(word), 0, 0);
        }
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        QList<int> printed;
        QList<QRectF> areas;
        QString error;
        const bool ok = pages.Print(
            writer, From, To, Copies, Collate,
            [&](int PageNo, QPainter&, const QRectF&, const QRectF& PrintArea) {
                printed.append(PageNo);
                areas.append(PrintArea);
            },
            error);
        QCOMPARE(ok, !Printed.isEmpty());
        QCOMPARE(error.isEmpty(), ok);
        QCOMPARE(printed, Printed);
        if (!ok)
            return;
        QCOMPARE(QmPdfPageCount(buffer.data()), int(Printed.size()));
        // The print area on a 300 dpi device: 20 mm = 236.2 pixels from the
        // paper's corner, which is the device's origin.
        QVERIFY(qAbs(areas.first().left() - 20 / 25.4 * 300) < 0.01);
        QVERIFY(qAbs(areas.first().top() - 20 / 25.4 * 300) < 0.01);
    }

    // The first pages are there before the rest is laid out; pages once
    // counted never change, and the whole count is the one of a layout at
    // once.
    void LaysOutAFewPagesAtATime()
    {
        TQmRichDocument doc;
        for (int i = 1; i <= 1000; ++i)
            doc.AddParagraph(QStringLiteral("Абзац %1 отчёта о диагностике").arg(i), 0, 0);
        TQmPaginator pages(doc.Document());
        pages.Begin(A4());
        QVERIFY(!pages.Finished());
        QVERIFY(pages.PageCount() >= 1);
        QList<QStringList> seen;
        for (int p = 1; p <= pages.PageCount(); ++p)
            seen.append(Words(PageTexts(pages, p, 96)));
        while (pages.LayOutMore(1)) {
            QVERIFY(pages.PageCount() > int(seen.size()) - 1);
            for (int p = int(seen.size()) + 1; p <= pages.PageCount(); ++p)
                seen.append(Words(PageTexts(pages, p, 96)));
        }
        QVERIFY(pages.Finished());
        for (int p = int(seen.size()) + 1; p <= pages.PageCount(); ++p)
            seen.append(Words(PageTexts(pages, p, 96)));

        TQmRichDocument again;
        for (int i = 1; i <= 1000; ++i)
            again.AddParagraph(QStringLiteral("Абзац %1 отчёта о диагностике").arg(i), 0, 0);
        TQmPaginator whole(again.Document());
        whole.Format(A4());
        QCOMPARE(pages.PageCount(), whole.PageCount());
        QVERIFY(whole.PageCount() > 10);
        for (int p = 1; p <= whole.PageCount(); ++p)
            QCOMPARE(seen[p - 1], Words(PageTexts(whole, p, 96)));
    }

    // A paragraph at the foot of a page: one whose style keeps its lines
    // together goes whole to the next page, unless it is taller than a page;
    // one that would leave its first line alone at the foot goes whole, and
    // one that would leave its last line alone at the head goes whole when
    // it is short (at most a third of a page); others break where the page
    // ends.
    void ParagraphsAtThePageEnd_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("linesOnFirst"); // laid out freely; 0: all but one
        QTest::addColumn<bool>("whole");
        QTest::newRow("kept together") << true << 60 << 3 << true;
        QTest::newRow("kept, taller than a page") << true << 1200 << 3 << false;
        QTest::newRow("free, two lines on each page") << false << 60 << 2 << false;
        QTest::newRow("first line alone") << false << 60 << 1 << true;
        QTest::newRow("last line alone") << false << 60 << 0 << true;
        QTest::newRow("last line alone, long") << false << 480 << 0 << false;
    }
    void ParagraphsAtThePageEnd()
    {
        QFETCH(bool, keep);
        QFETCH(int, words);
        QFETCH(int, linesOnFirst);
        QFETCH(bool, whole);
        const QString text = QStringLiteral("слово ").repeated(words).trimmed();
        int style = 0;
        const auto fill = [&](TQmRichDocument& Doc, double Space) {
            TQmParaStyle kept;
            kept.KeepLinesTogether = keep;
            style = Doc.Style().AddParaStyle(kept);
            AddSpacedParagraph(Doc, Space, text, style);
        };
        int lines = 0;
        {
            TQmRichDocument doc;
            fill(doc, 0);
            TQmPaginator pages(doc.Document());
            pages.Format(A4());
            lines = doc.Document().begin().next().layout()->lineCount();
        }
        QVERIFY(lines >= 4);
        const int first = linesOnFirst > 0 ? linesOnFirst : lines - 1;
        TQmRichDocument doc;
        fill(doc, SpaceForLinesOnFirstPage(fill, first));
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        const std::map<int, int> on = LinesOnPages(pages, doc.Document().begin().next());
        if (whole) {
            QCOMPARE(on.size(), size_t(1));
            QCOMPARE(on.begin()->first, 2);
        } else {
            QCOMPARE(on.begin()->first, 1);
            QVERIFY(on.size() >= 2);
            if (!keep)
                QCOMPARE(on.begin()->second, first);
        }
        // Nothing is lost on the way: the line after it follows it.
        QCOMPARE(Words(PageTexts(pages, pages.PageCount(), 96)).last(), QStringLiteral("после"));
    }

    // A title (a paragraph kept with the next) that would end a page goes
    // to the next one with what follows it (a table's first rows, a
    // paragraph's first line), the empty lines between included; unless a
    // page break of the document's own stands between. An unmarked paragraph
    // stays where it is.
    void TitlesStayWithWhatFollows_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("pageBreak");
        QTest::addColumn<int>("titlePage");
        QTest::newRow("title before a table") << true << true << false << 2;
        QTest::newRow("title before a paragraph") << true << false << false << 2;
        QTest::newRow("unmarked before a table") << false << true << false << 1;
        QTest::newRow("title before a page break") << true << false << true << 1;
    }
    void TitlesStayWithWhatFollows()
    {
        QFETCH(bool, marked);
        QFETCH(bool, table);
        QFETCH(bool, pageBreak);
        QFETCH(int, titlePage);
        const auto fill = [&](TQmRichDocument& Doc, double Space) {
            // The title and an empty line after it.
            AddSpacedParagraph(Doc, Space, QStringLiteral("1) Иванова Анна Сергеевна"), 0,
                               QString());
            if (marked) {
                QTextBlockFormat keep;
                keep.setProperty(QmRichProperty::KeepWithNext, true);
                QTextCursor(Doc.Document().begin().next()).mergeBlockFormat(keep);
            }
            if (pageBreak) {
                Doc.MoveCaretToEnd();
                Doc.InsertPageBreak();
            }
            if (table)
                AddNumberedTable(Doc, 5);
            else
                Doc.AddParagraph(QStringLiteral("Ребёнок проявляет интерес. ").repeated(8), 0, 0);
        };
        TQmRichDocument doc;
        fill(doc, SpaceForLinesOnFirstPage(fill, 1));
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        const QTextBlock title = doc.Document().begin().next();
        QCOMPARE(title.text(), QStringLiteral("1) Иванова Анна Сергеевна"));
        QCOMPARE(LinesOnPages(pages, title).begin()->first, titlePage);
        // What follows starts on page 2 in every case.
        const QStringList second = Words(PageTexts(pages, 2, 96));
        QVERIFY(!second.isEmpty());
        QCOMPARE(second.first(), titlePage == 2 ? QStringLiteral("1)")
                                 : table        ? QStringLiteral("Заголовок")
                                                : QStringLiteral("Ребёнок"));
    }

    // Changing the document while it is laid out (aligning the cells of
    // rows the page ends split, moving titles) leaves no paragraph behind
    // without lines: every child's title of a long report is printed.
    void NothingLaidOutIsLost()
    {
        TQmRichDocument doc;
        for (int child = 1; child <= 6; ++child) {
            doc.AddParagraph(QString(), 0, 0);
            doc.AddParagraph(QStringLiteral("%1) Ребёнок%1").arg(child), 0, 0);
            TQmRichTable& table = doc.CreateTable(30, 3);
            table.SetHeadingRowCount(1);
            for (int r = 0; r < 30; ++r) {
                table.AddCellParagraph(r, 0, QStringLiteral("показатель %1").arg(r), 0, 0);
                table.SetCellVAlign(r, 0, TQmCellVAlign::Middle);
                table.AddCellParagraph(r, 1,
                                       QStringLiteral("ребёнок задаёт вопросы взрослому\n")
                                           .repeated(r % 6 + 2)
                                           .trimmed(),
                                       0, 0);
                table.AddCellParagraph(r, 2, QStringLiteral("средний"), 0, 0);
                table.SetCellVAlign(r, 2, TQmCellVAlign::Middle);
            }
            doc.MoveCaretToEnd();
            doc.InsertTable(table);
        }
        doc.AddParagraph(QStringLiteral("Конец"), 0, 0);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QVERIFY(pages.PageCount() >= 4);
        for (QTextBlock block = doc.Document().begin(); block.isValid(); block = block.next())
            QVERIFY2(block.length() <= 1 || block.layout()->lineCount() > 0,
                     qPrintable(block.text()));
        QStringList printed;
        for (int p = 1; p <= pages.PageCount(); ++p)
            printed += Words(PageTexts(pages, p, 96));
        for (int child = 1; child <= 6; ++child)
            QVERIFY2(printed.contains(QStringLiteral("Ребёнок%1").arg(child)),
                     qPrintable(QString::number(child)));
        QCOMPARE(printed.last(), QStringLiteral("Конец"));
        QVERIFY(CellsInPrintArea(pages));
    }

    // The heading band of a table takes in the rows a heading cell spans
    // into, and every page the table continues on starts with all of it.
    void HeadingBandTakesInSpannedRows()
    {
        TQmRichDocument doc;
        TQmRichTable& table = doc.CreateTable(81, 3);
        table.SetHeadingRowCount(1);
        table.AddCellParagraph(0, 0, QStringLiteral("Номер"), 0, 0);
        table.AddCellParagraph(0, 1, QStringLiteral("Срез"), 0, 0);
        table.AddCellParagraph(1, 1, QStringLiteral("Начало"), 0, 0);
        table.AddCellParagraph(1, 2, QStringLiteral("Конец"), 0, 0);
        QVERIFY(table.MergeCells(0, 0, 1, 2));
        QVERIFY(table.MergeCells(0, 1, 2, 1));
        for (int r = 2; r < 81; ++r)
            table.AddCellParagraph(r, 0, QStringLiteral("строка%1").arg(r), 0, 0);
        doc.MoveCaretToEnd();
        doc.InsertTable(table);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QCOMPARE(table.Inserted()->format().headerRowCount(), 2);
        QVERIFY(pages.PageCount() >= 2);
        for (int p = 2; p <= pages.PageCount(); ++p) {
            const QStringList words = Words(PageTexts(pages, p, 96));
            QVERIFY2(words.mid(0, 4) == (QStringList{"Номер", "Срез", "Начало", "Конец"}),
                     qPrintable(words.mid(0, 5).join(QLatin1Char(' '))));
        }
    }

    // A table whose fixed column widths ask for more than the print area is
    // narrowed to it (its columns become shares of its width), in portrait
    // and in landscape; one that fits keeps its widths; one too wide even
    // for its words at 80 % of their size is printed in parts of its
    // columns, at the size of its text.
    void WideTablesFitThePrintArea_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrowed");
        QTest::addColumn<bool>("parted");
        QTest::newRow("fits") << 4 << 100 << false << false;
        QTest::newRow("too wide") << 12 << 200 << true << false;
        QTest::newRow("too many columns") << 90 << 200 << true << true;
    }
    void WideTablesFitThePrintArea()
    {
        QFETCH(int, cols);
        QFETCH(int, width);
        QFETCH(bool, narrowed);
        QFETCH(bool, parted);
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            TQmRichDocument doc;
            TQmRichTable& table = AddWideTable(doc, 3, cols, width);
            QTextTable* qt = table.Inserted();
            const double size = qt->cellAt(1, 1).firstCursorPosition().charFormat().fontPointSize();
            TQmPaginator pages(doc.Document());
            pages.Format(A4(orientation));
            QVERIFY(CellsInPrintArea(pages));
            const QList<QTextTable*> tables = TopTables(doc.Document());
            QCOMPARE(tables.size() > 1, parted);
            for (QTextTable* part : tables) {
                const QList<QTextLength> lengths = part->format().columnWidthConstraints();
                double percent = 0;
                for (const QTextLength& length : lengths) {
                    QCOMPARE(length.type(),
                             narrowed ? QTextLength::PercentageLength : QTextLength::FixedLength);
                    percent += length.rawValue();
                }
                if (narrowed)
                    QVERIFY(qAbs(percent - 100) < 0.01);
                QCOMPARE(part->cellAt(0, 0).firstCursorPosition().charFormat().fontPointSize(),
                         size);
            }
        }
    }

    // A narrowed table gives every column at least its widest word; the
    // room the one-word columns do not need goes to the columns of longer
    // text.
    void ColumnsTakeTheWidthTheirTextNeeds()
    {
        TQmRichDocument doc;
        const QStringList grades{"высокий", "средний", "низкий"};
        TQmRichTable& table = doc.CreateTable(10, 4);
        table.SetBestWidth(-100);
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 4; ++c)
                table.SetCellBestWidth(r, c, 300);
            table.AddCellParagraph(r, 0, QString::number(r + 1), 0, 0);
            table.AddCellParagraph(r, 1, grades[r % 3], 0, 0);
            table.AddCellParagraph(
                r, 2, QStringLiteral("Ребёнок проявляет интерес к окружающему миру %1").arg(r), 0,
                0);
            table.AddCellParagraph(
                r, 3,
                QStringLiteral("- задаёт вопросы взрослому\n- отвечает полным ответом на вопрос"),
                0, 0);
        }
        const std::unique_ptr<TQmPaginator> pages = InsertInA4(doc, table);
        QVERIFY(CellsInPrintArea(*pages));
        QTextTable* qt = table.Inserted();
        // The width a column gives its text: that of the lines of its cells.
        const auto width = [&](int Col) {
            return qt->cellAt(0, Col).firstCursorPosition().block().layout()->lineAt(0).width();
        };
        const QFontMetricsF metrics(qt->cellAt(0, 1).firstCursorPosition().charFormat().font(),
                                    pages->Document().documentLayout()->paintDevice());
        QVERIFY(width(1) >= metrics.horizontalAdvance(QStringLiteral("высокий")));
        QVERIFY(width(0) >= metrics.horizontalAdvance(QStringLiteral("10")));
        for (int r = 0; r < 10; ++r)
            QCOMPARE(qt->cellAt(r, 1).firstCursorPosition().block().layout()->lineCount(), 1);
        QVERIFY2(width(2) > 1.5 * width(1) && width(3) > 1.5 * width(1),
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(width(0))
                                .arg(width(1))
                                .arg(width(2))
                                .arg(width(3))));
        QVERIFY(width(1) > width(0));
    }

    // The room a narrowed table has beyond its words goes to its columns by
    // the text each holds: a column of many paragraphs gets its lines whole
    // before a column whose only long line is its heading.
    void ColumnsOfMoreTextTakeTheRoomFirst()
    {
        constexpr int Rows = 10;
        const QStringList grades{"высокий", "средний", "низкий"};
        const QStringList steps{"- задаёт вопросы взрослому", "- отвечает полным ответом",
                                "- рассказывает о прочитанном"};
        TQmRichDocument doc;
        TQmRichTable& table = doc.CreateTable(Rows + 1, 3);
        table.SetBestWidth(-100);
        table.SetHeadingRowCount(1);
        table.AddCellParagraph(0, 0, QStringLiteral("№"), 0, 0);
        table.AddCellParagraph(0, 1,
                               QStringLiteral("Уровень развития интегративного качества на "
                                              "начало, середину и конец учебного года"),
                               0, 0);
        table.AddCellParagraph(0, 2, QStringLiteral("Зона ближайшего развития"), 0, 0);
        for (int r = 1; r <= Rows; ++r) {
            table.AddCellParagraph(r, 0, QString::number(r), 0, 0);
            table.AddCellParagraph(r, 1, grades[r % 3], 0, 0);
            for (const QString& step : steps)
                table.AddCellParagraph(r, 2, step, 0, 0);
        }
        const std::unique_ptr<TQmPaginator> pages = InsertInA4(doc, table);
        QVERIFY(CellsInPrintArea(*pages));
        QTextTable* qt = table.Inserted();
        // Narrowed: the heading does not keep its line.
        QVERIFY(qt->cellAt(0, 1).firstCursorPosition().block().layout()->lineCount() >= 2);
        for (int r = 1; r <= Rows; ++r) {
            const QTextTableCell cell = qt->cellAt(r, 2);
            for (QTextBlock block = cell.firstCursorPosition().block();
                 block.isValid() && block.position() <= cell.lastCursorPosition().position();
                 block = block.next())
                QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
        }
    }

    // A table too wide for its words even at 80 % of their size is printed
    // in parts of its columns, as a spreadsheet is: each part begins with
    // the columns that head the rows and the heading rows, keeps the size
    // of the text, starts a page, and ends where a heading over several
    // columns ends; the parts follow in reading order and hold every cell
    // once.
    void WideTablesPrintInPartsOfTheirColumns()
    {
        constexpr int Groups = 8;
        constexpr int PerGroup = 5;
        constexpr int Cols = 2 + Groups * PerGroup;
        TQmRichDocument doc;
        TQmRichTable& table = doc.CreateTable(6, Cols);
        table.SetBestWidth(-100);
        table.SetHeadingRowCount(2);
        table.SetHeadingColCount(2);
        table.AddCellParagraph(0, 0, QStringLiteral("Группа"), 0, 0);
        table.AddCellParagraph(0, 1, QStringLiteral("ФИО"), 0, 0);
        QVERIFY(table.MergeCells(0, 0, 1, 2));
        QVERIFY(table.MergeCells(0, 1, 1, 2));
        for (int g = 0; g < Groups; ++g) {
            table.AddCellParagraph(0, 2 + g * PerGroup, QStringLiteral("Качество%1").arg(g), 0, 0);
            QVERIFY(table.MergeCells(0, 2 + g * PerGroup, PerGroup, 1));
        }
        for (int c = 2; c < Cols; ++c)
            table.AddCellParagraph(1, c, QStringLiteral("Д%1").arg(c), 0, 0);
        for (int r = 2; r < 6; ++r) {
            table.AddCellParagraph(r, 0, QStringLiteral("Солнышко"), 0, 0);
            table.AddCellParagraph(r, 1, QStringLiteral("Иванова%1 Анна").arg(r), 0, 0);
            for (int c = 2; c < Cols; ++c)
                table.AddCellParagraph(r, c, QStringLiteral("формируется%1x%2").arg(r).arg(c), 0,
                                       0);
        }
        doc.MoveCaretToEnd();
        doc.InsertTable(table);
        const double size =
            table.Inserted()->cellAt(2, 2).firstCursorPosition().charFormat().fontPointSize();
        TQmPaginator pages(doc.Document());
        pages.Format(A4(QPageLayout::Landscape));
        QVERIFY(CellsInPrintArea(pages));

        const QList<QTextTable*> parts = TopTables(doc.Document());
        QVERIFY(parts.size() >= 2);
        QStringList cells;
        int lastPage = 0;
        for (int p = 0; p < parts.size(); ++p) {
            const QTextTable& part = *parts[p];
            const QString name = QStringLiteral("part %1").arg(p);
            QVERIFY2(part.columns() > 2, qPrintable(name));
            QCOMPARE(part.format().headerRowCount(), 2);
            QCOMPARE(CellText(part.cellAt(0, 0)), QStringLiteral("Группа"));
            QCOMPARE(CellText(part.cellAt(3, 1)), QStringLiteral("Иванова3 Анна"));
            // Parts end under the end of a quality's heading.
            if (p + 1 < parts.size())
                QVERIFY2((part.columns() - 2) % PerGroup == 0, qPrintable(name));
            QVERIFY(CellText(part.cellAt(0, 2)).startsWith(QStringLiteral("Качество")));
            for (int r = 2; r < 6; ++r)
                for (int c = 2; c < part.columns(); ++c)
                    cells += CellText(part.cellAt(r, c));
            QCOMPARE(part.cellAt(2, 2).firstCursorPosition().charFormat().fontPointSize(), size);
            // Each part starts a page of its own.
            const QTextBlock first = part.cellAt(0, 0).firstCursorPosition().block();
            const int page = int(pages.Document().documentLayout()->blockBoundingRect(first).top() /
                                 pages.PageSize().height());
            QVERIFY2(p == 0 || page > lastPage, qPrintable(name));
            const QTextBlock last = part.cellAt(part.rows() - 1, 0).firstCursorPosition().block();
            lastPage = int(pages.Document().documentLayout()->blockBoundingRect(last).top() /
                           pages.PageSize().height());
        }
        QStringList expected;
        for (int r = 2; r < 6; ++r)
            for (int c = 2; c < Cols; ++c)
                expected += QStringLiteral("формируется%1x%2").arg(r).arg(c);
        std::sort(cells.begin(), cells.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(cells, expected);
    }
};

QM_TEST_MAIN(TestRichTextPages)
#include "tst_richtextpages.moc"
