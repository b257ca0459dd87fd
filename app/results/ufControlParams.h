#pragma once

// The dialog of one diagnostic level: its title and its description (aims and
// tasks). Nothing is saved here: on OK the level holds what was typed and the
// caller saves it.

#include "foundation/widgets/ufQmDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TQmControl;

class TfControlParams : public TfQmDialog
{
    Q_OBJECT

public:
    explicit TfControlParams(QWidget* Parent = nullptr);
    ~TfControlParams() override;

    // The edited level; borrowed.
    TQmControl* Control = nullptr;

    // mrOk or mrCancel; on mrOk Control holds the new title and description.
    static int Execute(TQmControl* Control);

    // Captions from the dictionary, the level's title and description.
    void LoadForm() override;
    // OK only with a title that is not blank.
    void UpdateOKEnabled() override;
    // The title as typed; an empty description removes the value.
    void SaveForm() override;

    QLabel* lblTitle = nullptr;
    QLineEdit* eTitle = nullptr;
    QLabel* lblDesc = nullptr;
    QPlainTextEdit* eDesc = nullptr;
};
