// The catalogue tab's actions: the action list, the toolbars and context
// menus that show it, the handlers bound to each action, the enabling of
// every action, and the captions and hints from the term dictionary.

#include "app/catalogue/uQualityCaptions.h"
#include "app/catalogue/uQualityToolBar.h"
#include "app/catalogue/ufQuality.h"

#include "app/shell/udmRes.h"
#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "reports/uQmDocumentPresenter.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The hint code compares these pointers, not their text (see ItemHint), so every tree name stored
// in m_itemTrees must be one of these four constants. Another pointer with equal text would match
// none of them, and its item's hint would get no keys.
const char* const TreeQuality = "vstQuality";
const char* const TreeQuest = "vstQuest";
const char* const TreeScale = "vstScale";
const char* const TreeQualityScale = "vstQualityScale";

// The image index given to Image24 for each "Буфер обмена" submenu built in BuildPopupMenus.
constexpr int ImagePaste = 6;

// A text as a control shows it: the program's line breaks (CR LF) as Qt's.
QString Displayed(QString Text)
{
    // Text is taken by value, so the replace changes only the copy. For example, "line1" CR LF
    // "line2" comes back as "line1", one LF, "line2", which a label, tab or tooltip shows as two
    // lines.
    return Text.replace(CRLF, QStringLiteral("\n"));
}

// The label is named so that ApplyTerms can find it with findChild and give it its caption.
// PlainText makes a term's text show literally. A label built with Shown false (lblQuality,
// lblCrit) stays hidden but still exists, so a term can still reach it by name.
QLabel* AddLabel(TQualityToolBar* Bar, const char* Name, bool Bold, bool Shown = true)
{
    auto* label = new QLabel(Bar);
    label->setObjectName(QString::fromLatin1(Name));
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    if (Bold) {
        // Only the weight is set: the size follows the program's font size.
        QFont font;
        font.setBold(true);
        label->setFont(font);
    }
    Bar->AddWidget(label);
    label->setVisible(Shown);
    return label;
}

// The object name lets the menu be found by name. Parent owns the menu, so it lives as long as the
// form.
QMenu* NewMenu(const char* Name, QWidget* Parent)
{
    auto* menu = new QMenu(Parent);
    menu->setObjectName(QString::fromLatin1(Name));
    return menu;
}

} // namespace

// The action list ----------------------------------------------------------------

void TfQuality::BuildActions()
{
    // Every slot of m_actions is filled here, indexed by the action's id. AddButton, AddMenuItem,
    // ActionsUpdate and ApplyTerms all index m_actions without checks, so this must run before any
    // of them.
    for (int i = 0; i < qaCount; ++i) {
        const auto id = static_cast<TQualityAction>(i);
        const TQualityActionInfo& info = QualityActionInfo(id);
        auto* action = new QAction(info.Caption, this);
        action->setObjectName(QString::fromLatin1(info.Name));
        // The Tag from the action table, which handlers shared by several actions read through
        // QmTag(Sender). DoVstExpandCollapseExecute, for example, uses it as the level.
        SetQmTag(action, info.Tag);
        action->setIcon(Image24(info.Image));
        // The plain hint; the tooltip adds the keys (ApplyTerms).
        action->setStatusTip(info.Hint);
        // A click or key runs ExecuteAction rather than the handler itself. The enabling is
        // therefore checked again at that moment, and a forwarding action is sent on to its
        // target.
        connect(action, &QAction::triggered, this,
                [this, id] { RunOperation([&] { ExecuteAction(id); }); });
        m_actions[id] = action;
    }
}

