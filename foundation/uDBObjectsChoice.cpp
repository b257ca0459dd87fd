#include "foundation/uDBObjectsChoice.h"

#include "foundation/uDBObjectsResults.h"
#include "foundation/uQmKeys.h"

const QString TDBQuestChoiceSaveCmd::MissingChildText = QStringLiteral(
    "Ребенок удален на другом рабочем месте, ответ не сохранен.");
const QString TDBQuestChoiceSaveCmd::MissingGroupPlaceText = QStringLiteral(
    "Группа удалена на другом рабочем месте или ребенок из нее исключен, ответ не сохранен.");
const QString TDBQuestChoiceSaveCmd::MissingLevelText = QStringLiteral(
    "Уровень диагностики удален на другом рабочем месте, ответ не сохранен.");

bool TDBQuestChoiceSaveCmd::Execute(TQmQuest* Quest, TQmQuestAnswer* Answer, bool Choose,
                                    int GroupId, TFbTransaction* Transaction)
{
    const bool stored =
        ExecuteCmd<TDBQuestChoiceSaveCmd>(Transaction, [&](TDBQuestChoiceSaveCmd& C) {
            C.Quest = Quest;
            C.Answer = Answer;
            C.Choose = Choose;
            C.GroupId = GroupId;
        });
    if (stored) {
        Quest->Answers.DeleteValue(KeyChecked);
        Answer->SetAsBoolean(KeyChecked, Choose);
    }
    return stored;
}

TDBQuestChoiceSaveCmd::TDBQuestChoiceSaveCmd(TFbTransaction* ATransaction)
    : TDBWriteCmd(ATransaction)
{
    if (OwnsTransaction)
        Transaction->Params = {QStringLiteral("read_committed"), QStringLiteral("no_rec_version"),
                               QStringLiteral("nowait")};
}

