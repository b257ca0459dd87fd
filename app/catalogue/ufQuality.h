#pragma once

// The catalogue tab ("Интегративные качества"): sections, integrative
// qualities and criteria in one tree, the scale of the current quality below
// it, and beside it the tasks with their answers and the scale of the current
// criterion. Everything is read through the catalogue commands into the model
// lists the tab owns; its trees only point into them.
//
// Every toolbar button and menu item runs one of the tab's actions, and each
// action runs the handler bound to it (BindHandlers, ufQualityActions.cpp).
// ActionsUpdate enables an action when its rule allows it and it has a
// handler, so an operation the program does not have yet is never offered.
//
// The module's files: ufQuality.cpp (layout, loading, sizes),
// ufQualityTrees.cpp (the trees, the current objects and what a focus change
// shows), ufQualityActions.cpp (actions, toolbars, menus, enabling, captions
// and hints), ufQualityClipboard.cpp (copy and paste), ufQualityPrint.cpp
// (all tasks of a quality, the catalogue cards), ufQualityStatistics.cpp.
// Operations that need no window live in uQualityActionRules,
// uQualityCaptions, uQualityCatalogue, uQualityClipboard and
// uQualityStatistics.

#include "app/catalogue/uQualityActionRules.h"
#include "foundation/uObjects.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "foundation/widgets/ufQmForm.h"

#include <QHash>
#include <array>
#include <functional>
#include <initializer_list>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class TQmTreeNode;
class TQmTreeView;
class TQualityToolBar;
struct TQualityClipboardFocus;

class TfQuality : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfQuality(QWidget* Parent = nullptr);
    ~TfQuality() override;

    // The whole catalogue as read when the tab was loaded, with the changes
    // made since. Sections own their qualities, qualities their criteria and
    // scales, criteria their tasks and scales, tasks their answers.
    TQmSectionList Sections;

    // Reads the catalogue and shows it (once in the tab's life).
    void LoadForm() override;
    // Keys go on unhandled: the main window runs the actions bound to them,
    // and the embedded tab never closes itself.
    bool FormKeyDown(QKeyEvent* Key) override;

    // Current objects (ufQualityTrees.cpp) -----------------------------------

    // The nearest object of exactly that class at or above the focused row of
    // the catalogue tree; nullptr when none.
    TQmSection* CurrentSection() const;
    TQmQuality* CurrentQuality() const;
    TQmCrit* CurrentCrit() const;
    // The focused task of the task tree, or the task of its focused answer.
    TQmQuest* CurrentQuest() const;
    TQmQuestAnswer* CurrentQuestAnswer() const;
    // The focused gradation of the criterion's and of the quality's scale.
    TQmScale* CurrentCritScale() const;
    TQmScale* CurrentQualityScale() const;

    // What the trees show (ufQualityTrees.cpp) ------------------------------

    // Shows what belongs to the focused row Node of the catalogue tree: a
    // quality's scale; a criterion's quality scale, and its tasks and scale
    // read again from the database; nothing for a section. Nothing for none.
    void vstQualityChange(TQmTreeNode* Node);
    // Reads Obj (a section, quality or criterion of the catalogue tree) again
    // with what it holds and shows it anew; the focused row's views follow.
    void RefreshNode(TQmObject* Obj);
    // The quality scale panel and the labels of the current quality and
    // criterion.
    void UpdateCurrentLabels();

    // Actions (ufQualityActions.cpp) -----------------------------------------

    // Runs for an action: Sender is the action (its Tag picks the variant of
    // a handler shared by several actions).
    using THandler = std::function<void(QAction* Sender)>;

    QAction* Action(TQualityAction Id) const { return m_actions[Id]; }
    // Binds the operation an action runs; an empty one leaves it disabled.
    void SetHandler(TQualityAction Id, THandler Handler);
    // Runs the action when it is enabled once the enabling is brought up to
    // date; Item is the menu item that invoked it (none: the action itself).
    void ExecuteAction(TQualityAction Id, QAction* Item = nullptr);
    // The toolbar or menu item whose action runs now: a menu item with a
    // caption of its own, else the action itself; nullptr outside a handler.
    QAction* InvokingItem() const { return m_invokingItem; }
    // The state of the trees the enabling rules look at.
    TQualityFocus Focus() const;
    // Enables each action by its rule and whether it has an operation. The
    // form runs it (UpdateActions) on every focus change, before its menus
    // show, after each operation and before the main window runs a key.
    void ActionsUpdate();
    // Captions and hints from the term dictionary; then every item's tooltip.
    // An action's plain hint is its status tip.
    void ApplyTerms();
    // The hint a toolbar button or menu item shows: its action's hint and, on
    // a second line, the keys bound to the action for the tree it serves.
    QString ItemHint(QObject* Item) const;

