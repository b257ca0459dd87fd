#pragma once

// The frame of the editor's small dialogs: a modal window with its fields in
// a form and the buttons "ОК" and "Отмена" under them.

#include <QDialog>

class QFormLayout;

class TQmRVEDialog : public QDialog
{
    Q_OBJECT

public:
    TQmRVEDialog(QWidget* Parent, const QString& Caption);
    // Shows the dialog modally; true on "ОК".
    bool Run();

    // The fields, one row each.
    QFormLayout* Form = nullptr;
};
