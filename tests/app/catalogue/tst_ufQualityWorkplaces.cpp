// The catalogue tab while another workplace edits the same catalogue (a
// second connection to the tab's database): an edit, a delete, a move or the
// deletion of all answers of a task whose objects were changed or deleted
// there meanwhile is refused with one message, nothing of it is stored, and
// the tab then shows what is stored (a deleted object gone from its tree).
// A quality or a task deleted after the other workplace added below it (a
// criterion, an answer, a child's choice) is refused the same way. Two
// workplaces adding and moving tasks of one criterion at once (two
// processes on the tests' Firebird server) leave the tasks on distinct
// positions.

#include "app/catalogue/ufCatalogueDialog.h"
#include "app/catalogue/ufScaleParams.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsResults.h"
#include "foundation/uDBObjectsStoredRow.h"
#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/frRcmBound.h"
#include "reports/editor/ufrmRVE.h"
#include "tests/app/support/QmQualityFixture.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/reports/support/QmEditorTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>

namespace {

// Fills the dialog the next action opens with Text and presses OK.
void AnswerDialogWith(const QString& Text)
{
    // The zero-delay timer fires only when an event loop runs, which for a modal dialog is inside
    // its exec. It must therefore be armed before the action that opens the dialog. If no modal
    // dialog is up by then, it does nothing.
    QTimer::singleShot(0, [Text] {
        auto* dialog = qobject_cast<TfQmDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // This branch is checked first: the scale dialog ignores Text and gets the mark range 0 to
        // 9. The other dialogs take Text in the first of these that exists: a plain-text title, a
        // one-line title, or the rich editor of the catalogue dialog.
        if (auto* scale = qobject_cast<TfScaleParams*>(dialog)) {
            scale->eMarkFrom->setValue(0);
            scale->eMarkTo->setValue(9);
        } else if (auto* title = dialog->findChild<QPlainTextEdit*>(QStringLiteral("eTitle"))) {
            title->setPlainText(Text);
        } else if (auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("eTitle"))) {
            line->setText(Text);
        } else if (auto* rich = qobject_cast<TfCatalogueDialog*>(dialog)) {
            // Selecting everything first makes the typed text replace the editor's content instead
            // of adding to it.
            rich->frmRVE->Editor()->selectAll();
            rich->frmRVE->Editor()->TypeText(Text);
        }
        // OK is pressed on every kind of dialog, so the action goes on to save what was filled in.
        dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
}

// Reads object Id of class T there, lets Change change it and saves it, or
// deletes it when Change is empty.
template <class T, class TRead, class TSave, class TDel>
void ChangeThere(const TQmTestDatabase& Db, int Id, const std::function<void(T*)>& Change)
{
    // The object is read, changed and saved or deleted on the second connection, while the tab's
    // own connection keeps what it read before.
    Db.OnOtherWorkplace([&] {
        T obj;
        obj.SetAsInteger(KeyId, Id);
        QVERIFY(TRead::Execute(&obj));
        // An empty Change, as the tests pass with {}, takes the delete branch.
        if (Change) {
            Change(&obj);
            QVERIFY(TSave::Execute(&obj));
        } else {
            QVERIFY(TDel::Execute(&obj));
        }
    });
}

// Shorthand used by the edit and move tests: it renames task Id on the other workplace.
void RenameQuestThere(const TQmTestDatabase& Db, int Id, const QString& Title)
{
    ChangeThere<TQmQuest, TDBQuestReadCmd, TDBQuestSaveCmd, TDBQuestDelCmd>(
        Db, Id, [&](TQmQuest* Quest) { Quest->SetAsString(KeyTitle, Title); });
}

// Builds the text of the box a refused command shows. For example, Box("TDBQuestSaveCmd",
// ChangedElsewhereText) is "Ошибка в классе TDBQuestSaveCmd " followed by that text.
QString Box(const char* Class, const QString& Text)
{
    return QStringLiteral("Ошибка в классе ") + QLatin1String(Class) + QLatin1Char(' ') + Text;
}

// Returns the title of the focused row's object, or an empty string when the tree has no focus or
// the focused row carries no object.
QString FocusedTitle(const TQualityFixture& F, const char* Tree)
{
    TQmTreeNode* node = F.Tree(Tree)->FocusedNode();
    return node && node->Object() ? node->Object()->GetAsString(KeyTitle) : QString();
}

// What the other workplace adds below quality 1 or task 12.
void AddThere(const TQmTestDatabase& Db, const QString& Change)
{
    // Any other Change, including the empty one of the "nothing changed" rows, adds nothing, which
    // makes those rows the control case.
    Db.OnOtherWorkplace([&] {
        if (Change == QLatin1String("criterion")) {
            TQmCrit crit;
            // The fixed id 900 lets the test find this criterion in the tab's tree after the
            // refusal.
            crit.SetAsInteger(KeyId, 900);
            crit.SetAsInteger(KeyQualityId, 1);
            crit.SetAsString(KeyTitle, QStringLiteral("Критерий (там)"));
            QVERIFY(TDBCritSaveCmd::Execute(&crit));
        } else if (Change == QLatin1String("answer")) {
            TQmQuestAnswer answer;
            answer.SetAsInteger(KeyId, 900);
            answer.SetAsInteger(KeyQuestId, 12);
            answer.SetAsString(KeyTitle, QStringLiteral("Ответ (там)"));
            QVERIFY(TDBQuestAnswerSaveCmd::Execute(&answer));
        } else if (Change == QLatin1String("choice")) {
            // The choice is recorded on answer 121 of task 12, so both task 12 and quality 1 have
            // something new below them.
            TQmQuestAnswer chosen;
            chosen.SetAsInteger(KeyId, 121);
            chosen.SetAsInteger(KeyControlId, 10);
            chosen.SetAsInteger(KeyProfileId, 1);
            QVERIFY(TDBProfileQuestAnswerSaveCmd::Execute(&chosen));
        }
    });
}

// The rows of quality 1's subtree: criteria, tasks, answers, choices.
QList<int> SubtreeRows(const TQmTestDatabase& Db)
{
    // Returns one row of four counts: the criteria of quality 1, their tasks, the answers of tasks
    // 11, 12 and 21, and every row of the choices table. Comparing this row before and after a
    // refused delete shows that nothing of the subtree went.
    const QVariantList row = Db.Rows(
        "SELECT (SELECT COUNT(*) FROM d_crit WHERE quality_id = 1), (SELECT COUNT(*) FROM d_quest "
        "t JOIN d_crit c ON c.idc = t.crit_id WHERE c.quality_id = 1), (SELECT COUNT(*) FROM "
        "d_quest_answer WHERE quest_id IN (11, 12, 21)), (SELECT COUNT(*) FROM "
        "d_ctrl_2_prof_2_answ) FROM rdb$database")
                                 .first();
    QList<int> counts;
    for (const QVariant& value : row)
        counts << value.toInt();
    return counts;
}

// The number of rounds each workplace process runs; with two processes, that makes 60 actions
// racing on criterion 1.
constexpr int kTaskRounds = 30;

// A workplace of the race: the catalogue tab on the database, criterion 1
// shown; round by round it adds a task or moves one up or down, as a teacher
// does. "add|move <1: done, 0: refused>" and "box <base64>" for each box.
int RunTasksWorkplace(const QStringList& Args)
{
    // Args[0] names the connection, and Args[1] is both the seed and part of each added title; for
    // example, seed 2 in round 7 adds "Задание 2-7". The exit codes are 0 when done, 3 when the
    // workplace is not ready, 4 when a tree is missing, and 5 on EQmError, whose message goes to
    // stderr.
    try {
        std::unique_ptr<TFbDatabase> database = TQmTestDatabase::Connect(Args.value(0));
        // The database commands of this process run on DefaultDatabase. It is reset to null before
        // the unique_ptr closes the connection at the end of the scope.
        DefaultDatabase = database.get();
        QRandomGenerator random(static_cast<quint32>(Args.value(1).toInt()));
        TQmTestRvActions actions;
        TQmRecordingPresenter boxes;
        TQmTestViewHost host(QStringLiteral("[Main]\nAccessMode=0\n"));
        auto* view = host.Open<TfQuality>();
        TQmTreeView* catalogue = view ? view->findChild<TQmTreeView*>("vstQuality") : nullptr;
        TQmTreeView* tasks = view ? view->findChild<TQmTreeView*>("vstQuest") : nullptr;
        if (!catalogue || !tasks)
            return 4;
        // Criterion 1 is selected so the task tree holds its tasks, the ones both processes add to
        // and move.
        SelectNode(catalogue, FindNodeOfKey(catalogue, {&typeid(TQmCrit), 1}), false, true);
        if (!QmWorkplaceReady())
            return 3;
        for (int round = 0; round < kTaskRounds; ++round) {
            const qsizetype before = boxes.Shown.size();
            // bounded(3) yields 0, 1 or 2, so two rounds in three add a task and one in three
            // moves one.
            const bool add = random.bounded(3) < 2;
            if (add) {
                AnswerDialogWith(QStringLiteral("Задание %1-%2").arg(Args.value(1)).arg(round));
                view->ExecuteAction(qaQuestAdd);
            } else {
                // Only top-level rows are tasks and answers are their children, so walking with
                // NextSibling always lands on a task. With no task yet, the round is skipped and
                // prints nothing.
                const int count = tasks->Model()->TopCount();
                if (count == 0)
                    continue;
                TQmTreeNode* node = tasks->GetFirst();
                // bounded(count) gives 0 to count-1 steps, so any task from the first to the last
                // can be picked; for example, count 3 with 2 steps picks the third.
                for (int i = random.bounded(count); i > 0 && node; --i)
                    node = node->NextSibling();
                SelectNode(tasks, node, false, true);
                view->ExecuteAction(random.bounded(2) ? qaQuestMoveUp : qaQuestMoveDown);
            }
            // An action counts as done when it showed no message box, so a move that was not
            // refused prints "move 1" as well.
            std::printf("%s %d\n", add ? "add" : "move", boxes.Shown.size() == before ? 1 : 0);
            for (qsizetype b = before; b < boxes.Shown.size(); ++b)
                std::printf("box %s\n", boxes.Shown[b].Text.toUtf8().toBase64().constData());
            // Flushed every round so each line reaches the reading process as soon as it is
            // written, even though stdout into a pipe is block-buffered.
            std::fflush(stdout);
        }
        // The host is closed while DefaultDatabase still points at the connection, and only then
        // cleared.
        host.Close();
        DefaultDatabase = nullptr;
        return 0;
    } catch (const EQmError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 5;
    }
}

} // namespace

class TestQualityWorkplaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void taskEditedThereThenHere();
    void taskDeletedThereThenEditedHere();
    void criterionDeletedThereThenEditedHere();
    void moveRefusedWhenASiblingChangedThere();
    void answersOfATaskGoAllOrNone();
    void gradationDeletedThereThenEditedHere();
    void deleteRefusedWhenAddedBelowThere_data();
    void deleteRefusedWhenAddedBelowThere();
    void taskAddedBesideOneAddedThere();
    void twoWorkplacesAddAndMoveTasks();

private:
    // Kept for the whole life of the test object, as the workplace process keeps its own one for
    // its run.
    TQmTestRvActions m_actions;
};

