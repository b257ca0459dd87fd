/*
 * Shows a splitter with groups on the left and the focused group's profiles on the right, and
 * builds the actions, toolbars, popup menus and both trees that drive it. LoadForm reads the
 * groups into Groups. Focusing a group row reads that group's profiles into vstProfile.
 * ActionsUpdate enables each action from the current group and profile. Each add, edit or delete
 * first writes to the database, and a refused write ends in ShowStored, which reads everything
 * again and refocuses the same rows. Groups owns every object, and the tree rows only point into
 * it, so rows are cleared before objects are freed.
 */
#include "app/profiles/ufProfiles.h"

#include "app/profiles/ufGroupParams.h"
#include "app/profiles/ufProfileParams.h"
#include "app/profiles/ufProfileReport.h"
#include "app/profiles/ufProfilesCommon.h"
#include "app/shell/udmRes.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmSettings.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "reports/uQmDocumentPresenter.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// Section name passed to AddShortCutToHint in ApplyTerms when the toolbar hints get their key
// names.
const QString ShortCutSection = QStringLiteral("TfProfiles");

// The profile list keeps more than this right of the splitter, and gets it
// back from a group list wider than MinGroupWidth when the window is resized.
constexpr int MinProfileWidth = 400;
// Minimum width of the group panel, set on pnlGroup and also used by FitPaneWidths on resize.
constexpr int MinGroupWidth = 200;
// Initial width of the group pane in the splitter, also used as the starting width of the group
// column.
constexpr int GroupPanelWidth = 250;
constexpr int SplitterWidth = 7;

// Parent must already have a layout, because the bar is appended to Parent->layout() below
// whatever it already holds.
QToolBar* NewToolBar(const QString& Name, const QString& Caption, QWidget* Parent)
{
    auto* bar = new QToolBar(Caption, Parent);
    bar->setObjectName(Name);
    // Captions under the images: the three group buttons fit the group panel.
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Parent->layout()->addWidget(bar);
    return bar;
}

// Returns the tool button Qt made for Action, or nullptr when the bar gives no widget for it; the
// object name is set only when Name is not empty.
QToolButton* AddButton(QToolBar* Bar, QAction* Action, const QString& Name = QString())
{
    Bar->addAction(Action);
    auto* button = qobject_cast<QToolButton*>(Bar->widgetForAction(Action));
    if (button && !Name.isEmpty())
        button->setObjectName(Name);
    return button;
}

// A row's hint: the object's "INFO" trimmed, shown as plain text.
void InfoHint(TQmTreeView*, TQmTreeNode* Node, int, QString& Hint)
{
    // With no node, no object or an empty INFO value, Hint is left as it was passed in.
    const QString info =
        Node && Node->Object() ? Node->Object()->GetAsString(KeyInfo).trimmed() : QString();
    if (!info.isEmpty())
        Hint = Qt::convertFromPlainText(info, Qt::WhiteSpaceNormal);
}

// The base colour is used for vstProfile while it is enabled, and the button colour below while it
// is disabled (UpdateProfileTree).
QColor WindowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor ButtonFaceColor()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace

// Actions are built before the layout because AddButton and the popup menus need the action
// pointers, and the trees are set up after the layout creates them. RefreshActions and
// UpdateProfileTree then start with nothing focused, so group actions are off and vstProfile is
// greyed. Groups are read later, in LoadForm.
TfProfiles::TfProfiles(QWidget* Parent) : TfQmForm(Parent)
{
    setObjectName(QStringLiteral("fProfiles"));
    BuildActions();
    BuildLayout();
    SetupGroupTree();
    SetupProfileTree();
    RefreshActions();
    UpdateProfileTree();
}

// With signals blocked, clearing the trees cannot emit FocusChanged and so cannot reach
// vstGroupChange or RefreshActions on a form being destroyed. The profile rows go before the group
// rows, because they point into a group's Profiles.
TfProfiles::~TfProfiles()
{
    // The trees point into Groups, which goes before the controls.
    vstGroup->blockSignals(true);
    vstProfile->blockSignals(true);
    ClearTree(vstProfile, false);
    ClearTree(vstGroup, false);
}

