#include "app/results/ufResults.h"

#include "app/shell/uQmMenuItems.h"
#include "app/shell/udmRes.h"
#include "foundation/uDBObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/desktop/QmDesktop.h"
#include "platform/tree/QmTreeView.h"
#include "reports/uRVReports.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

const QString TfResults::RefuseParentLevelText =
    QStringLiteral("Необходимо выбрать элементарный уровень диагностики");
const QString TfResults::NoItemsText = QStringLiteral("Нет элементов");

namespace {

const QString WaitCaption = QStringLiteral("Информация");
const QString SettingsSection = QStringLiteral("TfResults");

// Caption colours of the selection menus (Windows colour values).
constexpr quint32 NotChosenColor = 0xFF0000; // blue
constexpr quint32 ChosenColor = 0x008000;    // green

// The right panel keeps more than this when the splitter moves, and gets it
// back from a left panel wider than MinLeftWidth when the window is resized.
constexpr int MinQuestWidth = 400;
constexpr int MinLeftWidth = 200;
constexpr int ProfilePanelWidth = 250;
constexpr int SplitterWidth = 6;
constexpr int ControlsEditItemHeight = 80;
constexpr int LongTitleLength = 50;
constexpr int LongTitleWidth = 300;

QColor WindowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor ButtonFaceColor()
{
    return QApplication::palette().color(QPalette::Button);
}

// A handle that moves only while the form keeps more than MinQuestWidth
// pixels right of it.
class TResultsSplitterHandle : public QSplitterHandle
{
public:
    TResultsSplitterHandle(Qt::Orientation Orientation, QSplitter* Parent, QWidget* Form)
        : QSplitterHandle(Orientation, Parent), m_form(Form)
    {}

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        if (Event->button() == Qt::LeftButton)
            m_offset = Event->position().toPoint().x();
        QSplitterHandle::mousePressEvent(Event);
    }

    void mouseMoveEvent(QMouseEvent* Event) override
    {
        if (!(Event->buttons() & Qt::LeftButton))
            return;
        int pos = splitter()->mapFromGlobal(Event->globalPosition().toPoint()).x() - m_offset;
        bool accept = true;
        AllowSplitterMove(splitter(), pos, accept, m_form, MinQuestWidth);
        if (accept)
            moveSplitter(closestLegalPosition(pos));
    }

private:
    QWidget* m_form;
    int m_offset = 0;
};

class TResultsSplitter : public QSplitter
{
public:
    explicit TResultsSplitter(QWidget* Form) : QSplitter(Qt::Horizontal, Form), m_form(Form) {}

protected:
    QSplitterHandle* createHandle() override
    {
        return new TResultsSplitterHandle(orientation(), this, m_form);
    }

private:
    QWidget* m_form;
};

template <class T> T* Named(T* Object, const QString& Name)
{
    Object->setObjectName(Name);
    return Object;
}

