// Two workplaces on one database, as a kindergarten with several teachers'
// computers runs the program against a Firebird server: both record answers
// for the same child at once, one changes a child's results password or
// deletes a group while the other shows it.
//
// "The other workplace" is this test program started again with
// "--workplace" when the tests run against a server (QM_TEST_SERVER); on the
// embedded engine, where only one process may open a database, it is a
// second connection of this process. Recording at once from two processes
// needs the server and is skipped without one.

#include "app/results/ufCheckSecretKey.h"
#include "app/results/ufResults.h"
#include "app/shell/udmRes.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsChoice.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmResultsTest.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kClicksPerWorkplace = 300;
constexpr int kLevel = 10;
constexpr int kChild = 1;
const QList<int> kQuests{11, 12, 13};

const QString WrongPassword = QStringLiteral("Пароль не верен. Спросите пароль у руководителя.");

// Quality 1 of section 1, criterion 1 with tasks 11, 12 and 13 of three
// answers each (answer 10 * task + 1..3, marks 1..3). Group 1 holds child 1
// (Иванова) and child 2 (Петров, password "Old1"); group 2 holds child 3.
// Level 10. On level 10 child 1 chose answer 111.
void BuildFixture()
{
    TQmTestCatalogue catalogue;
    catalogue.Section(1, "Раздел").Quality(1, "Качество").Crit(1, "Критерий");
    for (int quest : kQuests) {
        catalogue.Quest(quest, QStringLiteral("Задание ") + QString::number(quest), quest * 10,
                        quest - 10);
        for (int answer = 1; answer <= 3; ++answer)
            catalogue.Answer(quest * 10 + answer,
                             QStringLiteral("Ответ ") + QString::number(quest * 10 + answer),
                             answer);
    }
    catalogue.Group(1, "Солнышко")
        .Child(1, "Иванова", "Ольга")
        .Child(2, "Петров", "Илья", QString(), "Old1")
        .Group(2, "Радуга")
        .Child(3, "Сидоров", "Петр")
        .Level(kLevel, "Начало года")
        .Answered(kLevel, kChild, 111);
}

QString ProgramIni(int AccessMode)
{
    return QStringLiteral("[Main]\nAccessMode=%1\n[Terminus]\nQuest=Задание\nQuestAnswer=Ответ\n")
        .arg(AccessMode);
}

// Group 1, level 10, criterion 1 and the child Child.
bool ChooseAll(TfResults* View, int Child)
{
    return Choose(View, typeid(TQmGroup), 1) && Choose(View, typeid(TQmControl), kLevel) &&
           Choose(View, typeid(TQmCrit), 1) && ChooseChild(View, Child);
}

// The row of the task or answer Id in the task tree.
TQmTreeNode* Row(const TfResults* View, int Id)
{
    TQmTreeView* tree = Ui(View).vstQuest;
    for (TQmTreeNode* node = tree->GetFirst(); node; node = tree->GetNext(node))
        if (node->Object()->GetAsInteger(KeyId) == Id)
            return node;
    return nullptr;
}

// The answer Id chosen with the space bar, as the teacher does.
void PressOn(TfResults* View, int Id)
{
    TQmTreeView* tree = Ui(View).vstQuest;
    tree->setFocus();
    tree->SetFocusedNode(Row(View, Id));
    QTest::keyClick(tree, Qt::Key_Space);
}

// The answers the tree shows as chosen.
QList<int> ShownChosen(const TfResults* View)
{
    QList<int> answers;
    TQmTreeView* tree = Ui(View).vstQuest;
    for (TQmTreeNode* node = tree->GetFirst(); node; node = tree->GetNext(node))
        if (dynamic_cast<TQmQuestAnswer*>(node->Object()) &&
            node->Object()->GetAsBoolean(KeyChecked))
            answers << node->Object()->GetAsInteger(KeyId);
    return answers;
}

// The answers child Child chose on level 10, as stored.
QList<int> Links(const TQmTestDatabase& Db, int Child = kChild)
{
    QList<int> answers;
    for (const QVariantList& row :
         Db.Rows("SELECT answer_id FROM d_ctrl_2_prof_2_answ WHERE control_id = :c AND "
                 "profile_id = :p ORDER BY answer_id",
                 {kLevel, Child}))
        answers << row.first().toInt();
    return answers;
}

