#pragma once

// Recording the answer a child gave to a task on a diagnostic level, as the
// results view does on a click: the task's old link and the new one change
// together, and the answers in memory follow only what was stored. Part of the
// module uDBObjects.

#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"

// Sets the choice of the task Quest for the level CONTROL_ID and the child
// PROFILE_ID that Answer carries: every link of the task's answers for that
// level and child is removed and, when Choose, the link of Answer is written,
// all in one transaction. So a task never keeps two chosen answers, and a
// failure leaves the task's old choice stored. Answer must be one of the
// task's answers; the task and the three identifiers must read as keys.
//
// Several workplaces may record the same child at once: the child's row is
// locked first, so their choices for that child follow one another (the
// transactions never wait: the later one fails with WriteConflictText). The
// child, its place in group GroupId (when above 0; that row locked too, so
// the group cannot go while the choice is stored) and the level must still
// exist; else nothing is written and the failure names what is missing.
//
// Only after the change is stored do the answers in memory follow it: every
// answer of the task loses its CHECKED, then Answer gets CHECKED = Choose.
// On failure (reported by the command) the answers keep what they held, which
// is what the database still holds.
class TDBQuestChoiceSaveCmd : public TDBWriteCmd
{
public:
    using TDBWriteCmd::TDBWriteCmd;
    TQmQuest* Quest = nullptr;
    TQmQuestAnswer* Answer = nullptr;
    bool Choose = true;
    int GroupId = 0;

    static bool Execute(TQmQuest* Quest, TQmQuestAnswer* Answer, bool Choose, int GroupId = 0,
                        TFbTransaction* Transaction = nullptr);

    // The failure texts of rows deleted meanwhile on another workplace.
    static const QString MissingChildText;
    static const QString MissingGroupPlaceText;
    static const QString MissingLevelText;

protected:
    bool DoExecute() override;
};

// The deletion callback that goes with TQmObject::Delete and DeleteValue:
// when Item is an answer whose Name reads true, its link is removed
// (TDBProfileQuestAnswerDelCmd). When that fails (the command has reported
// it) EQmError is raised, so the caller's Delete keeps the value: an answer
// never shows as cleared while its link is still stored.
void DeleteCheckedAnswerLink(TQmObject* Item, const QString& Name);