QWidget* NewPanel(const QString& Name, QWidget* Parent)
{
    auto* panel = new QFrame(Parent);
    panel->setObjectName(Name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

QLabel* NewLabel(const QString& Name, QWidget* Parent)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    // Titles come from the database: shown as they stand, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A toolbar button that shows Action with its image and caption.
QToolButton* AddActionButton(QToolBar* Bar, const QString& Name, QAction* Action)
{
    auto* button = Named(new QToolButton(Bar), Name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setDefaultAction(Action);
    Bar->addWidget(button);
    return button;
}

// Shows or hides a control that a toolbar holds (a toolbar shows its
// controls through actions of its own).
void SetToolVisible(QToolBar* Bar, QWidget* Tool, bool Visible)
{
    for (QAction* action : Bar->actions()) {
        if (Bar->widgetForAction(action) == Tool) {
            action->setVisible(Visible);
            return;
        }
    }
    Tool->setVisible(Visible);
}

bool LiesBelow(const TQmControl* Level, const TQmControl* Ancestor)
{
    for (const TQmControl* p = Level; p; p = p->Parent) {
        if (p == Ancestor)
            return true;
    }
    return false;
}

} // namespace

TfResults::TfResults(QWidget* Parent) : TfQmForm(Parent)
{
    setObjectName(QStringLiteral("fResults"));
    m_accessMode = UserSettings ? UserSettings->GetAsInteger(QStringLiteral("AccessMode")) : 0;
    BuildActions();
    BuildLayout();
    SetupProfileTree();
    SetupQuestTree();
}

TfResults::~TfResults()
{
    // The trees and menus point into the lists, which go before the
    // controls: they let go of them first.
    vstProfile->blockSignals(true);
    vstQuest->blockSignals(true);
    ClearTree(vstQuest, false);
    ClearTree(vstProfile, false);
}

// Layout -------------------------------------------------------------------------

void TfResults::BuildActions()
{
    auto make = [this](const QString& Name, const QString& Caption, int Tag, int Image) {
        auto* action = new QAction(Caption, this);
        action->setObjectName(Name);
        SetQmTag(action, Tag);
        action->setIcon(Image24(Image));
        return action;
    };
    for (const TRVReport& report : RVReports()) {
        m_reportActions.emplace_back(
            &report, make(report.ActionName, report.Caption, report.Kind, report.ImageIndex));
    }
    actResultsToClipbrd =
        make(QStringLiteral("actResultsToClipbrd"), QStringLiteral("Скопировать результаты"), 1, 5);
    actApplyProfileAnswers =
        make(QStringLiteral("actApplyProfileAnswers"), QStringLiteral("Назначить ответы"), 0, 59);
    actControlsEdit =
        make(QStringLiteral("actControlsEdit"), QStringLiteral("Редактировать диагностики"), 0, 1);
    actHelp = make(QStringLiteral("actHelp"), QStringLiteral("Справка"), 5, 11);
    actApplyRandomProfileAnswers = make(QStringLiteral("actApplyRandomProfileAnswers"),
                                        QStringLiteral("Назначить ответы"), 0, 59);
    ConnectReportActions();
    connect(actHelp, &QAction::triggered, this,
            [this] { RunOperation([this] { actHelpExecute(); }); });
}

QToolButton* TfResults::AddMenuButton(QToolBar* Bar, const QString& Name, QMenu* Menu)
{
    auto* button = Named(new QToolButton(Bar), Name);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setMenu(Menu);
    Bar->addWidget(button);
    return button;
}

void TfResults::BuildLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    spl1 = new TResultsSplitter(this);
    spl1->setObjectName(QStringLiteral("spl1"));
    spl1->setHandleWidth(SplitterWidth);
    spl1->setChildrenCollapsible(false);
    layout->addWidget(spl1);

    // Left: the group menu and reports, the group, its children.
    pnlProfile = NewPanel(QStringLiteral("pnlProfile"), spl1);
    tbProfile = Named(new QToolBar(pnlProfile), QStringLiteral("tbProfile"));
    mnuGroupsItems = Named(new TQmMenu(this), QStringLiteral("mnuGroupsItems"));
    mnuGroups = AddMenuButton(tbProfile, QStringLiteral("mnuGroups"), mnuGroupsItems);
    mnuReportsItems = Named(new QMenu(this), QStringLiteral("mnuReportsItems"));
    for (const auto& [report, action] : m_reportActions)
        mnuReportsItems->addAction(action);
    mnuReports = AddMenuButton(tbProfile, QStringLiteral("mnuReports"), mnuReportsItems);
    mnuReports->setText(QStringLiteral("Отчеты"));
    lblGroup = NewLabel(QStringLiteral("lblGroup"), pnlProfile);
    lblGroup->setWordWrap(true);
    lblGroup->setContentsMargins(4, 4, 4, 4);
    lblGroup->hide();
    vstProfile = Named(new TQmTreeView(pnlProfile), QStringLiteral("vstProfile"));
    sbProfile = Named(new QStatusBar(pnlProfile), QStringLiteral("sbProfile"));
    sbProfile->setSizeGripEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(tbProfile), static_cast<QWidget*>(lblGroup),
                       static_cast<QWidget*>(vstProfile), static_cast<QWidget*>(sbProfile)})
        pnlProfile->layout()->addWidget(w);

    pmProfiles = Named(new QMenu(this), QStringLiteral("pmProfiles"));
    QMenu* clipboard =
        Named(pmProfiles->addMenu(QStringLiteral("Буфер обмена")), QStringLiteral("mnuClipboard"));
    clipboard->addAction(actResultsToClipbrd);

    // Right: the selection menus, the info line, the tasks, the status line.
    pnlQuest = NewPanel(QStringLiteral("pnlQuest"), spl1);
    tbParams = Named(new QToolBar(pnlQuest), QStringLiteral("tbParams"));
    mnuCritItems = Named(new TQmMenu(this), QStringLiteral("mnuCritItems"));
    mnuCrit = AddMenuButton(tbParams, QStringLiteral("mnuCrit"), mnuCritItems);
    mnuCtrlItems = Named(new TQmMenu(this), QStringLiteral("mnuCtrlItems"));
    mnuCtrl = AddMenuButton(tbParams, QStringLiteral("mnuCtrl"), mnuCtrlItems);
    btnApplyAnswers =
        AddActionButton(tbParams, QStringLiteral("btnApplyAnswers"), actApplyProfileAnswers);
    auto* spacer = new QWidget(tbParams);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbParams->addWidget(spacer);
    btnHelp = AddActionButton(tbParams, QStringLiteral("btnHelp"), actHelp);
    // Bold alone is set: the size still follows the panel's font.
    QFont bold;
    bold.setBold(true);
    for (QToolButton* button : {mnuGroups, mnuCrit, mnuCtrl}) {
        button->setFont(bold);
        SetMenuCaptionColor(button, false);
    }

    pnlCtrlInfo = Named(new QWidget(pnlQuest), QStringLiteral("pnlCtrlInfo"));
    auto* info = new QHBoxLayout(pnlCtrlInfo);
    info->setContentsMargins(2, 2, 4, 2);
    info->setSpacing(1);
    lblCrit = NewLabel(QStringLiteral("lblCrit"), pnlCtrlInfo);
    lblCrit->setFont(bold);
    lblQuality = NewLabel(QStringLiteral("lblQuality"), pnlCtrlInfo);
    lblSection = NewLabel(QStringLiteral("lblSection"), pnlCtrlInfo);
    lblControl = NewLabel(QStringLiteral("lblControl"), pnlCtrlInfo);
    lblControl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    info->addWidget(lblCrit);
    info->addWidget(lblQuality);
    info->addWidget(lblSection);
    info->addStretch(1);
    info->addWidget(lblControl);
    for (QLabel* label : {lblCrit, lblQuality, lblSection, lblControl})
        label->hide();
    pnlCtrlInfo->hide();

    vstQuest = Named(new TQmTreeView(pnlQuest), QStringLiteral("vstQuest"));
    sbQuest = Named(new QStatusBar(pnlQuest), QStringLiteral("sbQuest"));
    sbQuest->setSizeGripEnabled(false);
    lblMarksAvg = NewLabel(QStringLiteral("lblMarksAvg"), sbQuest);
    lblMarksSum = NewLabel(QStringLiteral("lblMarksSum"), sbQuest);
    lblCheckedAnswers = NewLabel(QStringLiteral("lblCheckedAnswers"), sbQuest);
    for (QLabel* label : {lblMarksAvg, lblMarksSum, lblCheckedAnswers})
        sbQuest->addWidget(label);
    for (QWidget* w : {static_cast<QWidget*>(tbParams), static_cast<QWidget*>(pnlCtrlInfo),
                       static_cast<QWidget*>(vstQuest), static_cast<QWidget*>(sbQuest)})
        pnlQuest->layout()->addWidget(w);

    spl1->addWidget(pnlProfile);
    spl1->addWidget(pnlQuest);
    spl1->setStretchFactor(0, 0);
    spl1->setStretchFactor(1, 1);
    spl1->setSizes({ProfilePanelWidth, 1000});
}