// Every operation of the tab, bound to the actions that run it. An action
// without an operation stays disabled; the actions that run another one
// (QualityActionForwards) follow that one and take no handler.
void TfQuality::BindHandlers()
{
    // Several actions share one handler. The handler always receives the action (m_actions[Id]),
    // so it tells the cases apart by that action's Tag, or by InvokingItem for a menu item with a
    // caption of its own.
    Bind({qaExpand, qaCollapse}, &TfQuality::DoVstExpandCollapseExecute);
    Bind({qaHelp}, &TfQuality::actHelpExecute);
    Bind({qaSectionAdd, qaQualityAdd, qaCritAdd, qaQuestAdd, qaQuestAnswerAdd},
         &TfQuality::DoAddExecute);
    Bind({qaSQCEdit}, &TfQuality::actSQCEditExecute);
    Bind({qaQAEdit, qaQuestEditComment}, &TfQuality::actQAEditExecute);
    Bind({qaSQCDel}, &TfQuality::actSQCDelExecute);
    Bind({qaQADel}, &TfQuality::actQADelExecute);
    Bind({qaQuestAnswersDel}, &TfQuality::actQuestAnswersDelExecute);
    Bind({qaCritQuestAnswersDel}, &TfQuality::actCritQuestAnswersDelExecute);
    Bind({qaQualityScaleAdd, qaScaleAdd}, &TfQuality::actScaleAddExecute);
    Bind({qaQualityScaleEdit, qaScaleEdit}, &TfQuality::actScaleEditExecute);
    Bind({qaQualityScaleDel, qaScaleDel}, &TfQuality::actScaleDelExecute);
    Bind({qaQualityMoveUp, qaQualityMoveDown, qaQuestMoveUp, qaQuestMoveDown},
         &TfQuality::DoMoveNode);
    Bind({qaSectionToClipbrd, qaQualityToClipbrd, qaCritToClipbrd, qaQuestToClipbrd,
          qaCritScaleToClipbrd, qaQualityScaleToClipbrd},
         &TfQuality::actObjectToClipboardExecute);
    Bind({qaSectionFromClipbrd, qaQualityFromClipbrd, qaCritFromClipbrd},
         &TfQuality::DoObjectFromClipboardExecute);
    Bind({qaQuestFromClipbrd}, &TfQuality::actQuestFromClipbrdExecute);
    Bind({qaQualityScaleFromClipbrd, qaCritScaleFromClipbrd},
         &TfQuality::DoScaleFromClipbrdExecute);
    Bind({qaQualityShowAllQuests}, &TfQuality::actQualityShowAllQuestsExecute);
    Bind({qaCritPrint, qaQualityPrint}, &TfQuality::actPrintQuestsExecute);
    Bind({qaCritStatistics}, &TfQuality::actCritStatisticsExecute);
    Bind({qaQualityStatistics}, &TfQuality::actQualityStatisticsExecute);
}

// The lambda captures the member-function pointer and calls it on this through ->*. Each id gets
// its own copy of the lambda.
void TfQuality::Bind(std::initializer_list<TQualityAction> Ids, void (TfQuality::*Handler)(QAction*))
{
    for (TQualityAction id : Ids)
        SetHandler(id, [this, Handler](QAction* Sender) { (this->*Handler)(Sender); });
}

void TfQuality::SetHandler(TQualityAction Id, THandler Handler)
{
    // An id out of range, or a forwarding action, is silently given no handler. A forwarding
    // action's enabling then comes from its target alone.
    if (Id < 0 || Id >= qaCount || QualityActionForwards(Id))
        return;
    m_handlers[Id] = std::move(Handler);
    // The enabling is brought up to date at once. ActionsUpdate reads vstQuest, vstQuality and
    // mnuQuestQuestAnswerDel, so the trees and toolbars must exist before any handler is bound.
    ActionsUpdate();
}

// Toolbars and menus -------------------------------------------------------------

void TfQuality::NoteTree(QAction* Item, const char* TreeName)
{
    // An action shown in several places keeps the tree of the first.
    if (!m_itemTrees.contains(Item))
        m_itemTrees.insert(Item, TreeName);
}

QToolButton* TfQuality::AddButton(TQualityToolBar* Bar, const char* TreeName, TQualityAction Id,
                                  bool Shown)
{
    QToolButton* button = Bar->NewButton();
    // As the default action, the button follows the action's caption, image and enabled state. The
    // button itself is never enabled or disabled separately.
    button->setDefaultAction(m_actions[Id]);
    Bar->AddWidget(button);
    // A hidden item keeps its action: the action still runs by its keys.
    button->setVisible(Shown && !QualityActionInfo(Id).HiddenItems);
    // The action, not the button, is recorded. So the tree given here decides the keys in the
    // action's hint, unless the action was already recorded elsewhere.
    NoteTree(m_actions[Id], TreeName);
    return button;
}

