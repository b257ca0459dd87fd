#pragma once

// The results password of a child: asked in results-only mode before the
// child's tasks are shown. Only the password stored for the child, read again
// from the database when OK is pressed, opens the results; a wrong one is
// refused with a warning and the dialog stays open for another try.

#include "foundation/widgets/ufQmDialog.h"

class QLabel;
class QLineEdit;
class TQmProfile;

class TfCheckSecretKey : public TfQmDialog
{
    Q_OBJECT

public:
    explicit TfCheckSecretKey(QWidget* Parent = nullptr);
    ~TfCheckSecretKey() override;

    // The child whose results are asked for; borrowed.
    TQmProfile* Profile = nullptr;

    QLabel* lblSecretKey = nullptr;
    QLineEdit* eSecretKey = nullptr;

    // Shows the dialog for Profile modally; mrOk only after the right password.
    static int Execute(TQmProfile* Profile);

protected:
    // Reads the child again and compares the typed text with the stored
    // password exactly; closes with mrOk when they are equal.
    void btnOKClick() override;
};
