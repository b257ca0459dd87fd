/*
 * Builds the group diagnostic card into the generator's document: a heading, then for each checked
 * section a numbered list of its checked qualities, then the legend of the level codes. Each
 * quality gets a table of children against criterion-and-level columns, an average row and its
 * criteria's scales. Generate creates one TGroupCard per run, and its constructor picks the
 * levels. Run reads the criteria and the chosen answers once, before any table, because every
 * result cell is computed from them. A std::exception thrown during the run reaches Generate,
 * which logs it and clears the document.
 */
#include "reports/generators/uRVGeneratorsGroupDiagCard.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "reports/generators/uRVGeneratorsCritCard.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVReports.h"

namespace {

// Text styles of the report style sheet (TRVGenerator).
constexpr int StyleHeader = 6;
constexpr int StyleNormal = 8;
constexpr int StyleSection = 13;
// Paragraph styles: built-in left and centred, report left, centred, right.
constexpr int ParaLeft = 0;
constexpr int ParaCentred = 1;
constexpr int ParaReportLeft = 2;
constexpr int ParaReportCentred = 3;
constexpr int ParaReportRight = 5;

// Column widths passed to SetTableCell for the number, name and average-caption cells.
constexpr int NumberWidth = 30;
constexpr int NameWidth = 200;
constexpr int AverageCaptionWidth = 50;

// One run of the card: the working objects of Generate. Every failure is an
// EQmError.
class TGroupCard
{
public:
    TGroupCard(TRVGenerator& Generator, TQmSectionList& Sections, TQmGroup& Group,
               TQmControlList& Controls);
    void Run();

private:
    void Heading();
    void ReadResults();
    void AddSection(TQmSection& Section);
    void AddQuality(TQmQuality& Quality, int Number);
    // The block of columns of each checked criterion for the child on row Row.
    void AddChildResults(TQmRichTable& Table, TQmQuality& Quality, const TQmObjectList& Crits,
                         int Child, int Row, T3DArrDouble& Results);
    void AddAverageRow(TQmRichTable& Table, TQmQuality& Quality, const TQmObjectList& Crits,
                       const T3DArrDouble& Results);
    void AddScales(TQmQuality& Quality);
    void AddLegend();
    void EmptyLine();
    QString ChildName(const TQmProfile& Child) const;

