#pragma once

// The realistic report of the benchmarks, until the report generators build
// the real one: a document of the size of the largest report on the bench
// fixture (30 children, 4 levels, a quality of 10 criteria with 60 tasks),
// built through the table builder with the report styles and coloured cells.

#include <QByteArray>
#include <memory>

class TRVGenerator;

// The report as a document stream; its page orientation is landscape, as
// the reports set it. Levels diagnostic levels (4: the 56 pages of the bench
// fixture; 15: a long report of about 210 pages).
QByteArray QmBenchRealisticReport(int Levels = 4);
// The levels of the long report.
inline constexpr int QmBenchLongReportLevels = 15;
// The generator of the 56-page report, not run yet.
std::unique_ptr<TRVGenerator> QmBenchRealisticGenerator();
