/*
 * Reads, saves and deletes the catalogue's rows (sections, qualities, criteria, tasks, answers,
 * scale gradations), one command class per object kind and action. Each read fills its object's
 * own row first, then runs a list query for child keys and reads each child with its own command
 * in the same transaction, so one call walks the whole subtree its flags ask for. Saves bind the
 * object's properties by parameter name into a stored-row write under a guard. Deletes lock the
 * row, check what lies below it, then delete. SaveObjectByClass picks the save command from the
 * object's exact runtime class.
 */
#include "foundation/uDBObjectsCatalogue.h"

#include <functional>
#include <typeinfo>

#include "foundation/uDBObjectsBulk.h"
#include "foundation/uDBObjectsStoredRow.h"
#include "foundation/uDBObjectsSubtree.h"
// SaveObjectByClass saves a level through the level commands.
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"

namespace {

// Column limits of the texts, in characters.
constexpr int TitleLimit = 2500;
// Used only for a task's title; every other title is cut at TitleLimit.
constexpr int QuestTitleLimit = 3500;
// Used only for a criterion's description; answer and scale descriptions use DescriptionLimit.
constexpr int CritDescriptionLimit = 2500;
constexpr int DescriptionLimit = 3500;

// Suffix of the Check message, written after the command's class name, for example
// "TDBSectionSaveCmd" followed by this text.
const QString NoIdText = QStringLiteral(". Не определен ID");
// Used by the criterion save and delete, the task delete and the scale delete in place of
// NoIdText.
const QString NoIdForObjectText = QStringLiteral(". Не определен ID для объекта");

// An ID counts as present when its text form is non-empty; the value is not looked at further.
bool HasId(const TQmObject* Obj)
{
    return !Obj->GetAsString(KeyId).isEmpty();
}

// Binds by parameter name, so the order of Bind calls in a save need not follow its column list.
void BindInteger(TDBCmd& Cmd, const QString& Param, const TQmObject* Obj, const QString& Key)
{
    Cmd.ParamByName(Param).SetAsInteger(Obj->GetAsInteger(Key));
}

void BindFloat(TDBCmd& Cmd, const QString& Param, const TQmObject* Obj, const QString& Key)
{
    Cmd.ParamByName(Param).SetAsDouble(Obj->GetAsFloat(Key));
}

void BindText(TDBCmd& Cmd, const QString& Param, const TQmObject* Obj, const QString& Key,
              int Limit)
{
    // The text is cut to Limit before binding; for example, a 3000-character title with TitleLimit
    // is bound cut to the 2500-character limit.
    Cmd.ParamByName(Param).SetAsString(TruncateStr(Obj->GetAsString(Key), Limit));
}

// The document of Key through the blob codec; an object that lost its stream
// stores an empty document.
void BindStream(TDBCmd& Cmd, const QString& Param, const TQmObject* Obj, const QString& Key)
{
    // A null stream means the property has no document.
    TQmMemoryStream* stream = Obj->GetStream(Key);
    // Declared outside the conditional so the reference passed to WriteBlob stays valid for the
    // whole call.
    TQmMemoryStream empty;
    Cmd.WriteBlob(Param, stream ? *stream : empty);
}

// The object's own row, its columns narrowed to Fields (all when empty), into
// Obj; a missing row leaves Obj as it was. Then commits (an own transaction
// ends there; the next statement starts a new one).
void ReadOwnRow(TDBCmd& Cmd, TQmObject* Obj, const QString& Sql, const QString& Param,
                const QString& Fields = QString())
{
    // ExpandFields narrows the SELECT * of Sql to Fields; the ID parameter is bound after SetSQL,
    // since binding targets the statement just set.
    Cmd.SetSQL(ExpandFields(Sql, Fields));
    BindInteger(Cmd, Param, Obj, KeyId);
    // Run gives true only when a row came back; otherwise RecordToObject is skipped and Obj keeps
    // its properties.
    if (Cmd.Run())
        RecordToObject(Obj, Cmd.Query.get());
    // The commit comes after the row is copied, so the list query that follows runs in a fresh
    // transaction.
    Cmd.Commit();
}

// Runs the list SELECT set on Cmd (its parameter already bound) and calls Each
// with the identifier in the first column of every row. The query stays open
// while Each reads the child in the same transaction.
void ForEachId(TDBCmd& Cmd, const std::function<void(int Id)>& Each)
{
    // Run gives whether there is a first row; each later pass tests Eof after Next, so an empty
    // result never calls Each.
    for (bool row = Cmd.Run(); row; row = !Cmd.Query->Eof()) {
        // Each runs before Next, while the row is current; the nested read uses other commands, so
        // this cursor is not reset by it.
        Each(Cmd.Query->Fields(0).AsInteger());
        Cmd.Query->Next();
    }
}

// Appends to Scales one gradation per row of the owner's scale, highest
// MARK_FROM first, each read by its own command in Cmd's transaction.
void ReadScales(TDBCmd& Cmd, const TQmObject* Owner, int OwnerKind, TQmScaleList& Scales)
{
    // OwnerKind 0 selects a quality's gradations; any other value, for example 2, selects those
    // with owner_kind 1, the criteria's.
    Cmd.SetSQL(OwnerKind == 0
                   ? QStringLiteral("SELECT ids FROM d_scale WHERE owner_id = :owner_id AND "
                                    "owner_kind = 0 ORDER BY mark_from DESC")
                   : QStringLiteral("SELECT ids FROM d_scale WHERE owner_id = :owner_id AND "
                                    "owner_kind = 1 ORDER BY mark_from DESC"));
    BindInteger(Cmd, QStringLiteral("owner_id"), Owner, KeyId);
    ForEachId(Cmd, [&](int Id) {
        TQmScale* scale = Scales.Add(std::make_unique<TQmScale>());
        scale->SetAsInteger(KeyId, Id);
        // The gradation's key is set before its read, because its own SELECT binds that key; its
        // result is ignored, so a failed gradation still stays in Scales.
        TDBScaleReadCmd::Execute(scale, Cmd.Transaction);
    });
}

// Copies the text form, so a value keeps whatever type the source stored it as only as far as its
// string form carries it.
void CopyValue(TQmObject* To, const QString& ToKey, const TQmObject* From, const QString& FromKey)
{
    To->SetAsString(ToKey, From->GetAsString(FromKey));
}

} // namespace

