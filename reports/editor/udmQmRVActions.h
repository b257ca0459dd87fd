#pragma once

// The shared editing actions of the rich-text editors (module udmQmRVActions):
// one action module for the whole run, whose actions act on the editor of the
// frame that loaded a document last (SetActionsControl). The frames put the
// actions on their menus, toolbars and context menu; the module decides
// which of them are enabled from the bound editor (UpdateActions).
//
// The actions are made by area, each area in a file of its own
// (udmQmRVActions<Area>.cpp): file and print, editing, tables. Every action
// is named as the shortcut table and the tests know it, carries a Russian
// caption and hint (the hint shows in the frame's status bar, and with the
// keys on a second line in the tool tip), and its image by index of il16.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QBrush;
class QKeyEvent;
class QKeySequence;
class QMenu;
class QPoint;
class QTextCharFormat;
class QTextCursor;
class QTextEdit;
class QTextTable;
class QWidget;
class TQmRichEdit;

class TdmQmRvActions : public QObject
{
    Q_OBJECT

public:
    // Makes every action (DataModuleCreate) and becomes dmQmRvActions.
    explicit TdmQmRvActions(QObject* Parent = nullptr);
    ~TdmQmRvActions() override;

    // Every action of the module, in the order they were made.
    QList<QAction*> RVActions;
    // The image of il16 at Index (a null icon for an index without one).
    static QIcon il16(int Index);

    // The editor the actions act on; nullptr unbinds them.
    void SetActionsControl(TQmRichEdit* Editor);
    TQmRichEdit* ActionsControl() const;
    // The handler actPrint runs: the bound frame's PrintHook; empty: none,
    // and actPrint is disabled.
    void SetPrintHandler(std::function<void()> Handler);

    // The keys the program's start gives: Ctrl+P to actPrint; inserting a
    // page break (rvActionInsertPageBreak1) and printing without the preview
    // (rvActionPrint1) lose theirs, so Ctrl+Enter stays free for the dialogs
    // (where it confirms).
    void SetProgramShortCuts();
    // The enabled action whose shortcut the key pressed is (keys typed with
    // the Russian layout count as the Latin keys beside them); nullptr when
    // none. The states are brought up to date first.
    QAction* EnabledActionForKey(const QKeyEvent* Key);

    // The enabled (and checked) state of every action from the bound editor:
    // the one place of these rules. Runs whenever the editor's caret,
    // selection, undo steps or the clipboard change, and on binding.
    void UpdateActions();

    // The folder "save as" starts in; the document window sets it.
    QString SaveFolder;

    // Opens a link's target: a web address ("www." as http) or a document
    // inside the application folder, through the link opener; other targets
    // are not opened.
    static void OpenLink(const QString& Target);

    // Inserts a table of Rows x Cols at the bound editor's caret, as the
    // insert-table action does, its cells in the font family and size of the
    // text at the caret, and puts the caret in its first cell; one undo step.
    // nullptr without an editor or with no cells.
    QTextTable* InsertTable(int Rows, int Cols);
    // What every table inserted through the action gets: no outer border,
    // neighbouring borders drawn as one line, cell padding 2, and each cell
    // its left and top border, the right one only in the last column and the
    // bottom one only in the last row, so the grid shows single lines.
    static void rvActionInsertTable1Inserting(QTextTable* Table);
    // Splits the table at the caret's row into two tables with a paragraph
    // between them; nothing without an editor, outside a table, or where a
    // merged cell crosses that row.
    void actSplitTableExecute();

    // File and print.
    QAction* actPrint = nullptr;
    // Editing.
    QAction* rvActionUndo1 = nullptr;
    QAction* rvActionRedo1 = nullptr;
    QAction* rvActionCut1 = nullptr;
    QAction* rvActionCopy1 = nullptr;
    QAction* rvActionPaste1 = nullptr;
    QAction* rvActionSelectAll1 = nullptr;
    // Tables.
    QAction* rvActionInsertTable1 = nullptr;
    QAction* actSplitTable = nullptr;
    QAction* rvActionTableInsertColLeft1 = nullptr;
    QAction* rvActionTableInsertColRight1 = nullptr;
    QAction* rvActionTableInsertRowsAbove1 = nullptr;
    QAction* rvActionTableInsertRowsBelow1 = nullptr;
    QAction* rvActionTableDeleteRows1 = nullptr;
    QAction* rvActionTableDeleteCols1 = nullptr;
    QAction* rvActionTableDeleteTable1 = nullptr;
    QAction* rvActionTableSelectTable1 = nullptr;
    QAction* rvActionTableSelectCols1 = nullptr;
    QAction* rvActionTableSelectRows1 = nullptr;
    QAction* rvActionTableSelectCell1 = nullptr;
    QList<QAction*> CellVAlignActions; // top, middle, bottom, default
    QList<QAction*> CellBorderActions; // left, top, right, bottom, all, none
    QAction* rvActionTableSplitCells1 = nullptr;
    QAction* rvActionTableMergeCells1 = nullptr;
    QAction* rvActionTableGrid1 = nullptr;
    QAction* rvActionTableProperties1 = nullptr;
    // Saving and opening files.
    QAction* rvActionSaveAs1 = nullptr;
    QAction* rvActionOpen1 = nullptr;
    // Finding, replacing and the other editing commands.
    QAction* rvActionPasteSpecial1 = nullptr;
    QAction* rvActionFind1 = nullptr;
    QAction* rvActionFindNext1 = nullptr;
    QAction* rvActionReplace1 = nullptr;
    QAction* rvActionChangeCase1 = nullptr;
    QAction* rvActionInsertPageBreak1 = nullptr;
    QAction* rvActionRemovePageBreak1 = nullptr;
    QAction* rvActionShowSpecialCharacters1 = nullptr;
    // Fonts.
    QAction* rvActionFonts1 = nullptr;
    QList<QAction*> FontStyleActions; // bold ... superscript, checkable
    QAction* rvActionFontShrink1 = nullptr;
    QAction* rvActionFontGrow1 = nullptr;
    QAction* rvActionFontShrinkOnePoint1 = nullptr;
    QAction* rvActionFontGrowOnePoint1 = nullptr;
    QAction* rvActionFontColor1 = nullptr;
    QAction* rvActionFontBackColor1 = nullptr;
    // Paragraphs.
    QAction* rvActionParagraph1 = nullptr;
    QList<QAction*> AlignActions; // left, centre, right, justify
    QAction* rvActionParaList1 = nullptr;
    QAction* rvActionParaBullets1 = nullptr;
    QAction* rvActionParaNumbering1 = nullptr;
    QAction* rvActionWordWrap1 = nullptr;
    QAction* rvActionIndentDec1 = nullptr;
    QAction* rvActionIndentInc1 = nullptr;
    QList<QAction*> LineSpacingActions; // 100, 150, 200 %
    QAction* rvActionParaColor1 = nullptr;
    // Document and item formats.
    QAction* rvActionBackground1 = nullptr;
    QAction* rvActionColor1 = nullptr;
    QAction* rvActionFillColor1 = nullptr;
    QAction* rvActionItemProperties1 = nullptr;
    // Inserting.
    QAction* rvActionInsertFile1 = nullptr;
    QAction* rvActionInsertPicture1 = nullptr;
    QAction* rvActionInsertHLine1 = nullptr;
    QAction* rvActionInsertHyperlink1 = nullptr;
    QAction* rvActionInsertSymbol1 = nullptr;

