#pragma once

// The realistic report of the benchmarks, until the report generators build
// the real one: a document of the size of the largest report on the bench
// fixture (30 children, 4 levels, a quality of 10 criteria with 60 tasks),
// built through the table builder with the report styles and coloured cells.

#include <QByteArray>
#include <memory>

class TRVGenerator;

// The levels of the report of the bench fixture (56 pages).
inline constexpr int QmBenchReportLevels = 4;
// The levels of the long report (about 210 pages).
inline constexpr int QmBenchLongReportLevels = 15;
// The report as a document stream of Levels diagnostic levels; its page
// orientation is landscape, as the reports set it.
QByteArray QmBenchRealisticReport(int Levels = QmBenchReportLevels);
// The generator of the 56-page report, not run yet.
std::unique_ptr<TRVGenerator> QmBenchRealisticGenerator();
