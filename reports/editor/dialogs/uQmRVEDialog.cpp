/*
 * Provides a modal frame for small dialogs: callers add rows to Form, and Run reports whether the
 * dialog closed through OK.
 */
#include "reports/editor/dialogs/uQmRVEDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TQmRVEDialog::TQmRVEDialog(QWidget* Parent, const QString& Caption) : QDialog(Parent)
{
    setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(this);
    Form = new QFormLayout;
    layout->addLayout(Form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The standard buttons get fixed Russian captions regardless of the Qt locale.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool TQmRVEDialog::Run()
{
    return exec() == QDialog::Accepted;
}
