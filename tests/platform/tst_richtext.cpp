// The rich-text document: style sheet, paragraphs, items, page breaks, stored
// documents inserted and joined, the table builder and the table split.

#include "platform/QmError.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

namespace {

// Only direct child frames of the root frame are collected, in document order, so a table nested
// inside a cell is not listed.
QList<QTextTable*> Tables(QTextDocument& Doc)
{
    QList<QTextTable*> tables;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    return tables;
}

// The document's top level as a list: each child frame becomes "[table]" and each block gives its
// text. What lies inside a table is not listed.
QStringList BlockTexts(QTextDocument& Doc)
{
    QStringList texts;
    for (QTextFrame::iterator it = Doc.rootFrame()->begin(); !it.atEnd(); ++it)
        texts.append(it.currentFrame() ? QStringLiteral("[table]") : it.currentBlock().text());
    return texts;
}

// A stored document of the given paragraphs in style 0.
QByteArray StoredParagraphs(const QStringList& Texts)
{
    TQmRichDocument doc;
    for (const QString& text : Texts)
        doc.AddParagraph(text, 0, 0);
    return doc.SaveToStream();
}

// Selects from the cell's first to its last cursor position. A cell of several paragraphs comes
// back with "\n" between them, as "б\nв" in the merge test.
QString CellText(QTextTable* Table, int Row, int Col)
{
    const QTextTableCell cell = Table->cellAt(Row, Col);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selection().toPlainText();
}

} // namespace

