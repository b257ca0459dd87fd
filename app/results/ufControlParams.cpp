/*
 * A dialog that edits one level's title and description. Execute points both Control and the base
 * Object at the level before the dialog is shown. LoadForm takes the captions from the terms and
 * the field values from Control. UpdateOKEnabled allows OK only with a title that is not blank.
 * SaveForm writes the typed text back into the level object and stores nothing in the database.
 */
#include "app/results/ufControlParams.h"

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int MinWidth = 500;
constexpr int MinHeight = 300;

} // namespace

TfControlParams::TfControlParams(QWidget* Parent) : TfQmDialog(Parent)
{
    setObjectName(QStringLiteral("fControlParams"));
    setMinimumSize(MinWidth, MinHeight);
    QWidget* client = ClientArea();
    lblTitle = new QLabel(client);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    eTitle = new QLineEdit(client);
    eTitle->setObjectName(QStringLiteral("eTitle"));
    lblTitle->setBuddy(eTitle);
    lblDesc = new QLabel(client);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    eDesc = new QPlainTextEdit(client);
    eDesc->setObjectName(QStringLiteral("eDesc"));
    lblDesc->setBuddy(eDesc);

    auto* layout = new QVBoxLayout(client);
    layout->addWidget(lblTitle);
    layout->addWidget(eTitle);
    layout->addSpacing(6);
    layout->addWidget(lblDesc);
    layout->addWidget(eDesc, 1);

    // The tab order runs from the title to the description and on to OK and Cancel.
    setTabOrder(eTitle, eDesc);
    setTabOrder(eDesc, btnOK);
    setTabOrder(btnOK, btnCancel);
    // The OK state is recomputed on every edit of the title.
    connect(eTitle, &QLineEdit::textChanged, this, [this] { UpdateOKEnabled(); });
}

TfControlParams::~TfControlParams() = default;

int TfControlParams::Execute(TQmControl* Control)
{
    return ExecuteDialog<TfControlParams>([Control](TfControlParams& Dialog) {
        Dialog.Control = Control;
        Dialog.Object = Control;
    });
}

void TfControlParams::LoadForm()
{
    const QString caption = RawTerm(QStringLiteral("Ctrl"));
    setWindowTitle(caption);
    lblTitle->setText(caption);
    lblDesc->setText(QStringLiteral("Описание (цели и задачи) ") +
                     RawTerm(QStringLiteral("Ctrl2_low")));
    eTitle->setText(Control->GetAsString(KeyTitle));
    eDesc->setPlainText(Control->GetAsString(KeyDescription));
    TfQmDialog::LoadForm();
}

void TfControlParams::UpdateOKEnabled()
{
    // Trimmed only for this check; SaveForm still stores the title with its leading and trailing
    // spaces.
    btnOK->setEnabled(!eTitle->text().trimmed().isEmpty());
}

void TfControlParams::SaveForm()
{
    Control->SetAsString(KeyTitle, eTitle->text());
    Control->SetAsString(KeyDescription, eDesc->toPlainText());
}
