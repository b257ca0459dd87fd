#include "reports/generators/uRVGeneratorsGradeTables.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "reports/uRVGenerators.h"

#include <algorithm>

namespace {

// An average under the null rule of CountAvgValue.
class TAverage
{
public:
    void Add(double Value)
    {
        CountAvgValue(Value, m_count);
        m_sum += Value;
    }
    double Sum() const { return m_sum; }
    double Value() const { return m_count > 0 ? m_sum / m_count : NoMark; }

private:
    double m_sum = 0;
    int m_count = 0;
};

// Element Index + 1 of every level row becomes the change of element Index:
// in the last row the last value minus the first one when both exist, NoMark
// in every other row and case.
void SetChanges(T2DArrDouble& Levels, size_t Index)
{
    for (std::vector<double>& row : Levels)
        row[Index + 1] = NoMark;
    if (Levels.empty())
        return;
    const double first = Levels.front()[Index];
    const double last = Levels.back()[Index];
    if (first != NoMark && last != NoMark)
        Levels.back()[Index + 1] = last - first;
}

// The statistics row of one level from the children counted per gradation:
// [0] the children in some gradation, [1] their number per gradation, [2]
// [1] in percent of the largest count, [4] the share in percent of the two
// highest gradations (of the only one, when there is one).
void SetGradationStats(const std::vector<int>& Counts, std::vector<double>& Row)
{
    const int gradations = static_cast<int>(Counts.size());
    int total = 0;
    int largest = 0;
    for (const int count : Counts) {
        total += count;
        largest = std::max(largest, count);
    }
    Row[0] = total;
    Row[1] = gradations > 0 ? static_cast<double>(total) / gradations : NoMark;
    Row[2] = largest > 0 && gradations > 0 ? 100.0 * Row[1] / largest : NoMark;
    int highest = gradations > 0 ? Counts[0] : 0;
    if (gradations > 1)
        highest += Counts[1];
    Row[4] = total > 0 ? 100.0 * highest / total : NoMark;
}

// The position of the gradation of Scales that holds Value; -1 when none.
int GradationOf(const TQmScaleList& Scales, double Value)
{
    const TQmScale* scale = Scales.FindByMark(Value);
    return scale ? Scales.IndexOf(scale) : -1;
}

// Hides the wait window, so that no box opens behind it, and shows Text in
// a warning box; false.
bool Warn(const QString& Text)
{
    QmFormInfo().Hide();
    QmDialog.Show(Text, mtWarning, mbOK);
    return false;
}

// The error box of the preparation, with the support address of the project
// settings; false.
bool ReportError()
{
    QmFormInfo().Hide();
    const QString address =
        ProjectSettings ? ProjectSettings->GetAsString(QStringLiteral("SupportEmail")) : QString();
    QmDialog.Show(QStringLiteral("Произошла ошибка при вычислении данных для отчета "
                                 "PrepareGroupReport.") +
                      CRLF + QStringLiteral("Напишите разработчикам на адрес ") + address,
                  mtError, mbOK);
    return false;
}

// The check that scales hold the same number of gradations as the first of
// them: a warning listing every scale ("Градаций на <Term6>: n - <title>")
// when a count differs, Owners naming the scales; a warning when there are no
// gradations, NoneOwners naming them. False after a warning.
bool CheckGradationCounts(const std::vector<std::pair<const TQmObject*, int>>& Scales,
                          const QString& Term6, const QString& Owners, const QString& NoneOwners)
{
    const int gradations = Scales.empty() ? 0 : Scales.front().second;
    QString check;
    bool differ = false;
    for (const auto& [object, count] : Scales) {
        check += Term(Term6, QStringLiteral("Градаций на "), QStringLiteral(": ")) +
                 QString::number(count) + QStringLiteral(" - ") + object->GetAsString(KeyTitle) +
                 CRLF;
        differ = differ || count != gradations;
    }
    if (differ)
        return Warn(Term(QStringLiteral("Scaleses")) + Owners +
                    QStringLiteral(" должны содержать одинаковое количество градаций.") + CRLF +
                    check);
    if (gradations == 0)
        return Warn(Term(QStringLiteral("Scaleses")) + QStringLiteral(" ") + NoneOwners +
                    QStringLiteral(" должны содержать градации."));
    return true;
}

// Raised by the filling when a percentage of a best mark of 0 is asked for.
class EBestMarkZero : public std::exception
{};

} // namespace

