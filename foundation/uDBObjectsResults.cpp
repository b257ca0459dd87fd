/*
 * Implements the result commands: three writers of the chosen-answer link table, the save and read
 * of the remembered selection, and two read commands that hand ID lists or keys to database
 * procedures and copy the rows into caller objects. Every DoExecute runs its statements inside
 * RunProtected. The class-level Execute functions only fill the fields of a fresh command through
 * ExecuteCmd, which then runs it. Each link writer bumps a process-wide counter before its
 * statement runs. GetIdListText builds the semicolon-framed text that the grade procedure
 * receives.
 */
#include "foundation/uDBObjectsResults.h"
#include "foundation/uQmKeys.h"

namespace {

// The first of the three identifiers of a chosen-answer link that does not read
// as a key (keys are above 0); empty when all three do. A link is never written
// or looked for under key 0.
QString MissingLinkKey(const TQmObject* Answer)
{
    // The names are tried in the order ID, level, child, so an answer that lacks both its ID and
    // its level is reported as lacking the ID; a value of 0 or below counts as missing.
    for (const QString& name : {KeyId, KeyControlId, KeyProfileId})
        if (Answer->GetAsInteger(name) <= 0)
            return name;
    return QString();
}

// Binds the level, the child and the answer of a link statement.
void BindLink(TDBCmd& Cmd, const TQmObject* Answer)
{
    // These parameter names occur in both link statements, so the save and the delete share this
    // binding.
    Cmd.ParamByName(QStringLiteral("control_id")).SetAsInteger(Answer->GetAsInteger(KeyControlId));
    Cmd.ParamByName(QStringLiteral("profile_id")).SetAsInteger(Answer->GetAsInteger(KeyProfileId));
    Cmd.ParamByName(QStringLiteral("answer_id")).SetAsInteger(Answer->GetAsInteger(KeyId));
}

} // namespace

QString GetIdListText(const TQmObjectList* List)
{
    QString text = QStringLiteral(";");
    if (List) {
        for (const TQmObject* item : *List)
            text += QString::number(item->GetAsInteger(KeyId)) + QLatin1Char(';');
    }
    return text;
}

// Chosen-answer links ------------------------------------------------------------------

namespace {
// Kept in memory only: it starts at 0 on each run of the program and only grows, through
// NoteChosenAnswerWrite.
int g_chosenAnswerWrites = 0;
} // namespace

int ChosenAnswerWrites()
{
    return g_chosenAnswerWrites;
}

void NoteChosenAnswerWrite()
{
    ++g_chosenAnswerWrites;
}

bool TDBProfileQuestAnswerSaveCmd::DoExecute()
{
    // The count rises before the statement runs, so a refused or failed write also changes it; at
    // worst a view then reads again.
    NoteChosenAnswerWrite();
    return RunProtected([this] {
        const QString missing = MissingLinkKey(Object);
        // The message ends with the key name that MissingLinkKey returned.
        Check(missing.isEmpty(), ClassName() + QStringLiteral(". Не определен ") + missing);
        // MATCHING on all three columns finds an identical row and rewrites it with the same
        // values, so recording a choice twice still leaves one row.
        SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_ctrl_2_prof_2_answ (control_id, "
                              "profile_id, answer_id) VALUES (:control_id, :profile_id, "
                              ":answer_id) MATCHING (control_id, profile_id, answer_id)"));
        BindLink(*this, Object);
        Run();
    });
}

bool TDBProfileQuestAnswerDelCmd::DoExecute()
{
    NoteChosenAnswerWrite();
    return RunProtected([this] {
        const QString missing = MissingLinkKey(Object);
        Check(missing.isEmpty(), ClassName() + QStringLiteral(". Не определен ") + missing);
        SetSQL(QStringLiteral("DELETE FROM d_ctrl_2_prof_2_answ WHERE (control_id = "
                              ":control_id) AND (profile_id = :profile_id) AND (answer_id = "
                              ":answer_id)"));
        BindLink(*this, Object);
        Run();
    });
}

// Only the level is bound, and its ID is not checked the way the link commands check theirs.
bool TDBControlDelGrades::DoExecute()
{
    NoteChosenAnswerWrite();
    return RunProtected([this] {
        SetSQL(QStringLiteral("DELETE FROM d_ctrl_2_prof_2_answ WHERE control_id = :ctrl"));
        ParamByName(QStringLiteral("ctrl")).SetAsInteger(Object->GetAsInteger(KeyId));
        Run();
    });
}

// The remembered selection -------------------------------------------------------------

