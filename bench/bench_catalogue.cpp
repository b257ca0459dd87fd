// Reading the catalogue: the per-object read commands against the bulk reads,
// side by side with their ratio, and the bare Firebird interface fetching the
// same rows and documents with one statement per table (the floor):
//   catalogue_read   the whole catalogue as the catalogue views and the
//                    statistics read it (sections, qualities, criteria, every
//                    criterion's tasks with answers, scales and documents), and
//                    the reports' read (a few columns, a level and a child);
//   results_quality  one quality of 10 criteria and 100 tasks as the results
//                    tab reads it for a level and a child;
//   results_menu     opening the results tab on this catalogue, its criterion
//                    menu's submenus made when they open, and what making all
//                    of them at once would add.
// The generated catalogue: 10 sections, 100 qualities, 1,000 criteria, 10,000
// tasks, 40,000 answers, scales on every quality and criterion, documents.
// Each mode ends with one line for scripts.

#include "app/results/ufResults.h"
#include "app/shell/uQmMenuItems.h"
#include "bench/QmBench.h"
#include "bench/QmBenchBare.h"
#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int kSections = 10;
constexpr int kQualitiesPerSection = 10;
constexpr int kCritsPerQuality = 10;
constexpr int kQuestsPerCrit = 10;
constexpr int kAnswersPerQuest = 4;
constexpr int kGradations = 3;
constexpr int kQuests = kSections * kQualitiesPerSection * kCritsPerQuality * kQuestsPerCrit;
constexpr int kAnswers = kQuests * kAnswersPerQuest;

// The codec of the program for the time of the measurement.
class TCodecInstalled
{
public:
    TCodecInstalled() : m_read(BlobReadHook), m_write(BlobWriteHook) { InstallBlobCodec(); }
    ~TCodecInstalled()
    {
        BlobReadHook = m_read;
        BlobWriteHook = m_write;
    }

private:
    TQmBlobHook m_read;
    TQmBlobHook m_write;
};

// A stored rich-text document of a few hundred bytes, encoded as the program
// stores it.
QByteArray StoredDocument(const QString& Text)
{
    TQmMemoryStream stream(Text.repeated(6).toUtf8());
    EncodeBlob(QString(), stream);
    return stream.Bytes();
}

