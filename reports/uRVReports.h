#pragma once

// The report table: one row per report kind of the results tab. The tab builds
// its report actions, their menu, captions and enabled state from it; the
// options dialog shows the options of the row. Adding a report is one row
// here and one generator file in reports/generators.

#include "foundation/uObjects.h"

#include <QString>
#include <memory>
#include <vector>

class TRVGenerator;

// The objects a report is generated from, read fresh for it by the results
// tab (borrowed). The reports of one group get Group, the others Groups and
// rely on the children checked in the options dialog.
struct TRVReportInputs
{
    TQmSectionList* Sections = nullptr;
    TQmGroupList* Groups = nullptr;
    TQmGroup* Group = nullptr;
    TQmControlList* Controls = nullptr;
};

// Makes the generator of one report.
using TRVGeneratorFactory = std::unique_ptr<TRVGenerator> (*)(const TRVReportInputs& Inputs);

// The options of the options dialog (a set: combine with |), each a user
// setting of section "Main".
enum TRVReportOption : unsigned
{
    roAvgMarks = 1u << 0,              // "AvgMarks"
    roShowMarks = 1u << 1,             // "ShowMarks"
    roRecommends = 1u << 2,            // "ShowRecommends", "CheckCritGrade", the bound
    roConsiderNullAvgValues = 1u << 3, // "ConsiderNullAvgValues"
    roShowCrits = 1u << 4,             // "ShowCrits"
    roIDInsteadLastName = 1u << 5,     // "IDInsteadLastName"
    roAvgShow = 1u << 6,               // "AvgShow"
    roPerspectiveShow = 1u << 7,       // "PerspectiveShow"
};
using TRVReportOptions = unsigned;

// What must be chosen on the results tab for a report's action to be enabled.
enum class TRVReportNeeds
{
    Child, // a focused child
    Group  // a chosen group
};

struct TRVReport
{
    // The kind: the Tag of the action and the kind the options dialog gets.
    int Kind = 0;
    QString ActionName;
    // The term that gives the caption; an empty term hides the action.
    QString TermKey;
    // The caption until the terms are applied.
    QString Caption;
    int ImageIndex = 0;
    // nullptr while the report is not built: its action stays disabled.
    TRVGeneratorFactory Generator = nullptr;
    TRVReportNeeds Needs = TRVReportNeeds::Group;
    // True: the generator gets all groups; false: the chosen group.
    bool AllGroups = true;
    TRVReportOptions Options = 0;
};

// The rows in the order of the reports menu.
const std::vector<TRVReport>& RVReports();
// The row of Kind; nullptr for a kind without a row.
const TRVReport* FindRVReport(int Kind);

// Whether the action of Report is enabled: the report is built, the tab is in
// full mode and what the report needs is chosen.
bool RVReportEnabled(const TRVReport& Report, bool FullMode, bool ChildFocused, bool GroupChosen);
