// The reports on the report fixture (QmReportFixture.h): the preparations of
// the grade tables of one group, and the generators of the report table
// (generated and saved), each on lists read afresh as a report action reads
// them. Prints the best of Rounds runs of each and, last, one line for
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

namespace {

// The user settings of the reports while it lives.
class TBenchSettings
{
public:
    explicit TBenchSettings(bool AllOn) : m_previous(UserSettings)
    {
        for (const char* name : {"AvgShow", "ShowCrits"})
            m_settings.SetAsBoolean(QString::fromLatin1(name), AllOn);
        UserSettings = &m_settings;
    }
    ~TBenchSettings() { UserSettings = m_previous; }
    TBenchSettings(const TBenchSettings&) = delete;
    TBenchSettings& operator=(const TBenchSettings&) = delete;

private:
    TQmObject m_settings;
    TQmObject* m_previous;
};

// The best time of generating and saving the group card with group averages
// and the summary cards 1 and 2 (kinds 3, 4, 5 of the report table), on
// fresh lists each round; prints one line per report.
QString TimeGenerators(TQmBenchContext& Context, TQmReportFixture& Fixture, const QString& Case)
{
    QString line;
    for (const int kind : {3, 4, 5}) {
        const TRVReport& report = *FindRVReport(kind);
        double best = -1;
        for (int round = 0; round < Context.Rounds; ++round) {
            Fixture.Read();
            bool ok = false;
            const double ms = Context.Time([&] {
                const std::unique_ptr<TRVGenerator> generator = report.Generator(Fixture.Inputs());
                ok = generator->Generate();
                TQmMemoryStream stream;
                generator->SaveToStream(stream);
            });
            if (!ok)
                throw EQmError(report.ActionName + QStringLiteral(" failed"));
            best = best < 0 ? ms : std::min(best, ms);
        }
        Context.Report(report.ActionName + QStringLiteral(", ") + Case, best);
        line += QStringLiteral(" %1_%2_ms=%3").arg(report.ActionName, Case).arg(best, 0, 'f', 1);
    }
    return line;
}

// The best time of each built report of the table as its action runs it:
// the lists read afresh and marked as the options dialog marks them (every
// level, criterion and child), Generate and SaveToStream; prints one line
// per report.
QString TimeActions(TQmBenchContext& Context, TQmReportFixture& Fixture)
{
    QString line;
    for (const TRVReport& report : RVReports()) {
        if (!report.Generator)
            continue;
        bool ok = true;
        const double best = Context.Best(Context.Rounds, [&](int) {
            Fixture.Read();
            const std::unique_ptr<TRVGenerator> generator = report.Generator(Fixture.Inputs());
            ok = ok && generator->Generate();
            TQmMemoryStream stream;
            generator->SaveToStream(stream);
        });
        if (!ok)
            throw EQmError(report.ActionName + QStringLiteral(" failed"));
        Context.Report(report.ActionName + QStringLiteral(", as the action runs it"), best);
        line += QStringLiteral(" %1_action_ms=%2").arg(report.ActionName).arg(best, 0, 'f', 1);
    }
    return line;
}

} // namespace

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

    // The group card with group averages and the summary cards 1 and 2, with
    // the options off, then on a fixture whose levels stand under one parent
    // level, with "AvgShow" and "ShowCrits" on.
    QString generators;
    {
        const TBenchSettings settings(false);
        generators += TimeGenerators(Context, fixture, QStringLiteral("plain"));
        generators += TimeActions(Context, fixture);
    }
    {
        TQmBenchDatabase nested(Context.NewDatabase());
        TQmReportShape shape;
        shape.LevelsUnderParent = true;
        TQmReportFixture parent(shape);
        parent.Build();
        const TBenchSettings settings(true);
        generators += TimeGenerators(Context, parent, QStringLiteral("nested"));
    }
    std::printf("reports: gradation_ms=%.1f section_ms=%.1f%s\n", gradation, section,
                qPrintable(generators));
}
