#pragma once

// The report generators (module uRVGenerators): the base every generator
// derives from, with its hidden document and the fixed style table of the
// reports; the helpers that collect the objects a teacher checked and read
// what a report still misses; and the lookup in the grade rows.
//
// A generator serves one report: its caller creates it with borrowed model
// lists, calls Generate, saves the document with SaveToStream and frees it.
// A generator never frees its inputs.

#include "foundation/uObjects.h"
#include "platform/richtext/QmRichDocument.h"

#include <QPageLayout>
#include <QString>
#include <memory>
#include <optional>

class QTextDocument;
class TGroupmentElemList;

// Marks the titles of a report to stay on the page of what follows them:
// every paragraph of the top level with text, all of it in a report style
// that titles something (the built-in headings 1 and 2, and 6 "Header", 7
// "Header small", 9 "Normal text bold", 10 "Plan Phase", 11 "Plan Theme", 13
// "Section", 14 "Normal text it,bld", 15 "Comment section"), and the last
// paragraph with text before each table (the table's title).
void KeepTitlesWithNext(QTextDocument& Doc);
// Marks the last paragraph of the top level with text that starts at
// position From or after it to stay on the page of what follows it (nothing
// when there is none).
void KeepLastParagraphWithNext(QTextDocument& Doc, int From);

// The base of the report generators. The document is built in Editor, whose
// style sheet Style holds the six built-in text styles and two built-in
// paragraph styles of every new sheet and, after AddStyles, the report styles
// behind them, so that generators address styles by number:
//
//   text  6 "Header"              Times New Roman 11 bold
//         7 "Header small"        Times New Roman 10 bold
//         8 "Normal text"         Times New Roman 11
//         9 "Normal text bold"    Times New Roman 12 bold
//        10 "Plan Phase"          Times New Roman 12 bold
//        11 "Plan Theme"          Times New Roman 11 bold
//        12 "Normal text italic"  Times New Roman 12 italic
//        13 "Section"             Times New Roman 14
//        14 "Normal text it,bld"  Times New Roman 12 bold italic
//        15 "Comment section"     Times New Roman 12 bold italic underlined
//   paragraph 2 left, 3 centred, 4 justified, 5 right, each keeping its
//         lines together on one page
//
// The report text styles keep the default text colour. Styles added while a
// report is built (coloured variants of cells) come after 15 and go with the
// next ResetStyles.
class TRVGenerator
{
public:
    TRVGenerator();
    virtual ~TRVGenerator();
    TRVGenerator(const TRVGenerator&) = delete;
    TRVGenerator& operator=(const TRVGenerator&) = delete;

    // The number of the last paragraph style and of the last text style the
    // style sheet had when it was made (1 and 5).
    int LastDefaultParaStyle = 0;
    int LastDefaultTextStyle = 0;

    TQmRichDocument& Editor() { return *m_editor; }
    TQmStyleSheet& Style() { return m_editor->Style(); }

    // Builds the document; true when there is one to show.
    virtual bool Generate() = 0;

    // Removes every text style after LastText and every paragraph style after
    // LastPara; -1 stands for LastDefaultTextStyle and LastDefaultParaStyle.
    void ResetStyles(int LastText, int LastPara);
    // Appends the ten report text styles and the four report paragraph
    // styles, in the order of the table above.
    void AddStyles();

    // Empties Stream and writes the whole document into it; the stream is
    // left positioned after the document. The titles of the document are
    // kept with what follows them on pages first (KeepTitlesWithNext).
    void SaveToStream(TQmMemoryStream& Stream);

protected:
    // What every report does first: the program's page orientation becomes
    // Orientation (landscape for the reports of the results tab; the
    // catalogue cards pass none and leave it as it stands); then the
    // document is emptied and the style sheet reset to the built-in and
    // report styles. A second report on the same generator starts afresh.
    void Prologue(std::optional<QPageLayout::Orientation> Orientation);

private:
    std::unique_ptr<TQmRichDocument> m_editor;
};

// Class helpers of the generators; no instances. A checked object is one
// whose "CHECKED" reads as the integer 1. The Out lists belong to the caller
// and hold borrowed objects (they must not own their items); objects are
// appended, never removed.
class TGeneratorUtils
{
public:
    TGeneratorUtils() = delete;

