/*
 * Builds the confirmation text asked before deleting all answers of a task or a criterion, and
 * finds the criterion of a quality that a given task belongs to; the two functions share no state.
 */
#include "app/catalogue/uQualityEdit.h"

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"

QString AnswersDelQuestion(const QString& KindKey, const QString& Title, int Count)
{
    // The kind comes from KindKey through Term, and the count is appended as a plain integer after
    // the line break.
    return QStringLiteral("Удалить все ") + Term(QStringLiteral("QuestAnswers4_low")) +
           QStringLiteral(" ") + Term(KindKey) + CRLF + QStringLiteral("\"") + Title +
           QStringLiteral("\"?") + CRLF + QStringLiteral("Будет удалено элементов: ") +
           QString::number(Count);
}

TQmCrit* CritOfQuest(const TQmQuality* Quality, const TQmQuest* Quest)
{
    // A null quality or task gives nullptr, not a failed look-up.
    if (!Quality || !Quest)
        return nullptr;
    TQmCrit* crit = Quality->Crits.FindByValue(KeyId, Quest->GetAsString(KeyCritId));
    // Matching "CRIT_ID" alone is not enough: the criterion found must also hold this very task in
    // its list, or the result is nullptr.
    return crit && crit->Quests.IndexOf(Quest) >= 0 ? crit : nullptr;
}
