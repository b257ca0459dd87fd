/*
 * Builds the summary diagnostic card of one group in two passes. Compute fills the statistics for
 * every checked quality and each of its criteria. BuildDocument then writes one table per checked
 * quality and per checked criterion from them. Compute takes the checked entries of the level list
 * as columns, reads the chosen answers once, and has ComputeQuality reread each criterion before
 * counting. The statistics live in m_stats, keyed by the criterion or quality object, so
 * BuildDocument only makes sense after Compute in the same Generate; Stats exposes them
 * afterwards.
 */
#include "reports/generators/uRVGeneratorsSummaryDiagCard.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmGlobalsLog.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "reports/uQmRVUtils.h"

#include <cmath>

namespace {

// Counts Value into the gradation of Scales that holds it at level Level.
void CountValue(TRVSummaryDiagCardGenerator::TScaleStats& Stats, const TQmScaleList& Scales,
                int Level, double Value)
{
    // A value that no gradation holds is skipped, so it is missing both from the gradation count
    // and from the level total.
    const TQmScale* gradation = Scales.FindByMark(Value);
    if (!gradation)
        return;
    // Counts was sized by NewStats from the same Scales, so the index IndexOf returns fits the
    // row.
    ++Stats.Counts[static_cast<size_t>(Level)][static_cast<size_t>(Scales.IndexOf(gradation))];
    ++Stats.Totals[static_cast<size_t>(Level)];
}

// The dynamics of each gradation: (last - first) / total of the last level x
// 100, halves rounded to even; NoMark when that total is 0. Computed as
// 100 (last - first) / total, so that a result lying exactly on a half is
// exact before it is rounded.
void SetDynamics(TRVSummaryDiagCardGenerator::TScaleStats& Stats)
{
    // With no chosen level Counts is empty, and Dynamics keeps the NoMark values that NewStats
    // set.
    if (Stats.Counts.empty())
        return;
    const std::vector<int>& first = Stats.Counts.front();
    const std::vector<int>& last = Stats.Counts.back();
    // Example: a first count of 1, a last count of 2 and a last total of 8 give 100 x 1 / 8 =
    // 12.5, which std::rint rounds to 12. With a single level, first and last are the same row, so
    // the result is 0, or NoMark when that total is 0.
    const int total = Stats.Totals.back();
    for (size_t r = 0; r < Stats.Dynamics.size(); ++r)
        Stats.Dynamics[r] = total > 0 ? std::rint(100.0 * (last[r] - first[r]) / total) : NoMark;
}

// A count as the tables show it: empty for none.
QString CountText(int Count)
{
    return Count > 0 ? QString::number(Count) : QString();
}

} // namespace

TRVSummaryDiagCardGenerator::TRVSummaryDiagCardGenerator(TQmSectionList* Sections, TQmGroup* Group,
                                                         TQmControlList* Controls)
    : m_sections(Sections), m_group(Group), m_controls(Controls)
{}

const TRVSummaryDiagCardGenerator::TScaleStats*
TRVSummaryDiagCardGenerator::Stats(const TQmObject* Owner) const
{
    // The pointer points into m_stats, so it stays valid only until the next Generate clears the
    // hash.
    const auto found = m_stats.constFind(Owner);
    return found == m_stats.constEnd() ? nullptr : &found.value();
}

bool TRVSummaryDiagCardGenerator::Generate()
{
    // Compute returning false and a caught exception both fall through to the clearing below; only
    // the exception is logged.
    try {
        if (Compute()) {
            Prologue(QPageLayout::Landscape);
            BuildDocument();
            return true;
        }
    } catch (const std::exception& e) {
        if (Logger)
            Logger->Log(QStringLiteral("Ошибка в классе TRVSummaryDiagCardGenerator ") +
                            QString::fromUtf8(e.what()),
                        7, ltFile);
    }
    // Both failure paths end here, so the editor never keeps a partly built card.
    Editor().Clear();
    return false;
}

// Statistics -----------------------------------------------------------------------

bool TRVSummaryDiagCardGenerator::Compute()
{
    // Clears the previous run's statistics, levels and answers, so a second Generate starts from
    // nothing.
    m_stats.clear();
    m_levels.Clear();
    m_chosen.Clear();
    // The setting is read once per run and decides how every criterion and quality value below is
    // formed.
    m_avgMarks = TGeneratorUtils::UserFlag(QStringLiteral("AvgMarks"));
    for (TQmControl* level : *m_controls)
        if (TGeneratorUtils::IsChecked(*level))
            m_levels.Add(static_cast<TQmObject*>(level));
    // A single read covers all levels and children; ComputeQuality only looks the answers up in
    // m_chosen.
    if (!TDBChosenAnswersReadCmd::Execute(&m_levels, &m_group->Profiles, &m_chosen))
        return false;
    // Unchecked sections and qualities get no statistics; BuildDocument skips them in the same
    // way.
    for (TQmSection* section : *m_sections) {
        if (!TGeneratorUtils::IsChecked(*section))
            continue;
        for (TQmQuality* quality : section->Qualities)
            if (TGeneratorUtils::IsChecked(*quality) && !ComputeQuality(*quality))
                return false;
    }
    return true;
}