// The catalogue of Sections sections, with keys numbered from 1 in each
// table, in one transaction.
void FillCatalogue(TFbDatabase* Database, int Sections)
{
    const QByteArray questText = StoredDocument(QStringLiteral("Текст задания для ребёнка. "));
    const QByteArray answerText = StoredDocument(QStringLiteral("Ответ. "));
    TFbTransaction t(Database);
    TFbQuery section(&t);
    section.SetSQL(QStringLiteral(
        "INSERT INTO d_section (ids, title, order_position) VALUES (:id, :title, :pos)"));
    TFbQuery quality(&t);
    quality.SetSQL(QStringLiteral("INSERT INTO d_quality (idq, section_id, title, order_position) "
                                  "VALUES (:id, :owner, :title, :pos)"));
    TFbQuery crit(&t);
    crit.SetSQL(QStringLiteral("INSERT INTO d_crit (idc, quality_id, title, description, "
                               "order_position) VALUES (:id, :owner, :title, :title, :pos)"));
    TFbQuery quest(&t);
    quest.SetSQL(QStringLiteral("INSERT INTO d_quest (idq, crit_id, title, rv_title, "
                                "order_position, order_in_quality) "
                                "VALUES (:id, :owner, :title, :doc, :pos, :pos)"));
    TFbQuery answer(&t);
    answer.SetSQL(QStringLiteral("INSERT INTO d_quest_answer (idqa, quest_id, title, rv_title, "
                                 "mark, order_position) "
                                 "VALUES (:id, :owner, :title, :doc, :mark, :pos)"));
    TFbQuery scale(&t);
    scale.SetSQL(QStringLiteral("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, "
                                "mark_to, color, description) "
                                "VALUES (:id, :owner, :kind, :from, :to, 255, :title)"));
    TFbQuery link(&t);
    link.SetSQL(QStringLiteral("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, "
                               "answer_id) VALUES (1, 1, :id)"));

    auto insert = [](TFbQuery& Q, int Id, int Owner, const QString& Title, int Pos) {
        Q.ParamByName(QStringLiteral("id")).SetAsInteger(Id);
        if (TFbParam* owner = Q.FindParam(QStringLiteral("owner")))
            owner->SetAsInteger(Owner);
        Q.ParamByName(QStringLiteral("title")).SetAsString(Title + QString::number(Id));
        Q.ParamByName(QStringLiteral("pos")).SetAsInteger(Pos);
    };
    int scales = 0;
    auto addScale = [&](int Owner, int Kind) {
        for (int g = 0; g < kGradations; ++g) {
            scale.ParamByName(QStringLiteral("id")).SetAsInteger(++scales);
            scale.ParamByName(QStringLiteral("owner")).SetAsInteger(Owner);
            scale.ParamByName(QStringLiteral("kind")).SetAsInteger(Kind);
            scale.ParamByName(QStringLiteral("from")).SetAsDouble(g * 10.0);
            scale.ParamByName(QStringLiteral("to")).SetAsDouble(g * 10.0 + 9.5);
            scale.ParamByName(QStringLiteral("title")).SetAsString(QStringLiteral("Уровень"));
            scale.ExecSQL();
        }
    };
    int qualities = 0;
    int crits = 0;
    int quests = 0;
    int answers = 0;
    for (int s = 1; s <= Sections; ++s) {
        insert(section, s, 0, QStringLiteral("Раздел "), s * 100);
        section.ExecSQL();
        for (int q = 1; q <= kQualitiesPerSection; ++q) {
            insert(quality, ++qualities, s, QStringLiteral("Качество "), q * 100);
            quality.ExecSQL();
            addScale(qualities, 0);
            for (int c = 1; c <= kCritsPerQuality; ++c) {
                insert(crit, ++crits, qualities, QStringLiteral("Критерий "), c * 100);
                crit.ExecSQL();
                addScale(crits, 1);
                for (int k = 1; k <= kQuestsPerCrit; ++k) {
                    insert(quest, ++quests, crits, QStringLiteral("Задание "), k * 100);
                    quest.ParamByName(QStringLiteral("doc")).SetAsBlob(questText);
                    quest.ExecSQL();
                    for (int a = 1; a <= kAnswersPerQuest; ++a) {
                        insert(answer, ++answers, quests, QStringLiteral("Ответ "), a * 100);
                        answer.ParamByName(QStringLiteral("doc")).SetAsBlob(answerText);
                        answer.ParamByName(QStringLiteral("mark")).SetAsDouble(a - 1);
                        answer.ExecSQL();
                        // Level 1, child 1 chose the first answer of every task.
                        if (a == 1) {
                            link.ParamByName(QStringLiteral("id")).SetAsInteger(answers);
                            link.ExecSQL();
                        }
                    }
                }
            }
        }
    }
    t.Commit();
}

// The crits of the sections, in catalogue order, in a list that borrows them.
std::unique_ptr<TQmObjectList> AllCrits(const TQmSectionList& Sections)
{
    auto crits = std::make_unique<TQmObjectList>(false);
    for (const TQmSection* section : Sections)
        for (const TQmQuality* quality : section->Qualities)
            for (TQmCrit* crit : quality->Crits)
                crits->Add(static_cast<TQmObject*>(crit));
    return crits;
}

struct TCounts
{
    int Quests = 0;
    int Answers = 0;
    int Checked = 0;
    int Scales = 0;
};

TCounts CountTasks(const TQmObjectList& Crits)
{
    TCounts counts;
    for (const TQmObject* item : Crits) {
        const auto* crit = static_cast<const TQmCrit*>(item);
        counts.Quests += crit->Quests.Count();
        counts.Answers += crit->Quests.AnswerCount();
        counts.Checked += crit->Quests.CheckedCount();
        counts.Scales += crit->Scales.Count();
    }
    return counts;
}

