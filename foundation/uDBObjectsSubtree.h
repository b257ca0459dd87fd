#pragma once

// What lies below a catalogue object, as this workplace read it (module
// uDBObjects): a delete of a section, quality, criterion or task goes
// through only while the rows below it are the ones the workplace knew of.
//
// Deleting an object deletes its subtree with it (the schema's cascades):
// its criteria, tasks, answers, scale gradations and the answers children
// chose. Another workplace may have added to that subtree since this one
// read it, for instance a criterion, an answer or a child's choice; the
// delete would take those with it unseen. So a catalogue read for the
// catalogue tab stamps its objects: a stamp is the number of rows below an
// object and a sum of their keys' hashes. The delete command reads the stamp
// of the subtree as stored, the object's row locked, and refuses the delete
// with ChangedElsewhereText when it is not the one the workplace holds.
//
// What a workplace holds is read from its objects: the children it has in
// memory (a section's qualities, a quality's criteria and scale, a task's
// answers, and a criterion's tasks and scale once they were read) count as
// themselves, what it never brought into memory (a criterion's tasks and
// scale before the criterion was shown, the choices of an answer) counts by
// the stamp read with it. So the workplace's own additions and deletions,
// which change its objects, keep what it holds true, and only another
// workplace's change since the read refuses a delete. An object without a
// stamp (read elsewhere) is deleted without this check.

#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"

#include <QString>

// Record keys of the stamps (control keys, never stored or copied).
// On every stamped object: "1".
inline const QString KeySubtreeStamped = QStringLiteral("SUBTREE_STAMPED");
// On a criterion whose tasks (with their answers and the choices of those)
// or whose scale are not in memory: their stamp as read.
inline const QString KeyQuestsStamp = QStringLiteral("QUESTS_STAMP");
inline const QString KeyScalesStamp = QStringLiteral("SCALES_STAMP");
// On an answer: the stamp of the choices of it, as read.
inline const QString KeyChoicesStamp = QStringLiteral("CHOICES_STAMP");

// A number of rows and the sum of their hashes (each below 2^31).
struct TSubtreeStamp
{
    qint64 Rows = 0;
    qint64 Sum = 0;

    TSubtreeStamp& operator+=(const TSubtreeStamp& Other)
    {
        Rows += Other.Rows;
        Sum += Other.Sum;
        return *this;
    }
    bool operator==(const TSubtreeStamp& Other) const
    {
        return Rows == Other.Rows && Sum == Other.Sum;
    }
    QString ToString() const;
    static TSubtreeStamp FromString(const QString& Text);
};

// The stamp of one row of Obj's own (section, quality, criterion, task,
// answer or scale gradation), as the database computes it.
TSubtreeStamp RowStamp(const TQmObject* Obj);

// Whether Obj carries a stamp (and its delete is checked).
bool HasSubtreeStamp(const TQmObject* Obj);
// Marks Obj as stamped: a new object, whose subtree is empty.
void MarkStamped(TQmObject* Obj);
// What the workplace holds below Obj (see above).
TSubtreeStamp HeldSubtree(const TQmObject* Obj);
// The stamp of what is stored below Obj (a section, quality, criterion or
// task), read in Cmd's transaction.
TSubtreeStamp StoredSubtree(TDBCmd& Cmd, const TQmObject* Obj);
// Before a delete of Obj, its row locked in Cmd's transaction: raises
// EQmError with ChangedElsewhereText when Obj is stamped and what is stored
// below it is not what is held.
void RequireHeldSubtree(TDBCmd& Cmd, const TQmObject* Obj);

// Stamps the catalogue Sections as read in Transaction (nullptr: one of its
// own): every section, quality, criterion and scale gradation is marked, and
// every criterion gets the stamps of its tasks and of its scale (none of
// which a catalogue read brings into memory). False when the read failed
// (it has said why).
bool StampCatalogue(const TQmSectionList& Sections, TFbTransaction* Transaction = nullptr);
// The same for one section or one quality read again.
bool StampSection(TQmSection* Section, TFbTransaction* Transaction = nullptr);
bool StampQuality(TQmQuality* Quality, TFbTransaction* Transaction = nullptr);
// Stamps a criterion whose tasks were read into memory, with their answers,
// in Transaction: its tasks' stamp goes, each answer gets the stamp of its
// choices; its scale's stamp goes when ScalesRead, else it is read again.
bool StampCritTasks(TQmCrit* Crit, bool ScalesRead, TFbTransaction* Transaction = nullptr);