TRVSummaryDiagCardGenerator::TScaleStats&
TRVSummaryDiagCardGenerator::NewStats(const TQmObject* Owner, int Gradations)
{
    // operator[] creates the entry or reuses it, and the assign calls reset it to zero counts and
    // NoMark dynamics.
    TScaleStats& stats = m_stats[Owner];
    const auto levels = static_cast<size_t>(m_levels.Count());
    const auto gradations = static_cast<size_t>(Gradations);
    stats.Counts.assign(levels, std::vector<int>(gradations, 0));
    stats.Totals.assign(levels, 0);
    stats.Dynamics.assign(gradations, NoMark);
    return stats;
}

// Counts the children per gradation of each criterion of Quality (every one,
// checked or not) and of the quality at each chosen level.
bool TRVSummaryDiagCardGenerator::ComputeQuality(TQmQuality& Quality)
{
    // Children are counted whether checked or not, so the quality value is kept for every child of
    // the group.
    const TQmProfileList& children = m_group->Profiles;
    const int crits = Quality.Crits.Count();
    // The quality's value of each child at each level.
    std::vector<std::vector<double>> values(static_cast<size_t>(m_levels.Count()),
                                            std::vector<double>(children.Count(), 0.0));
    // The criteria are reread before NewStats, because each criterion's gradation count comes from
    // the scale this read brings.
    if (!ReadCrits(Quality))
        return false;
    for (TQmCrit* crit : Quality.Crits) {
        TScaleStats& stats = NewStats(crit, crit->Scales.Count());
        for (int k = 0; k < m_levels.Count(); ++k) {
            for (int p = 0; p < children.Count(); ++p) {
                // The value is read from crit->Quests on the next line, so MarkChosen must run for
                // each level and child pair before it.
                m_chosen.MarkChosen(crit->Quests, m_levels.Items(k)->GetAsInteger(KeyId),
                                    children.Items(p)->GetAsInteger(KeyId));
                const double value =
                    m_avgMarks ? crit->Quests.AvgMark() : crit->Quests.SumCheckedMarks();
                // A skipped criterion adds nothing, so its share of the quality value stays 0 for
                // that child and level.
                if (value == NoMark)
                    continue;
                // Example with AvgMarks and 4 criteria whose averages are 2, 3, 4 and 3: the
                // quality value becomes 0.5 + 0.75 + 1 + 0.75 = 3. Without AvgMarks the sums are
                // simply added.
                values[static_cast<size_t>(k)][static_cast<size_t>(p)] +=
                    m_avgMarks ? value / crits : value;
                // The criterion is counted on its own scale with its undivided value.
                CountValue(stats, crit->Scales, k, value);
            }
        }
        SetDynamics(stats);
    }
    // The quality's scale must be in place before NewStats sizes the statistics by its gradation
    // count.
    if (!TGeneratorUtils::EnsureQualityScales(Quality))
        return false;
    TScaleStats& stats = NewStats(&Quality, Quality.Scales.Count());
    for (int k = 0; k < m_levels.Count(); ++k)
        for (int p = 0; p < children.Count(); ++p)
            CountValue(stats, Quality.Scales, k,
                       values[static_cast<size_t>(k)][static_cast<size_t>(p)]);
    SetDynamics(stats);
    return true;
}

// Every criterion of Quality with its scale, tasks and answers, read afresh
// (the scale replaces the one the catalogue read brought, so no gradation
// stands twice); which answers a child chose on a level comes from the
// chosen answers read once for the report.
bool TRVSummaryDiagCardGenerator::ReadCrits(TQmQuality& Quality)
{
    return TGeneratorUtils::ReadCritsAfresh(Quality.Crits, QStringLiteral("IDQ, CRIT_ID"),
                                            QStringLiteral("IDQA, QUEST_ID, MARK"), true);
}

// Document -------------------------------------------------------------------------

