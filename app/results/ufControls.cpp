/*
 * A window that manages the tree of diagnostic levels. ControlList holds the root levels and each
 * level's Controls its children. vst shows one node per level, built by LoadLevels and
 * AddLevelNodes. Each operation runs through RunOperation and changes the model and the tree, then
 * stores the result. Saves of several levels go through SaveLevels under a wait window. After a
 * failed store, or after a merge with changes from another workplace, ShowStored rebuilds both the
 * list and the tree from the database and keeps the focused level where it still exists.
 */
#include "app/results/ufControls.h"

#include "app/results/ufControlParams.h"
#include "app/shell/udmRes.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uDBObjectsSiblings.h"
#include "foundation/uDBObjectsStoredRow.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <typeinfo>

namespace {

const QString SettingsSection = QStringLiteral("TfControls");
constexpr int MinWidth = 500;
constexpr int MinHeight = 300;
constexpr int RowHeight = 24;
constexpr int TreeFontPixels = 16;
// Dropped levels get order positions 100, 200, 300… in sibling order.
constexpr int PositionStep = 100;

// The wait window of saves that run long (a large tree, a slow network).
const QString WaitCaption = QStringLiteral("Информация");
const QString SavingText = QStringLiteral("Сохранение изменений. Пожалуйста, подождите...");

bool HasRecordedAnswers(const TQmControl* Level)
{
    // The level has recorded answers when at least one link row carries its id. FIRST 1 stops the
    // query at the first row.
    return QueryHasRows(
        QStringLiteral("SELECT FIRST 1 control_id FROM d_ctrl_2_prof_2_answ WHERE control_id = :id"),
        {Level->GetAsInteger(KeyId)}, nullptr);
}

// Runs Action, a save of levels, under the wait window (shown only when the
// saving takes a while); Action gets the save of one level in a transaction,
// which lets the window count on.
bool SaveLevels(const std::function<bool(const TQmSaveInTransaction& Save)>& Action)
{
    TQmFormInfoDeferred wait(WaitCaption, SavingText, true);
    // Every level saved through Action steps the wait window once and is saved in the transaction
    // Action passes.
    return Action([&wait](TQmObject* Obj, TFbTransaction* Transaction) {
        wait.Step();
        return TDBControlSaveCmd::Execute(static_cast<TQmControl*>(Obj), Transaction);
    });
}

} // namespace

TfControls::TfControls(QWidget* Parent) : TfQmForm(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("fControls"));
    setMinimumSize(MinWidth, MinHeight);
    // EditLevel can be replaced. By default it opens the level dialog modally and returns its
    // result.
    EditLevel = [](TQmControl* Level) { return TfControlParams::Execute(Level); };
    // The actions must exist before BuildLayout puts them into the toolbar and menu, and vst must
    // exist before SetupTree.
    BuildActions();
    BuildLayout();
    SetupTree();
}

TfControls::~TfControls()
{
    // Signals are blocked so no handler reacts to nodes removed while the form is being destroyed.
    vst->blockSignals(true);
    ClearTree(vst, false);
}

int TfControls::Execute()
{
    // The form is destroyed as soon as the modal run returns.
    auto form = std::make_unique<TfControls>();
    return form->ShowModal();
}

QString TfControls::AnsweredParentText()
{
    // AddLevel fills %1 with the parent level's title.
    return QStringLiteral("На уровне \"%1\" уже записаны ответы. Если добавить подчиненный "
                          "уровень, они перестанут учитываться и будут удалены при следующем "
                          "сохранении этого уровня. Продолжить?");
}

// Layout -------------------------------------------------------------------------------

