#pragma once

// Summary card 1 (module uRVGenerators): for every checked group, one table
// per checked quality and, with the user setting "ShowCrits", one per checked
// criterion: the checked levels across, the gradations of the quality's
// scale down, each cell the number of the group's children in that gradation
// at that level, then "Всего" (the children in some gradation) and "Итого, %
// качества" (the share in the two highest gradations). A level shown with
// its own figures ("AvgShow") is followed by its dynamics: the figure at its
// last checked child level minus that at its first.

#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

class TRVSummaryDiagCardGenerator1 : public TRVGenerator
{
public:
    // The inputs are borrowed; the preparation writes the qualities' report
    // tables and sorts the scales.
    TRVSummaryDiagCardGenerator1(TQmSectionList& Sections, TQmGroupList& Groups,
                                 TQmControlList& Controls);

    // False when no group is checked, when a preparation refused (it has
    // shown why) and after an error (written to the log); the document is then
    // not to be shown.
    bool Generate() override;

private:
    void WriteGroup(const TQmGroup& Group);
    // One table: Counts [gradation][level] and Stats [level][6] of the
    // gradation statistics, rows titled by the gradations of Scale.
    void WriteTable(const TQmScaleList& Scale, const T2DArrInteger& Counts,
                    const T2DArrDouble& Stats);

    TQmSectionList& m_sections;
    TQmGroupList& m_groups;
    TQmControlList& m_controls;
};

std::unique_ptr<TRVGenerator> NewSummaryDiagCard1(const TRVReportInputs& Inputs);