    // When the criterion has no tasks: "READ_SCALES" := false, "READ_QUESTS"
    // := true and the criterion is read again with its tasks and answers.
    // False when the read failed (the command has shown its message); the
    // caller then stops.
    static bool EnsureCritQuests(TQmCrit& Crit);
    // EnsureCritQuests for every criterion of Crits, in one bulk read of those
    // without tasks (each read once, even when it stands twice in Crits).
    // False when the read failed.
    static bool EnsureCritsQuests(const TQmObjectList& Crits);
    // The teacher's setting Name of the report options (false when unset).
    static bool UserFlag(const QString& Name);
    // Every criterion of Crits read afresh in one bulk read: its tasks (task
    // columns QuestFields, answer columns AnswerFields) and, with ReadScales,
    // its scale; what it held of either is dropped first. False when the read
    // failed.
    static bool ReadCritsAfresh(const TQmObjectList& Crits, const QString& QuestFields,
                                const QString& AnswerFields, bool ReadScales);
    // When the criterion has no scale gradations: "READ_SCALES" := true and
    // the criterion is read again with its scale ("READ_QUESTS" stays as it
    // was; tasks already there are not read a second time). False when the
    // read failed.
    static bool EnsureCritScales(TQmCrit& Crit);
    // When the quality has no scale gradations: "READ_SCALES" := true and the
    // quality is read again with its scale (criteria already there are not
    // read a second time). False when the read failed.
    static bool EnsureQualityScales(TQmQuality& Quality);

    // Whether "CHECKED" of Object reads as the integer 1.
    static bool IsChecked(const TQmObject& Object);
    // The number of checked items of List.
    static int CountChecked(const TQmObjectList& List);

    // Every checked quality of every checked section, in catalogue order.
    static void CollectCheckedQualities(const TQmSectionList& Sections, TQmObjectList& Out);
    // Every checked criterion of every checked quality of every checked section.
    static void CollectCheckedCrits(const TQmSectionList& Sections, TQmObjectList& Out);
    // The checked criteria of Quality.
    static void CollectQualityCheckedCrits(const TQmQuality& Quality, TQmObjectList& Out);
    // Every checked profile of every checked group.
    static void CollectCheckedProfiles(const TQmGroupList& Groups, TQmObjectList& Out);
    // The checked levels in tree order, a checked level with checked child
    // levels after its checked descendants and only when the user setting
    // "AvgShow" is on; a checked level without checked children always.
    static void CollectCheckedControls(const TQmControlList& Controls, TQmObjectList& Out);

    // The largest answer mark of the tasks of all the quality's criteria,
    // checked or not (each criterion's tasks read first when missing); never
    // less than 1.
    static double QualityMaxMark(TQmQuality& Quality);

    // Header trees (reports/generators/uRVGeneratorsHeaders.h). The largest
    // depth of the list's trees: the number of header rows of a column tree
    // or header columns of a row tree; -1 for an empty list, so a table is
    // made with std::max(0, MaxDepth(List)) of them.
    static int MaxDepth(const TGroupmentElemList& List);
    // Appends a column per leaf of List's trees at the right of Table, whose
    // HeaderRows rows hold the heads: each element's "TITLE" in "Normal text",
    // centred, on the button face colour, merged across its leaves' columns;
    // a leaf above the last header row is merged down to it. Each leaf gets
    // "COL" = its column; a root without children takes "COLSPAN" columns
    // (at least one), "COL" being the first, and is merged down over all
    // header rows when it spans one column (a wider one keeps its merge
    // across and is not merged down).
    static void BuildColHeaders(const TGroupmentElemList& List, TQmRichTable& Table,
                                int HeaderRows);
    // The same for row heads: a row per leaf appended at the bottom of Table,
    // whose HeaderCols columns hold the heads; each leaf gets "ROW" = its row.
    // "COLSPAN" plays no part.
    static void BuildRowHeaders(const TGroupmentElemList& List, TQmRichTable& Table,
                                int HeaderCols);
    // Whether Control is the first (the last) of its parent level's child
    // levels that are checked; false for a top-level level.
    static bool IsFirstCheckedSibling(const TQmControl& Control);
    static bool IsLastCheckedSibling(const TQmControl& Control);
};

