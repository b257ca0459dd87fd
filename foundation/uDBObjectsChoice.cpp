#include "foundation/uDBObjectsChoice.h"

#include "foundation/uDBObjectsResults.h"
#include "foundation/uQmKeys.h"

bool TDBQuestChoiceSaveCmd::Execute(TQmQuest* Quest, TQmQuestAnswer* Answer, bool Choose,
                                    TFbTransaction* Transaction)
{
    const bool stored =
        ExecuteCmd<TDBQuestChoiceSaveCmd>(Transaction, [&](TDBQuestChoiceSaveCmd& C) {
            C.Quest = Quest;
            C.Answer = Answer;
            C.Choose = Choose;
        });
    if (stored) {
        Quest->Answers.DeleteValue(KeyChecked);
        Answer->SetAsBoolean(KeyChecked, Choose);
    }
    return stored;
}

bool TDBQuestChoiceSaveCmd::DoExecute()
{
    return RunProtected([this] {
        Check(Quest && Answer && Quest->Answers.IndexOf(Answer) >= 0,
              ClassName() + QStringLiteral(". Ответ не принадлежит заданию"));
        Check(Quest->GetAsInteger(KeyId) > 0, ClassName() + QStringLiteral(". Не определен ID"));
        for (const QString& name : {KeyId, KeyControlId, KeyProfileId})
            Check(Answer->GetAsInteger(name) > 0,
                  ClassName() + QStringLiteral(". Не определен ") + name);
        const int control = Answer->GetAsInteger(KeyControlId);
        const int profile = Answer->GetAsInteger(KeyProfileId);

        // Every link of the task on this level for this child: also one that
        // another workplace wrote meanwhile, so one answer per task remains.
        SetSQL(QStringLiteral(
            "DELETE FROM d_ctrl_2_prof_2_answ WHERE (control_id = :control_id) AND "
            "(profile_id = :profile_id) AND answer_id IN (SELECT idqa FROM d_quest_answer "
            "WHERE quest_id = :quest_id)"));
        ParamByName(QStringLiteral("control_id")).SetAsInteger(control);
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(profile);
        ParamByName(QStringLiteral("quest_id")).SetAsInteger(Quest->GetAsInteger(KeyId));
        Run();
        if (!Choose)
            return;
        SetSQL(QStringLiteral("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, "
                              "answer_id) VALUES (:control_id, :profile_id, :answer_id)"));
        ParamByName(QStringLiteral("control_id")).SetAsInteger(control);
        ParamByName(QStringLiteral("profile_id")).SetAsInteger(profile);
        ParamByName(QStringLiteral("answer_id")).SetAsInteger(Answer->GetAsInteger(KeyId));
        Run();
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