// Records answers for child 1 in the results tab, as a teacher does: waits
// for "go" on its input, then Clicks times presses a random answer of a
// random task (a chosen one now and then, which clears the task), and at the
// end chooses an answer for every task until one is stored. Prints one line
// per click: "click <task> <answer> <1: chosen, 0: cleared> <1: stored, 0:
// not> <start ns> <end ns>", and "box <text in Base64>" for each box.
int RunClicker(int Seed, int Clicks)
{
    TdmRes images;
    TQmRecordingPresenter boxes;
    TQmTestViewHost host(ProgramIni(0));
    TfResults* view = OpenResults(host);
    if (!view || !ChooseAll(view, kChild))
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly) || input.readLine().trimmed() != "go")
        return 3;

    QRandomGenerator random(static_cast<quint32>(Seed));
    // Presses an answer of Quest: the chosen one when Clear and there is
    // one, else one not chosen; true when stored.
    const auto press = [&](int Quest, bool Clear) {
        const QList<int> chosen = ShownChosen(view);
        QList<int> candidates;
        for (int answer = Quest * 10 + 1; answer <= Quest * 10 + 3; ++answer)
            if (chosen.contains(answer))
                candidates << answer;
        Clear = Clear && !candidates.isEmpty();
        if (!Clear) {
            candidates.clear();
            for (int answer = Quest * 10 + 1; answer <= Quest * 10 + 3; ++answer)
                if (!chosen.contains(answer))
                    candidates << answer;
        }
        const int answer = candidates.at(static_cast<int>(random.bounded(candidates.size())));
        const qsizetype boxesBefore = boxes.Shown.size();
        const qint64 start = QmMonotonicNs();
        PressOn(view, answer);
        const qint64 end = QmMonotonicNs();
        const bool stored = boxes.Shown.size() == boxesBefore;
        std::printf("click %d %d %d %d %lld %lld\n", Quest, answer, Clear ? 0 : 1, stored ? 1 : 0,
                    static_cast<long long>(start), static_cast<long long>(end));
        for (qsizetype b = boxesBefore; b < boxes.Shown.size(); ++b)
            std::printf("box %s\n", boxes.Shown[b].Text.toUtf8().toBase64().constData());
        return stored;
    };
    for (int i = 0; i < Clicks; ++i)
        press(kQuests.at(static_cast<int>(random.bounded(kQuests.size()))), random.bounded(4) == 0);
    for (int quest : kQuests)
        for (int attempt = 0; attempt < 50 && !press(quest, false); ++attempt) {
        }
    std::fflush(stdout);
    return 0;
}

// What the other workplace does on the open DefaultDatabase; 0 when done.
int RunWorkplaceCommand(const QStringList& Args)
{
    const QString command = Args.value(0);
    if (command == QLatin1String("delete-group")) {
        TQmGroup group;
        group.SetAsInteger(KeyId, Args.value(1).toInt());
        return TDBGroupDelCmd::Execute(&group) ? 0 : 1;
    }
    if (command == QLatin1String("set-password")) {
        TQmProfile child;
        child.SetAsInteger(KeyId, Args.value(1).toInt());
        if (!TDBProfileReadCmd::Execute(&child))
            return 1;
        child.SetAsString(KeySecretKey, Args.value(2));
        return TDBProfileSaveCmd::Execute(&child) ? 0 : 1;
    }
    if (command == QLatin1String("clicker"))
        return RunClicker(Args.value(1).toInt(), Args.value(2).toInt());
    return 4;
}

// The body of this program started as another workplace: "--workplace
// <connection name> <command> <arguments>".
int RunWorkplace(const QStringList& Args)
{
    try {
        std::unique_ptr<TFbDatabase> database = TQmTestDatabase::Connect(Args.value(0));
        DefaultDatabase = database.get();
        const int rc = RunWorkplaceCommand(Args.mid(1));
        DefaultDatabase = nullptr;
        return rc;
    } catch (const EQmError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 5;
    }
}

