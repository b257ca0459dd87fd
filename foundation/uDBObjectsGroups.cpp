#include "foundation/uDBObjectsGroups.h"

#include "foundation/uDBObjectsResults.h"
#include "foundation/uDBObjectsStoredRow.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"

#include <algorithm>

namespace {

// The text of Name of Obj cut to Limit characters, keeping the beginning.
QString CutText(const TQmObject* Obj, const QString& Name, int Limit)
{
    return TruncateStr(Obj->GetAsString(Name), Limit);
}

} // namespace

// Groups ------------------------------------------------------------------------------

bool TDBGroupsReadCmd::Execute(TQmGroupList* Groups, bool ReadProfiles, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBGroupsReadCmd>(Transaction, [&](TDBGroupsReadCmd& C) {
        C.Groups = Groups;
        C.ReadProfiles = ReadProfiles;
    });
}

bool TDBGroupsReadCmd::DoExecute()
{
    return RunProtected([this] {
        SetSQL(QStringLiteral("SELECT idg FROM d_group"));
        for (bool row = Run(); row; row = !Query->Eof()) {
            TQmGroup* group = Groups->Add(std::make_unique<TQmGroup>());
            group->SetAsInteger(KeyId, FieldByName(QStringLiteral("IDG")).AsInteger());
            group->SetAsBoolean(KeyReadProfiles, ReadProfiles);
            TDBGroupReadCmd::Execute(group, Transaction);
            Query->Next();
        }
    });
}

bool TDBGroupReadCmd::DoExecute()
{
    return RunProtected([this] {
        SetSQL(QStringLiteral("SELECT * FROM d_group WHERE idg = :id"));
        ParamByName(QStringLiteral("id")).SetAsInteger(Object->GetAsInteger(KeyId));
        if (Run())
            RecordToObject(Object, Query.get());
        Commit();
        if (!Object->GetAsBoolean(KeyReadProfiles))
            return;
        SetSQL(QStringLiteral("SELECT profile_id FROM d_group_2_profile WHERE group_id = "
                              ":group_id"));
        ParamByName(QStringLiteral("group_id")).SetAsInteger(Object->GetAsInteger(KeyId));
        for (bool row = Run(); row; row = !Query->Eof()) {
            TQmProfile* profile = Object->Profiles.Add(std::make_unique<TQmProfile>());
            profile->SetAsInteger(KeyId, FieldByName(KeyProfileId).AsInteger());
            profile->SetAsString(KeyGroupId, Object->GetAsString(KeyId));
            profile->LinkedGroup = Object->GetAsInteger(KeyId);
            TDBProfileReadCmd::Execute(profile, Transaction);
            Query->Next();
        }
    });
}

bool TDBGroupSaveCmd::DoExecute()
{
    TStoredRowsGuard guard(Object);
    for (TQmProfile* profile : Object->Profiles)
        guard.Add(profile);
    return guard.KeepIf(RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBGroupSaveCmd. Не определен ID для группы"));
        WriteStoredRow(
            *this, Object, GroupRows, {QStringLiteral("idg"), QStringLiteral("title")}, [this] {
                ParamByName(QStringLiteral("idg")).SetAsInteger(Object->GetAsInteger(KeyId));
                ParamByName(QStringLiteral("title")).SetAsString(CutText(Object, KeyTitle, 2500));
            });
        if (!Object->GetAsBoolean(KeySaveProfiles))
            return;
        // The children belong to the same action: stored with the group or,
        // when one of them fails (its save has said why), not at all.
        for (TQmProfile* profile : Object->Profiles)
            if (!TDBProfileSaveCmd::Execute(profile, Transaction))
                throw EQmReported(ClassName());
    }));
}

bool TDBGroupDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBGroupDelCmd. Не определен ID для группы"));
        DeleteStoredRow(*this, Object, GroupRows);
    });
}

// Profiles ------------------------------------------------------------------------------

bool TDBProfileReadCmd::DoExecute()
{
    return RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBProfileReadCmd. Не задан ID для профайла"));
        SetSQL(QStringLiteral("SELECT * FROM d_profile WHERE idp = :profile_id"));
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(Object->GetAsInteger(KeyId));
        if (Run())
            RecordToObject(Object, Query.get());
        Object->SetAsString(KeyTitle, Object->FullName());
    });
}

