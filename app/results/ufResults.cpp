/*
 * Runs the results window: the teacher picks a group, a section, quality or criterion, and a
 * diagnostic level from toolbar menus, then a child from the group's profile tree, and the task
 * tree shows that child's tasks and answers for the choice. A menu click sets CurGroup,
 * CurSection, CurQuality, CurCrit or CurControl, then reloads the profiles or tasks and the info
 * line. LoadForm reads sections, groups and levels and builds the menus. The timer started in
 * FormCreate waits for m_loaded, which LoadForm sets, and then replays the stored choice through
 * the same menu clicks. Every later choice is saved to the database in full mode only.
 */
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
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

// Shown by DoMenuItemClick when the clicked level has levels under it: tasks are shown only for a
// level without children.
const QString TfResults::RefuseParentLevelText =
    QStringLiteral("Необходимо выбрать элементарный уровень диагностики");
// Replaces a menu header's caption when its list is empty (AddMenuHeader).
const QString TfResults::NoItemsText = QStringLiteral("Нет элементов");

namespace {

const QString WaitCaption = QStringLiteral("Информация");
// The settings section that AddShortCutToHint looks up for the hints of the actions.
const QString SettingsSection = QStringLiteral("TfResults");

// Caption colours of the selection menus (Windows colour values).
constexpr quint32 NotChosenColor = 0xFF0000; // blue
constexpr quint32 ChosenColor = 0x008000;    // green

// The height of the closing "edit levels" item of the level menu.
constexpr int ControlsEditItemHeight = 80;
// A menu title longer than LongTitleLength characters gets a fixed width of LongTitleWidth, e.g. a
// 60-character title is 300 wide.
constexpr int LongTitleLength = 50;
constexpr int LongTitleWidth = 300;

// Marks a submenu whose subitems are made when it first opens.
const char* const PendingItemsProperty = "qmPendingItems";

// Whether the object of Class with Id lies below the section or quality Obj.
bool HoldsObject(const TQmObject* Obj, int Id, const std::type_info& Class)
{
    // A quality searches its criteria. A section searches its qualities and, recursively, the
    // criteria under each of them. Any other object, null included, since dynamic_cast of null
    // yields null, gives false. FindMenuItem uses this to fill only the submenus that can hold the
    // object.
    if (const auto* quality = dynamic_cast<const TQmQuality*>(Obj)) {
        for (const TQmCrit* crit : quality->Crits)
            if (HasKey(crit, {&Class, Id}))
                return true;
    } else if (const auto* section = dynamic_cast<const TQmSection*>(Obj)) {
        for (const TQmQuality* quality : section->Qualities)
            if (HasKey(quality, {&Class, Id}) || HoldsObject(quality, Id, Class))
                return true;
    }
    return false;
}

// This and ButtonFaceColor are the pair passed to SetEnabledColor for each tree.
QColor WindowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor ButtonFaceColor()
{
    return QApplication::palette().color(QPalette::Button);
}

// Shows or hides a control that a toolbar holds (a toolbar shows its
// controls through actions of its own).
void SetToolVisible(QToolBar* Bar, QWidget* Tool, bool Visible)
{
    for (QAction* action : Bar->actions()) {
        // A tool added to a toolbar is wrapped in an action of its own. Hiding that action hides
        // the tool; hiding the widget alone would not.
        if (Bar->widgetForAction(action) == Tool) {
            action->setVisible(Visible);
            return;
        }
    }
    // Reached only when the toolbar has no action for the tool.
    Tool->setVisible(Visible);
}

bool LiesBelow(const TQmControl* Level, const TQmControl* Ancestor)
{
    // The walk starts at Level itself, so a level lies below itself; a null Level gives false.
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
    // 0 when there are no user settings.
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
    // Every action gets a name, caption, tag (SetQmTag) and icon from its image index.
    auto make = [this](const QString& Name, const QString& Caption, int Tag, int Image) {
        auto* action = new QAction(Caption, this);
        action->setObjectName(Name);
        SetQmTag(action, Tag);
        action->setIcon(Image24(Image));
        return action;
    };
    // One action per report, stored with the report's address so ApplyTerms and UpdateActions can
    // read the report's term key and kind.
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
    // Starts with the same caption as actApplyProfileAnswers; ApplyTerms rewrites only the
    // latter's text.
    actApplyRandomProfileAnswers = make(QStringLiteral("actApplyRandomProfileAnswers"),
                                        QStringLiteral("Назначить ответы"), 0, 59);
    ConnectReportActions();
    // Help runs through RunOperation, as the menu clicks do.
    connect(actHelp, &QAction::triggered, this,
            [this] { RunOperation([this] { actHelpExecute(); }); });
}

// Creation and loading -----------------------------------------------------------

void TfResults::FormCreate()
{
    const int size =
        UserSettings ? UserSettings->GetAsInteger(QStringLiteral("DefaultFontSize")) : 0;
    // A size of 0 or less keeps the default fonts. Each tree header gets the same point size set
    // on its own font.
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
    // tmrTimer keeps restarting this timer until LoadForm has finished, then restores the stored
    // choice.
    tmr->start();
}

void TfResults::ApplyAccessMode()
{
    // Results-only mode hides both toolbars and the task tree's columns 1 and 2. Any mode other
    // than full hides the group, report, criterion and level menus and the apply-answers button.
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
    // The terms come first: BuildControlMenu copies actControlsEdit's text, which ApplyTerms sets.
    ApplyTerms();
    TDBSectionsReadCmd::Execute(&SectionList, nullptr);
    BuildCritMenu();
    TDBGroupsReadCmd::Execute(&GroupList, false);
    BuildGroupMenu();
    TDBControlsReadCmd::Execute(&ControlList, 0);
    // Built with -1 as the selected id; the stored level is chosen later by RestoreResultState
    // through FindMenuItem.
    BuildControlMenu(-1);
    // No group is chosen yet, so the profile tree is shown disabled.
    SetEnabledColor(vstProfile, false, WindowColor(), ButtonFaceColor());
    // With quality, child or level still missing, this only clears the task tree and shows it
    // disabled.
    LoadQuests();
    UpdateInfoLabels();
}

void TfResults::tmrTimer()
{
    // Stopped first, so that it does not fire again while the restore's menu clicks run.
    tmr->stop();
    // The wait window lets timers run while the load is still going on.
    if (!m_loaded) {
        tmr->start();
        return;
    }
    RestoreResultState();
    FitProfilePanelToFont();
}

bool TfResults::FormKeyDown(QKeyEvent* Key)
{
    Q_UNUSED(Key);
    // The window handles no key here: every key gives false.
    return false;
}

void TfResults::ApplyTerms()
{
    mnuGroups->setText(QStringLiteral("Выбрать ") + Term(QStringLiteral("Group4_hi")));
    mnuCrit->setText(QStringLiteral("Выбрать ") + Term(QStringLiteral("Crit4_low")));
    mnuCtrl->setText(QStringLiteral("Выбрать ") + Term(QStringLiteral("Ctrl4_low")));
    actControlsEdit->setText(QStringLiteral("Редактировать ") + Term(QStringLiteral("Ctrls4_low")));
    actApplyProfileAnswers->setText(QStringLiteral("Назначить ") +
                                    Term(QStringLiteral("QuestAnswers4_low")));
    // AddShortCutToHint receives the hint, and the tooltip is set from it afterwards. The same
    // variable is reused for the help action below.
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

    // A report whose term has no caption is hidden.
    for (const auto& [report, action] : m_reportActions) {
        const QString caption = Term(report->TermKey);
        action->setText(caption);
        action->setVisible(!caption.isEmpty());
    }

    lblControl->SetHint(Term(QStringLiteral("Ctrl")));
    lblQuality->SetHint(Term(QStringLiteral("Quality")));
    lblCrit->SetHint(Term(QStringLiteral("Crit")));
    lblSection->SetHint(Term(QStringLiteral("Section")));
    lblChooseProfile->setText(QStringLiteral("Выберите ") + Term(QStringLiteral("Profile2_low")));
}

// Menus --------------------------------------------------------------------------

QFont TfResults::MenuFont(bool Bold) const
{
    QFont menuFont = mnuCrit->font();
    // Segoe UI when installed, else Tahoma; bold is used for menu headers.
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
    // Sections get a submenu only. Qualities and levels get a clickable item with a submenu
    // (criteria or sublevels). Criteria and groups get plain items. Any other object gets no item.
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
    // A pure submenu item (a section) is not clickable, so a section is chosen only through a
    // quality or criterion below it.
    if (kind != TQmMenuItemKind::Submenu)
        connect(item, &TQmMenuItem::Clicked, this,
                [this](TQmMenuItem* Item) { RunOperation([&] { DoMenuItemClick(Item); }); });
    return item;
}

TQmMenuItem* TfResults::AddMenuHeader(const QString& Caption, bool NoItems, TQmMenu* Parent)
{
    if (!Parent)
        return nullptr;
    auto* header = new TQmMenuItem(TQmMenuItemKind::Label, NoItems ? NoItemsText : Caption, Parent);
    header->setFont(MenuFont(true));
    // Inserted at index 0, so the header stays first whether it is added before or after the
    // items.
    Parent->InsertItem(0, header);
    return header;
}

void TfResults::BuildCritMenu()
{
    // The header is added after the sections but still lands on top (AddMenuHeader).
    mnuCritItems->Clear();
    for (TQmSection* section : SectionList)
        AddCritMenuItem(section, mnuCritItems);
    AddMenuHeader(QStringLiteral("Выберите ") + Term(QStringLiteral("Section4_low")),
                  SectionList.IsEmpty(), mnuCritItems);
}

void TfResults::AddCritMenuItem(TQmObject* Obj, TQmMenu* Parent)
{
    TQmMenuItem* item = AddMenuItem(Obj, Parent);
    // Criteria get plain items without submenus and stop here; sections and qualities go on.
    if (!item || !item->SubMenu())
        return;
    // The subitems are made when the submenu first opens: a large catalogue
    // has a thousand of them, and most are never looked at. The header is
    // there at once, so that the item shows it has a submenu.
    auto* section = dynamic_cast<TQmSection*>(Obj);
    const bool noItems =
        section ? section->Qualities.IsEmpty() : static_cast<TQmQuality*>(Obj)->Crits.IsEmpty();
    AddMenuHeader(QStringLiteral("Выберите ") +
                      Term(section ? QStringLiteral("Quality4_low") : QStringLiteral("Crit4_low")),
                  noItems, item->SubMenu());
    TQmMenu* sub = item->SubMenu();
    sub->setProperty(PendingItemsProperty, true);
    connect(sub, &QMenu::aboutToShow, this, [this, item] { AddCritSubItems(item); });
}

void TfResults::AddCritSubItems(TQmMenuItem* Item)
{
    TQmMenu* sub = Item->SubMenu();
    // The flag is cleared before filling, so later openings, and FindMenuItem's emitted signal,
    // add nothing twice.
    if (!sub->property(PendingItemsProperty).toBool())
        return;
    sub->setProperty(PendingItemsProperty, false);
    if (auto* section = dynamic_cast<TQmSection*>(Item->Tag())) {
        // A section's submenu gets its qualities, each again pending; a quality's submenu gets its
        // criteria, which have no submenus.
        for (TQmQuality* quality : section->Qualities)
            AddCritMenuItem(quality, sub);
    } else if (auto* quality = dynamic_cast<TQmQuality*>(Item->Tag())) {
        for (TQmCrit* crit : quality->Crits)
            AddMenuItem(crit, sub);
    }
}

void TfResults::BuildGroupMenu()
{
    // A flat list without a header.
    mnuGroupsItems->Clear();
    for (TQmGroup* group : GroupList)
        AddMenuItem(group, mnuGroupsItems);
}

void TfResults::BuildControlMenu(int SelectedId)
{
    mnuCtrlItems->Clear();
    // Cleared after the items go, so the pointer never names a deleted item.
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
    // The item only triggers the action and mirrors its text and enabled state. The lambda's
    // context object is the item, so the connection ends when a rebuild deletes the item.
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
    // The sublevels are added before the level's own id is checked, so a matching level is clicked
    // with its subtree already in place. DoMenuItemClick then refuses it if it has children.
    for (TQmControl* child : Level->Controls)
        AddControlItems(child, item->SubMenu(), SelectedId);
    if (Level->GetAsInteger(KeyId) == SelectedId)
        DoMenuItemClick(item);
}

TQmMenuItem* TfResults::FindMenuItem(int Id, const std::type_info& Class, TQmMenu* Menu)
{
    if (!Menu)
        return nullptr;
    // Depth-first: an item matches when its object has Class and Id, else its submenu is searched.
    for (TQmMenuItem* item : Menu->Items()) {
        const TQmObject* obj = item->Tag();
        if (obj && HasKey(obj, {&Class, Id}))
            return item;
        auto* sub = qobject_cast<TQmMenu*>(item->menu());
        // Subitems not made yet are made only where the object looked for lies.
        if (sub && sub->property(PendingItemsProperty).toBool()) {
            // A pending submenu is filled only when HoldsObject places the object below it.
            // Looking for a criterion skips every section that lacks it and fills just its
            // section's and quality's submenus. Emitting aboutToShow runs AddCritSubItems without
            // opening the menu.
            if (!HoldsObject(obj, Id, Class))
                continue;
            Q_EMIT sub->aboutToShow();
        }
        if (TQmMenuItem* found = FindMenuItem(Id, Class, sub))
            return found;
    }
    return nullptr;
}

void TfResults::SetMenuCaptionColor(QToolButton* Button, bool Chosen)
{
    QPalette palette = Button->palette();
    // The colour values are converted by WinColorToQColor; both text roles are set so the button
    // caption takes the colour.
    const QColor color = WinColorToQColor(Chosen ? ChosenColor : NotChosenColor);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    Button->setPalette(palette);
}

// Selection ----------------------------------------------------------------------

void TfResults::DoMenuItemClick(TQmMenuItem* Item)
{
    // A null item, such as a failed FindMenuItem during the restore, changes nothing.
    if (!Item)
        return;
    TQmObject* obj = Item->Tag();
    if (dynamic_cast<TQmSection*>(obj) || dynamic_cast<TQmQuality*>(obj) ||
        dynamic_cast<TQmCrit*>(obj))
        mnuCritItems->UncheckAll();
    if (auto* level = dynamic_cast<TQmControl*>(obj)) {
        // A level with sublevels is refused with a message and nothing else changes.
        if (!level->Controls.IsEmpty()) {
            QmDialog.Show(RefuseParentLevelText, mtInformation, mbOK);
            return;
        }
        mnuCtrlItems->UncheckAll();
    }

    // The item and the items it lies in, as far as they stand for objects.
    bool critMet = false;
    // Climbs from the clicked item through its parents while they carry objects. For criterion C
    // under quality Q under section S: C sets CurCrit and critMet, Q sets CurQuality but keeps C,
    // and S sets CurSection. Clicking Q instead clears CurCrit.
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

    // Each step below reads the choice just made.
    SaveResultState();
    LoadQuests();
    UpdateInfoLabels();
    UpdateStatusBar();
    PostQmMessage2024(window());
}

void TfResults::LoadGroupProfiles()
{
    // The profiles are read again from the database on every group choice: the list is emptied and
    // the read flag set for TDBGroupReadCmd. They are then sorted ascending by column 1.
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
    // Focus on anything but a profile changes nothing.
    if (!profile)
        return;
    // Only a child's own, fresh data is shown in results-only mode.
    if (ResultsOnlyMode())
        TDBProfileReadCmd::Execute(profile);
    // As after a menu click: the choice is stored, then the tasks and info line follow the new
    // child.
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
    // Climbs from the focused row, which may be an answer, to the nearest task row.
    TQmTreeNode* node = FindParentOfClass<TQmQuest>(vstQuest, vstQuest->FocusedNode());
    return node ? static_cast<TQmQuest*>(node->Object()) : nullptr;
}

// Tasks --------------------------------------------------------------------------

void TfResults::LoadQuests()
{
    ClearTree(vstQuest);
    TQmProfile* profile = FocusedProfile();
    // Tasks need a quality, a focused child and a level. The criterion is optional and narrows the
    // tasks to one criterion.
    const bool ready = AllAssigned({CurQuality, profile, CurControl});
    SetEnabledColor(vstQuest, ready, WindowColor(), ButtonFaceColor());
    if (!ready)
        return;
    // When CheckSecretKey refuses, the tree stays empty.
    if (!CheckSecretKey(profile))
        return;
    {
        const TQmFormInfoGuard wait(WaitCaption,
                                    QStringLiteral("Загрузка ") +
                                        Term(QStringLiteral("Quests2_low")) +
                                        QStringLiteral(". Пожалуйста, подождите..."),
                                    true);
        vstQuest->BeginUpdate();
        // The scope guard is declared after the wait window, so EndUpdate runs before that window
        // closes, also when loading throws.
        const auto endUpdate = qScopeGuard([this] { vstQuest->EndUpdate(); });
        if (CurCrit) {
            // A single criterion: column 2 is hidden, the quality's combined list is emptied and
            // the tasks are sorted by column 0. For a whole quality all its criteria are read,
            // RebuildAllQuests combines them and the sort goes by column 2, shown only in full
            // mode.
            vstQuest->SetColumnVisible(2, false);
            CurQuality->AllQuests.Clear();
            TQmObjectList crit(false);
            crit.Add(static_cast<TQmObject*>(CurCrit));
            LoadCritQuests(crit);
            vstQuest->SortTree(0, Qt::AscendingOrder);
        } else {
            if (FullMode())
                vstQuest->SetColumnVisible(2, true);
            LoadCritQuests(CurQuality->Crits);
            CurQuality->RebuildAllQuests();
            vstQuest->SortTree(2, Qt::AscendingOrder);
        }
    }
    vstQuest->FullExpand();
    vstQuest->Repaint();
    UpdateStatusBar();
}

void TfResults::LoadCritQuests(const TQmObjectList& Crits)
{
    // One read for all of them; it marks each answer the child chose on the
    // level.
    for (TQmObject* item : Crits) {
        auto* crit = static_cast<TQmCrit*>(item);
        // The level and child ids and the read flags on each criterion tell TDBCritsReadCmd what
        // to read. CurControl and the focused profile are non-null here, because LoadQuests
        // checked them.
        crit->SetAsString(KeyControlId, CurControl->GetAsString(KeyId));
        crit->SetAsString(KeyProfileId, FocusedProfile()->GetAsString(KeyId));
        crit->Quests.Clear();
        crit->Scales.Clear();
        crit->SetAsBoolean(KeyReadQuests, true);
        crit->SetAsBoolean(KeyReadScales, true);
    }
    TDBCritsReadCmd::Execute(&Crits, nullptr);
    // Each task becomes a top row of the task tree.
    for (TQmObject* crit : Crits)
        for (TQmQuest* quest : static_cast<TQmCrit*>(crit)->Quests)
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
    // The child is the one choice left: the task area says so.
    lblChooseProfile->setVisible(AllAssigned({CurGroup, CurControl, CurQuality}) &&
                                 !FocusedProfile());
    lblGroup->setVisible(CurGroup != nullptr);
    if (CurGroup)
        lblGroup->setText(CurGroup->GetAsString(KeyTitle));
    // The panel hides when nothing of the criterion or level choice is set.
    pnlCtrlInfo->setVisible(CurCrit || CurQuality || CurSection || CurControl);

    SetMenuCaptionColor(mnuGroups, CurGroup != nullptr);
    SetMenuCaptionColor(mnuCrit, CurQuality != nullptr);
    SetMenuCaptionColor(mnuCtrl, CurControl != nullptr);

    QStringList critHint;
    // The tooltip gets one line per chosen object, none for those missing.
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
    // Saves only in full mode and only once the restore has ended. The restore's own clicks
    // therefore do not overwrite the stored choice part-way.
    if (!FullMode() || !StateRestored)
        return;
    TQmObject state;
    const std::pair<const QString&, const TQmObject*> ids[] = {{KeyGroupId, CurGroup},
                                                               {KeyProfileId, FocusedProfile()},
                                                               {KeyCritId, CurCrit},
                                                               {KeyQualityId, CurQuality},
                                                               {KeyControlId, CurControl}};
    for (const auto& [key, obj] : ids) {
        // Missing choices are left out of the stored state.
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
    // With nothing stored, the guard still sets StateRestored, so later choices are saved.
    if (state.Values().Count() == 0)
        return;
    // The group comes first, since its click reads the profiles that the child choice below needs.
    // Then comes the level, then the criterion or, when the stored criterion id is below 1, the
    // whole quality.
    DoMenuItemClick(FindMenuItem(state.GetAsInteger(KeyGroupId), typeid(TQmGroup), mnuGroupsItems));
    DoMenuItemClick(
        FindMenuItem(state.GetAsInteger(KeyControlId), typeid(TQmControl), mnuCtrlItems));
    if (state.GetAsInteger(KeyCritId) < 1)
        DoMenuItemClick(
            FindMenuItem(state.GetAsInteger(KeyQualityId), typeid(TQmQuality), mnuCritItems));
    else
        DoMenuItemClick(FindMenuItem(state.GetAsInteger(KeyCritId), typeid(TQmCrit), mnuCritItems));
    // The child is chosen last, from the group's freshly read profiles, and only in full mode with
    // a group chosen.
    if (FullMode() && CurGroup) {
        const QString profileId = state.GetAsString(KeyProfileId);
        if (TQmProfile* profile =
                profileId.isEmpty() ? nullptr : CurGroup->Profiles.FindByValue(KeyId, profileId))
            SelectObject(vstProfile, profile);
    }
}

void TfResults::actHelpExecute()
{
    // The help topic comes from the action's tag.
    ShowHelpByTag(actHelp);
}

// Actions ------------------------------------------------------------------------

void TfResults::UpdateActions()
{
    const bool childFocused = FocusedProfile() != nullptr;
    for (const auto& [report, action] : m_reportActions)
        action->setEnabled(RVReportEnabled(*report, FullMode(), childFocused, CurGroup != nullptr));
    // Applying answers needs a whole quality (no criterion), and copying results needs a
    // criterion; both need full mode, a focused child, a level and a quality.
    const bool quality = FullMode() && childFocused && CurControl && CurQuality;
    actApplyProfileAnswers->setEnabled(quality && !CurCrit);
    // The button shows only while a whole quality is chosen; its action
    // stays visible, since a hidden action no longer triggers.
    if (FullMode())
        SetToolVisible(tbParams, btnApplyAnswers, quality && !CurCrit);
    actResultsToClipbrd->setEnabled(quality && CurCrit);
    // Enabled in both modes: the level editor has no menu item in the
    // results-only mode (only a key of the shortcut file reaches it), and
    // random answers act on the tasks shown (after the child's password)
    // and ask before they replace the stored ones.
    actControlsEdit->setEnabled(true);
    actApplyRandomProfileAnswers->setEnabled(true);
    actHelp->setEnabled(true);
}
