/*
 * Builds the editor frame: a rich edit with a ruler above it, three rows of toolbars with the menu
 * bar in the first, and a status bar below. Toolbar buttons and menu entries are actions looked up
 * by object name in the shared action module (dmQmRvActions), which has to exist before the frame
 * is built. LoadFromStream puts a document into the editor and binds the module and its print
 * handler to this editor; UnbindActions undoes that binding only while it still points here, so
 * both the window and the frame may call it. SaveAndGetText writes the editor back into the stream
 * it was loaded from.
 */
#include "reports/editor/ufrmRVE.h"

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRuler.h"
#include "platform/richtext/QmSpellHighlighter.h"
#include "platform/richtext/QmSpeller.h"
#include "reports/editor/uQmRVEFiles.h"
#include "reports/editor/uQmTableSizePicker.h"
#include "reports/editor/udmQmRVActions.h"
#include "reports/editor/ufrmRVEOps.h"
#include "reports/preview/ufPrint.h"
#include "reports/uQmRVUtils.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The help topic of the editor.
constexpr int EditorHelpContext = 101;

// Every use of the shared module goes through here, so a frame built before the module exists
// fails with an EQmError instead of following a null pointer.
TdmQmRvActions& Actions()
{
    if (!dmQmRvActions)
        throw EQmError(QStringLiteral("Модуль действий редактора не создан"));
    return *dmQmRvActions;
}

// Shows a menu only while it has something to show: a submenu without
// entries, and a menu holding nothing else, are hidden (their actions come
// as the editor grows).
bool ShowWhenFilled(QMenu* Menu)
{
    bool filled = false;
    for (QAction* action : Menu->actions()) {
        // Submenus are settled first, so a submenu hidden here already counts as invisible when
        // its parent is tested. Example: a submenu whose entries are all hidden is hidden, and a
        // parent holding only that submenu and a separator is hidden too.
        if (QMenu* sub = action->menu())
            ShowWhenFilled(sub);
        filled = filled || (!action->isSeparator() && action->isVisible());
    }
    Menu->menuAction()->setVisible(filled);
    return filled;
}

QHBoxLayout* NewRow(QVBoxLayout* Rows)
{
    auto* row = new QHBoxLayout;
    // No margins or spacing, so the toolbars of a row sit flush against each other.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Rows->addLayout(row);
    return row;
}

} // namespace

TfrmRVE::TfrmRVE(QWidget* Parent) : QWidget(Parent)
{
    // Taken first: a missing module throws before any child widget is created.
    TdmQmRvActions& actions = Actions();
    setObjectName(QStringLiteral("frmRVE"));

    rve = new TQmRichEdit(this);
    rve->setObjectName(QStringLiteral("rve"));
    // Text typed into an empty document is normal text.
    rve->setFont(rvs.CharFormat(0).font());
    // The editor's built-in context menu is replaced by the one rvePopup builds.
    rve->setContextMenuPolicy(Qt::CustomContextMenu);
    rve->SetLinkHandler([](const QString& Target) { TdmQmRvActions::OpenLink(Target); });
    rve->installEventFilter(this);
    connect(rve, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { RunFormHandler([&] { rvePopup(Pos); }); });
    connect(rve, &QTextEdit::currentCharFormatChanged, this, &TfrmRVE::CurrentFormatChanged);

    RVAPopupMenu = new QMenu(this);
    RVAPopupMenu->setObjectName(QStringLiteral("RVAPopupMenu"));
    ShowHintsOf(RVAPopupMenu);
    pmFakeDropDown = new QMenu(this);
    pmFakeDropDown->setObjectName(QStringLiteral("pmFakeDropDown"));
    // The drop-down of the insert-table button: the chosen size goes straight to the module's
    // InsertTable.
    AddTableSizePicker(pmFakeDropDown, [&actions](int Rows, int Cols) {
        RunFormHandler([&] { actions.InsertTable(Rows, Cols); });
    });

    sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);

    // Must come before CreateToolBars, whose CreateMenus puts btnSpellCheck and btnSpellCheckFull
    // into the Edit menu.
    CreateSpellingActions();
    rvr = new TQmRuler(this);
    rvr->setObjectName(QStringLiteral("rvr"));
    CreateToolBars();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dock);
    layout->addWidget(rvr);
    // Only the editor takes the extra height.
    layout->addWidget(rve, 1);
    layout->addWidget(sb);
}

