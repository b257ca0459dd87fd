/*
 * Builds the printable card of a criterion or of a quality into the generator's editor.
 * GenerateCrit and GenerateQuality reorder the task list in place, then Build appends the title,
 * the comment, the tasks with their answers and, optionally, the scale table, each part gated by a
 * flag on the target. Rich fragments come from streams stored on the objects and are appended by
 * AppendDocument, which returns where they start so that an answer can be joined to its number
 * line. InsertScaleTable is static and works on any document.
 */
#include "reports/generators/uRVGeneratorsCritCard.h"

#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "reports/uQmRVUtils.h"

namespace {

// Text styles of the report style sheet (TRVGenerator).
constexpr int StyleHeader = 6;
constexpr int StyleNormal = 8;
constexpr int StyleNormalBold = 9;
constexpr int StylePlanPhase = 10;
constexpr int StyleItalic = 12;
constexpr int StyleSection = 13;
constexpr int StyleItalicBold = 14;
constexpr int StyleCommentSection = 15;
// Paragraph styles: the two built-in ones.
constexpr int ParaLeft = 0;
constexpr int ParaCentred = 1;

} // namespace

TRVCritGenerator::TRVCritGenerator()
{
    AddStyles();
}

bool TRVCritGenerator::Generate()
{
    return false;
}

bool TRVCritGenerator::GenerateCrit(TQmCrit& Crit)
{
    Crit.Quests.SortByFloat(KeyOrderPosition, false);
    Build(Crit, Crit.Quests, Crit.Scales,
          {KeyPrintCritTitle, KeyPrintCritComment, KeyPrintCritScales}, true);
    // An empty editor means that no flag chose anything, so the caller gets false and can skip the
    // card.
    return !Editor().IsEmpty();
}

bool TRVCritGenerator::GenerateQuality(TQmQuality& Quality)
{
    Quality.AllQuests.SortByFloat(KeyOrderInQuality, false);
    Build(Quality, Quality.AllQuests, Quality.Scales,
          {KeyPrintQualityTitle, KeyPrintQualityComment, KeyPrintQualityScales}, false);
    return !Editor().IsEmpty();
}

void TRVCritGenerator::Build(TQmKorvinetObject& Target, TQmQuestList& Quests, TQmScaleList& Scales,
                             const TCardFlags& Flags, bool RunningNumbers)
{
    Prologue(std::nullopt);
    if (Target.GetAsBoolean(Flags.Title))
        Editor().AddParagraph(Target.GetAsString(KeyTitle), StyleSection, ParaCentred);
    if (Target.GetAsBoolean(Flags.Comment))
        AppendDocument(Target, KeyRvComment);
    // The scales flag is read once and passed down, because AddQuests needs it to decide whether
    // the last task still takes a page break.
    const bool scales = Target.GetAsBoolean(Flags.Scales);
    AddQuests(Target, Quests, RunningNumbers, scales);
    if (scales)
        AddScales(Scales);
}

void TRVCritGenerator::AddQuests(const TQmKorvinetObject& Target, TQmQuestList& Quests,
                                 bool RunningNumbers, bool ScalesFollow)
{
    // Without any text of the tasks nothing of them is printed.
    if (!Target.GetAsBoolean(KeyPrintQuestTitle) &&
        !Target.GetAsBoolean(KeyPrintQuestProfileTitle) &&
        !Target.GetAsBoolean(KeyPrintQuestComment))
        return;
    // number is a running count of checked tasks on criterion cards, or the task's
    // ORDER_IN_QUALITY on quality cards. For example, if checked tasks sit at list positions 2 and
    // 5 of a criterion, they print as № 1 and № 2.
    int number = 0;
    for (int i = 0; i < Quests.Count(); ++i) {
        TQmQuest& quest = *Quests.Items(i);
        if (!quest.GetAsBoolean(KeyChecked))
            continue;
        number = RunningNumbers ? number + 1 : quest.GetAsInteger(KeyOrderInQuality);
        EmptyLine();
        if (Target.GetAsBoolean(KeyPrintQuestNo))
            Editor().AddParagraph(QStringLiteral("№ ") + QString::number(number), StyleNormalBold,
                                  ParaCentred);
        if (Target.GetAsBoolean(KeyPrintQuestTitle))
            AppendDocument(quest, KeyRvTitle);
        if (Target.GetAsBoolean(KeyPrintQuestProfileTitle))
            AppendDocument(quest, KeyRvProfileTitle);
        if (Target.GetAsBoolean(KeyPrintAnswers))
            AddAnswers(quest, Target, number);
        if (Target.GetAsBoolean(KeyPrintQuestComment)) {
            EmptyLine();
            Editor().AddParagraph(Term(QStringLiteral("Comments")), StyleCommentSection, ParaLeft);
            AppendDocument(quest, KeyRvComment);
        }
        // The last task of the list ends the card unless the scale follows
        // (the position in the list counts, not the last checked task).
        if (Target.GetAsBoolean(KeyQuestSinglePage) && (i < Quests.Count() - 1 || ScalesFollow)) {
            // The caret goes to the end first, so the break follows everything appended so far.
            // Example: with three tasks and no scale, breaks follow tasks 0 and 1 only.
            MoveCaretToEnd(Editor());
            Editor().InsertPageBreak();
        }
    }
}

