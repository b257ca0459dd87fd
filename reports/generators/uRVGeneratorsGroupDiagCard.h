#pragma once

// The group diagnostic card (module uRVGenerators): for one group, every
// checked criterion of every checked quality with each child's result at
// each checked top-level level ("Д1", "Д2"...), the group's average per
// criterion and level, the criteria's scales and the legend of the level
// codes. A result is the sum (or, with "AvgMarks", the average) of the marks
// the child chose for the criterion's tasks on the level, written as the
// gradation of the criterion's scale that holds it (or as the number, with
// "ShowMarks") in the gradation's colour.
//
// The criteria are read once per card, the group's chosen answers on the
// levels in one read. The criteria's lists are left as a read for the last
// child and the last level leaves them ("PROFILE_ID", "CONTROL_ID" and the
// answers' "CHECKED").

#include "reports/uRVGenerators.h"

#include <memory>

struct TRVReportInputs;

class TRVGroupDiagCardGenerator : public TRVGenerator
{
public:
    // All borrowed: the catalogue and the level tree with "CHECKED", the
    // group with its children (all of them are listed, checked or not).
    TRVGroupDiagCardGenerator(TQmSectionList* Sections, TQmGroup* Group, TQmControlList* Controls);

    TQmControlList* Controls;
    TQmGroup* Group;
    TQmSectionList* Sections;

    // False, with the reason in the log and an empty document, when the card
    // cannot be built: a failed read (the command has shown its message), no
    // checked level while a criterion has children to show.
    bool Generate() override;
};

// The report table's factory: the chosen group.
std::unique_ptr<TRVGenerator> NewGroupDiagCard(const TRVReportInputs& Inputs);
