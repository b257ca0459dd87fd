// The catalogue tab on a catalogue of 3 sections with 12 qualities, each of 10
// criteria holding 60 tasks of 4 answers together, with the scales of every
// quality and criterion: how long loading the tab takes, and how long a focus
// change to a criterion takes (its tasks and scale read again and shown, the
// enabling of the actions brought up to date, the tab repainted). Then, on one
// such quality: how long copying it to the clipboard, showing all its tasks
// and computing its statistics take (each reads every criterion again).

#include "app/catalogue/ufQuality.h"
#include "bench/QmBench.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/firebird/QmFirebird.h"
#include "platform/tree/QmTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QScopeGuard>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// With these counts FillCatalogue makes 3 sections, 12 qualities, 120 criteria, 720 tasks and 2880
// answers, plus 3 scale rows for each of the 132 qualities and criteria, 396 in all.
constexpr int kSections = 3;
constexpr int kQualitiesPerSection = 4;
constexpr int kCritsPerQuality = 10;
constexpr int kQuestsPerCrit = 6;
constexpr int kAnswersPerQuest = 4;
constexpr int kGradations = 3;

// All inserts run in one transaction committed at the end; each table has its own query, set up
// once, so the loops only rebind parameters.
void FillCatalogue(TFbDatabase* Database)
{
    TFbTransaction t(Database);
    // Each query is owned by a unique_ptr declared after t, so the queries are destroyed before
    // their transaction.
    auto query = [&t](const char* Sql) {
        auto q = std::make_unique<TFbQuery>(&t);
        q->SetSQL(QString::fromLatin1(Sql));
        return q;
    };
    auto section = query("INSERT INTO d_section (ids, title, order_position) "
                         "VALUES (:id, :title, :pos)");
    auto quality = query("INSERT INTO d_quality (idq, section_id, title, order_position) "
                         "VALUES (:id, :owner, :title, :pos)");
    auto crit = query("INSERT INTO d_crit (idc, quality_id, title, order_position) "
                      "VALUES (:id, :owner, :title, :pos)");
    auto quest = query("INSERT INTO d_quest (idq, crit_id, title, order_position, "
                       "order_in_quality) VALUES (:id, :owner, :title, :pos, :pos)");
    auto answer = query("INSERT INTO d_quest_answer (idqa, quest_id, title, mark, "
                        "order_position) VALUES (:id, :owner, :title, :pos, :pos)");
    auto scale = query("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, "
                       "color, description) VALUES (:id, :owner, :kind, :from, :to, 255, "
                       "'Уровень')");
    // The section query has no :owner, so FindParam returns null there and Owner is ignored; the
    // title gets the id appended, and Pos also fills order_in_quality for tasks and mark for
    // answers.
    auto insert = [](TFbQuery& Q, int Id, int Owner, const QString& Title, int Pos) {
        Q.ParamByName(QStringLiteral("id")).SetAsInteger(Id);
        if (TFbParam* owner = Q.FindParam(QStringLiteral("owner")))
            owner->SetAsInteger(Owner);
        Q.ParamByName(QStringLiteral("title")).SetAsString(Title + QString::number(Id));
        Q.ParamByName(QStringLiteral("pos")).SetAsInteger(Pos);
        Q.ExecSQL();
    };
    // Running ids for sections, qualities, criteria, tasks and answers, counted over the whole
    // catalogue rather than per parent, so the second quality's first criterion gets id 11.
    int ids[5] = {0, 0, 0, 0, 0};
    int scales = 0;
    // Adds kGradations rows for one owner, with ranges 0 to 9.5, 10 to 19.5 and 20 to 29.5; Kind
    // is 0 for a quality and 1 for a criterion, and ids come from the shared counter scales.
    auto addScale = [&](int Owner, int Kind) {
        for (int g = 0; g < kGradations; ++g) {
            scale->ParamByName(QStringLiteral("id")).SetAsInteger(++scales);
            scale->ParamByName(QStringLiteral("owner")).SetAsInteger(Owner);
            scale->ParamByName(QStringLiteral("kind")).SetAsInteger(Kind);
            scale->ParamByName(QStringLiteral("from")).SetAsDouble(g * 10.0);
            scale->ParamByName(QStringLiteral("to")).SetAsDouble(g * 10.0 + 9.5);
            scale->ExecSQL();
        }
    };
    // Order positions step by 100 (100, 200, 300), except for answers, which get 1 to 4.
    for (int s = 1; s <= kSections; ++s) {
        insert(*section, ++ids[0], 0, QStringLiteral("Раздел "), s * 100);
        for (int q = 1; q <= kQualitiesPerSection; ++q) {
            insert(*quality, ++ids[1], ids[0], QStringLiteral("Качество "), q * 100);
            addScale(ids[1], 0);
            for (int c = 1; c <= kCritsPerQuality; ++c) {
                insert(*crit, ++ids[2], ids[1], QStringLiteral("Критерий "), c * 100);
                addScale(ids[2], 1);
                for (int k = 1; k <= kQuestsPerCrit; ++k) {
                    insert(*quest, ++ids[3], ids[2],
                           QStringLiteral("Задание для оценки по критерию, номер "), k * 100);
                    for (int a = 1; a <= kAnswersPerQuest; ++a)
                        insert(*answer, ++ids[4], ids[3], QStringLiteral("Ответ "), a);
                }
            }
        }
    }
    t.Commit();
}

