#pragma once

// The realistic report of the benchmarks, until the report generators build
// the real one: a document of the size of the largest report on the bench
// fixture (30 children, 4 levels, a quality of 10 criteria with 60 tasks),
// built through the table builder with the report styles and coloured cells.

#include <QByteArray>
#include <memory>

class TRVGenerator;

// The report as a document stream; its page orientation is landscape, as
// the reports set it.
QByteArray QmBenchRealisticReport();
// The generator of that report, not run yet.
std::unique_ptr<TRVGenerator> QmBenchRealisticGenerator();