namespace {

// Locks the link of the child Profile to the group GroupId; false when there
// is none.
bool LockLink(TDBCmd& Cmd, int GroupId, int ProfileId)
{
    return ReadKeyedRow(
               Cmd, QStringLiteral("d_group_2_profile"),
               {{QStringLiteral("group_id"), GroupId}, {QStringLiteral("profile_id"), ProfileId}},
               true) != 0;
}

} // namespace

bool TDBProfileSaveCmd::DoExecute()
{
    // The profile row and its link are committed together: a child whose link
    // fails is not left stored without being listed in any group.
    TStoredRowsGuard guard(Object);
    return guard.KeepIf(RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              ClassName() + QStringLiteral(". Не задан ID для профайла"));
        const int id = Object->GetAsInteger(KeyId);
        const int group = Object->GetAsInteger(KeyGroupId);
        const bool isNew = LockStoredRow(*this, Object, ProfileRows);
        // A child shown in the group it was read from is saved there only
        // while another workplace has not taken it out of that group.
        const bool linkRead = !isNew && group > 0 && Object->LinkedGroup == group;
        if (linkRead && !LockLink(*this, group, id))
            throw EQmError(DeletedElsewhereText);
        WriteLockedRow(
            *this, Object, ProfileRows,
            {QStringLiteral("idp"), QStringLiteral("first_name"), QStringLiteral("middle_name"),
             QStringLiteral("last_name"), QStringLiteral("born"), QStringLiteral("info"),
             QStringLiteral("secret_key")},
            isNew, [this, id] {
                ParamByName(QStringLiteral("idp")).SetAsInteger(id);
                for (const char* name : {"first_name", "middle_name", "last_name"}) {
                    const QString param = QString::fromLatin1(name);
                    ParamByName(param).SetAsString(CutText(Object, param.toUpper(), 50));
                }
                ParamByName(QStringLiteral("info")).SetAsString(CutText(Object, KeyInfo, 3500));
                ParamByName(QStringLiteral("secret_key"))
                    .SetAsString(CutText(Object, KeySecretKey, 10));
                ParamByName(QStringLiteral("born")).SetAsDate(Object->GetAsDateTime(KeyBorn));
            });
        if (Object->GetAsString(KeyGroupId).isEmpty() || linkRead)
            return;
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_group_2_profile (group_id, profile_id) "
                              "VALUES (:group_id, :profile_id) MATCHING (group_id, "
                              "profile_id)"));
        ParamByName(QStringLiteral("group_id")).SetAsInteger(group);
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(id);
        Run();
        Object->LinkedGroup = group;
    }));
}

bool TDBProfileDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBProfileDelCmd. Не задан ID для профайла"));
        Check(!Object->GetAsString(KeyGroupId).isEmpty(),
              QStringLiteral("TDBProfileDelCmd. Не задан GROUP_ID"));
        const int group = Object->GetAsInteger(KeyGroupId);
        LockRowToDelete(*this, Object, ProfileRows);
        SetSQL(QStringLiteral("DELETE FROM d_group_2_profile WHERE (group_id = :group_id) AND "
                              "(profile_id = :profile_id)"));
        ParamByName(QStringLiteral("group_id")).SetAsInteger(group);
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(Object->GetAsInteger(KeyId));
        Run();
        // A child read through this link that another workplace took out of
        // the group meanwhile.
        if (Query->RowsAffected() == 0 && Object->LinkedGroup == group)
            throw EQmError(DeletedElsewhereText);
    });
}

// Levels ----------------------------------------------------------------------------------

bool TDBControlsReadCmd::Execute(TQmControlList* Controls, int ParentId,
                                 TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBControlsReadCmd>(Transaction, [&](TDBControlsReadCmd& C) {
        C.Controls = Controls;
        C.ParentId = ParentId;
    });
}

bool TDBControlsReadCmd::DoExecute()
{
    return RunProtected([this] {
        SetSQL(QStringLiteral("SELECT idc FROM d_control WHERE COALESCE(idc_parent, 0) = "
                              ":parent_id ORDER BY order_position"));
        ParamByName(QStringLiteral("parent_id")).SetAsInteger(ParentId);
        for (bool row = Run(); row; row = !Query->Eof()) {
            TQmControl* control = Controls->Add(std::make_unique<TQmControl>());
            control->SetAsInteger(KeyId, FieldByName(QStringLiteral("IDC")).AsInteger());
            TDBControlReadCmd::Execute(control, Transaction);
            Query->Next();
        }
    });
}