void TfResults::SetupProfileTree()
{
    InitTree(vstProfile);
    vstProfile->AddColumn(QStringLiteral("№"), 40, 40, 60);
    vstProfile->AddColumn(QStringLiteral("ФИО"), 200);
    vstProfile->SetAutoSizeColumn(1);
    vstProfile->SetHeaderVisible(true);
    vstProfile->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        const auto* profile = dynamic_cast<const TQmProfile*>(Node->Object());
        if (!profile)
            return;
        if (Column == 0) {
            Text = QString::number(Node->Index() + 1);
            return;
        }
        Text = profile->GetAsString(KeyLastName) + QLatin1Char(' ') +
               profile->GetAsString(KeyFirstName) + QLatin1Char(' ') +
               profile->GetAsString(KeyMiddleName);
        const QString born = KeyBorn;
        if (profile->GetAsDateTime(born) > NoDate)
            Text += QStringLiteral(" (") + profile->GetAsString(born) + QLatin1Char(')');
    };
    vstProfile->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->SetMultiLine(Node, true);
    };
    vstProfile->OnMeasureItem = [](TQmTreeView* Sender, TQmTreeNode* Node, int& NodeHeight) {
        MeasureNodeHeight(Sender, Node, NodeHeight);
        // Column 0 holds only the number: the row is as high as the child's
        // wrapped name and birth date need, so neither is cut off.
        NodeHeight = std::max(NodeHeight, Sender->ComputeNodeHeight(Node, 1) + 4);
    };
    vstProfile->OnCompareNodes = &CompareNodes;
    vstProfile->OnGetPopupMenu = [this](TQmTreeView*, TQmTreeNode* Node, int, QMenu*& Menu) {
        if (Node && dynamic_cast<TQmProfile*>(Node->Object()))
            Menu = pmProfiles;
    };
    connect(vstProfile, &TQmTreeView::FocusChanged, this,
            [this](TQmTreeNode* Node) { RunOperation([&] { vstProfileFocusChanged(Node); }); });
}