    // Saves the bound editor's document to FileName in Format (see
    // uQmRVEFiles.h); a failure is an EQmError and leaves an existing file
    // as it was. Saving marks the document unmodified.
    void SaveDocumentAs(const QString& FileName, int Format);
    // Replaces the bound editor's document by the file's (a new document:
    // not modified, nothing to undo); Insert puts it at the caret instead, in
    // one undo step. An EQmError for a file that cannot be read; the
    // document is then unchanged.
    void OpenDocument(const QString& FileName, bool Insert);
    // Inserts the picture of a file at the caret: PNG and JPEG as they are,
    // other formats Qt reads as PNG; an EQmError for a file that is none.
    void InsertPictureFile(const QString& FileName);
    // "Save as" with the file dialog, Format (a TQmRVEFileFormat) chosen
    // first, -1 the one chosen last; true when the document was saved.
    bool SaveAsDialog(int Format = -1);
    // The editor property that makes "open" ask "Сохранить изменения?"
    // about a changed document (the document window sets it).
    static constexpr char AskToSaveProperty[] = "qmAskToSave";
    // The text last searched for and its options (the find dialog keeps them).
    QString FindText;
    int FindFlags = 0;

private:
    // Sets the print settings' header and footer and makes the actions.
    void DataModuleCreate();
    // A new action of the module: its caption, hint, image of il16 (-1:
    // none) and shortcut; Handler runs when it is triggered (failures are
    // reported as a failed event is).
    QAction* NewAction(const char* Name, const QString& Caption, const QString& Hint, int Image,
                       const QKeySequence& Keys, std::function<void()> Handler);
    // A handler that runs Slot on the bound editor, when there is one.
    std::function<void()> OnEditor(void (QTextEdit::*Slot)());
    // Gives Action the hint with its keys on a second line.
    static void SetHintWithKeys(QAction* Action, const QString& Hint);

    void CreateFileActions();
    void CreateEditActions();
    void CreateTableActions();
    void UpdateEditActions();
    void UpdateTableActions();
    void CreateFontActions();
    void UpdateFontActions();
    void CreateParaActions();
    void UpdateParaActions();
    void CreateFindActions();
    void UpdateFindActions();
    void CreateFileIoActions();
    void UpdateFileIoActions();
    void CreateCellActions();
    void UpdateCellActions();
    void CreateInsertActions();
    void UpdateInsertActions();
    void CreateFormatActions();
    void UpdateFormatActions();
    // Whether the bound editor may be changed.
    bool Editable() const;
    // Runs Change on a cursor of the bound editor's selection (or caret) as
    // one undo step, and gives the cursor back to the editor.
    void EditSelection(const std::function<void(QTextCursor&)>& Change);
    void OpenDialog(bool Insert);
    // The undo and redo states now, everything else when the event loop
    // runs again (the editor reports undo steps in the middle of an edit).
    void UpdateAfterEdit();
    void ItemProperties();
    // The document's background: a colour, a picture tiled over the page, or
    // none (NoBrush); one undo step.
    void SetDocumentBackground(const QBrush& Brush);
    void FindDialog(bool Replace);
    void FindNext();

    // Opens the rows-and-columns picker at the bound editor's caret.
    void ShowTableSizePicker();
    // The font of a new table's cells: the family and size of AtCaret, or of
    // the document's normal text where the caret has none.
    QTextCharFormat TableFont(const QTextCharFormat& AtCaret) const;

    QPointer<TQmRichEdit> m_editor;
    QList<QMetaObject::Connection> m_editorConnections;
    std::function<void()> m_printHandler;
    int m_saveFormat = 0;
    // Set while an action changes the document: the editor's signals then
    // update nothing (a table is half-changed until the edit ends).
    bool m_editing = false;
};

// The action module while it exists (the program's start creates it after
// the shared images); nullptr otherwise.
extern TdmQmRvActions* dmQmRvActions;
