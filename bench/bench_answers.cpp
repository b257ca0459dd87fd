// The teacher's loop on the results tab: answer after answer chosen with the
// mouse, each click recorded at once on an embedded database as the view
// records it (the task's old link removed and the new one written in one
// transaction, the answers in memory following). Prints the median and the
// 95th percentile of one click, the same through a Firebird server on this
// machine when QM_TEST_SERVER names one (scripts/test-server.sh --run), and
// the same for the older way of two commands each committed on its own, for
// comparison.

#include "bench/QmBench.h"
#include "foundation/uDBObjects.h"
#include "foundation/uDBObjectsChoice.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kClicks = 1000;
constexpr int kQuests = 25;
constexpr int kAnswersPerQuest = 4;
constexpr int kControl = 1;
constexpr int kProfile = 1;

// One criterion of kQuests tasks with kAnswersPerQuest answers each, a level
// and a child.
void FillCatalogue()
{
    TFbTransaction t(DefaultDatabase);
    TFbQuery q(&t);
    const auto exec = [&q](const QString& Sql, const QVariantList& Values = {}) {
        QmBenchExec(q, Sql, Values);
    };
    exec(QStringLiteral("INSERT INTO d_section (ids) VALUES (1)"));
    exec(QStringLiteral("INSERT INTO d_quality (idq, section_id) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO d_crit (idc, quality_id) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO d_control (idc, idc_parent) VALUES (:c, 0)"), {kControl});
    exec(QStringLiteral("INSERT INTO d_profile (idp) VALUES (:p)"), {kProfile});
    for (int quest = 1; quest <= kQuests; ++quest) {
        exec(QStringLiteral("INSERT INTO d_quest (idq, crit_id, order_position) VALUES (:q, 1, "
                            ":o)"),
             {quest, quest * 100});
        for (int answer = 1; answer <= kAnswersPerQuest; ++answer)
            exec(QStringLiteral("INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (:a, "
                                ":q, :m)"),
                 {quest * 10 + answer, quest, answer});
    }
    t.Commit();
}

// The criterion as the results tab reads it for the level and the child.
std::unique_ptr<TQmCrit> ReadCrit()
{
    auto crit = std::make_unique<TQmCrit>();
    crit->SetAsInteger(QStringLiteral("ID"), 1);
    crit->SetAsInteger(QStringLiteral("CONTROL_ID"), kControl);
    crit->SetAsInteger(QStringLiteral("PROFILE_ID"), kProfile);
    crit->SetAsBoolean(QStringLiteral("READ_QUESTS"), true);
    if (!TDBCritReadCmd::Execute(crit.get(), nullptr) || crit->Quests.Count() != kQuests)
        throw EQmError(QStringLiteral("the criterion was not read"));
    return crit;
}

// Milliseconds of each of kClicks clicks made by Click on a task and one of
// its answers (the same sequence for every caller).
std::vector<double> TimeClicks(TQmCrit& Crit,
                               const std::function<bool(TQmQuest*, TQmQuestAnswer*)>& Click)
{
    QRandomGenerator random(12);
    std::vector<double> times;
    times.reserve(kClicks);
    QElapsedTimer timer;
    for (int i = 0; i < kClicks; ++i) {
        TQmQuest* quest = Crit.Quests.Items(i % kQuests);
        TQmQuestAnswer* answer =
            quest->Answers.Items(static_cast<int>(random.bounded(kAnswersPerQuest)));
        timer.start();
        if (!Click(quest, answer))
            throw EQmError(QStringLiteral("a click was not recorded"));
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

double Percentile(std::vector<double> Times, double Share)
{
    std::sort(Times.begin(), Times.end());
    const auto at = static_cast<size_t>(Share * static_cast<double>(Times.size() - 1) + 0.5);
    return Times.at(at);
}

void ReportClicks(const TQmBenchContext& Context, const QString& Label,
                  const std::vector<double>& Times)
{
    std::printf("  %s, %d clicks\n", Label.toUtf8().constData(), kClicks);
    Context.Report(QStringLiteral("    median per click"), Percentile(Times, 0.5));
    Context.Report(QStringLiteral("    95th percentile per click"), Percentile(Times, 0.95));
}

// Chosen links of the level and child; one per task at most.
int LinkCount()
{
    TFbTransaction t(DefaultDatabase);
    TFbQuery q(&t);
    q.SetSQL(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT a.quest_id) FROM "
                            "d_ctrl_2_prof_2_answ l JOIN d_quest_answer a ON a.idqa = "
                            "l.answer_id"));
    q.Open();
    const int links = q.Fields(0).AsInteger();
    if (links != q.Fields(1).AsInteger())
        throw EQmError(QStringLiteral("a task holds two chosen answers"));
    return links;
}

} // namespace

// The clicks of the results tab on the database at File (through Server
// when given).
void MeasureChoice(const TQmBenchContext& Context, const QString& File, const QString& Server,
                   const QString& Label)
{
    TQmBenchDatabase database(File, Server);
    FillCatalogue();
    auto crit = ReadCrit();
    // A click: the answer's choice flips, the task's old one goes.
    const auto times = TimeClicks(*crit, [](TQmQuest* Quest, TQmQuestAnswer* Answer) {
        const bool chosen = Answer->GetAsBoolean(QStringLiteral("CHECKED"));
        return TDBQuestChoiceSaveCmd::Execute(Quest, Answer, !chosen);
    });
    ReportClicks(Context, Label, times);
    std::printf("    chosen answers stored at the end: %d\n", LinkCount());
}

QM_BENCHMARK(answer_toggles)
{
    MeasureChoice(Context, Context.NewDatabase(), QString(),
                  QStringLiteral("one transaction per click"));
    const QString server = qEnvironmentVariable("QM_TEST_SERVER");
    if (server.isEmpty())
        std::printf("  through a server: not measured (no QM_TEST_SERVER)\n");
    else
        MeasureChoice(Context, Context.NewDatabase(), server,
                      QStringLiteral("one transaction per click, server on this machine"));
    {
        TQmBenchDatabase database(Context.NewDatabase());
        FillCatalogue();
        auto crit = ReadCrit();
        const auto times = TimeClicks(*crit, [](TQmQuest* Quest, TQmQuestAnswer* Answer) {
            const bool chosen = Answer->GetAsBoolean(QStringLiteral("CHECKED"));
            bool ok = true;
            for (TQmQuestAnswer* other : Quest->Answers)
                if (other->GetAsBoolean(QStringLiteral("CHECKED")))
                    ok = TDBProfileQuestAnswerDelCmd::Execute(other) && ok;
            Quest->Answers.DeleteValue(QStringLiteral("CHECKED"));
            Answer->SetAsBoolean(QStringLiteral("CHECKED"), !chosen);
            if (!chosen)
                ok = TDBProfileQuestAnswerSaveCmd::Execute(Answer) && ok;
            return ok;
        });
        ReportClicks(Context, QStringLiteral("delete and save commands, each committed"), times);
    }
}