void TfResults::SetupQuestTree()
{
    InitTree(vstQuest);
    vstQuest->AddColumn(QString(), 300);
    vstQuest->AddColumn(QStringLiteral("Балл"), 50, 50, 80);
    vstQuest->AddColumn(QStringLiteral("№"), 40, 40, 60);
    vstQuest->SetAutoSizeColumn(0);
    vstQuest->SetHeaderVisible(true);
    vstQuest->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        const TQmObject* obj = Node->Object();
        if (!obj)
            return;
        if (Column == 0)
            Text = obj->GetAsString(KeyTitle);
        else if (Column == 1 && dynamic_cast<const TQmQuestAnswer*>(obj))
            Text = obj->GetAsString(KeyMark);
        else if (Column == 2 && dynamic_cast<const TQmQuest*>(obj))
            Text = obj->GetAsString(KeyOrderInQuality);
    };
    // A task's answers become its child rows when its row is made.
    vstQuest->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->SetMultiLine(Node, true);
        if (auto* quest = dynamic_cast<TQmQuest*>(Node->Object()))
            AddNodes(Sender, quest->Answers, Node, false);
    };
    vstQuest->OnMeasureItem = &MeasureNodeHeight;
    // Whatever the column: by number in the quality in quality mode, by
    // position in criterion mode.
    vstQuest->OnCompareNodes = [this](TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2,
                                      int Column, int& Result) {
        if (CurCrit)
            CompareByOrderPosition(Sender, Node1, Node2, Column, Result);
        else
            CompareByOrderInQuality(Sender, Node1, Node2, Column, Result);
    };
    SetupAnswerEntry();
}

// Creation and loading -----------------------------------------------------------

void TfResults::FormCreate()
{
    const int size =
        UserSettings ? UserSettings->GetAsInteger(QStringLiteral("DefaultFontSize")) : 0;
    if (size > 0) {
        QFont sized = font();
        sized.setPointSize(size);
        setFont(sized);
        for (TQmTreeView* tree : {vstProfile, vstQuest}) {
            QFont header = tree->header()->font();
            header.setPointSize(size);
            tree->header()->setFont(header);
        }
    }
    ApplyAccessMode();
    tmr->start();
}

void TfResults::ApplyAccessMode()
{
    if (ResultsOnlyMode()) {
        tbProfile->hide();
        tbParams->hide();
        vstQuest->SetColumnVisible(1, false);
        vstQuest->SetColumnVisible(2, false);
    }
    if (!FullMode()) {
        SetToolVisible(tbProfile, mnuGroups, false);
        SetToolVisible(tbProfile, mnuReports, false);
        SetToolVisible(tbParams, mnuCrit, false);
        SetToolVisible(tbParams, mnuCtrl, false);
        SetToolVisible(tbParams, btnApplyAnswers, false);
    }
}

void TfResults::LoadForm()
{
    // The restore waits for the end of the load, whatever becomes of it.
    const auto loaded = qScopeGuard([this] { m_loaded = true; });
    const TQmFormInfoGuard wait(WaitCaption,
                                QStringLiteral("Загрузка данных. Пожалуйста, подождите..."), true);
    ApplyTerms();
    TDBSectionsReadCmd::Execute(&SectionList, nullptr);
    BuildCritMenu();
    TDBGroupsReadCmd::Execute(&GroupList, false);
    BuildGroupMenu();
    TDBControlsReadCmd::Execute(&ControlList, 0);
    BuildControlMenu(-1);
    SetEnabledColor(vstProfile, false, WindowColor(), ButtonFaceColor());
    LoadQuests();
    UpdateInfoLabels();
}

void TfResults::tmrTimer()
{
    tmr->stop();
    // The wait window lets timers run while the load is still going on.
    if (!m_loaded) {
        tmr->start();
        return;
    }
    RestoreResultState();
}

bool TfResults::FormKeyDown(QKeyEvent* Key)
{
    Q_UNUSED(Key);
    return false;
}

void TfResults::resizeEvent(QResizeEvent* Event)
{
    TfQmForm::resizeEvent(Event);
    FitPaneWidths(pnlProfile, pnlQuest, this, spl1, MinLeftWidth, MinQuestWidth);
}

