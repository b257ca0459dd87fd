// Table rows on pages: a row that does not fit below what its page holds
// moves whole to the next page, under the repeated heading rows; a row
// taller than a third of a page may be split but leaves no single line at a
// page's foot or head, and one taller than a page prints all of its lines;
// a table whose first row does not fit starts on the next page with its
// title; the last row does not start a page alone; the centred cells of a
// row split across pages are aligned to the top.

#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"
#include "tests/platform/support/QmRichTestPages.h"
#include "tests/support/QmTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>
#include <map>
#include <set>

using namespace QmTestPages;

class TestRichTextPagesRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row that does not fit below what its page holds moves whole to the
    // next page, under the repeated heading row, wherever the page ends (on
    // each of the pages of a long table): in
    // tables whose neighbouring cells share their borders and in tables with
    // spacing between cells, with cells aligned to the top or centred. The
    // row above stretches to the page end and keeps its lines; every row is
    // printed once, in order.
    void RowsThatDoNotFitMoveWhole_data()
    {
        QTest::addColumn<bool>("spaced");
        QTest::addColumn<bool>("centred");
        QTest::newRow("shared borders") << false << false;
        QTest::newRow("shared borders, centred") << false << true;
        QTest::newRow("spaced cells") << true << false;
        QTest::newRow("spaced cells, centred") << true << true;
    }

    void RowsThatDoNotFitMoveWhole()
    {
        QFETCH(bool, spaced);
        QFETCH(bool, centred);
        constexpr int Rows = 90;
        for (int space = 0; space < 60; space += 4) {
            TQmRichDocument doc;
            AddSpacedParagraph(doc, space, QStringLiteral("Перед таблицей"), 0, QString());
            TQmRichTable& table = doc.CreateTable(Rows + 1, 3);
            TQmTableLook look;
            look.CellSpacing = spaced ? 2 : -1;
            table.SetLook(look);
            table.SetHeadingRowCount(1);
            table.AddCellParagraph(0, 0, QStringLiteral("Заголовок"), 0, 0);
            table.AddCellParagraph(0, 1, QStringLiteral("Проявления"), 0, 0);
            table.AddCellParagraph(0, 2, QStringLiteral("Оценка"), 0, 0);
            for (int r = 1; r <= Rows; ++r) {
                table.AddCellParagraph(r, 0, QStringLiteral("строка%1").arg(r), 0, 0);
                QStringList lines;
                for (int line = 0; line < r % 4 + 2; ++line)
                    lines << QStringLiteral("проявление%1.%2").arg(r).arg(line);
                table.AddCellParagraph(r, 1, lines.join(QLatin1Char('\n')), 0, 0);
                table.AddCellParagraph(r, 2, QString::number(r % 5), 0, 0);
                if (centred)
                    for (int c = 0; c < 3; ++c)
                        table.SetCellVAlign(r, c, TQmCellVAlign::Middle);
            }
            const auto pages = InsertInA4(doc, table);
            QVERIFY(pages->PageCount() >= 2);
            const QString where = QStringLiteral("space %1: ").arg(space);
            for (const auto& [row, onPages] : RowLinesOnPages(*pages, *table.Inserted()))
                QVERIFY2(onPages.size() == 1,
                         qPrintable(where + QStringLiteral("row %1 split").arg(row)));
            const QStringList words = PrintedWords(*pages);
            QStringList expected;
            for (int r = 1; r <= Rows; ++r)
                expected << QStringLiteral("строка%1").arg(r);
            QCOMPARE(WordsStarting(words, QStringLiteral("строка")), expected);
            QCOMPARE(WordsStarting(words, QStringLiteral("проявление")).size(), [] {
                int count = 0;
                for (int r = 1; r <= Rows; ++r)
                    count += r % 4 + 2;
                return count;
            }());
            QCOMPARE(words.count(QStringLiteral("Заголовок")), pages->PageCount());
            QVERIFY2(CellsInPrintArea(*pages), qPrintable(where));
        }
    }

    // A row taller than a third of a page may be split, but leaves at least
    // two of its lines at the foot of its first page and at the head of its
    // last, wherever the page ends; one taller than a page still prints all
    // of its lines, in order, inside the print area.
    void TallRowsSplitWithoutALoneLine_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("half a page") << 30 << 380 << 1000;
        QTest::newRow("taller than a page") << 150 << 0 << 1000;
    }

    void TallRowsSplitWithoutALoneLine()
    {
        QFETCH(int, lines);
        QFETCH(int, from);
        QFETCH(int, to);
        int splits = 0;
        for (int space = from; space<to; space += lines> 100 ? 25 : 5) {
            TQmRichDocument doc;
            AddSpacedParagraph(doc, space, QStringLiteral("Перед таблицей"), 0, QString());
            TQmRichTable& table = doc.CreateTable(4, 2);
            table.SetHeadingRowCount(1);
            table.AddCellParagraph(0, 0, QStringLiteral("Заголовок"), 0, 0);
            table.AddCellParagraph(0, 1, QStringLiteral("Проявления"), 0, 0);
            QStringList text;
            for (int line = 1; line <= lines; ++line)
                text << QStringLiteral("проявление%1").arg(line);
            for (int r = 1; r <= 3; ++r) {
                table.AddCellParagraph(r, 0, QStringLiteral("строка%1").arg(r), 0, 0);
                table.AddCellParagraph(r, 1,
                                       r == 2 ? text.join(QLatin1Char('\n'))
                                              : QStringLiteral("коротко%1").arg(r),
                                       0, 0);
            }
            const auto pages = InsertInA4(doc, table);
            const QString where = QStringLiteral("space %1: ").arg(space);
            const std::map<int, int> tall = RowLinesOnPages(*pages, *table.Inserted())[2];
            if (tall.size() > 1) {
                ++splits;
                QVERIFY2(tall.begin()->second >= 2,
                         qPrintable(where + QStringLiteral("one line at the foot of page %1")
                                                .arg(tall.begin()->first)));
                QVERIFY2(tall.rbegin()->second >= 2,
                         qPrintable(where + QStringLiteral("one line at the head of page %1")
                                                .arg(tall.rbegin()->first)));
            }
            const QStringList words = PrintedWords(*pages);
            QCOMPARE(WordsStarting(words, QStringLiteral("проявление")), text);
            QCOMPARE(WordsStarting(words, QStringLiteral("строка")),
                     QStringList({QStringLiteral("строка1"), QStringLiteral("строка2"),
                                  QStringLiteral("строка3")}));
            QVERIFY2(CellsInPrintArea(*pages), qPrintable(where));
        }
        QVERIFY(splits > 0);
    }

    // The last row of a table does not start a page alone below the
    // repeated heading row: the row before it goes to that page too,
    // wherever the page ends.
    void TheLastRowDoesNotStartAPageAlone()
    {
        constexpr int Rows = 12;
        int split = 0;
        for (int space = 560; space < 900; space += 4) {
            TQmRichDocument doc;
            AddSpacedParagraph(doc, space, QStringLiteral("Перед таблицей"), 0, QString());
            AddNumberedTable(doc, Rows);
            TQmPaginator pages(doc.Document());
            pages.Format(A4());
            std::map<int, std::set<int>> rowsOnPages; // page -> body rows
            for (const auto& [row, onPages] :
                 RowLinesOnPages(pages, *TopTables(doc.Document()).value(0)))
                for (const auto& [page, count] : onPages)
                    rowsOnPages[page].insert(row);
            if (rowsOnPages.size() < 2)
                continue;
            ++split;
            QVERIFY2(rowsOnPages.rbegin()->second.size() >= 2,
                     qPrintable(QStringLiteral("space %1: row %2 alone on page %3")
                                    .arg(space)
                                    .arg(*rowsOnPages.rbegin()->second.begin())
                                    .arg(rowsOnPages.rbegin()->first)));
            QCOMPARE(WordsStarting(PrintedWords(pages), QStringLiteral("строка")).size(), Rows);
        }
        QVERIFY(split > 0);
    }

    // A table whose first row below its heading does not fit on the page
    // starts on the next one, with the title kept with it; with nothing but
    // empty paragraphs above it on its page it stays (moving it would leave
    // a page without text).
    void TablesWhoseFirstRowDoesNotFitStartOnTheNextPage_data()
    {
        QTest::addColumn<QString>("above");
        QTest::addColumn<int>("tablePage");
        QTest::addColumn<int>("abovePage");
        QTest::newRow("a title") << QStringLiteral("title") << 2 << 2;
        QTest::newRow("a paragraph") << QStringLiteral("paragraph") << 2 << 1;
        QTest::newRow("empty paragraphs") << QString() << 1 << 1;
    }

    void TablesWhoseFirstRowDoesNotFitStartOnTheNextPage()
    {
        QFETCH(QString, above);
        QFETCH(int, tablePage);
        QFETCH(int, abovePage);
        const auto fill = [&](TQmRichDocument& Doc, double Space) {
            AddSpacedParagraph(Doc, Space,
                               above.isEmpty() ? QString() : QStringLiteral("1) Иванова Анна"), 0,
                               QString());
            if (above == QStringLiteral("title")) {
                QTextBlockFormat keep;
                keep.setProperty(QmRichProperty::KeepWithNext, true);
                QTextCursor(Doc.Document().begin().next()).mergeBlockFormat(keep);
            }
            TQmRichTable& table = Doc.CreateTable(3, 2);
            table.SetHeadingRowCount(1);
            table.AddCellParagraph(0, 0, QStringLiteral("Заголовок"), 0, 0);
            table.AddCellParagraph(0, 1, QStringLiteral("Оценка"), 0, 0);
            for (int r = 1; r < 3; ++r) {
                table.AddCellParagraph(r, 0, QStringLiteral("строка%1").arg(r), 0, 0);
                table.AddCellParagraph(r, 1, QStringLiteral("проявление\n").repeated(6).trimmed(),
                                       0, 0);
            }
            Doc.MoveCaretToEnd();
            Doc.InsertTable(table);
        };
        // The paragraph above, the heading row and three lines of the first
        // row fit on the first page.
        TQmRichDocument doc;
        fill(doc, SpaceForLinesOnFirstPage(fill, 5));
        TQmPaginator pages(doc.Document());
        pages.Format(A4());
        QTextTable* table = TopTables(doc.Document()).value(0);
        QVERIFY(table);
        const QTextBlock heading = doc.Document().findBlock(table->firstPosition());
        QCOMPARE(int(pages.Document().documentLayout()->blockBoundingRect(heading).top() /
                     pages.PageSize().height()) +
                     1,
                 tablePage);
        if (!above.isEmpty())
            QCOMPARE(LinesOnPages(pages, doc.Document().begin().next()).begin()->first, abovePage);
        const std::map<int, std::map<int, int>> rows = RowLinesOnPages(pages, *table);
        QCOMPARE(rows.at(1).size(), size_t(tablePage == 2 ? 1 : 2));
    }

    // The layout centres a cell's text after it has broken the row across
    // pages, which would put the text of a short centred cell over the page
    // end: such a cell of a row that is split (taller than a third of a
    // page) is aligned to the top of its row instead.
    void CentredCellsOfASplitRowStayInThePrintArea()
    {
        TQmRichDocument doc;
        for (int i = 0; i < 50; ++i)
            doc.AddParagraph(QStringLiteral("строка %1").arg(i), 0, 0);
        TQmRichTable& table = doc.CreateTable(1, 2);
        table.AddCellParagraph(0, 0, QStringLiteral("коротко"), 0, 0);
        table.SetCellVAlign(0, 0, TQmCellVAlign::Middle);
        table.AddCellParagraph(0, 1, QStringLiteral("длинная ячейка\n").repeated(40).trimmed(), 0,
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

QM_TEST_MAIN(TestRichTextPagesRows)
#include "tst_richtextpagesrows.moc"
