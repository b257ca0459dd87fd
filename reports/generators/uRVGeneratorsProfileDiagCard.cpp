#include "reports/generators/uRVGeneratorsProfileDiagCard.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "reports/generators/uRVGeneratorsHeaders.h"
#include "reports/uQmRVUtils.h"

#include <QHash>
#include <functional>
#include <vector>

namespace {

// A next answer lies more than 0 and less than this above the chosen mark.
constexpr double NextAnswerRange = 1000000;

// The quality's sum of the grades of level-list entry Index.
QString SumKey(int Index)
{
    return QStringLiteral("Ctrl") + QString::number(Index);
}

// The columns of one level-list entry in every child's table: where its
// grade goes and, for a top-level level with "AvgShow", where the
// description of the grade's gradation goes (-1: no such column).
struct TEntryCols
{
    int Value = -1;
    int Level = -1;
};

// How a task's chosen mark is judged.
struct TProblemRule
{
    bool CritGrade = false;  // each criterion's "RECOM_DIRECT" and "RECOM_BOUND"
    bool Recommends = false; // the bound Bound
    bool Below = false;      // with Recommends: a mark below the bound
    bool Above = false;      // with Recommends and not Below: a mark above it
    double Bound = 0;

    bool Active() const { return CritGrade || Recommends; }

    bool IsProblem(const TQmCrit& Crit, double Mark) const
    {
        if (CritGrade) {
            const int direct = Crit.GetAsInteger(KeyRecomDirect);
            const double bound = Crit.GetAsFloat(KeyRecomBound);
            return (direct == 0 && Mark < bound) || (direct == 1 && Mark > bound);
        }
        if (Recommends) {
            if (Below)
                return Mark < Bound;
            if (Above)
                return Mark > Bound;
        }
        return false;
    }
};

// The first chosen answer of Quest; nullptr when none is chosen.
const TQmQuestAnswer* ChosenAnswer(const TQmQuest& Quest)
{
    for (const TQmQuestAnswer* answer : Quest.Answers)
        if (answer->GetAsString(KeyChecked) == QLatin1String("1"))
            return answer;
    return nullptr;
}

// The answer of Quest whose mark lies the least above Mark (the first of
// equal ones); nullptr when none lies above it within the range.
const TQmQuestAnswer* NextAnswer(const TQmQuest& Quest, double Mark)
{
    const TQmQuestAnswer* next = nullptr;
    double step = 0;
    for (const TQmQuestAnswer* answer : Quest.Answers) {
        const double d = answer->GetAsFloat(KeyMark) - Mark;
        if (d > 0 && d < NextAnswerRange && (!next || d < step)) {
            next = answer;
            step = d;
        }
    }
    return next;
}

using TReadGrades = std::function<bool(const TQmObjectList& Crits, const TQmObjectList& Children,
                                       const TQmObjectList& Levels, int Kind, TQmObjectList& Rows)>;

// One run of the card: the working objects of Generate.
class TProfileCard
{
public:
    TProfileCard(TRVGenerator& Generator, TQmSectionList& Sections, const TQmGroupList& Groups,
                 const TQmControlList& Controls, TReadGrades ReadGrades);
    bool Run();

private:
    void BuildHeaderTree();
    void AddLevelElement(TGroupmentElement* Parent, const TQmControl& Level);
    // Reads the columns the header builder gave the leaves.
    void TakeColumns();
    // The tasks and answers of the checked criteria and the answers the
    // children chose on the levels a criterion may be judged on: each entry
    // of the level list and its child levels.
    bool ReadForProblems(const TQmObjectList& Crits);
    bool AddChildTable(const TQmProfile& Child, int Number, int FirstRow);
    bool AddQualityRows(TQmRichTable& Table, TQmQuality& Quality, const TQmProfile& Child,
                        int FirstRow);
    bool AddCritRow(TQmRichTable& Table, TQmQuality& Quality, TQmCrit& Crit,
                    const TQmProfile& Child, int CritRow);
    void AddQualityRow(TQmRichTable& Table, TQmQuality& Quality, int Crits, int FirstCritRow);
    // Writes Value on Scales into the entry's cells of Row.
    void WriteGrade(TQmRichTable& Table, int Row, const TEntryCols& Cols,
                    const TQmScaleList& Scales, double Value, const QColor& Back);
    bool WriteProblems(TQmRichTable& Table, int Row, TQmCrit& Crit, const TQmProfile& Child,
                       int Judged);
    QString ChildName(const TQmProfile& Child) const;