bool TDBQuestChoiceSaveCmd::DoExecute()
{
    NoteChosenAnswerWrite();
    return RunProtected([this] {
        Check(Quest && Answer && Quest->Answers.IndexOf(Answer) >= 0,
              ClassName() + QStringLiteral(". Ответ не принадлежит заданию"));
        Check(Quest->GetAsInteger(KeyId) > 0, ClassName() + QStringLiteral(". Не определен ID"));
        for (const QString& name : {KeyId, KeyControlId, KeyProfileId})
            Check(Answer->GetAsInteger(name) > 0,
                  ClassName() + QStringLiteral(". Не определен ") + name);
        const int control = Answer->GetAsInteger(KeyControlId);
        const int profile = Answer->GetAsInteger(KeyProfileId);

        const int quest = Quest->GetAsInteger(KeyId);

        const int chosen = Answer->GetAsInteger(KeyId);
        // A write of the task's link that meets the same link committed
        // meanwhile (another workplace's choice, stored between the delete
        // below and this write) is the same conflict as a link it meets
        // being written: that workplace came first.
        const auto write = [this] {
            try {
                Run();
            } catch (const EFbError& e) {
                if (FbWriteFailureOf(e) == TFbWriteFailure::DuplicateKey)
                    throw EQmError(WriteConflictText);
                throw;
            }
        };
        // The answer of the task chosen before, as this workplace knows it:
        // its link turns into the new one in place, where a delete and an
        // insert would write every index of the table twice over.
        int before = 0;
        if (Choose)
            for (const TQmQuestAnswer* other : Quest->Answers)
                if (other != Answer && other->GetAsBoolean(KeyChecked))
                    before = other->GetAsInteger(KeyId);

        // Every other link of the task on this level for this child goes:
        // also one that another workplace wrote meanwhile, so one answer per
        // task remains.
        SetSQL(QStringLiteral(
            "DELETE FROM d_ctrl_2_prof_2_answ WHERE (control_id = :control_id) AND "
            "(profile_id = :profile_id) AND (answer_id <> :before) AND answer_id IN (SELECT "
            "idqa FROM d_quest_answer WHERE quest_id = :quest_id)"));
        ParamByName(QStringLiteral("control_id")).SetAsInteger(control);
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(profile);
        ParamByName(QStringLiteral("before")).SetAsInteger(before);
        ParamByName(QStringLiteral("quest_id")).SetAsInteger(quest);
        Run();
        if (Choose) {
            int moved = 0;
            if (before > 0) {
                SetSQL(QStringLiteral("UPDATE d_ctrl_2_prof_2_answ SET answer_id = :answer_id "
                                      "WHERE (control_id = :control_id) AND (profile_id = "
                                      ":profile_id) AND (answer_id = :before)"));
                ParamByName(QStringLiteral("answer_id")).SetAsInteger(chosen);
                ParamByName(QStringLiteral("control_id")).SetAsInteger(control);
                ParamByName(QStringLiteral("profile_id")).SetAsInteger(profile);
                ParamByName(QStringLiteral("before")).SetAsInteger(before);
                write();
                moved = Query->RowsAffected();
            }
            if (moved == 0) {
                SetSQL(QStringLiteral("INSERT INTO d_ctrl_2_prof_2_answ (control_id, "
                                      "profile_id, answer_id) VALUES (:control_id, :profile_id, "
                                      ":answer_id)"));
                ParamByName(QStringLiteral("control_id")).SetAsInteger(control);
                ParamByName(QStringLiteral("profile_id")).SetAsInteger(profile);
                ParamByName(QStringLiteral("answer_id")).SetAsInteger(chosen);
                write();
            }
        }

        // The guard, read after the writes in this transaction, which reads
        // no older version of a row another transaction is changing: such a
        // row stops the choice as a conflict. So the rows the choice belongs
        // to were there, not being deleted, when it was written; and of two
        // workplaces writing the task's links at once, the later one to read
        // meets the other's rows and gives way. Nothing is written to guard.
        const auto require = [this](const QString& Sql, const QList<int>& Keys,
                                    const QString& Missing) {
            SetSQL(Sql);
            for (int i = 0; i < Keys.size(); ++i)
                Query->Params(i).SetAsInteger(Keys.at(i));
            const bool found = Run();
            Query->Close();
            if (!found)
                throw EQmError(Missing);
        };
        require(QStringLiteral("SELECT idp FROM d_profile WHERE idp = :profile_id"), {profile},
                MissingChildText);
        if (GroupId > 0)
            require(QStringLiteral("SELECT profile_id FROM d_group_2_profile WHERE (group_id = "
                                   ":group_id) AND (profile_id = :profile_id)"),
                    {GroupId, profile}, MissingGroupPlaceText);
        require(QStringLiteral("SELECT idc FROM d_control WHERE idc = :control_id"), {control},
                MissingLevelText);
        SetSQL(QStringLiteral(
            "SELECT COUNT(*) FROM d_ctrl_2_prof_2_answ WHERE (control_id = :control_id) AND "
            "(profile_id = :profile_id) AND answer_id IN (SELECT idqa FROM d_quest_answer "
            "WHERE quest_id = :quest_id)"));
        ParamByName(QStringLiteral("control_id")).SetAsInteger(control);
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(profile);
        ParamByName(QStringLiteral("quest_id")).SetAsInteger(quest);
        Run();
        const int links = Query->Fields(0).AsInteger();
        Query->Close();
        // Another workplace stored a choice of the task after the delete
        // above: it came first.
        if (links != (Choose ? 1 : 0))
            throw EQmError(WriteConflictText);
    });
}

void DeleteCheckedAnswerLink(TQmObject* Item, const QString& Name)
{
    auto* answer = dynamic_cast<TQmQuestAnswer*>(Item);
    if (!answer || !answer->GetAsBoolean(Name))
        return;
    if (!TDBProfileQuestAnswerDelCmd::Execute(answer))
        throw EQmError(QStringLiteral("TDBProfileQuestAnswerDelCmd"));
}