void TestQualityWorkplaces::taskEditedThereThenHere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    // The task is changed there after the tab has read task 12, so the tab's copy is older than
    // the stored one.
    RenameQuestThere(f.Db, 12, QStringLiteral("Задание 12 (там)"));

    // Armed before the action, since the timer fires inside the edit dialog the action opens.
    AnswerDialogWith(QStringLiteral("Задание 12 (здесь)"));
    view->ExecuteAction(qaQAEdit);
    // Exactly one box is shown; the title written there survives, and the tab reloads it.
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBQuestSaveCmd", ChangedElsewhereText)});
    QCOMPARE(f.Db.Value("SELECT title FROM d_quest WHERE idq = 12").toString(),
             QStringLiteral("Задание 12 (там)"));
    // The tab shows what is stored, the same task focused.
    QVERIFY(f.Texts("vstQuest").contains(QStringLiteral("Задание 12 (там)")));
    QCOMPARE(FocusedTitle(f, "vstQuest"), QStringLiteral("Задание 12 (там)"));
    QCOMPARE(view->CurrentQuest()->GetAsString(KeyTitle), QStringLiteral("Задание 12 (там)"));

    // Edited again on what is shown, the task is saved.
    f.Presenter.Reset();
    // The second edit starts from the reloaded copy, so there is no conflict and the title written
    // here is stored.
    AnswerDialogWith(QStringLiteral("Задание 12 (здесь)"));
    view->ExecuteAction(qaQAEdit);
    QVERIFY(f.Presenter.Shown.isEmpty());
    QCOMPARE(f.Db.Value("SELECT title FROM d_quest WHERE idq = 12").toString(),
             QStringLiteral("Задание 12 (здесь)"));
}

