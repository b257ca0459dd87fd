/*
 * Builds the plain-text statistics of a criterion or a quality by concatenating small line
 * builders: a heading, count lines, sum lines, bound lines, and a warnings block added only when a
 * sum exceeds the matching scale bound. For a quality, GatherCritTotals first folds every
 * criterion's counts, mark sums and scale bounds into a scratch TQmObject. Those summed task marks
 * are then checked against the quality's own scale. Nothing is kept between calls.
 */
#include "app/catalogue/uQualityStatistics.h"

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmRegional.h"
#include "foundation/uQmTerms.h"

#include <algorithm>

namespace {

// The width the title is wrapped to.
constexpr int TitleWidth = 80;

const QString Dq = QStringLiteral("\"");

// Term takes a QString, so the Latin-1 key literal is converted first.
QString T(const char* Key)
{
    return Term(QString::fromLatin1(Key));
}

// Every number shows two decimals, so a sum of 5 shows as 5,00 or 5.00 with the user's separator.
QString Number(double Value)
{
    return FloatToStrFixed(Value, 2);
}

QString Heading(const char* KindKey, const QString& Title)
{
    // Only the title is wrapped; the kind term and colon stay on the first line.
    return QStringLiteral("Статистика по ") + T(KindKey) + QStringLiteral(":") + CRLF +
           WrapText(Title, TitleWidth);
}

QString CountLine(const QString& Label, int Count)
{
    // Each builder starts with its own CRLF, so the lines can be joined with + and need no
    // separators between them.
    return CRLF + QStringLiteral("Кол-во ") + Label + QStringLiteral(": ") + QString::number(Count);
}

// "Макс." or "Мин." + " сумма баллов за ответы".
QString SumLabel(const QString& Kind)
{
    return Kind + QStringLiteral(" сумма баллов за ") + T("QuestAnswers4_low");
}

QString SumLine(const QString& Kind, double Sum)
{
    return CRLF + SumLabel(Kind) + QStringLiteral(": ") + Number(Sum);
}

// Label + " в шкале (баллов "до"): 5,00", Word being "до" or "от".
QString BoundLine(const QString& Label, const QString& Word, double Bound)
{
    return CRLF + Label + QStringLiteral(" в ") + T("Scales3_low") + QStringLiteral(" (баллов ") +
           Dq + Word + Dq + QStringLiteral("): ") + Number(Bound);
}

QString Warning(const QString& Kind, double Sum, const QString& ScaleName, double Bound)
{
    // Both the sum and the bound appear in brackets, for example a sum of 12,00 against a bound of
    // 10,00.
    return CRLF + Dq + SumLabel(Kind) + QStringLiteral(" (") + Number(Sum) + QStringLiteral(")") +
           Dq + QStringLiteral(" больше ") + Dq + Kind + QStringLiteral(" балл в ") + ScaleName +
           QStringLiteral(" (") + Number(Bound) + QStringLiteral(")") + Dq;
}

// The warnings block: the sums that the scale's bounds stay below (equal
// values are no fault); empty when there is none.
QString Warnings(double MaxSum, double MinSum, double MaxTo, double MinFrom,
                 const QString& ScaleName)
{
    QString warnings;
    // The comparison is strict: a top bound of 10 with a highest sum of 12 warns, while a bound of
    // 12 with a sum of 12 does not.
    if (MaxTo < MaxSum)
        warnings += Warning(QStringLiteral("Макс."), MaxSum, ScaleName, MaxTo);
    if (MinFrom < MinSum)
        warnings += Warning(QStringLiteral("Мин."), MinSum, ScaleName, MinFrom);
    // The empty result adds nothing to the text, so no blank lines are left when the scale fits.
    return warnings.isEmpty() ? QString() : CRLF2 + QStringLiteral("ПРЕДУПРЕЖДЕНИЯ: ") + warnings;
}

// The totals over the criteria of Quality, in a bag of their own keys (an
// absent key reads 0).
void GatherCritTotals(const TQmQuality& Quality, TQmObject& Bag)
{
    // The highest bound can start from the absent key's 0 in std::max, but the lowest bound must
    // start from the first criterion's own value. With bounds 3 and 5, min would otherwise keep
    // the 0 and give 0 instead of 3.
    bool first = true;
    for (const TQmCrit* crit : Quality.Crits) {
        // Counts and sums add up over all criteria; with no criteria every key stays absent and
        // reads 0.
        Bag.SetAsInteger(KeyQuestsCount, Bag.GetAsInteger(KeyQuestsCount) + crit->Quests.Count());
        Bag.SetAsInteger(KeyScalesCount, Bag.GetAsInteger(KeyScalesCount) + crit->Scales.Count());
        Bag.SetAsFloat(KeyQuestsGetMaxAnswerSum,
                       Bag.GetAsFloat(KeyQuestsGetMaxAnswerSum) + crit->Quests.SumMaxMarks());
        Bag.SetAsFloat(KeyQuestsGetMinAnswerSum,
                       Bag.GetAsFloat(KeyQuestsGetMinAnswerSum) + crit->Quests.SumMinMarks());
        Bag.SetAsFloat(KeyScalesGetMaxMarkTo,
                       std::max(Bag.GetAsFloat(KeyScalesGetMaxMarkTo), crit->Scales.MaxMarkTo()));
        const double minFrom = crit->Scales.MinMarkFrom();
        Bag.SetAsFloat(KeyScalesGetMinMarkFrom,
                       first ? minFrom
                             : std::min(Bag.GetAsFloat(KeyScalesGetMinMarkFrom), minFrom));
        first = false;
    }
}

} // namespace

