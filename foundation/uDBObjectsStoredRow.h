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
// inserted, never written over a row that has its key. After the write the
// object takes the digest of the row as now stored, so the same workplace
// can save it again.
//
// A refused or failed change leaves the object as the teacher edited it; the
// caller reads it again (or drops it when StoredRowExists says it is gone)
// so that what is shown is what is stored.

#include "foundation/uQmIBDatabase.h"

#include <QString>
#include <QStringList>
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

// The table of Obj's exact class (section, quality, criterion, task, answer,
// scale gradation, group, child, level); nullptr for any other object.
const TStoredTable* StoredTableOf(const TQmObject* Obj);

// Before a save writes Obj's row in Cmd's transaction (see above): raises
// EQmError with ChangedElsewhereText or DeletedElsewhereText when the row is
// not what was read. True when Obj is new (no row yet: the save inserts).
bool LockStoredRow(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table);

// Before a delete removes Obj's row: the same check; a new object (never
// stored) has no row to check and nothing happens.
void LockRowToDelete(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table);

// After a write in Cmd's transaction: Obj's StoredRow becomes the digest of
// its row as now stored (0 when the row is gone).
void NoteStoredRow(TDBCmd& Cmd, TQmObject* Obj, const TStoredTable& Table);

// "INSERT INTO Table (Columns) VALUES (:Columns)" for a new object, else
// "UPDATE Table SET column = :column, ... WHERE Key = :Key" (Columns without
// the key); the parameters are named as the columns.
QString RowWriteSql(const TStoredTable& Table, const QStringList& Columns, bool Insert);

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

// Whether Obj's row is stored (a read transaction of its own); false for an
// object of no stored class or when the database cannot be read.
bool StoredRowExists(const TQmObject* Obj);
