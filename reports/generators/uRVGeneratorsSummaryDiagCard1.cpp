/*
 * Writes summary card 1. For each checked group, PrepareGradationReport first fills the qualities'
 * ReportData, then WriteGroup writes one table per checked quality and, with ShowCrits, one per
 * checked criterion from that data. BuildLevelTree supplies the level columns. Each figure cell's
 * value is stored in KeySumVal, so TDynamicController can take the difference between a level's
 * first and last child levels. ReportData is rewritten by each preparation, so every group is
 * written right after its own preparation.
 */
#include "reports/generators/uRVGeneratorsSummaryDiagCard1.h"

#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "reports/generators/uRVGeneratorsHeaders.h"
#include "reports/generators/uRVGeneratorsLevelTree.h"
#include "reports/generators/uRVGeneratorsSummaryCards.h"
#include "reports/uQmRVUtils.h"

TRVSummaryDiagCardGenerator1::TRVSummaryDiagCardGenerator1(TQmSectionList& Sections,
                                                           TQmGroupList& Groups,
                                                           TQmControlList& Controls)
    : m_sections(Sections), m_groups(Groups), m_controls(Controls)
{}

bool TRVSummaryDiagCardGenerator1::Generate()
{
    // The page setup and the card title come before the loop, so a failure leaves them in the
    // editor; the caller must not show it then.
    Prologue(QPageLayout::Landscape);
    Editor().AddParagraph(Term(QStringLiteral("SummaryDiagCard1")), 13, 1);
    bool written = false;
    try {
        for (const TQmGroup* group : m_groups) {
            if (!group->GetAsBoolean(KeyChecked))
                continue;
            // A refused preparation ends the whole card at once and is not logged here.
            if (!PrepareGradationReport(m_sections, *group, m_controls))
                return false;
            WriteGroup(*group);
            written = true;
        }
    } catch (const std::exception& e) {
        LogSummaryCardError(QStringLiteral("TRVSummaryDiagCardGenerator1"), e);
        return false;
    }
    // Stays false when no group is checked.
    return written;
}

void TRVSummaryDiagCardGenerator1::WriteGroup(const TQmGroup& Group)
{
    TQmRichDocument& doc = Editor();
    WriteGroupHeading(doc, Group);
    // The setting is read again for each group.
    const bool showCrits = TGeneratorUtils::UserFlag(QStringLiteral("ShowCrits"));
    for (const TQmSection* section : m_sections) {
        if (!TGeneratorUtils::IsChecked(*section))
            continue;
        doc.AddParagraph(section->GetAsString(KeyTitle), 13, 0);
        doc.AddParagraph(QString(), 8, 1);
        MoveCaretToEnd(doc);
        int number = 0;
        for (const TQmQuality* quality : section->Qualities) {
            if (!TGeneratorUtils::IsChecked(*quality))
                continue;
            // Only checked qualities are numbered; the same number prefixes the criterion headings
            // below.
            const QString qualityNumber = QString::number(++number);
            doc.AddParagraph(qualityNumber + QStringLiteral(". ") + quality->GetAsString(KeyTitle),
                             9, 0);
            doc.AddParagraph(QString(), 8, 1);
            const TQualityReportData& data = quality->ReportData;
            // The quality table reads Gradations as [gradation][level] and GradationStats as
            // [level][statistic].
            WriteTable(quality->Scales, data.Gradations, data.GradationStats);
            if (!showCrits)
                continue;
            // The criteria in the order of the report tables' criterion index.
            TQmObjectList crits(false);
            // The position c in this list is the index into CritGradations and CritGradationStats.
            // The criterion tables reuse the quality's scale for their rows.
            TGeneratorUtils::CollectQualityCheckedCrits(*quality, crits);
            for (int c = 0; c < crits.Count(); ++c) {
                doc.AddParagraph(qualityNumber + QLatin1Char('.') + QString::number(c + 1) +
                                     QStringLiteral(") ") + crits.Items(c)->GetAsString(KeyTitle),
                                 6, 0);
                doc.AddParagraph(QString(), 8, 1);
                WriteTable(quality->Scales, data.CritGradations[c], data.CritGradationStats[c]);
            }
        }
    }
}