// Layout ---------------------------------------------------------------------------

void TfProfiles::BuildActions()
{
    // Each action runs its operation through RunOperation: the enabling follows.
    auto make = [this](const char* Name, const QString& Caption, int Image, int Tag,
                       std::function<void()> Operation) {
        // Image is an index for Image24. Tag is stored on the action and read back by
        // actGroupToClipbrd and by ShowHelpByTag.
        auto* action = new QAction(Image24(Image), Caption, this);
        action->setObjectName(QString::fromLatin1(Name));
        SetQmTag(action, Tag);
        connect(action, &QAction::triggered, this, [this, Operation] { RunOperation(Operation); });
        return action;
    };
    actGroupAdd =
        make("actGroupAdd", QStringLiteral("Добавить"), 0, 0, [this] { actGroupAddExecute(); });
    actGroupEdit =
        make("actGroupEdit", QStringLiteral("Изменить"), 1, 0, [this] { actGroupEditExecute(); });
    actGroupDel =
        make("actGroupDel", QStringLiteral("Удалить"), 2, 0, [this] { actGroupDelExecute(); });
    actProfileAdd =
        make("actProfileAdd", QStringLiteral("Добавить"), 0, 0, [this] { actProfileAddExecute(); });
    actProfileEdit = make("actProfileEdit", QStringLiteral("Изменить"), 1, 0,
                          [this] { actProfileEditExecute(); });
    actProfileDel =
        make("actProfileDel", QStringLiteral("Удалить"), 2, 0, [this] { actProfileDelExecute(); });
    // Tag 1 is read back from the action itself, and actObjectToClipboardExecute does nothing for
    // any other tag.
    actGroupToClipbrd =
        make("actGroupToClipbrd", QStringLiteral("Скопировать группу в буфер обмена"), 5, 1,
             [this] { actObjectToClipboardExecute(QmTag(actGroupToClipbrd)); });
    actGroupFromClipbrd =
        make("actGroupFromClipbrd", QStringLiteral("Вставить группу из буфера обмена"), 6, 1,
             [this] { DoObjectFromClipboardExecute(true); });
    // Both paste actions share DoObjectFromClipboardExecute: true makes a new group, false pastes
    // profiles into the current group.
    actProfilesFromClipbrd =
        make("actProfilesFromClipbrd", QStringLiteral("Вставить профили из буфера обмена"), 6, 2,
             [this] { DoObjectFromClipboardExecute(false); });
    actPrintProfiles = make("actPrintProfiles", QStringLiteral("Распечатать"), 30, 0,
                            [this] { actPrintProfilesExecute(); });
    actHelp = make("actHelp", QStringLiteral("Справка"), 11, 3, [this] { ShowHelpByTag(actHelp); });
}