// The lookup in the grade rows of the grade query: each row carries
// "PROFILE", "CRIT", "CTRL" (identifiers as text) and "GRADE", ordered by
// child and then criterion, so the rows of one child and, within them, of one
// criterion stand together. Values are compared as text.
class TFindData
{
public:
    // Rows is borrowed.
    explicit TFindData(const TQmObjectList* Rows);
    virtual ~TFindData() = default;

    const TQmObjectList* Rows = nullptr;

    // From row Start on, while the text of GroupField stays that of row Start:
    // the first row whose Field equals KeyName of Obj. -1 when the group or
    // the rows end first, and for a Start that is not a row. A group never
    // reaches into the rows of the next child: two neighbouring children whose
    // rows meet in the same criterion keep their rows apart, so a child
    // without a grade on a level never gets the next child's.
    //
    // A grade of child P, criterion C and level K is looked up as
    //   p := FindFirst(0, P, "PROFILE", "ID");
    //   c := FindInGroup(p, "PROFILE", "CRIT", "ID", C)  when p >= 0;
    //   k := FindInGroup(c, "CRIT", "CTRL", "ID", K)     when c >= 0;
    // and is row k's "GRADE" when k >= 0.
    virtual int FindInGroup(int Start, const QString& GroupField, const QString& Field,
                            const QString& KeyName, const TQmObject& Obj) const;
    // The first row at or after Start whose Field equals KeyName of Obj; -1
    // when there is none.
    virtual int FindFirst(int Start, const TQmObject& Obj, const QString& Field,
                          const QString& KeyName) const;
};

// Grade tables of the group reports (reports/generators/uRVGeneratorsGradeTables.cpp).
//
// The text and colour of a grade on a scale. Text := empty, Color := 0 (a
// Windows colour value, 0x00BBGGRR); the gradation of Scales that holds Value
// gives its "COLOR". With the user setting "ShowMarks" on, or without
// Scales, a value that is not NoMark is written as a number with at most two
// decimals ("2,5", "3"); otherwise (and for NoMark) the gradation's
// "DESCRIPTION" when one holds Value. Returns that gradation, or nullptr.
TQmScale* ScaleCellText(const TQmScaleList* Scales, QString& Text, int& Color, double Value);

// How a grade enters an average: NoMark becomes 0 and counts only with the
// user setting "ConsiderNullAvgValues" on; any other value counts. Averages
// are built as: sum := 0, count := 0; per value v: CountAvgValue(v, count),
// sum += v; the average is sum / count, NoMark when count is 0.
void CountAvgValue(double& Value, int& Count);

// The preparations fill the ReportData of every checked quality of every
// checked section for one group (every child of Group, checked or not) on
// the levels of TGeneratorUtils::CollectCheckedControls(Controls): a level
// index is a position in that list, a criterion index a position among the
// quality's checked criteria, a gradation index a position in the scale
// after its descending sort by "MARK_FROM" (the sort stays on the lists).
// A change (the index after a value) is computed only in the last level's
// row, as last minus first when both exist; NoMark elsewhere.
//
// Grades, sums, averages, percentages of the best mark (arrays 0 to 3); the
// user setting "AvgMarks" asks the grade query for averages. False, with the
// wait window hidden, after a message: a failed read (the command's own), or
// the error box (also for a criterion whose best mark is 0 while it has an
// average).
bool PrepareGroupReport(TQmSectionList& Sections, const TQmGroup& Group,
                        const TQmControlList& Controls);
// PrepareGroupReport, then the children per gradation of each checked
// criterion's scale and of the quality's scale, with their statistics
// (arrays 4 to 8). False after PrepareGroupReport's message or a warning: the
// checked criteria of a quality have a gradation count other than the
// quality's, or the quality has no gradations.
bool PrepareGradationReport(TQmSectionList& Sections, const TQmGroup& Group,
                            const TQmControlList& Controls);
// PrepareGradationReport, then Row (a checked top-level level of Controls per
// row, in list order, x 6): [4] the average over the checked qualities of
// their share of children in the two highest gradations at that level (read
// at the level's position in the level list; NoMark for a level missing
// there, a parent level without "AvgShow"), and in the last row [5] the
// change of [4]; every other element 0. False after a message of the
// preparations or a warning: the checked qualities differ in their gradation
// counts, or have none.
bool PrepareSectionReport(TQmSectionList& Sections, const TQmGroup& Group,
                          const TQmControlList& Controls, T2DArrDouble& Row);
