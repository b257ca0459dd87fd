#pragma once

// The texts of the results tab's status line: how many tasks have an answer,
// and the sum and the average of the chosen marks with the scale gradation
// that holds each. Part of the module ufResults.

#include <QString>

class TQmCrit;
class TQmQuality;

struct TResultsStatusTexts
{
    QString CheckedAnswers; // "Назначено ответов: 3 из 5"
    QString MarksSum;       // "Сумма баллов: 7 [...]"
    QString MarksAvg;       // "Среднее баллов: 1,75 [...]"
};

// The status texts of Crit's tasks, or of all tasks of Quality when Crit is
// nullptr, with the scale of the one shown. With ResultsOnly the sum and the
// average stay empty: they are never shown in results-only mode.
TResultsStatusTexts ResultsStatusTexts(const TQmQuality& Quality, const TQmCrit* Crit,
                                       bool ResultsOnly);