void TfProfiles::BuildLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    spl1 = new QSplitter(Qt::Horizontal, this);
    spl1->setObjectName(QStringLiteral("spl1"));
    spl1->setHandleWidth(SplitterWidth);
    // Neither panel can be dragged down to zero width.
    spl1->setChildrenCollapsible(false);
    layout->addWidget(spl1);

    pnlGroup = NewQmPanel(QStringLiteral("pnlGroup"), spl1);
    pnlGroup->setMinimumWidth(MinGroupWidth);
    tbGroup = NewToolBar(QStringLiteral("tbGroup"), QStringLiteral("Группы"), pnlGroup);
    AddButton(tbGroup, actGroupAdd);
    AddButton(tbGroup, actGroupEdit);
    AddButton(tbGroup, actGroupDel);
    vstGroup = new TQmTreeView(pnlGroup);
    vstGroup->setObjectName(QStringLiteral("vstGroup"));
    pnlGroup->layout()->addWidget(vstGroup);

    pnlProfile = NewQmPanel(QStringLiteral("pnlProfile"), spl1);
    tbProfile = NewToolBar(QStringLiteral("tbProfile"), QStringLiteral("Профили"), pnlProfile);
    AddButton(tbProfile, actProfileAdd);
    AddButton(tbProfile, actProfileEdit);
    AddButton(tbProfile, actProfileDel);
    tbProfile->addSeparator();
    AddButton(tbProfile, actPrintProfiles);
    // The expanding spacer pushes the help button to the right end of the profile toolbar.
    auto* spacer = new QWidget(tbProfile);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbProfile->addWidget(spacer);
    btnHelp = AddButton(tbProfile, actHelp, QStringLiteral("btnHelp"));
    vstProfile = new TQmTreeView(pnlProfile);
    vstProfile->setObjectName(QStringLiteral("vstProfile"));
    pnlProfile->layout()->addWidget(vstProfile);

    spl1->addWidget(pnlGroup);
    spl1->addWidget(pnlProfile);
    // On resize only the profile panel takes the extra width, and the group panel keeps its size.
    spl1->setStretchFactor(0, 0);
    spl1->setStretchFactor(1, 1);
    spl1->setSizes({GroupPanelWidth, 1000});
    // The splitter goes back where it was when a move would leave too little
    // room right of it.
    connect(spl1, &QSplitter::splitterMoved, this, [this](int Pos) {
        int size = Pos;
        bool accept = true;
        AllowSplitterMove(spl1, size, accept, this, MinProfileWidth);
        // Accepted positions are remembered. A refused move restores the last accepted one and
        // keeps the total width: with 250 remembered and sizes now 180+820, the sizes become 250
        // and 750. Before any accepted move m_splitterPos is 0, so a refused move stays where it
        // is.
        if (accept) {
            m_splitterPos = Pos;
        } else if (m_splitterPos > 0) {
            const int total = spl1->sizes().value(0) + spl1->sizes().value(1);
            spl1->setSizes({m_splitterPos, total - m_splitterPos});
        }
    });

    // pmGroups is shown only over group rows (OnGetPopupMenu) and pmProfiles only over profile
    // rows; adding is reached from the toolbars only.
    pmGroups = new QMenu(this);
    pmGroups->setObjectName(QStringLiteral("pmGroups"));
    pmGroups->addAction(actGroupEdit);
    pmGroups->addAction(actGroupDel);
    pmGroups->addSeparator();
    mnuGroupClipbrd = pmGroups->addMenu(QStringLiteral("Буфер обмена"));
    mnuGroupClipbrd->setObjectName(QStringLiteral("mnuGroupClipbrd"));
    mnuGroupClipbrd->addAction(actGroupToClipbrd);
    mnuGroupClipbrd->addAction(actGroupFromClipbrd);
    mnuGroupClipbrd->addSeparator();
    mnuGroupClipbrd->addAction(actProfilesFromClipbrd);
    pmProfiles = new QMenu(this);
    pmProfiles->setObjectName(QStringLiteral("pmProfiles"));
    pmProfiles->addAction(actProfileEdit);
    pmProfiles->addAction(actProfileDel);
}

void TfProfiles::SetupGroupTree()
{
    // One column that fills the tree's width. Rows are multi-line, sized by MeasureNodeHeight and
    // ordered by CompareNodes.
    InitTree(vstGroup);
    vstGroup->AddColumn(QStringLiteral("Группа (класс)"), GroupPanelWidth);
    vstGroup->SetAutoSizeColumn(0);
    vstGroup->SetHeaderVisible(true);
    vstGroup->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        // Rows without an object keep the text passed in.
        if (Column == 0 && Node->Object())
            Text = Node->Object()->GetAsString(KeyTitle);
    };
    vstGroup->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->SetMultiLine(Node, true);
    };
    vstGroup->OnMeasureItem = &MeasureNodeHeight;
    vstGroup->OnCompareNodes = &CompareNodes;
    vstGroup->OnGetHint = &InfoHint;
    vstGroup->OnGetPopupMenu = [this](TQmTreeView*, TQmTreeNode* Node, int, QMenu*& Menu) {
        if (Node && dynamic_cast<TQmGroup*>(Node->Object()))
            Menu = pmGroups;
    };
    // vstGroupChange runs inside RunOperation, so the actions are enabled again after the profiles
    // are reloaded; [&] is enough because the call is synchronous.
    connect(vstGroup, &TQmTreeView::FocusChanged, this,
            [this](TQmTreeNode* Node) { RunOperation([&] { vstGroupChange(Node); }); });
    // RefreshActions comes first so isEnabled reflects the row just clicked. A double click with
    // no node does nothing.
    connect(vstGroup, &TQmTreeView::ColumnDblClick, this, [this](TQmTreeNode* Node) {
        RefreshActions();
        if (Node && actGroupEdit->isEnabled())
            actGroupEdit->trigger();
    });
}

