/*
 * Finds, locks and checks the stored rows of model objects so that a save or delete only touches a
 * row that is still what this workplace read. A row is found by its key columns and reduced to a
 * digest, which is compared with the object's StoredRow. A save goes through LockStoredRow, which
 * picks insert or update, then WriteLockedRow, which runs the SQL and reads the new digest back
 * into the object. A delete goes through LockRowToDelete, then DeleteLockedRow. TStoredRowsGuard
 * records each added object's StoredRow, and a profile's LinkedGroup, and puts them back when it
 * is destroyed unless Keep emptied its list.
 */
#include "foundation/uDBObjectsStoredRow.h"

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"

const TStoredTable SectionRows{QStringLiteral("d_section"), QStringLiteral("ids")};
const TStoredTable QualityRows{QStringLiteral("d_quality"), QStringLiteral("idq")};
const TStoredTable CritRows{QStringLiteral("d_crit"), QStringLiteral("idc")};
const TStoredTable QuestRows{QStringLiteral("d_quest"), QStringLiteral("idq")};
const TStoredTable AnswerRows{QStringLiteral("d_quest_answer"), QStringLiteral("idqa")};
const TStoredTable ScaleRows{QStringLiteral("d_scale"), QStringLiteral("ids")};
const TStoredTable GroupRows{QStringLiteral("d_group"), QStringLiteral("idg")};
const TStoredTable ProfileRows{QStringLiteral("d_profile"), QStringLiteral("idp")};
const TStoredTable ControlRows{QStringLiteral("d_control"), QStringLiteral("idc")};

namespace {

// The digest of Obj's row read (and locked when Lock) in Cmd's transaction;
// 0 when there is no row.
quint64 StoredDigest(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table, bool Lock)
{
    // The key comes from the object's KeyId attribute, so a new object must already carry its
    // generated key.
    return ReadKeyedRow(Cmd, Table.Table, {{Table.Key, Obj->GetAsInteger(KeyId)}}, Lock);
}

void RequireRead(quint64 Stored, const TQmObject* Obj)
{
    // Absence is tested first, so a vanished row reports a delete rather than a change.
    if (Stored == 0)
        throw EQmError(DeletedElsewhereText);
    if (Stored != Obj->StoredRow)
        throw EQmError(ChangedElsewhereText);
}

QString RowWriteSql(const TStoredTable& Table, const QStringList& Columns, bool Insert)
{
    // Columns {"idq", "name"} on QuestRows give "INSERT INTO d_quest (idq, name) VALUES (:idq,
    // :name)".
    if (Insert)
        return QStringLiteral("INSERT INTO ") + Table.Table + QStringLiteral(" (") +
               Columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:") +
               Columns.join(QStringLiteral(", :")) + QLatin1Char(')');
    // For an update the key column, matched without regard to case, leaves SET but stays the WHERE
    // parameter, so Bind must still set it: "UPDATE d_quest SET name = :name WHERE idq = :idq".
    QStringList assignments;
    for (const QString& column : Columns)
        if (column.compare(Table.Key, Qt::CaseInsensitive) != 0)
            assignments << column + QStringLiteral(" = :") + column;
    return QStringLiteral("UPDATE ") + Table.Table + QStringLiteral(" SET ") +
           assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + Table.Key +
           QStringLiteral(" = :") + Table.Key;
}

// After a write in Cmd's transaction: Obj's StoredRow becomes the digest of
// its row as now stored (0 when the row is gone).
void NoteStoredRow(TDBCmd& Cmd, TQmObject* Obj, const TStoredTable& Table)
{
    // Read without a lock, since this transaction has just written the row itself.
    Obj->StoredRow = StoredDigest(Cmd, Obj, Table, false);
}

} // namespace