void TfResults::ApplyTerms()
{
    mnuGroups->setText(QStringLiteral("Выбрать ") + Term(QStringLiteral("Group4_hi")));
    mnuCrit->setText(QStringLiteral("Выбрать ") + Term(QStringLiteral("Crit4_low")));
    mnuCtrl->setText(QStringLiteral("Выбрать ") + Term(QStringLiteral("Ctrl4_low")));
    actControlsEdit->setText(QStringLiteral("Редактировать ") + Term(QStringLiteral("Ctrls4_low")));
    actApplyProfileAnswers->setText(QStringLiteral("Назначить ") +
                                    Term(QStringLiteral("QuestAnswers4_low")));
    QString hint =
        QStringLiteral("Быстрое назначение ") + Term(QStringLiteral("QuestAnswers2_low"));
    AddShortCutToHint(actApplyProfileAnswers, hint, SettingsSection, QString());
    actApplyProfileAnswers->setToolTip(hint);
    hint = actHelp->text();
    AddShortCutToHint(actHelp, hint, SettingsSection, QString());
    actHelp->setToolTip(hint);
    vstQuest->SetColumnTitle(0, Term(QStringLiteral("Quest")) + QStringLiteral(" / ") +
                                    Term(QStringLiteral("QuestAnswer")));
    const QString copy =
        QStringLiteral("Скопировать результаты ") + Term(QStringLiteral("Profile2_low"));
    actResultsToClipbrd->setText(copy);
    actResultsToClipbrd->setToolTip(copy + QStringLiteral(" в буфер обмена"));

    for (const auto& [report, action] : m_reportActions) {
        const QString caption = Term(report->TermKey);
        action->setText(caption);
        action->setVisible(!caption.isEmpty());
    }

    lblControl->setToolTip(Term(QStringLiteral("Ctrl")));
    lblQuality->setToolTip(Term(QStringLiteral("Quality")));
    lblCrit->setToolTip(Term(QStringLiteral("Crit")));
    lblSection->setToolTip(Term(QStringLiteral("Section")));
}

// Menus --------------------------------------------------------------------------

QFont TfResults::MenuFont(bool Bold) const
{
    QFont menuFont = mnuCrit->font();
    menuFont.setFamily(QFontDatabase::hasFamily(QStringLiteral("Segoe UI"))
                           ? QStringLiteral("Segoe UI")
                           : QStringLiteral("Tahoma"));
    menuFont.setBold(Bold);
    return menuFont;
}

TQmMenuItem* TfResults::AddMenuItem(TQmObject* Obj, TQmMenu* Parent)
{
    if (!Obj || !Parent)
        return nullptr;
    TQmMenuItemKind kind;
    if (dynamic_cast<TQmSection*>(Obj))
        kind = TQmMenuItemKind::Submenu;
    else if (dynamic_cast<TQmQuality*>(Obj) || dynamic_cast<TQmControl*>(Obj))
        kind = TQmMenuItemKind::DropdownCombo;
    else if (dynamic_cast<TQmCrit*>(Obj) || dynamic_cast<TQmGroup*>(Obj))
        kind = TQmMenuItemKind::Item;
    else
        return nullptr;

    const QString title = Obj->GetAsString(KeyTitle);
    auto* item = new TQmMenuItem(kind, title, Parent);
    item->GroupIndex = 1;
    if (title.size() > LongTitleLength)
        item->CustomWidth = LongTitleWidth;
    item->SetTag(Obj);
    item->setFont(MenuFont(false));
    Parent->AddItem(item);
    if (kind != TQmMenuItemKind::Submenu)
        connect(item, &TQmMenuItem::Clicked, this,
                [this](TQmMenuItem* Item) { RunOperation([&] { DoMenuItemClick(Item); }); });
    return item;
}

TQmMenuItem* TfResults::AddMenuHeader(const QString& Caption, TQmMenu* Parent)
{
    if (!Parent)
        return nullptr;
    auto* header = new TQmMenuItem(TQmMenuItemKind::Label,
                                   Parent->Count() == 0 ? NoItemsText : Caption, Parent);
    header->setFont(MenuFont(true));
    Parent->InsertItem(0, header);
    return header;
}