// Single grades -------------------------------------------------------------------

TQmScale* ScaleCellText(const TQmScaleList* Scales, QString& Text, int& Color, double Value)
{
    Text.clear();
    Color = 0;
    TQmScale* gradation = Scales ? Scales->FindByMark(Value) : nullptr;
    if (gradation)
        Color = gradation->GetAsInteger(KeyColor);
    if ((TGeneratorUtils::UserFlag(QStringLiteral("ShowMarks")) || !Scales) && Value != NoMark) {
        Text = FloatToStrTrim(Value, 2);
        return gradation;
    }
    if (gradation)
        Text = gradation->GetAsString(KeyDescription);
    return gradation;
}

void CountAvgValue(double& Value, int& Count)
{
    if (Value == NoMark) {
        Value = 0;
        if (TGeneratorUtils::UserFlag(QStringLiteral("ConsiderNullAvgValues")))
            ++Count;
    } else {
        ++Count;
    }
}

bool PrepareGroupReport(TQmSectionList& Sections, const TQmGroup& Group,
                        const TQmControlList& Controls)
{
    return TGradeTables(Sections, Group, Controls).PrepareGroupReport();
}

bool PrepareGradationReport(TQmSectionList& Sections, const TQmGroup& Group,
                            const TQmControlList& Controls)
{
    return TGradeTables(Sections, Group, Controls).PrepareGradationReport();
}

bool PrepareSectionReport(TQmSectionList& Sections, const TQmGroup& Group,
                          const TQmControlList& Controls, T2DArrDouble& Row)
{
    return TGradeTables(Sections, Group, Controls).PrepareSectionReport(Row);
}

// TGradeTables --------------------------------------------------------------------

TGradeTables::TGradeTables(TQmSectionList& Sections, const TQmGroup& Group,
                           const TQmControlList& Controls)
    : m_sections(Sections), m_group(Group), m_controls(Controls)
{}

TGradeTables::~TGradeTables() = default;

bool TGradeTables::ReadGrades(const TQmObjectList& Crits, const TQmObjectList& Profiles,
                              const TQmObjectList& Controls, int CalcType, TQmObjectList& Rows)
{
    return TDBReportData::Execute(&Crits, &Profiles, &Controls, CalcType, &Rows, nullptr);
}

bool TGradeTables::PrepareGroupReport()
{
    m_prepared.clear();
    m_levels.Clear();
    try {
        TGeneratorUtils::CollectCheckedControls(m_controls, m_levels);
        TQmObjectList crits(false);
        TGeneratorUtils::CollectCheckedCrits(m_sections, crits);
        TQmObjectList children(false);
        for (TQmProfile* child : m_group.Profiles)
            children.Add(static_cast<TQmObject*>(child));
        TQmObjectList rows;
        if (!ReadGrades(crits, children, m_levels, TGeneratorUtils::UserFlag(QStringLiteral("AvgMarks")) ? 1 : 0,
                        rows)) {
            QmFormInfo().Hide();
            return false;
        }
        return FillGroup(rows);
    } catch (const std::exception&) {
        return ReportError();
    }
}

bool TGradeTables::FillGroup(const TQmObjectList& Rows)
{
    const TFindData find(&Rows);
    for (TQmSection* section : m_sections) {
        if (!TGeneratorUtils::IsChecked(*section))
            continue;
        for (TQmQuality* quality : section->Qualities) {
            if (!TGeneratorUtils::IsChecked(*quality))
                continue;
            if (!FillQuality(*quality, find)) {
                QmFormInfo().Hide();
                return false;
            }
            m_prepared.insert(quality);
        }
    }
    return true;
}