TfrmRVE::~TfrmRVE()
{
    // A second call, after the window's destructor already unbound, finds the module no longer
    // bound here and does nothing.
    UnbindActions();
    // The marks go before the speller they ask.
    delete m_spellMarks;
}

QToolBar* TfrmRVE::NewToolBar(const char* Name, const QString& Title)
{
    // Parented to dock, which CreateToolBars creates first; the bars are laid out in dock's rows,
    // so they are neither floatable nor movable.
    auto* bar = new QToolBar(Title, dock);
    bar->setObjectName(QString::fromLatin1(Name));
    bar->setFloatable(false);
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

QMenu* TfrmRVE::NewMenu(QWidget* Parent, const char* Name, const QString& Title)
{
    auto* menu = new QMenu(Title, Parent);
    menu->setObjectName(QString::fromLatin1(Name));
    // Consecutive separators, and those at either end, are not drawn, so the name lists may place
    // "-" freely even where the entries around it are hidden.
    menu->setSeparatorsCollapsible(true);
    ShowHintsOf(menu);
    // Adding the menu's own action to Parent makes it a top-level menu on a menu bar and a submenu
    // inside a menu.
    Parent->addAction(menu->menuAction());
    return menu;
}

// The hovered entry's status tip goes to sb; an entry without a tip clears the message.
void TfrmRVE::ShowHintsOf(QMenu* Menu)
{
    // A menu is a window of its own: its hints reach the status bar this way.
    connect(Menu, &QMenu::hovered, this,
            [this](const QAction* Action) { sb->showMessage(Action->statusTip()); });
}

void TfrmRVE::AddActions(QWidget* To, const QStringList& Names)
{
    for (const QString& name : Names) {
        // "-" stands for a separator, a fresh action owned by To, so the same kind of list can be
        // given to several widgets.
        if (name == QLatin1String("-")) {
            auto* separator = new QAction(To);
            separator->setSeparator(true);
            To->addAction(separator);
            continue;
        }
        // Looked up by object name among the module's actions; one action object may sit in
        // several bars and menus and keeps a single enabled and checked state across them.
        QAction* action = FindActionByName(name, Actions().RVActions);
        // A name missing from the module throws with that name, so a misspelt entry in a list
        // stops the frame from being built.
        if (!action)
            throw EQmError(QStringLiteral("Нет действия редактора ") + name);
        To->addAction(action);
    }
}

void TfrmRVE::CreateToolBars()
{
    dock = new QWidget(this);
    dock->setObjectName(QStringLiteral("dock"));
    auto* rows = new QVBoxLayout(dock);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    // First row: Print, export to Word, the menu bar, and Help pushed to the right end by an
    // expanding spacer.
    tbMenu = NewToolBar("tbMenu", QStringLiteral("Меню"));
    btnPrint = new QToolButton(tbMenu);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    // The button follows actPrint's text, icon and enabled state.
    btnPrint->setDefaultAction(Actions().actPrint);
    btnPrint->setAutoRaise(true);
    tbMenu->addWidget(btnPrint);
    btnExportToWord = new QToolButton(tbMenu);
    btnExportToWord->setObjectName(QStringLiteral("btnExportToWord"));
    btnExportToWord->setText(QStringLiteral("Сохранить в Word"));
    btnExportToWord->setToolTip(QStringLiteral("Сохранить документ в файл RTF для Word"));
    btnExportToWord->setStatusTip(btnExportToWord->toolTip());
    btnExportToWord->setIcon(TdmQmRvActions::il16(37));
    btnExportToWord->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnExportToWord->setAutoRaise(true);
    connect(btnExportToWord, &QToolButton::clicked, this, [] {
        // Passes the RTF format to SaveAsDialog as an int.
        RunFormHandler([] { Actions().SaveAsDialog(static_cast<int>(TQmRVEFileFormat::Rtf)); });
    });
    tbMenu->addWidget(btnExportToWord);
    auto* menus = new QMenuBar(tbMenu);
    menus->setObjectName(QStringLiteral("mnuMain"));
    menus->setNativeMenuBar(false);
    // The menus sit in the toolbar as its buttons do: as wide as they need,
    // without the line a menu bar draws under itself.
    menus->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    menus->setStyleSheet(QStringLiteral("QMenuBar { background: transparent; }"));
    CreateMenus(menus);
    tbMenu->addWidget(menus);
    auto* spacer = new QWidget(tbMenu);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbMenu->addWidget(spacer);
    btnHelp = new QToolButton(tbMenu);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("Справка"));
    btnHelp->setToolTip(QStringLiteral("Справка"));
    btnHelp->setIcon(TdmQmRvActions::il16(8));
    btnHelp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnHelp->setAutoRaise(true);
    // The help topic is kept in the button's tag for ShowHelpByTag to read on click.
    SetQmTag(btnHelp, EditorHelpContext);
    connect(btnHelp, &QToolButton::clicked, this,
            [this] { RunFormHandler([this] { ShowHelpByTag(btnHelp); }); });
    tbMenu->addWidget(btnHelp);

    tbMain = NewToolBar("tbMain", QStringLiteral("Основное"));
    AddActions(tbMain,
               {QStringLiteral("rvActionFind1"), QStringLiteral("rvActionReplace1"),
                QStringLiteral("-"), QStringLiteral("rvActionCut1"),
                QStringLiteral("rvActionCopy1"), QStringLiteral("rvActionPaste1"),
                QStringLiteral("-"), QStringLiteral("rvActionUndo1"),
                QStringLiteral("rvActionRedo1"), QStringLiteral("-"),
                QStringLiteral("rvActionInsertPicture1"), QStringLiteral("rvActionInsertTable1"),
                QStringLiteral("rvActionInsertHyperlink1"),
                QStringLiteral("rvActionShowSpecialCharacters1")});
    // The insert-table button drops the rows-and-columns picker down.
    if (auto* insertTable =
            qobject_cast<QToolButton*>(tbMain->widgetForAction(Actions().rvActionInsertTable1))) {
        insertTable->setObjectName(QStringLiteral("btnInsertTable"));
        // widgetForAction gives the tool button the bar made for the action; with MenuButtonPopup
        // its main part runs the action and its arrow opens pmFakeDropDown.
        insertTable->setMenu(pmFakeDropDown);
        insertTable->setPopupMode(QToolButton::MenuButtonPopup);
    }
    CreateRulerButton();
    tbFormat = NewToolBar("tbFormat", QStringLiteral("Форматирование"));
    AddActions(tbFormat, {QStringLiteral("rvActionFontBold1"),
                          QStringLiteral("rvActionFontItalic1"),
                          QStringLiteral("rvActionFontUnderline1"),
                          QStringLiteral("rvActionFontStrikeout1"),
                          QStringLiteral("-"),
                          QStringLiteral("rvActionAlignLeft1"),
                          QStringLiteral("rvActionAlignCenter1"),
                          QStringLiteral("rvActionAlignRight1"),
                          QStringLiteral("rvActionAlignJustify1"),
                          QStringLiteral("-"),
                          QStringLiteral("rvActionSubscript1"),
                          QStringLiteral("rvActionSuperscript1"),
                          QStringLiteral("-"),
                          QStringLiteral("rvActionFontGrowOnePoint1"),
                          QStringLiteral("rvActionFontShrinkOnePoint1"),
                          QStringLiteral("-"),
                          QStringLiteral("rvActionFontColor1"),
                          QStringLiteral("rvActionFontBackColor1"),
                          QStringLiteral("-"),
                          QStringLiteral("rvActionParaNumbering1"),
                          QStringLiteral("rvActionParaBullets1"),
                          QStringLiteral("-"),
                          QStringLiteral("rvActionIndentDec1"),
                          QStringLiteral("rvActionIndentInc1")});
    // CreateFontBoxes fills this bar; widgets added to a toolbar count among its actions, which
    // HideEmptyBars relies on.
    tbFont = NewToolBar("tbFont", QStringLiteral("Шрифт"));
    CreateFontBoxes();
    tbTable = NewToolBar("tbTable", QStringLiteral("Таблица"));
    AddActions(tbTable, {QStringLiteral("rvActionTableInsertColLeft1"),
                         QStringLiteral("rvActionTableInsertColRight1"),
                         QStringLiteral("rvActionTableInsertRowsAbove1"),
                         QStringLiteral("rvActionTableInsertRowsBelow1"), QStringLiteral("-"),
                         QStringLiteral("rvActionTableDeleteRows1"),
                         QStringLiteral("rvActionTableDeleteCols1"),
                         QStringLiteral("rvActionTableDeleteTable1"), QStringLiteral("-"),
                         QStringLiteral("rvActionTableMergeCells1"),
                         QStringLiteral("rvActionTableSplitCells1"), QStringLiteral("-"),
                         QStringLiteral("rvActionTableCellLeftBorder1"),
                         QStringLiteral("rvActionTableCellTopBorder1"),
                         QStringLiteral("rvActionTableCellRightBorder1"),
                         QStringLiteral("rvActionTableCellBottomBorder1"),
                         QStringLiteral("rvActionTableCellAllBorders1"),
                         QStringLiteral("rvActionTableCellNoBorders1")});

    // Rows: the menu row, then the main and font bars, then the format and table bars, each row
    // stretched at its end so the bars keep to the left.
    rows->addWidget(tbMenu);
    QHBoxLayout* second = NewRow(rows);
    second->addWidget(tbMain);
    second->addWidget(tbFont);
    second->addStretch(1);
    QHBoxLayout* third = NewRow(rows);
    third->addWidget(tbFormat);
    third->addWidget(tbTable);
    third->addStretch(1);
    // Runs last, once every bar and menu has its entries.
    HideEmptyBars();
}