bool TDBResultStateReadCmd::DoExecute()
{
    return RunProtected([this] {
        // FIRST 1 reads at most one row, so if the table holds several, only the first one the
        // engine returns is used; the state's field list narrows the columns.
        SetSQL(ExpandFields(QStringLiteral("SELECT FIRST 1 * FROM d_result_state"),
                            Object->GetAsString(KeyDbSelFields)));
        // Run gives false when there is no row, and Object then keeps its values.
        if (Run())
            RecordToObject(Object, Query.get());
    });
}

bool TDBResultStateSaveCmd::DoExecute()
{
    // The old row and the new one in one unit of work: a failing insert takes
    // the delete back with it.
    return RunProtected([this] {
        // Emptying the table first keeps it at one row at most.
        SetSQL(QStringLiteral("DELETE FROM d_result_state"));
        Run();
        SetSQL(QStringLiteral("INSERT INTO d_result_state (group_id, profile_id, quality_id, "
                              "crit_id, control_id) VALUES (:group_id, :profile_id, "
                              ":quality_id, :crit_id, :control_id)"));
        // Each parameter comes from the object key of the same name in upper case: group_id is
        // read from GROUP_ID.
        for (const char* name : {"group_id", "profile_id", "quality_id", "crit_id", "control_id"}) {
            const QString param = QString::fromLatin1(name);
            ParamByName(param).SetAsInteger(Object->GetAsInteger(param.toUpper()));
        }
        Run();
    });
}

// Grade queries ------------------------------------------------------------------------

bool TDBReportData::Execute(const TQmObjectList* Crits, const TQmObjectList* Profiles,
                            const TQmObjectList* Controls, int CalcType, TQmObjectList* Results,
                            TFbTransaction* Transaction)
{
    // The lists and Results are kept as pointers, not copied, so they must outlive the run; the
    // rows are added to the caller's Results.
    return ExecuteCmd<TDBReportData>(Transaction, [&](TDBReportData& C) {
        C.Crits = Crits;
        C.Profiles = Profiles;
        C.Controls = Controls;
        C.CalcType = CalcType;
        C.Results = Results;
    });
}

bool TDBReportData::DoExecute()
{
    return RunProtected([this] {
        SetSQL(QStringLiteral("SELECT profile, crit, ctrl, grade FROM sp_get_grades(:crits, "
                              ":profiles, :ctrls, :calc_type) ORDER BY profile, crit"));
        ParamByName(QStringLiteral("crits")).SetAsString(GetIdListText(Crits));
        ParamByName(QStringLiteral("profiles")).SetAsString(GetIdListText(Profiles));
        ParamByName(QStringLiteral("ctrls")).SetAsString(GetIdListText(Controls));
        ParamByName(QStringLiteral("calc_type")).SetAsInteger(CalcType);
        // Run tells whether a first row exists, and the loop then advances until Eof, so an empty
        // result adds nothing to Results.
        for (bool row = Run(); row; row = !Query->Eof()) {
            auto grade = std::make_unique<TQmObject>();
            RecordToObject(grade.get(), Query.get());
            Results->Add(std::move(grade));
            Query->Next();
        }
    });
}

bool TDBFindCtrlWithMarkCmd::Execute(const TQmControl* ParentControl, const TQmCrit* Crit,
                                     const TQmProfile* Profile, TQmObject* Result,
                                     TFbTransaction* Transaction)
{
    return ExecuteCmd<TDBFindCtrlWithMarkCmd>(Transaction, [&](TDBFindCtrlWithMarkCmd& C) {
        C.ParentControl = ParentControl;
        C.Crit = Crit;
        C.Profile = Profile;
        C.Result = Result;
    });
}

bool TDBFindCtrlWithMarkCmd::DoExecute()
{
    return RunProtected([this] {
        // The alias AS ID puts the level's key under ID in Result, so the later rows overwrite the
        // earlier ones.
        SetSQL(QStringLiteral("SELECT contr AS ID FROM find_ctrl_with_grade(:crit, "
                              ":parent_contr, :prof)"));
        // Crit, ParentControl and Profile are dereferenced without a check, so all three must be
        // given.
        ParamByName(QStringLiteral("crit")).SetAsInteger(Crit->GetAsInteger(KeyId));
        ParamByName(QStringLiteral("parent_contr"))
            .SetAsInteger(ParentControl->GetAsInteger(KeyId));
        ParamByName(QStringLiteral("prof")).SetAsInteger(Profile->GetAsInteger(KeyId));
        for (bool row = Run(); row; row = !Query->Eof()) {
            RecordToObject(Result, Query.get());
            Query->Next();
        }
    });
}