void TfProfiles::SetupProfileTree()
{
    InitTree(vstProfile);
    // The column order must match the keys array in OnGetText and the titles set in ApplyTerms,
    // where column i+1 takes columns[i].
    vstProfile->AddColumn(QStringLiteral("№"), 40, 40, 80);
    vstProfile->AddColumn(QStringLiteral("Фамилия"), 200, 100, 500);
    vstProfile->AddColumn(QStringLiteral("Имя"), 150, 100, 250);
    vstProfile->AddColumn(QStringLiteral("Отчество"), 200, 100, 250);
    vstProfile->AddColumn(QStringLiteral("Дата рождения"), 150, 100, 200);
    vstProfile->AddColumn(QStringLiteral("Код"), 100, 50);
    vstProfile->SetHeaderVisible(true);
    vstProfile->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        // Indexed by column. Column 0 has no key and shows the row's position: the third row reads
        // 3. ProfileText leaves the birth date empty when no date is stored.
        static const QString keys[] = {QString(),     KeyLastName, KeyFirstName,
                                       KeyMiddleName, KeyBorn,     KeyId};
        if (!Node->Object() || Column < 0 || Column >= int(std::size(keys)))
            return;
        Text = Column == 0 ? QString::number(Node->Index() + 1)
                           : ProfileText(Node->Object(), keys[Column]);
    };
    vstProfile->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->SetMultiLine(Node, true);
    };
    vstProfile->OnMeasureItem = &MeasureNodeHeight;
    vstProfile->OnCompareNodes = &CompareNodes;
    vstProfile->OnGetHint = &InfoHint;
    vstProfile->OnGetPopupMenu = [this](TQmTreeView*, TQmTreeNode* Node, int, QMenu*& Menu) {
        if (Node && dynamic_cast<TQmProfile*>(Node->Object()))
            Menu = pmProfiles;
    };
    // A change of profile row only re-enables actions; nothing is read.
    connect(vstProfile, &TQmTreeView::FocusChanged, this, [this] { RefreshActions(); });
    connect(vstProfile, &TQmTreeView::ColumnDblClick, this, [this](TQmTreeNode* Node) {
        RefreshActions();
        if (Node && actProfileEdit->isEnabled())
            actProfileEdit->trigger();
    });
}

