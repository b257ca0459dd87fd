#pragma once

// The dialog of an answer of a task: its text (a rich-text document whose
// plain text is the answer's title) and the marks it gives. Enter and Esc
// press no button (Enter goes to the editor); Ctrl+Alt+0 .. Ctrl+Alt+9 set
// the mark to that digit from any control.

#include "app/catalogue/ufCatalogueDialog.h"

class QPlainTextEdit;
class TQmDecimalSpinEdit;
class TQmQuestAnswer;

class TfQuestAnswerParams : public TfCatalogueDialog
{
    Q_OBJECT

public:
    explicit TfQuestAnswerParams(QWidget* Parent = nullptr);
    ~TfQuestAnswerParams() override;

    // On mrOk the answer holds the new text, title, mark and description;
    // the caller saves it.
    static int Execute(TQmQuestAnswer* Answer);

    void LoadForm() override;
    void SaveForm() override;
    bool FormKeyDown(QKeyEvent* Key) override;

    QLabel* lblMark = nullptr;
    TQmDecimalSpinEdit* eMark = nullptr;
    // Hidden, but loaded and saved, so a description stored with the answer
    // is kept.
    QLabel* lblDesc = nullptr;
    QPlainTextEdit* eDesc = nullptr;
};
