/*
 * Lets the user pick what a report covers and how it looks, then writes those choices back. It
 * shows three check-box trees built from caller-owned lists: sections, qualities and criteria; a
 * recursive level tree; and groups with their profiles. Beside them sits a panel of report
 * options. Execute hands the lists and the report kind to a fresh form and runs it modally. The
 * constructor builds actions, then the layout, then the trees. LoadForm fills captions, stored
 * options, kind-dependent visibility and tree contents. "Сформировать" requires a fully checked
 * node in every tree, then SaveForm writes node marks into the model objects and options into the
 * user settings.
 */
#include "reports/dialogs/ufResultReport.h"

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/desktop/QmDesktop.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/frRcmBound.h"
#include "reports/dialogs/uCheckStrategy.h"
#include "reports/uRVReports.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace {

// Used only as the section under which AddShortCutToHint looks up toolbar shortcuts in ApplyTerms.
const QString SettingsSection = QStringLiteral("TfResultReport");
const QString KeyBound = QStringLiteral("RecommendMinMark");
// KeyBelow and KeyAbove together encode the bound direction: below gives 0, above gives 1, neither
// gives -1.
const QString KeyBelow = QStringLiteral("UseBelowDirect");
const QString KeyAbove = QStringLiteral("UseAboveDirect");
constexpr int MinWidth = 700;
constexpr int MinHeight = 500;
// Minimum width of the right panel, and its initial share in splMain's sizes.
constexpr int RightWidth = 288;
constexpr int SplitterWidth = 8;
// Keeps the criteria tree taller than the group tree below it in splLeft.
constexpr int MinCritHeight = 300;

TQmTreeView* NewTree(const QString& Name, QWidget* Parent)
{
    auto* tree = new TQmTreeView(Parent);
    tree->setObjectName(Name);
    return tree;
}

// A panel of a toolbar above a tree.
QWidget* NewTreePanel(QToolBar* Bar, TQmTreeView* Tree, QWidget* Parent)
{
    auto* panel = new QWidget(Parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tree is first parented to the form by NewTree; reparenting here moves both widgets into
    // the panel before they enter its layout.
    Bar->setParent(panel);
    Tree->setParent(panel);
    layout->addWidget(Bar);
    // Stretch 1 lets the tree take all height the toolbar does not use.
    layout->addWidget(Tree, 1);
    return panel;
}

// Adds a node for Obj under ParentNode with an unchecked three-state box.
TQmTreeNode* AddCheckNode(TQmTreeView* Tree, TQmObject* Obj, TQmTreeNode* ParentNode)
{
    TQmTreeNode* node = AddNode(Tree, Obj, ParentNode, false);
    Tree->InitNodeCheck(node, TQmCheckType::TriStateCheckBox, Qt::Unchecked);
    // Long titles wrap; node height then comes from MeasureNodeHeight, set in SetupTrees.
    Tree->SetMultiLine(node, true);
    return node;
}

// Depth first: each control becomes a node, and its Controls become that node's children, to any
// depth.
void AddLevelNodes(TQmTreeView* Tree, TQmControl* Level, TQmTreeNode* ParentNode)
{
    TQmTreeNode* node = AddCheckNode(Tree, Level, ParentNode);
    for (TQmControl* child : Level->Controls)
        AddLevelNodes(Tree, child, node);
}

bool AnyFullyChecked(const TQmTreeView* Tree)
{
    // Only Qt::Checked counts, so a tree whose nodes are all unchecked or mixed fails. An empty
    // tree also returns false.
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node))
        if (node->CheckState() == Qt::Checked)
            return true;
    return false;
}

} // namespace

TfResultReport::TfResultReport(QWidget* Parent) : TfQmForm(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("fResultReport"));
    setWindowTitle(QStringLiteral("Генератор отчетов"));
    setMinimumSize(MinWidth, MinHeight);
    // Actions come first, because BuildLayout puts them on toolbars and copies actExecute's icon,
    // text and tooltip into btnExecute. SetupTrees needs the trees that BuildLayout creates.
    BuildActions();
    BuildLayout();
    SetupTrees();
}

