// The catalogue tab's actions on a fixture database: the enabled set in each
// state of the trees, nothing enabled without its operation, the actions
// that run another one (print choosing the criterion or the quality), the
// menu items with captions of their own, the captions and hints from the
// term dictionary, the keys in the hints, expand and collapse, help, and the
// keys the main window routes to the tab.

#include "app/shell/ufMain.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmQualityFixture.h"
#include "tests/app/support/QmResultsTest.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <functional>

namespace {

using TNames = QStringList;

// Expected enabled in every focus state of the table below once handlers are recorded;
// emptyCatalogue expects exactly these with an empty catalogue. The lists are joined with + in the
// data rows, and their order does not matter because both sides of each comparison are sorted.
const TNames Always = {"actSectionAdd",         "actQualityToClipbrd",
                       "actQualityFromClipbrd", "actCritToClipbrd",
                       "actCritFromClipbrd",    "actQualityScaleFromClipbrd",
                       "actCritScaleFromClipbrd", "actExpand",
                       "actCollapse",           "actHelp"};
// Added for any focused catalogue row: every row of enabledByState_data includes these, directly
// or through quality1.
const TNames Section = {"actSQCEdit", "actSQCDel", "actQualityAdd", "actSectionToClipbrd",
                        "actSectionFromClipbrd"};
// Added once a quality or criterion row is focused. actPrint is the general print that
// actionsThatRunAnother expects to run either the criterion print or the quality print.
const TNames Quality = {"actQualityEdit",     "actQualityDel",           "actQualityStatistics",
                        "actCritAdd",         "actQualityScaleAdd",      "actQualityShowAllQuests",
                        "actPrint"};
// The edit, delete and copy actions for a focused row of the quality scale tree; with no such row
// focused, only actQualityScaleToClipbrd of these stays enabled.
const TNames QualityScaleRow = {"actQualityScaleToClipbrd", "actQualityScaleEdit",
                                "actQualityScaleDel"};
// Added when a criterion row is focused in the catalogue tree.
const TNames Crit = {"actCritEdit", "actCritDel",  "actCritStatistics",      "actCritPrint",
                     "actScaleAdd", "actQuestAdd", "actCritQuestAnswersDel", "actQuestFromClipbrd"};
// Added when a task or an answer row is focused in the task tree.
const TNames Quest = {"actQAEdit", "actQADel", "actQuestEdit", "actQuestDel", "actQuestAnswerAdd"};

// Takes the list by value, so the caller's list is left as it was. Duplicates are kept, so a name
// listed twice in an expected set makes the comparison fail.
TNames Sorted(TNames Names)
{
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Walks each id from 0 to qaCount - 1, which relies on the action ids being contiguous. It
// collects the object names of the enabled actions and sorts them so they can be compared with an
// expected set.
TNames EnabledActions(const TfQuality* View)
{
    TNames names;
    for (int i = 0; i < qaCount; ++i) {
        const QAction* action = View->Action(static_cast<TQualityAction>(i));
        if (action->isEnabled())
            names << action->objectName();
    }
    return Sorted(names);
}

// Returns the first tool button below the view whose default action is Action, or nullptr when no
// button shows it.
QToolButton* ButtonOf(const TfQuality* View, QAction* Action)
{
    for (QToolButton* button : View->findChildren<QToolButton*>()) {
        if (button->defaultAction() == Action)
            return button;
    }
    return nullptr;
}

// The caption and the plain hint of a control (without keys), by the kind
// of control.
QPair<QString, QString> CaptionOf(const TfQuality* View, const QString& Name)
{
    // findChild searches recursively by object name. The result is tried as an action, then a
    // label, then a tree; any other name is taken to be a page of the tcQuest tab widget.
    QObject* target = View->findChild<QObject*>(Name);
    if (auto* action = qobject_cast<QAction*>(target))
        return {action->text(), action->statusTip()};
    if (auto* label = qobject_cast<QLabel*>(target))
        return {label->text(), label->toolTip()};
    if (auto* tree = qobject_cast<TQmTreeView*>(target))
        return {tree->ColumnTitle(0), QString()};
    // Fallback for tab pages such as "tsQuest": the caption is the page's tab text, and there is
    // no hint to check.
    auto* tabs = View->findChild<QTabWidget*>("tcQuest");
    return {tabs->tabText(tabs->indexOf(qobject_cast<QWidget*>(target))), QString()};
}

// The term dictionary as key=value lines, handed to the fixture by captionsFromTerms. Several
// values contain "|", so the captions table can show where the bar is kept as written and where it
// becomes a line break. Each numbered suffix is a separate dictionary key.
const QString LineBreakTerms = QStringLiteral("Section=Раздел|программы\n"
                                              "Section4=Раздел\n"
                                              "Quality=Качество\n"
                                              "Quality2=Качества\n"
                                              "Quality4=Качество\n"
                                              "Crit=Крит|ерий\n"
                                              "Crit2=Критерия\n"
                                              "Crit4=Критерий\n"
                                              "Crits2=Критериев\n"
                                              "Quest=Задание\n"
                                              "Quest2=Задания\n"
                                              "Quest4=Задание|ребенку\n"
                                              "Quests=Задания\n"
                                              "Quests4=Задания\n"
                                              "QuestToolbar=Задания\n"
                                              "QuestAnswer=Ответ\n"
                                              "QuestAnswer4=Ответ\n"
                                              "QuestAnswer5=Ответами\n"
                                              "QuestAnswers=Ответы\n"
                                              "QuestAnswers4=Ответы\n"
                                              "QuestAnswerToolbar=Ответы\n"
                                              "Scales=Шкала\n"
                                              "Scales4=Шкалу|оценок\n");

} // namespace

// Each slot builds its own fixture and view, so no state is carried from one slot to the next.
class TestUfQualityActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enabledByState_data();
    void enabledByState();
    void emptyCatalogue();
    void nothingRunsWithoutItsOperation();
    void actionsThatRunAnother();
    void menuItemsRunTheirAction();
    void captionsFromTerms_data();
    void captionsFromTerms();
    void hintsShowTheSampleKeys();
    void expandAndCollapse();
    void helpOpensItsTopic();
    void mainWindowRoutesKeys();
    void everyShownActionIsReachableFromTheKeyboard();
};

