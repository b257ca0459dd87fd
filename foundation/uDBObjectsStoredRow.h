#pragma once

// Writing a row only while it is what this workplace read (module uDBObjects).
//
// Several workplaces may edit the same catalogue object, group, child or
// level at once. An object read from the database carries the digest of the
// row it was read from (TQmObject::StoredRow). Before a save or a delete
// writes that row, the command locks it in its transaction and compares:
//   - the row is gone: nothing is written, DeletedElsewhereText;
//   - the row holds something else than was read (another workplace saved
//     it meanwhile): nothing is written, ChangedElsewhereText;
//   - another workplace is writing it at this moment: the lock fails at
//     once (the transactions never wait), WriteConflictText;
//   - else the row stays locked until the transaction ends, so no other
//     workplace can change it between the check and the write.
// An object never stored (StoredRow 0: a new object under a fresh key) is
// inserted, never written over a row that has its key: the insert of a key
// that is taken is refused with ChangedElsewhereText. After the write the
// object takes the digest of the row as now stored, so the same workplace
// can save it again.
//
// A refused or failed change leaves the object as the teacher edited it; the
// caller reads it again (or drops it when it is gone) so that what is shown
// is what is stored.

#include "foundation/uQmIBDatabase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class TQmControl;

inline const QString ChangedElsewhereText = QStringLiteral(
    "Эти данные изменены на другом рабочем месте после того, как были прочитаны здесь, "
    "изменение не сохранено. Показаны сохраненные данные.");
inline const QString DeletedElsewhereText =
    QStringLiteral("Эти данные удалены на другом рабочем месте, изменение не сохранено.");

// The table of a model object's rows and the column of its key.
struct TStoredTable
{
    QString Table;
    QString Key;
};

// The tables of sections, qualities, criteria, tasks, answers, scale
// gradations, groups, children and levels.
extern const TStoredTable SectionRows, QualityRows, CritRows, QuestRows, AnswerRows, ScaleRows,
    GroupRows, ProfileRows, ControlRows;

// A column of a row's key and its value.
struct TKeyValue
{
    QString Column;
    int Value;
};

// The row of Table whose key columns hold Keys' values, read in Cmd's
// transaction and locked when Lock (the lock fails at once while another
// workplace writes the row): its digest, 0 when there is no such row.
quint64 ReadKeyedRow(TDBCmd& Cmd, const QString& Table, std::initializer_list<TKeyValue> Keys,
                     bool Lock);

// Locks the row of Table under Key in Cmd's transaction; false when there is
// no such row.
bool LockKey(TDBCmd& Cmd, const TStoredTable& Table, int Key);

// Before a save writes Obj's row in Cmd's transaction (see above): raises
// EQmError with ChangedElsewhereText or DeletedElsewhereText when the row is
// not what was read. True when Obj is new (no row was read: the save
// inserts).
bool LockStoredRow(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table);

// The write after LockStoredRow (Insert: what it gave): "INSERT INTO Table
// (Columns) VALUES (:Columns)" for a new object, else "UPDATE Table SET
// column = :column, ... WHERE Key = :Key" (Columns without the key); the
// parameters are named as the columns and Bind sets them. An insert that
// meets a row under its key raises EQmError with ChangedElsewhereText. Then
// Obj's StoredRow becomes the digest of its row as now stored.
void WriteLockedRow(TDBCmd& Cmd, TQmObject* Obj, const TStoredTable& Table,
                    const QStringList& Columns, bool Insert, const std::function<void()>& Bind);

// LockStoredRow, then WriteLockedRow: the whole save of Obj's row.
void WriteStoredRow(TDBCmd& Cmd, TQmObject* Obj, const TStoredTable& Table,
                    const QStringList& Columns, const std::function<void()>& Bind);

// Before a delete removes Obj's row: the same check; a new object (never
// stored) has no row to check and nothing happens.
void LockRowToDelete(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table);

// Deletes Obj's row of Table (the schema removes what lies below it) after
// LockRowToDelete.
void DeleteLockedRow(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table);

// LockRowToDelete, then DeleteLockedRow: Obj's row goes while it is what was
// read.
void DeleteStoredRow(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table);

// A unit of work that writes rows keeps what its objects know of them
// (StoredRow, and a child's LinkedGroup) as they were before it, and puts it
// back when the work is not stored: a rolled-back save leaves its objects
// able to be saved again. Add every object the work may save; Keep() once
// the work is stored.
class TStoredRowsGuard
{
public:
    TStoredRowsGuard() = default;
    explicit TStoredRowsGuard(TQmObject* Obj) { Add(Obj); }
    ~TStoredRowsGuard();
    TStoredRowsGuard(const TStoredRowsGuard&) = delete;
    TStoredRowsGuard& operator=(const TStoredRowsGuard&) = delete;

    void Add(TQmObject* Obj);
    // A level with its whole subtree.
    void AddLevelTree(TQmControl* Level);
    void Keep() { m_items.clear(); }
    // Keep() when Stored; Stored.
    bool KeepIf(bool Stored)
    {
        if (Stored)
            Keep();
        return Stored;
    }

private:
    struct TItem
    {
        TQmObject* Object;
        quint64 StoredRow;
        int LinkedGroup;
    };
    std::vector<TItem> m_items;
};
