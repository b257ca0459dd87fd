#pragma once

// The answers children chose on levels, read at once (module uDBObjects):
// for one level and one child (the results tab), or for all the children of
// a report on all its levels in one statement, into a set that marks the
// answers of criteria already read, in place of asking the database answer
// by answer.

#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <utility>

// A set of chosen answers: (level, child, answer).
class TQmChosenAnswers
{
public:
    void Add(int ControlId, int ProfileId, int AnswerId);
    bool IsChosen(int ControlId, int ProfileId, int AnswerId) const;
    // The answers the child chose on the level; nullptr when none.
    const QSet<int>* AnswersOf(int ControlId, int ProfileId) const;
    // Number of (level, child, answer) entries.
    int Count() const;
    void Clear();

    // Marks the answers of the tasks of Quests as a criterion read with
    // CONTROL_ID ControlId and PROFILE_ID ProfileId leaves them on fresh
    // objects: CHECKED "1" on every answer the child chose on the level, no
    // CHECKED line on the others (one a former marking left is removed). The
    // number of answers marked.
    int MarkChosen(const TQmQuestList& Quests, int ControlId, int ProfileId) const;

private:
    QHash<std::pair<int, int>, QSet<int>> m_answers;
    int m_count = 0;
};

// Adds to Chosen every answer that a child of ProfileIds chose on a level of
// ControlIds: one statement per level for up to 64 children (more run in
// batches), each finding the rows of its children directly. Empty lists read
// nothing. Chosen is borrowed and not emptied.
class TDBChosenAnswersReadCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;

    QList<int> ControlIds;
    QList<int> ProfileIds;
    TQmChosenAnswers* Chosen = nullptr;

    static bool Execute(const QList<int>& ControlIds, const QList<int>& ProfileIds,
                        TQmChosenAnswers* Chosen, TFbTransaction* Transaction = nullptr);
    // The same with the ID of each item of the lists (the checked levels and
    // children a report collected).
    static bool Execute(const TQmObjectList* Controls, const TQmObjectList* Profiles,
                        TQmChosenAnswers* Chosen, TFbTransaction* Transaction = nullptr);

protected:
    bool DoExecute() override;
};

// The reading itself, in Cmd's transaction (raises EQmError on failure). With
// AnswerIds only those answers are asked for (a list longer than
// BulkWholeTableKeys is not worth its batches and asks for all).
void ReadChosenAnswers(TDBCmd& Cmd, const QList<int>& ControlIds, const QList<int>& ProfileIds,
                       TQmChosenAnswers& Chosen, const QList<int>* AnswerIds = nullptr);