// Each row names the focused rows in the catalogue, task and criterion scale trees, whether the
// quality scale tree loses its focus, and the full set of actions expected enabled.
void TestUfQualityActions::enabledByState_data()
{
    QTest::addColumn<QString>("kind"); // focused row of the catalogue tree
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("questKind"); // focused row of the task tree ("" none)
    QTest::addColumn<int>("questId");
    QTest::addColumn<int>("scaleId");        // focused criterion scale row (0 none)
    QTest::addColumn<bool>("noQualityScale"); // no row of the quality scale focused
    QTest::addColumn<TNames>("enabled");

    // Criterion 1 can only move down and has scale rows, so it also gets actCritScaleToClipbrd.
    // Criterion 2 can only move up. The move actions are added per row as the focused row's
    // position calls for.
    const TNames quality1 = Always + Section + Quality + QualityScaleRow;
    const TNames crit1 = quality1 + Crit + TNames{"actCritScaleToClipbrd"};
    const TNames crit2 = quality1 + Crit + TNames{"actQualityMoveUp"};
    // With the fixture's two sections, the first one enables only the move-down action and the
    // last one only the move-up action.
    QTest::newRow("first section")
        << "section" << 1 << "" << 0 << 0 << false
        << Always + Section + TNames{"actQualityMoveDown"};
    QTest::newRow("last section")
        << "section" << 2 << "" << 0 << 0 << false
        << Always + Section + TNames{"actQualityMoveUp"};
    QTest::newRow("quality with scale rows")
        << "quality" << 1 << "" << 0 << 0 << false
        << quality1 + TNames{"actQualityPrint", "actQualityMoveDown"};
    // Clearing the focus of the quality scale tree removes its row's edit and delete actions but
    // keeps its copy action. Compare this with the row above, which includes all of
    // QualityScaleRow.
    QTest::newRow("quality, no scale row focused")
        << "quality" << 1 << "" << 0 << 0 << true
        << Always + Section + Quality +
               TNames{"actQualityScaleToClipbrd", "actQualityPrint", "actQualityMoveDown"};
    // Quality 2 has no scale rows, so none of QualityScaleRow is expected. It is the later
    // quality, so it can only move up.
    QTest::newRow("quality without scale rows")
        << "quality" << 2 << "" << 0 << 0 << false
        << Always + Section + Quality + TNames{"actQualityPrint", "actQualityMoveUp"};
    QTest::newRow("criterion with scale rows")
        << "crit" << 1 << "" << 0 << 0 << false << crit1 + TNames{"actQualityMoveDown"};
    QTest::newRow("criterion without scale rows") << "crit" << 2 << "" << 0 << 0 << false << crit2;
    // Focusing scale row 5 in the criterion scale tree adds only that scale's edit and delete
    // actions on top of crit1.
    QTest::newRow("criterion scale row")
        << "crit" << 1 << "" << 0 << 5 << false
        << crit1 + TNames{"actQualityMoveDown", "actScaleEdit", "actScaleDel"};
    // Task 12 is the first task and task 11 the last, so the ids do not follow the row order. The
    // answer-deleting action for a task comes only with a task that has answers, and the comment
    // action comes with every task row.
    QTest::newRow("first task, with answers")
        << "crit" << 1 << "quest" << 12 << 0 << false
        << crit1 + Quest +
               TNames{"actQualityMoveDown", "actQuestEditComment", "actQuestToClipbrd",
                      "actQuestAnswersDel", "actQuestMoveDown"};
    QTest::newRow("last task")
        << "crit" << 1 << "quest" << 11 << 0 << false
        << crit1 + Quest +
               TNames{"actQualityMoveDown", "actQuestEditComment", "actQuestToClipbrd",
                      "actQuestAnswersDel", "actQuestMoveUp"};
    // The only task of criterion 2 has no answers and no siblings, so neither move action nor the
    // answer-deleting action is expected.
    QTest::newRow("only task, without answers")
        << "crit" << 2 << "quest" << 21 << 0 << false
        << crit2 + Quest + TNames{"actQuestEditComment"};
    // Answer rows drop the task-only actions actQuestEditComment and actQuestAnswersDel and gain
    // the answer edit and delete actions. The task move actions follow the first/last pattern of
    // answers 121 and 122.
    QTest::newRow("first answer")
        << "crit" << 1 << "answer" << 121 << 0 << false
        << crit1 + Quest +
               TNames{"actQualityMoveDown", "actQuestAnswerEdit", "actQuestAnswerDel",
                      "actQuestToClipbrd", "actQuestMoveDown"};
    QTest::newRow("last answer")
        << "crit" << 1 << "answer" << 122 << 0 << false
        << crit1 + Quest +
               TNames{"actQualityMoveDown", "actQuestAnswerEdit", "actQuestAnswerDel",
                      "actQuestToClipbrd", "actQuestMoveUp"};
}

