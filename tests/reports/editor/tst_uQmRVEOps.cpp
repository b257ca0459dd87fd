// What the editing actions do without a window: splitting a cell, finding
// and replacing, the change of case and the font size steps.

#include "reports/editor/uQmRVEFormatOps.h"
#include "reports/editor/uQmRVETableOps.h"
#include "tests/support/QmTestSupport.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// A 2 x 2 table whose cells hold "r.c".
QTextTable* Table2x2(QTextDocument& Doc)
{
    // The cursor starts at position 0 of the empty document, so the table is the document's only
    // child frame. The loop writes "row.column", so cell (1,0) holds "1.0".
    QTextCursor cursor(&Doc);
    QTextTable* table = cursor.insertTable(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(
                QStringLiteral("%1.%2").arg(r).arg(c));
    // The table belongs to Doc and is only valid while Doc lives, which is why every caller keeps
    // the document on its stack.
    return table;
}

// Selects from the cell's first position to its last with KeepAnchor and returns that text. For a
// cell of one paragraph this is exactly what was inserted.
QString CellText(QTextTable* Table, int Row, int Col)
{
    const QTextTableCell cell = Table->cellAt(Row, Col);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

} // namespace

class TestEditOps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each case builds its own document, so a split in one case cannot leak into the next.
    void SplitCellIntoColumnsAndRows()
    {
        {
            // (0,0) into two columns: three columns, the other row's cell
            // spans the two that (0,0) became.
            QTextDocument doc;
            QTextTable* table = Table2x2(doc);
            // Judging by the checks, the fourth argument is a column count and the fifth a row
            // count: 2, 1 adds one column here, and 1, 3 adds two rows below.
            QVERIFY(SplitCell(table, 0, 0, 2, 1));
            // Two columns plus the one new column make 3; the row count is unchanged.
            QCOMPARE(table->columns(), 3);
            QCOMPARE(table->rows(), 2);
            QCOMPARE(table->cellAt(0, 0).columnSpan(), 1);
            QCOMPARE(table->cellAt(0, 1).columnSpan(), 1);
            // Row 1 did not split, so its cell (1,0) widens over the two columns that (0,0)
            // became.
            QCOMPARE(table->cellAt(1, 0).columnSpan(), 2);
            QCOMPARE(CellText(table, 0, 0), QStringLiteral("0.0"));
            // The old column 1 is now column 2, so "0.1" and "1.1" are found there.
            QCOMPARE(CellText(table, 0, 2), QStringLiteral("0.1"));
            QCOMPARE(CellText(table, 1, 0), QStringLiteral("1.0"));
            QCOMPARE(CellText(table, 1, 2), QStringLiteral("1.1"));
        }
        {
            // (1,1) into three rows: the other column's cell spans them.
            QTextDocument doc;
            QTextTable* table = Table2x2(doc);
            // Two rows plus two new rows make 4. Cell (1,0) in the other column spans rows 1 to 3,
            // and rows 0 and 2 hold ordinary cells.
            QVERIFY(SplitCell(table, 1, 1, 1, 3));
            QCOMPARE(table->rows(), 4);
            QCOMPARE(table->cellAt(1, 0).rowSpan(), 3);
            QCOMPARE(table->cellAt(2, 1).rowSpan(), 1);
            QCOMPARE(table->cellAt(0, 0).rowSpan(), 1);
        }
        {
            // A merged cell goes back to its single cells, nothing inserted.
            QTextDocument doc;
            QTextTable* table = Table2x2(doc);
            // Merges column 0 over rows 0 and 1 into one cell with rowSpan 2.
            table->mergeCells(0, 0, 2, 1);
            // Addressed through the covered position (1,0), the split undoes the merge instead of
            // inserting a column, so the table keeps 2 columns.
            QVERIFY(SplitCell(table, 1, 0, 2, 1));
            QCOMPARE(table->columns(), 2);
            QCOMPARE(table->cellAt(0, 0).rowSpan(), 1);
            // A 1 x 1 split of an ordinary cell changes nothing and reports false.
            QVERIFY(!SplitCell(table, 0, 0, 1, 1));
        }
    }

    // The flags are stored as int so QFETCH can carry them. "found" is the expected selectionStart
    // of the hit.
    void FindHonoursCaseAndWholeWords_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("found");
        // "Кот и кот; котёнок": Кот at 0, кот at 6, кот of котёнок at 11.
        QTest::newRow("any case") << 0 << 0 << 0;
        // A case-sensitive search skips the capitalised "Кот" at 0.
        QTest::newRow("case") << int(QTextDocument::FindCaseSensitively) << 0 << 6;
        // Starting at 7, inside the "кот" at 6..8, the search cannot match there and moves on to
        // the start of "котёнок".
        QTest::newRow("part of a word") << 0 << 7 << 11;
        // Not in "котёнок": from the start again.
        QTest::newRow("whole words") << int(QTextDocument::FindWholeWords) << 7 << 0;
    }

    void FindHonoursCaseAndWholeWords()
    {
        QFETCH(int, flags);
        QFETCH(int, from);
        QFETCH(int, found);
        QTextDocument doc;
        // Positions: "Кот" 0..2, "и" 4, "кот" 6..8, ";" 9, "котёнок" from 11.
        doc.setPlainText(QStringLiteral("Кот и кот; котёнок"));
        QTextCursor at(&doc);
        at.setPosition(from);
        const QTextCursor hit =
            FindFrom(doc, at, QStringLiteral("кот"), QTextDocument::FindFlags(flags));
        QVERIFY(!hit.isNull());
        QCOMPARE(hit.selectionStart(), found);
        // Absent text gives a null cursor, even though the search wraps.
        QVERIFY(FindFrom(doc, at, QStringLiteral("собака"), {}).isNull());
    }

    void ReplaceAllEndsWhenTheReplacementHoldsTheText()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("мама\nрама"));
        // "мама\nрама" has four "а", and each becomes "аа". The count stays 4, so inserted text is
        // not searched again.
        QCOMPARE(ReplaceAll(doc, QStringLiteral("а"), QStringLiteral("аа"), {}), 4);
        QCOMPARE(doc.toPlainText(), QStringLiteral("маамаа\nраамаа"));
        // A case-sensitive search for the capitals matches nothing, returns 0 and leaves the text
        // as it was.
        QCOMPARE(ReplaceAll(doc, QStringLiteral("МААМАА"), QStringLiteral("x"),
                            QTextDocument::FindCaseSensitively),
                 0);
        // As a whole word, "маамаа" matches only the first line; "раамаа" is a different word.
        QCOMPARE(ReplaceAll(doc, QStringLiteral("маамаа"), QStringLiteral("x"),
                            QTextDocument::FindWholeWords),
                 1);
        QCOMPARE(doc.toPlainText(), QStringLiteral("x\nраамаа"));
        // An empty search text replaces nothing and returns 0.
        QCOMPARE(ReplaceAll(doc, QString(), QStringLiteral("x"), {}), 0);
    }

    // The cycle goes lower → title → upper → lower, and text of mixed case goes to lower.
    void ChangeCaseCycles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("next");
        QTest::newRow("lower to title") << "мама мыла раму"
                                        << "Мама Мыла Раму";
        QTest::newRow("title to upper") << "Мама Мыла Раму"
                                        << "МАМА МЫЛА РАМУ";
        QTest::newRow("upper to lower") << "МАМА МЫЛА"
                                        << "мама мыла";
        QTest::newRow("mixed to lower") << "мАма"
                                        << "мама";
    }

    void ChangeCaseCycles()
    {
        QFETCH(QString, text);
        QFETCH(QString, next);
        // NextCase is checked on the bare string first, then the same change is checked inside a
        // document.
        QCOMPARE(NextCase(text), next);
        // In a document every letter keeps its own format.
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The first letter is bold and the rest plain, so the selection covers two fragments of
        // different formats.
        cursor.insertText(text.left(1), bold);
        cursor.insertText(text.mid(1), QTextCharFormat());
        cursor.select(QTextCursor::Document);
        ChangeCase(cursor);
        QCOMPARE(doc.toPlainText(), next);
        QTextCursor first(&doc);
        // A cursor's charFormat is that of the character before it, so position 1 reads the first
        // letter and position 2 the second.
        first.setPosition(1);
        QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
        first.setPosition(2);
        QVERIFY(first.charFormat().fontWeight() != QFont::Bold);
    }

    void FontSizeSteps()
    {
        // Each row gives a size and the results of one grow and one shrink. For example, 12.5
        // grows to 14 and shrinks to 12, and 72 grows to 73 but shrinks to 48.
        const struct
        {
            double Size, Grown, Shrunk;
        } rows[] = {{10, 11, 9},  {12.5, 14, 12}, {8, 9, 7},
                    {72, 73, 48}, {1, 8, 1},      {100, 101, 72}};
        for (const auto& row : rows) {
            QCOMPARE(GrowFontSize(row.Size), row.Grown);
            QCOMPARE(ShrinkFontSize(row.Size), row.Shrunk);
        }
    }
};

QM_TEST_MAIN(TestEditOps)
#include "tst_uQmRVEOps.moc"
