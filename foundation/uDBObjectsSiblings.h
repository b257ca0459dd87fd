#pragma once

// Ordered siblings as stored (module uDBObjects): the sections, the
// qualities of a section, the criteria of a quality, the tasks of a
// criterion, the answers of a task and the levels under one level, each
// set numbered by ORDER_POSITION.
//
// Several workplaces may add to, paste into or move within the same set at
// once. An action that numbers a set first locks it in its transaction: the
// parent's row (no other workplace can add to or renumber the set until the
// action ends; a parent deleted meanwhile refuses the action with
// MissingReferenceText), or at the top level every sibling's row. It then
// reads the set as stored, so the positions it writes follow the siblings
// that are there, whatever this workplace read before: after two workplaces
// add or move at once, the positions of the set are distinct and in the
// order of the two actions.

#include "foundation/uDBObjectsStoredRow.h"

#include <QList>
#include <QString>

// One set of siblings in the database.
struct TSiblingSet
{
    // The siblings' table; nullptr: no set (an object of another class).
    const TStoredTable* Rows = nullptr;
    // The column naming their parent, and the parent's table; empty and
    // nullptr for the sections, which have none.
    QString ParentColumn;
    const TStoredTable* ParentRows = nullptr;
    // The parent's key; for levels 0 names the top levels (stored with 0 or
    // NULL as parent).
    int ParentId = 0;

    bool Valid() const { return Rows != nullptr; }
    bool operator==(const TSiblingSet& Other) const
    {
        return Rows == Other.Rows && ParentId == Other.ParentId;
    }
};

// The set Child belongs to, by its exact class and the key of its parent
// (SECTION_ID, QUALITY_ID, CRIT_ID, QUEST_ID or IDC_PARENT); an invalid set
// for any other object.
TSiblingSet SiblingSetOf(const TQmObject* Child);

// A sibling as stored: its key and its position.
struct TStoredSibling
{
    int Key = 0;
    int Position = 0;
};

// Locks Set in Cmd's transaction (see above); raises EQmError with
// MissingReferenceText when its parent is gone, and the engine's conflict
// when another workplace holds a row of it at this moment.
void LockSiblings(TDBCmd& Cmd, const TSiblingSet& Set);
// The members of Set as stored (read in Cmd's transaction), by position,
// then key.
QList<TStoredSibling> ReadSiblings(TDBCmd& Cmd, const TSiblingSet& Set);

// The order of Stored with the members NewKeys last, in the order of their
// own positions (then of NewKeys): what a workplace adds follows what is
// there.
QList<int> OrderWithNewLast(const QList<TStoredSibling>& Stored, const QList<int>& NewKeys);
// The order of Stored by position, the members NewKeys at the positions they
// carry: on a tie the other members come first, then NewKeys in their own
// order. A pasted object stands where its copied position places it among
// the siblings that are there.
QList<int> OrderWithNewInPlace(const QList<TStoredSibling>& Stored, const QList<int>& NewKeys);
// The order of Stored with Key moved one place: before its previous sibling
// when Direction is below 1, else after its next one (not at all at an end).
// Raises EQmError with DeletedElsewhereText when Key is not stored.
QList<int> OrderWithMove(const QList<TStoredSibling>& Stored, int Key, int Direction);

// Gives the k-th key of Order (from 1) the position 100 * k in Cmd's
// transaction, writing the position alone and only where Stored holds
// another one. The number of rows written.
int StorePositions(TDBCmd& Cmd, const TSiblingSet& Set, const QList<int>& Order,
                   const QList<TStoredSibling>& Stored);

// A command that only lends its statements to the routines above, in the
// transaction it is given.
class TDBSiblingsCmd : public TDBWriteCmd
{
public:
    using TDBWriteCmd::TDBWriteCmd;

protected:
    bool DoExecute() override { return true; }
};