// Focus is applied in a fixed order: first the catalogue row, then the task or answer row, then
// the criterion scale row, and last the quality scale focus is cleared. The nodes in the task and
// scale trees are looked up only after the catalogue row is focused.
void TestUfQualityActions::enabledByState()
{
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(QString, questKind);
    QFETCH(int, questId);
    QFETCH(int, scaleId);
    QFETCH(bool, noQualityScale);
    QFETCH(TNames, enabled);

    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    // As if every operation were there.
    f.RecordHandlers();
    // CatalogueNode resolves the kind string ("section", "quality", "crit") and the id to a node
    // of vstQuality.
    f.Focus("vstQuality", f.CatalogueNode(kind, id));
    if (questKind == "quest")
        f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", questId));
    else if (questKind == "answer")
        f.Focus("vstQuest", f.NodeOf<TQmQuestAnswer>("vstQuest", questId));
    if (scaleId)
        f.Focus("vstScale", f.NodeOf<TQmScale>("vstScale", scaleId));
    // Clearing the focus comes after the other focus changes, so what is compared is the state
    // with no quality scale row focused.
    if (noQualityScale)
        f.Tree("vstQualityScale")->SetFocusedNode(nullptr);
    // Both sides are sorted, so any missing or extra action makes the comparison fail.
    QCOMPARE(EnabledActions(view), Sorted(enabled));
}

void TestUfQualityActions::emptyCatalogue()
{
    // The false argument gives the fixture an empty catalogue, as the test name and the expected
    // set show.
    TQualityFixture f(false);
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.RecordHandlers();
    // With no rows, only the actions that need no row stay enabled.
    QCOMPARE(EnabledActions(view), Sorted(Always));
    // The split button has nothing to delete.
    QVERIFY(!view->findChild<QToolButton*>("mnuQuestQuestAnswerDel")->isEnabled());
}

// Checks that an action whose operation has no handler stays disabled whatever the focus, and that
// binding and unbinding a handler later switches the action and the actions that run it.
void TestUfQualityActions::nothingRunsWithoutItsOperation()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    // Criterion 1 with answer 121 is the "first answer" state of the table, where many actions
    // would be enabled if their handlers were bound.
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuestAnswer>("vstQuest", 121));
    // With every operation but the tab's own ones unbound, only those run.
    for (int i = 0; i < qaCount; ++i)
        if (i != qaExpand && i != qaCollapse && i != qaHelp)
            view->SetHandler(TQualityAction(i), {});
    // Only expand, collapse and help keep their own handlers, so they are the only ones left
    // enabled despite the rich focus.
    QCOMPARE(EnabledActions(view), Sorted({"actExpand", "actCollapse", "actHelp"}));
    // The menu item btnSQCEdit4 is expected to follow the operation it runs, not just its own
    // handler.
    QVERIFY(!view->findChild<QAction*>("btnSQCEdit4")->isEnabled());
    QVERIFY(!view->findChild<QToolButton*>("mnuQuestQuestAnswerDel")->isEnabled());

    // An operation bound later enables its action, and the ones that run it.
    f.Runs.clear();
    // Binding qaSQCEdit alone also enables qaCritEdit, which runs it. qaQuestEdit stays disabled
    // because it runs actQAEdit, which is still unbound.
    view->SetHandler(qaSQCEdit, [&f](QAction*) { f.Runs << "edit"; });
    QVERIFY(view->Action(qaSQCEdit)->isEnabled());
    QVERIFY(view->Action(qaCritEdit)->isEnabled());
    QVERIFY(!view->Action(qaQuestEdit)->isEnabled());
    // Triggering the criterion edit reaches the lambda bound to qaSQCEdit, so Runs holds exactly
    // one "edit".
    view->Action(qaCritEdit)->trigger();
    QCOMPARE(f.Runs, TNames{"edit"});
    // Unbinding again disables the action that depends on it; the test expects the enabled state
    // to follow each SetHandler call.
    view->SetHandler(qaSQCEdit, {});
    QVERIFY(!view->Action(qaCritEdit)->isEnabled());
}