// Args done by another workplace: a process of its own on the server, a
// second connection on the embedded engine. True when it succeeded.
bool OnOtherWorkplace(const TQmTestDatabase& Db, const QStringList& Args)
{
    if (TQmTestDatabase::Server().isEmpty()) {
        int rc = 0;
        Db.OnOtherWorkplace([&] { rc = RunWorkplaceCommand(Args); });
        return rc == 0;
    }
    QObject owner;
    QProcess* process = QmStartWorkplace(&owner, Db.ConnectionName(), Args);
    return process->waitForFinished(120000) && process->exitStatus() == QProcess::NormalExit &&
           process->exitCode() == 0;
}

struct TClick
{
    int Quest = 0;
    int Answer = 0;
    bool Chosen = false;
    bool Stored = false;
    qint64 Start = 0;
    qint64 End = 0;
};

struct TClickerLog
{
    QList<TClick> Clicks;
    QStringList Boxes;
};

TClickerLog ParseClickerLog(const QByteArray& Output)
{
    TClickerLog log;
    for (const QByteArray& line : Output.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.value(0) == "click" && parts.size() == 7)
            log.Clicks.append({parts[1].toInt(), parts[2].toInt(), parts[3] == "1", parts[4] == "1",
                               parts[5].toLongLong(), parts[6].toLongLong()});
        else if (parts.value(0) == "box" && parts.size() == 2)
            log.Boxes << QString::fromUtf8(QByteArray::fromBase64(parts[1]));
    }
    return log;
}

// The last stored click of Log on Quest; none: Quest 0.
TClick LastStored(const TClickerLog& Log, int Quest)
{
    TClick last;
    for (const TClick& click : Log.Clicks)
        if (click.Quest == Quest && click.Stored)
            last = click;
    return last;
}

// Whether Log stored a choice for Quest in a click that ended after After.
bool StoredAfter(const TClickerLog& Log, int Quest, qint64 After)
{
    for (const TClick& click : Log.Clicks)
        if (click.Quest == Quest && click.Stored && click.End > After)
            return true;
    return false;
}

// The first workplace: a fresh database with the fixture and a results tab
// host, its boxes recorded.
struct TFirstWorkplace
{
    explicit TFirstWorkplace(int AccessMode) : Host(ProgramIni(AccessMode)) { BuildFixture(); }

    TdmRes Images;
    TQmTestDatabase Db;
    TQmRecordingPresenter Boxes;
    TQmTestViewHost Host;
};

} // namespace

class TestWorkplaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conflictShowsWhatIsStored();
    void groupDeletedWhileShown();
    void passwordChangedWhileAsked();
    void bothRecordTheSameChild();
};

void TestWorkplaces::conflictShowsWhatIsStored()
{
    TFirstWorkplace first(0);
    TQmTestDatabase& db = first.Db;
    TQmRecordingPresenter& boxes = first.Boxes;
    TfResults* view = OpenResults(first.Host);
    QVERIFY(view);
    QVERIFY(ChooseAll(view, kChild));
    QCOMPARE(ShownChosen(view), QList<int>{111});

    // The other workplace reads the same criterion and chooses 112 for
    // task 11 (stored), then 121 for task 12 in a transaction still open.
    std::unique_ptr<TFbDatabase> other = db.OtherConnection();
    TFbTransaction open(other.get());
    open.Params = QStringList{"read_committed", "rec_version", "nowait"};
    TQmCrit crit;
    crit.SetAsInteger(KeyId, 1);
    crit.SetAsInteger(KeyControlId, kLevel);
    crit.SetAsInteger(KeyProfileId, kChild);
    crit.SetAsBoolean(KeyReadQuests, true);
    QVERIFY(TDBCritReadCmd::Execute(&crit, &open));
    open.Commit();
    TQmQuest* quest11 = crit.Quests.FindByValue(KeyId, "11");
    TQmQuest* quest12 = crit.Quests.FindByValue(KeyId, "12");
    QVERIFY(quest11 && quest12);
    QVERIFY(TDBQuestChoiceSaveCmd::Execute(quest11, quest11->Answers.FindByValue(KeyId, "112"),
                                           true, 1, &open));
    open.Commit();
    QVERIFY(TDBQuestChoiceSaveCmd::Execute(quest12, quest12->Answers.FindByValue(KeyId, "121"),
                                           true, 1, &open));
    QVERIFY(open.InTransaction());
    // In the same transaction it replaces the remembered choice of the tab,
    // as a workplace refused a moment ago does while it shows what is stored.
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_result_state").toInt(), 1);
    TFbQuery remembering(&open);
    remembering.SetSQL(QStringLiteral("DELETE FROM d_result_state"));
    remembering.ExecSQL();
    // This workplace still shows 111.
    QCOMPARE(ShownChosen(view), QList<int>{111});

    PressOn(view, 122);

    // Said in Russian, once: showing what is stored writes nothing, so it
    // does not meet the other's change of the remembered choice; nothing
    // stored; the tree shows what is stored.
    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Ошибка в классе TDBQuestChoiceSaveCmd ") +
                                        WriteConflictText});
    QCOMPARE(Links(db), QList<int>{112});
    QCOMPARE(ShownChosen(view), QList<int>{112});
    QCOMPARE(Ui(view).vstQuest->FocusedNode(), Row(view, 122));

    // Once the other is done, the choice goes through.
    open.Commit();
    boxes.Reset();
    PressOn(view, 122);
    QVERIFY(boxes.Shown.isEmpty());
    QCOMPARE(Links(db), (QList<int>{112, 122}));
}