void Expect(bool Condition, const QString& What)
{
    if (!Condition)
        throw EQmError(QStringLiteral("unexpected result: ") + What);
}

// The catalogue views' read: every criterion with its tasks and scale.
void SetFullRead(TQmObject* Crit)
{
    Crit->SetAsBoolean(KeyReadQuests, true);
    Crit->SetAsBoolean(KeyReadScales, true);
}

// The reports' read: three lists of columns, with or without a level and a
// child (the bulk read marks the chosen answers from one set instead).
void SetReportRead(TQmObject* Crit, bool LevelAndChild)
{
    Crit->SetAsString(KeyDbSelFields, QStringLiteral("IDC, QUALITY_ID, TITLE"));
    Crit->SetAsString(KeyQuestDbSelFields, QStringLiteral("IDQ, CRIT_ID"));
    Crit->SetAsString(KeyQuestAnswerDbSelFields,
                      QStringLiteral("IDQA, QUEST_ID, MARK"));
    Crit->SetAsBoolean(KeyReadQuests, true);
    if (LevelAndChild) {
        Crit->SetAsInteger(KeyControlId, 1);
        Crit->SetAsInteger(KeyProfileId, 1);
    }
}

// The whole catalogue with every criterion's tasks and scale, object by
// object, in one read transaction. Each read fills the caller's list, so that
// freeing the objects afterwards is not measured.
TCounts WholePerObject(TFbDatabase* Database, TQmSectionList& Sections)
{
    TFbTransaction read(Database);
    read.Params = ReadTransactionParams();
    TFbQuery ids(&read);
    ids.SetSQL(QStringLiteral("SELECT ids FROM d_section ORDER BY order_position"));
    for (ids.Open(); !ids.Eof(); ids.Next()) {
        TQmSection* section = Sections.Add(std::make_unique<TQmSection>());
        section->SetAsInteger(KeyId, ids.Fields(0).AsInteger());
        Expect(TDBSectionReadCmd::Execute(section, &read), QStringLiteral("section read"));
    }
    ids.Close();
    const auto crits = AllCrits(Sections);
    for (TQmObject* crit : *crits) {
        SetFullRead(crit);
        TDBCritReadCmd::Execute(static_cast<TQmCrit*>(crit), &read);
    }
    read.Commit();
    return CountTasks(*crits);
}

TCounts WholeBulk(TFbDatabase* Database, TQmSectionList& Sections)
{
    TFbTransaction read(Database);
    read.Params = ReadTransactionParams();
    Expect(TDBSectionsReadCmd::Execute(&Sections, &read), QStringLiteral("sections read"));
    const auto crits = AllCrits(Sections);
    for (TQmObject* crit : *crits)
        SetFullRead(crit);
    Expect(TDBCritsReadCmd::Execute(crits.get(), &read), QStringLiteral("criteria read"));
    read.Commit();
    return CountTasks(*crits);
}

// The same rows and documents through the bare interface, one statement per
// table.
int WholeFloor(const QString& File)
{
    TQmBenchBare bare(File);
    Firebird::ITransaction* t = bare.Start(true);
    int rows = 0;
    for (const char* sql :
         {"SELECT t.order_position AS QM_ORDER, t.ids AS QM_KEY, t.* FROM d_section t",
          "SELECT t.section_id AS QM_PARENT, t.order_position AS QM_ORDER, t.idq AS QM_KEY, t.* "
          "FROM d_quality t",
          "SELECT t.quality_id AS QM_PARENT, t.order_position AS QM_ORDER, t.idc AS QM_KEY, t.* "
          "FROM d_crit t",
          "SELECT t.owner_id AS QM_PARENT, t.mark_from AS QM_ORDER, t.ids AS QM_KEY, t.* "
          "FROM d_scale t",
          "SELECT t.crit_id AS QM_PARENT, t.idq AS QM_KEY, t.* FROM d_quest t",
          "SELECT t.quest_id AS QM_PARENT, t.idqa AS QM_KEY, t.* FROM d_quest_answer t"})
        rows += bare.FetchAll(t, sql);
    t->commit(&bare.Status);
    bare.Check();
    return rows;
}