QAction* TfQuality::AddMenuItem(QMenu* Menu, const char* TreeName, TQualityAction Id,
                                const char* Name, int Tag)
{
    QAction* action = m_actions[Id];
    // Without Name, the shared action itself goes into the menu. Its caption, hint and enabling
    // are then the same wherever it appears.
    if (!Name) {
        Menu->addAction(action);
        NoteTree(action, TreeName);
        return action;
    }
    // An item with a caption of its own: it runs its action and follows its
    // enabling; its Tag tells the handler which item ran it.
    auto* item = new QAction(action->icon(), action->text(), this);
    item->setObjectName(QString::fromLatin1(Name));
    SetQmTag(item, Tag);
    item->setEnabled(action->isEnabled());
    // The item copies the action's enabled state now and follows each change. ExecuteAction still
    // checks the action, not the item.
    connect(action, &QAction::enabledChanged, item, &QAction::setEnabled);
    // Passing item makes InvokingItem return it while the handler runs, so the handler can read
    // this item's Tag.
    connect(item, &QAction::triggered, this,
            [this, Id, item] { RunOperation([&] { ExecuteAction(Id, item); }); });
    // m_items lets ItemHint and ApplyTerms find the action behind the item.
    m_items.insert(item, Id);
    Menu->addAction(item);
    NoteTree(item, TreeName);
    return item;
}

void TfQuality::BuildToolBars()
{
    // This is a plain button with its own menu and no default action. InstantPopup makes any click
    // open the three add items. ActionsUpdate never enables or disables it.
    mnuAdd = tbQuality->NewButton();
    mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
    mnuAdd->setText(QStringLiteral("Добавить"));
    mnuAdd->setIcon(Image24(0));
    mnuAdd->setPopupMode(QToolButton::InstantPopup);
    QMenu* addItems = NewMenu("mnuAddItems", this);
    for (TQualityAction id : {qaSectionAdd, qaQualityAdd, qaCritAdd})
        AddMenuItem(addItems, TreeQuality, id);
    mnuAdd->setMenu(addItems);
    tbQuality->AddWidget(mnuAdd);
    // The hidden labels (lblQuality here, lblCrit below) are not kept in fields. They are
    // reachable only by name.
    AddLabel(tbQuality, "lblQuality", false, false);
    AddButton(tbQuality, TreeQuality, qaQualityEdit);
    AddButton(tbQuality, TreeQuality, qaQualityDel);
    tbQuality->AddBlank();
    AddLabel(tbQuality, "lblCrit", false, false);
    AddButton(tbQuality, TreeQuality, qaCritEdit);
    AddButton(tbQuality, TreeQuality, qaCritDel);
    tbQuality->AddBlank();
    AddButton(tbQuality, TreeQuality, qaSQCEdit);
    AddButton(tbQuality, TreeQuality, qaSQCDel);
    tbQuality->AddBlank();
    AddButton(tbQuality, TreeQuality, qaQualityMoveUp);
    AddButton(tbQuality, TreeQuality, qaQualityMoveDown);
    tbQuality->AddBlank();
    AddButton(tbQuality, TreeQuality, qaPrint);
    AddButton(tbQuality, TreeQuality, qaHelp);

    lblQualityScale = AddLabel(tbQualityScale, "lblQualityScale", true);
    for (TQualityAction id : {qaQualityScaleAdd, qaQualityScaleEdit, qaQualityScaleDel})
        AddButton(tbQualityScale, TreeQualityScale, id);
    tbQualityScale->AddBlank();
    AddButton(tbQualityScale, TreeQualityScale, qaQualityScaleToClipbrd);
    AddButton(tbQualityScale, TreeQualityScale, qaQualityScaleFromClipbrd);

    for (TQualityAction id : {qaScaleAdd, qaScaleEdit, qaScaleDel})
        AddButton(tbScale, TreeScale, id);
    tbScale->AddBlank();
    AddButton(tbScale, TreeScale, qaCritScaleToClipbrd);
    AddButton(tbScale, TreeScale, qaCritScaleFromClipbrd);

    lblQuest = AddLabel(tbQuest, "lblQuest", true);
    AddButton(tbQuest, TreeQuest, qaQuestAdd);
    AddButton(tbQuest, TreeQuest, qaQuestEdit);
    AddButton(tbQuest, TreeQuest, qaQuestDel);
    tbQuest->AddSeparator();
    lblQuestAnswer = AddLabel(tbQuest, "lblQuestAnswer", true);
    AddButton(tbQuest, TreeQuest, qaQuestAnswerAdd);
    AddButton(tbQuest, TreeQuest, qaQuestAnswerEdit);
    AddButton(tbQuest, TreeQuest, qaQuestAnswerDel);
    tbQuest->AddSeparator();
    AddButton(tbQuest, TreeQuest, qaQAEdit);
    AddButton(tbQuest, TreeQuest, qaQuestEditComment);
    // Deletes the focused task or answer; its drop-down deletes all answers
    // of the task or of the criterion.
    mnuQuestQuestAnswerDel = tbQuest->NewButton();
    mnuQuestQuestAnswerDel->setObjectName(QStringLiteral("mnuQuestQuestAnswerDel"));
    // The caption and image of qaQADel are copied once, at build time. The button has no default
    // action, so its enabled state is set at the end of ActionsUpdate.
    mnuQuestQuestAnswerDel->setText(m_actions[qaQADel]->text());
    mnuQuestQuestAnswerDel->setIcon(m_actions[qaQADel]->icon());
    // With MenuButtonPopup, the main part sends clicked and the arrow opens the two delete-all
    // items.
    mnuQuestQuestAnswerDel->setPopupMode(QToolButton::MenuButtonPopup);
    QMenu* delItems = NewMenu("mnuQuestQuestAnswerDelItems", this);
    AddMenuItem(delItems, TreeQuest, qaQuestAnswersDel, "btnQuestAnswersDel");
    AddMenuItem(delItems, TreeQuest, qaCritQuestAnswersDel, "btnCritQuestAnswersDel");
    mnuQuestQuestAnswerDel->setMenu(delItems);
    connect(mnuQuestQuestAnswerDel, &QToolButton::clicked, this, [this] {
        RunOperation([this] {
            // isEnabled here is the state from the last ActionsUpdate, and ExecuteAction checks it
            // again. When the focused row cannot be deleted, the click opens the menu, so the
            // answer deletions stay reachable from the main part too.
            if (m_actions[qaQADel]->isEnabled())
                ExecuteAction(qaQADel);
            else
                mnuQuestQuestAnswerDel->showMenu();
        });
    });
    tbQuest->AddWidget(mnuQuestQuestAnswerDel);
    // This button is never shown, but AddButton records TreeQuest for qaQADel. ItemHint looks that
    // tree up when it builds the combined button's hint, so the hint gets the task tree's keys.
    AddButton(tbQuest, TreeQuest, qaQADel, false);
    AddButton(tbQuest, TreeQuest, qaQuestMoveUp);
    AddButton(tbQuest, TreeQuest, qaQuestMoveDown);
    tbQuest->AddBlank();
    AddButton(tbQuest, TreeQuest, qaCritPrint);
    AddButton(tbQuest, TreeQuest, qaCritStatistics);

    // QMenu shows no tooltips by default, so each menu turns them on to show the hints that
    // ApplyTerms sets.
    for (QMenu* menu : {addItems, delItems})
        menu->setToolTipsVisible(true);
}

