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

        // The rows the choice belongs to: locked (the child, its place in the
        // group) or read (the level) in this transaction, so none of them is
        // missing when the link is written.
        const auto require = [this](const QString& Sql, const QVariantList& Keys,
                                    const QString& Missing) {
            SetSQL(Sql);
            for (int i = 0; i < Keys.size(); ++i)
                Query->Params(i).SetAsInteger(Keys.at(i).toInt());
            if (!Run())
                throw EQmError(Missing);
        };
        require(QStringLiteral("SELECT idp FROM d_profile WHERE idp = :profile_id WITH LOCK"),
                {profile}, MissingChildText);
        if (GroupId > 0)
            require(QStringLiteral("SELECT profile_id FROM d_group_2_profile WHERE (group_id = "
                                   ":group_id) AND (profile_id = :profile_id) WITH LOCK"),
                    {GroupId, profile}, MissingGroupPlaceText);
        require(QStringLiteral("SELECT idc FROM d_control WHERE idc = :control_id"), {control},
                MissingLevelText);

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