void TfProfiles::FormCreate()
{
    // Header fonts follow the form's font.
    for (TQmTreeView* tree : {vstGroup, vstProfile})
        tree->header()->setFont(font());
    // Toolbar buttons keep the width their captions need.
    for (QToolBar* bar : {tbGroup, tbProfile})
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Loading and state -------------------------------------------------------------------

TQmGroup* TfProfiles::CurrentGroup() const
{
    // nullptr when no row is focused or the focused object is not a group.
    return dynamic_cast<TQmGroup*>(FocusedObject(vstGroup));
}

TQmProfile* TfProfiles::CurrentProfile() const
{
    return dynamic_cast<TQmProfile*>(FocusedObject(vstProfile));
}

void TfProfiles::LoadForm()
{
    // Groups are added at the root and sorted ascending by the title column. ApplyTerms runs
    // after, so the titles and captions follow the term dictionary. No group is focused yet, so
    // UpdateProfileTree greys vstProfile.
    TDBGroupsReadCmd::Execute(&Groups, false);
    AddNodes(vstGroup, Groups, nullptr, true);
    vstGroup->Sort(nullptr, 0, Qt::AscendingOrder);
    ApplyTerms();
    UpdateProfileTree();
    // The first group is chosen once the tab is on the screen, after the
    // first loading only (a paste loads again and chooses the new group).
    if (!m_loaded) {
        m_loaded = true;
        // tmrTimer picks the first group once the tab is showing, and only after the first load.
        tmr->start();
    }
}

void TfProfiles::ReloadGroups()
{
    // The children's rows point into the group list: they go first.
    ClearTree(vstProfile);
    // The profile rows are cleared first because they point at profiles owned by groups in Groups,
    // which Clear frees.
    ClearTree(vstGroup);
    Groups.Clear();
    LoadForm();
}

void TfProfiles::tmrTimer()
{
    // Stopping first makes the handler run once per start.
    tmr->stop();
    tbGroup->update();
    tbProfile->update();
    // The first group is selected only when AccessMode is 0; without UserSettings no group is
    // selected.
    if (UserSettings && UserSettings->GetAsInteger(QStringLiteral("AccessMode")) == 0)
        SelectNode(vstGroup, vstGroup->GetFirst(), false, true);
}

bool TfProfiles::FormKeyDown(QKeyEvent*)
{
    return false;
}

void TfProfiles::resizeEvent(QResizeEvent* Event)
{
    TfQmForm::resizeEvent(Event);
    // Runs after the base handler so the panes are fitted to the new width.
    FitPaneWidths(pnlGroup, pnlProfile, this, spl1, MinGroupWidth, MinProfileWidth);
}

void TfProfiles::UpdateActions()
{
    ActionsUpdate();
}

void TfProfiles::ActionsUpdate()
{
    // Group edit, delete, copy, profile add, profile paste and printing need a current group.
    // Profile edit and delete need a current profile. actGroupAdd, actGroupFromClipbrd and actHelp
    // are never disabled here.
    const bool group = CurrentGroup() != nullptr;
    const bool profile = CurrentProfile() != nullptr;
    actGroupEdit->setEnabled(group);
    actGroupDel->setEnabled(group);
    actProfileAdd->setEnabled(group);
    actProfileEdit->setEnabled(profile);
    actProfileDel->setEnabled(profile);
    actGroupToClipbrd->setEnabled(group);
    actProfilesFromClipbrd->setEnabled(group);
    // The list is shown in the document window: without one nothing could
    // come of a click.
    actPrintProfiles->setEnabled(group && QmDocumentPresenterInstalled());
}

void TfProfiles::UpdateProfileTree()
{
    // Enabled, in the base colour, only while a group is current; otherwise disabled in the button
    // colour.
    SetEnabledColor(vstProfile, CurrentGroup() != nullptr, WindowColor(), ButtonFaceColor());
}

void TfProfiles::ApplyTerms()
{
    const QString group = QStringLiteral("Group4_hi");
    // Captions and tooltips are built by Term from a term key with the text given before and after
    // it. The profile paste texts join two terms.
    actGroupFromClipbrd->setText(Term(group, QStringLiteral("Вставить ")));
    actGroupFromClipbrd->setToolTip(
        Term(group, QStringLiteral("Вставить "), QStringLiteral(" из буфера обмена")));
    actGroupToClipbrd->setText(Term(group, QStringLiteral("Скопировать ")));
    actGroupToClipbrd->setToolTip(
        Term(group, QStringLiteral("Скопировать "), QStringLiteral(" в буфер обмена")));
    const QString profiles = QStringLiteral("Profiles4_low");
    actProfilesFromClipbrd->setText(
        Term(profiles, QStringLiteral("Вставить "), QStringLiteral(" в ")) + Term(group));
    actProfilesFromClipbrd->setToolTip(
        Term(profiles, QStringLiteral("Вставить "), QStringLiteral(" в буфер обмена в ")) +
        Term(group));

    vstGroup->SetColumnTitle(0, RawTerm(QStringLiteral("Group")));
    const QString columns[] = {QStringLiteral("LastName"), QStringLiteral("FirstName"),
                               QStringLiteral("MiddleName"), QStringLiteral("Birthday"),
                               QStringLiteral("ProfileID")};
    // Titles go to columns 1 to 5; column 0, the row number, keeps its own title.
    for (int i = 0; i < 5; ++i)
        vstProfile->SetColumnTitle(i + 1, RawTerm(columns[i]));
    // The birthday and ID columns are hidden when the dictionary gives an empty term for them.
    vstProfile->SetColumnVisible(4, !RawTerm(QStringLiteral("Birthday")).isEmpty());
    vstProfile->SetColumnVisible(5, !RawTerm(QStringLiteral("ProfileID")).isEmpty());

    // Each toolbar button's hint names the keys bound for the tree below it.
    for (QToolBar* bar : {tbGroup, tbProfile}) {
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            // Separators and the spacer have no text, so they are skipped and only real buttons
            // get hints.
            if (!button || action->text().isEmpty())
                continue;
            // The print button's hint comes from a term instead of the action's caption.
            QString hint = action == actPrintProfiles ? Term(QStringLiteral("Profiles2_low"),
                                                             QStringLiteral("Распечатать "))
                                                      : action->text();
            AddShortCutToHint(button, hint, ShortCutSection, FirstTreeNameNearItem(button));
            action->setToolTip(hint);
        }
    }
}

