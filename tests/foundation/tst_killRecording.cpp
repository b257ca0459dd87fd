// A recording killed at any moment: a child process records answers through
// the command the results tab uses and is killed with SIGKILL at random
// moments. After each kill the database opens, holds every answer whose
// command returned before the kill, and never two chosen answers for one
// task, level and child.

#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"
#include "foundation/uDBObjectsChoice.h"

#include <QRandomGenerator>

namespace {

const char* const kChildVariable = "QM_TEST_KILL_RECORDING_DB";
constexpr int Tasks = 8;
constexpr int AnswersPerTask = 3;
constexpr int Kills = 12;
constexpr int Level = 1;
constexpr int Child = 1;

int AnswerId(int Task, int Answer)
{
    return Task * 10 + Answer;
}

// The child: records random choices until it is killed. Before each command
// it says what it tries, after it what was stored.
[[noreturn]] void RunChild()
{
    TFbDatabase db;
    db.DatabaseName = qEnvironmentVariable(kChildVariable);
    db.Params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
    db.Open();
    DefaultDatabase = &db;
    std::vector<std::unique_ptr<TQmQuest>> quests;
    for (int t = 1; t <= Tasks; ++t) {
        auto quest = std::make_unique<TQmQuest>();
        quest->SetAsInteger(QStringLiteral("ID"), t);
        for (int a = 1; a <= AnswersPerTask; ++a) {
            auto* answer = quest->Answers.Add(std::make_unique<TQmQuestAnswer>());
            answer->SetAsInteger(QStringLiteral("ID"), AnswerId(t, a));
            answer->SetAsInteger(QStringLiteral("CONTROL_ID"), Level);
            answer->SetAsInteger(QStringLiteral("PROFILE_ID"), Child);
        }
        quests.push_back(std::move(quest));
    }
    QRandomGenerator random(static_cast<quint32>(::getpid()));
    for (;;) {
        const int t = random.bounded(1, Tasks + 1);
        const int a = random.bounded(1, AnswersPerTask + 1);
        const bool choose = random.bounded(4) != 0; // now and then a second click clears
        const QByteArray what = QByteArray::number(t) + ' ' + QByteArray::number(a) + ' ' +
                                (choose ? "1" : "0");
        QmChildSay("try " + what);
        TQmQuest* quest = quests[static_cast<size_t>(t - 1)].get();
        const bool stored = TDBQuestChoiceSaveCmd::Execute(quest, quest->Answers.Items(a - 1), choose);
        QmChildSay((stored ? "done " : "failed ") + what);
    }
}

} // namespace

class TestKillRecording : public QObject
{
    Q_OBJECT

public:
    TestKillRecording()
    {
        if (qEnvironmentVariableIsSet(kChildVariable))
            RunChild();
    }

private Q_SLOTS:
    void KilledRecordingLosesNoStoredAnswer()
    {
        TQmTestDatabase db(false);
        db.Open();
        db.Exec(QStringLiteral("INSERT INTO d_section (ids) VALUES (1)"));
        db.Exec(QStringLiteral("INSERT INTO d_quality (idq, section_id) VALUES (1, 1)"));
        db.Exec(QStringLiteral("INSERT INTO d_crit (idc, quality_id) VALUES (1, 1)"));
        db.Exec(QStringLiteral("INSERT INTO d_group (idg) VALUES (1)"));
        db.Exec(QStringLiteral("INSERT INTO d_profile (idp) VALUES (:p)"), {Child});
        db.Exec(QStringLiteral("INSERT INTO d_control (idc) VALUES (:c)"), {Level});
        for (int t = 1; t <= Tasks; ++t) {
            db.Exec(QStringLiteral("INSERT INTO d_quest (idq, crit_id) VALUES (:q, 1)"), {t});
            for (int a = 1; a <= AnswersPerTask; ++a)
                db.Exec(QStringLiteral("INSERT INTO d_quest_answer (idqa, quest_id) VALUES (:a, :q)"),
                        {AnswerId(t, a), t});
        }
        db.Close();

        // The answer stored for each task (0: none) as the child reported it.
        QMap<int, int> stored;
        for (int kill = 0; kill < Kills; ++kill) {
            // Killed at a random moment once it records.
            bool killed = false;
            const QByteArray output =
                RunChildUntilKilled(kChildVariable, db.FileName(), "done ", 5, 150, &killed);
            QVERIFY2(killed, output.right(500).constData());

            // What every returned command stored; the last command tried may
            // have been stored or not.
            int openTask = 0, openAnswer = -1;
            for (const QByteArray& line : output.split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() != 4)
                    continue; // the line the kill cut
                const int t = parts[1].toInt();
                const int value = parts[3] == "1" ? AnswerId(t, parts[2].toInt()) : 0;
                QVERIFY2(parts[0] != "failed", line.constData());
                if (parts[0] == "try") {
                    openTask = t;
                    openAnswer = value;
                } else {
                    stored[t] = value;
                    openTask = 0;
                }
            }

            db.Open();
            const QList<QVariantList> rows = db.Rows(
                QStringLiteral("SELECT a.quest_id, l.answer_id FROM d_ctrl_2_prof_2_answ l "
                               "JOIN d_quest_answer a ON a.idqa = l.answer_id "
                               "WHERE l.control_id = :c AND l.profile_id = :p"),
                {Level, Child});
            db.Close();
            QMap<int, int> inDatabase;
            for (const QVariantList& row : rows) {
                const int t = row.at(0).toInt();
                QVERIFY2(!inDatabase.contains(t), "two chosen answers for one task");
                inDatabase[t] = row.at(1).toInt();
            }
            for (int t = 1; t <= Tasks; ++t) {
                const int found = inDatabase.value(t, 0);
                if (t == openTask && found == openAnswer)
                    stored[t] = found; // the command in flight was stored
                QVERIFY2(found == stored.value(t, 0),
                         qPrintable(QStringLiteral("task %1: stored %2, found %3 after kill %4")
                                        .arg(t)
                                        .arg(stored.value(t, 0))
                                        .arg(found)
                                        .arg(kill + 1)));
            }
        }
    }
};

QM_TEST_MAIN(TestKillRecording)
#include "tst_killRecording.moc"
