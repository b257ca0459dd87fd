// The reports on the report fixture (QmReportFixture.h): the preparations of
// the grade tables of one group, each on lists read afresh as a report action
// reads them. Prints the best of Rounds runs of each and, last, one line for
// scripts, e.g. "reports: gradation_ms=40.1 section_ms=41.0".
//
// Every report must stay under 1 s on this fixture.

#include "bench/QmBench.h"
#include "bench/QmReportFixture.h"
#include "platform/QmError.h"
#include "reports/uRVGenerators.h"

#include <cstdio>

QM_BENCHMARK(reports)
{
    TQmBenchDatabase database(Context.NewDatabase());
    TQmReportFixture fixture;
    fixture.Build();
    std::printf("  fixture: %d criteria, %d tasks, %d children, %d levels, %d chosen answers\n",
                fixture.Shape.Crits, fixture.Shape.Crits * fixture.Shape.QuestsPerCrit,
                fixture.Shape.Children, fixture.Shape.Levels, fixture.AnswerCount());

    const double read = Context.Best(Context.Rounds, [&](int) { fixture.Read(); });
    Context.Report(QStringLiteral("reading the lists of a report"), read);

    // Each round prepares freshly read lists; the read is not timed.
    const auto timePrepare = [&](const std::function<bool()>& Prepare) {
        double best = -1;
        for (int round = 0; round < Context.Rounds; ++round) {
            fixture.Read();
            bool ok = false;
            const double ms = Context.Time([&] { ok = Prepare(); });
            if (!ok)
                throw EQmError(QStringLiteral("a preparation failed"));
            best = best < 0 ? ms : std::min(best, ms);
        }
        return best;
    };
    const double gradation = timePrepare(
        [&] { return PrepareGradationReport(fixture.Sections, fixture.Group, fixture.Controls); });
    Context.Report(QStringLiteral("PrepareGradationReport"), gradation);
    T2DArrDouble row;
    const double section = timePrepare([&] {
        return PrepareSectionReport(fixture.Sections, fixture.Group, fixture.Controls, row);
    });
    Context.Report(QStringLiteral("PrepareSectionReport"), section);
    std::printf("reports: gradation_ms=%.1f section_ms=%.1f\n", gradation, section);
}