// Children of reads ---------------------------------------------------------------

void SetUpNewQuality(TQmQuality* Quality, int Id)
{
    // A quality found under a section is always asked for its criteria and its scale.
    Quality->SetAsInteger(KeyId, Id);
    Quality->SetAsBoolean(KeyReadCrits, true);
    Quality->SetAsBoolean(KeyReadScales, true);
}

// QUALITY_ID is copied before ID so that the properties are set in the order the bulk reads also
// use.
void SetUpNewCrit(TQmCrit* Crit, const TQmQuality* Quality, int Id)
{
    CopyValue(Crit, KeyQualityId, Quality, KeyId);
    Crit->SetAsInteger(KeyId, Id);
}

// CONTROL_ID and PROFILE_ID pass unchanged from criterion to task and then to answer, so the
// answer read can test the child's choice.
void SetUpNewQuest(TQmQuest* Quest, const TQmCrit* Crit, int Id)
{
    CopyValue(Quest, KeyControlId, Crit, KeyControlId);
    CopyValue(Quest, KeyProfileId, Crit, KeyProfileId);
    Quest->SetAsInteger(KeyId, Id);
    Quest->SetAsBoolean(KeyReadAnswers, true);
    // The task reads the columns the criterion names for tasks, and keeps the answer columns only
    // to hand them on in SetUpNewAnswer.
    CopyValue(Quest, KeyDbSelFields, Crit, KeyQuestDbSelFields);
    CopyValue(Quest, KeyQuestAnswerDbSelFields, Crit, KeyQuestAnswerDbSelFields);
}

void SetUpNewAnswer(TQmQuestAnswer* Answer, const TQmQuest* Quest, int Id)
{
    CopyValue(Answer, KeyControlId, Quest, KeyControlId);
    CopyValue(Answer, KeyProfileId, Quest, KeyProfileId);
    Answer->SetAsInteger(KeyId, Id);
    CopyValue(Answer, KeyDbSelFields, Quest, KeyQuestAnswerDbSelFields);
}

// Reads -------------------------------------------------------------------------

bool TDBSectionsReadCmd::Execute(TQmSectionList* Sections, TFbTransaction* Transaction)
{
    // The lambda stores the list in the new command before it runs, so DoExecute finds Sections
    // set.
    return ExecuteCmd<TDBSectionsReadCmd>(
        Transaction, [&](TDBSectionsReadCmd& Cmd) { Cmd.Sections = Sections; });
}

