#pragma once

// The child diagnostic card (module uRVGenerators): for every checked child
// with grades, a table with a row per checked criterion and a row per checked
// quality, a value column per checked level, the grades in the colours of the
// scale gradations, and per criterion the tasks whose chosen answer lies on
// the wrong side of a bound ("Выявленные проблемы") with the next answer up
// on those tasks ("Зона ближайшего развития").
//
// Options (user settings, section "Main"): "AvgMarks" (the grades are
// averages of marks), "AvgShow" (levels with checked child levels get their
// own "Средний балл" column, top-level levels a "Уровень" column),
// "ShowMarks" (numbers instead of gradation descriptions),
// "IDInsteadLastName", "ShowRecommends" with "UseBelowDirect",
// "UseAboveDirect" and "RecommendMinMark", "CheckCritGrade" (each
// criterion's own bound; wins over "ShowRecommends") and "PerspectiveShow".

#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"

#include <QColor>
#include <memory>

// The band that joins a quality's criterion rows to its quality row: the
// background of the quality's grades.
inline const QColor ProfileCardQualityColor(192, 220, 192);

class TRVProfileDiagCardGenUniversal : public TRVGenerator
{
public:
    // The three lists are borrowed: the catalogue, the groups with their
    // children and the level tree, each with the "CHECKED" marks of the
    // options dialog. Generate leaves working keys on them: each walked
    // quality gets "Ctrl" + the index of each level-list entry (the sum of
    // that entry's criterion grades for the last child); when problems are
    // worked out, each checked criterion its tasks and answers (the answers
    // the last judged child chose marked "CHECKED") and the keys of that
    // read; missing scales are read.
    TRVProfileDiagCardGenUniversal(TQmSectionList* Sections, TQmGroupList* Groups,
                                   TQmControlList* Controls);

    // Builds the document: the heading and one table per child with grades.
    // False, with the document emptied, when a read or the grade query failed
    // (the command has shown its message).
    bool Generate() override;

protected:
    // The grade query: the grades of Crits for Children on Levels (Kind 1
    // averages, 0 sums) appended to Rows, sorted by child, then criterion.
    // False when it failed (the command has shown its message).
    virtual bool ReadGrades(const TQmObjectList& Crits, const TQmObjectList& Children,
                            const TQmObjectList& Levels, int Kind, TQmObjectList& Rows);

private:
    TQmSectionList* m_sections;
    TQmGroupList* m_groups;
    TQmControlList* m_controls;
};

// The factory of the report table.
std::unique_ptr<TRVGenerator> NewProfileDiagCard(const TRVReportInputs& Inputs);
