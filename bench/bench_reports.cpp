// The reports on the report fixture (QmReportFixture.h): the preparations of
// the grade tables of one group, each on lists read afresh as a report action
// reads them. Prints the best of Rounds runs of each and, last, one line for
// scripts, e.g. "reports: gradation_ms=40.1 section_ms=41.0".
//
// Every report must stay under 1 s on this fixture.

#include "bench/QmBench.h"
#include "bench/QmReportFixture.h"
#include "foundation/uQmKeys.h"
#include "platform/QmError.h"
#include "reports/generators/uRVGeneratorsCritCard.h"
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

    const TRVReport* row = FindRVReport(1);
    double group = -1;
    for (int round = 0; round < Context.Rounds; ++round) {
        fixture.Read();
        bool ok = false;
        const double ms = Context.Time([&] {
            std::unique_ptr<TRVGenerator> generator = row->Generator(fixture.Inputs());
            TQmMemoryStream stream;
            ok = generator->Generate();
            generator->SaveToStream(stream);
        });
        if (!ok)
            throw EQmError(QStringLiteral("the group card failed"));
        group = group < 0 ? ms : std::min(group, ms);
    }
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
