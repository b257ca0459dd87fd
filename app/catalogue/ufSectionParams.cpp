/*
 * Section dialog: TfTitleParams with the key "Section", run modally on one section by
 * TfQmDialog::Execute.
 */
#include "app/catalogue/ufSectionParams.h"

#include "foundation/uObjects.h"

TfSectionParams::TfSectionParams(QWidget* Parent) : TfTitleParams(QStringLiteral("Section"), Parent)
{
    setObjectName(QStringLiteral("fSectionParams"));
}

TfSectionParams::~TfSectionParams() = default;

int TfSectionParams::Execute(TQmSection* Section)
{
    return TfQmDialog::Execute<TfSectionParams>(Section);
}
