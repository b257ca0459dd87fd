#pragma once

// The SQL commands around the results: recording and removing a chosen answer
// of a child on a level (the link table d_ctrl_2_prof_2_answ), removing every
// chosen answer of a level, remembering the last selection of the results view
// (d_result_state), and the two queries over the selectable procedures of the
// database: the grades of criteria, children and levels (sp_get_grades) and the
// child level that holds a child's answers for a criterion
// (find_ctrl_with_grade). Part of the module uDBObjects.
//
// Every command runs through its class-level Execute, in the given transaction
// or (nullptr) in one of its own, reports its own failure and returns false.

#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"

// ";" followed by the ID of each item of List in list order, each followed by
// ";": ";5;12;7;". An empty (or missing) list gives ";".
QString GetIdListText(const TQmObjectList* List);

// How many times this program has written chosen answers (recorded or
// removed a choice, removed the choices of a level): a view that keeps what
// it read of them (the catalogue tab's stamps) reads again once this has
// changed. Every command that writes them counts.
int ChosenAnswerWrites();
void NoteChosenAnswerWrite();

// Records a chosen answer: the answer's ID on the level CONTROL_ID for the child
// PROFILE_ID. Recording a link that exists changes nothing. Refuses an answer
// that lacks one of the three identifiers.
class TDBProfileQuestAnswerSaveCmd
    : public TDBObjectCmd<TDBWriteCmd, TQmQuestAnswer, TDBProfileQuestAnswerSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Removes the link of a chosen answer (level CONTROL_ID, child PROFILE_ID,
// answer ID); a missing link is no error. Refuses an answer that lacks one of
// the three identifiers.
class TDBProfileQuestAnswerDelCmd
    : public TDBObjectCmd<TDBWriteCmd, TQmQuestAnswer, TDBProfileQuestAnswerDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Removes every chosen answer recorded on the level, for every child.
class TDBControlDelGrades : public TDBObjectCmd<TDBWriteCmd, TQmControl, TDBControlDelGrades>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Reads the remembered selection (GROUP_ID, PROFILE_ID, QUALITY_ID, CRIT_ID,
// CONTROL_ID) into State; with nothing stored State stays as it was. The
// state's DB_SEL_FIELDS narrows the columns read.
class TDBResultStateReadCmd : public TDBObjectCmd<TDBReadCmd, TQmObject, TDBResultStateReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Replaces the remembered selection by State's five identifiers (an absent one
// is stored as 0). The old row goes and the new one comes in one unit of work,
// so a failure keeps the state stored before.
class TDBResultStateSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmObject, TDBResultStateSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// The grades of the criteria Crits for the children Profiles on the levels
// Controls, summed (CalcType 0) or averaged (CalcType 1): one new record per
// row, with PROFILE, CRIT, CTRL and GRADE, appended to Results in the order of
// child, then criterion. The caller owns Results and its rows.
class TDBReportData : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;
    const TQmObjectList* Crits = nullptr;
    const TQmObjectList* Profiles = nullptr;
    const TQmObjectList* Controls = nullptr;
    int CalcType = 0;
    TQmObjectList* Results = nullptr;

    static bool Execute(const TQmObjectList* Crits, const TQmObjectList* Profiles,
                        const TQmObjectList* Controls, int CalcType, TQmObjectList* Results,
                        TFbTransaction* Transaction = nullptr);

protected:
    bool DoExecute() override;
};

// The child level of ParentControl on which the child Profile has chosen
// answers for tasks of the criterion Crit: each row found is copied into
// Result, so Result's ID ends as the last one's. With no row Result stays as it
// was.
class TDBFindCtrlWithMarkCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;
    const TQmControl* ParentControl = nullptr;
    const TQmCrit* Crit = nullptr;
    const TQmProfile* Profile = nullptr;
    TQmObject* Result = nullptr;

    static bool Execute(const TQmControl* ParentControl, const TQmCrit* Crit,
                        const TQmProfile* Profile, TQmObject* Result,
                        TFbTransaction* Transaction = nullptr);

protected:
    bool DoExecute() override;
};