    TRVGenerator& m_gen;
    TQmRichDocument& m_doc;
    TQmSectionList& m_sections;
    const TQmGroupList& m_groups;
    const TQmControlList& m_controls;
    const TReadGrades m_readGrades;

    const bool m_avgShow;
    const bool m_perspective;
    TProblemRule m_rule;

    TQmObjectList m_levels{false};
    TQmObjectList m_children{false};
    TQmObjectList m_rows;
    TFindData m_find{&m_rows};
    TQmChosenAnswers m_chosen;
    // The level the child's answers were found on, below a judged level.
    TQmControl m_spare;

    TGroupmentElemList m_header;
    int m_headerRows = 0;
    // The elements of the value column and of the "Уровень" column of each
    // level, and of the two text columns.
    QHash<const TQmObject*, TGroupmentElement*> m_valueElems;
    QHash<const TQmObject*, TGroupmentElement*> m_levelElems;
    TGroupmentElement* m_problemsElem = nullptr;
    TGroupmentElement* m_perspectiveElem = nullptr;
    std::vector<TEntryCols> m_cols;
    int m_problemsCol = -1;
    int m_perspectiveCol = -1;
};

TProfileCard::TProfileCard(TRVGenerator& Generator, TQmSectionList& Sections,
                           const TQmGroupList& Groups, const TQmControlList& Controls,
                           TReadGrades ReadGrades)
    : m_gen(Generator), m_doc(Generator.Editor()), m_sections(Sections), m_groups(Groups),
      m_controls(Controls), m_readGrades(std::move(ReadGrades)),
      m_avgShow(TGeneratorUtils::UserFlag(QStringLiteral("AvgShow"))),
      m_perspective(TGeneratorUtils::UserFlag(QStringLiteral("PerspectiveShow")))
{
    m_rule.CritGrade = TGeneratorUtils::UserFlag(QStringLiteral("CheckCritGrade"));
    m_rule.Recommends = TGeneratorUtils::UserFlag(QStringLiteral("ShowRecommends"));
    m_rule.Below = TGeneratorUtils::UserFlag(QStringLiteral("UseBelowDirect"));
    m_rule.Above = TGeneratorUtils::UserFlag(QStringLiteral("UseAboveDirect"));
    m_rule.Bound =
        UserSettings ? UserSettings->GetAsFloat(QStringLiteral("RecommendMinMark")) : 0.0;
}

bool TProfileCard::Run()
{
    TGeneratorUtils::CollectCheckedControls(m_controls, m_levels);
    TGeneratorUtils::CollectCheckedProfiles(m_groups, m_children);
    {
        TQmObjectList crits(false);
        TGeneratorUtils::CollectCheckedCrits(m_sections, crits);
        const int kind = TGeneratorUtils::UserFlag(QStringLiteral("AvgMarks")) ? 1 : 0;
        if (!m_readGrades(crits, m_children, m_levels, kind, m_rows))
            return false;
        if (m_rule.Active() && !ReadForProblems(crits))
            return false;
    }

    m_doc.AddParagraph(Term(QStringLiteral("ProfileDiagCard")), 13, 1);
    m_doc.AddParagraph(QString(), 8, 1);
    MoveCaretToEnd(m_doc);

    BuildHeaderTree();
    for (int i = 0; i < m_children.Count(); ++i) {
        const auto* child = static_cast<const TQmProfile*>(m_children.Items(i));
        const int first = m_find.FindFirst(0, *child, KeyProfile, KeyId);
        if (first < 0)
            continue;
        if (!AddChildTable(*child, i + 1, first))
            return false;
    }
    return true;
}

bool TProfileCard::ReadForProblems(const TQmObjectList& Crits)
{
    if (!TGeneratorUtils::ReadCritsAfresh(Crits, QStringLiteral("IDQ, CRIT_ID, TITLE"),
                                          QStringLiteral("IDQA, QUEST_ID, MARK, TITLE"), false))
        return false;
    QList<int> levels;
    for (const TQmObject* item : m_levels) {
        levels.append(item->GetAsInteger(KeyId));
        for (const TQmControl* child : static_cast<const TQmControl*>(item)->Controls)
            levels.append(child->GetAsInteger(KeyId));
    }
    QList<int> children;
    for (const TQmObject* child : m_children)
        children.append(child->GetAsInteger(KeyId));
    return TDBChosenAnswersReadCmd::Execute(levels, children, &m_chosen);
}

void TProfileCard::BuildHeaderTree()
{
    m_header.Add(std::make_unique<TGroupmentElement>(QStringLiteral("Показатель"), nullptr));
    m_header.Add(std::make_unique<TGroupmentElement>(QStringLiteral("Компонент"), nullptr));
    for (const TQmControl* level : m_controls)
        if (TGeneratorUtils::IsChecked(*level))
            AddLevelElement(nullptr, *level);
    m_problemsElem = m_header.Add(
        std::make_unique<TGroupmentElement>(QStringLiteral("Выявленные проблемы"), nullptr));
    if (m_perspective)
        m_perspectiveElem = m_header.Add(std::make_unique<TGroupmentElement>(
            QStringLiteral("Зона ближайшего развития"), nullptr));
    m_headerRows = std::max(0, TGeneratorUtils::MaxDepth(m_header));
}

// A level's element (a copy of its record, so its title heads its columns)
// below Parent, or a root when Parent is nullptr; the elements of its checked
// child levels below it, then its "Средний балл" and, for a top-level level,
// "Уровень" when "AvgShow" is on. The element that takes the level's grades
// is remembered.
void TProfileCard::AddLevelElement(TGroupmentElement* Parent, const TQmControl& Level)
{
    TGroupmentElement* element =
        Parent ? Parent->AddChild(Level)
               : m_header.Add(std::make_unique<TGroupmentElement>(Level, nullptr));
    const bool top = Level.Parent == nullptr;
    if (TGeneratorUtils::CountChecked(Level.Controls) > 0) {
        for (const TQmControl* child : Level.Controls)
            if (TGeneratorUtils::IsChecked(*child))
                AddLevelElement(element, *child);
        if (m_avgShow)
            m_valueElems.insert(&Level, element->AddChild(QStringLiteral("Средний балл")));
        if (m_avgShow && top)
            m_levelElems.insert(&Level, element->AddChild(QStringLiteral("Уровень")));
    } else if (m_avgShow && top) {
        m_valueElems.insert(&Level, element->AddChild(QStringLiteral("Средний балл")));
        m_levelElems.insert(&Level, element->AddChild(QStringLiteral("Уровень")));
    } else {
        m_valueElems.insert(&Level, element);
    }
}

void TProfileCard::TakeColumns()
{
    const auto col = [](const TGroupmentElement* Element) {
        return Element ? Element->Data().GetAsInteger(KeyCol) : -1;
    };
    m_cols.assign(static_cast<size_t>(m_levels.Count()), TEntryCols());
    for (int j = 0; j < m_levels.Count(); ++j) {
        const TQmObject* level = m_levels.Items(j);
        m_cols[static_cast<size_t>(j)] = {col(m_valueElems.value(level)),
                                          col(m_levelElems.value(level))};
    }
    m_problemsCol = col(m_problemsElem);
    m_perspectiveCol = col(m_perspectiveElem);
}

QString TProfileCard::ChildName(const TQmProfile& Child) const
{
    if (TGeneratorUtils::UserFlag(QStringLiteral("IDInsteadLastName")))
        return Child.GetAsString(KeyId);
    return Child.FullName().trimmed();
}

bool TProfileCard::AddChildTable(const TQmProfile& Child, int Number, int FirstRow)
{
    m_doc.AddParagraph(QString(), 8, 1);
    m_doc.AddParagraph(QString::number(Number) + QStringLiteral(") ") + ChildName(Child), 6, 0);
    MoveCaretToEnd(m_doc);

    TQmRichTable& table = m_doc.CreateTable(m_headerRows, 0);
    // The heading rows repeat on every page the table continues on.
    table.SetHeadingRowCount(m_headerRows);
    // The quality and the criterion head each row (a table too wide for
    // the paper repeats them in every part of its columns).
    table.SetHeadingColCount(2);
    SetupReportTable(table);
    TGeneratorUtils::BuildColHeaders(m_header, table, m_headerRows);
    TakeColumns();
    for (const TQmSection* section : m_sections) {
        if (!TGeneratorUtils::IsChecked(*section))
            continue;
        for (TQmQuality* quality : section->Qualities)
            if (TGeneratorUtils::IsChecked(*quality) &&
                !AddQualityRows(table, *quality, Child, FirstRow))
                return false;
    }
    table.SetBestWidth(-100);
    m_doc.InsertTable(table);
    m_doc.AddParagraph(QString(), 8, 1);
    MoveCaretToEnd(m_doc);
    return true;
}

bool TProfileCard::AddQualityRows(TQmRichTable& Table, TQmQuality& Quality, const TQmProfile& Child,
                                  int FirstRow)
{
    for (int j = 0; j < m_levels.Count(); ++j)
        Quality.SetAsFloat(SumKey(j), 0);
    const int firstCritRow = Table.RowCount();
    int crits = 0;
    for (TQmCrit* crit : Quality.Crits) {
        if (!TGeneratorUtils::IsChecked(*crit))
            continue;
        ++crits;
        const int critRow = m_find.FindInGroup(FirstRow, KeyProfile, KeyCrit, KeyId, *crit);
        if (critRow >= 0 && !AddCritRow(Table, Quality, *crit, Child, critRow))
            return false;
    }
    if (!TGeneratorUtils::EnsureQualityScales(Quality))
        return false;
    AddQualityRow(Table, Quality, crits, firstCritRow);
    return true;
}

bool TProfileCard::AddCritRow(TQmRichTable& Table, TQmQuality& Quality, TQmCrit& Crit,
                              const TQmProfile& Child, int CritRow)
{
    Table.AppendRows(1);
    const int row = Table.RowCount() - 1;
    SetTableCell(Table, row, 0, QString(), 8, 1, -1, 100, QmWhiteColor, TQmCellVAlign::Middle);
    SetTableCell(Table, row, 1, Crit.GetAsString(KeyTitle), 8, 1, -1, 200, QmWhiteColor,
                 TQmCellVAlign::Middle);
    if (!TGeneratorUtils::EnsureCritScales(Crit))
        return false;

    int judged = 0;
    for (int j = 0; j < m_levels.Count(); ++j) {
        const int found = m_find.FindInGroup(CritRow, KeyCrit, KeyCtrl, KeyId, *m_levels.Items(j));
        if (found < 0)
            continue;
        const double grade = m_rows.Items(found)->GetAsFloat(KeyGrade);
        WriteGrade(Table, row, m_cols[static_cast<size_t>(j)], Crit.Scales, grade, QmWhiteColor);
        if (grade != NoMark)
            Quality.SetAsFloat(SumKey(j), Quality.GetAsFloat(SumKey(j)) + grade);
        if (grade > 0)
            judged = j;
    }
    if (!m_rule.Active())
        return true;
    return WriteProblems(Table, row, Crit, Child, judged);
}

void TProfileCard::WriteGrade(TQmRichTable& Table, int Row, const TEntryCols& Cols,
                              const TQmScaleList& Scales, double Value, const QColor& Back)
{
    QString text;
    int color = 0;
    ScaleCellText(&Scales, text, color, Value);
    SetTableCellFontColor(Table, m_gen.Style(), Row, Cols.Value, text, 8, 1, -1, 200, Back,
                          QmWinColor(color), TQmCellVAlign::Middle);
    if (Cols.Level < 0)
        return;
    const TQmScale* gradation = Scales.FindByMark(Value);
    SetTableCellFontColor(Table, m_gen.Style(), Row, Cols.Level,
                          gradation ? gradation->GetAsString(KeyDescription) : QString(), 8, 1, -1,
                          200, Back, QmWinColor(gradation ? gradation->GetAsInteger(KeyColor) : 0),
                          TQmCellVAlign::Middle);
}

// The quality row after the criterion rows from FirstCritRow on: the column-0
// cells of those rows merged into one band of the quality's colour that runs
// into the quality row, the quality's title across columns 0 and 1, and each
// entry's average over the quality's Crits checked criteria (the cells stay
// empty without any).
void TProfileCard::AddQualityRow(TQmRichTable& Table, TQmQuality& Quality, int Crits,
                                 int FirstCritRow)
{
    const int critRows = Table.RowCount() - FirstCritRow;
    Table.AppendRows(1);
    const int row = Table.RowCount() - 1;
    TQmCellBorders borders = Table.CellBorders(row, 0);
    borders.Top = false;
    Table.SetCellBorders(row, 0, borders);
    if (critRows > 0) {
        if (critRows > 1)
            Table.MergeCells(FirstCritRow, 0, 1, critRows);
        SetTableCell(Table, FirstCritRow, 0, QString(), 8, 1, -1, 100, ProfileCardQualityColor,
                     TQmCellVAlign::Middle);
        TQmCellBorders band = Table.CellBorders(FirstCritRow, 0);
        band.Bottom = false;
        Table.SetCellBorders(FirstCritRow, 0, band);
    }
    SetTableCell(Table, row, 0, Quality.GetAsString(KeyTitle), 8, 1, -1, 200,
                 ProfileCardQualityColor, TQmCellVAlign::Middle);
    Table.MergeCells(row, 0, 2, 1);

    for (int j = 0; j < m_levels.Count(); ++j) {
        const TEntryCols& cols = m_cols[static_cast<size_t>(j)];
        if (Crits > 0) {
            WriteGrade(Table, row, cols, Quality.Scales, Quality.GetAsFloat(SumKey(j)) / Crits,
                       ProfileCardQualityColor);
            continue;
        }
        for (const int col : {cols.Value, cols.Level})
            if (col >= 0)
                SetTableCell(Table, row, col, QString(), 8, 1, -1, 200, ProfileCardQualityColor,
                             TQmCellVAlign::Middle);
    }
    for (const int col : {m_problemsCol, m_perspectiveCol})
        if (col >= 0)
            SetTableCell(Table, row, col, QString(), 8, 0, -1, 0, ProfileCardQualityColor,
                         TQmCellVAlign::Top);
}

// The tasks of Crit whose chosen answer on the judged level breaks the rule,
// and the next answer up on each, into the row's two text columns. The level
// judged is the level of entry Judged, or the child level of it on which the
// child answered the criterion when it has child levels and one is found.
bool TProfileCard::WriteProblems(TQmRichTable& Table, int Row, TQmCrit& Crit,
                                 const TQmProfile& Child, int Judged)
{
    const auto* level = static_cast<const TQmControl*>(m_levels.Items(Judged));
    int levelId = level->GetAsInteger(KeyId);
    if (!level->Controls.IsEmpty()) {
        m_spare.Clear();
        if (!TDBFindCtrlWithMarkCmd::Execute(level, &Crit, &Child, &m_spare))
            return false;
        if (m_spare.HasName(KeyId))
            levelId = m_spare.GetAsInteger(KeyId);
    }

    m_chosen.MarkChosen(Crit.Quests, levelId, Child.GetAsInteger(KeyId));

    QString problems;
    QString perspective;
    for (const TQmQuest* quest : Crit.Quests) {
        const TQmQuestAnswer* chosen = ChosenAnswer(*quest);
        if (!chosen)
            continue;
        const double mark = chosen->GetAsFloat(KeyMark);
        if (!m_rule.IsProblem(Crit, mark))
            continue;
        problems += QStringLiteral("- ") + quest->GetAsString(KeyTitle) + CRLF;
        if (!m_perspective)
            continue;
        if (const TQmQuestAnswer* next = NextAnswer(*quest, mark))
            perspective += QStringLiteral("- ") + next->GetAsString(KeyTitle) + CRLF;
    }
    problems = problems.trimmed();
    perspective = perspective.trimmed();
    if (!problems.isEmpty())
        SetTableCell(Table, Row, m_problemsCol, problems, 8, 0, 0, 0, QmWhiteColor,
                     TQmCellVAlign::Top);
    if (m_perspective && !perspective.isEmpty())
        SetTableCell(Table, Row, m_perspectiveCol, perspective, 8, 0, 0, 0, QmWhiteColor,
                     TQmCellVAlign::Top);
    return true;
}

} // namespace