void TestQualityWorkplaces::taskDeletedThereThenEditedHere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    // With an empty change, task 12 is deleted on the other workplace.
    ChangeThere<TQmQuest, TDBQuestReadCmd, TDBQuestSaveCmd, TDBQuestDelCmd>(f.Db, 12, {});

    AnswerDialogWith(QStringLiteral("Задание 12 (здесь)"));
    view->ExecuteAction(qaQAEdit);
    // Saving a task that was deleted there is refused with DeletedElsewhereText and stores no row.
    // Afterwards the tree keeps only task 11 and its answer.
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBQuestSaveCmd", DeletedElsewhereText)});
    // Never brought back, its answers neither; gone from the tab too.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest WHERE idq = 12").toInt(), 0);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 12").toInt(), 0);
    QCOMPARE(f.Texts("vstQuest"), (QStringList{"Задание 11", "  Ответ 111"}));
    // The criterion stays current after its task's row goes.
    QCOMPARE(view->CurrentCrit()->GetAsInteger(KeyId), 1);
}

void TestQualityWorkplaces::criterionDeletedThereThenEditedHere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 2));
    ChangeThere<TQmCrit, TDBCritReadCmd, TDBCritSaveCmd, TDBCritDelCmd>(f.Db, 2, {});

    AnswerDialogWith(QStringLiteral("Критерий 2 (здесь)"));
    view->ExecuteAction(qaSQCEdit);
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBCritSaveCmd", DeletedElsewhereText)});
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_crit WHERE idc = 2").toInt(), 0);
    // The deleted criterion's row is gone from the catalogue tree while criterion 1 stays.
    QVERIFY(!f.NodeOf<TQmCrit>("vstQuality", 2));
    QVERIFY(f.NodeOf<TQmCrit>("vstQuality", 1));
}