TfResultReport::~TfResultReport()
{
    for (TQmTreeView* tree : {vstCrit, vstCtrl, vstGroup}) {
        // Signals are blocked so the Checked handlers (StoreNodeChecked, the check strategy) do
        // not fire while nodes are being cleared.
        tree->blockSignals(true);
        ClearTree(tree, false);
    }
}

int TfResultReport::Execute(TQmSectionList* Sections, TQmGroupList* Groups,
                            TQmControlList* Controls, int Kind)
{
    // The form is destroyed when Execute returns. The lists stay owned by the caller and must be
    // assigned before ShowModal, because FillTrees and ApplyKindOptions read them.
    auto form = std::make_unique<TfResultReport>();
    form->SectionList = Sections;
    form->GroupList = Groups;
    form->ControlList = Controls;
    form->ReportKind = Kind;
    return form->ShowModal();
}

// Layout -------------------------------------------------------------------------

void TfResultReport::BuildActions()
{
    auto make = [this](const char* Name, const QString& Caption, const QString& Hint, int Tag,
                       const char* Icon) {
        // The icon is taken from resources by name: for example, "expand" gives
        // ":/dialogs/expand.png".
        auto* action = new QAction(QIcon(QStringLiteral(":/dialogs/") + QString::fromLatin1(Icon) +
                                         QStringLiteral(".png")),
                                   Caption, this);
        action->setObjectName(QString::fromLatin1(Name));
        action->setToolTip(Hint);
        SetQmTag(action, Tag);
        // Adding the action to the form keeps its shortcut active anywhere in the window, not only
        // on its toolbar.
        addAction(action);
        return action;
    };
    const QString expand = QStringLiteral("Раскрыть");
    const QString collapse = QStringLiteral("Свернуть");
    const QString checkAll = QStringLiteral("Выбрать все");
    const QString uncheckAll = QStringLiteral("Снять выделение");
    const QString expandHint = QStringLiteral("Раскрыть дерево");
    const QString collapseHint = QStringLiteral("Свернуть дерево");
    const QString checkAllHint = QStringLiteral("Выбрать все элементы");
    const QString uncheckAllHint = QStringLiteral("Убрать отметки со всех элементов");
    // Tags encode the target and the direction: magnitude 1, 11 or 21 selects the criteria, level
    // or group tree, and the sign selects expand or check (+) versus collapse or uncheck (-). Help
    // carries 7 and execute carries 0. LoadForm reuses actCritExpand's tag as the expand
    // direction.
    actCritExpand = make("actCritExpand", expand, expandHint, 1, "expand");
    actCritCollapse = make("actCritCollapse", collapse, collapseHint, -1, "collapse");
    actCritCheckAll = make("actCritCheckAll", checkAll, checkAllHint, 1, "checkall");
    actCritUncheckAll = make("actCritUncheckAll", uncheckAll, uncheckAllHint, -1, "uncheckall");
    actCtrlCheckAll = make("actCtrlCheckAll", checkAll, checkAllHint, 11, "checkall");
    actCtrlUncheckAll = make("actCtrlUncheckAll", uncheckAll, uncheckAllHint, -11, "uncheckall");
    actGroupExpand = make("actGroupExpand", expand, expandHint, 21, "expand");
    actGroupCollapse = make("actGroupCollapse", collapse, collapseHint, -21, "collapse");
    actGroupCheckAll =
        make("actGroupCheckAll", QStringLiteral("Выделить все"), checkAllHint, 21, "checkall");
    actGroupUncheckAll =
        make("actGroupUncheckAll", uncheckAll, uncheckAllHint, -21, "uncheckall");
    actHelp = make("actHelp", QStringLiteral("Справка"), QStringLiteral("Справка"), 7, "help");
    actExecute = make("actExecute", QStringLiteral("Сформировать"),
                      QStringLiteral("Сформировать отчет"), 0, "execute");

    // All six check actions share CheckAllExecute, which decodes the tree and direction from the
    // action's tag.
    for (QAction* action : {actCritCheckAll, actCritUncheckAll, actCtrlCheckAll, actCtrlUncheckAll,
                            actGroupCheckAll, actGroupUncheckAll})
        connect(action, &QAction::triggered, this,
                [this, action] { RunOperation([this, action] { CheckAllExecute(action); }); });
    // Addresses of the tree pointers are stored, because the trees do not exist yet (BuildLayout
    // runs later). They are dereferenced only when an action fires.
    const std::pair<QAction*, TQmTreeView**> folds[] = {{actCritExpand, &vstCrit},
                                                         {actCritCollapse, &vstCrit},
                                                         {actGroupExpand, &vstGroup},
                                                         {actGroupCollapse, &vstGroup}};
    for (const auto& [action, tree] : folds)
        connect(action, &QAction::triggered, this, [this, action, tree] {
            // The Tag's sign is the direction.
            RunOperation([action, tree] { ExpandCollapseLevel(*tree, QmTag(action) > 0 ? 1 : -1); });
        });
    connect(actHelp, &QAction::triggered, this,
            [this] { RunOperation([this] { ShowHelpByTag(actHelp); }); });
    connect(actExecute, &QAction::triggered, this,
            [this] { RunOperation([this] { actExecuteExecute(); }); });
}

