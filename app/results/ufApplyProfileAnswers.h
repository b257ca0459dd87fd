#pragma once

// Quick answers: many answers of one child recorded at once from typed lines
// "task.answer" (the task by its number within the quality, as the results
// tab shows it in the column "№"; the answer by its place among the task's
// answers, from 1). Each accepted line is stored at once; lines that name no
// task or answer are listed in a warning and left in the memo for another
// try. The erase option first clears every answer chosen in the quality.

#include "foundation/uQmGlobalsObject.h"
#include "foundation/widgets/ufQmDialog.h"

struct TQmQuickAnswerLine;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class TQmFormInfoDeferred;
class TQmQuestList;

class TfApplyProfileAnswers : public TfQmDialog
{
    Q_OBJECT

public:
    explicit TfApplyProfileAnswers(QWidget* Parent = nullptr);
    ~TfApplyProfileAnswers() override;

    // All tasks of the chosen quality with their answers, as loaded for the
    // child and level; borrowed. The answers' CHECKED follow what is stored.
    TQmQuestList* QuestList = nullptr;
    // Removes the link of an answer whose value reads true (the results tab's
    // DeleteCheckedAnswer); raises when it could not, so the value stays.
    TQmObject::TOnDelete OnDeleteAnswer;

    QPlainTextEdit* e = nullptr;
    QLabel* txtInfo = nullptr;
    QCheckBox* chkClearCheckedAttr = nullptr;

    static int Execute(TQmQuestList* Quests, const TQmObject::TOnDelete& OnDeleteAnswer);

    // Captions and instructions from the terms.
    void ApplyTerms();
    void LoadForm() override;
    // Applies the option and the memo's lines; stays open while lines were
    // rejected.
    void SaveForm() override;
    // OK needs a memo that is not blank.
    void UpdateOKEnabled() override;

private:
    // Clears every chosen answer of the quality, a step of Wait each; false
    // when a link could not be removed (reported by its command).
    bool ClearCheckedAnswers(TQmFormInfoDeferred& Wait);
    // Applies one line; false when it names no task or no answer of it.
    bool ApplyLine(const TQmQuickAnswerLine& Line);
};
