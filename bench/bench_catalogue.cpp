// Reading the whole catalogue through the catalogue commands: every section
// with its qualities, their criteria and scales, then every criterion's tasks
// with their answers and its scale, all in one read transaction, as the
// catalogue views and the statistics read it; and the same tasks read the way
// the reports read them (a few columns, with a level and a child, so that each
// answer asks whether it was chosen).

#include "bench/QmBench.h"
#include "foundation/uDBObjects.h"

#include <cstdio>
#include <limits>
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

// The catalogue, with keys numbered from 1 in each table, in one transaction.
void FillCatalogue(TFbDatabase* Database)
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
    for (int s = 1; s <= kSections; ++s) {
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

std::vector<TQmCrit*> AllCrits(const TQmSectionList& Sections)
{
    std::vector<TQmCrit*> crits;
    for (const TQmSection* section : Sections)
        for (const TQmQuality* quality : section->Qualities)
            for (TQmCrit* crit : quality->Crits)
                crits.push_back(crit);
    return crits;
}

struct TCounts
{
    int Crits = 0;
    int Quests = 0;
    int Answers = 0;
    int Checked = 0;
};

TCounts CountTasks(const std::vector<TQmCrit*>& Crits)
{
    TCounts counts;
    counts.Crits = static_cast<int>(Crits.size());
    for (const TQmCrit* crit : Crits) {
        counts.Quests += crit->Quests.Count();
        counts.Answers += crit->Quests.AnswerCount();
        counts.Checked += crit->Quests.CheckedCount();
    }
    return counts;
}

void Expect(bool Condition, const QString& What)
{
    if (!Condition)
        throw EQmError(QStringLiteral("unexpected result: ") + What);
}

void ReportPerTask(const QString& Label, double Ms)
{
    std::printf("  %-44s %10.1f us\n", Label.toUtf8().constData(), Ms * 1000.0 / kQuests);
    std::fflush(stdout);
}

} // namespace

QM_BENCHMARK(catalogue_read)
{
    const TCodecInstalled codec;
    const QString file = Context.NewDatabase();
    {
        TQmBenchDatabase database(file);
        Context.Report(QStringLiteral("generating the catalogue"),
                       Context.Time([&] { FillCatalogue(database.Get()); }));
    }
    std::printf("  %d sections, %d qualities, %d criteria, %d tasks, %d answers\n", kSections,
                kSections * kQualitiesPerSection,
                kSections * kQualitiesPerSection * kCritsPerQuality, kQuests, kAnswers);

    TQmBenchDatabase database(file);
    double sectionsMs = 0;
    double tasksMs = 0;
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < Context.Rounds; ++round) {
        TQmSectionList sections;
        TFbTransaction read(database.Get());
        read.Params = QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                  QStringLiteral("nowait"), QStringLiteral("read")};
        double s = 0;
        double t = 0;
        const double total = Context.Time([&] {
            s = Context.Time(
                [&] { Expect(TDBSectionsReadCmd::Execute(&sections, &read), "read"); });
            t = Context.Time([&] {
                for (TQmCrit* crit : AllCrits(sections)) {
                    crit->SetAsBoolean(QStringLiteral("READ_QUESTS"), true);
                    crit->SetAsBoolean(QStringLiteral("READ_SCALES"), true);
                    TDBCritReadCmd::Execute(crit, &read);
                }
            });
            read.Commit();
        });
        const TCounts counts = CountTasks(AllCrits(sections));
        Expect(sections.Count() == kSections && counts.Quests == kQuests &&
                   counts.Answers == kAnswers && counts.Checked == 0,
               QStringLiteral("the catalogue read"));
        if (total < best) {
            best = total;
            sectionsMs = s;
            tasksMs = t;
        }
    }
    Context.Report(QStringLiteral("sections, qualities, criteria, scales"), sectionsMs);
    Context.Report(QStringLiteral("tasks with answers, criteria scales"), tasksMs);
    Context.Report(QStringLiteral("whole catalogue, one read transaction"), best);
    ReportPerTask(QStringLiteral("per task (with its 4 answers)"), best);

    // The reports' read: three lists of columns, a level and a child.
    const double reportMs = Context.Best(Context.Rounds, [&](int) {
        TQmSectionList sections;
        Expect(TDBSectionsReadCmd::Execute(&sections, nullptr), "read");
        const std::vector<TQmCrit*> crits = AllCrits(sections);
        for (TQmCrit* crit : crits) {
            crit->SetAsString(QStringLiteral("DB_SEL_FIELDS"),
                              QStringLiteral("IDC, QUALITY_ID, TITLE"));
            crit->SetAsString(QStringLiteral("QUEST_DB_SEL_FIELDS"),
                              QStringLiteral("IDQ, CRIT_ID"));
            crit->SetAsString(QStringLiteral("QUEST_ANSWER_DB_SEL_FIELDS"),
                              QStringLiteral("IDQA, QUEST_ID, MARK"));
            crit->SetAsBoolean(QStringLiteral("READ_QUESTS"), true);
            crit->SetAsInteger(QStringLiteral("CONTROL_ID"), 1);
            crit->SetAsInteger(QStringLiteral("PROFILE_ID"), 1);
            TDBCritReadCmd::Execute(crit, nullptr);
        }
        const TCounts counts = CountTasks(crits);
        Expect(counts.Quests == kQuests && counts.Checked == kQuests,
               QStringLiteral("the report read"));
    });
    Context.Report(QStringLiteral("report read: columns, level and child"), reportMs);
    ReportPerTask(QStringLiteral("per task (with its 4 answers)"), reportMs);
    std::printf("  prepared statements kept: %d\n", database.Get()->PreparedCount());
}
