#pragma once

// The SQL commands of the catalogue (module uDBObjects): reading, saving and
// deleting sections, integrative qualities, criteria, tasks, answers and scale
// gradations; reading an answer with whether a child chose it on a level; and
// saving an object through the save command of its exact class.
//
// Every command follows the protocol of TDBCmd: a class-level Execute(object,
// transaction) runs it in the caller's transaction or, given nullptr, in one
// of its own; a failure is reported by the command itself and gives false.
//
// Reads hand their transaction down: each child object is read by its own
// command in the parent's transaction, so the whole catalogue read with no
// transaction given is one read-only transaction. A parent's list query stays
// open while its children are read. Read commands append to the lists they
// fill and never empty them; a child that cannot be read is reported by its
// own command and the parent goes on with its next row. When an object's own
// row is missing, the object keeps what it had and the read still succeeds.
//
// Keys a caller sets on an object to steer a read (absent: false or empty):
//   READ_CRITS                  quality: read its criteria (their columns only)
//   READ_SCALES                 quality, criterion: read its scale gradations,
//                               highest MARK_FROM first
//   READ_QUESTS                 criterion: read its tasks, each with its answers
//   READ_ANSWERS                task: read its answers
//   DB_SEL_FIELDS               criterion, task, answer: the columns its own
//                               SELECT reads (all when empty)
//   QUEST_DB_SEL_FIELDS         criterion: DB_SEL_FIELDS of each task read
//   QUEST_ANSWER_DB_SEL_FIELDS  criterion, task: DB_SEL_FIELDS of each answer
//   CONTROL_ID, PROFILE_ID      criterion, task: a level and a child, handed down
//                               to every task and answer; with both, an answer
//                               the child chose on that level gets CHECKED
//
// A save inserts a new object under the key the program draws from a
// generator, and updates an object read from the database only while its row
// is still what was read; a delete likewise (uDBObjectsStoredRow.h: another
// workplace's change or delete meanwhile refuses it with a message). Texts
// are cut to their column's limit, rich-text properties go through the blob
// codec (on a copy: the object's own stream stays as it is). Every save and
// delete except the answer delete refuses an object without ID before any
// statement. A delete removes its own row; the schema removes what lies
// below it.
//
// A section, quality, criterion or task read with a stamp of what lies
// below it (uDBObjectsSubtree.h) is deleted only while that is still what
// is stored: another workplace that added below it meanwhile (a criterion,
// an answer, a child's choice) refuses the delete with ChangedElsewhereText.
//
// A row is never stored without the row it hangs under: the foreign keys of
// the schema refuse a criterion, task or answer whose parent is gone
// (MissingReferenceText), and a scale gradation, whose owner is a quality or
// a criterion, locks its owner while it is saved and is refused when the
// owner is gone.

#include "foundation/uObjects.h"
#include "foundation/uQmIBDatabase.h"

// Reads -------------------------------------------------------------------------

// The whole catalogue: one new section per row of d_section, by ORDER_POSITION,
// appended to Sections and read with its qualities, their criteria and scales.
// It reads in bulk, one statement per table (uDBObjectsBulk.h), and delivers
// what a TDBSectionReadCmd per section delivers.
class TDBSectionsReadCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;

    TQmSectionList* Sections = nullptr;

    static bool Execute(TQmSectionList* Sections, TFbTransaction* Transaction);

protected:
    bool DoExecute() override;
};

// A section's columns, then its qualities, each with its criteria and scale.
class TDBSectionReadCmd : public TDBObjectCmd<TDBReadCmd, TQmSection, TDBSectionReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// A quality's columns; with READ_CRITS its criteria's columns; with
// READ_SCALES its scale.
class TDBQualityReadCmd : public TDBObjectCmd<TDBReadCmd, TQmQuality, TDBQualityReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// A criterion's columns; with READ_QUESTS its tasks with their answers; with
// READ_SCALES its scale.
class TDBCritReadCmd : public TDBObjectCmd<TDBReadCmd, TQmCrit, TDBCritReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// A task's columns; with READ_ANSWERS its answers.
class TDBQuestReadCmd : public TDBObjectCmd<TDBReadCmd, TQmQuest, TDBQuestReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// An answer's columns; with CONTROL_ID and PROFILE_ID both given, CHECKED is
// set when the child chose the answer on that level. CHECKED is only ever set,
// never cleared.
class TDBQuestAnswerReadCmd : public TDBObjectCmd<TDBReadCmd, TQmQuestAnswer, TDBQuestAnswerReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// A scale gradation's columns.
class TDBScaleReadCmd : public TDBObjectCmd<TDBReadCmd, TQmScale, TDBScaleReadCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Saves -------------------------------------------------------------------------

class TDBSectionSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmSection, TDBSectionSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBQualitySaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmQuality, TDBQualitySaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBCritSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmCrit, TDBCritSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBQuestSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmQuest, TDBQuestSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBQuestAnswerSaveCmd
    : public TDBObjectCmd<TDBWriteCmd, TQmQuestAnswer, TDBQuestAnswerSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBScaleSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmScale, TDBScaleSaveCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Deletes -----------------------------------------------------------------------

class TDBSectionDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmSection, TDBSectionDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBQualityDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmQuality, TDBQualityDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBCritDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmCrit, TDBCritDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBQuestDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmQuest, TDBQuestDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// Without ID it deletes nothing.
class TDBQuestAnswerDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmQuestAnswer, TDBQuestAnswerDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

class TDBScaleDelCmd : public TDBObjectCmd<TDBWriteCmd, TQmScale, TDBScaleDelCmd>
{
public:
    using TDBObjectCmd::TDBObjectCmd;

protected:
    bool DoExecute() override;
};

// What a read gives a child object it creates, before the child's own row:
// the same properties in the same order for the per-object commands and the
// bulk reads (uDBObjectsBulk.h). Id is the child's key.
//   quality of a section: ID, READ_CRITS and READ_SCALES true
//   criterion of a quality: QUALITY_ID (the quality's ID), ID
//   task of a criterion: CONTROL_ID, PROFILE_ID, ID, READ_ANSWERS true,
//     DB_SEL_FIELDS (the criterion's QUEST_DB_SEL_FIELDS),
//     QUEST_ANSWER_DB_SEL_FIELDS
//   answer of a task: CONTROL_ID, PROFILE_ID, ID, DB_SEL_FIELDS (the task's
//     QUEST_ANSWER_DB_SEL_FIELDS)
// Empty values are not set (a record stores none).
void SetUpNewQuality(TQmQuality* Quality, int Id);
void SetUpNewCrit(TQmCrit* Crit, const TQmQuality* Quality, int Id);
void SetUpNewQuest(TQmQuest* Quest, const TQmCrit* Crit, int Id);
void SetUpNewAnswer(TQmQuestAnswer* Answer, const TQmQuest* Quest, int Id);

// Saves Obj, in Transaction (nullptr: one of its own), through the save
// command of its exact class (a task, answer, quality, criterion, section or
// level); any other object is left alone (true). The renumbering of ordered
// siblings calls it for every object whose position changed; a failed save
// has been reported by its command and gives false.
bool SaveObjectByClass(TQmObject* Obj, TFbTransaction* Transaction = nullptr);
