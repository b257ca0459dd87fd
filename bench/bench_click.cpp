// The teacher's click on the results tab, measured where it is felt: answers
// chosen with the space bar in the results view, each stored at once, on a
// database file on a real disk (forced writes, so every page the engine
// writes is a synchronous write) and, for comparison, on a file in memory
// (tmpfs). Prints the median and the 95th percentile of one click and the
// database pages the engine wrote per stored answer (its own I/O statistics),
// e.g. "click_disk: median_ms=8.1 p95_ms=14.0 page_writes=4.0".
//
// The fixture: a group of 30 children, one level, one criterion of 25 tasks
// of 4 answers (on the first child every task answered already, as after a
// while of work); the view chooses the group, the level, the criterion and
// the first child, and the clicks go over the tasks in turn, a random answer
// of each (now and then the chosen one, which clears the task).

#include "app/results/ufResults.h"
#include "app/shell/uQmMenuItems.h"
#include "bench/QmBench.h"
#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/firebird/QmFirebirdCore.h"
#include "platform/tree/QmTreeView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr int kClicks = 400;
constexpr int kQuests = 25;
constexpr int kAnswersPerQuest = 4;
constexpr int kChildren = 30;
constexpr int kGroup = 1;
constexpr int kLevel = 1;
constexpr int kCrit = 1;
constexpr int kChild = 1;

void Expect(bool Condition, const char* What)
{
    if (!Condition)
        throw EQmError(QStringLiteral("click bench: ") + QString::fromLatin1(What));
}

void FillFixture()
{
    TFbTransaction t(DefaultDatabase);
    TFbQuery q(&t);
    const auto exec = [&q](const QString& Sql, const QVariantList& Values = {}) {
        QmBenchExec(q, Sql, Values);
    };
    exec(QStringLiteral("INSERT INTO d_section (ids, title, order_position) VALUES (1, 'Раздел', "
                        "100)"));
    exec(QStringLiteral("INSERT INTO d_quality (idq, section_id, title, order_position) VALUES "
                        "(1, 1, 'Качество', 100)"));
    exec(QStringLiteral("INSERT INTO d_crit (idc, quality_id, title, order_position) VALUES "
                        "(:c, 1, 'Критерий', 100)"),
         {kCrit});
    exec(QStringLiteral("INSERT INTO d_control (idc, idc_parent, title, order_position) VALUES "
                        "(:c, 0, 'Начало года', 100)"),
         {kLevel});
    exec(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (:g, 'Солнышко')"), {kGroup});
    for (int child = 1; child <= kChildren; ++child) {
        exec(QStringLiteral("INSERT INTO d_profile (idp, first_name, last_name) VALUES (:p, "
                            "'Имя', :n)"),
             {child, QStringLiteral("Фамилия %1").arg(child, 2, 10, QLatin1Char('0'))});
        exec(QStringLiteral("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (:g, "
                            ":p)"),
             {kGroup, child});
    }
    for (int quest = 1; quest <= kQuests; ++quest) {
        exec(QStringLiteral("INSERT INTO d_quest (idq, crit_id, title, order_position, "
                            "order_in_quality) VALUES (:q, :c, :t, :o, :o)"),
             {quest, kCrit, QStringLiteral("Задание %1").arg(quest), quest * 100});
        for (int answer = 1; answer <= kAnswersPerQuest; ++answer) {
            const int id = quest * 10 + answer;
            exec(QStringLiteral("INSERT INTO d_quest_answer (idqa, quest_id, title, mark, "
                                "order_position) VALUES (:a, :q, :t, :m, :o)"),
                 {id, quest, QStringLiteral("Ответ %1").arg(id), answer - 1, answer * 100});
            if (answer == 1)
                exec(QStringLiteral("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, "
                                    "answer_id) VALUES (:c, :p, :a)"),
                     {kLevel, kChild, id});
        }
    }
    t.Commit();
}

// The pages the engine has written to the database since it opened it.
qint64 PageWrites(TFbDatabase* Database)
{
    const unsigned char items[] = {isc_info_writes, isc_info_end};
    unsigned char buffer[32] = {};
    QmFb::TStatus status;
    Database->Impl()->Attachment.Get()->getInfo(status.Call(), sizeof items, items, sizeof buffer,
                                                buffer);
    status.Check();
    Expect(buffer[0] == isc_info_writes, "page writes asked");
    const int length = buffer[1] | (buffer[2] << 8);
    qint64 value = 0;
    for (int i = 0; i < length && i < 8; ++i)
        value |= static_cast<qint64>(buffer[3 + i]) << (8 * i);
    return value;
}

double Percentile(std::vector<double> Times, double Share)
{
    std::sort(Times.begin(), Times.end());
    const auto at = static_cast<size_t>(Share * static_cast<double>(Times.size() - 1) + 0.5);
    return Times.at(at);
}

// The row of the answer Id in the task tree.
TQmTreeNode* Row(TQmTreeView* Tree, int Id)
{
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node))
        if (node->Object()->GetAsInteger(KeyId) == Id)
            return node;
    return nullptr;
}

bool Choose(TfResults* View, const std::type_info& Class, int Id, const char* Menu)
{
    TQmMenuItem* item =
        TfResults::FindMenuItem(Id, Class, View->findChild<TQmMenu*>(QLatin1String(Menu)));
    if (!item)
        return false;
    item->trigger();
    return true;
}

struct TClicks
{
    double Median = 0;
    double P95 = 0;
    double PageWrites = 0;
};