bool TDBSectionsReadCmd::DoExecute()
{
    // One statement per table rather than a command per section; the result matches what
    // TDBSectionReadCmd gives for each section.
    return RunProtected([this] { ReadCatalogueInBulk(*this, *Sections); });
}

bool TDBSectionReadCmd::DoExecute()
{
    return RunProtected([this] {
        // A section reads its qualities with no flag to test; each quality then reads criteria and
        // scale because SetUpNewQuality sets both flags.
        ReadOwnRow(*this, Object, QStringLiteral("SELECT * FROM d_section WHERE ids = :section_id"),
                   QStringLiteral("section_id"));
        SetSQL(QStringLiteral("SELECT idq FROM d_quality WHERE section_id = :section_id "
                              "ORDER BY order_position"));
        BindInteger(*this, QStringLiteral("section_id"), Object, KeyId);
        // Qualities arrive in ORDER_POSITION order and are appended after any already in the list.
        ForEachId(*this, [this](int Id) {
            TQmQuality* quality = Object->Qualities.Add(std::make_unique<TQmQuality>());
            SetUpNewQuality(quality, Id);
            // The result is not checked: a quality that fails is reported by its own command,
            // stays in the list, and the loop goes on.
            TDBQualityReadCmd::Execute(quality, Transaction);
        });
    });
}

bool TDBQualityReadCmd::DoExecute()
{
    return RunProtected([this] {
        ReadOwnRow(*this, Object, QStringLiteral("SELECT * FROM d_quality WHERE idq = :id"),
                   QStringLiteral("id"));
        // SetUpNewCrit sets no READ_QUESTS, so criteria reached through a quality get only their
        // own columns.
        if (Object->GetAsBoolean(KeyReadCrits)) {
            SetSQL(QStringLiteral("SELECT idc FROM d_crit WHERE quality_id = :quality_id "
                                  "ORDER BY order_position"));
            BindInteger(*this, QStringLiteral("quality_id"), Object, KeyId);
            ForEachId(*this, [this](int Id) {
                TQmCrit* crit = Object->Crits.Add(std::make_unique<TQmCrit>());
                SetUpNewCrit(crit, Object, Id);
                TDBCritReadCmd::Execute(crit, Transaction);
            });
            // Ends the transaction used by the criterion reads before the scale query starts.
            Commit();
        }
        if (Object->GetAsBoolean(KeyReadScales))
            ReadScales(*this, Object, 0, Object->Scales);
    });
}

bool TDBCritReadCmd::DoExecute()
{
    return RunProtected([this] {
        // DB_SEL_FIELDS narrows the columns; when it is empty every column is read.
        ReadOwnRow(*this, Object, QStringLiteral("SELECT * FROM d_crit WHERE idc = :id"),
                   QStringLiteral("id"), Object->GetAsString(KeyDbSelFields));
        if (Object->GetAsBoolean(KeyReadQuests)) {
            // With no ORDER BY, tasks are appended in the order the database returns them.
            SetSQL(QStringLiteral("SELECT idq FROM d_quest WHERE crit_id = :crit_id"));
            BindInteger(*this, QStringLiteral("crit_id"), Object, KeyId);
            ForEachId(*this, [this](int Id) {
                TQmQuest* quest = Object->Quests.Add(std::make_unique<TQmQuest>());
                SetUpNewQuest(quest, Object, Id);
                TDBQuestReadCmd::Execute(quest, Transaction);
            });
            Commit();
        }
        if (Object->GetAsBoolean(KeyReadScales))
            ReadScales(*this, Object, 1, Object->Scales);
    });
}

bool TDBQuestReadCmd::DoExecute()
{
    return RunProtected([this] {
        ReadOwnRow(*this, Object, QStringLiteral("SELECT * FROM d_quest WHERE idq = :id"),
                   QStringLiteral("id"), Object->GetAsString(KeyDbSelFields));
        // READ_ANSWERS is set by SetUpNewQuest, so each task read through a criterion always
        // brings its answers.
        if (Object->GetAsBoolean(KeyReadAnswers)) {
            SetSQL(QStringLiteral("SELECT idqa FROM d_quest_answer WHERE quest_id = :quest_id"));
            BindInteger(*this, QStringLiteral("quest_id"), Object, KeyId);
            ForEachId(*this, [this](int Id) {
                TQmQuestAnswer* answer = Object->Answers.Add(std::make_unique<TQmQuestAnswer>());
                SetUpNewAnswer(answer, Object, Id);
                TDBQuestAnswerReadCmd::Execute(answer, Transaction);
            });
        }
    });
}