    TRVGenerator& m_gen;
    TQmRichDocument& m_doc;
    TQmSectionList& m_sections;
    TQmGroup& m_group;
    TQmControlList& m_controls;
    // Both flags are read once, when the card is built: averages instead of sums of marks, and the
    // child's id instead of the name in the name column and its heading.
    const bool m_avgMarks;
    const bool m_idInsteadName;
    // The checked top-level levels, in list order.
    TQmObjectList m_levels{false};
    // Filled by ReadResults; MarkChosen applies it to a criterion's tasks for one level and child.
    // It stays empty when there are no checked criteria or no children.
    TQmChosenAnswers m_chosen;
};

TGroupCard::TGroupCard(TRVGenerator& Generator, TQmSectionList& Sections, TQmGroup& Group,
                       TQmControlList& Controls)
    : m_gen(Generator), m_doc(Generator.Editor()), m_sections(Sections), m_group(Group),
      m_controls(Controls), m_avgMarks(TGeneratorUtils::UserFlag("AvgMarks")),
      m_idInsteadName(TGeneratorUtils::UserFlag("IDInsteadLastName"))
{
    // Only the list's own entries are tested, not their descendants, so the Д codes number the
    // checked top-level levels in list order.
    for (TQmControl* level : m_controls)
        if (TGeneratorUtils::IsChecked(*level))
            m_levels.Add(level);
}

void TGroupCard::Run()
{
    Heading();
    ReadResults();
    // The reads come before the sections so every table can use m_chosen and the freshly read
    // criteria; the legend comes after all tables.
    for (TQmSection* section : m_sections)
        if (section->GetAsBoolean(KeyChecked))
            AddSection(*section);
    AddLegend();
}

void TGroupCard::Heading()
{
    m_doc.AddParagraph(Term(QStringLiteral("GroupDiagCard")), StyleSection, ParaCentred);
    EmptyLine();
    m_doc.AddParagraph(m_group.GetAsString(KeyTitle), StyleSection, ParaCentred);
    MoveCaretToEnd(m_doc);
}

// The checked criteria once, with their scales, tasks and answers (only the
// columns the card needs), and the answers the children chose on the levels.
void TGroupCard::ReadResults()
{
    TQmObjectList crits(false);
    TGeneratorUtils::CollectCheckedCrits(m_sections, crits);
    if (!TGeneratorUtils::ReadCritsAfresh(crits, QStringLiteral("IDQ, CRIT_ID"),
                                          QStringLiteral("IDQA, QUEST_ID, MARK"), true))
        throw EQmError(QStringLiteral("критерии не прочитаны"));
    for (TQmObject* crit : crits)
        crit->SetAsBoolean(KeyReadScales, false);
    // With no criteria or no children, the chosen answers are not read; the tables then have no
    // result columns or no child rows.
    if (crits.IsEmpty() || m_group.Profiles.IsEmpty())
        return;
    if (!TDBChosenAnswersReadCmd::Execute(&m_levels, &m_group.Profiles, &m_chosen))
        throw EQmError(QStringLiteral("выбранные ответы не прочитаны"));
}

void TGroupCard::AddSection(TQmSection& Section)
{
    EmptyLine();
    m_doc.AddParagraph(Section.GetAsString(KeyTitle), StyleSection, ParaLeft);
    MoveCaretToEnd(m_doc);
    // Numbering counts only checked qualities: checked qualities at positions 1 and 3 become "1)"
    // and "2)".
    int number = 1;
    for (TQmQuality* quality : Section.Qualities)
        if (quality->GetAsBoolean(KeyChecked))
            AddQuality(*quality, number++);
}

void TGroupCard::AddQuality(TQmQuality& Quality, int Number)
{
    EmptyLine();
    m_doc.AddParagraph(QString::number(Number) + QStringLiteral(") ") +
                           Quality.GetAsString(KeyTitle),
                       StyleHeader, ParaLeft);
    MoveCaretToEnd(m_doc);

    // Two heading rows: the criteria over the levels (Д1, Д2...) under them.
    TQmRichTable& table = m_doc.CreateTable(2, 2);
    table.SetHeadingRowCount(2);
    // The child's number and name head each row (repeated in every part of
    // a table printed in parts of its columns).
    table.SetHeadingColCount(2);
    SetupReportTable(table);
    // The criteria columns right of these two title cells are appended by AddChildResults on the
    // first child.
    SetTableCell(table, 0, 0, QStringLiteral("№ п/п"), StyleHeader, ParaReportCentred, -1,
                 NumberWidth, QmBtnFaceColor, TQmCellVAlign::Top);
    // Without the Terms dictionary, the id heading is left empty.
    const QString nameTitle =
        m_idInsteadName ? (Terms ? Terms->GetAsString(QStringLiteral("ProfileID")) : QString())
                        : QStringLiteral("ФИО");
    SetTableCell(table, 0, 1, nameTitle, StyleHeader, ParaReportCentred, -1, NameWidth,
                 QmBtnFaceColor, TQmCellVAlign::Top);
    // Each title cell is merged down over both heading rows.
    table.MergeCells(0, 0, 1, 2);
    table.MergeCells(0, 1, 1, 2);

    TQmObjectList crits(false);
    TGeneratorUtils::CollectQualityCheckedCrits(Quality, crits);
    T3DArrDouble results;
    // Indexed by child, by the criterion's position among all of the quality's criteria (checked
    // or not), and by level; AddAverageRow reads it back with the same indices.
    SetLength3DDouble(results, m_group.Profiles.Count(), Quality.Crits.Count(), m_levels.Count());
    for (int child = 0; child < m_group.Profiles.Count(); ++child) {
        const TQmProfile& profile = *m_group.Profiles.Items(child);
        table.AppendRows(1);
        // The new row is the last: two heading rows plus one per earlier child, so the third child
        // lands on row 4.
        const int row = table.RowCount() - 1;
        SetTableCell(table, row, 0, QString::number(child + 1), StyleNormal, ParaReportLeft, -1,
                     NumberWidth, QmWhiteColor, TQmCellVAlign::Top);
        SetTableCell(table, row, 1, ChildName(profile), StyleNormal, ParaReportLeft, -1, NameWidth,
                     QmWhiteColor, TQmCellVAlign::Top);
        AddChildResults(table, Quality, crits, child, row, results);
    }
    // The average row comes after every child row, once Results holds all values.
    AddAverageRow(table, Quality, crits, results);
    table.SetBestWidth(-100);
    m_doc.InsertTable(table);
    EmptyLine();
    MoveCaretToEnd(m_doc);
    AddScales(Quality);
    MoveCaretToEnd(m_doc);
}

void TGroupCard::AddChildResults(TQmRichTable& Table, TQmQuality& Quality,
                                 const TQmObjectList& Crits, int Child, int Row,
                                 T3DArrDouble& Results)
{
    const int levels = m_levels.Count();
    // Only fails when a criterion has to be shown; a quality without checked criteria gets a table
    // of names alone even with no level.
    if (!Crits.IsEmpty() && levels == 0)
        throw EQmError(QStringLiteral("не выбран ни один уровень диагностики"));
    const int childId = m_group.Profiles.Items(Child)->GetAsInteger(KeyId);
    for (int b = 0; b < Crits.Count(); ++b) {
        auto& crit = *static_cast<TQmCrit*>(Crits.Items(b));
        // The criterion's position among all of the quality's criteria: the second index of
        // Results.
        const int critIndex = Quality.Crits.IndexOf(&crit);
        // The criterion carries the child's id, and below the level's id, while its marks are
        // computed.
        crit.SetAsInteger(KeyProfileId, childId);
        // Each criterion owns `levels` consecutive columns after the two title columns: with 3
        // levels, criterion b=1 takes columns 5 to 7.
        const int x = 2 + levels * b;
        // True only on the first child, since later children find the columns already appended.
        // The title then spans the criterion's level columns in the first heading row.
        if (Table.ColCount() <= x) {
            Table.AppendCols(levels);
            SetTableCell(Table, 0, x, crit.GetAsString(KeyTitle), StyleNormal, ParaCentred, -1, 0,
                         QmBtnFaceColor, TQmCellVAlign::Top);
            Table.MergeCells(0, x, levels, 1);
        }
        for (int j = 0; j < levels; ++j) {
            // The level codes are written into the second heading row once, on the first child.
            if (Child == 0)
                SetTableCell(Table, 1, x + j, QStringLiteral("Д") + QString::number(j + 1),
                             StyleHeader, ParaCentred, -1, 0, QmWhiteColor, TQmCellVAlign::Top);
            const int levelId = m_levels.Items(j)->GetAsInteger(KeyId);
            crit.SetAsInteger(KeyControlId, levelId);
            // Marks this child's answers on this level, so the sum or average below counts only
            // them.
            m_chosen.MarkChosen(crit.Quests, levelId, childId);
            const double result =
                m_avgMarks ? crit.Quests.AvgMark() : crit.Quests.SumCheckedMarks();
            Results[Child][critIndex][j] = result;
            // A NoMark result is still stored in Results but leaves the cell empty.
            if (result == NoMark)
                continue;
            QString text;
            int color = 0;
            ScaleCellText(&crit.Scales, text, color, result);
            SetTableCellFontColor(Table, m_gen.Style(), Row, x + j, text, StyleNormal, ParaCentred,
                                  -1, 0, QmWhiteColor, QmWinColor(color), TQmCellVAlign::Top);
        }
    }
}

void TGroupCard::AddAverageRow(TQmRichTable& Table, TQmQuality& Quality, const TQmObjectList& Crits,
                               const T3DArrDouble& Results)
{
    Table.AppendRows(1);
    const int row = Table.RowCount() - 1;
    // The caption spans both title cells of the new row.
    Table.MergeCells(row, 0, 2, 1);
    SetTableCell(Table, row, 0, QStringLiteral("Средний балл:"), StyleHeader, ParaReportRight, -1,
                 AverageCaptionWidth, QmWhiteColor, TQmCellVAlign::Top);
    const int levels = m_levels.Count();
    for (int b = 0; b < Crits.Count(); ++b) {
        const int critIndex = Quality.Crits.IndexOf(Crits.Items(b));
        for (int j = 0; j < levels; ++j) {
            double sum = 0;
            int count = 0;
            for (int child = 0; child < m_group.Profiles.Count(); ++child) {
                // The value and count, as CountAvgValue leaves them, feed the sum. A criterion and
                // level with a count of zero keep an empty cell rather than dividing by zero.
                double value = Results[child][critIndex][j];
                CountAvgValue(value, count);
                sum += value;
            }
            if (count == 0)
                continue;
            // Same column formula as AddChildResults. The average is written with at most two
            // decimals: a sum of 10 over a count of 3 gives 3.33.
            SetTableCell(Table, row, 2 + levels * b + j, FloatToStrTrim(sum / count, 2),
                         StyleHeader, ParaReportCentred, -1, 0, QmWhiteColor, TQmCellVAlign::Top);
        }
    }
}

void TGroupCard::AddScales(TQmQuality& Quality)
{
    EmptyLine();
    m_doc.AddParagraph(Term(QStringLiteral("Scaleses"), QString(), QStringLiteral(":")),
                       StyleHeader, ParaLeft);
    int number = 0;
    for (TQmCrit* crit : Quality.Crits) {
        // Only criteria whose KeyChecked reads as the string "1" are listed, and the numbering
        // counts them alone.
        if (crit->GetAsString(KeyChecked) != QLatin1String("1"))
            continue;
        EmptyLine();
        m_doc.AddParagraph(QString::number(++number) + QStringLiteral(". ") +
                               crit->GetAsString(KeyTitle),
                           StyleNormal, ParaLeft);
        TRVCritGenerator::InsertScaleTable(m_doc, crit->Scales);
    }
}

void TGroupCard::AddLegend()
{
    EmptyLine();
    m_doc.AddParagraph(QStringLiteral("Обозначения:"), StyleHeader, ParaLeft);
    // Walks m_levels in the same order as the column headings, so each Д code here names the level
    // of the matching column.
    for (int j = 0; j < m_levels.Count(); ++j)
        m_doc.AddParagraph(QStringLiteral("Д") + QString::number(j + 1) + QStringLiteral(" - ") +
                               m_levels.Items(j)->GetAsString(KeyTitle),
                           StyleNormal, ParaLeft);
}

void TGroupCard::EmptyLine()
{
    m_doc.AddParagraph(QString(), StyleNormal, ParaCentred);
}

QString TGroupCard::ChildName(const TQmProfile& Child) const
{
    return m_idInsteadName ? Child.GetAsString(KeyId) : Child.FullName().trimmed();
}

} // namespace