void TestQualityWorkplaces::moveRefusedWhenASiblingChangedThere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 11));
    const QStringList before = f.Texts("vstQuest");
    // Task 12 (position 100) is renamed there; moving 11 up renumbers both.
    RenameQuestThere(f.Db, 12, QStringLiteral("Задание 12 (там)"));

    // Moving 11 up swaps positions 200 and 100 with task 12, which was changed there. The save of
    // 12 is refused, so 11 keeps 200 as well.
    view->ExecuteAction(qaQuestMoveUp);
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBQuestSaveCmd", ChangedElsewhereText)});
    // Neither position changed: the move is one action.
    QCOMPARE(f.Db.Rows("SELECT idq, order_position FROM d_quest WHERE crit_id = 1 ORDER BY idq"),
             (QList<QVariantList>{{11, 200}, {12, 100}}));
    QCOMPARE(f.Texts("vstQuest"), (QStringList{"Задание 12 (там)", "  Ответ 121", "  Ответ 122",
                                               "Задание 11", "  Ответ 111"}));
    // The focus stays on the task that was to move, now shown after the renamed task 12.
    QCOMPARE(FocusedTitle(f, "vstQuest"), QStringLiteral("Задание 11"));
    QCOMPARE(before.size(), f.Texts("vstQuest").size());
}

void TestQualityWorkplaces::answersOfATaskGoAllOrNone()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    // Only answer 121 is changed there and 122 is left as it was, yet the refused delete must keep
    // both.
    ChangeThere<TQmQuestAnswer, TDBQuestAnswerReadCmd, TDBQuestAnswerSaveCmd, TDBQuestAnswerDelCmd>(
        f.Db, 121, [](TQmQuestAnswer* Answer) {
            Answer->SetAsString(KeyTitle, QStringLiteral("Ответ 121 (там)"));
        });

    f.Presenter.Answers = {mrYes};
    view->ExecuteAction(qaQuestAnswersDel);
    // The first box is the confirmation, answered by mrYes; the second is the refusal.
    QCOMPARE(f.Presenter.Shown.size(), 2); // the question, then the refusal
    QCOMPARE(f.Presenter.Shown.at(1).Text, Box("TDBQuestAnswerDelCmd", ChangedElsewhereText));
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 12").toInt(), 2);
    QVERIFY(f.Texts("vstQuest").contains(QStringLiteral("  Ответ 121 (там)")));
    QVERIFY(f.Texts("vstQuest").contains(QStringLiteral("  Ответ 122")));

    // On what is shown, all answers go.
    f.Presenter.Reset();
    // The task is refocused so the action works on the reloaded task and its answers.
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    f.Presenter.Answers = {mrYes};
    view->ExecuteAction(qaQuestAnswersDel);
    // Only the confirmation is shown this time.
    QCOMPARE(f.Presenter.Shown.size(), 1);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 12").toInt(), 0);
}