void TestWorkplaces::groupDeletedWhileShown()
{
    TFirstWorkplace first(0);
    TQmTestDatabase& db = first.Db;
    TQmRecordingPresenter& boxes = first.Boxes;
    TfResults* view = OpenResults(first.Host);
    QVERIFY(view);
    QVERIFY(ChooseAll(view, kChild));

    QVERIFY(OnOtherWorkplace(db, {"delete-group", "1"}));
    PressOn(view, 112);

    QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Ошибка в классе TDBQuestChoiceSaveCmd ") +
                                        TDBQuestChoiceSaveCmd::MissingGroupPlaceText});
    // Nothing written for the child of the deleted group.
    QCOMPARE(Links(db), QList<int>{111});
    // The tab shows the groups there are; the deleted one is no longer chosen.
    QVERIFY(!view->CurGroup);
    QVERIFY(!ResultsMenuItem(view, typeid(TQmGroup), 1));
    QVERIFY(ResultsMenuItem(view, typeid(TQmGroup), 2));
    QCOMPARE(Ui(view).vstProfile->TotalCount(), 0);
    QCOMPARE(Ui(view).vstQuest->TotalCount(), 0);
    // The other group still works.
    QVERIFY(Choose(view, typeid(TQmGroup), 2));
    QVERIFY(ChooseChild(view, 3));
    PressOn(view, 133);
    QCOMPARE(boxes.Shown.size(), 1);
    QCOMPARE(Links(db, 3), QList<int>{133});
}