void TfResults::BuildCritMenu()
{
    mnuCritItems->Clear();
    for (TQmSection* section : SectionList) {
        TQmMenuItem* sectionItem = AddMenuItem(section, mnuCritItems);
        for (TQmQuality* quality : section->Qualities) {
            TQmMenuItem* qualityItem = AddMenuItem(quality, sectionItem->SubMenu());
            for (TQmCrit* crit : quality->Crits)
                AddMenuItem(crit, qualityItem->SubMenu());
            AddMenuHeader(QStringLiteral("Выберите ") + Term(QStringLiteral("Crit4_low")),
                          qualityItem->SubMenu());
        }
        AddMenuHeader(QStringLiteral("Выберите ") + Term(QStringLiteral("Quality4_low")),
                      sectionItem->SubMenu());
    }
    AddMenuHeader(QStringLiteral("Выберите ") + Term(QStringLiteral("Section4_low")), mnuCritItems);
}

void TfResults::BuildGroupMenu()
{
    mnuGroupsItems->Clear();
    for (TQmGroup* group : GroupList)
        AddMenuItem(group, mnuGroupsItems);
}

void TfResults::BuildControlMenu(int SelectedId)
{
    mnuCtrlItems->Clear();
    ControlsEditItem = nullptr;
    for (TQmControl* level : ControlList)
        AddControlItems(level, mnuCtrlItems, SelectedId);

    auto* edit = new TQmMenuItem(TQmMenuItemKind::Item, actControlsEdit->text(), mnuCtrlItems);
    edit->setObjectName(QStringLiteral("ControlsEditItem"));
    edit->setIcon(actControlsEdit->icon());
    edit->setEnabled(actControlsEdit->isEnabled());
    edit->CustomHeight = ControlsEditItemHeight;
    edit->setFont(MenuFont(false));
    mnuCtrlItems->AddItem(edit);
    connect(edit, &TQmMenuItem::Clicked, actControlsEdit, &QAction::trigger);
    connect(actControlsEdit, &QAction::changed, edit, [edit, this] {
        edit->setText(actControlsEdit->text());
        edit->setEnabled(actControlsEdit->isEnabled());
    });
    ControlsEditItem = edit;
}

void TfResults::AddControlItems(TQmControl* Level, TQmMenu* Parent, int SelectedId)
{
    TQmMenuItem* item = AddMenuItem(Level, Parent);
    for (TQmControl* child : Level->Controls)
        AddControlItems(child, item->SubMenu(), SelectedId);
    if (Level->GetAsInteger(KeyId) == SelectedId)
        DoMenuItemClick(item);
}

TQmMenuItem* TfResults::FindMenuItem(int Id, const std::type_info& Class, TQmMenu* Menu)
{
    if (!Menu)
        return nullptr;
    for (TQmMenuItem* item : Menu->Items()) {
        const TQmObject* obj = item->Tag();
        if (obj && typeid(*obj) == Class && obj->GetAsInteger(KeyId) == Id)
            return item;
        if (TQmMenuItem* found = FindMenuItem(Id, Class, qobject_cast<TQmMenu*>(item->menu())))
            return found;
    }
    return nullptr;
}

void TfResults::SetMenuCaptionColor(QToolButton* Button, bool Chosen)
{
    QPalette palette = Button->palette();
    const QColor color = WinColorToQColor(Chosen ? ChosenColor : NotChosenColor);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    Button->setPalette(palette);
}

// Selection ----------------------------------------------------------------------

void TfResults::DoMenuItemClick(TQmMenuItem* Item)
{
    if (!Item)
        return;
    TQmObject* obj = Item->Tag();
    if (dynamic_cast<TQmSection*>(obj) || dynamic_cast<TQmQuality*>(obj) ||
        dynamic_cast<TQmCrit*>(obj))
        mnuCritItems->UncheckAll();
    if (auto* level = dynamic_cast<TQmControl*>(obj)) {
        if (!level->Controls.IsEmpty()) {
            QmDialog.Show(RefuseParentLevelText, mtInformation, mbOK);
            return;
        }
        mnuCtrlItems->UncheckAll();
    }

    // The item and the items it lies in, as far as they stand for objects.
    bool critMet = false;
    for (TQmMenuItem* item = Item; item && item->Tag(); item = item->ParentItem()) {
        item->SetChecked(true);
        TQmObject* tag = item->Tag();
        if (auto* section = dynamic_cast<TQmSection*>(tag)) {
            CurSection = section;
        } else if (auto* quality = dynamic_cast<TQmQuality*>(tag)) {
            CurQuality = quality;
            if (!critMet)
                CurCrit = nullptr;
        } else if (auto* crit = dynamic_cast<TQmCrit*>(tag)) {
            CurCrit = crit;
            critMet = true;
        } else if (auto* level = dynamic_cast<TQmControl*>(tag)) {
            // The level clicked stays chosen while the levels above it are
            // checked.
            if (!LiesBelow(CurControl, level))
                CurControl = level;
        } else if (auto* group = dynamic_cast<TQmGroup*>(tag)) {
            CurGroup = group;
            LoadGroupProfiles();
        }
    }

    SaveResultState();
    LoadQuests();
    UpdateInfoLabels();
    UpdateStatusBar();
    PostQmMessage2024(window());
}