void TestUfQualityActions::actionsThatRunAnother()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.RecordHandlers();
    // Clears the shared f.Runs before each trigger, so each comparison sees only the handlers
    // started by that one trigger. With RecordHandlers, each run is recorded under the name of the
    // action whose handler ran.
    auto run = [&](TQualityAction Id) {
        f.Runs.clear();
        view->Action(Id)->trigger();
        return f.Runs;
    };
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    // With criterion 1 current, both the criterion's and the quality's edit and delete actions end
    // up in the shared section/quality/criterion operations.
    QCOMPARE(run(qaCritEdit), TNames{"actSQCEdit"});
    QCOMPARE(run(qaCritDel), TNames{"actSQCDel"});
    QCOMPARE(run(qaQualityEdit), TNames{"actSQCEdit"});
    QCOMPARE(run(qaQualityDel), TNames{"actSQCDel"});
    // The general print runs the criterion print while a criterion is current.
    QCOMPARE(run(qaPrint), TNames{"actCritPrint"});
    f.Focus("vstQuest", f.NodeOf<TQmQuestAnswer>("vstQuest", 122));
    // With answer 122 focused, the edit and delete actions of both answers and tasks reach the
    // actQAEdit and actQADel operations.
    QCOMPARE(run(qaQuestAnswerEdit), TNames{"actQAEdit"});
    QCOMPARE(run(qaQuestAnswerDel), TNames{"actQADel"});
    QCOMPARE(run(qaQuestEdit), TNames{"actQAEdit"});
    QCOMPARE(run(qaQuestDel), TNames{"actQADel"});

    // With quality 2 focused and no criterion current, print runs the quality print, and the
    // criterion edit runs nothing.
    f.Focus("vstQuality", f.NodeOf<TQmQuality>("vstQuality", 2));
    QCOMPARE(run(qaPrint), TNames{"actQualityPrint"});
    QCOMPARE(run(qaCritEdit), TNames{});
    // On a section row print is disabled, and triggering it anyway records nothing.
    f.Focus("vstQuality", f.NodeOf<TQmSection>("vstQuality", 1));
    QVERIFY(!view->Action(qaPrint)->isEnabled());
    QCOMPARE(run(qaPrint), TNames{});
    // The tab's actions run only when enabled, however they are asked to.
    view->ExecuteAction(qaCritPrint);
    QVERIFY(f.Runs.isEmpty());
}

void TestUfQualityActions::menuItemsRunTheirAction()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.RecordHandlers();
    // Looks up menu items and actions alike by object name; menu items carry "btn" names and
    // actions carry "act" names.
    auto item = [view](const char* Name) { return view->findChild<QAction*>(Name); };
    auto run = [&](const char* Name) {
        f.Runs.clear();
        item(Name)->trigger();
        return f.Runs;
    };
    f.Focus("vstQuality", f.NodeOf<TQmSection>("vstQuality", 1));
    QVERIFY(item("btnSQCEdit2")->isEnabled());
    QVERIFY(!item("btnCritAdd2")->isEnabled());
    // A menu item's run is recorded with the operation's name, the name of the item that sent it
    // and a trailing value, so items that share an operation can be told apart.
    QCOMPARE(run("btnSQCDel2"), TNames{"actSQCDel by btnSQCDel2 0"});

    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    QVERIFY(item("btnCritAdd2")->isEnabled());
    QCOMPARE(run("btnCritToClipbrd"), TNames{"actCritToClipbrd by btnCritToClipbrd 0"});
    // btnQuestFromClipbrd, btnQuestFromClipbrd2 and btnQuestAnswersFromClipbrd2 all run
    // actQuestFromClipbrd. Only the sender name and the trailing value (1, 1, 0) differ.
    QCOMPARE(run("btnQuestFromClipbrd"), TNames{"actQuestFromClipbrd by btnQuestFromClipbrd 1"});
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    QCOMPARE(run("btnQuestFromClipbrd2"), TNames{"actQuestFromClipbrd by btnQuestFromClipbrd2 1"});
    QCOMPARE(run("btnQuestAnswersFromClipbrd2"),
             TNames{"actQuestFromClipbrd by btnQuestAnswersFromClipbrd2 0"});
    QCOMPARE(run("btnQuestAnswersDel"), TNames{"actQuestAnswersDel by btnQuestAnswersDel 0"});
    // A key runs the action itself.
    QCOMPARE(run("actQuestFromClipbrd"), TNames{"actQuestFromClipbrd"});

    // The answer's row: deleting all answers of a task needs the task's row.
    f.Focus("vstQuest", f.NodeOf<TQmQuestAnswer>("vstQuest", 121));
    // On an answer row, deleting the task's answers is disabled, while deleting all answers of the
    // criterion stays enabled.
    QVERIFY(!item("btnQuestAnswersDel")->isEnabled());
    QVERIFY(item("btnCritQuestAnswersDel")->isEnabled());

    // The captions of a menu, as the sample vocabulary makes them.
    auto* menu = view->findChild<QMenu*>("pmSection");
    TNames captions;
    for (QAction* action : menu->actions())
        captions << action->text();
    // The empty strings are separators, and the last entry opens the clipboard submenu read below.
    QCOMPARE(captions, (TNames{"Добавить интегративный показатель", "", "Изменить раздел",
                               "Удалить раздел", "", "Буфер обмена"}));
    captions.clear();
    // Reads the submenu of the last entry of pmSection, checked above to be "Буфер обмена".
    for (QAction* action : menu->actions().last()->menu()->actions())
        captions << action->text();
    QCOMPARE(captions, (TNames{"Скопировать раздел", "Вставить раздел", "",
                               "Вставить интегративный показатель"}));
}