void TfrmRVE::CreateMenus(QMenuBar* Bar)
{
    QMenu* file = NewMenu(Bar, "mnuFile", QStringLiteral("Файл"));
    AddActions(
        file, {QStringLiteral("actPrint"), QStringLiteral("-"), QStringLiteral("rvActionSaveAs1")});

    QMenu* edit = NewMenu(Bar, "mnuEdit", QStringLiteral("&Правка"));
    AddActions(edit, {QStringLiteral("rvActionUndo1"), QStringLiteral("rvActionRedo1"),
                      QStringLiteral("-"), QStringLiteral("rvActionCut1"),
                      QStringLiteral("rvActionCopy1"), QStringLiteral("rvActionPaste1"),
                      QStringLiteral("rvActionSelectAll1")});
    AddActions(edit, {QStringLiteral("-"), QStringLiteral("rvActionFind1"),
                      QStringLiteral("rvActionFindNext1"), QStringLiteral("rvActionReplace1"),
                      QStringLiteral("-"), QStringLiteral("rvActionChangeCase1"),
                      QStringLiteral("-"), QStringLiteral("rvActionInsertPageBreak1"),
                      QStringLiteral("rvActionRemovePageBreak1")});
    edit->addSeparator();
    // The spelling actions belong to this frame, not to the module, so they are added directly
    // instead of by name.
    edit->addActions({btnSpellCheck, btnSpellCheckFull});

    QMenu* font = NewMenu(Bar, "mnuFont", QStringLiteral("&Шрифт"));
    AddActions(font, {QStringLiteral("rvActionFonts1")});
    AddActions(NewMenu(font, "mnuFontStyle", QStringLiteral("Начертание")),
               {QStringLiteral("rvActionFontBold1"), QStringLiteral("rvActionFontItalic1"),
                QStringLiteral("rvActionFontUnderline1"), QStringLiteral("rvActionFontStrikeout1"),
                QStringLiteral("-"), QStringLiteral("rvActionFontAllCaps1"),
                QStringLiteral("rvActionFontOverline1"), QStringLiteral("-"),
                QStringLiteral("rvActionSubscript1"), QStringLiteral("rvActionSuperscript1")});
    AddActions(NewMenu(font, "mnuFontSize", QStringLiteral("Размер")),
               {QStringLiteral("rvActionFontShrink1"), QStringLiteral("rvActionFontGrow1"),
                QStringLiteral("-"), QStringLiteral("rvActionFontShrinkOnePoint1"),
                QStringLiteral("rvActionFontGrowOnePoint1")});
    AddActions(font,
               {QStringLiteral("rvActionFontColor1"), QStringLiteral("rvActionFontBackColor1")});
    AddActions(NewMenu(Bar, "mnuPara", QStringLiteral("&Абзац")),
               {QStringLiteral("rvActionParagraph1"),
                QStringLiteral("-"),
                QStringLiteral("rvActionAlignLeft1"),
                QStringLiteral("rvActionAlignCenter1"),
                QStringLiteral("rvActionAlignRight1"),
                QStringLiteral("rvActionAlignJustify1"),
                QStringLiteral("-"),
                QStringLiteral("rvActionParaList1"),
                QStringLiteral("rvActionParaBullets1"),
                QStringLiteral("rvActionParaNumbering1"),
                QStringLiteral("-"),
                QStringLiteral("rvActionWordWrap1"),
                QStringLiteral("-"),
                QStringLiteral("rvActionIndentDec1"),
                QStringLiteral("rvActionIndentInc1"),
                QStringLiteral("-"),
                QStringLiteral("rvActionLineSpacing1001"),
                QStringLiteral("rvActionLineSpacing1501"),
                QStringLiteral("rvActionLineSpacing2001"),
                QStringLiteral("-"),
                QStringLiteral("rvActionParaColor1")});
    AddActions(NewMenu(Bar, "mnuFormat", QStringLiteral("Фо&рмат")),
               {QStringLiteral("rvActionBackground1"), QStringLiteral("rvActionColor1"),
                QStringLiteral("-"), QStringLiteral("rvActionFillColor1"), QStringLiteral("-"),
                QStringLiteral("rvActionItemProperties1")});
    AddActions(NewMenu(Bar, "mnuInsert", QStringLiteral("&Вставка")),
               {QStringLiteral("rvActionInsertFile1"), QStringLiteral("rvActionInsertPicture1"),
                QStringLiteral("rvActionInsertHLine1"), QStringLiteral("rvActionInsertHyperlink1"),
                QStringLiteral("rvActionInsertSymbol1")});

    QMenu* table = NewMenu(Bar, "mnuTable", QStringLiteral("&Таблица"));
    AddActions(table, {QStringLiteral("rvActionInsertTable1")});
    AddActions(table, {QStringLiteral("-"), QStringLiteral("rvActionTableInsertColLeft1"),
                       QStringLiteral("rvActionTableInsertColRight1"),
                       QStringLiteral("rvActionTableInsertRowsAbove1"),
                       QStringLiteral("rvActionTableInsertRowsBelow1"), QStringLiteral("-"),
                       QStringLiteral("rvActionTableDeleteRows1"),
                       QStringLiteral("rvActionTableDeleteCols1"),
                       QStringLiteral("rvActionTableDeleteTable1"), QStringLiteral("-")});
    AddActions(
        NewMenu(table, "mnuTableSelect", QStringLiteral("В&ыделить")),
        {QStringLiteral("rvActionTableSelectTable1"), QStringLiteral("rvActionTableSelectCols1"),
         QStringLiteral("rvActionTableSelectRows1"), QStringLiteral("rvActionTableSelectCell1")});
    AddActions(NewMenu(table, "mnuTableAlign", QStringLiteral("Выравнивание в &ячейке")),
               {QStringLiteral("rvActionTableCellVAlignTop1"),
                QStringLiteral("rvActionTableCellVAlignMiddle1"),
                QStringLiteral("rvActionTableCellVAlignBottom1"),
                QStringLiteral("rvActionTableCellVAlignDefault1")});
    AddActions(NewMenu(table, "mnuTableBorders", QStringLiteral("Ра&мка ячейки")),
               {QStringLiteral("rvActionTableCellLeftBorder1"),
                QStringLiteral("rvActionTableCellTopBorder1"),
                QStringLiteral("rvActionTableCellRightBorder1"),
                QStringLiteral("rvActionTableCellBottomBorder1"),
                QStringLiteral("rvActionTableCellAllBorders1"),
                QStringLiteral("rvActionTableCellNoBorders1")});
    AddActions(table, {QStringLiteral("-"), QStringLiteral("rvActionTableSplitCells1"),
                       QStringLiteral("rvActionTableMergeCells1")});
    // The split action sits in the table menu; rvePopup may add the same action to the context
    // menu.
    AddActions(table, {QStringLiteral("actSplitTable")});
    AddActions(table, {QStringLiteral("-"), QStringLiteral("rvActionTableGrid1"),
                       QStringLiteral("-"), QStringLiteral("rvActionTableProperties1")});
}

