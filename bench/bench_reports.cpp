// The reports on the report fixture (QmReportFixture.h): the preparations of
// the grade tables of one group, and the generators of the report table
// (generated and saved), each on lists read afresh as a report action reads
// them. Prints the best of Rounds runs of each and, last, one line for
// scripts, e.g. "reports: gradation_ms=40.1 section_ms=41.0".
//
// Every report must stay under 1 s on this fixture.

#include "bench/QmBench.h"
#include "bench/QmReportFixture.h"
#include "foundation/uQmKeys.h"
#include "platform/QmError.h"
#include "reports/generators/uRVGeneratorsCritCard.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

#include <cstdio>
#include <initializer_list>

namespace {

// The best time of generating and saving the report of a row of the report
// table, on fresh lists each round.
double TimeReport(TQmBenchContext& Context, TQmReportFixture& Fixture, const TRVReport& Report)
{
    double best = -1;
    for (int round = 0; round < Context.Rounds; ++round) {
        Fixture.Read();
        bool ok = false;
        const double ms = Context.Time([&] {
            const std::unique_ptr<TRVGenerator> generator = Report.Generator(Fixture.Inputs());
            ok = generator->Generate();
            TQmMemoryStream stream;
            generator->SaveToStream(stream);
        });
        if (!ok)
            throw EQmError(Report.ActionName + QStringLiteral(" failed"));
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

// The best time of generating and saving the reports of Kinds (kinds of the
// report table), on fresh lists each round; prints one line per report.
QString TimeGenerators(TQmBenchContext& Context, TQmReportFixture& Fixture, const QString& Case,
                       std::initializer_list<int> Kinds)
{
    QString line;
    for (const int kind : Kinds) {
        const TRVReport& report = *FindRVReport(kind);
        const double best = TimeReport(Context, Fixture, report);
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

    // The group card with group averages and the summary cards 1 and 2 with
    // the options off; the child card and the summary card with them on; then
    // on a fixture whose levels stand under one parent level, with the
    // options on, the group card, the summary cards 1 and 2 and the child card.
    QString generators;
    {
        const TQmBenchReportOptions settings(false);
        generators += TimeGenerators(Context, fixture, QStringLiteral("plain"), {3, 4, 5});
    }
    {
        const TQmBenchReportOptions settings(true);
        generators += TimeGenerators(Context, fixture, QStringLiteral("plain"), {0, 2});
        generators += TimeActions(Context, fixture);
    }
    {
        TQmBenchDatabase nested(Context.NewDatabase());
        TQmReportShape shape;
        shape.LevelsUnderParent = true;
        TQmReportFixture parent(shape);
        parent.Build();
        const TQmBenchReportOptions settings(true);
        generators += TimeGenerators(Context, parent, QStringLiteral("nested"), {3, 4, 5, 0});
    }
    std::printf("reports: gradation_ms=%.1f section_ms=%.1f%s\n", gradation, section,
                qPrintable(generators));
}

// The group diagnostic card (the report table's row) and the catalogue card
// of the fixture's quality with every option on, each task and answer
// carrying rich texts (a paragraph and a small table), timed from fresh lists
// to the saved document. Prints e.g. "report_cards: group_card_ms=120.0
// quality_card_ms=80.0".
QM_BENCHMARK(report_cards)
{
    TQmBenchDatabase database(Context.NewDatabase());
    TQmReportFixture fixture;
    fixture.Build();

    const double group = TimeReport(Context, fixture, *FindRVReport(1));
    Context.Report(QStringLiteral("group diagnostic card"), group);

    // A task's or answer's text: a paragraph and a table of 2 x 2.
    QByteArray text;
    {
        TQmRichDocument doc;
        doc.AddParagraph(QStringLiteral("Текст задания с таблицей материалов"), 0, 0);
        TQmRichTable& table = doc.CreateTable(2, 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                table.AddCellParagraph(r, c, QStringLiteral("ячейка"), 0, 0);
        doc.MoveCaretToEnd();
        doc.InsertTable(table);
        text = doc.SaveToStream();
    }
    const auto setText = [&text](TQmObject& Object, const QString& Key) {
        Object.SetObject(Key, std::make_unique<TQmMemoryStream>(text));
    };
    const QStringList flags = {
        KeyPrintQualityTitle, KeyPrintQualityComment,    KeyPrintQualityScales,
        KeyPrintQuestTitle,   KeyPrintQuestProfileTitle, KeyPrintQuestComment,
        KeyPrintQuestNo,      KeyPrintAnswers,           KeyPrintAnswerNo,
        KeyPrintAnswersMarks, KeyQuestSinglePage};
    double quality = -1;
    int quests = 0;
    for (int round = 0; round < Context.Rounds; ++round) {
        fixture.Read();
        TQmQuality& target = *fixture.Sections.First()->Qualities.First();
        for (TQmCrit* crit : target.Crits)
            if (!TGeneratorUtils::EnsureCritQuests(*crit))
                throw EQmError(QStringLiteral("tasks not read"));
        for (const QString& flag : flags)
            target.SetAsBoolean(flag, true);
        setText(target, KeyRvComment);
        for (TQmQuest* quest : target.RebuildAllQuests()) {
            quest->SetAsBoolean(KeyChecked, true);
            for (const QString& key : {KeyRvTitle, KeyRvProfileTitle, KeyRvComment})
                setText(*quest, key);
            for (TQmQuestAnswer* answer : quest->Answers)
                setText(*answer, KeyRvTitle);
        }
        quests = target.AllQuests.Count();
        const double ms = Context.Time([&] {
            TRVCritGenerator generator;
            generator.GenerateQuality(target);
            TQmMemoryStream stream;
            generator.SaveToStream(stream);
        });
        quality = quality < 0 ? ms : std::min(quality, ms);
    }
    Context.Report(QStringLiteral("catalogue card of a quality of ") + QString::number(quests) +
                       QStringLiteral(" tasks, every option on"),
                   quality);
    std::printf("report_cards: group_card_ms=%.1f quality_card_ms=%.1f\n", group, quality);
}