void TestUfQualityActions::captionsFromTerms_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("caption");
    // Rows pass QString() to skip the hint check, while "" requires an empty hint.
    QTest::addColumn<QString>("hint"); // its own hint; null: not checked

    const QString t = LineBreakTerms;
    // Words taken as stored keep their "|"; words taken as terms break the line.
    QTest::newRow("section add") << t << "actSectionAdd" << "Раздел|программы"
                                 << "Добавить раздел|программы";
    // The caption keeps the stored bar as written, while the hint turns the bar into a CRLF break.
    QTest::newRow("criterion add") << t << "actCritAdd" << "Крит|ерий"
                                   << "Добавить крит\r\nерий";
    // Here the term's bar becomes "\n" in the caption and "\r\n" in the hint.
    QTest::newRow("task add") << t << "actQuestAdd" << "Добавить задание\nребенку"
                              << "Добавить задание\r\nребенку";
    // The caption stops after the answer word, while the hint adds the task term and breaks it at
    // its bar.
    QTest::newRow("answer add") << t << "actQuestAnswerAdd" << "Добавить ответ"
                                << "Добавить ответ в задание\r\nребенку";
    QTest::newRow("task copy") << t << "actQuestToClipbrd" << "Скопировать задание|ребенку"
                               << "Скопировать задание|ребенку в буфер обмена";
    // The caption puts a "\n" before the term and keeps its bar, while the hint keeps the bar with
    // no break at all.
    QTest::newRow("scale copy") << t << "actCritScaleToClipbrd" << "Скопировать \nшкалу|оценок"
                                << "Скопировать шкалу|оценок в буфер обмена";
    QTest::newRow("scale paste") << t << "actQualityScaleFromClipbrd"
                                 << "Вставить \nшкалу|оценок"
                                 << "Вставить шкалу|оценок из буфера обмена";
    // Both print actions share the caption "Печать" and are told apart only by their hints.
    QTest::newRow("criterion print") << t << "actCritPrint" << "Печать"
                                     << "Распечатать задания";
    QTest::newRow("quality print") << t << "actQualityPrint" << "Печать"
                                   << "Распечатать все задания из критериев";
    QTest::newRow("all tasks") << t << "actQualityShowAllQuests" << "Показать все задания"
                               << "Показать все задания из критериев качества";
    QTest::newRow("task paste item")
        << t << "btnQuestFromClipbrd" << "Вставить задание\nребенку"
        << "Вставить задание\r\nребенку c ответами из буфера обмена";
    QTest::newRow("task paste item 2")
        << t << "btnQuestFromClipbrd2" << "Вставить задание\nребенку"
        << "Вставить задание\r\nребенку c ответами из буфера обмена в качество";
    QTest::newRow("answers paste item")
        << t << "btnQuestAnswersFromClipbrd2" << "Вставить ответы"
        << "Вставить ответы из буфера обмена в задание\r\nребенку";
    // The hint is "", not null, so this row requires the menu item's own hint to be empty.
    QTest::newRow("criterion edit item") << t << "btnSQCEdit4" << "Изменить критерий" << "";
    QTest::newRow("task answers delete")
        << t << "btnQuestAnswersDel" << "Удалить все ответы задания"
        << "Удалить все ответы текущего задания";
    QTest::newRow("criterion answers delete")
        << t << "btnCritQuestAnswersDel" << "Удалить все ответы критерия"
        << "Удалить все ответы текущего критерия";
    QTest::newRow("quality scale label") << t << "lblQualityScale" << "Шкала\nкачества"
                                         << QString();
    QTest::newRow("task toolbar label") << t << "lblQuest" << "Задания:" << QString();
    // The label's text is empty; the term appears only in its hint, broken at the bar with "\n".
    QTest::newRow("criterion label") << t << "lblCurCrit" << "" << "Текущий крит\nерий";
    QTest::newRow("tasks tab") << t << "tsQuest" << "Задания критерия" << QString();
    QTest::newRow("scale tab") << t << "tsScale" << "Шкала критерия" << QString();
    // The column title joins the section, quality and criterion terms with " / ", and each bar
    // becomes "\n".
    QTest::newRow("catalogue column") << t << "vstQuality"
                                      << "Раздел\nпрограммы / Качество / Крит\nерий"
                                      << QString();
    QTest::newRow("task column") << t << "vstQuest" << "Задание / Ответ" << QString();

    // An empty dictionary leaves the fixed words; nothing is hidden.
    const QString none = QStringLiteral("");
    // With no terms, the section-add caption is empty because it consists of the term alone; the
    // hint keeps the fixed word and its trailing space.
    QTest::newRow("no terms: section add") << none << "actSectionAdd" << "" << "Добавить ";
    QTest::newRow("no terms: task add") << none << "actQuestAdd" << "Добавить " << "Добавить ";
    QTest::newRow("no terms: label") << none << "lblQuest" << ":" << QString();
    QTest::newRow("no terms: tab") << none << "tsQuest" << " " << QString();
    QTest::newRow("no terms: column") << none << "vstQuest" << " / " << QString();
    // The two spaces in the caption and the hint are the blanks left around the missing terms.
    QTest::newRow("no terms: answers delete")
        << none << "btnQuestAnswersDel" << "Удалить все  " << "Удалить все  текущего ";
}