void TfQuality::BuildPopupMenus()
{
    const QString clipboard = QStringLiteral("Буфер обмена");
    // The submenu's caption is fixed text. Its name lets a term reach it through findChild.
    auto clipboardMenu = [&](QMenu* Menu, const char* Name) {
        QMenu* sub = Menu->addMenu(Image24(ImagePaste), clipboard);
        sub->setObjectName(QString::fromLatin1(Name));
        sub->setToolTipsVisible(true);
        return sub;
    };

    pmSection = NewMenu("pmSection", this);
    // Each named item is a QAction of its own, so an action placed in several menus under its own
    // caption needs a distinct name in each ("btnSQCEdit2", "3", "4"). The names let terms target
    // each item separately.
    AddMenuItem(pmSection, TreeQuality, qaQualityAdd, "btnQualityAdd2");
    pmSection->addSeparator();
    AddMenuItem(pmSection, TreeQuality, qaSQCEdit, "btnSQCEdit2");
    AddMenuItem(pmSection, TreeQuality, qaSQCDel, "btnSQCDel2");
    pmSection->addSeparator();
    QMenu* sub = clipboardMenu(pmSection, "mnuSectionClipboard");
    AddMenuItem(sub, TreeQuality, qaSectionToClipbrd);
    AddMenuItem(sub, TreeQuality, qaSectionFromClipbrd);
    sub->addSeparator();
    AddMenuItem(sub, TreeQuality, qaQualityFromClipbrd);

    pmQuality = NewMenu("pmQuality", this);
    AddMenuItem(pmQuality, TreeQuality, qaCritAdd, "btnCritAdd2");
    pmQuality->addSeparator();
    AddMenuItem(pmQuality, TreeQuality, qaSQCEdit, "btnSQCEdit3");
    AddMenuItem(pmQuality, TreeQuality, qaSQCDel, "btnSQCDel3");
    pmQuality->addSeparator();
    sub = clipboardMenu(pmQuality, "mnuQualityClipboard");
    AddMenuItem(sub, TreeQuality, qaQualityToClipbrd);
    AddMenuItem(sub, TreeQuality, qaQualityFromClipbrd);
    sub->addSeparator();
    AddMenuItem(sub, TreeQuality, qaCritFromClipbrd);
    AddMenuItem(pmQuality, TreeQuality, qaQualityShowAllQuests);
    AddMenuItem(pmQuality, TreeQuality, qaQualityStatistics);

    pmCrit = NewMenu("pmCrit", this);
    AddMenuItem(pmCrit, TreeQuality, qaSQCEdit, "btnSQCEdit4");
    AddMenuItem(pmCrit, TreeQuality, qaSQCDel, "btnSQCDel4");
    pmCrit->addSeparator();
    sub = clipboardMenu(pmCrit, "mnuCritClipboard");
    AddMenuItem(sub, TreeQuality, qaCritToClipbrd, "btnCritToClipbrd");
    AddMenuItem(sub, TreeQuality, qaCritFromClipbrd);
    sub->addSeparator();
    // qaQuestFromClipbrd is also placed in pmQuest under two names with Tags 1 and 0. The items
    // run the same handler, which can tell them apart only through InvokingItem()'s Tag. When the
    // action runs by its keys, the Tag read is the action's own.
    AddMenuItem(sub, TreeQuality, qaQuestFromClipbrd, "btnQuestFromClipbrd", 1);
    AddMenuItem(pmCrit, TreeQuality, qaCritPrint);
    AddMenuItem(pmCrit, TreeQuality, qaCritStatistics);

    pmQuest = NewMenu("pmQuest", this);
    AddMenuItem(pmQuest, TreeQuest, qaQuestAnswerAdd, "btnQuestAnswerAdd2");
    AddMenuItem(pmQuest, TreeQuest, qaQAEdit);
    AddMenuItem(pmQuest, TreeQuest, qaQADel);
    pmQuest->addSeparator();
    sub = clipboardMenu(pmQuest, "mnuQuestClipboard");
    AddMenuItem(sub, TreeQuest, qaQuestToClipbrd);
    AddMenuItem(sub, TreeQuest, qaQuestFromClipbrd, "btnQuestFromClipbrd2", 1);
    AddMenuItem(sub, TreeQuest, qaQuestFromClipbrd, "btnQuestAnswersFromClipbrd2", 0);

    pmQuestAnswer = NewMenu("pmQuestAnswer", this);
    AddMenuItem(pmQuestAnswer, TreeQuest, qaQAEdit);
    AddMenuItem(pmQuestAnswer, TreeQuest, qaQADel);

    for (QMenu* menu : {pmSection, pmQuality, pmCrit, pmQuest, pmQuestAnswer})
        menu->setToolTipsVisible(true);
}