bool TGradeTables::FillQuality(TQmQuality& Quality, const TFindData& Find)
{
    TQmObjectList crits(false);
    TGeneratorUtils::CollectQualityCheckedCrits(Quality, crits);
    const TQmProfileList& children = m_group.Profiles;
    const int childCount = children.Count();
    const int critCount = crits.Count();
    const int levelCount = m_levels.Count();
    TQualityReportData& data = Quality.ReportData;

    // Each checked criterion's scale is read afresh once per preparation.
    for (TQmObject* crit : crits) {
        auto& c = static_cast<TQmCrit&>(*crit);
        c.Scales.Clear();
        if (!TGeneratorUtils::EnsureCritScales(c))
            return false;
    }

    // 0: the grade of each child, criterion and level; 0 without a row.
    SetLength3DDouble(data.Grades, childCount, critCount, levelCount);
    for (int p = 0; p < childCount; ++p) {
        const int childRow = Find.FindFirst(0, *children.Items(p), KeyProfile, KeyId);
        if (childRow < 0)
            continue;
        for (int c = 0; c < critCount; ++c) {
            const int critRow =
                Find.FindInGroup(childRow, KeyProfile, KeyCrit, KeyId, *crits.Items(c));
            if (critRow < 0)
                continue;
            for (int k = 0; k < levelCount; ++k) {
                const int row =
                    Find.FindInGroup(critRow, KeyCrit, KeyCtrl, KeyId, *m_levels.Items(k));
                if (row >= 0)
                    data.Grades[p][c][k] = Find.Rows->Items(row)->GetAsFloat(KeyGrade);
            }
        }
    }

    // 1: per criterion and level, over the children: sum, average, the
    // average in percent of the criterion's best mark, its change.
    SetLength3DDouble(data.CritLevel, critCount, levelCount, 4);
    if (!TGeneratorUtils::EnsureCritsQuests(crits))
        return false;
    for (int c = 0; c < critCount; ++c) {
        const auto& crit = static_cast<const TQmCrit&>(*crits.Items(c));
        const double best = crit.Quests.MaxOfMaxMarks();
        for (int k = 0; k < levelCount; ++k) {
            TAverage average;
            for (int p = 0; p < childCount; ++p)
                average.Add(data.Grades[p][c][k]);
            std::vector<double>& cell = data.CritLevel[c][k];
            cell[0] = average.Sum();
            cell[1] = average.Value();
            if (cell[1] == NoMark) {
                cell[2] = NoMark;
            } else if (best == 0) {
                throw EBestMarkZero();
            } else {
                cell[2] = 100.0 * cell[1] / best;
            }
        }
        SetChanges(data.CritLevel[c], 2);
    }

    // 2: per child and level, over the criteria: sum and average.
    SetLength3DDouble(data.ChildLevel, childCount, levelCount, 4);
    for (int p = 0; p < childCount; ++p) {
        for (int k = 0; k < levelCount; ++k) {
            TAverage average;
            for (int c = 0; c < critCount; ++c)
                average.Add(data.Grades[p][c][k]);
            std::vector<double>& cell = data.ChildLevel[p][k];
            cell[0] = average.Sum();
            cell[1] = average.Value();
            cell[2] = NoMark;
            cell[3] = NoMark;
        }
    }

    // 3: per level, over the criteria: the average of the averages and of
    // the percentages, and the change of the latter.
    SetLength2DDouble(data.Level, levelCount, 4);
    for (int k = 0; k < levelCount; ++k) {
        TAverage averages;
        TAverage percents;
        for (int c = 0; c < critCount; ++c) {
            averages.Add(data.CritLevel[c][k][1]);
            percents.Add(data.CritLevel[c][k][2]);
        }
        data.Level[k][1] = averages.Value();
        data.Level[k][2] = percents.Value();
    }
    SetChanges(data.Level, 2);
    return true;
}

bool TGradeTables::PrepareGradationReport()
{
    if (!PrepareGroupReport())
        return false;
    for (TQmSection* section : m_sections) {
        if (!TGeneratorUtils::IsChecked(*section))
            continue;
        for (TQmQuality* quality : section->Qualities)
            if (TGeneratorUtils::IsChecked(*quality) && !FillGradations(*quality))
                return false;
    }
    return true;
}

