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
            group->SetAsBoolean(QStringLiteral("READ_PROFILES"), ReadProfiles);
            TDBGroupReadCmd::Execute(group, Transaction);
            Query->Next();
        }
    });
}

bool TDBGroupReadCmd::Execute(TQmGroup* Group, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBGroupReadCmd>(Transaction, [&](TDBGroupReadCmd& C) { C.Group = Group; });
}

bool TDBGroupReadCmd::DoExecute()
{
    return RunProtected([this] {
        SetSQL(QStringLiteral("SELECT * FROM d_group WHERE idg = :id"));
        ParamByName(QStringLiteral("id")).SetAsInteger(Group->GetAsInteger(KeyId));
        if (Run())
            RecordToObject(Group, Query.get());
        Commit();
        if (!Group->GetAsBoolean(QStringLiteral("READ_PROFILES")))
            return;
        SetSQL(QStringLiteral("SELECT profile_id FROM d_group_2_profile WHERE group_id = "
                              ":group_id"));
        ParamByName(QStringLiteral("group_id")).SetAsInteger(Group->GetAsInteger(KeyId));
        for (bool row = Run(); row; row = !Query->Eof()) {
            TQmProfile* profile = Group->Profiles.Add(std::make_unique<TQmProfile>());
            profile->SetAsInteger(KeyId, FieldByName(QStringLiteral("PROFILE_ID")).AsInteger());
            profile->SetAsString(KeyGroupId, Group->GetAsString(KeyId));
            TDBProfileReadCmd::Execute(profile, Transaction);
            Query->Next();
        }
    });
}

bool TDBGroupSaveCmd::Execute(TQmGroup* Group, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBGroupSaveCmd>(Transaction, [&](TDBGroupSaveCmd& C) { C.Group = Group; });
}

bool TDBGroupSaveCmd::DoExecute()
{
    const bool saved = RunProtected([this] {
        Check(!Group->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBGroupSaveCmd. Не определен ID для группы"));
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_group (idg, title) VALUES (:idg, :title) "
                              "MATCHING (idg)"));
        ParamByName(QStringLiteral("idg")).SetAsInteger(Group->GetAsInteger(KeyId));
        ParamByName(QStringLiteral("title")).SetAsString(CutText(Group, KeyTitle, 2500));
        Run();
    });
    if (saved && Group->GetAsBoolean(QStringLiteral("SAVE_PROFILES"))) {
        // In the caller's transaction the children belong to the caller's unit
        // of work; otherwise each child is saved with its link in a unit of its
        // own, so a failing child keeps no half-saved rows and the others go on.
        TFbTransaction* transaction = OwnsTransaction ? nullptr : Transaction;
        for (TQmProfile* profile : Group->Profiles)
            TDBProfileSaveCmd::Execute(profile, transaction);
    }
    return saved;
}

bool TDBGroupDelCmd::Execute(TQmGroup* Group, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBGroupDelCmd>(Transaction, [&](TDBGroupDelCmd& C) { C.Group = Group; });
}

bool TDBGroupDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(!Group->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBGroupDelCmd. Не определен ID для группы"));
        SetSQL(QStringLiteral("DELETE FROM d_group WHERE idg = :id"));
        ParamByName(QStringLiteral("id")).SetAsInteger(Group->GetAsInteger(KeyId));
        Run();
    });
}

// Profiles ------------------------------------------------------------------------------

bool TDBProfileReadCmd::Execute(TQmProfile* Profile, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBProfileReadCmd>(Transaction,
                                         [&](TDBProfileReadCmd& C) { C.Profile = Profile; });
}

bool TDBProfileReadCmd::DoExecute()
{
    return RunProtected([this] {
        Check(!Profile->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBProfileReadCmd. Не задан ID для профайла"));
        SetSQL(QStringLiteral("SELECT * FROM d_profile WHERE idp = :profile_id"));
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(Profile->GetAsInteger(KeyId));
        if (Run())
            RecordToObject(Profile, Query.get());
        Profile->SetAsString(KeyTitle, Profile->FullName());
    });
}

bool TDBProfileSaveCmd::Execute(TQmProfile* Profile, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBProfileSaveCmd>(Transaction,
                                         [&](TDBProfileSaveCmd& C) { C.Profile = Profile; });
}

bool TDBProfileSaveCmd::DoExecute()
{
    // The profile row and its link are committed together: a child whose link
    // fails is not left stored without being listed in any group.
    return RunProtected([this] {
        Check(!Profile->GetAsString(KeyId).isEmpty(),
              ClassName() + QStringLiteral(". Не задан ID для профайла"));
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_profile (idp, first_name, middle_name, "
                              "last_name, born, info, secret_key) VALUES (:idp, :first_name, "
                              ":middle_name, :last_name, :born, :info, :secret_key) MATCHING "
                              "(idp)"));
        ParamByName(QStringLiteral("idp")).SetAsInteger(Profile->GetAsInteger(KeyId));
        for (const char* name : {"first_name", "middle_name", "last_name"}) {
            const QString param = QString::fromLatin1(name);
            ParamByName(param).SetAsString(CutText(Profile, param.toUpper(), 50));
        }
        ParamByName(QStringLiteral("info"))
            .SetAsString(CutText(Profile, QStringLiteral("INFO"), 3500));
        ParamByName(QStringLiteral("secret_key"))
            .SetAsString(CutText(Profile, QStringLiteral("SECRET_KEY"), 10));
        ParamByName(QStringLiteral("born"))
            .SetAsDate(Profile->GetAsDateTime(QStringLiteral("BORN")));
        Run();
        if (Profile->GetAsString(KeyGroupId).isEmpty())
            return;
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_group_2_profile (group_id, profile_id) "
                              "VALUES (:group_id, :profile_id) MATCHING (group_id, "
                              "profile_id)"));
        ParamByName(QStringLiteral("group_id")).SetAsInteger(Profile->GetAsInteger(KeyGroupId));
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(Profile->GetAsInteger(KeyId));
        Run();
    });
}