void TfResults::LoadGroupProfiles()
{
    ClearTree(vstProfile);
    SetEnabledColor(vstProfile, CurGroup != nullptr, WindowColor(), ButtonFaceColor());
    if (!CurGroup)
        return;
    CurGroup->Profiles.Clear();
    CurGroup->SetAsBoolean(KeyReadProfiles, true);
    TDBGroupReadCmd::Execute(CurGroup);
    AddNodes(vstProfile, CurGroup->Profiles);
    vstProfile->Sort(nullptr, 1, Qt::AscendingOrder);
    vstProfile->setFocus();
}

void TfResults::vstProfileFocusChanged(TQmTreeNode* Node)
{
    auto* profile = Node ? dynamic_cast<TQmProfile*>(Node->Object()) : nullptr;
    if (!profile)
        return;
    // Only a child's own, fresh data is shown in results-only mode.
    if (ResultsOnlyMode())
        TDBProfileReadCmd::Execute(profile);
    SaveResultState();
    LoadQuests();
    UpdateInfoLabels();
}

TQmProfile* TfResults::FocusedProfile() const
{
    return dynamic_cast<TQmProfile*>(FocusedObject(vstProfile));
}

TQmQuest* TfResults::FocusedQuest() const
{
    TQmTreeNode* node = FindParentOfClass<TQmQuest>(vstQuest, vstQuest->FocusedNode());
    return node ? static_cast<TQmQuest*>(node->Object()) : nullptr;
}

// Tasks --------------------------------------------------------------------------

void TfResults::LoadQuests()
{
    ClearTree(vstQuest);
    TQmProfile* profile = FocusedProfile();
    const bool ready = AllAssigned({CurQuality, profile, CurControl});
    SetEnabledColor(vstQuest, ready, WindowColor(), ButtonFaceColor());
    if (!ready)
        return;
    if (!CheckSecretKey(profile))
        return;
    {
        const TQmFormInfoGuard wait(WaitCaption,
                                    QStringLiteral("Загрузка ") +
                                        Term(QStringLiteral("Quests2_low")) +
                                        QStringLiteral(". Пожалуйста, подождите..."),
                                    true);
        vstQuest->BeginUpdate();
        const auto endUpdate = qScopeGuard([this] { vstQuest->EndUpdate(); });
        if (CurCrit) {
            vstQuest->SetColumnVisible(2, false);
            CurQuality->AllQuests.Clear();
            LoadCritQuests(CurCrit);
            vstQuest->SortTree(0, Qt::AscendingOrder);
        } else {
            if (FullMode())
                vstQuest->SetColumnVisible(2, true);
            for (TQmCrit* crit : CurQuality->Crits)
                LoadCritQuests(crit);
            CurQuality->RebuildAllQuests();
            vstQuest->SortTree(2, Qt::AscendingOrder);
        }
    }
    vstQuest->FullExpand();
    vstQuest->Repaint();
    UpdateStatusBar();
}

void TfResults::LoadCritQuests(TQmCrit* Crit)
{
    // The read marks each answer the child chose on the level.
    Crit->SetAsString(KeyControlId, CurControl->GetAsString(KeyId));
    Crit->SetAsString(KeyProfileId, FocusedProfile()->GetAsString(KeyId));
    Crit->Quests.Clear();
    Crit->Scales.Clear();
    Crit->SetAsBoolean(KeyReadQuests, true);
    Crit->SetAsBoolean(KeyReadScales, true);
    TDBCritReadCmd::Execute(Crit, nullptr);
    for (TQmQuest* quest : Crit->Quests)
        AddNode(vstQuest, quest, nullptr, false);
}

// Info line ----------------------------------------------------------------------

