#pragma once

// What the summary cards 1 and 2 share (module uRVGenerators): the heading
// of a group, the texts of their figures, their dynamics and their error log.

#include "foundation/uObjects.h"
#include "reports/generators/uRVGeneratorsHeaders.h"

#include <QString>
#include <exception>

class TQmRichDocument;

// An empty line, the group's title in "Section" centred, an empty line; the
// caret goes to the end.
void WriteGroupHeading(TQmRichDocument& Doc, const TQmGroup& Group);

// A figure as a number with at most two decimals; empty for NoMark.
QString NumberText(double Value);
// The same followed by "%"; empty for NoMark.
QString PercentText(double Value);
// Text followed by "%"; empty for an empty Text.
QString PercentText(const QString& Text);

// The dynamics of a row or column of a summary card: the difference between
// the last and the first checked child level, as a whole number.
inline TDynamicController SummaryDynamics()
{
    return TDynamicController(std::make_unique<TDynCalcDiff>(), QStringLiteral("%.0f"));
}

// The text of an error a summary card caught.
QString SummaryCardErrorText(const std::exception& Error);
// Writes an error a summary card caught into the log file.
void LogSummaryCardError(const QString& Generator, const std::exception& Error);