// Answers every box with OK at once, so that the statistics' box and the copy
// notice do not wait for a click.
class TOkPresenter : public TQmMessagePresenter
{
public:
    // Shows nothing and counts each call in Shown, which catalogue_quality compares with the
    // rounds to prove that the statistics box came up.
    int Present(QMessageBox& /*Box*/, TQmDialog* /*Dialog*/) override
    {
        ++Shown;
        return mrOk;
    }
    int Shown = 0;
};

} // namespace

QM_BENCHMARK(catalogue_view)
{
    const QString file = Context.NewDatabase();
    {
        TQmBenchDatabase database(file);
        FillCatalogue(database.Get());
    }
    std::printf("  %d sections, %d qualities, %d criteria, %d tasks, %d answers\n", kSections,
                kSections * kQualitiesPerSection,
                kSections * kQualitiesPerSection * kCritsPerQuality,
                kSections * kQualitiesPerSection * kCritsPerQuality * kQuestsPerCrit,
                kSections * kQualitiesPerSection * kCritsPerQuality * kQuestsPerCrit *
                    kAnswersPerQuest);

    TQmBenchDatabase database(file);
    double loadMs = 0;
    std::vector<double> focusMs;
    // Each round builds a new view, so every LoadForm starts from an empty tab; the reported load
    // time is the smallest over the rounds.
    for (int round = 0; round < Context.Rounds; ++round) {
        TfQuality view;
        view.resize(1280, 800);
        // Loading reads the catalogue and fills the tree; the tab comes on
        // screen afterwards.
        const double ms = Context.Time([&] { view.LoadForm(); });
        loadMs = round == 0 ? ms : std::min(loadMs, ms);
        view.show();
        // Lets the shown tab paint before the first focus change, so that painting is not charged
        // to it.
        QApplication::processEvents();

        auto* tree = view.findChild<TQmTreeView*>(QStringLiteral("vstQuality"));
        std::vector<TQmTreeNode*> crits;
        // Walks every node in tree order and keeps those whose object is a criterion; 120 are
        // expected.
        for (TQmTreeNode* node = tree->GetFirst(); node; node = tree->GetNext(node)) {
            if (dynamic_cast<TQmCrit*>(node->Object()))
                crits.push_back(node);
        }
        if (crits.size() != size_t(kSections * kQualitiesPerSection * kCritsPerQuality))
            throw EQmError(QStringLiteral("unexpected number of criteria in the tree"));
        for (TQmTreeNode* node : crits) {
            // Processing events inside the timed block makes the repaint after the selection part
            // of each figure.
            focusMs.push_back(Context.Time([&] {
                SelectNode(tree, node, false, true);
                QApplication::processEvents();
            }));
            // Six tasks on the current criterion show that the focus change read them.
            if (view.CurrentCrit()->Quests.Count() != kQuestsPerCrit)
                throw EQmError(QStringLiteral("the criterion's tasks were not read"));
        }
    }
    Context.Report(QStringLiteral("LoadForm (best of rounds)"), loadMs);
    // A partial sort gives the median over every focus change of every round; with two rounds, the
    // 240 figures give index 120.
    std::nth_element(focusMs.begin(), focusMs.begin() + focusMs.size() / 2, focusMs.end());
    Context.Report(QStringLiteral("focus change to a criterion (median)"),
                   focusMs[focusMs.size() / 2]);
}

