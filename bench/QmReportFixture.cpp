/*
 * Fills a fresh database with a report scenario sized by TQmReportShape. Build writes one section
 * and one quality with their scales, the criteria, tasks and answers, one group of children, the
 * control levels and the chosen answers, all in one transaction. Read loads these through the
 * program's own read commands and marks every node checked, so a report covers all of them.
 * TQmBenchReportOptions swaps the user settings for a report for one scope.
 */
#include "bench/QmReportFixture.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "platform/QmError.h"
#include "platform/firebird/QmFirebird.h"

#include <QVariantList>

namespace {

// Runs statements in one transaction; each SQL text is prepared once.
class TWriter
{
public:
    // Members are built in declaration order, so the transaction exists before the query is bound
    // to it.
    TWriter() : m_transaction(DefaultDatabase), m_query(&m_transaction) {}
    void Exec(const QString& Sql, const QVariantList& Values)
    {
        m_query.SetSQL(Sql);
        for (int i = 0; i < Values.size(); ++i)
            m_query.Params(i).SetAsVariant(Values.at(i));
        m_query.ExecSQL();
    }
    void Commit() { m_transaction.Commit(); }

private:
    TFbTransaction m_transaction;
    TFbQuery m_query;
};

void CheckAll(TQmControlList& Controls)
{
    for (TQmControl* control : Controls) {
        // Recurses into nested controls, so levels under a parent are checked too.
        control->SetAsBoolean(KeyChecked, true);
        CheckAll(control->Controls);
    }
}

} // namespace

TQmReportFixture::TQmReportFixture(const TQmReportShape& Shape) : Shape(Shape) {}

bool TQmReportFixture::IsAnswered(int Child, int Quest, int Level) const
{
    // A MissingEvery of zero or less means every answer is given. Otherwise a triple is left out
    // when Child + 3·Quest + 7·Level is a multiple of MissingEvery: with MissingEvery 5, child 2,
    // task 1 and level 0 give 5 and are skipped.
    return Shape.MissingEvery <= 0 || (Child + 3 * Quest + 7 * Level) % Shape.MissingEvery != 0;
}

int TQmReportFixture::AnswerCount() const
{
    int count = 0;
    // Tasks are counted across all criteria, with the same flat index that Build uses.
    const int quests = Shape.Crits * Shape.QuestsPerCrit;
    for (int child = 0; child < Shape.Children; ++child)
        for (int quest = 0; quest < quests; ++quest)
            for (int level = 0; level < Shape.Levels; ++level)
                count += IsAnswered(child, quest, level) ? 1 : 0;
    return count;
}

