// The catalogue tab's statistics: whether the scale of the current criterion
// or quality fits the marks its tasks can give (the texts are built in
// uQualityStatistics), shown in an information box at the mouse. Part of the
// module ufQuality.

#include "app/catalogue/uQualityCatalogue.h"
#include "app/catalogue/uQualityStatistics.h"
#include "app/catalogue/ufQuality.h"

#include "foundation/uObjects.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"

void TfQuality::actCritStatisticsExecute(QAction*)
{
    // The figures of the tasks and the scale read when the criterion became
    // current.
    if (const TQmCrit* crit = CurrentCrit())
        ShowInformationAtCursor(CritStatisticsText(*crit));
}

void TfQuality::actQualityStatisticsExecute(QAction*)
{
    TQmQuality* quality = CurrentQuality();
    if (!quality)
        return;
    QString text;
    {
        // The trees let go of the tasks and gradations the reads free.
        ClearTree(vstQuest);
        ClearTree(vstScale);
        const TQmFormInfoGuard wait(
            QStringLiteral("Информация"),
            QStringLiteral("Расчет статистики интегративного показателя. Пожалуйста, подождите..."),
            true);
        // A failed read has said why; the figures are those the lists hold.
        ReadCritsAgain(quality, true);
        text = QualityStatisticsText(*quality);
        vstQualityChange(vstQuality->FocusedNode());
    }
    ShowInformationAtCursor(text);
}
