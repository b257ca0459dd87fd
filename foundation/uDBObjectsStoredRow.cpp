#include "foundation/uDBObjectsStoredRow.h"

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"

#include <typeinfo>

namespace {

const TStoredTable SectionRows{QStringLiteral("d_section"), QStringLiteral("ids")};
const TStoredTable QualityRows{QStringLiteral("d_quality"), QStringLiteral("idq")};
const TStoredTable CritRows{QStringLiteral("d_crit"), QStringLiteral("idc")};
const TStoredTable QuestRows{QStringLiteral("d_quest"), QStringLiteral("idq")};
const TStoredTable AnswerRows{QStringLiteral("d_quest_answer"), QStringLiteral("idqa")};
const TStoredTable ScaleRows{QStringLiteral("d_scale"), QStringLiteral("ids")};
const TStoredTable GroupRows{QStringLiteral("d_group"), QStringLiteral("idg")};
const TStoredTable ProfileRows{QStringLiteral("d_profile"), QStringLiteral("idp")};
const TStoredTable ControlRows{QStringLiteral("d_control"), QStringLiteral("idc")};

QString RowSql(const TStoredTable& Table, bool Lock)
{
    return QStringLiteral("SELECT * FROM ") + Table.Table + QStringLiteral(" WHERE ") + Table.Key +
           QStringLiteral(" = :qm_key") + (Lock ? QStringLiteral(" WITH LOCK") : QString());
}

// The digest of Obj's row read (and locked when Lock) in Cmd's transaction;
// 0 when there is no row.
quint64 StoredDigest(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table, bool Lock)
{
    Cmd.SetSQL(RowSql(Table, Lock));
    Cmd.ParamByName(QStringLiteral("qm_key")).SetAsInteger(Obj->GetAsInteger(KeyId));
    const quint64 digest = Cmd.Run() ? Cmd.Query->RowDigest() : 0;
    Cmd.Query->Close();
    return digest;
}

void RequireRead(quint64 Stored, const TQmObject* Obj)
{
    if (Stored == 0)
        throw EQmError(DeletedElsewhereText);
    if (Stored != Obj->StoredRow)
        throw EQmError(ChangedElsewhereText);
}

} // namespace

const TStoredTable* StoredTableOf(const TQmObject* Obj)
{
    if (!Obj)
        return nullptr;
    const std::type_info& cls = typeid(*Obj);
    if (cls == typeid(TQmSection))
        return &SectionRows;
    if (cls == typeid(TQmQuality))
        return &QualityRows;
    if (cls == typeid(TQmCrit))
        return &CritRows;
    if (cls == typeid(TQmQuest))
        return &QuestRows;
    if (cls == typeid(TQmQuestAnswer))
        return &AnswerRows;
    if (cls == typeid(TQmScale))
        return &ScaleRows;
    if (cls == typeid(TQmGroup))
        return &GroupRows;
    if (cls == typeid(TQmProfile))
        return &ProfileRows;
    if (cls == typeid(TQmControl))
        return &ControlRows;
    return nullptr;
}

bool LockStoredRow(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table)
{
    if (Obj->StoredRow == 0) {
        // A new object's key is fresh from its generator; a row under it was
        // never read here and is not written over.
        if (StoredDigest(Cmd, Obj, Table, false) != 0)
            throw EQmError(ChangedElsewhereText);
        return true;
    }
    RequireRead(StoredDigest(Cmd, Obj, Table, true), Obj);
    return false;
}

void LockRowToDelete(TDBCmd& Cmd, const TQmObject* Obj, const TStoredTable& Table)
{
    if (Obj->StoredRow != 0)
        RequireRead(StoredDigest(Cmd, Obj, Table, true), Obj);
}

void NoteStoredRow(TDBCmd& Cmd, TQmObject* Obj, const TStoredTable& Table)
{
    Obj->StoredRow = StoredDigest(Cmd, Obj, Table, false);
}

QString RowWriteSql(const TStoredTable& Table, const QStringList& Columns, bool Insert)
{
    if (Insert)
        return QStringLiteral("INSERT INTO ") + Table.Table + QStringLiteral(" (") +
               Columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:") +
               Columns.join(QStringLiteral(", :")) + QLatin1Char(')');
    QStringList assignments;
    for (const QString& column : Columns)
        if (column.compare(Table.Key, Qt::CaseInsensitive) != 0)
            assignments << column + QStringLiteral(" = :") + column;
    return QStringLiteral("UPDATE ") + Table.Table + QStringLiteral(" SET ") +
           assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + Table.Key +
           QStringLiteral(" = :") + Table.Key;
}

bool StoredRowExists(const TQmObject* Obj)
{
    const TStoredTable* table = StoredTableOf(Obj);
    return table && QueryHasRows(QStringLiteral("SELECT ") + table->Key + QStringLiteral(" FROM ") +
                                     table->Table + QStringLiteral(" WHERE ") + table->Key +
                                     QStringLiteral(" = :id"),
                                 {Obj->GetAsInteger(KeyId)}, nullptr);
}

// TStoredRowsGuard -------------------------------------------------------------------

TStoredRowsGuard::~TStoredRowsGuard()
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        it->Object->StoredRow = it->StoredRow;
        if (auto* profile = dynamic_cast<TQmProfile*>(it->Object))
            profile->LinkedGroup = it->LinkedGroup;
    }
}

void TStoredRowsGuard::Add(TQmObject* Obj)
{
    if (!Obj)
        return;
    const auto* profile = dynamic_cast<const TQmProfile*>(Obj);
    m_items.push_back({Obj, Obj->StoredRow, profile ? profile->LinkedGroup : 0});
}

void TStoredRowsGuard::AddLevelTree(TQmControl* Level)
{
    Add(Level);
    for (TQmControl* child : Level->Controls)
        AddLevelTree(child);
}
