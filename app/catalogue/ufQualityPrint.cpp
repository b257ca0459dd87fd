// The catalogue tab's task list of a whole quality and the printing of the
// catalogue cards: the teacher chooses the tasks and parts of the card in
// the task print options, the card is generated and shown in the document
// window. Part of the module ufQuality.

#include "app/catalogue/uQualityCatalogue.h"
#include "app/catalogue/ufQuality.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/ufQuestReport.h"
#include "reports/generators/uRVGeneratorsCritCard.h"
#include "reports/uQmDocumentPresenter.h"

#include <QAction>
#include <QScopeGuard>

namespace {

const QString WaitCaption = QStringLiteral("Информация");

// The column of the task tree holding the task's number in its quality.
constexpr int OrderInQualityColumn = 2;

} // namespace

TQmQuality* TfQuality::FocusedQuality() const
{
    return dynamic_cast<TQmQuality*>(FocusedObject(vstQuality));
}

void TfQuality::actQualityShowAllQuestsExecute(QAction*)
{
    // Only for a quality's own row: with a criterion focused its tasks are
    // what the task tree shows.
    TQmQuality* quality = FocusedQuality();
    if (!quality)
        return;
    const TQmFormInfoGuard wait(WaitCaption,
                                QStringLiteral("Загрузка ") + Term(QStringLiteral("Quests2_low")) +
                                    QStringLiteral(". Пожалуйста, подождите..."),
                                true);
    // The trees let go of the tasks and gradations the reads free.
    ClearTree(vstScale);
    ClearTree(vstQuest);
    // Each criterion's scale stays empty until the criterion is shown again.
    ReadCritsAgain(quality, false);
    AddNodes(vstQuest, quality->RebuildAllQuests());
    vstQuest->SortTree(OrderInQualityColumn, Qt::AscendingOrder);
    vstQuest->FullExpand();
}

void TfQuality::actPrintQuestsExecute(QAction* Sender)
{
    TQmCrit* crit = nullptr;
    TQmQuality* quality = nullptr;
    switch (QmTag(Sender)) {
    case 1:
        crit = CurrentCrit();
        break;
    case 0:
        // The card of a quality prints all its tasks: they are read and shown
        // first.
        actQualityShowAllQuestsExecute(Sender);
        quality = FocusedQuality();
        break;
    default:
        break;
    }
    TQmObject* target = crit ? static_cast<TQmObject*>(crit) : quality;
    if (!target)
        return;
    TQmQuestList& quests = crit ? crit->Quests : quality->AllQuests;
    // The options mark the tasks to print; the marks go however the print
    // ends, so the catalogue never keeps them.
    const auto unmark = qScopeGuard([&quests] { quests.DeleteValue(KeyChecked); });
    if (TfQuestReport::Execute(target) != mrOk)
        return;

    // A card of which nothing is chosen is no document: a message instead.
    TRVCritGenerator generator;
    PresentGeneratedDocument(generator, [&] {
        return crit ? generator.GenerateCrit(*crit) : generator.GenerateQuality(*quality);
    });
}