protected:
    // Shown again after this program recorded children's answers: the
    // catalogue is read again, so that those are not taken for another
    // workplace's when an object is deleted.
    void showEvent(QShowEvent* Event) override;
    void UpdateActions() override;
    void FormCreate() override;
    void tmrTimer() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Layout (ufQuality.cpp).
    void BuildLayout();
    // The rule of the pane widths: the task pane gets MinQuestWidth back from
    // a wide catalogue pane.
    void FormResize();
    // The catalogue pane Width wide, the task pane the rest.
    void SetQualityWidth(int Width);

    // Trees (ufQualityTrees.cpp).
    void SetupTrees();
    void SetupQualityTree();
    void SetupQuestTree();
    void SetupScaleTree(TQmTreeView* Tree, int DescriptionWidth);
    // Empties the quality scale, task and scale trees.
    void ClearDetailTrees();
    // Reads the criterion's tasks and scale again and shows them.
    void ShowCrit(TQmCrit* Crit, TQmQuality* Quality);
    void vstQualityColumnDblClick(TQmTreeNode* Node, Qt::KeyboardModifiers Modifiers,
                                  Qt::MouseButton Button);
    void vstQuestColumnDblClick(TQmTreeNode* Node, Qt::KeyboardModifiers Modifiers,
                                Qt::MouseButton Button);
    QMenu* PopupMenuOf(const TQmObject* Obj) const;

    // Actions, toolbars and menus (ufQualityActions.cpp).
    void BuildActions();
    void BuildToolBars();
    void BuildPopupMenus();
    void BindHandlers();
    // Binds one handler to each of Ids.
    void Bind(std::initializer_list<TQualityAction> Ids, void (TfQuality::*Handler)(QAction*));
    // A button of Id's action on Bar, which serves the tree TreeName; hidden
    // when not Shown or when the action's items are never shown.
    QToolButton* AddButton(TQualityToolBar* Bar, const char* TreeName, TQualityAction Id,
                           bool Shown = true);
    // Id's action in Menu; with Name, an item of that name with the action's
    // caption and image (the terms may give it a caption of its own).
    QAction* AddMenuItem(QMenu* Menu, const char* TreeName, TQualityAction Id,
                         const char* Name = nullptr, int Tag = 0);
    void NoteTree(QAction* Item, const char* TreeName);
    // Item's tooltip: ItemHint, unless it only repeats the caption.
    void ShowHint(QAction* Item);
    // The handlers of the hints, by the tree their items serve.
    void DoButtonDrawHintQuality(QObject* Item, QString& Hint) const;
    void DoButtonDrawHintQuest(QObject* Item, QString& Hint) const;
    void DoButtonDrawHintScale(QObject* Item, QString& Hint) const;
    void DoButtonDrawHintQualityScale(QObject* Item, QString& Hint) const;

    // Handlers of the actions, a group per file of the module, each bound to
    // the actions it runs in BindHandlers.
    // Trees and help (ufQualityActions.cpp).
    void DoVstExpandCollapseExecute(QAction* Sender);
    void actHelpExecute(QAction* Sender);

    // Adding, editing, deleting and moving (ufQualityEdit.cpp).
    void DoAddExecute(QAction* Sender);
    void actSQCEditExecute(QAction* Sender);
    void actQAEditExecute(QAction* Sender);
    void actSQCDelExecute(QAction* Sender);
    void actQADelExecute(QAction* Sender);
    void actQuestAnswersDelExecute(QAction* Sender);
    void actCritQuestAnswersDelExecute(QAction* Sender);
    void actScaleAddExecute(QAction* Sender);
    void actScaleEditExecute(QAction* Sender);
    void actScaleDelExecute(QAction* Sender);
    void DoMoveNode(QAction* Sender);
    // Shows the new Obj as the last child of ParentNode (none: the top
    // level) of Tree, stores it (Insert) and renumbers its siblings in one
    // transaction, and selects it.
    void ShowAddedNode(TQmTreeView* Tree, TQmObject* Obj, TQmTreeNode* ParentNode,
                       const TQmSaveInTransaction& Insert);
    // Deletes the focused node's object Obj of exactly its class from Tree
    // and from List (which frees it); the row after it gets the focus.
    void DeleteFocused(TQmTreeView* Tree, TQmObject* Obj, TQmObjectList& List);
    // Deletes every answer of Quests in one transaction; when one cannot be
    // deleted none is and the tab shows what is stored (false).
    bool DeleteAnswers(const QList<TQmQuest*>& Quests);
    // Reads the catalogue into the empty Sections and shows it, all open.
    void ReadCatalogue();
    // Reads the catalogue again and shows what is stored, the same rows
    // focused where they still are: after a change the database refused.
    void ShowStored();
    // The scale tree of Tag (0 the quality's, 1 the criterion's) and its
    // owner; nullptr for any other Tag.
    TQmTreeView* ScaleTreeOf(int Tag) const;

    // Copying and pasting through the clipboard (ufQualityClipboard.cpp).
    void actObjectToClipboardExecute(QAction* Sender);
    void DoObjectFromClipboardExecute(QAction* Sender);
    void actQuestFromClipbrdExecute(QAction* Sender);
    void DoScaleFromClipbrdExecute(QAction* Sender);
    // The focused and the current objects a copy or a paste looks at.
    TQualityClipboardFocus ClipboardFocus() const;

    // All tasks of a quality and printing the catalogue cards
    // (ufQualityPrint.cpp).
    void actQualityShowAllQuestsExecute(QAction* Sender);
    void actPrintQuestsExecute(QAction* Sender);
    // The quality of the focused row of the catalogue tree; nullptr when the
    // row is no quality.
    TQmQuality* FocusedQuality() const;

    // Statistics (ufQualityStatistics.cpp).
    void actCritStatisticsExecute(QAction* Sender);
    void actQualityStatisticsExecute(QAction* Sender);

    // Components, named as the form's controls.
    QSplitter* spl2 = nullptr;
    QWidget* pnlQuality = nullptr;
    QWidget* dockQuality = nullptr;
    TQualityToolBar* tbQuality = nullptr;
    QToolButton* mnuAdd = nullptr;
    QSplitter* splQuality = nullptr;
    TQmTreeView* vstQuality = nullptr;
    QWidget* pnlQualityScale = nullptr;
    QLabel* lblCurQuality = nullptr;
    TQualityToolBar* tbQualityScale = nullptr;
    QLabel* lblQualityScale = nullptr;
    TQmTreeView* vstQualityScale = nullptr;
    QWidget* pnlQuest = nullptr;
    QLabel* lblCurCrit = nullptr;
    QTabWidget* tcQuest = nullptr;
    QWidget* tsQuest = nullptr;
    QWidget* tsScale = nullptr;
    TQualityToolBar* tbQuest = nullptr;
    QLabel* lblQuest = nullptr;
    QLabel* lblQuestAnswer = nullptr;
    QToolButton* mnuQuestQuestAnswerDel = nullptr;
    TQmTreeView* vstQuest = nullptr;
    TQualityToolBar* tbScale = nullptr;
    TQmTreeView* vstScale = nullptr;
    QMenu* pmSection = nullptr;
    QMenu* pmQuality = nullptr;
    QMenu* pmCrit = nullptr;
    QMenu* pmQuest = nullptr;
    QMenu* pmQuestAnswer = nullptr;

    std::array<QAction*, qaCount> m_actions{};
    std::array<THandler, qaCount> m_handlers{};
    // Menu items with a caption of their own, each running its action.
    QHash<QAction*, TQualityAction> m_items;
    // The tree each action or menu item serves, for its hint's keys.
    QHash<const QAction*, const char*> m_itemTrees;
    QAction* m_invokingItem = nullptr;
    bool m_loaded = false;
    // ChosenAnswerWrites() when the catalogue was read: the stamps of the
    // catalogue (what a delete checks) count the children's choices then.
    int m_choiceWritesRead = 0;
    bool m_resizeAttached = false;
    // The catalogue pane's width, kept when the tab is resized.
    int m_qualityWidth = 0;
};