void TestWorkplaces::passwordChangedWhileAsked()
{
    TFirstWorkplace first(1);
    TQmTestDatabase& db = first.Db;
    TQmRecordingPresenter& boxes = first.Boxes;
    // Results-only mode on group 1, level 10, criterion 1.
    db.Exec("INSERT INTO d_result_state (group_id, profile_id, quality_id, crit_id, control_id) "
            "VALUES (1, 0, 1, 1, 10)");
    TfResults* view = OpenResults(first.Host);
    QVERIFY(view);

    bool changed = false;
    bool stillAsking = false;
    QTimer::singleShot(0, [&] {
        QPointer<TfCheckSecretKey> dialog =
            qobject_cast<TfCheckSecretKey*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        changed = OnOtherWorkplace(db, {"set-password", "2", "New2"});
        auto enter = [&](const QString& Typed) {
            dialog->eSecretKey->setText(Typed);
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            QCoreApplication::processEvents();
        };
        enter(QStringLiteral("Old1"));
        stillAsking = dialog && dialog->isVisible();
        if (dialog && dialog->isVisible())
            enter(QStringLiteral("New2"));
        if (dialog && dialog->isVisible())
            dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    QVERIFY(ChooseChild(view, 2));
    QCoreApplication::processEvents();

    QVERIFY(changed);
    QVERIFY(stillAsking);
    QCOMPARE(boxes.Texts(), QStringList{WrongPassword});
    // The new password opened the child's tasks.
    QVERIFY(Row(view, 11));
    QCOMPARE(Ui(view).vstQuest->TotalCount(), 12);
}

void TestWorkplaces::bothRecordTheSameChild()
{
    if (TQmTestDatabase::Server().isEmpty())
        QSKIP("two processes on one database need the tests' Firebird server "
              "(scripts/test-server.sh)");
    TQmTestDatabase db;
    BuildFixture();

    QObject owner;
    QList<QProcess*> workplaces;
    for (int seed : {35, 53}) {
        workplaces << QmStartWorkplace(
            &owner, db.ConnectionName(),
            {"clicker", QString::number(seed), QString::number(kClicksPerWorkplace)});
    }
    // Both start clicking at the same moment.
    for (QProcess* process : workplaces) {
        QVERIFY(process->waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(process->canReadLine() || process->state() == QProcess::NotRunning,
                                 120000);
        QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
    }
    for (QProcess* process : workplaces) {
        process->write("go\n");
        process->closeWriteChannel();
    }
    // Both outputs are read while they work (neither pipe fills up).
    QTRY_VERIFY_WITH_TIMEOUT(workplaces[0]->state() == QProcess::NotRunning &&
                                 workplaces[1]->state() == QProcess::NotRunning,
                             300000);
    QList<TClickerLog> logs;
    for (QProcess* process : workplaces) {
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        logs << ParseClickerLog(process->readAll());
        QVERIFY(logs.last().Clicks.size() >= kClicksPerWorkplace + kQuests.size());
    }

    // Every refusal was said in Russian, one box per click not stored.
    int conflicts = 0;
    for (const TClickerLog& log : logs) {
        int refused = 0;
        for (const TClick& click : log.Clicks)
            refused += click.Stored ? 0 : 1;
        QCOMPARE(log.Boxes.size(), refused);
        for (const QString& text : log.Boxes)
            QCOMPARE(text,
                     QStringLiteral("Ошибка в классе TDBQuestChoiceSaveCmd ") + WriteConflictText);
        conflicts += refused;
    }
    qInfo("%d of %d clicks met the other workplace's transaction", conflicts,
          static_cast<int>(logs[0].Clicks.size() + logs[1].Clicks.size()));
    // The two really worked at the same time.
    QVERIFY(logs[0].Clicks.first().Start < logs[1].Clicks.last().End &&
            logs[1].Clicks.first().Start < logs[0].Clicks.last().End);

    // Exactly one chosen answer per task remains: the last stored choice of
    // one workplace; the other's last one is gone only when the first stored
    // a choice for that task after it was made.
    QMap<int, QList<int>> stored;
    for (const QVariantList& row :
         db.Rows("SELECT a.quest_id, l.answer_id FROM d_ctrl_2_prof_2_answ l JOIN "
                 "d_quest_answer a ON a.idqa = l.answer_id WHERE l.control_id = :c AND "
                 "l.profile_id = :p",
                 {kLevel, kChild}))
        stored[row[0].toInt()] << row[1].toInt();
    for (int quest : kQuests) {
        QCOMPARE(stored.value(quest).size(), 1);
        const int kept = stored.value(quest).first();
        QList<int> lastChoices;
        for (int w = 0; w < 2; ++w) {
            // Each ends with a stored choice for every task.
            const TClick last = LastStored(logs[w], quest);
            QVERIFY(last.Quest == quest && last.Chosen);
            lastChoices << last.Answer;
            if (last.Answer != kept)
                QVERIFY2(StoredAfter(logs[1 - w], quest, last.Start),
                         qPrintable(QStringLiteral("task %1: the stored answer %2 of one "
                                                   "workplace was lost")
                                        .arg(quest)
                                        .arg(last.Answer)));
        }
        QVERIFY(lastChoices.contains(kept));
    }
}

QM_WORKPLACE_TEST_MAIN(TestWorkplaces, RunWorkplace)

#include "tst_workplaces.moc"
