#pragma once

// The preparation of the grade tables of one group (module uRVGenerators):
// the three preparations of uRVGenerators.h run through it. Reading the grade
// rows is apart from filling the tables, so the filling can run on rows built
// in memory (the grade query of the database never returns a NoMark grade).

#include "foundation/uObjects.h"

#include <set>

class TGradeTables
{
public:
    // The inputs are borrowed; the preparations write the ReportData of the
    // qualities and sort their scale lists.
    TGradeTables(TQmSectionList& Sections, const TQmGroup& Group, const TQmControlList& Controls);
    virtual ~TGradeTables();
    TGradeTables(const TGradeTables&) = delete;
    TGradeTables& operator=(const TGradeTables&) = delete;

    bool PrepareGroupReport();
    bool PrepareGradationReport();
    bool PrepareSectionReport(T2DArrDouble& Row);

protected:
    // Appends the grade rows ("PROFILE", "CRIT", "CTRL", "GRADE", ordered by
    // child, then criterion) of Crits for Profiles on Controls to Rows,
    // summed (CalcType 0) or averaged (1): the grade query. False when the
    // read failed (the command has shown its message).
    virtual bool ReadGrades(const TQmObjectList& Crits, const TQmObjectList& Profiles,
                            const TQmObjectList& Controls, int CalcType, TQmObjectList& Rows);

private:
    bool FillGroup(const TQmObjectList& Rows);
    bool FillQuality(TQmQuality& Quality, const class TFindData& Find);
    bool FillGradations(TQmQuality& Quality);

    TQmSectionList& m_sections;
    const TQmGroup& m_group;
    const TQmControlList& m_controls;
    // The preparation's levels, filled by each preparation.
    TQmObjectList m_levels{false};
    // The qualities whose tables this preparation filled.
    std::set<const TQmQuality*> m_prepared;
};
