// The reports on the report fixture (QmReportFixture.h): the preparations of
// the grade tables of one group, each on lists read afresh as a report action
// reads them. Prints the best of Rounds runs of each and, last, one line for
// scripts, e.g. "reports: gradation_ms=40.1 section_ms=41.0".
//
// Every report must stay under 1 s on this fixture.

#include "bench/QmBench.h"
#include "bench/QmReportFixture.h"
#include "foundation/uQmSettings.h"
#include "platform/QmError.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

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

    // The child card (kind 0) with problems, next answers and level averages,
    // and the summary card (kind 2): each generated and saved on lists read
    // afresh; the child card also with the levels under one parent level.
    TQmObject settings;
    TQmObject* const previousSettings = UserSettings;
    UserSettings = &settings;
    for (const char* option : {"ShowRecommends", "UseBelowDirect", "PerspectiveShow", "AvgShow"})
        settings.SetAsBoolean(QString::fromLatin1(option), true);
    settings.SetAsFloat(QStringLiteral("RecommendMinMark"), 2);
    const auto timeCard = [&](TQmReportFixture& Fixture, int Kind) {
        double best = -1;
        for (int round = 0; round < Context.Rounds; ++round) {
            Fixture.Read();
            const std::unique_ptr<TRVGenerator> generator =
                FindRVReport(Kind)->Generator(Fixture.Inputs());
            TQmMemoryStream stream;
            bool ok = false;
            const double ms = Context.Time([&] {
                ok = generator->Generate();
                generator->SaveToStream(stream);
            });
            if (!ok)
                throw EQmError(QStringLiteral("a card failed"));
            best = best < 0 ? ms : std::min(best, ms);
        }
        return best;
    };
    const double profileCard = timeCard(fixture, 0);
    Context.Report(QStringLiteral("child card"), profileCard);
    const double summaryCard = timeCard(fixture, 2);
    Context.Report(QStringLiteral("summary card"), summaryCard);
    double profileCardNested = 0;
    {
        TQmBenchDatabase nested(Context.NewDatabase());
        TQmReportShape shape;
        shape.LevelsUnderParent = true;
        TQmReportFixture parentFixture(shape);
        parentFixture.Build();
        profileCardNested = timeCard(parentFixture, 0);
        Context.Report(QStringLiteral("child card, levels under one parent"), profileCardNested);
    }
    UserSettings = previousSettings;
    std::printf("reports: profile_card_ms=%.1f profile_card_nested_ms=%.1f summary_card_ms=%.1f\n",
                profileCard, profileCardNested, summaryCard);
}