QM_BENCHMARK(catalogue_quality)
{
    const QString file = Context.NewDatabase();
    {
        TQmBenchDatabase database(file);
        FillCatalogue(database.Get());
    }
    std::printf("  a quality of %d criteria, %d tasks of %d answers, scales of %d gradations\n",
                kCritsPerQuality, kCritsPerQuality * kQuestsPerCrit, kAnswersPerQuest,
                kGradations);

    TQmBenchDatabase database(file);
    TOkPresenter presenter;
    // The copy notice is let through (HideCopyNotice false) so that it also reaches the presenter;
    // the guard puts back both the old presenter and the old flag when the benchmark leaves, by a
    // throw as well.
    TQmMessagePresenter* const previous = SetQmMessagePresenter(&presenter);
    const bool hideNotice = HideCopyNotice;
    HideCopyNotice = false;
    const auto restore = qScopeGuard([&] {
        HideCopyNotice = hideNotice;
        SetQmMessagePresenter(previous);
    });

    TfQuality view;
    view.resize(1280, 800);
    view.LoadForm();
    view.show();
    QApplication::processEvents();
    auto* tree = view.findChild<TQmTreeView*>(QStringLiteral("vstQuality"));
    TQmTreeNode* qualityNode = nullptr;
    // Stops at the first quality in tree order; that quality is the one copied, shown and counted
    // below.
    for (TQmTreeNode* node = tree->GetFirst(); node && !qualityNode; node = tree->GetNext(node)) {
        if (dynamic_cast<TQmQuality*>(node->Object()))
            qualityNode = node;
    }
    if (!qualityNode)
        throw EQmError(QStringLiteral("no quality in the tree"));
    // Selecting the quality makes it the target of the quality actions executed below.
    SelectNode(tree, qualityNode, false, true);
    QApplication::processEvents();

    auto* questTree = view.findChild<TQmTreeView*>(QStringLiteral("vstQuest"));
    const double copyMs = Context.Best(Context.Rounds, [&](int) {
        // Clearing first means the check after the rounds sees text put there by a copy.
        QGuiApplication::clipboard()->clear();
        view.ExecuteAction(qaQualityToClipbrd);
    });
    if (!QGuiApplication::clipboard()->text().startsWith(SClipboardQuality))
        throw EQmError(QStringLiteral("the quality was not copied"));
    const double allMs = Context.Best(Context.Rounds, [&](int) {
        view.ExecuteAction(qaQualityShowAllQuests);
        QApplication::processEvents();
    });
    // The quest tree's top level must hold all 60 tasks of the quality's ten criteria.
    if (questTree->ChildCount(nullptr) != kCritsPerQuality * kQuestsPerCrit)
        throw EQmError(QStringLiteral("the quality's tasks were not shown"));
    // The copy notices also went through the presenter, so the count is taken here; each
    // statistics round must add exactly one.
    const int shownBefore = presenter.Shown;
    const double statisticsMs = Context.Best(Context.Rounds, [&](int) {
        view.ExecuteAction(qaQualityStatistics);
        QApplication::processEvents();
    });
    if (presenter.Shown != shownBefore + Context.Rounds)
        throw EQmError(QStringLiteral("the statistics were not shown"));

    Context.Report(QStringLiteral("its copy (best of rounds)"), copyMs);
    Context.Report(QStringLiteral("all its tasks shown (best of rounds)"), allMs);
    Context.Report(QStringLiteral("its statistics (best of rounds)"), statisticsMs);
}