void TRVSummaryDiagCardGenerator::BuildDocument()
{
    // The card title is followed by the group title, each with an empty line after it.
    TQmRichDocument& doc = Editor();
    doc.AddParagraph(Term(QStringLiteral("SummaryDiagCard")), 13, 1);
    doc.AddParagraph(QString(), 8, 1);
    doc.AddParagraph(m_group->GetAsString(KeyTitle), 13, 1);
    doc.AddParagraph(QString(), 8, 1);
    MoveCaretToEnd(doc);

    for (const TQmSection* section : *m_sections) {
        if (!TGeneratorUtils::IsChecked(*section))
            continue;
        doc.AddParagraph(QStringLiteral("Раздел: ") + section->GetAsString(KeyTitle), 13, 0);
        doc.AddParagraph(QString(), 8, 0);
        MoveCaretToEnd(doc);
        // The numbering restarts in each section and counts only checked qualities.
        int qualityNumber = 0;
        for (const TQmQuality* quality : section->Qualities) {
            if (!TGeneratorUtils::IsChecked(*quality))
                continue;
            ++qualityNumber;
            doc.AddParagraph(QString::number(qualityNumber) + QStringLiteral(". ") +
                                 quality->GetAsString(KeyTitle),
                             9, 0);
            doc.AddParagraph(QString(), 8, 0);
            MoveCaretToEnd(doc);
            // A quality without statistics gets empty TScaleStats through operator[], and
            // AddScaleTable then writes only the fixed headings.
            AddScaleTable(quality->Scales, m_stats[quality]);
            doc.AddParagraph(QString(), 8, 0);
            MoveCaretToEnd(doc);

            int critNumber = 0;
            for (const TQmCrit* crit : quality->Crits) {
                if (!TGeneratorUtils::IsChecked(*crit))
                    continue;
                ++critNumber;
                // Example: the second checked criterion of quality 3 is titled "3.2) " followed by
                // its title.
                doc.AddParagraph(QString::number(qualityNumber) + QLatin1Char('.') +
                                     QString::number(critNumber) + QStringLiteral(") ") +
                                     crit->GetAsString(KeyTitle),
                                 6, 0);
                doc.AddParagraph(QString(), 8, 0);
                MoveCaretToEnd(doc);
                AddScaleTable(crit->Scales, m_stats[crit]);
                doc.AddParagraph(QString(), 8, 0);
                // Two empty paragraphs separate one criterion's table from the next heading.
                doc.AddParagraph(QString(), 8, 0);
                MoveCaretToEnd(doc);
            }
        }
    }
}

// A table of the scale's gradations (rows) over the chosen levels (columns),
// with the dynamics in the last column and the level totals in the last row.
// Without a chosen level only "Динамика развития" and "Всего" are written.
void TRVSummaryDiagCardGenerator::AddScaleTable(const TQmScaleList& Scales,
                                                const TScaleStats& Stats)
{
    const int gradations = Scales.Count();
    const int levels = m_levels.Count();
    // Row 0 and column 0 are headings, the gradations take rows 1 to gradations, and the levels
    // take columns 1 to levels. Example: 3 gradations and 2 levels give a 5 x 4 table with lastRow
    // 4 and lastCol 3.
    const int lastCol = levels + 1;
    const int lastRow = gradations + 1;
    TQmRichTable& table = Editor().CreateTable(gradations + 2, levels + 2);
    table.SetHeadingRowCount(1);
    table.SetHeadingColCount(1); // the gradations
    SetupReportTable(table);
    table.SetBestWidth(-100);
    const auto cell = [&table](int Row, int Col, const QString& Text, int TextStyle,
                               int ParaStyle) {
        SetTableCell(table, Row, Col, Text, TextStyle, ParaStyle, -1, 0, QmWhiteColor,
                     TQmCellVAlign::Top);
    };

    cell(0, lastCol, QStringLiteral("Динамика развития"), 8, 0);
    cell(lastRow, 0, QStringLiteral("Всего"), 11, 5);
    // The size check keeps statistics sized for a different level count, or empty ones, from being
    // indexed.
    if (levels > 0 && static_cast<int>(Stats.Counts.size()) == levels) {
        cell(0, 0, QString(), 8, 2);
        for (int k = 0; k < levels; ++k) {
            const auto level = static_cast<size_t>(k);
            cell(0, k + 1, m_levels.Items(k)->GetAsString(KeyTitle), 8, 2);
            cell(lastRow, k + 1, CountText(Stats.Totals[level]), 6, 1);
        }
        cell(lastRow, lastCol, QString(), 6, 1);
        for (int r = 0; r < gradations; ++r) {
            const auto gradation = static_cast<size_t>(r);
            cell(r + 1, 0, Scales.Items(r)->GetAsString(KeyDescription), 8, 2);
            for (int k = 0; k < levels; ++k)
                cell(r + 1, k + 1, CountText(Stats.Counts[static_cast<size_t>(k)][gradation]), 6,
                     1);
            const double dynamics = Stats.Dynamics[gradation];
            // The dynamics were already rounded by SetDynamics, so the cast drops no fraction.
            // Example: 12 is written as "12 %".
            cell(r + 1, lastCol,
                 dynamics == NoMark
                     ? QString()
                     : QString::number(static_cast<int>(dynamics)) + QStringLiteral(" %"),
                 6, 1);
        }
    }
    // The table is filled apart from the document and then inserted at its end.
    MoveCaretToEnd(Editor());
    Editor().InsertTable(table);
}

std::unique_ptr<TRVGenerator> NewSummaryDiagCard(const TRVReportInputs& Inputs)
{
    return std::make_unique<TRVSummaryDiagCardGenerator>(Inputs.Sections, Inputs.Group,
                                                         Inputs.Controls);
}
