#pragma once

// The statistics of the catalogue tab without a window: whether the scale of
// a criterion or quality fits the marks its tasks can give. The texts count
// the tasks and gradations, add up the highest and the lowest answer mark of
// every task, take the scale's highest upper and lowest lower bound, and warn
// when the possible sums fall outside the scale. Lines end in CR LF; numbers
// have two decimals and the user's decimal separator; the terms are joined
// in as they are (a "%" in a term shows as it stands).

#include <QString>

class TQmCrit;
class TQmQuality;

// The statistics of Crit from its tasks (with their answers) and its scale
// as they are in memory.
QString CritStatisticsText(const TQmCrit& Crit);
// The statistics of Quality: the totals over its criteria's tasks and scales
// as they are in memory (the caller reads them first), and its own scale,
// against which the criteria's sums are checked.
QString QualityStatisticsText(const TQmQuality& Quality);