void TRVSummaryDiagCardGenerator1::WriteTable(const TQmScaleList& Scale,
                                              const T2DArrInteger& Counts,
                                              const T2DArrDouble& Stats)
{
    TGroupmentElemList cols;
    // The "Шкала" column comes first, so it is the single heading column set below.
    cols.Add(std::make_unique<TGroupmentElement>(QStringLiteral("Шкала"), nullptr));
    const std::vector<TLevelEntry> levels =
        BuildLevelTree(m_controls, cols, TLevelOwnColumns::LevelAndDynamics);
    TGroupmentElemList rows;
    std::vector<TGroupmentElement*> gradations;
    for (const TQmScale* scale : Scale)
        gradations.push_back(rows.Add(
            std::make_unique<TGroupmentElement>(scale->GetAsString(KeyDescription), nullptr)));
    TGroupmentElement* total =
        rows.Add(std::make_unique<TGroupmentElement>(QStringLiteral("Всего"), nullptr));
    TGroupmentElement* quality =
        rows.Add(std::make_unique<TGroupmentElement>(QStringLiteral("Итого, % качества"), nullptr));

    TQmRichDocument& doc = Editor();
    MoveCaretToEnd(doc);
    // The header height is the depth of the column tree. cell finds each element through the
    // KeyRow and KeyCol its Data holds once the headers are built.
    const int headerRows = std::max(0, TGeneratorUtils::MaxDepth(cols));
    TQmRichTable& table = doc.CreateTable(headerRows, 0);
    table.SetHeadingRowCount(headerRows);
    table.SetHeadingColCount(1); // "Шкала": the gradations
    SetupReportTable(table);
    TGeneratorUtils::BuildColHeaders(cols, table, headerRows);
    TGeneratorUtils::BuildRowHeaders(rows, table, 1);

    const auto cell = [&table](const TGroupmentElement* Row, const TGroupmentElement* Col,
                               const QString& Text, int TextStyle, const QColor& Color) {
        SetTableCell(table, Row->Data().GetAsInteger(KeyRow), Col->Data().GetAsInteger(KeyCol),
                     Text, TextStyle, 1, 1, 0, Color, TQmCellVAlign::Top);
    };

    // The children per gradation; a gradation's dynamics only where it moved.
    for (size_t r = 0; r < gradations.size(); ++r) {
        // Each gradation row gets its own controller, so its dynamics span only its own counts.
        TDynamicController dynamics = SummaryDynamics();
        for (size_t k = 0; k < levels.size(); ++k) {
            const TLevelEntry& entry = levels[k];
            const int count = Counts[r][k];
            // KeySumVal is set even for a count of 0, so the dynamics see the zero rather than an
            // earlier value.
            entry.Figures->Data().SetAsFloat(KeySumVal, count);
            if (count > 0)
                cell(gradations[r], entry.Figures, QString::number(count), 8, QmWhiteColor);
            // A dynamics cell is written only when Add yields a result, the entry has a dynamics
            // column and the change is not 0. Example: 3 children at the first child level and 5
            // at the last give "2".
            if (dynamics.Add(*entry.Level, entry.Figures) && entry.Dynamics &&
                !dynamics.Text.isEmpty() && dynamics.Value != 0)
                cell(gradations[r], entry.Dynamics, dynamics.Text, 8, QmWhiteColor);
        }
    }

    // The totals and the share in the two highest gradations with its
    // dynamics.
    TDynamicController dynamics = SummaryDynamics();
    for (size_t k = 0; k < levels.size(); ++k) {
        const TLevelEntry& entry = levels[k];
        // Column 0 of Stats feeds "Всего" and column 4 the share row.
        cell(total, entry.Figures, NumberText(Stats[k][0]), 6, QmBtnFaceColor);
        cell(quality, entry.Figures, PercentText(Stats[k][4]), 6, QmBtnFaceColor);
        // KeySumVal is overwritten with the share, so this controller measures how the share
        // changed. Example: 40 then 55 give "15%".
        entry.Figures->Data().SetAsFloat(KeySumVal, Stats[k][4]);
        if (dynamics.Add(*entry.Level, entry.Figures) && entry.Dynamics) {
            // The total row's dynamics cell is written empty, only to give it the same colour.
            cell(total, entry.Dynamics, QString(), 6, QmBtnFaceColor);
            cell(quality, entry.Dynamics,
                 dynamics.Value != 0 ? PercentText(dynamics.Text) : QString(), 6, QmBtnFaceColor);
        }
    }

    table.SetBestWidth(-100);
    doc.InsertTable(table);
    // An empty paragraph separates this table from the next heading.
    doc.AddParagraph(QString(), 8, 1);
    MoveCaretToEnd(doc);
}

std::unique_ptr<TRVGenerator> NewSummaryDiagCard1(const TRVReportInputs& Inputs)
{
    // The inputs are dereferenced, so Sections, Groups and Controls must not be null.
    return std::make_unique<TRVSummaryDiagCardGenerator1>(*Inputs.Sections, *Inputs.Groups,
                                                          *Inputs.Controls);
}