TRVProfileDiagCardGenUniversal::TRVProfileDiagCardGenUniversal(TQmSectionList* Sections,
                                                               TQmGroupList* Groups,
                                                               TQmControlList* Controls)
    : m_sections(Sections), m_groups(Groups), m_controls(Controls)
{}

bool TRVProfileDiagCardGenUniversal::Generate()
{
    Prologue(QPageLayout::Landscape);
    TProfileCard card(*this, *m_sections, *m_groups, *m_controls,
                      [this](const TQmObjectList& Crits, const TQmObjectList& Children,
                             const TQmObjectList& Levels, int Kind, TQmObjectList& Rows) {
                          return ReadGrades(Crits, Children, Levels, Kind, Rows);
                      });
    if (card.Run())
        return true;
    Editor().Clear();
    return false;
}

bool TRVProfileDiagCardGenUniversal::ReadGrades(const TQmObjectList& Crits,
                                                const TQmObjectList& Children,
                                                const TQmObjectList& Levels, int Kind,
                                                TQmObjectList& Rows)
{
    return TDBReportData::Execute(&Crits, &Children, &Levels, Kind, &Rows);
}

std::unique_ptr<TRVGenerator> NewProfileDiagCard(const TRVReportInputs& Inputs)
{
    return std::make_unique<TRVProfileDiagCardGenUniversal>(Inputs.Sections, Inputs.Groups,
                                                            Inputs.Controls);
}