// Running and enabling -----------------------------------------------------------

void TfQuality::ExecuteAction(TQualityAction Id, QAction* Item)
{
    // The range check also ends a forward whose target is qaCount.
    if (Id < 0 || Id >= qaCount)
        return;
    // As before any action runs, the enabling is brought up to date first
    // (the caller's RunOperation brings it up to date afterwards).
    ActionsUpdate();
    // A disabled action is ignored without any message, whether it was run by keys, by a button or
    // by a menu item.
    if (!m_actions[Id]->isEnabled())
        return;
    if (QualityActionForwards(Id)) {
        // The target is chosen from the focus at this moment and goes through the same checks.
        // Item is passed on, so InvokingItem still reports the item that was clicked.
        ExecuteAction(QualityActionTarget(Id, Focus()), Item);
        return;
    }
    // The previous item is restored when the scope ends, even if the handler throws. A handler
    // that runs another action through ExecuteAction therefore gets its own invoking item back
    // afterwards.
    QAction* const previous = m_invokingItem;
    m_invokingItem = Item ? Item : m_actions[Id];
    const auto done = qScopeGuard([this, previous] { m_invokingItem = previous; });
    // The handler is never empty here: ActionsUpdate enables a non-forwarding action only when it
    // has a handler.
    m_handlers[Id](m_actions[Id]);
}

