#pragma once

// Reading the catalogue in bulk (module uDBObjects): one statement per table
// for the whole catalogue or for a set of criteria, where the per-object read
// commands run one statement per object. What a bulk read delivers is what the
// per-object commands deliver for the same objects: the same classes, the
// same properties in the same order, the same children in the same order, the
// same depth (READ_CRITS, READ_SCALES, READ_QUESTS, READ_ANSWERS), the same
// DB_SEL_FIELDS narrowing, CHECKED only ever set, lists appended to and never
// emptied, documents decoded through the read hook, all in the command's one
// transaction.
//
// How: each table is read with its parent key, its sort column and its own key
// named first (the routing columns, left out of the copy into the records),
// without joins and without ORDER BY; rows are matched to their parents
// through hash maps, and sorted siblings are ordered in memory the way the
// engine orders them. A subset of a table is read in batches of keys
// ("parent IN (:k0, ..., :k63)"); a large subset reads the whole table and
// keeps the rows it needs.
//
// Failure: a statement that fails is reported once by the command, as every
// command reports ("Ошибка в классе ..."); the objects read before it stay in
// place and the command's result is false.

#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"

#include <QList>
#include <functional>

// Many criteria at once: every criterion of Crits (items of other classes are
// skipped) is read as TDBCritReadCmd reads it: its own columns (narrowed by its
// DB_SEL_FIELDS); with READ_QUESTS its tasks with their answers (narrowed by
// QUEST_DB_SEL_FIELDS and QUEST_ANSWER_DB_SEL_FIELDS, CONTROL_ID and PROFILE_ID
// handed down, CHECKED set on the answers the child chose on the level); with
// READ_SCALES its scale, highest MARK_FROM first. Tasks and answers come in the
// order the database returns them, as with the per-object read. A column list
// that is not a plain list of names refuses the whole read before any
// statement.
class TDBCritsReadCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;

    // The criteria to read (borrowed).
    const TQmObjectList* Crits = nullptr;

    static bool Execute(const TQmObjectList* Crits, TFbTransaction* Transaction = nullptr);

protected:
    bool DoExecute() override;
};

// The whole catalogue into Sections, as TDBSectionsReadCmd delivers it: new
// sections appended by ORDER_POSITION, each with its qualities (READ_CRITS and
// READ_SCALES set), their criteria's columns and their scales. Runs in Cmd's
// transaction; a failing statement raises EQmError and leaves what was read.
void ReadCatalogueInBulk(TDBCmd& Cmd, TQmSectionList& Sections);

// Batches of keys ------------------------------------------------------------------

// Above this many keys a subset reads its whole table and keeps the rows it
// needs: the batches would cost more than the rows it does not need. Tests
// lower it to try both ways on a small catalogue.
extern int BulkWholeTableKeys;

// A statement over a list of keys runs once per batch, with a condition
// "column IN (:k0, ..., :kN)" of one of these sizes; a shorter last batch
// repeats its last key, so that each size is prepared once.
inline constexpr int BulkBatchSizes[] = {1, 4, 16, 64};

// "Column IN (:Prefix0, ..., :Prefix<Size-1>)".
QString BulkInList(const QString& Column, const QString& Prefix, int Size);
// Calls Each once per batch of Keys with the batch's first index, its number
// of keys and the size of its statement.
void ForEachBulkBatch(const QList<int>& Keys,
                      const std::function<void(int First, int Count, int Size)>& Each);
// Binds the parameters of BulkInList(..., Prefix, Size) to the Count keys from
// First on, the last of them repeated up to Size.
void BindBulkBatch(TFbQuery& Query, const QString& Prefix, const QList<int>& Keys, int First,
                   int Count, int Size);