bool TDBQuestAnswerReadCmd::DoExecute()
{
    return RunProtected([this] {
        ReadOwnRow(*this, Object, QStringLiteral("SELECT * FROM d_quest_answer WHERE idqa = :id"),
                   QStringLiteral("id"), Object->GetAsString(KeyDbSelFields));
        // Both IDs must be present; with only one of them, CHECKED is left as it was.
        if (!Object->GetAsString(KeyControlId).isEmpty() &&
            !Object->GetAsString(KeyProfileId).isEmpty()) {
            // The three values bind in the order of the placeholders: level, child, then this
            // answer's own ID.
            const bool chosen = QueryHasRows(
                QStringLiteral("SELECT answer_id FROM d_ctrl_2_prof_2_answ "
                               "WHERE control_id = :control_id AND profile_id = :profile_id "
                               "AND answer_id = :answer_id"),
                {Object->GetAsInteger(KeyControlId), Object->GetAsInteger(KeyProfileId),
                 Object->GetAsInteger(KeyId)},
                Transaction);
            // Only ever set to true; an answer read again after a choice was withdrawn keeps its
            // earlier CHECKED.
            if (chosen)
                Object->SetAsBoolean(KeyChecked, true);
        }
    });
}

bool TDBScaleReadCmd::DoExecute()
{
    return RunProtected([this] {
        ReadOwnRow(*this, Object, QStringLiteral("SELECT * FROM d_scale WHERE ids = :id"),
                   QStringLiteral("id"));
    });
}

// Saves -------------------------------------------------------------------------

bool TDBSectionSaveCmd::DoExecute()
{
    // The guard exists before any statement runs and is handed the outcome through KeepIf; what
    // KeepIf returns is the command's result.
    TStoredRowsGuard guard(Object);
    return guard.KeepIf(RunProtected([this] {
        // Refused before any statement, so an object without ID leaves the database untouched.
        Check(HasId(Object), QStringLiteral("TDBSectionSaveCmd") + NoIdText);
        // The column list names the parameters the lambda must bind; every name in it gets exactly
        // one Bind call below.
        WriteStoredRow(*this, Object, SectionRows,
                       {QStringLiteral("ids"), QStringLiteral("title"),
                        QStringLiteral("order_position"), QStringLiteral("rv_comment")},
                       [this] {
                           BindInteger(*this, QStringLiteral("ids"), Object, KeyId);
                           BindText(*this, QStringLiteral("title"), Object, KeyTitle, TitleLimit);
                           BindInteger(*this, QStringLiteral("order_position"), Object,
                                       KeyOrderPosition);
                           BindStream(*this, QStringLiteral("rv_comment"), Object, KeyRvComment);
                       });
    }));
}

bool TDBQualitySaveCmd::DoExecute()
{
    TStoredRowsGuard guard(Object);
    return guard.KeepIf(RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBQualitySaveCmd") + NoIdText);
        WriteStoredRow(
            *this, Object, QualityRows,
            {QStringLiteral("idq"), QStringLiteral("title"), QStringLiteral("order_position"),
             QStringLiteral("section_id"), QStringLiteral("rv_comment")},
            [this] {
                BindInteger(*this, QStringLiteral("idq"), Object, KeyId);
                // Bound ahead of title, unlike the column list; binding by name makes this
                // harmless.
                BindInteger(*this, QStringLiteral("section_id"), Object, KeySectionId);
                BindText(*this, QStringLiteral("title"), Object, KeyTitle, TitleLimit);
                BindInteger(*this, QStringLiteral("order_position"), Object, KeyOrderPosition);
                BindStream(*this, QStringLiteral("rv_comment"), Object, KeyRvComment);
            });
    }));
}

