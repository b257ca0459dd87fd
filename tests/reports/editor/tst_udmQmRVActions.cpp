// The action module: the keys the program's start gives, what is enabled for
// the bound editor, tables inserted through the picker with their grid and
// the document's font, the split of a table, and the print settings the
// module sets.

#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichEdit.h"
#include "reports/editor/uQmTableSizePicker.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVEOps.h"
#include "tests/reports/support/QmEditorTest.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextTable>

namespace {

// value() yields nullptr for an index out of range, and qobject_cast yields nullptr when that
// frame is not a table.
QTextTable* TableNo(QTextDocument& Doc, int Index)
{
    return qobject_cast<QTextTable*>(Doc.rootFrame()->childFrames().value(Index));
}

} // namespace

class TestEditorActions : public QObject
{
    Q_OBJECT

private:
    // One module object serves every test slot. It is reached through * and ->, which give the
    // TdmQmRvActions.
    TQmTestRvActions m_actions;

private Q_SLOTS:
    // Runs after each test slot. It unbinds the editor and drops the print handler, so the next
    // slot starts with nothing bound and printing disabled.
    void cleanup()
    {
        m_actions->SetActionsControl(nullptr);
        m_actions->SetPrintHandler({});
    }

    void ModuleMadeOnceWithItsKeys()
    {
        TdmQmRvActions& actions = *m_actions;
        // The global dmQmRvActions points at this same object, so the module exists only once.
        QCOMPARE(dmQmRvActions, &actions);
        QCOMPARE(actions.actPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(actions.actPrint->text(), QStringLiteral("Печать/предварительный просмотр"));
        QCOMPARE(actions.actSplitTable->text(), QStringLiteral("Разбить таблицу"));
        // Images by index: 5 prints, 88 splits a table.
        QVERIFY(!actions.actPrint->icon().isNull());
        // il16 looks images up by index. The neighbouring index 87 gives a null image, so only the
        // indices in use are filled.
        QVERIFY(!TdmQmRvActions::il16(5).isNull());
        QVERIFY(!TdmQmRvActions::il16(88).isNull());
        QVERIFY(TdmQmRvActions::il16(87).isNull());
        // No two actions share a key, and none takes Ctrl+Enter.
        QList<QKeySequence> keys;
        // Every shortcut of every action is collected. A repeat fails and names the key through
        // QVERIFY2.
        for (QAction* action : actions.RVActions)
            for (const QKeySequence& key : action->shortcuts()) {
                QVERIFY2(!keys.contains(key), qPrintable(key.toString()));
                keys.append(key);
            }
        QVERIFY(!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        // The page break and the direct print lose their keys at the
        // program's start, whoever made them.
        QAction* pageBreak = actions.rvActionInsertPageBreak1;
        // The page break is given the key it must lose.
        pageBreak->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        // A separate action, named like the module's print action and holding Ctrl+P, stands for
        // one made elsewhere.
        QAction print(QStringLiteral("Печать"));
        print.setObjectName(QStringLiteral("rvActionPrint1"));
        print.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        // It sits in RVActions only while SetProgramShortCuts runs, then is removed so the list
        // never keeps this stack object.
        actions.RVActions.append(&print);
        actions.SetProgramShortCuts();
        actions.RVActions.removeLast();
        QVERIFY(pageBreak->shortcut().isEmpty());
        QVERIFY(print.shortcut().isEmpty());
        // The module's own actPrint keeps Ctrl+P; only the other two lose their keys.
        QCOMPARE(actions.actPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        // The page header is empty and the footer the page number, neither
        // on the first page.
        QCOMPARE(QmPrintSettings().Header.Text, QString());
        // The page-number text is checked on a freshly constructed QmPrintSettings.
        QCOMPARE(QmPrintSettings().Footer.Text, QStringLiteral("&p"));
        QVERIFY(!QmPrintSettings().Header.PrintOnFirstPage);
        QVERIFY(!QmPrintSettings().Footer.PrintOnFirstPage);
    }

    void EnabledFollowsTheBoundEditor()
    {
        TdmQmRvActions& actions = *m_actions;
        // The clipboard is cleared so Paste starts disabled.
        QGuiApplication::clipboard()->clear();
        // With no editor bound, every action must be disabled.
        for (QAction* action : actions.RVActions)
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));

        // The document holds "До", a 2 x 2 table and "После", and the caret starts before "До".
        auto editor =
            QmEditorOn(QmTableStream(QStringLiteral("До"), 2, 2, QStringLiteral("После")));
        actions.SetActionsControl(editor.get());
        // Only actions needing nothing more are enabled: no selection, no undo history, an empty
        // clipboard, the caret outside a table and no print handler.
        QVERIFY(actions.rvActionSelectAll1->isEnabled());
        QVERIFY(actions.rvActionInsertTable1->isEnabled());
        QVERIFY(!actions.rvActionCopy1->isEnabled());
        QVERIFY(!actions.rvActionUndo1->isEnabled());
        QVERIFY(!actions.rvActionPaste1->isEnabled());
        QVERIFY(!actions.actSplitTable->isEnabled());
        QVERIFY(!actions.actPrint->isEnabled());

        // Selecting the first word enables Copy and Cut.
        editor->moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        QVERIFY(actions.rvActionCopy1->isEnabled());
        QVERIFY(actions.rvActionCut1->isEnabled());
        // The copy fills the clipboard, which enables Paste.
        editor->copy();
        QVERIFY(actions.rvActionPaste1->isEnabled());
        // Typing leaves an undo step, and undoing it then enables Redo.
        editor->TypeText(QStringLiteral("x"));
        QVERIFY(actions.rvActionUndo1->isEnabled());
        QVERIFY(!actions.rvActionRedo1->isEnabled());
        editor->undo();
        QVERIFY(actions.rvActionRedo1->isEnabled());
        // The caret is put into the second row of the first table, where the split becomes
        // available.
        editor->setTextCursor(TableNo(*editor->document(), 0)->cellAt(1, 1).firstCursorPosition());
        QVERIFY(actions.actSplitTable->isEnabled());
        // Print needs a handler as well as a bound editor; the empty lambda is enough.
        actions.SetPrintHandler([] {});
        QVERIFY(actions.actPrint->isEnabled());

        // A read-only editor is not changed through the actions.
        editor->setReadOnly(true);
        // UpdateActions is called explicitly after the switch to read-only, before the states are
        // checked.
        actions.UpdateActions();
        QVERIFY(!actions.rvActionPaste1->isEnabled());
        QVERIFY(!actions.rvActionInsertTable1->isEnabled());
        // Select All does not change the text, so it stays enabled in a read-only editor.
        QVERIFY(actions.rvActionSelectAll1->isEnabled());

        // The editor goes: nothing is bound any more.
        editor.reset();
        QCOMPARE(actions.ActionsControl(), nullptr);
        QVERIFY(!actions.actPrint->isEnabled());
        QVERIFY(!actions.rvActionSelectAll1->isEnabled());
    }

    void InsertedTableHasSingleGridLines()
    {
        TdmQmRvActions& actions = *m_actions;
        auto editor = QmEditorOn(QmParagraphsStream({QStringLiteral("Текст")}));
        actions.SetActionsControl(editor.get());
        editor->moveCursor(QTextCursor::End);
        // InsertTable works at the caret of the bound editor and returns the new table.
        QTextTable* table = actions.InsertTable(3, 4);
        QVERIFY(table);
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 4);
        const QTextTableFormat format = table->format();
        // The table draws no border and no spacing; the lines come from the cell borders alone.
        QCOMPARE(format.border(), 0.0);
        QVERIFY(format.borderCollapse());
        QCOMPARE(format.cellSpacing(), 0.0);
        QCOMPARE(format.cellPadding(), 2.0);
        // Every cell draws its left and top edge, but only the last column draws a right edge and
        // only the last row a bottom edge. No line is drawn twice: cell (1,2) has 1,1,0,0 and cell
        // (2,3) has 1,1,1,1.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                const QTextTableCellFormat cell = table->cellAt(r, c).format().toTableCellFormat();
                QCOMPARE(cell.leftBorder(), 1.0);
                QCOMPARE(cell.topBorder(), 1.0);
                QCOMPARE(cell.rightBorder(), c == 3 ? 1.0 : 0.0);
                QCOMPARE(cell.bottomBorder(), r == 2 ? 1.0 : 0.0);
            }
        // The caret waits in the first cell; one undo takes the table back.
        QCOMPARE(editor->textCursor().currentTable(), table);
        // One undo removes the whole table, leaving only the paragraph "Текст".
        editor->undo();
        QCOMPARE(QmTopTables(*editor->document()), 0);
        QCOMPARE(editor->toPlainText(), QStringLiteral("Текст"));
    }

    void InsertedTableTakesTheDocumentsFont_data()
    {
        // Each row gives the document stream and the family and point size expected in the new
        // cells.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        // A report's text: its font, not the text engine's fallback.
        TQmRichDocument report;
        TQmTextStyle text;
        text.FontName = QStringLiteral("Times New Roman");
        text.Size = 11;
        // Two text styles are added; the second copies the first and then changes its size, weight
        // and colour.
        report.Style().AddTextStyle(text);
        TQmTextStyle heading = text;
        heading.Size = 14;
        heading.Bold = true;
        heading.Color = QColor(0, 0, 255);
        report.Style().AddTextStyle(heading);
        report.AddParagraph(QStringLiteral("Отчет группы"), 6, 0);
        // The paragraph written with the first style leads to Times New Roman at 11 points.
        QTest::newRow("report text") << report.SaveToStream() << "Times New Roman" << 11.0;
        // A heading gives its family and size only.
        report.AddParagraph(QStringLiteral("Заголовок"), 7, 0);
        // The heading paragraph is now last, and the caret will be placed after it at the end.
        QTest::newRow("heading") << report.SaveToStream() << "Times New Roman" << 14.0;
        // Nothing at the caret: the document's normal text.
        QTest::newRow("empty document") << QByteArray() << "Arial" << 10.0;
    }

    void InsertedTableTakesTheDocumentsFont()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, family);
        QFETCH(double, size);
        TdmQmRvActions& actions = *m_actions;
        auto editor = QmEditorOn(document);
        actions.SetActionsControl(editor.get());
        editor->moveCursor(QTextCursor::End);
        QTextTable* table = actions.InsertTable(2, 2);
        QVERIFY(table);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                // The cell's own format is resolved against the document's default font, so
                // properties the cell does not set come from that default.
                const QFont font = table->cellAt(r, c)
                                       .firstCursorPosition()
                                       .charFormat()
                                       .font()
                                       .resolve(editor->document()->defaultFont());
                QCOMPARE(font.family(), family);
                QCOMPARE(font.pointSizeF(), size);
                // No cell is bold, even after the bold heading.
                QVERIFY(!font.bold());
            }
        // What is typed there is in that font; the grid is as inserted.
        editor->TypeText(QStringLiteral("ячейка"));
        const QTextCharFormat typed = editor->textCursor().charFormat();
        QCOMPARE(typed.font().resolve(editor->document()->defaultFont()).family(), family);
        QCOMPARE(table->cellAt(0, 0).format().toTableCellFormat().leftBorder(), 1.0);
        QCOMPARE(table->cellAt(0, 0).format().toTableCellFormat().rightBorder(), 0.0);
    }

    void PickerGivesTheMarkedSize()
    {
        TQmTableSizePicker picker;
        picker.show();
        // Waiting until the window is exposed lets the mouse and key events reach a shown widget.
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QSignalSpy picked(&picker, &TQmTableSizePicker::Picked);
        // With nothing marked, the caption reads as a cancel.
        QCOMPARE(picker.Caption(), QStringLiteral("Отмена"));
        const int cell = TQmTableSizePicker::CellSize;
        // The mouse over the cell of row 2, column 3 marks 2 x 3.
        QTest::mouseMove(&picker, QPoint(4 + 2 * cell + cell / 2, 4 + cell + cell / 2));
        QCOMPARE(picker.Rows(), 2);
        QCOMPARE(picker.Cols(), 3);
        QCOMPARE(picker.Caption(), QStringLiteral("Строк: 2, столбцов: 3"));
        // Down adds a row and Right a column. Return emits Picked once, with (3, 4).
        QTest::keyClick(&picker, Qt::Key_Down);
        QTest::keyClick(&picker, Qt::Key_Right);
        QTest::keyClick(&picker, Qt::Key_Return);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0), (QList<QVariant>{3, 4}));
        // Beyond the grid the size stays within it; nothing marked picks nothing.
        picker.Mark(99, 99);
        QCOMPARE(picker.Rows(), TQmTableSizePicker::MaxRows);
        QCOMPARE(picker.Cols(), TQmTableSizePicker::MaxCols);
        // After Reset nothing is marked, so Return emits nothing and the count stays 1.
        picker.Reset();
        QTest::keyClick(&picker, Qt::Key_Return);
        QCOMPARE(picked.size(), 1);
    }

    void PickedSizeInsertsATable()
    {
        TdmQmRvActions& actions = *m_actions;
        auto editor = QmEditorOn(QByteArray());
        actions.SetActionsControl(editor.get());
        QMenu menu;
        // The lambda captures the module by reference and inserts at the bound editor when the
        // picker reports a size.
        AddTableSizePicker(&menu, [&](int Rows, int Cols) { actions.InsertTable(Rows, Cols); });
        auto* picker = menu.findChild<TQmTableSizePicker*>();
        QVERIFY(picker);
        picker->Mark(2, 5);
        // The signal is emitted directly, without mouse input, so this checks only the hookup from
        // the menu to InsertTable.
        Q_EMIT picker->Picked(2, 5);
        // The document was empty, so the new table is its first child frame.
        QTextTable* table = TableNo(*editor->document(), 0);
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 5);
    }

    void SplitTable()
    {
        TdmQmRvActions& actions = *m_actions;
        auto editor =
            QmEditorOn(QmTableStream(QStringLiteral("До"), 3, 2, QStringLiteral("После")));
        actions.SetActionsControl(editor.get());
        QTextDocument& doc = *editor->document();
        // Outside a table nothing happens.
        actions.actSplitTableExecute();
        QCOMPARE(QmTopTables(doc), 1);
        // At the second row: a table of one row, a paragraph, a table of two.
        editor->setTextCursor(TableNo(doc, 0)->cellAt(1, 0).firstCursorPosition());
        // Splitting at row 1 keeps row 0 in the first table and moves rows 1 and 2 into a second
        // table, with one paragraph between them.
        actions.actSplitTable->trigger();
        QCOMPARE(QmTopTables(doc), 2);
        QCOMPARE(TableNo(doc, 0)->rows(), 1);
        QCOMPARE(TableNo(doc, 1)->rows(), 2);
        // The document's lines are joined by CRLF. The cells are named "row.column" from 1, and
        // the new paragraph holds one space.
        QCOMPARE(
            DocumentLines(doc).split(QStringLiteral("\r\n")),
            (QStringList{QStringLiteral("До"), QStringLiteral("1.1"), QStringLiteral("1.2"),
                         QStringLiteral(" "), QStringLiteral("2.1"), QStringLiteral("2.2"),
                         QStringLiteral("3.1"), QStringLiteral("3.2"), QStringLiteral("После")}));
        // The paragraph between them is in the moved row's font, and so is
        // what is typed there.
        const QTextCharFormat cellFont =
            TableNo(doc, 1)->cellAt(0, 0).firstCursorPosition().charFormat();
        // After the split, the caret sits in the separating paragraph.
        const QTextBlock separator = editor->textCursor().block();
        QCOMPARE(separator.text(), QStringLiteral(" "));
        // Its text uses the same font as cell (0,0) of the moved table, and so does the editor's
        // current format.
        QCOMPARE(separator.begin().fragment().charFormat().font(), cellFont.font());
        QCOMPARE(editor->currentCharFormat().font(), cellFont.font());
        // One undo step.
        editor->undo();
        QCOMPARE(QmTopTables(doc), 1);
        QCOMPARE(TableNo(doc, 0)->rows(), 3);

        // A cell merged across the row refuses the split.
        TableNo(doc, 0)->mergeCells(0, 0, 2, 1);
        editor->setTextCursor(TableNo(doc, 0)->cellAt(1, 1).firstCursorPosition());
        // The action refuses, and the document keeps one table of 3 rows.
        actions.actSplitTableExecute();
        QCOMPARE(QmTopTables(doc), 1);
        QCOMPARE(TableNo(doc, 0)->rows(), 3);
    }
};

QM_TEST_MAIN(TestEditorActions)
#include "tst_udmQmRVActions.moc"