TCounts ReportsPerObject(TQmSectionList& Sections)
{
    Expect(TDBSectionsReadCmd::Execute(&Sections, nullptr), QStringLiteral("sections read"));
    const auto crits = AllCrits(Sections);
    for (TQmObject* crit : *crits) {
        SetReportRead(crit, true);
        TDBCritReadCmd::Execute(static_cast<TQmCrit*>(crit), nullptr);
    }
    return CountTasks(*crits);
}

// The criteria read once, the chosen answers of the level and the child read
// once into a set that marks them.
TCounts ReportsBulk(TQmSectionList& Sections)
{
    Expect(TDBSectionsReadCmd::Execute(&Sections, nullptr), QStringLiteral("sections read"));
    const auto crits = AllCrits(Sections);
    for (TQmObject* crit : *crits)
        SetReportRead(crit, false);
    Expect(TDBCritsReadCmd::Execute(crits.get(), nullptr), QStringLiteral("criteria read"));
    TQmChosenAnswers chosen;
    Expect(TDBChosenAnswersReadCmd::Execute(QList<int>{1}, QList<int>{1}, &chosen),
           QStringLiteral("chosen answers read"));
    for (TQmObject* crit : *crits)
        chosen.MarkChosen(static_cast<TQmCrit*>(crit)->Quests, 1, 1);
    return CountTasks(*crits);
}

// The generated catalogue (Scale times kSections sections), made once per
// run for every mode. With QM_BENCH_CATALOGUE set to a file name, that file
// is used for scale 1 when it exists and made there when not (for profiling
// the reads without the generation); QM_BENCH_CATALOGUE_16X likewise for
// scale 16.
QString CatalogueFile(TQmBenchContext& Context, int Scale = 1)
{
    static QTemporaryDir kept;
    static QHash<int, QString> files{{1, qEnvironmentVariable("QM_BENCH_CATALOGUE")},
                                     {16, qEnvironmentVariable("QM_BENCH_CATALOGUE_16X")}};
    QString& file = files[Scale];
    if (!file.isEmpty() && QFile::exists(file))
        return file;
    const QString made = Context.NewDatabase();
    {
        TQmBenchDatabase database(made);
        Context.Report(QStringLiteral("generating the catalogue"),
                       Context.Time([&] { FillCatalogue(database.Get(), kSections * Scale); }));
    }
    if (file.isEmpty())
        file = kept.filePath(QStringLiteral("catalogue%1.fdb").arg(Scale));
    Expect(QFile::copy(made, file), QStringLiteral("the catalogue file is copied"));
    return file;
}

// The min and the median of Times.
std::pair<double, double> MinMedian(std::vector<double> Times)
{
    std::sort(Times.begin(), Times.end());
    return {Times.front(), Times[Times.size() / 2]};
}

// The whole catalogue at Scale times the sections, read in bulk and by the
// bare interface in turn, Context.Rounds times each; prints the min and the
// median of each and their ratios, and the line "Name: bulk_ms=.. floor_ms=..
// ratio=.." (of the medians).
void CompareWithFloor(TQmBenchContext& Context, int Scale, const char* Name)
{
    const QString file = CatalogueFile(Context, Scale);
    TQmBenchDatabase database(file);
    const int quests = kQuests * Scale;
    std::vector<double> bulk;
    std::vector<double> floor;
    for (int round = 0; round < Context.Rounds; ++round) {
        TQmSectionList sections;
        TCounts counts;
        bulk.push_back(Context.Time([&] { counts = WholeBulk(database.Get(), sections); }));
        Expect(counts.Quests == quests && counts.Answers == quests * kAnswersPerQuest,
               QStringLiteral("bulk read"));
        floor.push_back(Context.Time([&] { WholeFloor(file); }));
    }
    const auto [bulkMin, bulkMedian] = MinMedian(bulk);
    const auto [floorMin, floorMedian] = MinMedian(floor);
    std::printf("  %dx: %d tasks, %d answers; min / median of %d\n", Scale, quests,
                quests * kAnswersPerQuest, Context.Rounds);
    std::printf("    bulk read   %9.1f / %9.1f ms\n", bulkMin, bulkMedian);
    std::printf("    bare floor  %9.1f / %9.1f ms\n", floorMin, floorMedian);
    std::printf("    ratio       %9.3f / %9.3f\n", bulkMin / floorMin, bulkMedian / floorMedian);
    std::printf("%s: bulk_ms=%.0f floor_ms=%.0f ratio=%.3f min_ratio=%.3f\n", Name, bulkMedian,
                floorMedian, bulkMedian / floorMedian, bulkMin / floorMin);
    std::fflush(stdout);
}

