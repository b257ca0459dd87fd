#include "foundation/uDBObjectsResultsChosen.h"

#include "foundation/uDBObjectsBulk.h"
#include "foundation/uQmKeys.h"

namespace {

QList<int> IdsOf(const TQmObjectList* List)
{
    QList<int> ids;
    if (List)
        for (const TQmObject* item : *List)
            ids.append(item->GetAsInteger(KeyId));
    return ids;
}

} // namespace

// TQmChosenAnswers ----------------------------------------------------------------

void TQmChosenAnswers::Add(int ControlId, int ProfileId, int AnswerId)
{
    QSet<int>& answers = m_answers[{ControlId, ProfileId}];
    const auto before = answers.size();
    answers.insert(AnswerId);
    if (answers.size() != before)
        ++m_count;
}

bool TQmChosenAnswers::IsChosen(int ControlId, int ProfileId, int AnswerId) const
{
    const QSet<int>* answers = AnswersOf(ControlId, ProfileId);
    return answers && answers->contains(AnswerId);
}

const QSet<int>* TQmChosenAnswers::AnswersOf(int ControlId, int ProfileId) const
{
    const auto it = m_answers.constFind({ControlId, ProfileId});
    return it == m_answers.constEnd() ? nullptr : &it.value();
}

int TQmChosenAnswers::Count() const
{
    return m_count;
}

void TQmChosenAnswers::Clear()
{
    m_answers.clear();
    m_count = 0;
}

int TQmChosenAnswers::MarkChosen(const TQmQuestList& Quests, int ControlId, int ProfileId) const
{
    const QSet<int>* answers = AnswersOf(ControlId, ProfileId);
    int marked = 0;
    for (const TQmQuest* quest : Quests) {
        for (TQmQuestAnswer* answer : quest->Answers) {
            if (answers && answers->contains(answer->GetAsInteger(KeyId))) {
                answer->SetAsBoolean(KeyChecked, true);
                ++marked;
            } else {
                answer->Delete(KeyChecked);
            }
        }
    }
    return marked;
}

// Reading ----------------------------------------------------------------------------

void ReadChosenAnswers(TDBCmd& Cmd, const QList<int>& ControlIds, const QList<int>& ProfileIds,
                       TQmChosenAnswers& Chosen, const QList<int>* AnswerIds)
{
    const QString select = QStringLiteral("SELECT control_id, profile_id, answer_id "
                                          "FROM d_ctrl_2_prof_2_answ WHERE ");
    TFbQuery& query = *Cmd.Query;
    const auto run = [&] {
        for (bool row = Cmd.Run(); row; row = !query.Eof()) {
            Chosen.Add(query.Fields(0).AsInteger(), query.Fields(1).AsInteger(),
                       query.Fields(2).AsInteger());
            query.Next();
        }
        query.Close();
    };
    // A long list of answers is not worth its batches: then every answer of
    // the levels and children comes.
    const bool byAnswers = AnswerIds && AnswerIds->size() <= BulkWholeTableKeys;
    ForEachBulkBatch(ControlIds, [&](int FirstControl, int Controls, int ControlSize) {
        ForEachBulkBatch(ProfileIds, [&](int FirstProfile, int Profiles, int ProfileSize) {
            const QString levelsAndChildren =
                select +
                BulkInList(QStringLiteral("control_id"), QStringLiteral("c"), ControlSize) +
                QStringLiteral(" AND ") +
                BulkInList(QStringLiteral("profile_id"), QStringLiteral("p"), ProfileSize);
            const auto bind = [&] {
                BindBulkBatch(query, QStringLiteral("c"), ControlIds, FirstControl, Controls,
                              ControlSize);
                BindBulkBatch(query, QStringLiteral("p"), ProfileIds, FirstProfile, Profiles,
                              ProfileSize);
            };
            if (!byAnswers) {
                Cmd.SetSQL(levelsAndChildren);
                bind();
                run();
                return;
            }
            ForEachBulkBatch(*AnswerIds, [&](int FirstAnswer, int Answers, int AnswerSize) {
                Cmd.SetSQL(
                    levelsAndChildren + QStringLiteral(" AND ") +
                    BulkInList(QStringLiteral("answer_id"), QStringLiteral("a"), AnswerSize));
                bind();
                BindBulkBatch(query, QStringLiteral("a"), *AnswerIds, FirstAnswer, Answers,
                              AnswerSize);
                run();
            });
        });
    });
}

bool TDBChosenAnswersReadCmd::Execute(const QList<int>& ControlIds, const QList<int>& ProfileIds,
                                      TQmChosenAnswers* Chosen, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBChosenAnswersReadCmd>(Transaction, [&](TDBChosenAnswersReadCmd& Cmd) {
        Cmd.ControlIds = ControlIds;
        Cmd.ProfileIds = ProfileIds;
        Cmd.Chosen = Chosen;
    });
}

bool TDBChosenAnswersReadCmd::Execute(const TQmObjectList* Controls, const TQmObjectList* Profiles,
                                      TQmChosenAnswers* Chosen, TFbTransaction* Transaction)
{
    return Execute(IdsOf(Controls), IdsOf(Profiles), Chosen, Transaction);
}

bool TDBChosenAnswersReadCmd::DoExecute()
{
    return RunProtected([this] {
        if (Chosen)
            ReadChosenAnswers(*this, ControlIds, ProfileIds, *Chosen);
    });
}