bool TDBCritSaveCmd::DoExecute()
{
    TStoredRowsGuard guard(Object);
    return guard.KeepIf(RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBCritSaveCmd") + NoIdForObjectText);
        WriteStoredRow(
            *this, Object, CritRows,
            {QStringLiteral("idc"), QStringLiteral("quality_id"), QStringLiteral("title"),
             QStringLiteral("description"), QStringLiteral("order_position"),
             QStringLiteral("rv_comment"), QStringLiteral("recom_bound"),
             QStringLiteral("recom_direct")},
            [this] {
                BindInteger(*this, QStringLiteral("idc"), Object, KeyId);
                BindInteger(*this, QStringLiteral("quality_id"), Object, KeyQualityId);
                BindText(*this, QStringLiteral("title"), Object, KeyTitle, TitleLimit);
                BindText(*this, QStringLiteral("description"), Object, KeyDescription,
                         CritDescriptionLimit);
                BindInteger(*this, QStringLiteral("order_position"), Object, KeyOrderPosition);
                BindStream(*this, QStringLiteral("rv_comment"), Object, KeyRvComment);
                // RECOM_BOUND is bound as a double and RECOM_DIRECT as an integer.
                BindFloat(*this, QStringLiteral("recom_bound"), Object, KeyRecomBound);
                BindInteger(*this, QStringLiteral("recom_direct"), Object, KeyRecomDirect);
            });
    }));
}

bool TDBQuestSaveCmd::DoExecute()
{
    TStoredRowsGuard guard(Object);
    return guard.KeepIf(RunProtected([this] {
        // A task without a key would be stored under 0, which is no task.
        Check(HasId(Object), QStringLiteral("TDBQuestSaveCmd") + NoIdText);
        WriteStoredRow(
            *this, Object, QuestRows,
            {QStringLiteral("idq"), QStringLiteral("crit_id"), QStringLiteral("title"),
             QStringLiteral("rv_title"), QStringLiteral("rv_profile_title"),
             QStringLiteral("order_position"), QStringLiteral("order_in_quality"),
             QStringLiteral("rv_comment")},
            [this] {
                BindInteger(*this, QStringLiteral("idq"), Object, KeyId);
                BindInteger(*this, QStringLiteral("crit_id"), Object, KeyCritId);
                // A task title may run to 3500 characters, longer than other titles.
                BindText(*this, QStringLiteral("title"), Object, KeyTitle, QuestTitleLimit);
                BindInteger(*this, QStringLiteral("order_position"), Object, KeyOrderPosition);
                BindInteger(*this, QStringLiteral("order_in_quality"), Object, KeyOrderInQuality);
                // Three rich-text properties, each passed through the blob codec; a missing one is
                // stored as an empty document.
                BindStream(*this, QStringLiteral("rv_title"), Object, KeyRvTitle);
                BindStream(*this, QStringLiteral("rv_profile_title"), Object, KeyRvProfileTitle);
                BindStream(*this, QStringLiteral("rv_comment"), Object, KeyRvComment);
            });
    }));
}

bool TDBQuestAnswerSaveCmd::DoExecute()
{
    TStoredRowsGuard guard(Object);
    return guard.KeepIf(RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBQuestAnswerSaveCmd") + NoIdText);
        // An answer has no rv_comment; its only rich-text column is rv_title.
        WriteStoredRow(*this, Object, AnswerRows,
                       {QStringLiteral("idqa"), QStringLiteral("quest_id"), QStringLiteral("title"),
                        QStringLiteral("rv_title"), QStringLiteral("mark"),
                        QStringLiteral("description"), QStringLiteral("order_position")},
                       [this] {
                           BindInteger(*this, QStringLiteral("idqa"), Object, KeyId);
                           BindText(*this, QStringLiteral("title"), Object, KeyTitle, TitleLimit);
                           BindText(*this, QStringLiteral("description"), Object, KeyDescription,
                                    DescriptionLimit);
                           BindInteger(*this, QStringLiteral("quest_id"), Object, KeyQuestId);
                           // MARK is bound as a double.
                           BindFloat(*this, QStringLiteral("mark"), Object, KeyMark);
                           BindInteger(*this, QStringLiteral("order_position"), Object,
                                       KeyOrderPosition);
                           BindStream(*this, QStringLiteral("rv_title"), Object, KeyRvTitle);
                       });
    }));
}