quint64 ReadKeyedRow(TDBCmd& Cmd, const QString& Table, std::initializer_list<TKeyValue> Keys,
                     bool Lock)
{
    // Each parameter is named after its column: {{"idq", 7}} gives "SELECT * FROM d_quest WHERE
    // idq = :idq".
    QStringList conditions;
    for (const TKeyValue& key : Keys)
        conditions << key.Column + QStringLiteral(" = :") + key.Column;
    Cmd.SetSQL(QStringLiteral("SELECT * FROM ") + Table + QStringLiteral(" WHERE ") +
               conditions.join(QStringLiteral(" AND ")) +
               (Lock ? QStringLiteral(" WITH LOCK") : QString()));
    for (const TKeyValue& key : Keys)
        Cmd.ParamByName(key.Column).SetAsInteger(key.Value);
    // Run reports whether a row came back; the query is closed so Cmd can take its next statement.
    const quint64 digest = Cmd.Run() ? Cmd.Query->RowDigest() : 0;
    Cmd.Query->Close();
    return digest;
}

bool LockKey(TDBCmd& Cmd, const TStoredTable& Table, int Key)
{
    return ReadKeyedRow(Cmd, Table.Table, {{Table.Key, Key}}, true) != 0;
}

bool LockStoredRow(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table)
{
    // A new object's key is fresh from its generator; the insert is refused
    // when a row has it all the same (WriteLockedRow).
    if (Obj->StoredRow == 0)
        return true;
    // An update follows, so false is returned once the row is locked and matches.
    RequireRead(StoredDigest(Cmd, Obj, Table, true), Obj);
    return false;
}

void WriteLockedRow(TDBCmd& Cmd, TQmObject* Obj, const TStoredTable& Table,
                    const QStringList& Columns, bool Insert, const std::function<void()>& Bind)
{
    Cmd.SetSQL(RowWriteSql(Table, Columns, Insert));
    // Bind runs after SetSQL, when the statement's parameters exist.
    Bind();
    try {
        Cmd.Run();
    } catch (const EFbError& e) {
        // A row under the new object's key was never read here.
        if (Insert && FbWriteFailureOf(e) == TFbWriteFailure::DuplicateKey)
            throw EQmError(ChangedElsewhereText);
        // Every other failure, and a duplicate key on an update, passes on unchanged.
        throw;
    }
    // Reached only when Run did not throw.
    NoteStoredRow(Cmd, Obj, Table);
}

void WriteStoredRow(TDBCmd& Cmd, TQmObject* Obj, const TStoredTable& Table,
                    const QStringList& Columns, const std::function<void()>& Bind)
{
    // LockStoredRow is evaluated as an argument, so the lock and check happen before the statement
    // is built.
    WriteLockedRow(Cmd, Obj, Table, Columns, LockStoredRow(Cmd, Obj, Table), Bind);
}

void LockRowToDelete(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table)
{
    // An object never stored is not checked; the delete still runs by its key.
    if (Obj->StoredRow != 0)
        RequireRead(StoredDigest(Cmd, Obj, Table, true), Obj);
}

void DeleteLockedRow(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table)
{
    // The parameter is named id, not after the key column.
    Cmd.SetSQL(QStringLiteral("DELETE FROM ") + Table.Table + QStringLiteral(" WHERE ") +
               Table.Key + QStringLiteral(" = :id"));
    Cmd.ParamByName(QStringLiteral("id")).SetAsInteger(Obj->GetAsInteger(KeyId));
    Cmd.Run();
}

void DeleteStoredRow(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table)
{
    LockRowToDelete(Cmd, Obj, Table);
    DeleteLockedRow(Cmd, Obj, Table);
}

// TStoredRowsGuard -------------------------------------------------------------------

TStoredRowsGuard::~TStoredRowsGuard()
{
    // Restored in reverse, so when an object was added twice its earliest recorded state is the
    // one left.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        it->Object->StoredRow = it->StoredRow;
        // Only profiles carry LinkedGroup; the 0 recorded for other objects is never written back.
        if (auto* profile = dynamic_cast<TQmProfile*>(it->Object))
            profile->LinkedGroup = it->LinkedGroup;
    }
}

void TStoredRowsGuard::Add(TQmObject* Obj)
{
    // A null object is ignored, so callers may pass an optional object.
    if (!Obj)
        return;
    const auto* profile = dynamic_cast<const TQmProfile*>(Obj);
    m_items.push_back({Obj, Obj->StoredRow, profile ? profile->LinkedGroup : 0});
}

void TStoredRowsGuard::AddLevelTree(TQmControl* Level)
{
    Add(Level);
    // Depth first: each level is recorded before its children.
    for (TQmControl* child : Level->Controls)
        AddLevelTree(child);
}