void TfControls::BuildActions()
{
    auto make = [this](const char* Name, const QString& Caption, const QString& Hint, int Tag,
                       int Image) {
        // Added to the form itself, so the actions' shortcuts work anywhere in the window; a tool
        // tip without its own hint repeats the caption.
        auto* action = new QAction(Image24(Image), Caption, this);
        action->setObjectName(QString::fromLatin1(Name));
        action->setToolTip(Hint.isEmpty() ? Caption : Hint);
        SetQmTag(action, Tag);
        addAction(action);
        return action;
    };
    actCrtlAddDescen = make("actCrtlAddDescen", QStringLiteral("Добавить подчиненную диагностику"),
                            QString(), 0, 0);
    actCtrlAdd = make("actCtrlAdd", QStringLiteral("Добавить диагностику"), QString(), 0, 0);
    actCtrlEdit = make("actCtrlEdit", QStringLiteral("Изменить"), QString(), 0, 1);
    actCtrlDel = make("actCtrlDel", QStringLiteral("Удалить"), QString(), 0, 2);
    // The tags of the two move actions are their directions: -1 moves up and 1 moves down.
    actCtrlMoveUp = make("actCtrlMoveUp", QStringLiteral("Вверх"),
                         QStringLiteral("Переместить вверх"), -1, 3);
    actCtrlMoveDown = make("actCtrlMoveDown", QStringLiteral("Вниз"),
                           QStringLiteral("Переместить вниз"), 1, 4);
    actHelp = make("actHelp", QStringLiteral("Справка"), QString(), 6, 11);

    auto run = [this](QAction* Action, std::function<void()> Handler) {
        // Every handler runs inside RunOperation.
        connect(Action, &QAction::triggered, this,
                [this, Handler = std::move(Handler)] { RunOperation(Handler); });
    };
    run(actCtrlAdd, [this] { AddLevel(false); });
    run(actCrtlAddDescen, [this] { AddLevel(true); });
    run(actCtrlEdit, [this] { actCtrlEditExecute(); });
    run(actCtrlDel, [this] { actCtrlDelExecute(); });
    run(actCtrlMoveUp, [this] { DoMoveNode(QmTag(actCtrlMoveUp)); });
    run(actCtrlMoveDown, [this] { DoMoveNode(QmTag(actCtrlMoveDown)); });
    run(actHelp, [this] { ShowHelpByTag(actHelp); });
}

void TfControls::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("tb"));
    tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    auto* addMenu = new QMenu(this);
    addMenu->setObjectName(QStringLiteral("pmAdd"));
    addMenu->addAction(actCrtlAddDescen);
    addMenu->addAction(actCtrlAdd);
    auto* btnAdd = new QToolButton(tb);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setText(QStringLiteral("Добавить"));
    btnAdd->setIcon(Image24(0));
    btnAdd->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // InstantPopup makes a press open the menu with both add actions instead of running either
    // one.
    btnAdd->setPopupMode(QToolButton::InstantPopup);
    btnAdd->setAutoRaise(true);
    btnAdd->setMenu(addMenu);
    tb->addWidget(btnAdd);
    const std::pair<QAction*, const char*> buttons[] = {{actCtrlEdit, "btnCtrlEdit"},
                                                        {actCtrlDel, "btnCtrlDel"},
                                                        {actCtrlMoveUp, "btnCtrlMoveUp"},
                                                        {actCtrlMoveDown, "btnCtrlMoveDown"}};
    for (const auto& [action, name] : buttons) {
        tb->addAction(action);
        // Names the tool button the toolbar created for each action.
        tb->widgetForAction(action)->setObjectName(QString::fromLatin1(name));
    }
    auto* spacer = new QWidget(tb);
    // An expanding spacer pushes the help button to the right end of the toolbar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tb->addWidget(spacer);
    tb->addAction(actHelp);
    tb->widgetForAction(actHelp)->setObjectName(QStringLiteral("btnHelp"));
    layout->addWidget(tb);

    vst = new TQmTreeView(this);
    vst->setObjectName(QStringLiteral("vst"));
    layout->addWidget(vst, 1);
}