void TfResults::UpdateInfoLabels()
{
    lblCrit->setVisible(CurCrit != nullptr);
    if (CurCrit)
        lblCrit->setText(QStringLiteral(" ") + CurCrit->GetAsString(KeyTitle));
    lblQuality->setVisible(CurQuality != nullptr);
    if (CurQuality)
        lblQuality->setText(CurCrit ? QStringLiteral(" | ") + CurQuality->GetAsString(KeyTitle)
                                    : CurQuality->GetAsString(KeyTitle));
    lblSection->setVisible(CurSection != nullptr);
    if (CurSection)
        lblSection->setText(QStringLiteral(" | ") + CurSection->GetAsString(KeyTitle));
    lblControl->setVisible(CurControl != nullptr);
    if (CurControl)
        lblControl->setText(CurControl->GetAsString(KeyTitle));
    lblGroup->setVisible(CurGroup != nullptr);
    if (CurGroup)
        lblGroup->setText(CurGroup->GetAsString(KeyTitle));
    pnlCtrlInfo->setVisible(CurCrit || CurQuality || CurSection || CurControl);

    SetMenuCaptionColor(mnuGroups, CurGroup != nullptr);
    SetMenuCaptionColor(mnuCrit, CurQuality != nullptr);
    SetMenuCaptionColor(mnuCtrl, CurControl != nullptr);

    QStringList critHint;
    const std::pair<const char*, const TQmObject*> chosen[] = {
        {"Section", CurSection}, {"Quality", CurQuality}, {"Crit", CurCrit}};
    for (const auto& [key, obj] : chosen) {
        if (obj)
            critHint << Term(QString::fromLatin1(key)) + QStringLiteral(": ") +
                            obj->GetAsString(KeyTitle);
    }
    mnuCrit->setToolTip(critHint.join(QLatin1Char('\n')));
    mnuCtrl->setToolTip(CurControl ? Term(QStringLiteral("Ctrl")) + QStringLiteral(": ") +
                                         CurControl->GetAsString(KeyTitle)
                                   : QString());
}

// View state ---------------------------------------------------------------------

void TfResults::SaveResultState()
{
    if (!FullMode() || !StateRestored)
        return;
    TQmObject state;
    const std::pair<const QString&, const TQmObject*> ids[] = {{KeyGroupId, CurGroup},
                                                               {KeyProfileId, FocusedProfile()},
                                                               {KeyCritId, CurCrit},
                                                               {KeyQualityId, CurQuality},
                                                               {KeyControlId, CurControl}};
    for (const auto& [key, obj] : ids) {
        if (obj)
            state.SetAsString(key, obj->GetAsString(KeyId));
    }
    TDBResultStateSaveCmd::Execute(&state);
}

void TfResults::RestoreResultState()
{
    // From here on every choice is remembered, also when nothing was stored.
    const auto restored = qScopeGuard([this] { StateRestored = true; });
    TQmObject state;
    TDBResultStateReadCmd::Execute(&state);
    if (state.Values().Count() == 0)
        return;
    DoMenuItemClick(FindMenuItem(state.GetAsInteger(KeyGroupId), typeid(TQmGroup), mnuGroupsItems));
    DoMenuItemClick(
        FindMenuItem(state.GetAsInteger(KeyControlId), typeid(TQmControl), mnuCtrlItems));
    if (state.GetAsInteger(KeyCritId) < 1)
        DoMenuItemClick(
            FindMenuItem(state.GetAsInteger(KeyQualityId), typeid(TQmQuality), mnuCritItems));
    else
        DoMenuItemClick(FindMenuItem(state.GetAsInteger(KeyCritId), typeid(TQmCrit), mnuCritItems));
    if (FullMode() && CurGroup) {
        const QString profileId = state.GetAsString(KeyProfileId);
        if (TQmProfile* profile =
                profileId.isEmpty() ? nullptr : CurGroup->Profiles.FindByValue(KeyId, profileId))
            SelectObject(vstProfile, profile);
    }
}

void TfResults::actHelpExecute()
{
    ShowHelpByTag(actHelp);
}

// Actions ------------------------------------------------------------------------

void TfResults::UpdateActions()
{
    const bool childFocused = FocusedProfile() != nullptr;
    for (const auto& [report, action] : m_reportActions)
        action->setEnabled(RVReportEnabled(*report, FullMode(), childFocused, CurGroup != nullptr));
    const bool quality = FullMode() && childFocused && CurControl && CurQuality;
    actApplyProfileAnswers->setEnabled(quality && !CurCrit);
    // The button shows only while a whole quality is chosen; its action
    // stays visible, since a hidden action no longer triggers.
    if (FullMode())
        SetToolVisible(tbParams, btnApplyAnswers, quality && !CurCrit);
    actResultsToClipbrd->setEnabled(quality && CurCrit);
    // Both change the database beyond the child's answers of one task.
    actControlsEdit->setEnabled(FullMode());
    actApplyRandomProfileAnswers->setEnabled(FullMode());
    actHelp->setEnabled(true);
}
