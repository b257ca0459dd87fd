/*
 * Implements the criterion dialog: a one-line title, the rich-text comment from the shared base,
 * and a TFrmBound frame for the recommendation bound and its direction. LoadForm copies the
 * criterion's fields into the controls, and SaveForm writes them back to the same keys. OK is
 * enabled from the title alone.
 */
#include "app/catalogue/ufCritParams.h"

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "reports/dialogs/frRcmBound.h"
#include "reports/editor/ufrmRVE.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfCritParams::TfCritParams(QWidget* Parent) : TfCatalogueDialog(Parent)
{
    setObjectName(QStringLiteral("fCritParams"));
    QWidget* client = ClientArea();
    lblTitle = new QLabel(QStringLiteral("Название"), client);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    eTitle = new QLineEdit(client);
    eTitle->setObjectName(QStringLiteral("eTitle"));
    lblTitle->setBuddy(eTitle);
    lblComment = new QLabel(client);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    lblComment->setBuddy(frmRVE);
    // The bound frame sits below the editor and takes no stretch; the editor gets the spare
    // height.
    FrmBound = new TFrmBound(client);

    auto* layout = new QVBoxLayout(client);
    layout->addWidget(lblTitle);
    layout->addWidget(eTitle);
    layout->addWidget(lblComment);
    layout->addWidget(frmRVE, 1);
    layout->addWidget(FrmBound);
    setTabOrder(eTitle, frmRVE);
    resize(DialogWidth, DialogHeight);

    connect(eTitle, &QLineEdit::textChanged, this, [this] { UpdateOKEnabled(); });
}

TfCritParams::~TfCritParams() = default;

int TfCritParams::Execute(TQmCrit* Crit)
{
    // The shared Execute template runs the dialog with Crit as the edited Object.
    return TfQmDialog::Execute<TfCritParams>(Crit);
}

void TfCritParams::LoadForm()
{
    setWindowTitle(RawTerm(QStringLiteral("Crit")));
    lblComment->setText(RawTerm(QStringLiteral("Comments")));
    eTitle->setText(Object->GetAsString(KeyTitle));
    LoadStream(KeyRvComment);
    FrmBound->SetBoundDirect(Object->GetAsInteger(KeyRecomDirect));
    // The stored bound is a float; the direction is an integer code (see SaveForm in the header).
    FrmBound->SetBound(Object->GetAsFloat(KeyRecomBound));
    eTitle->setFocus();
    TfCatalogueDialog::LoadForm();
}

void TfCritParams::SaveForm()
{
    // A QLineEdit holds a single line, so the title needs no OneLineTitle here and is stored as
    // typed, untrimmed.
    Object->SetAsString(KeyTitle, eTitle->text());
    SaveStream();
    Object->SetAsFloat(KeyRecomBound, FrmBound->Bound());
    Object->SetAsInteger(KeyRecomDirect, FrmBound->BoundDirect());
}

void TfCritParams::UpdateOKEnabled()
{
    // Trimming first means a title of blanks keeps OK disabled.
    btnOK->setEnabled(!eTitle->text().trimmed().isEmpty());
}