void TfControls::SetupTree()
{
    InitTree(vst);
    vst->AddColumn(QStringLiteral("Уровень диагностики"), 300);
    vst->SetAutoSizeColumn(0);
    vst->SetHeaderVisible(false);
    QFont treeFont(QStringLiteral("Tahoma"));
    treeFont.setPixelSize(TreeFontPixels);
    vst->setFont(treeFont);
    vst->SetDefaultNodeHeight(RowHeight);
    vst->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int, QString& Text) {
        if (Node->Object())
            Text = Node->Object()->GetAsString(KeyTitle);
    };
    vst->SetDragAndDrop(true);
    vst->OnDragOver = [this](TQmTreeView* Sender, TQmTreeView* Source, TQmTreeNode* Target,
                             TQmDropMode Mode, bool& Accept) {
        // Only drags within this tree are accepted, and CanDrop decides the target.
        Accept = Source == Sender && CanDrop(Target, Mode);
    };
    vst->OnDragDrop = [this](TQmTreeView* Sender, TQmTreeView* Source, TQmTreeNode* Target,
                             TQmDropMode Mode) {
        // DropLevel checks CanDrop once more before moving anything.
        if (Source == Sender)
            RunOperation([&] { DropLevel(Target, Mode); });
    };
    connect(vst, &TQmTreeView::ColumnDblClick, this, [this](TQmTreeNode* Node) {
        // Edits the focused level; a double-click outside any node does nothing.
        if (Node)
            RunOperation([this] { actCtrlEditExecute(); });
    });
}

// Creation --------------------------------------------------------------------------------

void TfControls::FormCreate()
{
    setWindowTitle(RawTerm(QStringLiteral("Ctrls")));
    for (QAction* action : tb->actions()) {
        QString hint = action->toolTip();
        // Appends each action's shortcut to its tool tip.
        AddShortCutToHint(action, hint, SettingsSection, QString());
        action->setToolTip(hint);
    }
    LoadLevels();
    SelectNode(vst, vst->GetFirst());
    // Never smaller than the minimum, then centred on the screen's available area.
    resize(std::max(width(), MinWidth), std::max(height(), MinHeight));
    if (const QScreen* screen = this->screen())
        CenterInRect(this, screen->availableGeometry());
}

void TfControls::LoadLevels()
{
    TDBControlsReadCmd::Execute(&ControlList, 0);
    // The nodes are added between BeginUpdate and EndUpdate, and the tree is fully expanded
    // afterwards.
    vst->BeginUpdate();
    for (TQmControl* level : ControlList)
        AddLevelNodes(level, nullptr);
    vst->EndUpdate();
    vst->FullExpand();
}

void TfControls::AddLevelNodes(TQmControl* Level, TQmTreeNode* ParentNode)
{
    // Depth first: each node is added under its parent's node, then its children below it.
    TQmTreeNode* node = AddNode(vst, Level, ParentNode, false);
    for (TQmControl* child : Level->Controls)
        AddLevelNodes(child, node);
}

bool TfControls::FormKeyDown(QKeyEvent* Key)
{
    return RunShortCutAction(this, Key);
}

void TfControls::UpdateActions()
{
    const TQmTreeNode* node = vst->FocusedNode();
    actCtrlEdit->setEnabled(node != nullptr);
    actCtrlDel->setEnabled(node != nullptr);
    // Moving up needs a previous sibling, and moving down needs a next one.
    actCtrlMoveUp->setEnabled(node && node->PrevSibling());
    actCtrlMoveDown->setEnabled(node && node->NextSibling());
    for (QAction* action : {actCtrlAdd, actCrtlAddDescen, actHelp})
        action->setEnabled(true);
}

// Model helpers ---------------------------------------------------------------------------

TQmControlList& TfControls::ListOf(TQmControl* Level)
{
    // Root levels have no parent and live in ControlList; all others live in their parent's
    // Controls.
    return Level->Parent ? Level->Parent->Controls : ControlList;
}

TQmControl* TfControls::LevelOf(const TQmTreeNode* Node) const
{
    return Node ? static_cast<TQmControl*>(Node->Object()) : nullptr;
}

bool TfControls::Renumber(TQmTreeNode* ParentNode, TQmStoredSiblings* Siblings)
{
    return SaveLevels([&](const TQmSaveInTransaction& Save) {
        return RenumberAndSave(ParentNode, vst, QStringLiteral("TfControls"), Save, Siblings);
    });
}