bool TDBProfileDelCmd::Execute(TQmProfile* Profile, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBProfileDelCmd>(Transaction,
                                        [&](TDBProfileDelCmd& C) { C.Profile = Profile; });
}

bool TDBProfileDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(!Profile->GetAsString(KeyId).isEmpty(),
              QStringLiteral("TDBProfileDelCmd. Не задан ID для профайла"));
        Check(!Profile->GetAsString(KeyGroupId).isEmpty(),
              QStringLiteral("TDBProfileDelCmd. Не задан GROUP_ID"));
        SetSQL(QStringLiteral("DELETE FROM d_group_2_profile WHERE (group_id = :group_id) AND "
                              "(profile_id = :profile_id)"));
        ParamByName(QStringLiteral("group_id")).SetAsInteger(Profile->GetAsInteger(KeyGroupId));
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(Profile->GetAsInteger(KeyId));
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

bool TDBControlReadCmd::Execute(TQmControl* Control, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBControlReadCmd>(Transaction,
                                         [&](TDBControlReadCmd& C) { C.Control = Control; });
}

bool TDBControlReadCmd::DoExecute()
{
    return RunProtected([this] {
        SetSQL(QStringLiteral("SELECT * FROM d_control WHERE idc = :id"));
        ParamByName(QStringLiteral("id")).SetAsInteger(Control->GetAsInteger(KeyId));
        if (Run())
            RecordToObject(Control, Query.get());
        // The subtree below is read in a read transaction of its own.
        TDBControlsReadCmd::Execute(&Control->Controls, Control->GetAsInteger(KeyId), nullptr);
        for (TQmControl* child : Control->Controls)
            child->Parent = Control;
    });
}

bool TDBControlSaveCmd::Execute(TQmControl* Control, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBControlSaveCmd>(Transaction,
                                         [&](TDBControlSaveCmd& C) { C.Control = Control; });
}

bool TDBControlSaveCmd::DoExecute()
{
    return RunProtected([this] {
        // A level is never stored under key 0.
        Check(Control->GetAsInteger(KeyId) > 0, ClassName() + QStringLiteral(". Не определен ID"));
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_control (idc, title, description, "
                              "order_position, idc_parent) VALUES (:idc, :title, :description, "
                              ":order_position, :idc_parent) MATCHING (idc)"));
        ParamByName(QStringLiteral("idc")).SetAsInteger(Control->GetAsInteger(KeyId));
        ParamByName(QStringLiteral("title")).SetAsString(CutText(Control, KeyTitle, 2500));
        ParamByName(QStringLiteral("description"))
            .SetAsString(CutText(Control, QStringLiteral("DESCRIPTION"), 3500));
        ParamByName(QStringLiteral("order_position"))
            .SetAsInteger(Control->GetAsInteger(QStringLiteral("ORDER_POSITION")));
        ParamByName(QStringLiteral("idc_parent"))
            .SetAsInteger(Control->GetAsInteger(QStringLiteral("IDC_PARENT")));
        Run();
        for (TQmControl* child : Control->Controls)
            TDBControlSaveCmd::Execute(child, nullptr);
        // Answers are recorded only on levels without child levels.
        if (!Control->Controls.IsEmpty())
            TDBControlDelGrades::Execute(Control, nullptr);
    });
}

bool TDBControlDelCmd::Execute(TQmControl* Control, TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBControlDelCmd>(Transaction,
                                        [&](TDBControlDelCmd& C) { C.Control = Control; });
}

bool TDBControlDelCmd::DoExecute()
{
    return RunProtected([this] {
        for (TQmControl* child : Control->Controls)
            TDBControlDelCmd::Execute(child, nullptr);
        SetSQL(QStringLiteral("DElETE FROM d_control WHERE idc = :id"));
        ParamByName(QStringLiteral("id")).SetAsInteger(Control->GetAsInteger(KeyId));
        Run();
    });
}
