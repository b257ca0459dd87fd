#include "reports/generators/uRVGeneratorsGroupDiagCardUniversal.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "reports/generators/uRVGeneratorsHeaders.h"
#include "reports/generators/uRVGeneratorsLevelTree.h"
#include "reports/uQmRVUtils.h"

#include <cmath>

namespace {

// A value column: one level of the level list under a criterion or in a
// quality's column group, with its running sums.
struct TColumn
{
    const TQmControl* Level = nullptr;
    TGroupmentElement* Element = nullptr; // its head: "COL", "SUMVAL"
    double GroupSum = 0;                  // over the child rows of the current group
    double SumOfAverages = 0;             // of the group averages
};

std::vector<TColumn> Columns(const std::vector<TLevelEntry>& Levels)
{
    std::vector<TColumn> columns;
    for (const TLevelEntry& entry : Levels)
        columns.push_back({entry.Level, entry.Figures});
    return columns;
}

// The best value a grade can reach, which its quality level is a share of.
// A criterion's grade is the sum of the marks of its tasks, or with the
// average-marks option their average: at best the sum of the tasks' best
// marks, or the best mark of its tasks. A quality's value is the mean of its
// checked criteria's grades: at best the mean of their best sums (never below
// 1), or with averages the best mark of all its criteria's tasks.
struct TCritColumns
{
    TQmCrit* Crit = nullptr;
    double BestMark = 0;
    std::vector<TColumn> Levels;
};

struct TQualityColumns
{
    TQmQuality* Quality = nullptr;
    double BestMark = 1;
    std::vector<TCritColumns> Crits;
    std::vector<TColumn> Levels; // the quality's own column group
};

// The heads of the three summary rows of a group or of the institution: the
// average, the quality level and the dynamics.
struct TSummaryRows
{
    const TGroupmentElement* Average = nullptr;
    const TGroupmentElement* Level = nullptr;
    const TGroupmentElement* Dynamics = nullptr;
};

// A group's rows: its checked children and its summary rows.
struct TGroupRows
{
    std::vector<std::pair<const TQmProfile*, const TGroupmentElement*>> Children;
    TSummaryRows Summary;
};

// The table row a row head received.
int RowOf(const TGroupmentElement* Head)
{
    return Head->Data().GetAsInteger(KeyRow);
}

// The quality level of an average: percent of the best value, rounded half to
// even, followed by " %".
QString QualityLevelText(double Average, double BestMark)
{
    return QString::number(static_cast<qint64>(std::rint(Average / BestMark * 100.0))) +
           QStringLiteral(" %");
}

// The table of one run: the header trees, the value columns and the cells.
class TGroupCardTable
{
public:
    TGroupCardTable(TRVGenerator& Generator, TQmSectionList& Sections, TQmGroupList& Groups,
                    TQmControlList& Controls, const TQmObjectList& Grades)
        : m_generator(Generator), m_groups(Groups), m_controls(Controls), m_grades(Grades),
          m_find(&Grades)
    {
        TGeneratorUtils::CollectCheckedQualities(Sections, m_checkedQualities);
    }

    // Reads the tasks and scales the table needs; false when a read failed.
    bool ReadMissing();
    void Build();

private:
    void BuildColumns();
    void BuildRows();
    void FillChild(int Row, const TQmProfile& Child);
    // Writes the summary rows of a group of Children children and adds its
    // averages to the sums over the groups.
    void FillGroupSummary(const TSummaryRows& Rows, int Children);
    void FillInstitution(const TSummaryRows& Rows, int Groups);

    // A value cell: the grade's text on Scales in its gradation's colour. The
    // colour is kept for the further cells of the same column (Text).
    void Value(int Row, const TColumn& Column, const TQmScaleList* Scales, double Grade);
    void Text(int Row, const TColumn& Column, const QString& Text);
    // The column's summary value: the average, the quality level (when
    // LevelShown) and the dynamics.
    void Summary(const TSummaryRows& Rows, TColumn& Column, const TQmScaleList* Scales,
                 double Average, double BestMark, bool LevelShown, TDynamicController& Dynamics);

    TRVGenerator& m_generator;
    TQmObjectList m_checkedQualities{false};
    TQmGroupList& m_groups;
    TQmControlList& m_controls;
    const TQmObjectList& m_grades;
    const TFindData m_find;

