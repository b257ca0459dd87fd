#pragma once

// The summary diagnostic card of one group (module uRVGenerators): for every
// checked quality and criterion, how many children of the group fall into
// each gradation of its scale at each checked top-level level, the totals per
// level and how the share of each gradation changed from the first to the
// last of those levels ("Динамика развития").
//
// The values come from the children's chosen answers: a criterion's value is
// the sum of the chosen marks of its tasks (with the user setting "AvgMarks",
// their average over the criterion's tasks), a quality's value the sum of
// the values of all its criteria, checked or not, a criterion without an
// answer adding 0 (with "AvgMarks" each criterion's value divided by the
// number of the quality's criteria first).

#include "foundation/uDBObjectsResultsChosen.h"
#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

#include <QHash>
#include <memory>
#include <vector>

class TRVSummaryDiagCardGenerator : public TRVGenerator
{
public:
    // Borrowed: the catalogue with its "CHECKED" marks, one group read with
    // all its children (every child counts, checked or not) and the level
    // tree, of which the checked top-level levels are taken. Generate reads
    // the tasks, answers and scale of every criterion of a checked quality
    // into the catalogue's objects; the statistics stay in the generator.
    TRVSummaryDiagCardGenerator(TQmSectionList* Sections, TQmGroup* Group,
                                TQmControlList* Controls);

    // Computes the statistics, then builds the document. False, with the
    // document emptied, when a read failed (the command has shown its
    // message) or an error was caught (written to the log).
    bool Generate() override;

    // The statistics of one scale (a criterion's or a quality's) over the
    // chosen levels: Counts[level][gradation] the children whose value falls
    // in that gradation, Totals[level] the children in any gradation, and
    // Dynamics[gradation] the change in percent of the last level's total
    // from the first chosen level to the last, NoMark when that total is 0.
    struct TScaleStats
    {
        std::vector<std::vector<int>> Counts;
        std::vector<int> Totals;
        std::vector<double> Dynamics;
    };

    // The statistics of the last Generate for a criterion or a quality;
    // nullptr for an object that was not counted.
    const TScaleStats* Stats(const TQmObject* Owner) const;

private:
    bool Compute();
    bool ComputeQuality(TQmQuality& Quality);
    bool ReadCrits(TQmQuality& Quality);
    TScaleStats& NewStats(const TQmObject* Owner, int Gradations);
    void BuildDocument();
    void AddScaleTable(const TQmScaleList& Scales, const TScaleStats& Stats);

    TQmSectionList* m_sections;
    TQmGroup* m_group;
    TQmControlList* m_controls;

    bool m_avgMarks = false;
    TQmObjectList m_levels{false};
    // The answers the group's children chose on the chosen levels.
    TQmChosenAnswers m_chosen;
    QHash<const TQmObject*, TScaleStats> m_stats;
};

// The factory of the report table.
std::unique_ptr<TRVGenerator> NewSummaryDiagCard(const TRVReportInputs& Inputs);
