/*
 * Builds the report table once, on the first call to RVReports, and keeps it in a function-local
 * static for the life of the program. FindRVReport looks rows up by kind and returns pointers into
 * that same vector. RVReportEnabled combines a row's generator with the tab's mode and selection.
 */
#include "reports/uRVReports.h"

#include "reports/generators/uRVGeneratorsGroupDiagCardUniversal.h"
#include "reports/generators/uRVGeneratorsSummaryDiagCard1.h"
#include "reports/generators/uRVGeneratorsSummaryDiagCard2.h"
#include "reports/uRVGenerators.h"

namespace {

// The options the group card and the three summary tables share (kinds 1, 2,
// 4 and 5).
constexpr TRVReportOptions GroupTableOptions =
    roShowMarks | roConsiderNullAvgValues | roShowCrits | roAvgShow | roPerspectiveShow;

// The row order is the menu order, not kind order: kind 3 sits between 1 and 2. Kinds 0, 1 and 2
// have no generator, so RVReportEnabled keeps their actions disabled whatever is chosen.
std::vector<TRVReport> MakeReports()
{
    // Kind, action, term, caption, image, generator, needs, all groups, options.
    return {
        {0, QStringLiteral("actProfileDiagCard"), QStringLiteral("ProfileDiagCard"),
         QStringLiteral("Личная диагностическая карта"), 28, nullptr, TRVReportNeeds::Child, true,
         roAvgMarks | roShowMarks | roRecommends | roIDInsteadLastName | roAvgShow |
             roPerspectiveShow},
        {1, QStringLiteral("actGroupDiagCard"), QStringLiteral("GroupDiagCard"),
         QStringLiteral("Групповая диагностическая карта"), 28, nullptr, TRVReportNeeds::Group,
         false, GroupTableOptions | roAvgMarks | roIDInsteadLastName},
        {3, QStringLiteral("actGroupDiagCard1"), QStringLiteral("GroupDiagCard1"),
         QStringLiteral("НОВАЯ Групповая диагностическая карта"), 28, NewGroupDiagCardUniversal,
         TRVReportNeeds::Group, true, roAvgMarks | roIDInsteadLastName | roAvgShow},
        {2, QStringLiteral("actSummaryDiagCard"), QStringLiteral("SummaryDiagCard"),
         QStringLiteral("Сводная таблица результатов"), 28, nullptr, TRVReportNeeds::Group, false,
         GroupTableOptions},
        {4, QStringLiteral("actSummaryDiagCard1"), QStringLiteral("SummaryDiagCard1"),
         QStringLiteral("НОВАЯ Сводная таблица результатов"), 28, NewSummaryDiagCard1,
         TRVReportNeeds::Group, true, GroupTableOptions | roIDInsteadLastName},
        {5, QStringLiteral("actSummaryDiagCard2"), QStringLiteral("SummaryDiagCard2"),
         QStringLiteral("НОВАЯ Сводная таблица результатов 2"), 28, NewSummaryDiagCard2,
         TRVReportNeeds::Group, true, GroupTableOptions},
    };
}

} // namespace

const std::vector<TRVReport>& RVReports()
{
    // A local static is built on the first call, with thread-safe initialisation, and is the same
    // object afterwards. This keeps the pointers FindRVReport returns valid between calls.
    static const std::vector<TRVReport> reports = MakeReports();
    return reports;
}

const TRVReport* FindRVReport(int Kind)
{
    // This is a linear scan over the six rows, and the first row with the kind wins.
    for (const TRVReport& report : RVReports())
        if (report.Kind == Kind)
            return &report;
    return nullptr;
}

bool RVReportEnabled(const TRVReport& Report, bool FullMode, bool ChildFocused, bool GroupChosen)
{
    // The generator is checked before the selection. Kind 1, for example, gives false even in full
    // mode with a group chosen, because its factory is nullptr.
    if (!Report.Generator || !FullMode)
        return false;
    // Kind 0 is the only Child row, so only kind 0 follows ChildFocused. Kind 4 in full mode with
    // a group chosen but no child focused gives true.
    return Report.Needs == TRVReportNeeds::Child ? ChildFocused : GroupChosen;
}
