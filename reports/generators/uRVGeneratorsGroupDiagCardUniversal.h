#pragma once

// The group card with group averages (module uRVGenerators): one wide table
// of the checked children of all checked groups. Across: each checked
// quality over its checked criteria and its own column group, each over the
// checked levels (a level with checked child levels, with "AvgShow", also
// over its "Средний балл"). Down: each group over its children, then three
// rows of the group (the average, the quality level in percent of the best
// mark, the dynamics: the value at the last checked child level of a level
// divided by that at the first), and three such rows for the whole
// institution ("ОУ"). Every value shows the gradation of its scale that
// holds it, in the gradation's colour.

#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

class TRVGroupDiagCardGenUniversal : public TRVGenerator
{
public:
    // The inputs are borrowed; the criteria and qualities get the tasks and
    // scales they miss read into them.
    TRVGroupDiagCardGenUniversal(TQmSectionList& Sections, TQmGroupList& Groups,
                                 TQmControlList& Controls);

    // False when a read or the grade query failed (the command has shown its
    // message); the document is then not to be shown.
    bool Generate() override;

private:
    TQmSectionList& m_sections;
    TQmGroupList& m_groups;
    TQmControlList& m_controls;
};

std::unique_ptr<TRVGenerator> NewGroupDiagCardUniversal(const TRVReportInputs& Inputs);
