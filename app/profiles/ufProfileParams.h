#pragma once

// The child's profile dialog of the profiles tab: names, birth date, results
// password, additional information. It writes nothing to the database; a new
// child gets its "ID" from the caller, who saves the profile on mrOk.

#include "foundation/widgets/ufQmDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TQmProfile;

class TfProfileParams : public TfQmDialog
{
    Q_OBJECT

public:
    explicit TfProfileParams(QWidget* Parent = nullptr);
    ~TfProfileParams() override;

    // The edited profile; borrowed.
    TQmProfile* Profile = nullptr;

    static int Execute(TQmProfile* Profile);

    // The message of a birth date that does not read as a date (the log's
    // message box shows it on one line).
    static const QString BadDateText;

    // Captions from the terms (an empty term hides its row); the values.
    void LoadForm() override;
    // OK with at least one name that is not blank.
    void UpdateOKEnabled() override;
    // A birth date that does not read as a date is refused with BadDateText:
    // the dialog stays open and the profile unchanged. Otherwise "BORN" is
    // the date (removed for an empty text) and the texts are stored as typed
    // (an empty one removes its property).
    void SaveForm() override;

    QLabel* lblLastName = nullptr;
    QLineEdit* eLastName = nullptr;
    QLabel* lblFirstName = nullptr;
    QLineEdit* eFirstName = nullptr;
    QLabel* lblMiddleName = nullptr;
    QLineEdit* eMiddleName = nullptr;
    QLabel* lblBorn = nullptr;
    QLineEdit* eBorn = nullptr;
    QLabel* lblBornExample = nullptr;
    QLabel* lblSecretKey = nullptr;
    QLineEdit* eSecretKey = nullptr;
    QToolButton* btnSecretKeyRandom = nullptr;
    QLabel* lblSecretKeyInfo = nullptr;
    QLabel* lblInfo = nullptr;
    QPlainTextEdit* eInfo = nullptr;
    QLabel* lblID = nullptr;

private:
    void ApplyTerms();
};