// Each slot builds its own document or style sheet, so no state passes from one test to the next.
class TestRichText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void StyleSheetKeepsNumbers()
    {
        TQmStyleSheet sheet;
        // The default sheet holds 6 text styles (0..5) and 2 paragraph styles (0..1), and a new
        // style takes the next index.
        QCOMPARE(sheet.TextStyleCount(), 6);
        QCOMPARE(sheet.ParaStyleCount(), 2);
        QCOMPARE(sheet.TextStyle(4).StyleName, QStringLiteral("Jump 1"));
        QCOMPARE(sheet.ParaStyle(1).StyleName, QStringLiteral("Centered"));

        TQmTextStyle header;
        header.StyleName = QStringLiteral("Header");
        header.FontName = QStringLiteral("Times New Roman");
        header.Size = 11;
        header.Bold = true;
        QCOMPARE(sheet.AddTextStyle(header), 6);
        TQmParaStyle keep;
        keep.KeepLinesTogether = true;
        QCOMPARE(sheet.AddParaStyle(keep), 2);

        // A coloured variant is added once and then found again.
        TQmTextStyle red = header;
        red.Color = QColor(255, 0, 0);
        // Red differs from header, which sits at index 6 without a colour. So the lookup fails
        // with -1, the first FindOrAdd adds it at 7, and the second finds the same 7.
        QCOMPARE(sheet.FindTextStyle(red), -1);
        QCOMPARE(sheet.FindOrAddTextStyle(red), 7);
        QCOMPARE(sheet.FindOrAddTextStyle(red), 7);
        QCOMPARE(sheet.TextStyleCount(), 8);
        // Explicit black is not the default text colour.
        TQmTextStyle black = header;
        black.Color = QColor(0, 0, 0);
        QCOMPARE(sheet.FindOrAddTextStyle(black), 8);

        const QTextCharFormat format = sheet.CharFormat(7);
        QCOMPARE(format.fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Times New Roman")});
        QCOMPARE(format.fontPointSize(), 11.0);
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QCOMPARE(format.foreground().color(), QColor(255, 0, 0));
        // A style without a colour leaves the foreground brush unset, rather than setting it to
        // black.
        QVERIFY(!sheet.CharFormat(6).hasProperty(QTextFormat::ForegroundBrush));
        // Keep-lines-together is kept in its own property and is not mapped onto Qt's
        // nonBreakableLines, which would stop the paragraph from wrapping.
        QVERIFY(sheet.BlockFormat(2).boolProperty(QmRichProperty::KeepLinesTogether));
        QVERIFY(!sheet.BlockFormat(2).nonBreakableLines());

        // Keeps text styles up to index 5 and paragraph styles up to index 1. From 9 text styles
        // (0..8) and 3 paragraph styles this leaves 6 and 2.
        sheet.RemoveStylesAfter(5, 1);
        QCOMPARE(sheet.TextStyleCount(), 6);
        QCOMPARE(sheet.ParaStyleCount(), 2);
        // Indices past the end remove nothing.
        sheet.RemoveStylesAfter(100, 100);
        QCOMPARE(sheet.TextStyleCount(), 6);
        // A negative index throws. After the cut, style 6 no longer exists, so asking for its
        // format throws too.
        QVERIFY_THROWS_EXCEPTION(EQmError, sheet.RemoveStylesAfter(-1, 1));
        QVERIFY_THROWS_EXCEPTION(EQmError, sheet.CharFormat(6));
    }

    // "Keep lines together" keeps a paragraph on one page; it once stopped
    // the paragraph from wrapping, so a long report paragraph ran off the
    // page. Written by the style and read from a stream that stored it, the
    // paragraph wraps to several lines in a narrow width.
    void KeepLinesTogetherStillWraps()
    {
        TQmRichDocument doc;
        TQmParaStyle keep;
        keep.KeepLinesTogether = true;
        // AddParaStyle returns the new style's index, and that index is then passed straight to
        // AddParagraph.
        const int style = doc.Style().AddParaStyle(keep);
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("слово ");
        doc.AddParagraph(text, 0, style);

        TQmRichDocument loaded;
        QVERIFY(loaded.LoadFromStream(doc.SaveToStream()));
        // The dump shows the flag was written to the stream, so loaded gets it from the stored
        // data and not from a default.
        QVERIFY(QmRichDump(doc.SaveToStream()).contains(QStringLiteral("keepLines=true")));

        for (TQmRichDocument* d : {&doc, &loaded}) {
            QTextDocument& qt = d->Document();
            const QTextBlock block = qt.begin();
            QVERIFY(block.blockFormat().boolProperty(QmRichProperty::KeepLinesTogether));
            QVERIFY(!block.blockFormat().nonBreakableLines());
            // About 240 characters of words in a width of 200 must wrap. Layout is lazy, so
            // documentSize forces it before lineCount is read.
            qt.setTextWidth(200);
            qt.documentLayout()->documentSize(); // lays the document out
            // On failure the message prints the line count actually reached.
            QVERIFY2(block.layout()->lineCount() >= 5,
                     qPrintable(QString::number(block.layout()->lineCount())));
        }
    }

    void ParagraphsAreAppended()
    {
        TQmRichDocument doc;
        // Text style 1 and paragraph style 1. The checks below expect this paragraph centred and
        // its first run blue.
        doc.AddParagraph(QStringLiteral("Заголовок"), 1, 1);
        // No stray empty line in front of the first paragraph.
        QCOMPARE(BlockTexts(doc.Document()), QStringList{QStringLiteral("Заголовок")});
        // Paragraph style -1 adds no paragraph: the text continues "Заголовок" as a second run in
        // text style 3.
        doc.AddParagraph(QStringLiteral(" продолжение"), 3, -1);
        doc.AddParagraph(QString(), 0, 0);
        // The "\n" splits the text into two paragraphs, and both take paragraph style 1, as the
        // check on "два" shows.
        doc.AddParagraph(QStringLiteral("раз\nдва"), 0, 1);
        QCOMPARE(BlockTexts(doc.Document()),
                 (QStringList{QStringLiteral("Заголовок продолжение"), QString(),
                              QStringLiteral("раз"), QStringLiteral("два")}));
        // Items traced: "Заголовок", " продолжение", the empty line, "раз" and "два" make 5.
        QCOMPARE(doc.ItemCount(), 5); // two runs in the first paragraph

        QTextBlock first = doc.Document().begin();
        QCOMPARE(first.blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(first.begin().fragment().charFormat().foreground().color(), QColor(0, 0, 255));
        QVERIFY(first.next().charFormat().fontPointSize() > 0); // the empty line has a height
        QCOMPARE(first.next().next().next().blockFormat().alignment(), Qt::AlignHCenter);

        // After Clear, the first paragraph again starts the document without a leading empty
        // block.
        doc.Clear();
        QVERIFY(doc.IsEmpty());
        doc.AddParagraph(QStringLiteral("снова"), 0, 0);
        QCOMPARE(BlockTexts(doc.Document()), QStringList{QStringLiteral("снова")});
    }

    void PageBreakStartsNextParagraph()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Задание 1"), 0, 0);
        doc.MoveCaretToEnd();
        // A break at the end of the text adds no empty block; it marks the next paragraph added
        // with PageBreak_AlwaysBefore.
        doc.InsertPageBreak();
        doc.AddParagraph(QStringLiteral("Задание 2"), 0, 0);
        QCOMPARE(BlockTexts(doc.Document()),
                 (QStringList{QStringLiteral("Задание 1"), QStringLiteral("Задание 2")}));
        QCOMPARE(doc.Document().lastBlock().blockFormat().pageBreakPolicy(),
                 QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(doc.Document().begin().blockFormat().pageBreakPolicy(),
                 QTextFormat::PageBreak_Auto);

        // A break in the middle of a paragraph splits it.
        doc.SetCaretAfterItem(0);
        // Item 0 begins at position 0, so position 2 falls between "За" and "дание 1". The second
        // half becomes a new block that carries the break.
        doc.Caret().setPosition(2);
        doc.InsertPageBreak();
        QCOMPARE(BlockTexts(doc.Document()),
                 (QStringList{QStringLiteral("За"), QStringLiteral("дание 1"),
                              QStringLiteral("Задание 2")}));
        QCOMPARE(doc.Document().begin().next().blockFormat().pageBreakPolicy(),
                 QTextFormat::PageBreak_AlwaysBefore);
    }

    void StoredDocumentsAreInserted()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Задание"), 0, 0);
        // An empty stream inserts nothing and returns the index it was given, here 1.
        QCOMPARE(doc.InsertStream(1, QByteArray()), 1);

        // Appended at the end, as a card appends a task's text.
        const QByteArray two = StoredParagraphs({QStringLiteral("а"), QStringLiteral("б")});
        // The return value is the index after the last inserted item: 1 plus 2 paragraphs gives 3,
        // and below, 1 plus 1 gives 2.
        QCOMPARE(doc.InsertStream(doc.ItemCount(), two), 3);
        // In front of an item that starts a paragraph.
        QCOMPARE(doc.InsertStream(1, StoredParagraphs({QStringLiteral("в")})), 2);
        QCOMPARE(BlockTexts(doc.Document()),
                 (QStringList{QStringLiteral("Задание"), QStringLiteral("в"), QStringLiteral("а"),
                              QStringLiteral("б")}));

        // A stored document holding a table: the table follows the text
        // without an empty line, and the next paragraph follows the table.
        TQmRichDocument withTable;
        TQmRichTable& table = withTable.CreateTable(1, 1);
        table.AddCellParagraph(0, 0, QStringLiteral("ячейка"), 0, 0);
        withTable.InsertTable(table);
        doc.Clear();
        doc.AddParagraph(QStringLiteral("до"), 0, 0);
        // The inserted table counts as one item: "до" at 0 and the table at 1 give 2.
        QCOMPARE(doc.InsertStream(doc.ItemCount(), withTable.SaveToStream()), 2);
        doc.AddParagraph(QStringLiteral("после"), 0, 0);
        QCOMPARE(BlockTexts(doc.Document()),
                 (QStringList{QStringLiteral("до"), QStringLiteral("[table]"),
                              QStringLiteral("после")}));
    }

    // Here after = true joins the item at index with the one before it, and after = false joins
    // the item that follows index with index. Each refusal returns false and leaves the texts
    // unchanged.
    void JoinWithPreviousParagraph_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("after");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QStringList>("texts");
        // The document: "1.1) ", "ответ", "[table]", "после", list item "пункт".
        const QStringList unchanged{QStringLiteral("1.1) "), QStringLiteral("ответ"),
                                    QStringLiteral("[table]"), QStringLiteral("после"),
                                    QStringLiteral("пункт")};
        QTest::newRow("answer after its number")
            << 1 << true << true
            << QStringList{QStringLiteral("1.1) ответ"), QStringLiteral("[table]"),
                           QStringLiteral("после"), QStringLiteral("пункт")};
        // Index 0 with after = false joins item 1 to item 0, the same result as the row above.
        QTest::newRow("the item after Index")
            << 0 << false << true
            << QStringList{QStringLiteral("1.1) ответ"), QStringLiteral("[table]"),
                           QStringLiteral("после"), QStringLiteral("пункт")};
        // Item 0 has nothing before it, and index 5 is one past the last item.
        QTest::newRow("first item") << 0 << true << false << unchanged;
        QTest::newRow("beyond the last") << 5 << true << false << unchanged;
        // Item 2 is the table, item 3 follows a table, and item 4 is a list item, so none of them
        // is joined.
        QTest::newRow("a table") << 2 << true << false << unchanged;
        QTest::newRow("after a table") << 3 << true << false << unchanged;
        QTest::newRow("a list item") << 4 << true << false << unchanged;
    }

    void JoinWithPreviousParagraph()
    {
        QFETCH(int, index);
        QFETCH(bool, after);
        QFETCH(bool, joined);
        QFETCH(QStringList, texts);

        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("1.1) "), 0, 0);
        // Inserting "ответ" from a stream keeps it a paragraph of its own at item 1, so the join
        // has two paragraphs to merge.
        const int inserted = doc.ItemCount();
        QCOMPARE(doc.InsertStream(inserted, StoredParagraphs({QStringLiteral("ответ")})), 2);
        doc.MoveCaretToEnd();
        // A 1x1 table with an empty cell becomes item 2.
        doc.InsertTable(doc.CreateTable(1, 1));
        doc.AddParagraph(QStringLiteral("после"), 0, 0);
        doc.AddParagraph(QStringLiteral("пункт"), 0, 0);
        // Turning the last paragraph into a list item changes only its format; the count stays 5.
        QTextCursor(doc.Document().lastBlock()).createList(QTextListFormat::ListDisc);
        QCOMPARE(doc.ItemCount(), 5);

        QCOMPARE(doc.JoinWithPreviousParagraph(index, after), joined);
        QCOMPARE(BlockTexts(doc.Document()), texts);
    }

    void TableOfNoColumnsGrowsByAppending()
    {
        // Column heads laid out the way the report headers are built: a root
        // over two leaves, then a leaf root merged down over both header rows.
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Отчёт"), 0, 1);
        // A table may start with 0 columns and grow by AppendCols.
        TQmRichTable& table = doc.CreateTable(2, 0);
        QCOMPARE(table.ColCount(), 0);
        table.AppendCols(2);
        table.AddCellParagraph(1, 0, QStringLiteral("Д1"), 0, 1);
        table.AddCellParagraph(1, 1, QStringLiteral("Д2"), 0, 1);
        table.AddCellParagraph(0, 0, QStringLiteral("Качество"), 0, 1);
        // The arguments are row, column, columns, rows. This merges row 0 over columns 0 and 1,
        // which the inserted table reports as a column span of 2.
        QVERIFY(table.MergeCells(0, 0, 2, 1));
        table.AppendCols(1);
        table.AddCellParagraph(0, 2, QStringLiteral("Итог"), 0, 1);
        // One column over rows 0 and 1, so the inserted cell (1, 2) reports row 0 with a row span
        // of 2.
        QVERIFY(table.MergeCells(0, 2, 1, 2));
        table.SetHeadingRowCount(2);
        // A negative best width is read as a percentage, so -100 gives a table 100 percent wide.
        table.SetBestWidth(-100);
        doc.MoveCaretToEnd();
        QVERIFY(doc.InsertTable(table));
        // Rows appended after the insertion reach the document too.
        table.AppendRows(1);
        table.AddCellParagraph(2, 0, QStringLiteral("5"), 0, 1);
        doc.AddParagraph(QStringLiteral("Конец"), 0, 0);

        QCOMPARE(BlockTexts(doc.Document()),
                 (QStringList{QStringLiteral("Отчёт"), QStringLiteral("[table]"),
                              QStringLiteral("Конец")}));
        QTextTable* qt = table.Inserted();
        QVERIFY(qt);
        QCOMPARE(qt->rows(), 3);
        QCOMPARE(qt->columns(), 3);
        QCOMPARE(qt->cellAt(0, 1).columnSpan(), 2);
        QCOMPARE(qt->cellAt(1, 2).row(), 0);
        QCOMPARE(qt->cellAt(1, 2).rowSpan(), 2);
        QCOMPARE(CellText(qt, 0, 0), QStringLiteral("Качество"));
        QCOMPARE(CellText(qt, 1, 1), QStringLiteral("Д2"));
        QCOMPARE(CellText(qt, 2, 0), QStringLiteral("5"));
        QCOMPARE(qt->format().headerRowCount(), 2);
        // The cell paragraph used paragraph style 1, so it comes out centred.
        QCOMPARE(qt->cellAt(2, 0).firstCursorPosition().blockFormat().alignment(),
                 Qt::AlignHCenter);
    }

    void MergesKeepTheGridWhole()
    {
        TQmRichDocument doc;
        TQmRichTable& table = doc.CreateTable(3, 3);
        table.AddCellParagraph(0, 1, QStringLiteral("б"), 0, 0);
        table.AddCellParagraph(1, 0, QStringLiteral("в"), 0, 0);
        // Two columns in row 0, so (0, 1) becomes covered by (0, 0).
        QVERIFY(table.MergeCells(0, 0, 2, 1));
        // Cutting through that merge is refused and changes nothing.
        QVERIFY(!table.MergeCells(0, 1, 1, 2));
        // Two columns from column 2 would need a column 3 that a 3-column table lacks. The next
        // call asks for zero columns, which is refused as well.
        QVERIFY(!table.MergeCells(2, 2, 2, 1)); // leaves the table
        QVERIFY(!table.MergeCells(0, 0, 0, 1));
        QCOMPARE(table.ColSpan(0, 0), 2);
        QCOMPARE(table.RowSpan(0, 0), 1);
        // A bigger rectangle takes the earlier merge in, text in reading order.
        QVERIFY(table.MergeCells(0, 0, 2, 2));
        // The 2x2 rectangle contains the earlier merge whole. Texts join in reading order: "б"
        // from (0, 1), then "в" from (1, 0).
        QCOMPARE(table.CellText(0, 0), QStringLiteral("б\nв"));
        QVERIFY(table.IsCovered(1, 1));
        QCOMPARE(table.OriginRow(1, 1), 0);
        // Writing to a covered cell or to row 3 of a 3-row table throws.
        QVERIFY_THROWS_EXCEPTION(EQmError, table.SetCellColor(1, 0, Qt::red));
        QVERIFY_THROWS_EXCEPTION(EQmError, table.AddCellParagraph(3, 0, QString(), 0, 0));

        QVERIFY(doc.InsertTable(table));
        QTextTable* qt = table.Inserted();
        QCOMPARE(qt->cellAt(1, 1).row(), 0);
        QCOMPARE(qt->cellAt(1, 1).rowSpan(), 2);
        QCOMPARE(qt->cellAt(1, 1).columnSpan(), 2);
        QCOMPARE(CellText(qt, 0, 0), QStringLiteral("б\nв"));
        // A table goes into a document only once; the second insert throws. A table of 0 rows is
        // refused with false.
        QVERIFY_THROWS_EXCEPTION(EQmError, doc.InsertTable(table));
        QVERIFY(!doc.InsertTable(doc.CreateTable(0, 2)));
    }

    void CellsCarryWidthsColoursAndBorders()
    {
        TQmRichDocument doc;
        TQmRichTable& table = doc.CreateTable(2, 3);
        table.SetCellBestWidth(0, 0, -25);
        // Column 0 holds a percentage (-25) and a pixel width (120), and the test expects the
        // percentage of 25. Column 1 holds two pixel widths, 30 and 200, and expects 200.
        table.SetCellBestWidth(1, 0, 120); // a percentage wins over pixels
        table.SetCellBestWidth(0, 1, 30);
        table.SetCellBestWidth(1, 1, 200);
        table.SetCellColor(1, 2, QColor(255, 255, 255));
        table.SetCellVAlign(1, 2, TQmCellVAlign::Middle);
        table.SetCellBorders(1, 2, TQmCellBorders{true, false, true, false});
        table.AddCellParagraph(1, 2, QStringLiteral("строка 1\nстрока 2"), 0, 1);
        table.SetBestWidth(-100);
        doc.InsertTable(table);

        QTextTable* qt = table.Inserted();
        const QList<QTextLength> widths = qt->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 3);
        QCOMPARE(widths.at(0), QTextLength(QTextLength::PercentageLength, 25));
        QCOMPARE(widths.at(1), QTextLength(QTextLength::FixedLength, 200));
        // A column with no best width set stays variable.
        QCOMPARE(widths.at(2).type(), QTextLength::VariableLength);
        QCOMPARE(qt->format().width(), QTextLength(QTextLength::PercentageLength, 100));

        const QTextTableCellFormat cell = qt->cellAt(1, 2).format().toTableCellFormat();
        QCOMPARE(cell.background().color(), QColor(255, 255, 255));
        QCOMPARE(cell.verticalAlignment(), QTextCharFormat::AlignMiddle);
        // The test expects the border flags given above to come out as no top or bottom border and
        // a left border of 1.
        QCOMPARE(cell.topBorder(), 0.0);
        QCOMPARE(cell.bottomBorder(), 0.0);
        QCOMPARE(cell.leftBorder(), 1.0);
        QCOMPARE(CellText(qt, 1, 2), QStringLiteral("строка 1\nстрока 2"));
        QCOMPARE(table.CellParagraphCount(1, 2), 2);
        // A cell whose vertical alignment was never set carries no such property at all.
        QVERIFY(!qt->cellAt(0, 0).format().hasProperty(QTextFormat::TextVerticalAlignment));
    }

    void CellFirstParagraphStyle()
    {
        TQmRichDocument doc;
        TQmTextStyle big;
        big.Size = 18;
        const int bigStyle = doc.Style().AddTextStyle(big);
        TQmRichTable& table = doc.CreateTable(1, 3);
        // A fresh cell's empty line becomes a centred paragraph; text that
        // continues it stays in it.
        table.SetCellParaStyle(0, 0, 1);
        // Paragraph style -1 continues the cell's fresh empty line, which was already made
        // centred, so the cell keeps a single paragraph.
        table.AddCellParagraph(0, 0, QStringLiteral("центр"), 0, -1);
        // Only the first paragraph of a written cell changes.
        table.AddCellParagraph(0, 1, QStringLiteral("раз\nдва"), 0, 0);
        // Applied after writing, the style reaches only "раз"; "два" stays left-aligned.
        table.SetCellParaStyle(0, 1, 1);
        // An empty line continued with an empty text takes that text's style.
        table.SetCellParaStyle(0, 2, 0);
        table.AddCellParagraph(0, 2, QString(), bigStyle, -1);
        QCOMPARE(table.CellParagraphCount(0, 0), 1);
        doc.InsertTable(table);

        QTextTable* qt = table.Inserted();
        const QTextBlock centred = qt->cellAt(0, 0).firstCursorPosition().block();
        QCOMPARE(centred.text(), QStringLiteral("центр"));
        QCOMPARE(centred.blockFormat().alignment(), Qt::AlignHCenter);
        const QTextBlock first = qt->cellAt(0, 1).firstCursorPosition().block();
        QCOMPARE(first.blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(first.next().text(), QStringLiteral("два"));
        QCOMPARE(first.next().blockFormat().alignment(), Qt::AlignLeft);
        // The size of the style given to the empty text shows up on the cell's character format.
        QCOMPARE(qt->cellAt(0, 2).format().fontPointSize(), 18.0);
    }

    void ItemOfTable()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("текст"), 0, 0);
        TQmRichTable& first = doc.CreateTable(1, 1);
        doc.MoveCaretToEnd();
        doc.InsertTable(first);
        doc.AddParagraph(QStringLiteral("между"), 0, 0);
        TQmRichTable& second = doc.CreateTable(2, 2);
        doc.MoveCaretToEnd();
        doc.InsertTable(second);
        // The nested table is made through Qt directly, so no TQmRichTable stands behind it.
        QTextTable* nested =
            second.Inserted()->cellAt(1, 1).firstCursorPosition().insertTable(1, 2);

        QCOMPARE(doc.ItemOfTable(first.Inserted()), 1);
        QCOMPARE(doc.ItemOfTable(second.Inserted()), 3);
        // Items are "текст" 0, first table 1, "между" 2, second table 3. A table nested in a cell
        // maps to the item of the top-level table around it.
        QCOMPARE(doc.ItemOfTable(nested), 3);
        TQmRichDocument other;
        TQmRichTable& foreign = other.CreateTable(1, 1);
        other.InsertTable(foreign);
        // A table from another document, or no table at all, gives -1.
        QCOMPARE(doc.ItemOfTable(foreign.Inserted()), -1);
        QCOMPARE(doc.ItemOfTable(nullptr), -1);
    }

    void SplitTableAtRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("rows");
        // The table has rows 0..2. Splitting at row 1 gives tables of 1 and 2 rows, with a " "
        // separator paragraph between them.
        QTest::newRow("second row")
            << 1 << true
            << QStringList{QStringLiteral("до"), QStringLiteral("[table]"), QStringLiteral(" "),
                           QStringLiteral("[table]"), QStringLiteral("после")}
            << QList<int>{1, 2};
        // Without a separator, the two tables are still kept apart by an empty paragraph.
        QTest::newRow("last row without separator")
            << 2 << false
            << QStringList{QStringLiteral("до"), QStringLiteral("[table]"), QString(),
                           QStringLiteral("[table]"), QStringLiteral("после")}
            << QList<int>{2, 1};
        // At row 0 nothing is cut off: the separator goes before the table, which keeps all 3
        // rows.
        QTest::newRow("first row")
            << 0 << true
            << QStringList{QStringLiteral("до"), QStringLiteral(" "), QStringLiteral("[table]"),
                           QStringLiteral("после")}
            << QList<int>{3};
    }

    void SplitTableAtRow()
    {
        QFETCH(int, row);
        QFETCH(bool, separator);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, rows);

        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("до"), 0, 0);
        TQmRichTable& table = doc.CreateTable(3, 2);
        for (int r = 0; r < 3; ++r)
            table.AddCellParagraph(r, 0, QString::number(r), 0, 0);
        // The colour in the last row lets the test check that cell formats move along with their
        // row.
        table.SetCellColor(2, 1, QColor(0, 255, 0));
        doc.MoveCaretToEnd();
        doc.InsertTable(table);
        doc.AddParagraph(QStringLiteral("после"), 0, 0);
        // This snapshot is compared with the document after one undo.
        const QByteArray before = doc.SaveToStream();

        QVERIFY(doc.SplitTableAtRow(table.Inserted(), row, separator));
        QCOMPARE(BlockTexts(doc.Document()), texts);
        QList<int> counts;
        for (QTextTable* t : Tables(doc.Document()))
            counts.append(t->rows());
        QCOMPARE(counts, rows);
        QTextTable* last = Tables(doc.Document()).last();
        // However the table is split, the last row of the last table is still row "2".
        QCOMPARE(CellText(last, last->rows() - 1, 0), QStringLiteral("2"));
        QCOMPARE(last->cellAt(last->rows() - 1, 1).format().background().color(),
                 QColor(0, 255, 0));

        // The split is one undo step.
        doc.Document().undo();
        QCOMPARE(doc.SaveToStream(), before);
    }

    void SplitRefusedWhereMergeCrossesRow()
    {
        TQmRichDocument doc;
        TQmRichTable& table = doc.CreateTable(3, 2);
        table.AddCellParagraph(0, 1, QStringLiteral("высокая"), 0, 0);
        QVERIFY(table.MergeCells(0, 1, 1, 2));
        doc.InsertTable(table);
        const QByteArray before = doc.SaveToStream();
        // The merge covers rows 0 and 1 of column 1, so a cut at row 1 would pass through it. Row
        // 3 lies past the last row. Both calls return false and change nothing.
        QVERIFY(!doc.SplitTableAtRow(table.Inserted(), 1, true));
        QVERIFY(!doc.SplitTableAtRow(table.Inserted(), 3, true));
        QCOMPARE(doc.SaveToStream(), before);
        // Below the merge the split goes through.
        QVERIFY(doc.SplitTableAtRow(table.Inserted(), 2, true));
        QCOMPARE(Tables(doc.Document()).size(), 2);
    }

    void TableAtCaret()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("текст"), 0, 0);
        QTextTable* found = nullptr;
        int row = 0;
        int col = 0;
        doc.MoveCaretToEnd();
        QVERIFY(!doc.TableAtCaret(found, row, col));
        // With the caret outside any table, the call returns false and sets row to -1.
        QCOMPARE(row, -1);

        TQmRichTable& table = doc.CreateTable(2, 3);
        doc.InsertTable(table);
        // A cell's first position puts the caret inside cell (1, 2).
        doc.Caret().setPosition(table.Inserted()->cellAt(1, 2).firstPosition());
        QVERIFY(doc.TableAtCaret(found, row, col));
        QCOMPARE(found, table.Inserted());
        QCOMPARE(row, 1);
        QCOMPARE(col, 2);
    }

    // The items follow every change of the document, also those made
    // directly on it: text, a change of formats alone (an empty line marked
    // as a placeholder is no item), an undo, an edit that keeps the length.
    void ItemsFollowChangesMadeOnTheDocument()
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("один"), 0, 0);
        QCOMPARE(doc.ItemCount(), 1);
        // This cursor edits the QTextDocument directly and bypasses TQmRichDocument's own methods.
        QTextCursor cursor(&doc.Document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        QCOMPARE(doc.ItemCount(), 2); // an empty paragraph
        // Marking the empty line implicit takes it out of the items: 2 becomes 1.
        QmRichMarkImplicit(cursor);
        QCOMPARE(doc.ItemCount(), 1);
        // Undo removes only the mark, and the empty paragraph counts again.
        doc.Document().undo();
        QCOMPARE(doc.ItemCount(), 2);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 2);
        cursor.mergeCharFormat(bold);
        // Bolding "од" splits "один" into two runs, which with the empty paragraph makes 3.
        QCOMPARE(doc.ItemCount(), 3); // two runs in the first paragraph
    }
};

QM_TEST_MAIN(TestRichText)
#include "tst_richtext.moc"
