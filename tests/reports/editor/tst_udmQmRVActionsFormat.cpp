// The formatting, paragraph and table actions on small documents: the format
// each leaves (also after the document went through its stream), one undo
// step taking it back, and the keys that reach them.

#include "foundation/widgets/uQmGlobalsControls.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/editor/uQmRVEFormatOps.h"
#include "reports/editor/uQmRVETableOps.h"
#include "reports/editor/udmQmRVActions.h"
#include "tests/reports/support/QmEditorTest.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <functional>

using TSetup = std::function<void(TQmRichEdit&)>;
using TCheck = std::function<bool(QTextDocument&)>;
// These declarations let the std::function types serve as QTest data columns.
Q_DECLARE_METATYPE(TSetup)
Q_DECLARE_METATYPE(TCheck)

namespace {

QTextTable* FirstTable(QTextDocument& Doc)
{
    // The first child frame of the root, or nullptr when there is none or it is not a table.
    return qobject_cast<QTextTable*>(Doc.rootFrame()->childFrames().value(0));
}

// Puts the caret into cell Row, Col of the first table.
void CaretInCell(TQmRichEdit& Editor, int Row, int Col)
{
    // Places a bare caret, with no selection, at the start of the cell.
    Editor.setTextCursor(FirstTable(*Editor.document())->cellAt(Row, Col).firstCursorPosition());
}

// Selects the first word of the document.
void SelectFirstWord(TQmRichEdit& Editor)
{
    QTextCursor cursor(Editor.document());
    // From position 0 to the end of the first word; on the paragraph fixture this selects
    // "Первый".
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    Editor.setTextCursor(cursor);
}

QTextCharFormat FirstCharFormat(QTextDocument& Doc)
{
    QTextCursor cursor(&Doc);
    // At position 1, charFormat gives the format of the character before the cursor, which is the
    // document's first character.
    cursor.setPosition(1);
    return cursor.charFormat();
}

} // namespace

class TestFormatActions : public QObject
{
    Q_OBJECT

private:
    // The same module is shared by every test slot, with cleanup unbinding the editor after each
    // one.
    TQmTestRvActions m_actions;

    // Finds the action by object name in RVActions and triggers it Times times. It checks before
    // each trigger that the action is enabled, so a disabled action fails the test instead of
    // silently doing nothing.
    void Trigger(const char* Name, int Times = 1)
    {
        QAction* action = FindActionByName(QString::fromLatin1(Name), m_actions->RVActions);
        QVERIFY2(action, Name);
        for (int i = 0; i < Times; ++i) {
            QVERIFY2(action->isEnabled(), Name);
            action->trigger();
        }
    }

private Q_SLOTS:
    // Unbinds the editor after each slot, so no action stays tied to a destroyed editor.
    void cleanup() { m_actions->SetActionsControl(nullptr); }