QString CritStatisticsText(const TQmCrit& Crit)
{
    // A criterion is checked against its own scale only, so no bag of totals is needed here.
    const double maxSum = Crit.Quests.SumMaxMarks();
    const double minSum = Crit.Quests.SumMinMarks();
    const double maxTo = Crit.Scales.MaxMarkTo();
    const double minFrom = Crit.Scales.MinMarkFrom();
    const QString scales = T("Scales3_low");
    return Heading("Crit3_low", Crit.GetAsString(KeyTitle)) + CRLF +
           CountLine(T("Quests2_low"), Crit.Quests.Count()) +
           CountLine(QStringLiteral("градаций в ") + scales, Crit.Scales.Count()) +
           SumLine(QStringLiteral("Макс."), maxSum) + SumLine(QStringLiteral("Мин."), minSum) +
           BoundLine(QStringLiteral("Макс. балл"), QStringLiteral("до"), maxTo) +
           BoundLine(QStringLiteral("Мин. балл"), QStringLiteral("от"), minFrom) +
           Warnings(maxSum, minSum, maxTo, minFrom, scales);
}

QString QualityStatisticsText(const TQmQuality& Quality)
{
    // A scratch object that exists only to hold the keyed totals during this call.
    TQmObject bag;
    GatherCritTotals(Quality, bag);
    const double maxSum = bag.GetAsFloat(KeyQuestsGetMaxAnswerSum);
    const double minSum = bag.GetAsFloat(KeyQuestsGetMinAnswerSum);
    // The warnings compare the criteria's summed marks with the quality's own scale bounds. The
    // bound lines of the criteria block show instead the highest and lowest bounds over the
    // criteria's scales.
    const double maxTo = Quality.Scales.MaxMarkTo();
    const double minFrom = Quality.Scales.MinMarkFrom();
    const QString scales = T("Scales3_low");
    return Heading("Quality3_low", Quality.GetAsString(KeyTitle)) + CRLF2 +
           QStringLiteral("СТАТИСТИКА ПО ") + T("Crits3_hi") + QStringLiteral(" ") +
           T("Quality2_hi") + QStringLiteral(":") +
           CountLine(T("Quests2_low"), bag.GetAsInteger(KeyQuestsCount)) +
           CountLine(QStringLiteral("градаций в ") + T("Scaleses3_low"),
                     bag.GetAsInteger(KeyScalesCount)) +
           SumLine(QStringLiteral("Макс."), maxSum) + SumLine(QStringLiteral("Мин."), minSum) +
           BoundLine(QStringLiteral("Макс. балльная граница"), QStringLiteral("до"),
                     bag.GetAsFloat(KeyScalesGetMaxMarkTo)) +
           BoundLine(QStringLiteral("Мин. балльная граница"), QStringLiteral("от"),
                     bag.GetAsFloat(KeyScalesGetMinMarkFrom)) +
           CRLF2 + QStringLiteral("СТАТИСТИКА ПО ") + T("Quality3_hi") + QStringLiteral(":") +
           CountLine(T("Crits2_low"), Quality.Crits.Count()) +
           CountLine(QStringLiteral("градаций в ") + scales, Quality.Scales.Count()) +
           BoundLine(QStringLiteral("Макс. балл"), QStringLiteral("до"), maxTo) +
           BoundLine(QStringLiteral("Мин. балл"), QStringLiteral("от"), minFrom) +
           Warnings(maxSum, minSum, maxTo, minFrom,
                    scales + QStringLiteral(" ") + T("Quality2_low"));
}
