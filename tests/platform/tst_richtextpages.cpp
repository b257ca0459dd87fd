// Pages of a document: page count, page breaks, margins, tables broken
// between rows with their heading rows repeated, the same lines on devices of
// any resolution, printing page ranges and copies; pages laid out a few at a
// time, paragraphs kept together, the heading band of a table, tables fitted
// to the print area and centred cells of a row split across pages.

#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmTextRecorder.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextTable>
#include <set>

namespace {

QPageLayout A4(QPageLayout::Orientation Orientation = QPageLayout::Portrait)
{
    return QPageLayout(QPageSize(QPageSize::A4), Orientation, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

// What page PageNo shows on a device of Dpi.
QList<TQmDrawnText> PageTexts(const TQmPaginator& Pages, int PageNo, int Dpi)
{
    const QSizeF size = Pages.PageSizeOn(Dpi, Dpi);
    TQmTextRecorder device(size.toSize(), Dpi);
    QPainter painter(&device);
    Pages.DrawPage(PageNo, painter, QPointF(0, 0));
    painter.end();
    return device.Texts;
}

QStringList Words(const QList<TQmDrawnText>& Texts)
{
    QStringList words;
    for (const TQmDrawnText& text : Texts)
        words += text.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words;
}

// A table of one heading row and Rows numbered rows.
void AddNumberedTable(TQmRichDocument& Doc, int Rows)
{
    TQmRichTable& table = Doc.CreateTable(Rows + 1, 2);
    table.SetHeadingRowCount(1);
    table.AddCellParagraph(0, 0, QStringLiteral("Заголовок"), 0, 0);
    table.AddCellParagraph(0, 1, QStringLiteral("Оценка"), 0, 0);
    for (int r = 1; r <= Rows; ++r) {
        table.AddCellParagraph(r, 0, QStringLiteral("строка%1").arg(r), 0, 0);
        table.AddCellParagraph(r, 1, QString::number(r % 5), 0, 0);
    }
    Doc.MoveCaretToEnd();
    Doc.InsertTable(table);
}

// The pages (from 1) the lines of a top-level paragraph lie on.
std::set<int> PagesOf(const TQmPaginator& Pages, const QTextBlock& Block)
{
    std::set<int> pages;
    const QTextLayout* lines = Block.layout();
    for (int i = 0; i < lines->lineCount(); ++i)
        pages.insert(int((lines->position().y() + lines->lineAt(i).y()) / Pages.PageSize().height()) +
                     1);
    return pages;
}

// Whether every line of the table cells of Pages' document lies inside the
// print area of its page.
bool CellsInPrintArea(TQmPaginator& Pages)
{
    const QRectF area = Pages.PrintArea();
    const double height = Pages.PageSize().height();
    QAbstractTextDocumentLayout* layout = Pages.Document().documentLayout();
    for (QTextBlock block = Pages.Document().begin(); block.isValid(); block = block.next()) {
        if (!QTextCursor(block).currentTable())
            continue;
        const QPointF base = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const double top = base.y() + line.y();
            const double pageTop = std::floor(top / height) * height;
            if (base.x() + line.x() < area.left() - 0.5 ||
                base.x() + line.x() + line.naturalTextWidth() > area.right() + 0.5 ||
                top < pageTop + area.top() - 0.5 ||
                top + line.height() > pageTop + area.bottom() + 0.5)
                return false;
        }
    }
    return true;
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

    // A paragraph whose style keeps its lines together goes whole to the
    // next page rather than be split; one taller than a page still breaks
    // where the pages end, and one without the mark breaks as before.
    void KeepsLinesTogether_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("whole");
        QTest::newRow("kept together") << true << 60 << true;
        QTest::newRow("taller than a page") << true << 1200 << false;
        QTest::newRow("not kept") << false << 60 << false;
    }
    void KeepsLinesTogether()
    {
        QFETCH(bool, keep);
        QFETCH(int, words);
        QFETCH(bool, whole);
        // Filler lines, then the paragraph (and a line after it): the pages
        // its lines lie on.
        const auto layOut = [&](int Fillers, bool Keep) {
            TQmRichDocument doc;
            TQmParaStyle kept;
            kept.KeepLinesTogether = Keep;
            const int style = doc.Style().AddParaStyle(kept);
            for (int i = 0; i < Fillers; ++i)
                doc.AddParagraph(QStringLiteral("строка %1").arg(i), 0, 0);
            doc.AddParagraph(QStringLiteral("слово ").repeated(words).trimmed(), 0, style);
            doc.AddParagraph(QStringLiteral("после"), 0, 0);
            TQmPaginator pages(doc.Document());
            pages.Format(A4());
            return PagesOf(pages, doc.Document().lastBlock().previous());
        };
        // As many filler lines as bring the paragraph, laid out freely, to
        // the end of the first page.
        int fillers = 1;
        while (fillers < 200 && *layOut(fillers, false).rbegin() < 2)
            ++fillers;
        QVERIFY(fillers < 200);
        QCOMPARE(*layOut(fillers, false).begin(), 1);
        const std::set<int> on = layOut(fillers, keep);
        QCOMPARE(on.size() == 1, whole);
        QCOMPARE(*on.begin(), whole ? 2 : 1);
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
    // narrowed to it in proportion, in portrait and in landscape; one that
    // fits keeps its widths; one too wide even for a letter a column shrinks
    // its text until it fits.
    void WideTablesFitThePrintArea_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrowed");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("fits") << 4 << 100 << false << false;
        QTest::newRow("too wide") << 12 << 200 << true << false;
        QTest::newRow("too many columns") << 90 << 200 << true << true;
    }
    void WideTablesFitThePrintArea()
    {
        QFETCH(int, cols);
        QFETCH(int, width);
        QFETCH(bool, narrowed);
        QFETCH(bool, shrunk);
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            TQmRichDocument doc;
            TQmRichTable& table = AddWideTable(doc, 3, cols, width);
            QTextTable* qt = table.Inserted();
            const double size = qt->cellAt(1, 1).firstCursorPosition().charFormat().fontPointSize();
            TQmPaginator pages(doc.Document());
            pages.Format(A4(orientation));
            QVERIFY(CellsInPrintArea(pages));
            const QList<QTextLength> lengths = qt->format().columnWidthConstraints();
            double percent = 0;
            for (const QTextLength& length : lengths) {
                QCOMPARE(length.type(), narrowed ? QTextLength::PercentageLength
                                                 : QTextLength::FixedLength);
                percent += length.rawValue();
            }
            if (narrowed)
                QVERIFY(qAbs(percent - 100) < 0.01);
            const double now = qt->cellAt(1, 1).firstCursorPosition().charFormat().fontPointSize();
            QCOMPARE(now < size, shrunk);
        }
    }

    // The layout centres a cell's text after it has broken the row across
    // pages, which would put the text of a short centred cell over the page
    // end: such a cell is aligned to the top of its row instead.
    void CentredCellsOfASplitRowStayInThePrintArea()
    {
        TQmRichDocument doc;
        for (int i = 0; i < 50; ++i)
            doc.AddParagraph(QStringLiteral("строка %1").arg(i), 0, 0);
        TQmRichTable& table = doc.CreateTable(1, 2);
        table.AddCellParagraph(0, 0, QStringLiteral("коротко"), 0, 0);
        table.SetCellVAlign(0, 0, TQmCellVAlign::Middle);
        table.AddCellParagraph(0, 1, QStringLiteral("длинная ячейка\n").repeated(20).trimmed(), 0,
                               0);
        doc.MoveCaretToEnd();
        doc.InsertTable(table);
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QVERIFY(pages.PageCount() >= 2);
        QVERIFY(CellsInPrintArea(pages));
        QCOMPARE(table.Inserted()->cellAt(0, 0).format().verticalAlignment(),
                 QTextCharFormat::AlignTop);
    }
};

QM_TEST_MAIN(TestRichTextPages)
#include "tst_richtextpages.moc"