void TestUfQualityActions::captionsFromTerms()
{
    QFETCH(QString, terms);
    QFETCH(QString, target);
    QFETCH(QString, caption);
    QFETCH(QString, hint);

    // The fixture is built with a non-empty catalogue and this row's dictionary text.
    TQualityFixture f(true, terms);
    TfQuality* view = f.Open();
    QVERIFY(view);
    const auto shown = CaptionOf(view, target);
    QCOMPARE(shown.first, caption);
    // A null hint skips the check, as the data table's column comment says.
    if (!hint.isNull())
        QCOMPARE(shown.second, hint);
    // Only action and menu item names ("act", "btn") are checked for visibility; labels, trees and
    // tab pages are not QActions.
    if (target.startsWith("act") || target.startsWith("btn"))
        QVERIFY(view->findChild<QAction*>(target)->isVisible());
}

void TestUfQualityActions::hintsShowTheSampleKeys()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    const QString br = CRLF;
    // Finds the toolbar button showing the given action, for ItemHint to describe.
    auto button = [view](TQualityAction Id) { return ButtonOf(view, view->Action(Id)); };
    // ItemHint joins the caption and the parenthesised, comma-separated key list with CRLF. For
    // example, the edit button gives "Изменить" + CRLF + "(F2, Enter)".
    QCOMPARE(view->ItemHint(button(qaSQCEdit)), "Изменить" + br + "(F2, Enter)");
    QCOMPARE(view->ItemHint(button(qaQualityMoveUp)), "Переместить вверх" + br + "(Ctrl+Up)");
    QCOMPARE(view->ItemHint(button(qaPrint)), "Печать" + br + "(Ctrl+P)");
    QCOMPARE(view->ItemHint(button(qaHelp)), "Справка" + br + "(F1)");
    QCOMPARE(view->ItemHint(button(qaQuestAdd)), "Добавить задание" + br + "(Ins)");
    QCOMPARE(view->ItemHint(button(qaQuestAnswerAdd)),
             "Добавить ответ в задание" + br + "(Shift+Ins)");
    QCOMPARE(view->ItemHint(button(qaQuestEditComment)),
             "Показать комментарий" + br + "(Shift+F2)");
    QCOMPARE(view->ItemHint(button(qaScaleDel)), "Удалить" + br + "(Del)");
    QCOMPARE(view->ItemHint(button(qaQualityScaleToClipbrd)),
             "Скопировать шкалу в буфер обмена" + br + "(Ctrl+C)");
    // The criterion statistics action has no key in the sample installation, so its hint is the
    // caption alone, with no CRLF.
    QCOMPARE(view->ItemHint(button(qaCritStatistics)), QString("Статистика"));
    // The split delete button is expected to show the Del key, like the scale delete button.
    QCOMPARE(view->ItemHint(view->findChild<QToolButton*>("mnuQuestQuestAnswerDel")),
             "Удалить" + br + "(Del)");
    // Menu items: the keys of the action they run, for the tree of their menu.
    QCOMPARE(view->ItemHint(view->Action(qaSectionAdd)), "Добавить раздел" + br + "(Shift+Ins)");
    // Menu items show the keys of the action they run, taken for the tree their menu belongs to.
    // The same edit operation therefore gets "(F2, Enter)", while the task answers delete item
    // gets "(Shift+Del)".
    QCOMPARE(view->ItemHint(view->findChild<QAction*>("btnSQCEdit2")),
             "Изменить раздел" + br + "(F2, Enter)");
    QCOMPARE(view->ItemHint(view->findChild<QAction*>("btnQuestFromClipbrd2")),
             "Вставить задание c ответами из буфера обмена в интегративный показатель" + br +
                 "(Ctrl+V)");
    QCOMPARE(view->ItemHint(view->findChild<QAction*>("btnQuestAnswersDel")),
             "Удалить все ответы текущего задания" + br + "(Shift+Del)");

    // The tooltips show them on two lines; a menu shows no hint that only
    // repeats the caption.
    QCOMPARE(button(qaSQCEdit)->toolTip(), QString("Изменить\n(F2, Enter)"));
    QCOMPARE(view->findChild<QAction*>("btnSQCEdit3")->toolTip(),
             QString("Изменить интегративный показатель\n(F2, Enter)"));
    // The section copy action's tooltip has no key line, unlike the button and menu item tooltips
    // above.
    QCOMPARE(view->Action(qaSectionToClipbrd)->toolTip(),
             QString("Скопировать раздел в буфер обмена"));
    QToolButton* edit = button(qaSQCEdit);
    // A synthetic tooltip event 2 pixels inside the edit button, with its global position mapped
    // from the same point.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &help);
    // QTRY_COMPARE keeps processing events until the shown tooltip text matches or the wait times
    // out.
    QTRY_COMPARE(QToolTip::text(), QString("Изменить\n(F2, Enter)"));
    // Hides the tooltip so it does not stay up for the tests that follow.
    QToolTip::hideText();
}

