/*
 * Writes summary card 2. For each checked group, Prepare runs the section report preparation that
 * fills every quality's ReportData. WriteGroup then writes one table with the checked qualities
 * across and, down, each level with its gradations, "Всего" and the share row. A group that throws
 * is logged and remembered with the step it failed at, and the remaining groups are still written.
 * At the end any such failure discards the whole card and lists the failed groups in a dialog; a
 * preparation that returns false ends Generate at once.
 */
#include "reports/generators/uRVGeneratorsSummaryDiagCard2.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "platform/QmError.h"
#include "reports/generators/uRVGeneratorsHeaders.h"
#include "reports/generators/uRVGeneratorsLevelTree.h"
#include "reports/generators/uRVGeneratorsSummaryCards.h"
#include "reports/uQmRVUtils.h"

TRVSummaryDiagCardGenerator2::TRVSummaryDiagCardGenerator2(TQmSectionList& Sections,
                                                           TQmGroupList& Groups,
                                                           TQmControlList& Controls)
    : m_sections(Sections), m_groups(Groups), m_controls(Controls)
{}

bool TRVSummaryDiagCardGenerator2::Generate()
{
    Prologue(QPageLayout::Landscape);
    Editor().AddParagraph(Term(QStringLiteral("SummaryDiagCard2")), 13, 1);
    bool written = false;
    QList<TFailedGroup> failed;
    for (const TQmGroup* group : m_groups) {
        if (!group->GetAsBoolean(KeyChecked))
            continue;
        written = true;
        // The step becomes Building only after Prepare returns true, so the failure list tells
        // whether reading or building threw.
        TFailedStep step = TFailedStep::Reading;
        try {
            if (!Prepare(*group))
                return false;
            step = TFailedStep::Building;
            WriteGroup(*group);
        } catch (const std::exception& e) {
            // The group's part ends here; the next group is still written.
            LogSummaryCardError(QStringLiteral("TRVSummaryDiagCardGenerator2"), e);
            failed.append({group->GetAsString(KeyTitle), step, SummaryCardErrorText(e)});
        }
    }
    if (!failed.isEmpty()) {
        // A card without some of the groups checked would pass for the whole
        // comparison: none is shown, and the teacher learns which groups
        // failed, at which step and why.
        QmFormInfo().Hide();
        QmDialog.Show(FailedGroupsText(failed), mtError, mbOK);
        return false;
    }
    return written;
}

// Each failure becomes one line: the step, the group term, the quoted title and, if present, the
// trimmed reason. A period is added unless the reason already ends in ".", "!" or "?". Example:
// the reason "timeout" gives ": timeout.", while "Disk full!" is kept as it is.
QString TRVSummaryDiagCardGenerator2::FailedGroupsText(const QList<TFailedGroup>& Groups)
{
    QString text = Term(QStringLiteral("SummaryDiagCard2")) + QStringLiteral(" не сформирована.");
    const QString group = Term(QStringLiteral("Group2_low"));
    for (const TFailedGroup& failed : Groups) {
        QString line = failed.Step == TFailedStep::Reading
                           ? QStringLiteral("Не удалось прочитать данные ")
                           : QStringLiteral("Не удалось построить таблицу ");
        line += group + QStringLiteral(" \"") + failed.Title + QStringLiteral("\"");
        const QString reason = failed.Reason.trimmed();
        if (!reason.isEmpty()) {
            line += QStringLiteral(": ") + reason;
            if (!reason.endsWith(u'.') && !reason.endsWith(u'!') && !reason.endsWith(u'?'))
                line += u'.';
        } else {
            line += u'.';
        }
        // Each failure line is put on a line of its own after the heading sentence.
        text += CRLF + line;
    }
    return text;
}

bool TRVSummaryDiagCardGenerator2::Prepare(const TQmGroup& Group)
{
    // Only the preparation's effect on the qualities' ReportData is used; the row it fills is
    // discarded.
    T2DArrDouble row;
    return PrepareSectionReport(m_sections, Group, m_controls, row);
}