void PrintSideBySide(const QString& Label, double PerObjectMs, double BulkMs)
{
    std::printf("  %-36s per object %9.1f ms   bulk %8.1f ms   ratio %6.1f\n",
                Label.toUtf8().constData(), PerObjectMs, BulkMs,
                BulkMs > 0 ? PerObjectMs / BulkMs : 0.0);
    std::fflush(stdout);
}

} // namespace

QM_BENCHMARK(catalogue_read)
{
    const TCodecInstalled codec;
    const QString file = CatalogueFile(Context);
    std::printf("  %d sections, %d qualities, %d criteria, %d tasks, %d answers\n", kSections,
                kSections * kQualitiesPerSection,
                kSections * kQualitiesPerSection * kCritsPerQuality, kQuests, kAnswers);

    TQmBenchDatabase database(file);
    const TCounts expected{kQuests, kAnswers, 0,
                           kSections * kQualitiesPerSection * kCritsPerQuality * kGradations};
    auto check = [&](const TCounts& C, int Checked, const QString& What) {
        Expect(C.Quests == expected.Quests && C.Answers == expected.Answers && C.Checked == Checked,
               What);
    };
    double perObject = std::numeric_limits<double>::max();
    double bulk = perObject;
    double floor = perObject;
    // The three take turns, so none profits from running last.
    for (int round = 0; round < Context.Rounds; ++round) {
        TQmSectionList perObjectSections;
        TCounts counts;
        perObject = std::min(perObject, Context.Time([&] {
            counts = WholePerObject(database.Get(), perObjectSections);
        }));
        check(counts, 0, QStringLiteral("per-object read"));
        TQmSectionList bulkSections;
        bulk =
            std::min(bulk, Context.Time([&] { counts = WholeBulk(database.Get(), bulkSections); }));
        check(counts, 0, QStringLiteral("bulk read"));
        Expect(counts.Scales == expected.Scales, QStringLiteral("bulk read scales"));
        floor = std::min(floor, Context.Time([&] { WholeFloor(file); }));
    }
    PrintSideBySide(QStringLiteral("whole catalogue, one transaction"), perObject, bulk);
    std::printf("  %-36s bare API   %9.1f ms   bulk/floor %5.2f\n",
                "floor: same rows, same documents", floor, bulk / floor);

    double reportsPerObject = std::numeric_limits<double>::max();
    double reports = reportsPerObject;
    for (int round = 0; round < Context.Rounds; ++round) {
        TQmSectionList perObjectSections;
        TCounts counts;
        reportsPerObject = std::min(
            reportsPerObject, Context.Time([&] { counts = ReportsPerObject(perObjectSections); }));
        check(counts, kQuests, QStringLiteral("per-object report read"));
        TQmSectionList bulkSections;
        reports = std::min(reports, Context.Time([&] { counts = ReportsBulk(bulkSections); }));
        check(counts, kQuests, QStringLiteral("bulk report read"));
    }
    PrintSideBySide(QStringLiteral("reports' read, level and child"), reportsPerObject, reports);
    std::printf("  prepared statements kept: %d\n", database.Get()->PreparedCount());
    std::printf("catalogue_read: per_object_ms=%.0f bulk_ms=%.0f floor_ms=%.0f "
                "reports_per_object_ms=%.0f reports_ms=%.0f\n",
                perObject, bulk, floor, reportsPerObject, reports);
    std::fflush(stdout);
}