void TfrmRVE::HideEmptyBars()
{
    // Walks the menus of every menu bar below the frame; hiding a top-level menu also removes its
    // title from the bar.
    for (QMenuBar* bar : findChildren<QMenuBar*>())
        for (QAction* action : bar->actions())
            if (QMenu* menu = action->menu())
                ShowWhenFilled(menu);
    for (QToolBar* bar : {tbMain, tbFormat, tbFont, tbTable})
        bar->setVisible(!bar->actions().isEmpty());
}

bool TfrmRVE::event(QEvent* Event)
{
    // There is no main window here to show the hints of the controls.
    if (Event->type() == QEvent::StatusTip) {
        // Status tips of child widgets travel up to here; they are shown in sb and stopped, so
        // they go no further up.
        sb->showMessage(static_cast<QStatusTipEvent*>(Event)->tip());
        return true;
    }
    return QWidget::event(Event);
}

void TfrmRVE::LoadFromStream(TQmMemoryStream* Stream)
{
    FillFontList();
    // Remembered for SaveAndGetText.
    BoundStream = Stream;
    auto doc = std::make_unique<TQmRichDocument>();
    QTextDocument& text = doc->Document();
    // Reading a document is no step to undo.
    text.setUndoRedoEnabled(false);
    LoadRVFStream(*doc, Stream, false);
    // Switched back on only after loading, so the new document starts with an empty undo history.
    text.setUndoRedoEnabled(true);
    // The editor takes over ownership of the document.
    rve->SetDocument(std::move(doc));
    if (QmRichIsEmpty(*rve->document()))
        rve->setCurrentCharFormat(rvs.CharFormat(0));
    SpellingAfterLoad();
    rvr->Refresh();

    TdmQmRvActions& actions = Actions();
    // From here the shared actions act on this editor until UnbindActions.
    actions.SetActionsControl(rve);
    actions.SetPrintHandler([this] { PrintHook(); });
    // Syncs the format-driven controls with the loaded document's caret now, without waiting for
    // the signal.
    CurrentFormatChanged(rve->currentCharFormat());
    rve->setFocus();
}