void TfProfiles::vstGroupChange(TQmTreeNode* Node)
{
    // A null node or a non-group object returns early, and vstProfile keeps its rows.
    auto* group = dynamic_cast<TQmGroup*>(NodeObject(vstGroup, Node));
    if (!group)
        return;
    ReloadProfiles(group);
}

void TfProfiles::ReloadProfiles(TQmGroup* Group)
{
    // The list lets go of the children before they are freed.
    ClearTree(vstProfile);
    Group->Profiles.Clear();
    Group->SetAsBoolean(KeyReadProfiles, true);
    TDBGroupReadCmd::Execute(Group);
    AddNodes(vstProfile, Group->Profiles);
    // Profiles are sorted ascending by column 1, the last name.
    vstProfile->Sort(nullptr, 1, Qt::AscendingOrder);
    UpdateProfileTree();
}

void TfProfiles::ShowStored()
{
    // Keys are taken before ReloadGroups frees the objects and rows, and are used to find the same
    // rows in the new lists.
    const TQmObjectKey groupKey = FocusedKey(vstGroup);
    const TQmObjectKey profileKey = FocusedKey(vstProfile);
    ReloadGroups();
    TQmTreeNode* groupNode = FindNodeOfKey(vstGroup, groupKey);
    if (!groupNode) {
        // When the group is gone, vstProfile stays empty and is greyed.
        UpdateProfileTree();
        return;
    }
    SelectNode(vstGroup, groupNode, true, true);
    ReloadProfiles(static_cast<TQmGroup*>(groupNode->Object()));
    SelectNode(vstProfile, FindNodeOfKey(vstProfile, profileKey), true, true);
}

void TfProfiles::SelectAndFocus(TQmTreeView* Tree, TQmTreeNode* Node)
{
    SelectNode(Tree, Node, false, true);
    Tree->setFocus();
}

// Groups ---------------------------------------------------------------------------------

void TfProfiles::actGroupAddExecute()
{
    // The unique_ptr frees the new group on cancel; after Add, Groups owns it.
    auto created = std::make_unique<TQmGroup>();
    if (TfGroupParams::Execute(created.get(), &Groups) != mrOk)
        return;
    TQmGroup* group = Groups.Add(std::move(created));
    if (!TDBGroupSaveCmd::Execute(group)) {
        // Not stored, so not listed.
        Groups.Remove(group);
        return;
    }
    group->Delete(KeySaveProfiles);
    TQmTreeNode* node = AddNode(vstGroup, group);
    vstGroup->Sort(nullptr, 0, Qt::AscendingOrder);
    SelectAndFocus(vstGroup, node);
    UpdateProfileTree();
}

void TfProfiles::actGroupEditExecute()
{
    TQmGroup* group = CurrentGroup();
    if (!group || TfGroupParams::Execute(group, &Groups) != mrOk)
        return;
    const bool saved = TDBGroupSaveCmd::Execute(group);
    // KeySaveProfiles is removed whether or not the save succeeded.
    group->Delete(KeySaveProfiles);
    if (!saved) {
        // A refused save reloads everything, so the screen shows the stored values instead of the
        // edited ones.
        ShowStored();
        return;
    }
    // Read again: the list then shows the children actually linked.
    ReloadProfiles(group);
    vstGroup->Sort(nullptr, 0, Qt::AscendingOrder);
    vstGroup->setFocus();
}