void TestUfQualityActions::expandAndCollapse()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    // The keyboard focus checks below need the view's window to be active.
    QVERIFY(QTest::qWaitForWindowActive(view->window()));
    TQmTreeView* tree = f.Tree("vstQuality");
    TQmTreeNode* section = f.NodeOf<TQmSection>("vstQuality", 1);
    TQmTreeNode* quality = f.NodeOf<TQmQuality>("vstQuality", 1);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 2));
    tree->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), tree);

    // Collapse folds one level: the quality of criterion 2 closes while its section stays open.
    view->Action(qaCollapse)->trigger();
    QVERIFY(tree->Expanded(section));
    QVERIFY(!tree->Expanded(quality));
    // The criterion's row went out of sight: its quality took the focus.
    QCOMPARE(view->CurrentQuality(), quality->Object());
    QVERIFY(!view->CurrentCrit());
    // A second collapse folds the section, and expand then opens only one level again: the
    // section, but not the quality inside it.
    view->Action(qaCollapse)->trigger();
    QVERIFY(!tree->Expanded(section));
    view->Action(qaExpand)->trigger();
    QVERIFY(tree->Expanded(section));
    QVERIFY(!tree->Expanded(quality));

    // Without a tree holding the keyboard, nothing changes.
    view->findChild<QTabWidget*>("tcQuest")->tabBar()->setFocus();
    // Waits until the tab bar really holds the focus before checking that expand leaves the
    // quality closed.
    QTRY_VERIFY(QApplication::focusWidget() != tree);
    view->Action(qaExpand)->trigger();
    QVERIFY(!tree->Expanded(quality));
}

void TestUfQualityActions::helpOpensItsTopic()
{
    TQualityFixture f;
    // Help.ini maps topic keys to files, and only catalogue.pdf is written. The final assertions
    // therefore expect the tab to use key 4.
    f.Host.Folder.WriteFile("Help.ini", "[HelpContent]\n4=Help/catalogue.pdf\n1=Help/other.pdf\n");
    f.Host.Folder.WriteFile("Help/catalogue.pdf", "%PDF");
    // The recording opener is created before the view opens, and its Opened list receives each
    // link the help action opens.
    TQmRecordingLinkOpener opener;
    TfQuality* view = f.Open();
    QVERIFY(view);
    QVERIFY(view->Action(qaHelp)->isEnabled());
    view->Action(qaHelp)->trigger();
    QCOMPARE(opener.Opened.size(), 1);
    QVERIFY(opener.Opened.first().endsWith("Help/catalogue.pdf"));
    // Nothing reached the fixture's presenter, so opening the topic showed no message.
    QVERIFY(f.Presenter.Shown.isEmpty());
}