// The bulk read beside its floor on the catalogue and on one 16 times its
// size (160 sections, 160,000 tasks, 640,000 answers).
QM_BENCHMARK(catalogue_floor)
{
    const TCodecInstalled codec;
    CompareWithFloor(Context, 1, "catalogue_floor_1x");
    CompareWithFloor(Context, 16, "catalogue_floor_16x");
}

QM_BENCHMARK(results_quality)
{
    const TCodecInstalled codec;
    TQmBenchDatabase database(CatalogueFile(Context));
    constexpr int rounds = 20;
    // Quality 1 with its criteria's columns, read as the results tab has it.
    TQmQuality quality;
    quality.SetAsInteger(KeyId, 1);
    quality.SetAsBoolean(KeyReadCrits, true);
    Expect(TDBQualityReadCmd::Execute(&quality, nullptr) &&
               quality.Crits.Count() == kCritsPerQuality,
           QStringLiteral("quality read"));
    auto prepare = [&] {
        for (TQmCrit* crit : quality.Crits) {
            crit->Quests.Clear();
            crit->Scales.Clear();
            SetFullRead(crit);
            crit->SetAsInteger(KeyControlId, 1);
            crit->SetAsInteger(KeyProfileId, 1);
        }
    };
    auto check = [&] {
        const TCounts counts = CountTasks(quality.Crits);
        Expect(counts.Quests == kCritsPerQuality * kQuestsPerCrit &&
                   counts.Checked == counts.Quests &&
                   counts.Scales == kCritsPerQuality * kGradations,
               QStringLiteral("the quality's tasks"));
    };
    double perObject = std::numeric_limits<double>::max();
    double bulk = perObject;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        perObject = std::min(perObject, Context.Time([&] {
            for (TQmCrit* crit : quality.Crits)
                TDBCritReadCmd::Execute(crit, nullptr);
        }));
        check();
        prepare();
        bulk = std::min(bulk, Context.Time([&] { TDBCritsReadCmd::Execute(&quality.Crits); }));
        check();
    }
    PrintSideBySide(QStringLiteral("10 criteria, 100 tasks, 400 answers"), perObject, bulk);
    std::printf("results_quality: per_object_ms=%.1f bulk_ms=%.1f\n", perObject, bulk);
    std::fflush(stdout);
}

namespace {

// Makes every submenu below Menu, as opening each of them would.
int MakeEverySubmenu(TQmMenu* Menu)
{
    int items = 0;
    for (TQmMenuItem* item : Menu->Items()) {
        ++items;
        if (TQmMenu* sub = item->menu() ? item->SubMenu() : nullptr) {
            Q_EMIT sub->aboutToShow();
            items += MakeEverySubmenu(sub);
        }
    }
    return items;
}

} // namespace

QM_BENCHMARK(results_menu)
{
    TQmBenchDatabase database(CatalogueFile(Context));
    double open = std::numeric_limits<double>::max();
    double everySubmenu = open;
    int items = 0;
    for (int round = 0; round < Context.Rounds; ++round) {
        QWidget host;
        std::unique_ptr<TfResults> view;
        open = std::min(open, Context.Time([&] {
            view = std::make_unique<TfResults>(&host);
            host.show();
            view->show();
            QmBenchWaitFor([&] { return view->StateRestored; });
        }));
        Expect(view->StateRestored, QStringLiteral("the results tab opened"));
        auto* critItems = view->findChild<TQmMenu*>(QStringLiteral("mnuCritItems"));
        Expect(critItems != nullptr, QStringLiteral("the criterion menu"));
        everySubmenu =
            std::min(everySubmenu, Context.Time([&] { items = MakeEverySubmenu(critItems); }));
    }
    std::printf("  %-44s %10.1f ms\n", "opening the results tab", open);
    std::printf("  %-44s %10.1f ms (%d items)\n", "making every criterion submenu at once",
                everySubmenu, items);
    std::printf("results_menu: open_ms=%.0f every_submenu_ms=%.0f\n", open, everySubmenu);
    std::fflush(stdout);
}