TRVGroupDiagCardGenerator::TRVGroupDiagCardGenerator(TQmSectionList* Sections, TQmGroup* Group,
                                                     TQmControlList* Controls)
    : Controls(Controls), Group(Group), Sections(Sections)
{}

bool TRVGroupDiagCardGenerator::Generate()
{
    try {
        Prologue(QPageLayout::Landscape);
        // Checked after Prologue, so the failure path clears a document already started.
        if (!Sections || !Group || !Controls)
            throw EQmError(QStringLiteral("нет каталога, группы или уровней"));
        // A temporary card: its reads and tables live only for this run.
        TGroupCard(*this, *Sections, *Group, *Controls).Run();
        return true;
    } catch (const std::exception& e) {
        // An EQmError supplies its own message; any other std::exception is logged through what().
        const auto* error = dynamic_cast<const EQmError*>(&e);
        if (Logger)
            Logger->LogTo(QStringLiteral("Групповая диагностическая карта не сформирована: ") +
                              (error ? error->Message() : QString::fromLocal8Bit(e.what())),
                          7, ltFile);
        // On failure, the document is left empty rather than holding a partial card.
        Editor().Clear();
        return false;
    }
}

// Passes the input pointers on unchecked; Generate rejects null ones.
std::unique_ptr<TRVGenerator> NewGroupDiagCard(const TRVReportInputs& Inputs)
{
    return std::make_unique<TRVGroupDiagCardGenerator>(Inputs.Sections, Inputs.Group,
                                                       Inputs.Controls);
}
