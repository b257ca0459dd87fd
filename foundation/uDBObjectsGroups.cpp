#include "foundation/uDBObjectsGroups.h"

#include "foundation/uDBObjectsResults.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"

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
            TDBProfileReadCmd::Execute(profile, Transaction);
            Query->Next();
        }
    });
}

bool TDBGroupSaveCmd::DoExecute()
{
    const bool saved = RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBGroupSaveCmd. Не определен ID для группы"));
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_group (idg, title) VALUES (:idg, :title) "
                              "MATCHING (idg)"));
        ParamByName(QStringLiteral("idg")).SetAsInteger(Object->GetAsInteger(KeyId));
        ParamByName(QStringLiteral("title")).SetAsString(CutText(Object, KeyTitle, 2500));
        Run();
    });
    if (saved && Object->GetAsBoolean(KeySaveProfiles)) {
        // In the caller's transaction the children belong to the caller's unit
        // of work; otherwise each child is saved with its link in a unit of its
        // own, so a failing child keeps no half-saved rows and the others go on.
        TFbTransaction* transaction = OwnsTransaction ? nullptr : Transaction;
        for (TQmProfile* profile : Object->Profiles)
            TDBProfileSaveCmd::Execute(profile, transaction);
    }
    return saved;
}

bool TDBGroupDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBGroupDelCmd. Не определен ID для группы"));
        SetSQL(QStringLiteral("DELETE FROM d_group WHERE idg = :id"));
        ParamByName(QStringLiteral("id")).SetAsInteger(Object->GetAsInteger(KeyId));
        Run();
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

bool TDBProfileSaveCmd::DoExecute()
{
    // The profile row and its link are committed together: a child whose link
    // fails is not left stored without being listed in any group.
    return RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              ClassName() + QStringLiteral(". Не задан ID для профайла"));
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_profile (idp, first_name, middle_name, "
                              "last_name, born, info, secret_key) VALUES (:idp, :first_name, "
                              ":middle_name, :last_name, :born, :info, :secret_key) MATCHING "
                              "(idp)"));
        ParamByName(QStringLiteral("idp")).SetAsInteger(Object->GetAsInteger(KeyId));
        for (const char* name : {"first_name", "middle_name", "last_name"}) {
            const QString param = QString::fromLatin1(name);
            ParamByName(param).SetAsString(CutText(Object, param.toUpper(), 50));
        }
        ParamByName(QStringLiteral("info")).SetAsString(CutText(Object, KeyInfo, 3500));
        ParamByName(QStringLiteral("secret_key")).SetAsString(CutText(Object, KeySecretKey, 10));
        ParamByName(QStringLiteral("born")).SetAsDate(Object->GetAsDateTime(KeyBorn));
        Run();
        if (Object->GetAsString(KeyGroupId).isEmpty())
            return;
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_group_2_profile (group_id, profile_id) "
                              "VALUES (:group_id, :profile_id) MATCHING (group_id, "
                              "profile_id)"));
        ParamByName(QStringLiteral("group_id")).SetAsInteger(Object->GetAsInteger(KeyGroupId));
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(Object->GetAsInteger(KeyId));
        Run();
    });
}

bool TDBProfileDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(!Object->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBProfileDelCmd. Не задан ID для профайла"));
        Check(!Object->GetAsString(KeyGroupId).isEmpty(),
              QStringLiteral("TDBProfileDelCmd. Не задан GROUP_ID"));
        SetSQL(QStringLiteral("DELETE FROM d_group_2_profile WHERE (group_id = :group_id) AND "
                              "(profile_id = :profile_id)"));
        ParamByName(QStringLiteral("group_id")).SetAsInteger(Object->GetAsInteger(KeyGroupId));
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(Object->GetAsInteger(KeyId));
        Run();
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

bool TDBControlSaveCmd::DoExecute()
{
    return RunProtected([this] {
        // A level is never stored under key 0.
        Check(Object->GetAsInteger(KeyId) > 0, ClassName() + QStringLiteral(". Не определен ID"));
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_control (idc, title, description, "
                              "order_position, idc_parent) VALUES (:idc, :title, :description, "
                              ":order_position, :idc_parent) MATCHING (idc)"));
        ParamByName(QStringLiteral("idc")).SetAsInteger(Object->GetAsInteger(KeyId));
        ParamByName(QStringLiteral("title")).SetAsString(CutText(Object, KeyTitle, 2500));
        ParamByName(QStringLiteral("description"))
            .SetAsString(CutText(Object, KeyDescription, 3500));
        ParamByName(QStringLiteral("order_position"))
            .SetAsInteger(Object->GetAsInteger(KeyOrderPosition));
        ParamByName(QStringLiteral("idc_parent")).SetAsInteger(Object->GetAsInteger(KeyIdcParent));
        Run();
        for (TQmControl* child : Object->Controls)
            TDBControlSaveCmd::Execute(child, nullptr);
        // Answers are recorded only on levels without child levels.
        if (!Object->Controls.IsEmpty())
            TDBControlDelGrades::Execute(Object, nullptr);
    });
}

bool TDBControlDelCmd::DoExecute()
{
    return RunProtected([this] {
        for (TQmControl* child : Object->Controls)
            TDBControlDelCmd::Execute(child, nullptr);
        SetSQL(QStringLiteral("DElETE FROM d_control WHERE idc = :id"));
        ParamByName(QStringLiteral("id")).SetAsInteger(Object->GetAsInteger(KeyId));
        Run();
    });
}