void TestQualityWorkplaces::gradationDeletedThereThenEditedHere()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Focus("vstScale", f.NodeOf<TQmScale>("vstScale", 4));
    // Scale 4 is deleted on the other workplace.
    ChangeThere<TQmScale, TDBScaleReadCmd, TDBScaleSaveCmd, TDBScaleDelCmd>(f.Db, 4, {});

    // With empty text, the scale dialog branch sets the marks 0 to 9 and uses no text.
    AnswerDialogWith(QString());
    view->ExecuteAction(qaScaleEdit);
    QCOMPARE(f.Presenter.Texts(), QStringList{Box("TDBScaleSaveCmd", DeletedElsewhereText)});
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_scale WHERE ids = 4").toInt(), 0);
    QVERIFY(!f.NodeOf<TQmScale>("vstScale", 4));
    // Two scales are left of the three that criterion 1 shows in the fixture.
    QCOMPARE(f.Tree("vstScale")->TotalCount(), 2);
}

void TestQualityWorkplaces::deleteRefusedWhenAddedBelowThere_data()
{
    // True deletes quality 1 and false deletes task 12. An empty change is the control case, where
    // the delete goes through.
    QTest::addColumn<bool>("quality"); // else task 12
    QTest::addColumn<QString>("change");
    QTest::newRow("quality, a criterion added there") << true << "criterion";
    QTest::newRow("quality, an answer added there") << true << "answer";
    QTest::newRow("quality, a choice recorded there") << true << "choice";
    QTest::newRow("task, an answer added there") << false << "answer";
    QTest::newRow("task, a choice recorded there") << false << "choice";
    QTest::newRow("quality, nothing changed") << true << "";
    QTest::newRow("task, nothing changed") << false << "";
}

void TestQualityWorkplaces::deleteRefusedWhenAddedBelowThere()
{
    QFETCH(bool, quality);
    QFETCH(QString, change);
    TQualityFixture f;
    TQmTestCatalogue().Group(1, "Солнышко").Child(1, "Иванова", "Ольга").Level(10, "Начало");
    TfQuality* view = f.Open();
    QVERIFY(view);
    // The task tree of criterion 1 has been shown (its tasks read).
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    // Focusing task 12 makes the tab read criterion 1's tasks, so it holds copies older than what
    // the other workplace adds next.
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    if (quality)
        f.Focus("vstQuality", f.NodeOf<TQmQuality>("vstQuality", 1));
    AddThere(f.Db, change);
    // Counted after the change there, so any difference afterwards can only come from the delete
    // here.
    const QList<int> before = SubtreeRows(f.Db);

    f.Presenter.Answers = {mrYes};
    view->ExecuteAction(quality ? qaSQCDel : qaQADel);
    const QString deleted = quality ? QStringLiteral("SELECT COUNT(*) FROM d_quality WHERE idq = 1")
                                    : QStringLiteral("SELECT COUNT(*) FROM d_quest WHERE idq = 12");
    // In the control case, only the confirmation is shown and the row is gone.
    if (change.isEmpty()) {
        QCOMPARE(f.Presenter.Shown.size(), 1); // the question
        QCOMPARE(f.Db.Value(deleted).toInt(), 0);
        return;
    }
    // The question, then the refusal; nothing of it deleted.
    QCOMPARE(f.Presenter.Shown.size(), 2);
    QCOMPARE(f.Presenter.Shown.at(1).Text,
             Box(quality ? "TDBQualityDelCmd" : "TDBQuestDelCmd", ChangedElsewhereText));
    QCOMPARE(f.Db.Value(deleted).toInt(), 1);
    // All four counts are unchanged, so nothing below the refused object was deleted either.
    QCOMPARE(SubtreeRows(f.Db), before);
    // The tab shows what is stored; deleted again on that, it goes.
    if (change == QLatin1String("criterion"))
        QVERIFY(f.NodeOf<TQmCrit>("vstQuality", 900));
    // The presenter is reset so the second try counts only its own boxes.
    f.Presenter.Reset();
    // The object is refocused so the second delete acts on the objects the tab reloaded.
    if (quality) {
        f.Focus("vstQuality", f.NodeOf<TQmQuality>("vstQuality", 1));
    } else {
        f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
        f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 12));
    }
    f.Presenter.Answers = {mrYes};
    view->ExecuteAction(quality ? qaSQCDel : qaQADel);
    QCOMPARE(f.Presenter.Shown.size(), 1);
    QCOMPARE(f.Db.Value(deleted).toInt(), 0);
}