TQualityFocus TfQuality::Focus() const
{
    // The flags depend on each other: Crit needs Quality, Answer needs Quest, and CritScaleRow
    // needs Crit. So a stale criterion with no current quality counts as no criterion.
    TQualityFocus f;
    const TQmQuality* quality = CurrentQuality();
    const TQmCrit* crit = CurrentCrit();
    const TQmQuest* quest = CurrentQuest();
    f.Section = CurrentSection() != nullptr;
    f.Quality = quality != nullptr;
    f.Crit = f.Quality && crit;
    f.Quest = quest != nullptr;
    f.Answer = f.Quest && CurrentQuestAnswer();
    f.QualityScaleRow = CurrentQualityScale() != nullptr;
    f.CritScaleRow = f.Crit && CurrentCritScale();
    f.QualityHasScale = quality && quality->Scales.Count() > 0;
    f.CritHasScale = crit && crit->Scales.Count() > 0;
    f.QuestHasAnswers = quest && quest->Answers.Count() > 0;
    const TQmTreeNode* questNode = vstQuest->FocusedNode();
    // Quest is also true on an answer row, because CurrentQuest gives the answer's task.
    // QuestFocused is true only when the focused row is a task itself.
    f.QuestFocused = questNode && dynamic_cast<const TQmQuest*>(questNode->Object());
    f.QuestPrevious = questNode && questNode->PrevSibling();
    f.QuestNext = questNode && questNode->NextSibling();
    const TQmTreeNode* qualityNode = vstQuality->FocusedNode();
    // Siblings of the focused catalogue row, whatever its class. For example, with the first of
    // three qualities focused, QualityPrevious is false and QualityNext is true.
    f.QualityPrevious = qualityNode && qualityNode->PrevSibling();
    f.QualityNext = qualityNode && qualityNode->NextSibling();
    f.Presenter = QmDocumentPresenterInstalled();
    return f;
}

void TfQuality::UpdateActions()
{
    ActionsUpdate();
}

void TfQuality::ActionsUpdate()
{
    // Two passes. Non-forwarding actions are decided first. A forwarding action then reads
    // enabled[target] as computed in the first pass, so the order of the passes must stay.
    // Example: a forwarding action whose rule holds, but whose target has no handler, stays
    // disabled.
    const TQualityFocus focus = Focus();
    std::array<bool, qaCount> enabled{};
    // An action runs its own handler, or the action it stands for.
    for (int i = 0; i < qaCount; ++i) {
        const auto id = static_cast<TQualityAction>(i);
        if (!QualityActionForwards(id))
            enabled[id] = QualityActionRule(id, focus) && m_handlers[id] != nullptr;
    }
    for (int i = 0; i < qaCount; ++i) {
        const auto id = static_cast<TQualityAction>(i);
        if (!QualityActionForwards(id))
            continue;
        const TQualityAction target = QualityActionTarget(id, focus);
        enabled[id] = QualityActionRule(id, focus) && target != qaCount && enabled[target];
    }
    for (int i = 0; i < qaCount; ++i)
        m_actions[i]->setEnabled(enabled[i]);
    // The combined delete button is enabled when any of the three actions it can run is enabled.
    mnuQuestQuestAnswerDel->setEnabled(enabled[qaQADel] || enabled[qaQuestAnswersDel] ||
                                       enabled[qaCritQuestAnswersDel]);
}

// Captions and hints -------------------------------------------------------------

