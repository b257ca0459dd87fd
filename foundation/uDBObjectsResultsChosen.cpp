/*
 * Keeps chosen answers in memory as a hash from a (level, child) pair to the set of answer IDs,
 * fills that hash from the link table in batched statements, and copies it onto answer objects.
 * ReadChosenAnswers does the reading through any command's query. TDBChosenAnswersReadCmd wraps it
 * so it runs through ExecuteCmd with its own ID lists. Once the hash is filled, IsChosen,
 * AnswersOf and MarkChosen answer from it without more queries.
 */
#include "foundation/uDBObjectsResultsChosen.h"

#include "foundation/uDBObjectsBulk.h"
#include "foundation/uQmKeys.h"

namespace {

// A null list gives an empty ID list, so the object-list Execute then reads nothing.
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
    // operator[] creates an empty set for a new pair; m_count grows only when the ID is new, so
    // adding (3, 7, 12) twice leaves Count at 1.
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
    // constFind does not insert, so the queries never add empty sets to the hash.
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
            // With no set for the pair, every answer loses CHECKED and the result is 0; the
            // removal also clears a mark that an earlier call, for another child, left behind.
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
    // One query serves every statement; run closes it after each batch so the next SetSQL starts
    // on a closed cursor.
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
    // Level by level, each child of a batch named with the level: the engine
    // then finds each child's rows on the level through both columns of the
    // key, where a list of levels and a list of children would let it use the
    // level alone and read every child's rows on it, batch after batch.
    for (const int control : ControlIds) {
        ForEachBulkBatch(ProfileIds, [&](int FirstProfile, int Profiles, int ProfileSize) {
            QString sql = QStringLiteral("SELECT control_id, profile_id, answer_id FROM "
                                         "d_ctrl_2_prof_2_answ WHERE (");
            // For ProfileSize 2 this builds "WHERE ((control_id = :c AND profile_id = :p0) OR
            // (control_id = :c AND profile_id = :p1))".
            for (int i = 0; i < ProfileSize; ++i)
                sql += (i > 0 ? QStringLiteral(" OR ") : QString()) +
                       QStringLiteral("(control_id = :c AND profile_id = :p") +
                       QString::number(i) + QLatin1Char(')');
            sql += QLatin1Char(')');
            // Binding follows each SetSQL, because every answer batch sets a new statement text.
            const auto bind = [&] {
                query.ParamByName(QStringLiteral("c")).SetAsInteger(control);
                BindBulkBatch(query, QStringLiteral("p"), ProfileIds, FirstProfile, Profiles,
                              ProfileSize);
            };
            // The return leaves only the callback for this batch of children; the loops go on.
            if (!byAnswers) {
                Cmd.SetSQL(sql);
                bind();
                run();
                return;
            }
            // Each batch of children is repeated for each batch of answers, so one level runs
            // (child batches × answer batches) statements.
            ForEachBulkBatch(*AnswerIds, [&](int FirstAnswer, int Answers, int AnswerSize) {
                Cmd.SetSQL(sql + QStringLiteral(" AND ") +
                           BulkInList(QStringLiteral("answer_id"), QStringLiteral("a"),
                                      AnswerSize));
                bind();
                BindBulkBatch(query, QStringLiteral("a"), *AnswerIds, FirstAnswer, Answers,
                              AnswerSize);
                run();
            });
        });
    }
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
        // With no Chosen nothing is read, and the command still succeeds.
        if (Chosen)
            ReadChosenAnswers(*this, ControlIds, ProfileIds, *Chosen);
    });
}