    TGroupmentElemList m_cols;
    TGroupmentElemList m_rows;
    std::vector<TQualityColumns> m_qualities;
    std::vector<TGroupRows> m_groupRows;
    TSummaryRows m_institution;
    TQmRichTable* m_table = nullptr;
    QColor m_color;
};

bool TGroupCardTable::ReadMissing()
{
    for (TQmObject* object : m_checkedQualities) {
        auto& quality = static_cast<TQmQuality&>(*object);
        if (!TGeneratorUtils::EnsureQualityScales(quality))
            return false;
        // The best mark of a quality counts every criterion, checked or not.
        if (!TGeneratorUtils::EnsureCritsQuests(quality.Crits))
            return false;
        for (TQmCrit* crit : quality.Crits)
            if (TGeneratorUtils::IsChecked(*crit) && !TGeneratorUtils::EnsureCritScales(*crit))
                return false;
    }
    return true;
}

void TGroupCardTable::BuildColumns()
{
    const bool averages = TGeneratorUtils::UserFlag("AvgMarks");
    m_cols.Add(std::make_unique<TGroupmentElement>(QStringLiteral("Группа/класс"), nullptr));
    m_cols.Add(std::make_unique<TGroupmentElement>(QStringLiteral("ФИО"), nullptr));
    for (TQmObject* object : m_checkedQualities) {
        auto* quality = static_cast<TQmQuality*>(object);
        TGroupmentElement* head =
            m_cols.Add(std::make_unique<TGroupmentElement>(*quality, nullptr));
        TQualityColumns columns;
        columns.Quality = quality;
        double bestSums = 0;
        for (TQmCrit* crit : quality->Crits) {
            if (!TGeneratorUtils::IsChecked(*crit))
                continue;
            TGroupmentElement* critHead = head->AddChild(*crit);
            const double bestSum = crit->Quests.SumMaxMarks();
            bestSums += bestSum;
            columns.Crits.push_back(
                {crit, averages ? crit->Quests.MaxOfMaxMarks() : bestSum,
                 Columns(BuildLevelTree(m_controls, *critHead, TLevelOwnColumns::Average))});
        }
        columns.BestMark =
            averages || columns.Crits.empty()
                ? TGeneratorUtils::QualityMaxMark(*quality)
                : std::max(1.0, bestSums / static_cast<double>(columns.Crits.size()));
        TGroupmentElement* own = head->AddChild(QStringLiteral("Уровень показателя \"") +
                                                quality->GetAsString(KeyTitle) + QLatin1Char('"'));
        columns.Levels = Columns(BuildLevelTree(m_controls, *own, TLevelOwnColumns::Average));
        m_qualities.push_back(std::move(columns));
    }
}

void TGroupCardTable::BuildRows()
{
    const bool idInsteadName = TGeneratorUtils::UserFlag("IDInsteadLastName");
    const auto summary = [this](const QString& Owner) {
        const QString quoted = QLatin1Char('"') + Owner + QLatin1Char('"');
        const auto head = [this](const QString& Title) {
            return m_rows.Add(std::make_unique<TGroupmentElement>(Title, nullptr));
        };
        return TSummaryRows{head(QStringLiteral("В среднем, по ") + quoted),
                            head(QStringLiteral("Уровень качества по ") + quoted),
                            head(QStringLiteral("Динамика по ") + quoted)};
    };
    for (const TQmGroup* group : m_groups) {
        if (!TGeneratorUtils::IsChecked(*group))
            continue;
        TGroupmentElement* head = m_rows.Add(std::make_unique<TGroupmentElement>(*group, nullptr));
        TGroupRows rows;
        for (const TQmProfile* child : group->Profiles) {
            if (!TGeneratorUtils::IsChecked(*child))
                continue;
            TGroupmentElement* row = head->AddChild(*child);
            if (idInsteadName)
                row->Data().SetAsString(KeyTitle, child->GetAsString(KeyId));
            rows.Children.emplace_back(child, row);
        }
        rows.Summary = summary(group->GetAsString(KeyTitle));
        m_groupRows.push_back(std::move(rows));
    }
    m_institution = summary(QStringLiteral("ОУ"));
}

void TGroupCardTable::Build()
{
    BuildColumns();
    BuildRows();
    const int headerRows = std::max(0, TGeneratorUtils::MaxDepth(m_cols));
    TQmRichDocument& doc = m_generator.Editor();
    MoveCaretToEnd(doc);
    m_table = &doc.CreateTable(headerRows, 0);
    m_table->SetHeadingRowCount(headerRows);
    // The group and the child head each row (repeated in every part of a
    // table printed in parts of its columns).
    m_table->SetHeadingColCount(2);
    SetupReportTable(*m_table);
    TGeneratorUtils::BuildColHeaders(m_cols, *m_table, headerRows);
    // The row heads stand in the two title columns; a row without a child
    // level spans both.
    TGeneratorUtils::BuildRowHeaders(m_rows, *m_table, 2);

    int groupsWithChildren = 0;
    for (const TGroupRows& group : m_groupRows) {
        for (TQualityColumns& quality : m_qualities) {
            for (TCritColumns& crit : quality.Crits)
                for (TColumn& column : crit.Levels)
                    column.GroupSum = 0;
            for (TColumn& column : quality.Levels)
                column.GroupSum = 0;
        }
        for (const auto& [child, head] : group.Children)
            FillChild(RowOf(head), *child);
        // A group without checked children has no averages: its rows stay
        // empty and it does not count in the institution's divisor.
        const int children = static_cast<int>(group.Children.size());
        if (children == 0)
            continue;
        FillGroupSummary(group.Summary, children);
        ++groupsWithChildren;
    }
    if (groupsWithChildren > 0)
        FillInstitution(m_institution, groupsWithChildren);

    m_table->SetBestWidth(-100);
    doc.InsertTable(*m_table);
    doc.AddParagraph(QString(), 8, 1);
    MoveCaretToEnd(doc);
}

void TGroupCardTable::FillChild(int Row, const TQmProfile& Child)
{
    // A child without grade rows keeps an empty row.
    const int first = m_find.FindFirst(0, Child, KeyProfile, KeyId);
    if (first < 0)
        return;
    for (TQualityColumns& quality : m_qualities) {
        std::vector<double> sums(quality.Levels.size(), 0.0);
        for (TCritColumns& crit : quality.Crits) {
            const int critRow = m_find.FindInGroup(first, KeyProfile, KeyCrit, KeyId, *crit.Crit);
            if (critRow < 0)
                continue;
            for (size_t k = 0; k < crit.Levels.size(); ++k) {
                TColumn& column = crit.Levels[k];
                const int row = m_find.FindInGroup(critRow, KeyCrit, KeyCtrl, KeyId, *column.Level);
                if (row < 0)
                    continue;
                double grade = m_grades.Items(row)->GetAsFloat(KeyGrade);
                Value(Row, column, &crit.Crit->Scales, grade);
                if (grade == NoMark)
                    grade = 0;
                column.GroupSum += grade;
                sums[k] += grade;
            }
        }
        // A quality without checked criteria has no divisor: its cells stay
        // empty.
        if (quality.Crits.empty())
            continue;
        for (size_t k = 0; k < quality.Levels.size(); ++k) {
            const double value = sums[k] / static_cast<double>(quality.Crits.size());
            Value(Row, quality.Levels[k], &quality.Quality->Scales, value);
            quality.Levels[k].GroupSum += value;
        }
    }
}

void TGroupCardTable::FillGroupSummary(const TSummaryRows& Rows, int Children)
{
    TDynamicController dynamics(std::make_unique<TDynCalcRatio>(), QStringLiteral("%.2f"));
    for (TQualityColumns& quality : m_qualities) {
        for (TCritColumns& crit : quality.Crits)
            for (TColumn& column : crit.Levels) {
                const double average = column.GroupSum / Children;
                column.SumOfAverages += average;
                Summary(Rows, column, &crit.Crit->Scales, average, crit.BestMark,
                        column.GroupSum > 0, dynamics);
            }
        if (quality.Crits.empty())
            continue;
        for (TColumn& column : quality.Levels)
            Summary(Rows, column, &quality.Quality->Scales, column.GroupSum / Children,
                    quality.BestMark, true, dynamics);
    }
}

void TGroupCardTable::FillInstitution(const TSummaryRows& Rows, int Groups)
{
    TDynamicController dynamics(std::make_unique<TDynCalcRatio>(), QStringLiteral("%.2f"));
    for (TQualityColumns& quality : m_qualities) {
        // The quality's value at a level: the average of its criteria's
        // institution averages.
        std::vector<double> sums(quality.Levels.size(), 0.0);
        for (TCritColumns& crit : quality.Crits)
            for (size_t k = 0; k < crit.Levels.size(); ++k) {
                TColumn& column = crit.Levels[k];
                const double average = column.SumOfAverages / Groups;
                sums[k] += average;
                Summary(Rows, column, &crit.Crit->Scales, average, crit.BestMark,
                        column.SumOfAverages != 0, dynamics);
            }
        if (quality.Crits.empty())
            continue;
        for (size_t k = 0; k < quality.Levels.size(); ++k)
            Summary(Rows, quality.Levels[k], &quality.Quality->Scales,
                    sums[k] / static_cast<double>(quality.Crits.size()), quality.BestMark, true,
                    dynamics);
    }
}

void TGroupCardTable::Summary(const TSummaryRows& Rows, TColumn& Column, const TQmScaleList* Scales,
                              double Average, double BestMark, bool LevelShown,
                              TDynamicController& Dynamics)
{
    Value(RowOf(Rows.Average), Column, Scales, Average);
    // A best mark of 0 gives no quality level.
    Text(RowOf(Rows.Level), Column,
         LevelShown && BestMark > 0 ? QualityLevelText(Average, BestMark) : QString());
    Column.Element->Data().SetAsFloat(KeySumVal, Average);
    if (Dynamics.Add(*Column.Level, Column.Element))
        Text(RowOf(Rows.Dynamics), Column, Dynamics.Text);
}

void TGroupCardTable::Value(int Row, const TColumn& Column, const TQmScaleList* Scales,
                            double Grade)
{
    QString text;
    int color = 0;
    ScaleCellText(Scales, text, color, Grade);
    m_color = QmWinColor(color);
    Text(Row, Column, text);
}

void TGroupCardTable::Text(int Row, const TColumn& Column, const QString& Text)
{
    SetTableCellFontColor(*m_table, m_generator.Style(), Row,
                          Column.Element->Data().GetAsInteger(KeyCol), Text, 8, 1, 1, 200,
                          QmWhiteColor, m_color, TQmCellVAlign::Middle);
}

} // namespace

