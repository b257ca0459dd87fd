/*
 * Builds the results tab's status texts from one of two sources: the focused criterion's tasks
 * when Crit is given, otherwise every criterion of the quality. A sum or average equal to NoMark
 * becomes 0 before it is formatted. The answer count is always filled. The sum and the average are
 * filled only outside results-only mode, and each carries the description of the scale gradation
 * that holds its value.
 */
#include "app/results/ufResultsStatus.h"

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"

namespace {

// Value with at most two decimals, then its gradation's description in
// brackets, or the note that no gradation holds it.
QString MarkText(const QString& Caption, double Value, const TQmScaleList& Scales)
{
    QString text = Caption + FloatToStrTrim(Value, 2);
    // FindByMark returns null when no gradation of the scale covers the value, and the text then
    // says that no mark was found.
    if (const TQmScale* scale = Scales.FindByMark(Value))
        text += QStringLiteral(" [") + scale->GetAsString(KeyDescription) + QStringLiteral("]");
    else
        text += QStringLiteral(" (оценка не найдена)");
    return text;
}

} // namespace

TResultsStatusTexts ResultsStatusTexts(const TQmQuality& Quality, const TQmCrit* Crit,
                                       bool ResultsOnly)
{
    int answered = 0;
    int total = 0;
    double sum = 0;
    double average = 0;
    const TQmScaleList* scales = nullptr;
    // The source decides both the counts and the scale. A criterion uses its own Scales, while the
    // whole quality uses Quality.Scales, so a gradation is always looked up in the scale of what
    // is shown.
    if (Crit) {
        answered = Crit->Quests.CheckedCount();
        total = Crit->Quests.Count();
        sum = Crit->Quests.SumCheckedMarks();
        average = Crit->Quests.AvgMark();
        scales = &Crit->Scales;
    } else {
        answered = Quality.Crits.CheckedCount();
        total = Quality.Crits.QuestCount();
        sum = Quality.Crits.SumMarks();
        average = Quality.Crits.AvgMark();
        scales = &Quality.Scales;
    }
    // Nothing chosen counts as 0, also for the gradation looked up.
    if (sum == NoMark)
        sum = 0;
    // For example, with no answer chosen the average comes back as NoMark and is shown as 0,
    // looked up in the scale as 0.
    if (average == NoMark)
        average = 0;

    TResultsStatusTexts texts;
    texts.CheckedAnswers = QStringLiteral("Назначено ответов: %1 из %2")
                               .arg(QString::number(answered), QString::number(total));
    // In this mode the scales are never read, and MarksSum and MarksAvg stay empty strings.
    if (!ResultsOnly) {
        texts.MarksSum = MarkText(QStringLiteral("Сумма баллов: "), sum, *scales);
        texts.MarksAvg = MarkText(QStringLiteral("Среднее баллов: "), average, *scales);
    }
    return texts;
}