void TRVSummaryDiagCardGenerator2::WriteGroup(const TQmGroup& Group)
{
    TQmRichDocument& doc = Editor();
    WriteGroupHeading(doc, Group);

    TQmObjectList qualities(false);
    TGeneratorUtils::CollectCheckedQualities(m_sections, qualities);
    // The throw is caught in Generate and reported for this group as a Building failure.
    if (qualities.IsEmpty())
        throw EQmError(QStringLiteral("не выбрано ни одного ") +
                       Term(QStringLiteral("Quality2_low")));
    // Every checked quality has as many gradations as the first (the
    // preparation made sure); the rows are titled by the first one's.
    const TQmScaleList& scale = static_cast<TQmQuality*>(qualities.First())->Scales;
    const int gradations = scale.Count();

    TGroupmentElemList cols;
    TGroupmentElement* corner = cols.Add(
        std::make_unique<TGroupmentElement>(QStringLiteral("Уровни диагностики"), nullptr));
    std::vector<TGroupmentElement*> qualityCols;
    for (const TQmObject* quality : qualities)
        qualityCols.push_back(cols.Add(std::make_unique<TGroupmentElement>(*quality, nullptr)));
    TGroupmentElemList rows;
    const std::vector<TLevelEntry> levels =
        BuildLevelTree(m_controls, rows, TLevelOwnColumns::LevelAndDynamics);
    for (const TLevelEntry& entry : levels) {
        // Under each level come the gradations, then the total, then the share. Example: with 4
        // gradations, children 0 to 3 are the gradations, 4 is "Всего" and 5 is the share row,
        // matching Child(gradations) and Child(gradations + 1) below.
        for (const TQmScale* gradation : scale)
            entry.Figures->AddChild(gradation->GetAsString(KeyDescription));
        entry.Figures->AddChild(QStringLiteral("Всего"));
        entry.Figures->AddChild(QStringLiteral("Итого, % качества"));
    }
    const int headerCols = std::max(0, TGeneratorUtils::MaxDepth(rows));
    // The corner spans all row heading columns, so the quality headings line up with their data
    // columns.
    corner->Data().SetAsInteger(KeyColSpan, headerCols);

    MoveCaretToEnd(doc);
    TQmRichTable& table = doc.CreateTable(1, 0);
    table.SetHeadingRowCount(1);
    table.SetHeadingColCount(headerCols); // the levels and their gradations
    SetupReportTable(table);
    TGeneratorUtils::BuildColHeaders(cols, table, 1);
    TGeneratorUtils::BuildRowHeaders(rows, table, headerCols);

    const auto cell = [this, &table](const TGroupmentElement* Row, int Col, const QString& Text,
                                     const QColor& Color) {
        SetTableCellFontColor(table, Style(), Row->Data().GetAsInteger(KeyRow), Col, Text, 8, 1, 1,
                              0, Color, QmBlackColor, TQmCellVAlign::Top);
    };
    for (int q = 0; q < qualities.Count(); ++q) {
        const TQualityReportData& data = static_cast<TQmQuality*>(qualities.Items(q))->ReportData;
        const int col = qualityCols[q]->Data().GetAsInteger(KeyCol);
        // Each quality column has its own controller, so its dynamics run over that quality's
        // levels only.
        TDynamicController dynamics = SummaryDynamics();
        for (size_t k = 0; k < levels.size(); ++k) {
            const TLevelEntry& entry = levels[k];
            for (int r = 0; r < gradations; ++r)
                if (data.Gradations[r][k] > 0)
                    cell(entry.Figures->Child(r), col, NumberText(data.Gradations[r][k]),
                         QmWhiteColor);
            TGroupmentElement* total = entry.Figures->Child(gradations);
            TGroupmentElement* share = entry.Figures->Child(gradations + 1);
            cell(total, col, NumberText(data.GradationStats[k][0]), QmBtnFaceColor);
            cell(share, col, PercentText(data.GradationStats[k][4]), QmBtnFaceColor);
            // The share is stored in KeySumVal, so the dynamics measure how the share changed.
            share->Data().SetAsFloat(KeySumVal, data.GradationStats[k][4]);
            if (dynamics.Add(*entry.Level, share) && entry.Dynamics)
                cell(entry.Dynamics, col,
                     dynamics.Value != 0 ? PercentText(dynamics.Text) : QString(), QmBtnFaceColor);
        }
    }

    table.SetBestWidth(-100);
    doc.InsertTable(table);
    doc.AddParagraph(QString(), 8, 1);
    MoveCaretToEnd(doc);
}

std::unique_ptr<TRVGenerator> NewSummaryDiagCard2(const TRVReportInputs& Inputs)
{
    return std::make_unique<TRVSummaryDiagCardGenerator2>(*Inputs.Sections, *Inputs.Groups,
                                                          *Inputs.Controls);
}