void TRVCritGenerator::AddAnswers(TQmQuest& Quest, const TQmKorvinetObject& Target, int QuestNo)
{
    const bool numbers = Target.GetAsBoolean(KeyPrintAnswerNo);
    const bool marks = Target.GetAsBoolean(KeyPrintAnswersMarks);
    EmptyLine();
    Quest.Answers.SortByFloat(KeyOrderPosition, false);
    int number = 0;
    for (TQmQuestAnswer* answer : Quest.Answers) {
        ++number;
        // This is the document's end position before this answer is appended; characterCount
        // includes one trailing separator, hence the minus one. KeepLastParagraphWithNext uses it
        // to find the paragraphs this answer adds.
        const int start = Editor().Document().characterCount() - 1;
        if (numbers)
            Editor().AddParagraph(QString::number(QuestNo) + QLatin1Char('.') +
                                      QString::number(number) + QStringLiteral(") "),
                                  StyleItalicBold, ParaLeft);
        const int first = AppendDocument(*answer, KeyRvTitle);
        // The answer's text goes on the line of its number.
        if (numbers && first < Editor().ItemCount())
            JoinWithPreviousParagraph(Editor(), first, true);
        if (marks) {
            // The answer stays on the page of its marks.
            KeepLastParagraphWithNext(Editor().Document(), start);
            Editor().AddParagraph(QStringLiteral("(баллов: ") + answer->GetAsString(KeyMark) +
                                      QLatin1Char(')'),
                                  StyleItalic, ParaLeft);
        }
        // An empty italic paragraph closes each answer, whether or not marks were printed.
        Editor().AddParagraph(QString(), StyleItalic, ParaLeft);
    }
}

void TRVCritGenerator::AddScales(TQmScaleList& Scales)
{
    EmptyLine();
    Editor().AddParagraph(Term(QStringLiteral("Scales")), StyleSection, ParaCentred);
    EmptyLine();
    InsertScaleTable(Editor(), Scales);
}

void TRVCritGenerator::InsertScaleTable(TQmRichDocument& Doc, TQmScaleList& Scales)
{
    // The caret moves to the end so that the table lands after all existing content, whatever the
    // caller left.
    MoveCaretToEnd(Doc);
    TQmRichTable& table = Doc.CreateTable(1, 3);
    table.SetHeadingRowCount(1);
    SetupReportTable(table);
    const struct
    {
        const char* Caption;
        int Width;
    } heads[] = {{"Итоговый балл", -25}, {"Описание", -70}, {"Цвет", -5}};
    for (int col = 0; col < 3; ++col)
        SetTableCell(table, 0, col, QString::fromUtf8(heads[col].Caption), StyleHeader, ParaCentred,
                     -1, heads[col].Width, QmBtnFaceColor, TQmCellVAlign::Middle);
    table.SetBestWidth(-100);
    Doc.InsertTable(table);

    // Sorting happens after the header row is inserted. Rows are then appended one per gradation
    // in the sorted order, so an empty list leaves only the header.
    Scales.SortByFloat(KeyMarkFrom, true);
    for (const TQmScale* scale : Scales) {
        table.AppendRows(1);
        const int row = table.RowCount() - 1;
        // The first cell joins the two mark texts, for example "10 - 15" for MARK_FROM 10 and
        // MARK_TO 15.
        SetTableCell(table, row, 0,
                     scale->MarkText(KeyMarkFrom) + QStringLiteral(" - ") +
                         scale->MarkText(KeyMarkTo),
                     StylePlanPhase, ParaCentred, -1, 0, QmWhiteColor, TQmCellVAlign::Top);
        SetTableCell(table, row, 1, scale->GetAsString(KeyDescription), 0, ParaLeft, ParaCentred, 0,
                     QmWhiteColor, TQmCellVAlign::Top);
        // The colour cell holds only a blank; the gradation shows through its background, which
        // QmWinColor builds from the stored COLOR integer.
        SetTableCell(table, row, 2, QStringLiteral(" "), 0, ParaLeft, -1, 0,
                     QmWinColor(scale->GetAsInteger(KeyColor)), TQmCellVAlign::Top);
    }
}

int TRVCritGenerator::AppendDocument(const TQmObject& Object, const QString& Key)
{
    // The item count taken before insertion is the index of the first inserted item; if the stream
    // adds nothing, it equals the count afterwards, which AddAnswers tests.
    const int first = Editor().ItemCount();
    InsertRVFStream(Editor(), first, Object.GetStream(Key));
    return first;
}

void TRVCritGenerator::EmptyLine()
{
    // Every spacer line uses the normal style, centred: before each task, before the answers,
    // before a task comment and around the scale heading.
    Editor().AddParagraph(QString(), StyleNormal, ParaCentred);
}
