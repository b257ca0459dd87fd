/*
 * Builds the integrative quality's dialog on the shared title dialog under the "Quality" term, and
 * Execute shows it for one quality.
 */
#include "app/catalogue/ufQualityParams.h"

#include "foundation/uObjects.h"

TfQualityParams::TfQualityParams(QWidget* Parent) : TfTitleParams(QStringLiteral("Quality"), Parent)
{
    setObjectName(QStringLiteral("fQualityParams"));
}

TfQualityParams::~TfQualityParams() = default;

int TfQualityParams::Execute(TQmQuality* Quality)
{
    return TfQmDialog::Execute<TfQualityParams>(Quality);
}
