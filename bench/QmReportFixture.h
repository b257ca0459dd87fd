#pragma once

// The report fixture of the benchmarks: a database the size of one group's
// school year, and the lists a report action reads from it.
//
//     TQmBenchDatabase database(Context.NewDatabase());   // open, empty
//     TQmReportFixture fixture;                            // the default shape
//     fixture.Build();                                     // writes the rows
//     fixture.Read();                                      // fresh lists
//     PrepareGradationReport(fixture.Sections, fixture.Group, fixture.Controls);
//     auto generator = row.Generator(fixture.Inputs());   // a report of the table
//
// The default shape (TQmReportShape): one section holding one quality of 10
// criteria with 6 tasks each (60 tasks) of 4 answers marked 0 to 3; a scale
// of 3 gradations on the quality and on every criterion, over the range of a
// criterion's sum (0 to 18); one group of 30 children; 4 top-level levels
// without child levels (with LevelsUnderParent, the 4 levels stand under one
// top-level level "Учебный год"); a chosen answer for every child, task and
// level except about one in 17.
//
// Read fills, as a report action does, Sections (the whole catalogue), Groups
// (every group with its children), Group (the one group with its children)
// and Controls (the level tree), and checks every object ("CHECKED" = 1), so a
// report covers everything. Read again for every report: generators leave
// working keys on the lists. Keys are fixed: section 1, quality 1, criteria
// 11.., tasks 1001.., answers 100001.., group 1, children 101..,
// levels 201.. (the parent 200).

#include "foundation/uObjects.h"
#include "reports/uRVReports.h"

struct TQmReportShape
{
    int Crits = 10;
    int QuestsPerCrit = 6;
    int AnswersPerQuest = 4;
    int Gradations = 3;
    int Children = 30;
    int Levels = 4;
    bool LevelsUnderParent = false;
    // Every MissingEvery-th combination of child, task and level has no
    // chosen answer (0: none is missing).
    int MissingEvery = 17;
};

class TQmReportFixture
{
public:
    explicit TQmReportFixture(const TQmReportShape& Shape = TQmReportShape());

    const TQmReportShape Shape;

    // Writes the fixture's rows into the default database (which must be
    // empty) in one transaction.
    void Build() const;
    // Empties the lists and reads them afresh, everything checked. Raises
    // EQmError when a read fails.
    void Read();

    // The lists as the inputs of a generator of the report table
    // (reports/uRVReports.h): Row.Generator(fixture.Inputs()).
    TRVReportInputs Inputs() { return {&Sections, &Groups, &Group, &Controls}; }

    // The number of chosen answers Build writes.
    int AnswerCount() const;

    TQmSectionList Sections;
    TQmGroupList Groups;
    TQmGroup Group;
    TQmControlList Controls;

private:
    bool IsAnswered(int Child, int Quest, int Level) const;
};

// The user settings of the reports while it lives.
class TQmBenchReportOptions
{
public:
    // AllOn: level averages and criteria, and the child card's problems
    // (below 2) with their next answers.
    explicit TQmBenchReportOptions(bool AllOn);
    ~TQmBenchReportOptions();
    TQmBenchReportOptions(const TQmBenchReportOptions&) = delete;
    TQmBenchReportOptions& operator=(const TQmBenchReportOptions&) = delete;

private:
    TQmObject m_settings;
    TQmObject* m_previous;
};