void TfResultReport::BuildLayout()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    splMain = new QSplitter(Qt::Horizontal, this);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->setHandleWidth(SplitterWidth);
    // Neither side can be dragged down to zero width.
    splMain->setChildrenCollapsible(false);
    root->addWidget(splMain);

    auto newBar = [this](const char* Name, const QList<QAction*>& Actions) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(Name));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addActions(Actions);
        return bar;
    };
    // Criteria go above groups on the left.
    splLeft = new QSplitter(Qt::Vertical, splMain);
    splLeft->setObjectName(QStringLiteral("splLeft"));
    splLeft->setChildrenCollapsible(false);
    tbCrit = newBar("tbCrit", {actCritExpand, actCritCollapse, actCritCheckAll, actCritUncheckAll});
    vstCrit = NewTree(QStringLiteral("vstCrit"), this);
    vstCrit->setMinimumHeight(MinCritHeight);
    splLeft->addWidget(NewTreePanel(tbCrit, vstCrit, splLeft));
    tbGroup = newBar("tbGroup",
                     {actGroupExpand, actGroupCollapse, actGroupCheckAll, actGroupUncheckAll});
    vstGroup = NewTree(QStringLiteral("vstGroup"), this);
    splLeft->addWidget(NewTreePanel(tbGroup, vstGroup, splLeft));
    splMain->addWidget(splLeft);

    auto* right = new QWidget(splMain);
    right->setObjectName(QStringLiteral("pnlCtrl"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // At least RightWidth wide, and never narrower than the options, whose
    // captions do not wrap (the layout's minimum follows the font size).
    rightLayout->addItem(new QSpacerItem(RightWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    // "Сформировать" comes first, so a narrow panel never hides it; the
    // panel shows the images alone, as long as there are images.
    tbCtrl = newBar("tbCtrl", {});
    // Icon-only is used only when the images are in the resources; otherwise captions stay beside
    // the icons so buttons are not blank.
    if (QFile::exists(QStringLiteral(":/dialogs/checkall.png")))
        tbCtrl->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // btnExecute is a push button rather than a tool button so it can be the default button for
    // Enter. Its click triggers actExecute, so every path runs through RunOperation.
    btnExecute = new QPushButton(actExecute->icon(), actExecute->text(), tbCtrl);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setDefault(true);
    btnExecute->setAutoDefault(true);
    btnExecute->setToolTip(actExecute->toolTip());
    QFont bold = btnExecute->font();
    bold.setBold(true);
    btnExecute->setFont(bold);
    connect(btnExecute, &QPushButton::clicked, actExecute, &QAction::trigger);
    tbCtrl->addWidget(btnExecute);
    tbCtrl->addActions({actCtrlCheckAll, actCtrlUncheckAll, actHelp});
    vstCtrl = NewTree(QStringLiteral("vstCtrl"), this);
    rightLayout->addWidget(NewTreePanel(tbCtrl, vstCtrl, right), 1);
    rightLayout->addWidget(BuildOptions());
    splMain->addWidget(right);
    // On resize, the left side takes all extra width. The initial 1000:288 sizes are scaled by
    // QSplitter to the real width.
    splMain->setStretchFactor(0, 1);
    splMain->setStretchFactor(1, 0);
    splMain->setSizes({1000, RightWidth});
}

QWidget* TfResultReport::BuildOptions()
{
    grpOptions = new QGroupBox(QStringLiteral("Настройка отчета"), this);
    grpOptions->setObjectName(QStringLiteral("grpOptions"));
    auto* layout = new QVBoxLayout(grpOptions);
    // Each box is appended to m_options in creation order with its settings key, so LoadOptions
    // and SaveForm walk the same pairs.
    auto box = [this, layout](const char* Name, const char* Key) {
        auto* check = new QCheckBox(grpOptions);
        check->setObjectName(QString::fromLatin1(Name));
        layout->addWidget(check);
        m_options.append({check, QString::fromLatin1(Key)});
        return check;
    };
    chkAvgMarks = box("chkAvgMarks", "AvgMarks");
    chkShowMarks = box("chkShowMarks", "ShowMarks");

    rgOutRecommends = new QGroupBox(QStringLiteral("Вывод рекомендации"), grpOptions);
    rgOutRecommends->setObjectName(QStringLiteral("rgOutRecommends"));
    auto* recommends = new QVBoxLayout(rgOutRecommends);
    rbShowRecommends = new QRadioButton(rgOutRecommends);
    rbShowRecommends->setObjectName(QStringLiteral("rbShowRecommends"));
    rbCheckCritGrade = new QRadioButton(rgOutRecommends);
    rbCheckCritGrade->setObjectName(QStringLiteral("rbCheckCritGrade"));
    FrmBound = new TFrmBound(rgOutRecommends);
    recommends->addWidget(rbShowRecommends);
    recommends->addWidget(rbCheckCritGrade);
    recommends->addWidget(FrmBound);
    layout->addWidget(rgOutRecommends);
    // Radio buttons also go into m_options, which is why LoadOptions only ever checks them.
    m_options.append({rbShowRecommends, QStringLiteral("ShowRecommends")});
    m_options.append({rbCheckCritGrade, QStringLiteral("CheckCritGrade")});

    chkConsiderNullAvgValues = box("chkConsiderNullAvgValues", "ConsiderNullAvgValues");
    chkShowCrits = box("chkShowCrits", "ShowCrits");
    chkIDInsteadLastName = box("chkIDInsteadLastName", "IDInsteadLastName");
    chkAvgShow = box("chkAvgShow", "AvgShow");
    chkPerspective = box("chkPerspective", "PerspectiveShow");

    // Any of these toggles re-evaluates the bound frame's visibility.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             rbShowRecommends, rbCheckCritGrade, chkConsiderNullAvgValues, chkShowCrits})
        connect(button, &QAbstractButton::toggled, this, [this] { UpdateBoundVisible(); });
    return grpOptions;
}

void TfResultReport::SetupTrees()
{
    for (TQmTreeView* tree : {vstCrit, vstCtrl, vstGroup}) {
        InitTree(tree);
        // A single column, 300 wide, that auto-sizes.
        tree->AddColumn(QString(), 300);
        tree->SetAutoSizeColumn(0);
        tree->SetHeaderVisible(true);
        // The title comes from the node's object under KeyTitle; nodes without an object show
        // empty text.
        tree->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
            if (Column == 0 && Node->Object())
                Text = Node->Object()->GetAsString(KeyTitle);
        };
        tree->OnMeasureItem = &MeasureNodeHeight;
    }
    vstGroup->SetColumnTitle(0, QStringLiteral("Выберите профили"));
    for (TQmTreeView* tree : {vstCrit, vstGroup}) {
        // In the criteria and group trees, each check change is passed to StoreNodeChecked as it
        // happens.
        tree->OnBeforeItemErase = &ColorRowByClass;
        connect(tree, &TQmTreeView::Checked, this,
                [tree](TQmTreeNode* Node) { StoreNodeChecked(tree, Node); });
    }
    // Automatic tri-state tracking is off for the level tree. Each check there is propagated by a
    // TVTVCheckStrategy built for that event, using the node's new state.
    vstCtrl->SetAutoTristateTracking(false);
    connect(vstCtrl, &TQmTreeView::Checked, this, [this](TQmTreeNode* Node) {
        std::unique_ptr<ICheckable> strategy = std::make_unique<TVTVCheckStrategy>(vstCtrl, Node);
        strategy->Check(Node->CheckState() == Qt::Checked);
    });
}

// Loading ------------------------------------------------------------------------

void TfResultReport::FormCreate()
{
    // Header fonts follow the form font. LoadForm repeats this after the font size changes.
    for (TQmTreeView* tree : {vstCrit, vstCtrl})
        tree->header()->setFont(font());
    tmr->start();
}

void TfResultReport::tmrTimer()
{
    // Stopping first makes the timer fire only once.
    tmr->stop();
    // Closed before the timer ran: placing it would show it again.
    if (!isVisible())
        return;
    // The window's current centre chooses the work area it is placed in before it is maximised.
    setGeometry(QmWorkArea(geometry().center()));
    showMaximized();
}

void TfResultReport::LoadForm()
{
    // Order matters. The font size is applied before headers copy it. ApplyScalesMode may
    // overwrite AvgMarks before LoadOptions reads it. Visibility by kind is applied after options
    // are loaded. The criteria tree is expanded only once it has been filled.
    ApplyTerms();
    ApplyDefaultFontSize(this);
    for (TQmTreeView* tree : {vstCrit, vstCtrl})
        tree->header()->setFont(font());
    ApplyScalesMode();
    LoadOptions();
    ApplyKindOptions();
    FillTrees();
    ExpandCollapseLevel(vstCrit, QmTag(actCritExpand));
}

void TfResultReport::ApplyTerms()
{
    chkAvgMarks->setText(QStringLiteral("Рассчитывать средние показатели\n"));
    chkShowMarks->setText(QStringLiteral("Выводить в баллах \n(если не отмечено, то будут "
                                         "выводиться словесные оценки)"));
    rbShowRecommends->setText(Term(QStringLiteral("ShowRecommendsCaption")));
    rbCheckCritGrade->setText(Term(QStringLiteral("UseBoundCaption")));
    chkConsiderNullAvgValues->setText(
        QStringLiteral("Учитывать незаполненные ответы при расчете средних показателей"));
    chkShowCrits->setText(QStringLiteral("Выводить ") + Term(QStringLiteral("Crits4_low")));
    chkIDInsteadLastName->setText(QStringLiteral("Выводить ") +
                                  Term(QStringLiteral("ProfileID4_low")) +
                                  QStringLiteral(" вместо ") +
                                  RawTerm(QStringLiteral("LastName2_low")));
    chkAvgShow->setText(QStringLiteral("Показывать средние значения"));
    chkPerspective->setText(QStringLiteral("Показывать зону ближайшего развития"));
    vstCrit->SetColumnTitle(0, QStringLiteral("Отметьте ") + Term(QStringLiteral("Crits4_low")));
    vstCtrl->SetColumnTitle(0, QStringLiteral("Отметьте ") + Term(QStringLiteral("Ctrls4_low")));

    const std::pair<QToolBar*, const char*> bars[] = {
        {tbCrit, "vstCrit"}, {tbCtrl, "vstCtrl"}, {tbGroup, "vstGroup"}};
    // Each toolbar action's tooltip gets its shortcut appended, looked up by the settings section
    // and the tree's object name.
    for (const auto& [bar, tree] : bars) {
        for (QAction* action : bar->actions()) {
            QString hint = action->toolTip();
            AddShortCutToHint(action, hint, SettingsSection, QString::fromLatin1(tree));
            action->setToolTip(hint);
        }
    }
}

void TfResultReport::ApplyScalesMode()
{
    const QString avgMarks = QStringLiteral("AvgMarks");
    // Without user settings the mode is 0. Any nonzero mode disables the AvgMarks box.
    const int mode = UserSettings ? UserSettings->GetAsInteger(QStringLiteral("ScalesMode")) : 0;
    chkAvgMarks->setEnabled(mode == 0);
    if (!UserSettings)
        return;
    // Mode 1 works with sums only, mode 2 with averages only.
    if (mode == 1)
        UserSettings->SetAsBoolean(avgMarks, false);
    else if (mode == 2)
        UserSettings->SetAsBoolean(avgMarks, true);
}

void TfResultReport::LoadOptions()
{
    for (const TOption& option : m_options) {
        // A radio button is only ever checked here: checking the second
        // unchecks the first.
        const bool value = UserSettings && UserSettings->GetAsBoolean(option.Key);
        // Check boxes are always set, so a stored false, or missing settings, leaves them
        // unchecked.
        if (value || !qobject_cast<QRadioButton*>(option.Box))
            option.Box->setChecked(value);
    }
    // The bound defaults to 0 when there are no settings.
    FrmBound->SetBound(UserSettings ? UserSettings->GetAsFloat(KeyBound) : 0);
    int direct = -1;
    if (UserSettings && UserSettings->GetAsBoolean(KeyAbove))
        direct = 1;
    // Below is read last, so if both flags are stored true the direction is 0.
    if (UserSettings && UserSettings->GetAsBoolean(KeyBelow))
        direct = 0;
    FrmBound->SetBoundDirect(direct);
}

void TfResultReport::ApplyKindOptions()
{
    const TRVReport* report = FindRVReport(ReportKind);
    // An unknown kind yields no options, which hides every option control.
    const TRVReportOptions options = report ? report->Options : 0;
    const std::pair<QWidget*, TRVReportOption> shown[] = {
        {chkAvgMarks, roAvgMarks},
        {chkShowMarks, roShowMarks},
        {rgOutRecommends, roRecommends},
        {chkConsiderNullAvgValues, roConsiderNullAvgValues},
        {chkShowCrits, roShowCrits},
        {chkIDInsteadLastName, roIDInsteadLastName},
        {chkAvgShow, roAvgShow},
        {chkPerspective, roPerspectiveShow}};
    for (const auto& [control, option] : shown)
        control->setVisible((options & option) != 0);
}

void TfResultReport::UpdateBoundVisible()
{
    // isHidden is used rather than isVisible because isVisible stays false until the window is
    // shown, which would never update the frame during loading.
    if (!rgOutRecommends->isHidden())
        FrmBound->setVisible(rbShowRecommends->isChecked());
}

void TfResultReport::FillTrees()
{
    // BeginUpdate and EndUpdate bracket all insertions in the three trees.
    for (TQmTreeView* tree : {vstCrit, vstCtrl, vstGroup})
        tree->BeginUpdate();
    // A null list leaves its tree empty, and MissingMarksText then warns about it.
    if (SectionList) {
        for (TQmSection* section : *SectionList) {
            TQmTreeNode* sectionNode = AddCheckNode(vstCrit, section, nullptr);
            for (TQmQuality* quality : section->Qualities) {
                TQmTreeNode* qualityNode = AddCheckNode(vstCrit, quality, sectionNode);
                for (TQmCrit* crit : quality->Crits)
                    AddCheckNode(vstCrit, crit, qualityNode);
            }
        }
    }
    if (ControlList)
        for (TQmControl* level : *ControlList)
            AddLevelNodes(vstCtrl, level, nullptr);
    if (GroupList) {
        for (TQmGroup* group : *GroupList) {
            TQmTreeNode* groupNode = AddCheckNode(vstGroup, group, nullptr);
            for (TQmProfile* profile : group->Profiles)
                AddCheckNode(vstGroup, profile, groupNode);
        }
    }
    for (TQmTreeView* tree : {vstCrit, vstCtrl, vstGroup})
        tree->EndUpdate();
}

// Actions ------------------------------------------------------------------------

void TfResultReport::CheckAllExecute(const QAction* Action)
{
    const int tag = QmTag(Action);
    const int which = std::abs(tag);
    // Example: actCtrlUncheckAll has tag -11, giving vstCtrl and uncheck. Tags 7 and 0 map to no
    // tree, and nothing happens.
    TQmTreeView* tree = which == 1 ? vstCrit : which == 11 ? vstCtrl : which == 21 ? vstGroup
                                                                                  : nullptr;
    if (tree)
        CheckAllNodes(tree, tag >= 1);
}

QString TfResultReport::MissingMarksText() const
{
    QString text;
    // Lines come in the order levels, criteria, groups, each followed by CR LF except the last.
    if (!AnyFullyChecked(vstCtrl))
        text += QStringLiteral("Отметьте ") + Term(QStringLiteral("Ctrls4_low")) +
                QStringLiteral(".\r\n");
    if (!AnyFullyChecked(vstCrit))
        text += QStringLiteral("Отметьте ") + Term(QStringLiteral("Crits4_low")) +
                QStringLiteral(".\r\n");
    if (!AnyFullyChecked(vstGroup))
        text += QStringLiteral("Отметьте ") + Term(QStringLiteral("Group2_low")) +
                QStringLiteral(".");
    return text;
}

void TfResultReport::actExecuteExecute()
{
    const QString missing = MissingMarksText();
    // With any tree unmarked, a warning is shown and the window stays open.
    if (!missing.isEmpty()) {
        QmDialog.Show(missing, mtWarning, mbOK);
        return;
    }
    // Marks and options are stored before the modal result closes the window.
    SaveForm();
    SetModalResult(mrOk);
}

void TfResultReport::SaveForm()
{
    for (TQmTreeView* tree : {vstCrit, vstCtrl, vstGroup}) {
        for (TQmTreeNode* node = tree->GetFirst(); node; node = tree->GetNext(node))
            if (TQmObject* obj = node->Object())
                obj->SetAsBoolean(KeyChecked, node->CheckState() != Qt::Unchecked);
    }
    // Tree marks are written to the objects even when there are no user settings.
    if (!UserSettings)
        return;
    for (const TOption& option : m_options)
        UserSettings->SetAsBoolean(option.Key, option.Box->isChecked());
    UserSettings->SetAsFloat(KeyBound, FrmBound->Bound());
    // Mirrors LoadOptions: direction -1 stores both flags false.
    UserSettings->SetAsBoolean(KeyBelow, FrmBound->BoundDirect() == 0);
    UserSettings->SetAsBoolean(KeyAbove, FrmBound->BoundDirect() == 1);
}

bool TfResultReport::FormKeyDown(QKeyEvent* Key)
{
    // The base form sees the key only when no shortcut action took it.
    return RunShortCutAction(this, Key) || TfQmForm::FormKeyDown(Key);
}