void TfControls::ShowStored()
{
    // The key is saved because clearing the tree destroys the nodes and the list destroys the
    // levels.
    const TQmObjectKey focused = FocusedKey(vst);
    ClearTree(vst);
    ControlList.Clear();
    LoadLevels();
    TQmTreeNode* node = FindNodeOfKey(vst, focused);
    // Falls back to the first node when the focused level is no longer stored.
    SelectNode(vst, node ? node : vst->GetFirst(), true);
}

// Operations ------------------------------------------------------------------------------

void TfControls::AddLevel(bool Descendant)
{
    TQmTreeNode* focused = vst->FocusedNode();
    // A sibling goes under the focused node's parent, and with nothing focused it becomes a root
    // level.
    TQmTreeNode* parentNode = Descendant ? focused : (focused ? focused->Parent() : nullptr);
    TQmControl* parent = LevelOf(parentNode);
    // A level with answers turns into a level with children: they stop
    // counting and go at its next save, so the teacher is asked first.
    if (parent && parent->Controls.IsEmpty() && HasRecordedAnswers(parent) &&
        QmDialog.Show(AnsweredParentText().arg(parent->GetAsString(KeyTitle)), mtConfirmation,
                      mbYes | mbCancel) != mrYes)
        return;

    // Owned here until it moves into its list, so a cancelled editor or a failed GenId frees it.
    auto created = std::make_unique<TQmControl>();
    if (EditLevel(created.get()) != mrOk)
        return;
    try {
        created->SetAsInteger(KeyId, GenId(GEN_D_CONTROL_ID));
    } catch (const EQmError&) {
        return; // GenId has reported it
    }
    TQmControl* level = created.get();
    level->Parent = parent;
    // A root level stores 0 as its parent id.
    level->SetAsInteger(KeyIdcParent, parent ? parent->GetAsInteger(KeyId) : 0);
    (parent ? parent->Controls : ControlList).Add(std::move(created));
    TQmTreeNode* node = AddNode(vst, level, parentNode);
    if (parentNode)
        vst->SetExpanded(parentNode, true);

    // The new level is stored, last among its siblings as stored (its parent
    // locked meanwhile), and the tree renumbered, in one action.
    TQmStoredSiblings siblings;
    siblings.Member = level;
    // NewKeys marks the level as new to the siblings, and Write stores it inside the same
    // transaction as the renumbering.
    siblings.NewKeys = {level->GetAsInteger(KeyId)};
    siblings.Write = [level](TFbTransaction* Transaction) {
        return TDBControlSaveCmd::Execute(level, Transaction);
    };
    // The key survives ShowStored, which replaces both the level object and its node.
    const TQmObjectKey key = {&typeid(TQmControl), level->GetAsInteger(KeyId)};
    if (!Renumber(nullptr, &siblings)) {
        // Any failure reloads the stored tree, discarding the level added in memory.
        ShowStored();
        return;
    }
    if (siblings.Merged) {
        // Another workplace changed the siblings meanwhile: the stored ones
        // are shown, the new level among them.
        ShowStored();
        node = FindNodeOfKey(vst, key);
    }
    SelectNode(vst, node, true);
    vst->setFocus();
}

void TfControls::actCtrlEditExecute()
{
    TQmControl* level = LevelOf(vst->FocusedNode());
    if (!level || EditLevel(level) != mrOk)
        return;
    // If the save fails, the reload discards the edits held in memory.
    if (!TDBControlSaveCmd::Execute(level)) {
        ShowStored();
        return;
    }
    // Repaints so the node shows the new title.
    vst->Repaint();
}

void TfControls::actCtrlDelExecute()
{
    TQmTreeNode* node = vst->FocusedNode();
    TQmControl* level = LevelOf(node);
    if (!level || !ConfirmDelete(level->GetAsString(KeyTitle), QString()))
        return;
    // A level the database kept stays in the window too.
    if (!TDBControlDelCmd::Execute(level)) {
        ShowStored();
        return;
    }
    // The node is deleted while the level it points to still exists, and only then is the level
    // taken out of its list.
    vst->DeleteNode(node);
    ListOf(level).Remove(level);
}