TRVGroupDiagCardGenUniversal::TRVGroupDiagCardGenUniversal(TQmSectionList& Sections,
                                                           TQmGroupList& Groups,
                                                           TQmControlList& Controls)
    : m_sections(Sections), m_groups(Groups), m_controls(Controls)
{}

bool TRVGroupDiagCardGenUniversal::Generate()
{
    Prologue(QPageLayout::Landscape);
    TQmObjectList grades;
    {
        TQmObjectList levels(false);
        TQmObjectList crits(false);
        TQmObjectList children(false);
        TGeneratorUtils::CollectCheckedControls(m_controls, levels);
        TGeneratorUtils::CollectCheckedCrits(m_sections, crits);
        TGeneratorUtils::CollectCheckedProfiles(m_groups, children);
        if (!TDBReportData::Execute(&crits, &children, &levels,
                                    TGeneratorUtils::UserFlag("AvgMarks") ? 1 : 0, &grades,
                                    nullptr))
            return false;
    }
    TGroupCardTable table(*this, m_sections, m_groups, m_controls, grades);
    if (!table.ReadMissing())
        return false;

    TQmRichDocument& doc = Editor();
    doc.AddParagraph(Term(QStringLiteral("GroupDiagCard1")), 13, 1);
    doc.AddParagraph(QString(), 8, 1);
    MoveCaretToEnd(doc);
    table.Build();
    return true;
}

std::unique_ptr<TRVGenerator> NewGroupDiagCardUniversal(const TRVReportInputs& Inputs)
{
    return std::make_unique<TRVGroupDiagCardGenUniversal>(*Inputs.Sections, *Inputs.Groups,
                                                          *Inputs.Controls);
}