void TfrmRVE::SaveAndGetText(QString& Text)
{
    const QByteArray bytes = rve->SaveStream();
    // With no bound stream only Text is filled.
    if (BoundStream)
        BoundStream->SetBytes(bytes);
    Text = OneLineText(DocumentLines(*rve->document()));
}

int TfrmRVE::QuerySaveChanges(TCloseAction& CloseAction, int ModalResult)
{
    // An OK close gives mrIgnore without asking, and an unchanged document gives mrNo.
    if (ModalResult == mrOk)
        return mrIgnore;
    if (!rve->document()->isModified())
        return mrNo;
    const int answer = QmDialog.Show(QStringLiteral("Сохранить изменения?"), mtConfirmation,
                                     mbYes | mbNo | mbCancel);
    // Only Cancel keeps the window; Yes and No are returned for the caller to act on.
    if (answer == mrCancel)
        CloseAction = caNone;
    return answer;
}

void TfrmRVE::UnbindActions()
{
    // Another frame may have bound the module since; that binding is left alone.
    if (dmQmRvActions && dmQmRvActions->ActionsControl() == rve) {
        dmQmRvActions->SetActionsControl(nullptr);
        dmQmRvActions->SetPrintHandler({});
    }
}

void TfrmRVE::PrintHook()
{
    TQmMemoryStream document(rve->SaveStream());
    TQmMemoryStream selection(rve->SelectionStream());
    // An empty selection passes null, so printing is offered for the whole document only.
    TfPrint::Execute(&document, selection.Size() > 0 ? &selection : nullptr);
}