void TfControls::DoMoveNode(int Direction)
{
    TQmTreeNode* node = vst->FocusedNode();
    TQmControl* level = LevelOf(node);
    if (!level)
        return;
    // A direction below 1 means up, any other means down.
    TQmTreeNode* sibling = Direction < 1 ? node->PrevSibling() : node->NextSibling();
    if (!sibling)
        return;
    TQmControlList& list = ListOf(level);
    // Swaps the two levels in the model to match MoveNode's swap of the nodes in the tree.
    list.Exchange(list.IndexOf(level), list.IndexOf(LevelOf(sibling)));
    MoveNode(vst, Direction);
    TQmStoredSiblings siblings;
    siblings.Member = level;
    siblings.MovedKey = level->GetAsInteger(KeyId);
    siblings.Direction = Direction;
    // A failure, or siblings changed elsewhere, reloads the stored tree.
    if (!Renumber(node->Parent(), &siblings) || siblings.Merged)
        ShowStored();
}

bool TfControls::CanDrop(const TQmTreeNode* Target, TQmDropMode Mode) const
{
    const TQmTreeNode* dragged = vst->FocusedNode();
    // The dragged level is the focused one. A drop onto itself or into its own subtree is refused,
    // since it would make the level its own ancestor.
    return dragged && Target && Mode != TQmDropMode::Nowhere && Target != dragged &&
           !Target->HasAsParent(dragged);
}

void TfControls::DropLevel(TQmTreeNode* Target, TQmDropMode Mode)
{
    if (!CanDrop(Target, Mode))
        return;
    TQmTreeNode* node = vst->FocusedNode();
    TQmControl* level = LevelOf(node);
    TQmControl* target = LevelOf(Target);
    // Every accepted mode other than Above inserts after the target, so a drop always makes the
    // level a sibling of the target, never its child.
    const bool before = Mode == TQmDropMode::Above;

    // The level leaves its old list owned by taken and is then inserted into the target's list.
    std::unique_ptr<TQmObject> taken = ListOf(level).Extract(level);
    level->Parent = target->Parent;
    level->SetAsString(KeyIdcParent, target->GetAsString(KeyIdcParent));
    TQmControlList& list = ListOf(target);
    // Example: with the target at index 2, Above inserts at 2 and any other mode at 3.
    list.Insert(list.IndexOf(target) + (before ? 0 : 1), std::move(taken));
    int position = 0;
    // Every sibling in the new set is renumbered, for example 100, 200 and 300 for three levels.
    for (TQmControl* sibling : list) {
        position += PositionStep;
        sibling->SetAsInteger(KeyOrderPosition, position);
    }
    // The move and the new numbers of the sibling set are one action, with
    // the set as stored locked: one another workplace changed meanwhile is
    // not numbered from what this window holds.
    const bool stored = SaveLevels([&](const TQmSaveInTransaction& Save) {
        return RunInOneTransaction(QStringLiteral("TfControls"), [&](TFbTransaction* T) {
            TDBSiblingsCmd cmd(T);
            const TSiblingSet set = SiblingSetOf(level);
            // The stored sibling set of the level's new parent is locked for the transaction.
            LockSiblings(cmd, set);
            QSet<int> held;
            QSet<int> storedKeys;
            // The moved level is left out of both key sets, since it may still be stored under its
            // old parent.
            for (const TQmControl* sibling : list)
                if (sibling != level)
                    held.insert(sibling->GetAsInteger(KeyId));
            for (const TStoredSibling& sibling : ReadSiblings(cmd, set))
                if (sibling.Key != level->GetAsInteger(KeyId))
                    storedKeys.insert(sibling.Key);
            // Any difference between the held and the stored siblings ends the action with an
            // error instead of saving.
            if (held != storedKeys)
                throw EQmError(ChangedElsewhereText);
            for (TQmControl* sibling : list)
                if (!Save(sibling, T))
                    return false;
            return true;
        });
    });
    if (!stored) {
        // On failure the stored tree is shown, undoing the move made in memory.
        ShowStored();
        return;
    }
    // The node is moved only after the store succeeds, so the tree always matches the stored
    // order.
    vst->MoveTo(node, Target, before ? TQmAttachMode::InsertBefore : TQmAttachMode::InsertAfter);
    SelectNode(vst, node, true);
}