bool TGradeTables::FillGradations(TQmQuality& Quality)
{
    TQmObjectList crits(false);
    TGeneratorUtils::CollectQualityCheckedCrits(Quality, crits);
    std::vector<std::pair<const TQmObject*, int>> scales = {{&Quality, Quality.Scales.Count()}};
    for (const TQmObject* crit : crits)
        scales.emplace_back(crit, static_cast<const TQmCrit*>(crit)->Scales.Count());
    if (!CheckGradationCounts(
            scales, QStringLiteral("Scales6_low"),
            Term(QStringLiteral("Quality2_low"), QStringLiteral(" "), QStringLiteral(" и ")) +
                Term(QStringLiteral("Crits2_low")),
            Term(QStringLiteral("Crits2_low"))))
        return false;
    const int gradations = Quality.Scales.Count();
    const int childCount = m_group.Profiles.Count();
    const int critCount = crits.Count();
    const int levelCount = m_levels.Count();
    TQualityReportData& data = Quality.ReportData;

    // 4, 5: the children per gradation of each criterion's scale.
    SetLength3DInt(data.CritGradations, critCount, gradations, levelCount);
    SetLength3DDouble(data.CritGradationStats, critCount, levelCount, 6);
    SetLength3DDouble(data.CritGradationSpare, critCount, levelCount, 6);
    std::vector<int> counts(static_cast<size_t>(gradations));
    for (int c = 0; c < critCount; ++c) {
        TQmScaleList& scales = static_cast<TQmCrit*>(crits.Items(c))->Scales;
        scales.SortByFloat(KeyMarkFrom, true);
        for (int k = 0; k < levelCount; ++k) {
            for (int p = 0; p < childCount; ++p) {
                const int r = GradationOf(scales, data.Grades[p][c][k]);
                if (r >= 0)
                    ++data.CritGradations[c][r][k];
            }
            for (int r = 0; r < gradations; ++r)
                counts[r] = data.CritGradations[c][r][k];
            SetGradationStats(counts, data.CritGradationStats[c][k]);
        }
        SetChanges(data.CritGradationStats[c], 2);
        SetChanges(data.CritGradationStats[c], 4);
    }

    // 7, 8: the children per gradation of the quality's scale, by their
    // average over the criteria.
    SetLength2DInt(data.Gradations, gradations, levelCount);
    SetLength2DDouble(data.GradationStats, levelCount, 6);
    Quality.Scales.SortByFloat(KeyMarkFrom, true);
    for (int k = 0; k < levelCount; ++k) {
        for (int p = 0; p < childCount; ++p) {
            const int r = GradationOf(Quality.Scales, data.ChildLevel[p][k][1]);
            if (r >= 0)
                ++data.Gradations[r][k];
        }
        for (int r = 0; r < gradations; ++r)
            counts[r] = data.Gradations[r][k];
        SetGradationStats(counts, data.GradationStats[k]);
    }
    SetChanges(data.GradationStats, 2);
    SetChanges(data.GradationStats, 4);
    return true;
}

bool TGradeTables::PrepareSectionReport(T2DArrDouble& Row)
{
    if (!PrepareGradationReport())
        return false;
    TQmObjectDynArray qualities;
    m_sections.SelectQualities(KeyChecked, QStringLiteral("1"), qualities, false);
    std::vector<std::pair<const TQmObject*, int>> scales;
    for (const TQmObject* quality : qualities)
        scales.emplace_back(quality, static_cast<const TQmQuality*>(quality)->Scales.Count());
    if (!CheckGradationCounts(scales, QStringLiteral("Scales6"),
                              Term(QStringLiteral("Qualities2_low"), QStringLiteral(" ")),
                              Term(QStringLiteral("Qualities2_low"))))
        return false;

    // The rows follow the checked top-level levels; each reads the quality
    // tables at the position its level has in the preparation's level list
    // (a level missing there, a parent whose own figures are not shown, has
    // none).
    std::vector<const TQmControl*> rows;
    for (const TQmControl* control : m_controls)
        if (control->GetAsString(KeyChecked) == QStringLiteral("1"))
            rows.push_back(control);
    SetLength2DDouble(Row, static_cast<int>(rows.size()), 6);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int level = m_levels.IndexOf(rows[k]);
        if (level < 0) {
            Row[k][4] = NoMark;
            continue;
        }
        TAverage average;
        for (const TQmObject* object : qualities) {
            const auto* quality = static_cast<const TQmQuality*>(object);
            // A checked quality of an unchecked section has no tables of
            // this preparation.
            average.Add(m_prepared.count(quality) ? quality->ReportData.GradationStats[level][4]
                                                  : NoMark);
        }
        Row[k][4] = average.Value();
    }
    if (!Row.empty()) {
        const double first = Row.front()[4];
        const double last = Row.back()[4];
        Row.back()[5] = first != NoMark && last != NoMark ? last - first : NoMark;
    }
    return true;
}