void TfrmRVE::rvePopup(const QPoint& Pos)
{
    TdmQmRvActions& actions = Actions();
    // Refreshes enabled states first; whether actSplitTable is enabled depends on the caret being
    // in a table.
    actions.UpdateActions();
    RVAPopupMenu->clear();
    // The spelling items go to the top of the menu, before the clipboard entries.
    AddSpellingItems(RVAPopupMenu, Pos);
    AddActions(RVAPopupMenu, {QStringLiteral("rvActionCut1"), QStringLiteral("rvActionCopy1"),
                              QStringLiteral("rvActionPaste1"), QStringLiteral("-"),
                              QStringLiteral("rvActionSelectAll1")});
    // In a table the menu offers to split it.
    if (actions.actSplitTable->isEnabled()) {
        const QList<QAction*> items = RVAPopupMenu->actions();
        // The split entry goes before item 15, or at the end when the menu is shorter. Example: 3
        // spelling items and 5 clipboard entries give 8 items, so at is 8, and insertAction with
        // null appends.
        const int at = std::min(static_cast<int>(items.size()), 15);
        RVAPopupMenu->insertAction(at < items.size() ? items.at(at) : nullptr,
                                   actions.actSplitTable);
    }
    // Pos comes in viewport coordinates, as QTextEdit reports context-menu requests, hence the
    // viewport mapping; popup returns without waiting for a choice.
    RVAPopupMenu->popup(rve->viewport()->mapToGlobal(Pos));
}