void TestQualityWorkplaces::taskAddedBesideOneAddedThere()
{
    // The tab shows tasks 12 and 11 of criterion 1; another workplace adds a
    // task meanwhile. The task added here goes after it, on a position of
    // its own, and the tab shows both.
    TQualityFixture f;
    MoveCatalogueGenerators(f.Db);
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    // The other workplace adds a task to criterion 1 after the tab has read its tasks.
    AddQuestThere(f.Db);

    AnswerDialogWith(QStringLiteral("Задание (здесь)"));
    view->ExecuteAction(qaQuestAdd);
    QVERIFY(f.Presenter.Shown.isEmpty());
    // Positions step by 100, so the two added tasks take 300 and 400 and share no position with 12
    // and 11.
    QCOMPARE(f.Db.Rows("SELECT idq, order_position FROM d_quest WHERE crit_id = 1 ORDER BY 2"),
             (QList<QVariantList>{{12, 100}, {11, 200}, {950, 300}, {900, 400}}));
    QVERIFY(f.Texts("vstQuest").contains(QStringLiteral("Задание (там)")));
    QCOMPARE(FocusedTitle(f, "vstQuest"), QStringLiteral("Задание (здесь)"));
}

void TestQualityWorkplaces::twoWorkplacesAddAndMoveTasks()
{
    // The test is skipped when no server name is set for the tests' database.
    if (TQmTestDatabase::Server().isEmpty())
        QSKIP("two processes on one database need the tests' Firebird server "
              "(scripts/test-server.sh)");
    TQualityFixture f;
    MoveCatalogueGenerators(f.Db);
    const int before = f.Db.Value("SELECT COUNT(*) FROM d_quest WHERE crit_id = 1").toInt();
    // Starts two workplace processes with seeds 1 and 2, both on the fixture's connection.
    const QList<QByteArray> outputs =
        QmRunWorkplaces(f.Db.ConnectionName(), {{QStringLiteral("1")}, {QStringLiteral("2")}});
    QCOMPARE(outputs.size(), 2);

    int added = 0;
    int refused = 0;
    QStringList boxes;
    for (const QByteArray& output : outputs)
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.value(0) == "box")
                boxes << QString::fromUtf8(QByteArray::fromBase64(parts.value(1)));
            else if (parts.size() == 2 && parts[1] == "0")
                ++refused;
            else if (parts.value(0) == "add")
                ++added;
        }
    qInfo("%d tasks added, %d actions refused", added, refused);
    // Every add told done is stored, no refused one is.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest WHERE crit_id = 1").toInt(), before + added);
    // Each refused action showed at least one box and each done action showed none, so equal
    // counts mean each refusal showed exactly one box.
    QCOMPARE(boxes.size(), refused);
    // Each box must end in one of the three conflict texts.
    for (const QString& box : boxes)
        QVERIFY2(box.endsWith(WriteConflictText) || box.endsWith(ChangedElsewhereText) ||
                     box.endsWith(DeletedElsewhereText),
                 qPrintable(box));
    // Every task has a position of its own.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest WHERE crit_id = 1 AND "
                        "COALESCE(order_position, 0) <= 0")
                 .toInt(),
             0);
    // The number of distinct positions equals the number of tasks, so no two tasks of the
    // criterion share a position.
    QCOMPARE(f.Db.Value("SELECT COUNT(DISTINCT order_position) FROM d_quest WHERE crit_id = 1")
                 .toInt(),
             before + added);
}

QM_WORKPLACE_TEST_MAIN(TestQualityWorkplaces, RunTasksWorkplace)
#include "tst_ufQualityWorkplaces.moc"