bool TDBScaleSaveCmd::DoExecute()
{
    TStoredRowsGuard guard(Object);
    return guard.KeepIf(RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBScaleSaveCmd") + NoIdText);
        // A gradation never stays without its quality or criterion: the owner
        // is locked until the save ends (another workplace deleting it meets
        // the lock), and one gone already refuses the save.
        const TStoredTable& owner = Object->GetAsInteger(KeyOwnerKind) == 0 ? QualityRows : CritRows;
        // When the lock fails the save throws before WriteStoredRow, so no gradation row is
        // written.
        if (!LockKey(*this, owner, Object->GetAsInteger(KeyOwnerId)))
            throw EQmError(MissingReferenceText);
        WriteStoredRow(*this, Object, ScaleRows,
                       {QStringLiteral("ids"), QStringLiteral("owner_id"),
                        QStringLiteral("owner_kind"), QStringLiteral("mark_from"),
                        QStringLiteral("mark_to"), QStringLiteral("color"),
                        QStringLiteral("description")},
                       [this] {
                           BindInteger(*this, QStringLiteral("ids"), Object, KeyId);
                           BindInteger(*this, QStringLiteral("owner_id"), Object, KeyOwnerId);
                           BindInteger(*this, QStringLiteral("owner_kind"), Object, KeyOwnerKind);
                           BindFloat(*this, QStringLiteral("mark_from"), Object, KeyMarkFrom);
                           BindFloat(*this, QStringLiteral("mark_to"), Object, KeyMarkTo);
                           BindInteger(*this, QStringLiteral("color"), Object, KeyColor);
                           BindText(*this, QStringLiteral("description"), Object, KeyDescription,
                                    DescriptionLimit);
                       });
    }));
}

// Deletes -----------------------------------------------------------------------

bool TDBSectionDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBSectionDelCmd") + NoIdText);
        // Locking first means the subtree check and the delete both see the row as it was locked.
        LockRowToDelete(*this, Object, SectionRows);
        // Placed before the delete, so a subtree changed by another workplace stops the command
        // with nothing removed.
        RequireHeldSubtree(*this, Object);
        // Only this row is deleted; the schema removes the rows below it.
        DeleteLockedRow(*this, Object, SectionRows);
    });
}

bool TDBQualityDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBQualityDelCmd") + NoIdText);
        LockRowToDelete(*this, Object, QualityRows);
        RequireHeldSubtree(*this, Object);
        DeleteLockedRow(*this, Object, QualityRows);
    });
}

bool TDBCritDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBCritDelCmd") + NoIdForObjectText);
        LockRowToDelete(*this, Object, CritRows);
        RequireHeldSubtree(*this, Object);
        DeleteLockedRow(*this, Object, CritRows);
    });
}

bool TDBQuestDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBQuestDelCmd") + NoIdForObjectText);
        LockRowToDelete(*this, Object, QuestRows);
        RequireHeldSubtree(*this, Object);
        DeleteLockedRow(*this, Object, QuestRows);
    });
}

bool TDBQuestAnswerDelCmd::DoExecute()
{
    // No ID check and no subtree check; the answer row is deleted directly.
    return RunProtected([this] { DeleteStoredRow(*this, Object, AnswerRows); });
}

bool TDBScaleDelCmd::DoExecute()
{
    return RunProtected([this] {
        Check(HasId(Object), QStringLiteral("TDBScaleDelCmd") + NoIdForObjectText);
        // A gradation has nothing below it, so there is no subtree check, only the stored-row
        // delete.
        DeleteStoredRow(*this, Object, ScaleRows);
    });
}

// Save by class -------------------------------------------------------------------

bool SaveObjectByClass(TQmObject* Obj, TFbTransaction* Transaction)
{
    // A null object saves nothing and counts as success.
    if (!Obj)
        return true;
    // The exact class: a class derived from one of these is left alone.
    const std::type_info& cls = typeid(*Obj);
    // typeid compares exact classes, so an object of a class derived from TQmQuest is left alone.
    if (cls == typeid(TQmQuest))
        return TDBQuestSaveCmd::Execute(static_cast<TQmQuest*>(Obj), Transaction);
    if (cls == typeid(TQmQuestAnswer))
        return TDBQuestAnswerSaveCmd::Execute(static_cast<TQmQuestAnswer*>(Obj), Transaction);
    if (cls == typeid(TQmQuality))
        return TDBQualitySaveCmd::Execute(static_cast<TQmQuality*>(Obj), Transaction);
    if (cls == typeid(TQmCrit))
        return TDBCritSaveCmd::Execute(static_cast<TQmCrit*>(Obj), Transaction);
    if (cls == typeid(TQmSection))
        return TDBSectionSaveCmd::Execute(static_cast<TQmSection*>(Obj), Transaction);
    // A level goes through TDBControlSaveCmd.
    if (cls == typeid(TQmControl))
        return TDBControlSaveCmd::Execute(static_cast<TQmControl*>(Obj), Transaction);
    // Any other class, including a scale gradation, is not saved and still gives true.
    return true;
}