    // inTable chooses the fixture, the paragraphs or the 2 x 2 table. setup places the caret or
    // selection, and check must hold after the action and again after a save and reload.
    void ActionsLeaveTheirFormat_data()
    {
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("times");
        QTest::addColumn<TSetup>("setup");
        QTest::addColumn<TCheck>("check");

        // word selects the first word, cell00 puts the caret in cell (0,0), and block reads the
        // first paragraph's format.
        const TSetup word = SelectFirstWord;
        const auto cell00 = [](TQmRichEdit& E) { CaretInCell(E, 0, 0); };
        const auto block = [](QTextDocument& D) { return D.begin().blockFormat(); };

        QTest::newRow("bold") << false << "rvActionFontBold1" << 1 << word
                              << TCheck([](QTextDocument& D) {
                                     return FirstCharFormat(D).fontWeight() == QFont::Bold;
                                 });
        // The action toggles, so a second trigger leaves normal weight.
        QTest::newRow("bold twice is normal again")
            << false << "rvActionFontBold1" << 2 << word << TCheck([](QTextDocument& D) {
                   return FirstCharFormat(D).fontWeight() == QFont::Normal;
               });
        QTest::newRow("superscript")
            << false << "rvActionSuperscript1" << 1 << word << TCheck([](QTextDocument& D) {
                   return FirstCharFormat(D).verticalAlignment() ==
                          QTextCharFormat::AlignSuperScript;
               });
        // 10 points: the next size of the list is 11, one point more 11 too.
        QTest::newRow("grow by the list")
            << false << "rvActionFontGrow1" << 2 << word
            << TCheck([](QTextDocument& D) { return FirstCharFormat(D).fontPointSize() == 12; });
        QTest::newRow("centre") << false << "rvActionAlignCenter1" << 1 << word
                                << TCheck([block](QTextDocument& D) {
                                       return block(D).alignment() == Qt::AlignHCenter;
                                   });
        QTest::newRow("justify") << false << "rvActionAlignJustify1" << 1 << word
                                 << TCheck([block](QTextDocument& D) {
                                        return block(D).alignment() == Qt::AlignJustify;
                                    });
        // The line height is proportional and stored as 150.
        QTest::newRow("line spacing 150 %")
            << false << "rvActionLineSpacing1501" << 1 << word << TCheck([block](QTextDocument& D) {
                   return block(D).lineHeightType() == QTextBlockFormat::ProportionalHeight &&
                          block(D).lineHeight() == 150;
               });
        // 24 pixels a step: nine steps would be 216, the indent stops at 200.
        QTest::newRow("indent stops at 200")
            << false << "rvActionIndentInc1" << 9 << word
            << TCheck([block](QTextDocument& D) { return block(D).leftMargin() == 200; });
        // Only the first paragraph, which holds the selection, joins a disc list; the second stays
        // outside any list.
        QTest::newRow("bullets on")
            << false << "rvActionParaBullets1" << 1 << word << TCheck([](QTextDocument& D) {
                   const QTextList* list = D.begin().textList();
                   return list && list->format().style() == QTextListFormat::ListDisc &&
                          !D.begin().next().textList();
               });
        // The second trigger takes the list off again.
        QTest::newRow("bullets off again")
            << false << "rvActionParaBullets1" << 2 << word
            << TCheck([](QTextDocument& D) { return D.begin().textList() == nullptr; });
        // Word wrap off shows as nonBreakableLines on the paragraph.
        QTest::newRow("word wrap off")
            << false << "rvActionWordWrap1" << 1 << word
            << TCheck([block](QTextDocument& D) { return block(D).nonBreakableLines(); });
        // The caret after "Пер": the paragraph splits, the second part
        // starts a page.
        QTest::newRow("page break")
            << false << "rvActionInsertPageBreak1" << 1 << TSetup([](TQmRichEdit& E) {
                   // Position 3 is after "Пер" in "Первый абзац".
                   QTextCursor c(E.document());
                   c.setPosition(3);
                   E.setTextCursor(c);
               })
            << TCheck([](QTextDocument& D) {
                   // Only the second half must start a page; the first half must not carry that
                   // policy.
                   const QTextBlock second = D.begin().next();
                   return D.begin().text() == QStringLiteral("Пер") &&
                          second.text() == QStringLiteral("вый абзац") &&
                          (second.blockFormat().pageBreakPolicy() &
                           QTextFormat::PageBreak_AlwaysBefore) &&
                          !(D.begin().blockFormat().pageBreakPolicy() &
                            QTextFormat::PageBreak_AlwaysBefore);
               });
        // The caret is in cell (1,0), and only that cell is checked for all four borders.
        QTest::newRow("cell borders all")
            << true << "rvActionTableCellAllBorders1" << 1
            << TSetup([](TQmRichEdit& E) { CaretInCell(E, 1, 0); }) << TCheck([](QTextDocument& D) {
                   const QTextTableCellFormat f =
                       FirstTable(D)->cellAt(1, 0).format().toTableCellFormat();
                   return f.leftBorder() == 1 && f.topBorder() == 1 && f.rightBorder() == 1 &&
                          f.bottomBorder() == 1;
               });
        QTest::newRow("cell borders none")
            << true << "rvActionTableCellNoBorders1" << 1 << TSetup(cell00)
            << TCheck([](QTextDocument& D) {
                   const QTextTableCellFormat f =
                       FirstTable(D)->cellAt(0, 0).format().toTableCellFormat();
                   return f.leftBorder() == 0 && f.topBorder() == 0 && f.rightBorder() == 0 &&
                          f.bottomBorder() == 0;
               });
        // The fixture's cell has a top border, so one toggle removes it, while the left border
        // stays 1.
        QTest::newRow("cell top border switched")
            << true << "rvActionTableCellTopBorder1" << 1 << TSetup(cell00)
            << TCheck([](QTextDocument& D) {
                   const QTextTableCellFormat f =
                       FirstTable(D)->cellAt(0, 0).format().toTableCellFormat();
                   // The fixture's cells show their top border: it goes, the
                   // left one stays.
                   return f.topBorder() == 0 && f.leftBorder() == 1;
               });
        QTest::newRow("middle of the cell")
            << true << "rvActionTableCellVAlignMiddle1" << 1 << TSetup(cell00)
            << TCheck([](QTextDocument& D) {
                   // Only the caret's cell gets the alignment; its neighbour (0,1) does not even
                   // carry the property.
                   return FirstTable(D)->cellAt(0, 0).format().verticalAlignment() ==
                              QTextCharFormat::AlignMiddle &&
                          !FirstTable(D)->cellAt(0, 1).format().hasProperty(
                              QTextFormat::TextVerticalAlignment);
               });
        QTest::newRow("merge two cells")
            << true << "rvActionTableMergeCells1" << 1 << TSetup([](TQmRichEdit& E) {
                   QTextTable* t = FirstTable(*E.document());
                   QTextCursor c = t->cellAt(0, 0).firstCursorPosition();
                   // The selection runs from (0,0) to the start of (0,1), so it covers two cells
                   // of row 0 and nothing in row 1.
                   c.setPosition(t->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
                   E.setTextCursor(c);
               })
            << TCheck([](QTextDocument& D) {
                   const QTextTableCell cell = FirstTable(D)->cellAt(0, 0);
                   return cell.columnSpan() == 2 && cell.rowSpan() == 1 &&
                          FirstTable(D)->cellAt(1, 0).columnSpan() == 1;
               });
        QTest::newRow("insert column right")
            << true << "rvActionTableInsertColRight1" << 1 << TSetup(cell00)
            << TCheck([](QTextDocument& D) {
                   // The new column goes right of column 0, so the old column 1, whose first cell
                   // holds "1.2", moves to column 2.
                   QTextTable* t = FirstTable(D);
                   QTextCursor c = t->cellAt(0, 2).firstCursorPosition();
                   c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                   return t->columns() == 3 && c.selectedText() == QStringLiteral("1.2");
               });
        // With only a caret, the caret's row is deleted, leaving 1 of the 2 rows.
        QTest::newRow("delete rows")
            << true << "rvActionTableDeleteRows1" << 1 << TSetup(cell00)
            << TCheck([](QTextDocument& D) { return FirstTable(D)->rows() == 1; });
        QTest::newRow("delete table")
            << true << "rvActionTableDeleteTable1" << 1 << TSetup(cell00)
            << TCheck([](QTextDocument& D) { return QmTopTables(D) == 0; });
    }

    void ActionsLeaveTheirFormat()
    {
        QFETCH(bool, inTable);
        QFETCH(QString, action);
        QFETCH(int, times);
        QFETCH(TSetup, setup);
        QFETCH(TCheck, check);
        // Both fixtures are built from the same bytes that the undo check later compares against.
        const QByteArray bytes =
            inTable
                ? QmTableStream(QStringLiteral("До"), 2, 2, QStringLiteral("После"))
                : QmParagraphsStream({QStringLiteral("Первый абзац"), QStringLiteral("Второй")});
        auto editor = QmEditorOn(bytes);
        m_actions->SetActionsControl(editor.get());
        setup(*editor);
        // toLatin1 is enough because every action name in the data is ASCII.
        Trigger(action.toLatin1().constData(), times);
        QVERIFY(check(*editor->document()));
        // The document stream keeps it.
        auto reloaded = QmEditorOn(editor->SaveStream());
        QVERIFY(check(*reloaded->document()));
        // Undo takes each use back in one step.
        for (int i = 0; i < times; ++i)
            editor->undo();
        QCOMPARE(QmRichDump(editor->SaveStream()), QmRichDump(bytes));
    }

    void EnabledAndCheckedFollowTheCaret()
    {
        TdmQmRvActions& actions = *m_actions;
        // The caret starts in "До", outside the table, so the table actions are off and the first
        // align and line-spacing entries are checked.
        auto editor = QmEditorOn(QmTableStream(QStringLiteral("До"), 2, 2, QString()));
        actions.SetActionsControl(editor.get());
        QVERIFY(!actions.rvActionTableMergeCells1->isEnabled());
        QVERIFY(!actions.rvActionTableDeleteRows1->isEnabled());
        QVERIFY(actions.AlignActions[0]->isChecked());
        QVERIFY(actions.LineSpacingActions[0]->isChecked());
        QVERIFY(actions.rvActionWordWrap1->isChecked());
        // Inside a cell the row and split actions are enabled, but the page break is not.
        CaretInCell(*editor, 1, 1);
        QVERIFY(actions.rvActionTableDeleteRows1->isEnabled());
        QVERIFY(actions.rvActionTableSplitCells1->isEnabled());
        QVERIFY(!actions.rvActionInsertPageBreak1->isEnabled());
        // The grid is drawn by the editor only: the document does not change.
        const QByteArray before = editor->SaveStream();
        actions.rvActionTableGrid1->trigger();
        QVERIFY(editor->ShowGrid());
        QVERIFY(actions.rvActionTableGrid1->isChecked());
        QCOMPARE(editor->SaveStream(), before);
        // When the editor becomes read-only, UpdateActions turns off every font-style and align
        // action, but Find stays enabled.
        editor->setReadOnly(true);
        actions.UpdateActions();
        for (QAction* action : actions.FontStyleActions + actions.AlignActions)
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        QVERIFY(!actions.rvActionTableDeleteRows1->isEnabled());
        QVERIFY(actions.rvActionFind1->isEnabled());
    }

    void ShortcutsReachTheirActions()
    {
        TdmQmRvActions& actions = *m_actions;
        auto editor = QmEditorOn(QmTableStream(QStringLiteral("До"), 2, 2, QString()));
        actions.SetActionsControl(editor.get());
        CaretInCell(*editor, 0, 0);
        const struct
        {
            QKeyCombination Keys;
            const char* Action;
        } rows[] = {
            {Qt::CTRL | Qt::Key_B, "rvActionFontBold1"},
            {Qt::CTRL | Qt::Key_I, "rvActionFontItalic1"},
            {Qt::CTRL | Qt::Key_U, "rvActionFontUnderline1"},
            {Qt::CTRL | Qt::Key_L, "rvActionAlignLeft1"},
            {Qt::CTRL | Qt::Key_E, "rvActionAlignCenter1"},
            {Qt::CTRL | Qt::Key_R, "rvActionAlignRight1"},
            {Qt::CTRL | Qt::Key_J, "rvActionAlignJustify1"},
            {Qt::ALT | Qt::Key_Clear, "rvActionTableSelectTable1"},
            {Qt::CTRL | Qt::Key_F, "rvActionFind1"},
            {QKeyCombination(Qt::Key_F3), "rvActionFindNext1"},
            {Qt::CTRL | Qt::Key_H, "rvActionReplace1"},
            {Qt::ALT | Qt::Key_Return, "rvActionItemProperties1"},
            {Qt::SHIFT | Qt::Key_F3, "rvActionChangeCase1"},
            // Shift+8 comes as "*".
            {Qt::SHIFT | Qt::CTRL | Qt::Key_Asterisk, "rvActionShowSpecialCharacters1"},
            {Qt::CTRL | Qt::Key_O, "rvActionOpen1"},
        };
        for (const auto& row : rows) {
            // A key press is built from each row. EnabledActionForKey must return an enabled
            // action, the one named in that row.
            QKeyEvent key(QEvent::KeyPress, row.Keys.key(), row.Keys.keyboardModifiers());
            QAction* action = actions.EnabledActionForKey(&key);
            QVERIFY2(action, row.Action);
            QCOMPARE(action->objectName(), QString::fromLatin1(row.Action));
        }
        // The page break has no key once the program has started.
        QVERIFY(actions.rvActionInsertPageBreak1->shortcut().isEmpty());
    }

    void MergeLeavesTheCaretInTheMergedCell()
    {
        auto editor = QmEditorOn(QmTableStream(QStringLiteral("До"), 2, 2, QString()));
        m_actions->SetActionsControl(editor.get());
        QTextTable* table = FirstTable(*editor->document());
        QTextCursor cells = table->cellAt(0, 0).firstCursorPosition();
        // The selection runs from (0,0) to the start of (1,0), covering column 0 in both rows.
        cells.setPosition(table->cellAt(1, 0).firstPosition(), QTextCursor::KeepAnchor);
        editor->setTextCursor(cells);
        Trigger("rvActionTableMergeCells1");
        QCOMPARE(table->cellAt(0, 0).rowSpan(), 2);
        // After the merge the selection is gone and the caret sits in the merged cell at row 0.
        QVERIFY(!editor->textCursor().hasSelection());
        QCOMPARE(table->cellAt(editor->textCursor()).row(), 0);
        // Typing adds to the merged text ("1.1" and "2.1").
        editor->TypeText(QStringLiteral("!"));
        QTextCursor text = table->cellAt(0, 0).firstCursorPosition();
        text.setPosition(table->cellAt(0, 0).lastPosition(), QTextCursor::KeepAnchor);
        // selectedText marks the paragraph boundary with QChar::ParagraphSeparator.
        QCOMPARE(text.selectedText(),
                 QStringLiteral("1.1") + QChar::ParagraphSeparator + QStringLiteral("2.1!"));
    }

    void SelectTableSelectsEveryCell()
    {
        auto editor = QmEditorOn(QmTableStream(QStringLiteral("До"), 3, 2, QString()));
        m_actions->SetActionsControl(editor.get());
        CaretInCell(*editor, 1, 1);
        Trigger("rvActionTableSelectTable1");
        // The out-parameters start at -1 and 0 so a call that fills nothing would fail the
        // compare.
        int row = -1, rows = 0, col = -1, cols = 0;
        // selectedTableCells gives the first row, row count, first column and column count; the
        // whole 3 x 2 table gives 0, 3, 0, 2.
        editor->textCursor().selectedTableCells(&row, &rows, &col, &cols);
        QCOMPARE((QList<int>{row, rows, col, cols}), (QList<int>{0, 3, 0, 2}));
        // The caret is reset to (1,1) so the column selection does not build on the table
        // selection.
        CaretInCell(*editor, 1, 1);
        Trigger("rvActionTableSelectCols1");
        editor->textCursor().selectedTableCells(&row, &rows, &col, &cols);
        // Selecting the column from (1,1) covers column 1 over all 3 rows.
        QCOMPARE((QList<int>{row, rows, col, cols}), (QList<int>{0, 3, 1, 1}));
    }
};

QM_TEST_MAIN(TestFormatActions)
#include "tst_udmQmRVActionsFormat.moc"