void TQmReportFixture::Build() const
{
    TWriter w;
    w.Exec(QStringLiteral("INSERT INTO d_section (ids, title, order_position) VALUES (1, :t, 100)"),
           {QStringLiteral("Социально-личностное развитие")});
    w.Exec(QStringLiteral("INSERT INTO d_quality (idq, section_id, title, order_position) "
                          "VALUES (1, 1, :t, 100)"),
           {QStringLiteral("Любознательный, активный")});

    // A scale of Gradations equal parts over the range of a criterion's sum.
    const double top = (Shape.AnswersPerQuest - 1) * Shape.QuestsPerCrit;
    // Colours 0x00BBGGRR: red, yellow, green.
    const int colors[] = {0x5050F0, 0x50D0F0, 0x50C050};
    int scaleId = 0;
    const auto addScale = [&](int Owner, int Kind) {
        for (int g = 0; g < Shape.Gradations; ++g) {
            // With top 9 and 3 gradations the bands are 0..2.999, 3..5.999 and 6..9. Only the last
            // one ends exactly at top, so neighbouring bands do not overlap.
            const double from = top * g / Shape.Gradations;
            const double to =
                g + 1 == Shape.Gradations ? top : top * (g + 1) / Shape.Gradations - 0.001;
            w.Exec(QStringLiteral("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, "
                                  "mark_to, color, description) VALUES (:id, :o, :k, :f, :t, :c, "
                                  ":d)"),
                   {++scaleId, Owner, Kind, from, to, colors[g % 3],
                    QStringLiteral("Уровень %1").arg(g + 1)});
        }
    };
    addScale(1, 0);

    for (int c = 0; c < Shape.Crits; ++c) {
        // Criterion ids start at 11, task ids at 1001 and answer ids at task id × 100 + answer
        // index, so all ids can be computed without reading them back.
        const int crit = 11 + c;
        w.Exec(QStringLiteral("INSERT INTO d_crit (idc, quality_id, title, order_position) "
                              "VALUES (:id, 1, :t, :o)"),
               {crit, QStringLiteral("Критерий %1").arg(c + 1), (c + 1) * 100});
        addScale(crit, 1);
        for (int q = 0; q < Shape.QuestsPerCrit; ++q) {
            // 1001 plus the flat task index, so the answer loop below can find task q as 1001 + q.
            const int quest = 1001 + c * Shape.QuestsPerCrit + q;
            w.Exec(QStringLiteral("INSERT INTO d_quest (idq, crit_id, title, order_position) "
                                  "VALUES (:id, :c, :t, :o)"),
                   {quest, crit, QStringLiteral("Задание %1").arg(q + 1), (q + 1) * 100});
            for (int a = 0; a < Shape.AnswersPerQuest; ++a)
                w.Exec(QStringLiteral("INSERT INTO d_quest_answer (idqa, quest_id, title, mark, "
                                      "order_position) VALUES (:id, :q, :t, :m, :o)"),
                       {quest * 100 + a, quest, QStringLiteral("Ответ %1").arg(a + 1),
                        static_cast<double>(a), (a + 1) * 100});
        }
    }

    w.Exec(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (1, :t)"),
           {QStringLiteral("Старшая группа")});
    for (int p = 0; p < Shape.Children; ++p) {
        w.Exec(QStringLiteral("INSERT INTO d_profile (idp, last_name, first_name) "
                              "VALUES (:id, :l, :f)"),
               {101 + p, QStringLiteral("Фамилия%1").arg(p + 1), QStringLiteral("Имя")});
        w.Exec(QStringLiteral("INSERT INTO d_group_2_profile (group_id, profile_id) "
                              "VALUES (1, :id)"),
               {101 + p});
    }

    // The parent level 200 exists only when levels sit under it; otherwise levels 201.. have
    // parent 0.
    if (Shape.LevelsUnderParent)
        w.Exec(QStringLiteral("INSERT INTO d_control (idc, title, order_position, idc_parent) "
                              "VALUES (200, :t, 100, 0)"),
               {QStringLiteral("Учебный год")});
    for (int k = 0; k < Shape.Levels; ++k)
        w.Exec(QStringLiteral("INSERT INTO d_control (idc, title, order_position, idc_parent) "
                              "VALUES (:id, :t, :o, :p)"),
               {201 + k, QStringLiteral("Этап %1").arg(k + 1), (k + 1) * 100,
                Shape.LevelsUnderParent ? 200 : 0});

    // The chosen answers: a mark that varies with the child, the task and
    // the level.
    const int quests = Shape.Crits * Shape.QuestsPerCrit;
    for (int p = 0; p < Shape.Children; ++p)
        for (int q = 0; q < quests; ++q)
            for (int k = 0; k < Shape.Levels; ++k)
                if (IsAnswered(p, q, k))
                    w.Exec(QStringLiteral("INSERT INTO d_ctrl_2_prof_2_answ (control_id, "
                                          "profile_id, answer_id) VALUES (:c, :p, :a)"),
                           {201 + k, 101 + p,
                            (1001 + q) * 100 + (p * 7 + q * 3 + k * 5) % Shape.AnswersPerQuest});
    // Nothing is visible to other transactions until this single commit at the end.
    w.Commit();
}

void TQmReportFixture::Read()
{
    // Clearing first makes Read repeatable on the same fixture.
    Sections.Clear();
    Groups.Clear();
    Group.Profiles.Clear();
    Controls.Clear();
    // The group read looks up id 1, the only group Build writes, with its profiles.
    Group.SetAsInteger(KeyId, 1);
    Group.SetAsBoolean(KeyReadProfiles, true);
    // Any read that reports failure aborts with EQmError, so a benchmark never measures a
    // half-loaded fixture.
    if (!TDBSectionsReadCmd::Execute(&Sections, nullptr) ||
        !TDBGroupsReadCmd::Execute(&Groups, true) || !TDBGroupReadCmd::Execute(&Group) ||
        !TDBControlsReadCmd::Execute(&Controls, 0))
        throw EQmError(QStringLiteral("The report fixture cannot be read"));
    for (TQmSection* section : Sections) {
        section->SetAsBoolean(KeyChecked, true);
        for (TQmQuality* quality : section->Qualities) {
            quality->SetAsBoolean(KeyChecked, true);
            for (TQmCrit* crit : quality->Crits)
                crit->SetAsBoolean(KeyChecked, true);
        }
    }
    for (TQmGroup* group : Groups) {
        group->SetAsBoolean(KeyChecked, true);
        for (TQmProfile* profile : group->Profiles)
            profile->SetAsBoolean(KeyChecked, true);
    }
    Group.SetAsBoolean(KeyChecked, true);
    for (TQmProfile* profile : Group.Profiles)
        profile->SetAsBoolean(KeyChecked, true);
    CheckAll(Controls);
}

// The previous settings object is kept so the destructor can put it back. Nested instances must
// therefore end in reverse order of creation.
TQmBenchReportOptions::TQmBenchReportOptions(bool AllOn) : m_previous(UserSettings)
{
    for (const char* name :
         {"AvgShow", "ShowCrits", "ShowRecommends", "UseBelowDirect", "PerspectiveShow"})
        m_settings.SetAsBoolean(QString::fromLatin1(name), AllOn);
    // The minimum mark for recommendations is fixed at 2, whatever AllOn says.
    m_settings.SetAsFloat(QStringLiteral("RecommendMinMark"), 2);
    // From here on every reader of UserSettings sees this object, until the destructor restores
    // the previous one.
    UserSettings = &m_settings;
}

TQmBenchReportOptions::~TQmBenchReportOptions()
{
    UserSettings = m_previous;
}