void TfQuality::ApplyTerms()
{
    for (const TQualityCaption& caption : QualityTermCaptions()) {
        // findChild searches every descendant of the form by object name. A name that matches
        // nothing gives nullptr, and that caption is skipped.
        QObject* target = findChild<QObject*>(caption.Target);
        // The order of the branches matters. QLabel and TQmTreeView are widgets too, so only a
        // widget that is neither reaches the page branch. There, a widget that is not a page of
        // tcQuest gives index -1 and is left alone.
        if (auto* action = qobject_cast<QAction*>(target)) {
            if (caption.Caption)
                action->setText(Displayed(*caption.Caption));
            if (caption.Hint)
                action->setStatusTip(*caption.Hint);
        } else if (auto* label = qobject_cast<QLabel*>(target)) {
            if (caption.Caption)
                label->setText(Displayed(*caption.Caption));
            if (caption.Hint)
                label->setToolTip(Displayed(*caption.Hint));
        } else if (auto* tree = qobject_cast<TQmTreeView*>(target)) {
            if (caption.Caption)
                tree->SetColumnTitle(0, Displayed(*caption.Caption));
        } else if (auto* page = qobject_cast<QWidget*>(target); page && caption.Caption) {
            const int tab = tcQuest->indexOf(page);
            if (tab >= 0)
                tcQuest->setTabText(tab, Displayed(*caption.Caption));
        }
    }
    // The tooltips: each item's hint with the keys of its action.
    for (QAction* action : m_actions)
        ShowHint(action);
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        ShowHint(it.key());
    mnuQuestQuestAnswerDel->setToolTip(Displayed(ItemHint(mnuQuestQuestAnswerDel)));
}

void TfQuality::ShowHint(QAction* Item)
{
    const QString hint = ItemHint(Item);
    // A hint that only repeats the caption is not shown in a menu.
    Item->setToolTip(hint == Item->text() ? QString() : Displayed(hint));
}

QString TfQuality::ItemHint(QObject* Item) const
{
    auto* item = qobject_cast<QAction*>(Item);
    if (auto* button = qobject_cast<QToolButton*>(Item))
        item = button == mnuQuestQuestAnswerDel ? m_actions[qaQADel] : button->defaultAction();
    if (!item)
        return QString();
    // A menu item with a caption of its own runs an action: it shows its own
    // hint, else the action's, and the action's keys.
    QAction* action = m_items.contains(item) ? m_actions[m_items.value(item)] : item;
    // The fallbacks run in order: the item's own status tip, then the action's, then the item's
    // caption.
    QString hint = item->statusTip();
    if (hint.isEmpty())
        hint = action->statusTip();
    if (hint.isEmpty())
        hint = item->text();
    // The tree is looked up for the item, but the keys added are those of the action. An item with
    // no recorded tree gets no keys.
    const char* tree = m_itemTrees.value(item, nullptr);
    if (tree == TreeQuality)
        DoButtonDrawHintQuality(action, hint);
    else if (tree == TreeQuest)
        DoButtonDrawHintQuest(action, hint);
    else if (tree == TreeScale)
        DoButtonDrawHintScale(action, hint);
    else if (tree == TreeQualityScale)
        DoButtonDrawHintQualityScale(action, hint);
    return hint;
}

void TfQuality::DoButtonDrawHintQuality(QObject* Item, QString& Hint) const
{
    // The four hint handlers differ only in the tree name they pass with the form's class name to
    // AddShortCutToHint.
    AddShortCutToHint(Item, Hint, QString::fromLatin1(metaObject()->className()),
                      QString::fromLatin1(TreeQuality));
}

void TfQuality::DoButtonDrawHintQuest(QObject* Item, QString& Hint) const
{
    AddShortCutToHint(Item, Hint, QString::fromLatin1(metaObject()->className()),
                      QString::fromLatin1(TreeQuest));
}

void TfQuality::DoButtonDrawHintScale(QObject* Item, QString& Hint) const
{
    AddShortCutToHint(Item, Hint, QString::fromLatin1(metaObject()->className()),
                      QString::fromLatin1(TreeScale));
}

void TfQuality::DoButtonDrawHintQualityScale(QObject* Item, QString& Hint) const
{
    AddShortCutToHint(Item, Hint, QString::fromLatin1(metaObject()->className()),
                      QString::fromLatin1(TreeQualityScale));
}

// The tab's own handlers ---------------------------------------------------------

void TfQuality::DoVstExpandCollapseExecute(QAction* Sender)
{
    // The action applies to whichever tree has keyboard focus, and only when that tree lies inside
    // this tab. The level is the action's own Tag, because Sender is always the action.
    auto* tree = qobject_cast<TQmTreeView*>(QApplication::focusWidget());
    if (tree && isAncestorOf(tree))
        ExpandCollapseLevel(tree, QmTag(Sender), true);
}

void TfQuality::actHelpExecute(QAction* Sender)
{
    // Help is chosen by the Tag of the action that ran.
    ShowHelpByTag(Sender);
}