void TestUfQualityActions::mainWindowRoutesKeys()
{
    TQualityFixture f;
    TfMain main;
    QVERIFY(ShowMainWindow(main));
    // Takes the catalogue tab from a real main window, so the keys go through the main window's
    // routing.
    auto* view = qobject_cast<TfQuality*>(main.Quality());
    QVERIFY(view);
    auto* tabs = QmChild<QTabWidget>(&main, "tc");
    // The main window is expected to start on the profiles tab before it is switched to the
    // catalogue tab.
    QTRY_COMPARE(tabs->currentIndex(), int(TfMain::tabProfiles));
    tabs->setCurrentIndex(TfMain::tabQuality);
    QVERIFY(view->Sections.Count() == 2);
    TQmTreeView* tree = view->findChild<TQmTreeView*>("vstQuality");
    TQmTreeView* quests = view->findChild<TQmTreeView*>("vstQuest");

    TNames runs;
    // Every operation records its sender's object name. A key recorded as actCritPrint rather than
    // actPrint shows which operation the print key ended up in.
    for (int i = 0; i < qaCount; ++i)
        view->SetHandler(static_cast<TQualityAction>(i),
                         [&runs](QAction* Sender) { runs << Sender->objectName(); });
    // The first section's first quality's first criterion, which makes a criterion current for the
    // keys below.
    SelectNode(tree, tree->GetFirst()->FirstChild()->FirstChild());
    QVERIFY(view->CurrentCrit());
    tree->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    // In the catalogue tree, F2, Ctrl+P and Alt+Ins are expected to run, in order, the shared
    // edit, the criterion print and criterion add.
    QTest::keyClick(tree, Qt::Key_F2);
    QTest::keyClick(tree, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_Insert, Qt::AltModifier);
    QCOMPARE(runs, (TNames{"actSQCEdit", "actCritPrint", "actCritAdd"}));

    runs.clear();
    // The first child of the first task, which is an answer row, so Del runs the answer delete
    // operation.
    SelectNode(quests, quests->GetFirst()->FirstChild());
    quests->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), quests);
    QTest::keyClick(quests, Qt::Key_Delete);
    QTest::keyClick(quests, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(quests, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(runs, (TNames{"actQADel", "actQuestAnswerAdd", "actQuestMoveDown"}));
    // Ctrl+Down is kept from the tree: the focused row stays.
    QCOMPARE(quests->FocusedNode(), quests->GetFirst()->FirstChild());
}

void TestUfQualityActions::everyShownActionIsReachableFromTheKeyboard()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    // The actions the context menus of the rows offer, in submenus too; a
    // menu item with a caption of its own offers the action it runs.
    const QHash<QString, QString> runs = {
        {"btnQualityAdd2", "actQualityAdd"},
        {"btnCritAdd2", "actCritAdd"},
        {"btnQuestAnswerAdd2", "actQuestAnswerAdd"},
        {"btnSQCEdit2", "actSQCEdit"},
        {"btnSQCEdit3", "actSQCEdit"},
        {"btnSQCEdit4", "actSQCEdit"},
        {"btnSQCDel2", "actSQCDel"},
        {"btnSQCDel3", "actSQCDel"},
        {"btnSQCDel4", "actSQCDel"},
        {"btnCritToClipbrd", "actCritToClipbrd"},
        {"btnQuestFromClipbrd", "actQuestFromClipbrd"},
        {"btnQuestFromClipbrd2", "actQuestFromClipbrd"},
        {"btnQuestAnswersFromClipbrd2", "actQuestFromClipbrd"}};
    QSet<QString> inMenus;
    // Held in std::function so the lambda can call itself for submenus.
    std::function<void(QMenu*)> collect = [&](QMenu* Menu) {
        for (QAction* item : Menu->actions()) {
            // Submenus are walked, "act" items are added by name, and other items are mapped
            // through runs. Unmapped items are added with an "unknown " prefix so the check below
            // names them, and separators are skipped.
            if (item->menu())
                collect(item->menu());
            else if (item->objectName().startsWith("act"))
                inMenus << item->objectName();
            else if (!item->isSeparator())
                inMenus << runs.value(item->objectName(), "unknown " + item->objectName());
        }
    };
    // The context menus of the five row kinds of the catalogue and task trees.
    for (const char* name : {"pmSection", "pmQuality", "pmCrit", "pmQuest", "pmQuestAnswer"})
        collect(view->findChild<QMenu*>(name));
    for (const QString& name : inMenus)
        QVERIFY2(!name.startsWith("unknown"), qPrintable(name));

    // Every action shown on a toolbar or in a menu: a key of the sample
    // installation, a context menu, or an action that runs it (the print key
    // runs the quality's print when no criterion is current).
    const QString section = QString::fromLatin1(view->metaObject()->className());
    // An action counts as reachable if it has a key in any of the four trees or appears in a row
    // menu. The ShortCutsOf call comes before "|| bound", so each tree is queried even after a
    // match.
    auto reachable = [&](TQualityAction Id) {
        const QString name = view->Action(Id)->objectName();
        QString keys;
        bool bound = false;
        for (const char* tree : {"vstQuality", "vstQuest", "vstScale", "vstQualityScale"})
            bound = ShortCuts().ShortCutsOf(section, tree, name, true, keys) || bound;
        return bound || inMenus.contains(name);
    };
    // A focus with a section and a quality but no criterion, used to ask which action each other
    // action runs; with it, print targets the quality's print.
    TQualityFocus quality;
    quality.Section = quality.Quality = true;
    for (int i = 0; i < qaCount; ++i) {
        const auto id = static_cast<TQualityAction>(i);
        // Actions whose info marks them hidden are skipped.
        if (QualityActionInfo(id).HiddenItems)
            continue;
        // Set when some reachable action targets this one under the focus above.
        bool runBy = false;
        for (int k = 0; k < qaCount; ++k) {
            const auto other = static_cast<TQualityAction>(k);
            runBy = runBy || (QualityActionTarget(other, quality) == id && reachable(other));
        }
        // On failure, the message names the action by its info Name.
        QVERIFY2(reachable(id) || runBy, QualityActionInfo(id).Name);
    }
}

QM_TEST_MAIN(TestUfQualityActions)
#include "tst_ufQualityActions.moc"
