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
// Several workplaces may record the same child at once. The command's own
// transaction reads no older version of a row that another transaction is
// changing (read committed, no record versions, no waiting): after its
// writes it reads the child, its place in group GroupId (when above 0), the
// level and the task's links, and a row another workplace is changing or
// deleting there fails the choice with WriteConflictText, as does a choice of
// the task that another workplace stored meanwhile. So of two workplaces
// choosing for one task at once, one gives way, and a choice is never stored
// under a child, group place or level being deleted; a missing one fails it
// with the text that names it. The guard only reads: the choice writes the
// link rows and nothing else.
//
// Only after the change is stored do the answers in memory follow it: every
// answer of the task loses its CHECKED, then Answer gets CHECKED = Choose.
// On failure (reported by the command) the answers keep what they held, which
// is what the database still holds.
class TDBQuestChoiceSaveCmd : public TDBWriteCmd
{
public:
    explicit TDBQuestChoiceSaveCmd(TFbTransaction* ATransaction);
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