// kClicks clicks in the results view on the database file File.
TClicks MeasureClicks(const QString& File)
{
    TQmBenchDatabase database(File);
    FillFixture();
    QWidget host;
    host.resize(1000, 700);
    auto* view = new TfResults(&host);
    host.show();
    view->show();
    Expect(QmBenchWaitFor([&] { return view->StateRestored; }), "the results tab opened");
    Expect(Choose(view, typeid(TQmGroup), kGroup, "mnuGroupsItems") &&
               Choose(view, typeid(TQmControl), kLevel, "mnuCtrlItems") &&
               Choose(view, typeid(TQmCrit), kCrit, "mnuCritItems"),
           "group, level and criterion chosen");
    auto* children = view->findChild<TQmTreeView*>(QStringLiteral("vstProfile"));
    Expect(view->CurGroup && children, "the group's children");
    TQmProfile* child = view->CurGroup->Profiles.FindByValue(KeyId, QString::number(kChild));
    Expect(child && SelectObject(children, child), "the child chosen");
    QCoreApplication::processEvents();
    auto* tree = view->findChild<TQmTreeView*>(QStringLiteral("vstQuest"));
    Expect(tree && Row(tree, 11), "the criterion's tasks shown");
    tree->setFocus();

    QRandomGenerator random(44);
    std::vector<double> times;
    times.reserve(kClicks);
    const qint64 writesBefore = PageWrites(database.Get());
    QElapsedTimer timer;
    for (int i = 0; i < kClicks; ++i) {
        const int quest = 1 + i % kQuests;
        const int answer = quest * 10 + 1 + static_cast<int>(random.bounded(kAnswersPerQuest));
        TQmTreeNode* row = Row(tree, answer);
        Expect(row != nullptr, "an answer row");
        tree->SetFocusedNode(row);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        timer.start();
        QCoreApplication::sendEvent(tree, &press);
        QCoreApplication::sendEvent(tree, &release);
        // What the click changed is painted before the next one.
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    const qint64 writes = PageWrites(database.Get()) - writesBefore;

    // Each click was stored: one chosen answer per task at most, as shown.
    TFbTransaction t(DefaultDatabase);
    TFbQuery q(&t);
    q.SetSQL(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT a.quest_id) FROM "
                            "d_ctrl_2_prof_2_answ l JOIN d_quest_answer a ON a.idqa = "
                            "l.answer_id WHERE l.control_id = :c AND l.profile_id = :p"));
    q.Params(0).SetAsInteger(kLevel);
    q.Params(1).SetAsInteger(kChild);
    q.Open();
    const int links = q.Fields(0).AsInteger();
    Expect(links == q.Fields(1).AsInteger(), "one chosen answer per task");
    q.Close();
    t.Commit();
    int shown = 0;
    for (TQmTreeNode* node = tree->GetFirst(); node; node = tree->GetNext(node))
        if (dynamic_cast<TQmQuestAnswer*>(node->Object()) &&
            node->Object()->GetAsBoolean(KeyChecked))
            ++shown;
    Expect(shown == links, "the view shows what is stored");
    delete view;
    return {Percentile(times, 0.5), Percentile(times, 0.95), static_cast<double>(writes) / kClicks};
}

// Three runs, each on a fresh database in Folder; prints the min and median
// of each figure and one line for scripts.
void ReportClicks(TQmBenchContext& Context, const QString& Folder, const char* Name)
{
    std::vector<TClicks> runs;
    for (int run = 0; run < 3; ++run) {
        const QString file = QDir(Folder).filePath(QStringLiteral("click%1.fdb").arg(run));
        QFile::remove(file);
        Expect(QFile::copy(Context.NewDatabase(), file), "the database copied");
        runs.push_back(MeasureClicks(file));
        QFile::remove(file);
    }
    const auto stats = [&](double TClicks::*Field) {
        std::vector<double> v;
        for (const TClicks& r : runs)
            v.push_back(r.*Field);
        std::sort(v.begin(), v.end());
        return std::pair(v.front(), v[v.size() / 2]);
    };
    const auto [medianMin, median] = stats(&TClicks::Median);
    const auto [p95Min, p95] = stats(&TClicks::P95);
    const auto [writesMin, writes] = stats(&TClicks::PageWrites);
    std::printf("  %s, %d clicks per run, 3 runs (min / median of the runs)\n", qPrintable(Folder),
                kClicks);
    std::printf("    median per click      %8.2f / %8.2f ms\n", medianMin, median);
    std::printf("    95th percentile       %8.2f / %8.2f ms\n", p95Min, p95);
    std::printf("    pages written/click   %8.2f / %8.2f\n", writesMin, writes);
    std::printf("%s: median_ms=%.2f p95_ms=%.2f page_writes=%.2f\n", Name, median, p95, writes);
    std::fflush(stdout);
}

} // namespace

// A folder on the disk: QM_BENCH_DISK_DIR, else the system's temporary
// folder (a real disk on this machine; tmpfs elsewhere would make this
// figure the tmpfs one).
QM_BENCHMARK(click_disk)
{
    const QString folder = qEnvironmentVariable("QM_BENCH_DISK_DIR", QDir::tempPath());
    QTemporaryDir dir(folder + QStringLiteral("/qm-click-XXXXXX"));
    Expect(dir.isValid(), "a folder on the disk");
    ReportClicks(Context, dir.path(), "click_disk");
}

QM_BENCHMARK(click_tmpfs)
{
    QTemporaryDir dir(QStringLiteral("/dev/shm/qm-click-XXXXXX"));
    if (!dir.isValid()) {
        std::printf("  no /dev/shm: not measured\n");
        return;
    }
    ReportClicks(Context, dir.path(), "click_tmpfs");
}