bool TDBControlReadCmd::DoExecute()
{
    return RunProtected([this] {
        SetSQL(QStringLiteral("SELECT * FROM d_control WHERE idc = :id"));
        ParamByName(QStringLiteral("id")).SetAsInteger(Object->GetAsInteger(KeyId));
        if (Run())
            RecordToObject(Object, Query.get());
        // The subtree below is read in a read transaction of its own.
        TDBControlsReadCmd::Execute(&Object->Controls, Object->GetAsInteger(KeyId), nullptr);
        for (TQmControl* child : Object->Controls)
            child->Parent = Object;
    });
}

namespace {

// The level ParentId (above 0) locked in Cmd's transaction, so that it
// cannot go while a child level is written under it.
void LockParentLevel(TDBCmd& Cmd, int ParentId)
{
    if (ParentId > 0 && !LockKey(Cmd, ControlRows, ParentId))
        throw EQmError(DeletedElsewhereText);
}

// Whether the child levels stored under Level are exactly those it holds.
bool SameStoredChildren(TDBCmd& Cmd, const TQmControl* Level)
{
    QList<int> held;
    for (const TQmControl* child : Level->Controls)
        held << child->GetAsInteger(KeyId);
    QList<int> stored;
    Cmd.SetSQL(QStringLiteral("SELECT idc FROM d_control WHERE idc_parent = :idc"));
    Cmd.ParamByName(QStringLiteral("idc")).SetAsInteger(Level->GetAsInteger(KeyId));
    for (bool row = Cmd.Run(); row; row = !Cmd.Query->Eof()) {
        stored << Cmd.Query->Fields(0).AsInteger();
        Cmd.Query->Next();
    }
    Cmd.Query->Close();
    std::sort(held.begin(), held.end());
    std::sort(stored.begin(), stored.end());
    return held == stored;
}

} // namespace

bool TDBControlSaveCmd::DoExecute()
{
    // The level and its whole subtree are one unit of work: stored whole or,
    // when any level of it fails (its save has said why), not at all.
    TStoredRowsGuard guard;
    guard.AddLevelTree(Object);
    return guard.KeepIf(RunProtected([this] {
        // A level is never stored under key 0.
        Check(Object->GetAsInteger(KeyId) > 0, ClassName() + QStringLiteral(". Не определен ID"));
        const bool isNew = LockStoredRow(*this, Object, ControlRows);
        LockParentLevel(*this, Object->GetAsInteger(KeyIdcParent));
        WriteLockedRow(
            *this, Object, ControlRows,
            {QStringLiteral("idc"), QStringLiteral("title"), QStringLiteral("description"),
             QStringLiteral("order_position"), QStringLiteral("idc_parent")},
            isNew, [this] {
                ParamByName(QStringLiteral("idc")).SetAsInteger(Object->GetAsInteger(KeyId));
                ParamByName(QStringLiteral("title")).SetAsString(CutText(Object, KeyTitle, 2500));
                ParamByName(QStringLiteral("description"))
                    .SetAsString(CutText(Object, KeyDescription, 3500));
                ParamByName(QStringLiteral("order_position"))
                    .SetAsInteger(Object->GetAsInteger(KeyOrderPosition));
                ParamByName(QStringLiteral("idc_parent"))
                    .SetAsInteger(Object->GetAsInteger(KeyIdcParent));
            });
        for (TQmControl* child : Object->Controls)
            if (!TDBControlSaveCmd::Execute(child, Transaction))
                throw EQmReported(ClassName());
        // Answers are recorded only on levels without child levels.
        if (!Object->Controls.IsEmpty() && !TDBControlDelGrades::Execute(Object, Transaction))
            throw EQmReported(ClassName());
    }));
}

bool TDBControlDelCmd::DoExecute()
{
    // The level and its whole subtree go together or not at all; a child
    // level that another workplace added meanwhile is never left without its
    // parent: the delete is refused.
    return RunProtected([this] {
        LockRowToDelete(*this, Object, ControlRows);
        if (!SameStoredChildren(*this, Object))
            throw EQmError(ChangedElsewhereText);
        for (TQmControl* child : Object->Controls)
            if (!TDBControlDelCmd::Execute(child, Transaction))
                throw EQmReported(ClassName());
        DeleteLockedRow(*this, Object, ControlRows);
    });
}