void TfProfiles::actGroupDelExecute()
{
    TQmGroup* group = CurrentGroup();
    if (!group || !ConfirmDelete(group->GetAsString(KeyTitle), Term(QStringLiteral("Group4_hi"))))
        return;
    if (!TDBGroupDelCmd::Execute(group)) {
        ShowStored();
        return;
    }
    // The next row is found before deletion. The profile rows are cleared before the group is
    // removed from Groups, because they point into its Profiles.
    TQmTreeNode* node = vstGroup->FocusedNode();
    TQmTreeNode* next = NodeAfterDelete(vstGroup, node);
    ClearTree(vstProfile);
    vstGroup->DeleteNode(node);
    Groups.Remove(group);
    SelectNode(vstGroup, next, false, true);
    UpdateProfileTree();
}

// Children -------------------------------------------------------------------------------

void TfProfiles::actProfileAddExecute()
{
    TQmGroup* group = CurrentGroup();
    if (!group)
        return;
    auto created = std::make_unique<TQmProfile>();
    if (TfProfileParams::Execute(created.get()) != mrOk)
        return;
    // The profile is linked to the current group by the group's ID before it gets its own ID.
    created->SetAsString(KeyGroupId, group->GetAsString(KeyId));
    try {
        created->SetAsInteger(KeyId, GenId(QStringLiteral("GEN_D_PROFILE_ID")));
    } catch (const EQmError&) {
        // If GenId throws, created is still owned here and is freed on return.
        return; // GenId has said why; the child is not stored, so not listed
    }
    // Saving comes before Add, so a failed save frees created and ShowStored reloads what is
    // stored.
    if (!TDBProfileSaveCmd::Execute(created.get())) {
        // The group may be gone on another workplace: the tab shows what is
        // stored.
        ShowStored();
        return;
    }
    TQmProfile* profile = group->Profiles.Add(std::move(created));
    vstProfile->Sort(nullptr, 1, Qt::AscendingOrder);
    SelectAndFocus(vstProfile, AddNode(vstProfile, profile));
}

void TfProfiles::actProfileEditExecute()
{
    TQmProfile* profile = CurrentProfile();
    if (!profile || TfProfileParams::Execute(profile) != mrOk)
        return;
    // A save that failed leaves the stored values on the screen.
    if (!TDBProfileSaveCmd::Execute(profile)) {
        ShowStored();
        return;
    }
    vstProfile->Sort(nullptr, 1, Qt::AscendingOrder);
    vstProfile->setFocus();
}

void TfProfiles::actProfileDelExecute()
{
    TQmGroup* group = CurrentGroup();
    TQmProfile* profile = CurrentProfile();
    if (!group || !profile)
        return;
    // Trimming drops the spaces around empty name parts: with no middle name, "A B " becomes "A
    // B".
    const QString name =
        (profile->GetAsString(KeyLastName) + QLatin1Char(' ') + profile->GetAsString(KeyFirstName) +
         QLatin1Char(' ') + profile->GetAsString(KeyMiddleName))
            .trimmed();
    if (!ConfirmDelete(name, QStringLiteral("профиль")))
        return;
    // The current group's ID is put on the profile before the delete command.
    profile->SetAsString(KeyGroupId, group->GetAsString(KeyId));
    if (!TDBProfileDelCmd::Execute(profile)) {
        ShowStored();
        return;
    }
    // The next row is taken before the node goes. The row is deleted before the profile it points
    // at is removed from the group's list.
    TQmTreeNode* node = vstProfile->FocusedNode();
    TQmTreeNode* next = NodeAfterDelete(vstProfile, node);
    vstProfile->DeleteNode(node);
    SelectNode(vstProfile, next, false, true);
    group->Profiles.Remove(profile);
    UpdateProfileTree();
}

void TfProfiles::actPrintProfilesExecute()
{
    // Does nothing without a current group.
    if (TQmGroup* group = CurrentGroup())
        TfProfileReport::Execute(group);
}
