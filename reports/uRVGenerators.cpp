/*
 * Implements the generator base, its helpers and the grade-row lookup. Prologue empties the hidden
 * document and rebuilds the style sheet: it cuts it back to the defaults captured by the
 * constructor, then appends the report styles. SaveToStream marks title paragraphs to stay with
 * what follows and then writes the document. The TGeneratorUtils helpers set read keys on model
 * objects and run the database read commands only for what is still missing; they also walk the
 * checked flags of the catalogue to collect objects. TFindData scans the grade rows linearly and
 * relies on their grouping by child and criterion.
 */
#include "reports/uRVGenerators.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "platform/richtext/QmPrintSettings.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

TQmTextStyle ReportText(const char* Name, int Size, bool Bold, bool Italic, bool Underline)
{
    TQmTextStyle style;
    style.StyleName = QString::fromLatin1(Name);
    style.FontName = QStringLiteral("Times New Roman");
    style.Size = Size;
    style.Bold = Bold;
    style.Italic = Italic;
    style.Underline = Underline;
    return style;
}

TQmParaStyle ReportPara(Qt::Alignment Alignment)
{
    TQmParaStyle style;
    style.Alignment = Alignment;
    style.KeepLinesTogether = true;
    return style;
}

// Switches a read key off while a command reads an object whose list is
// already filled: the read commands append to lists, so reading that list
// again would hold every child twice. The key is back as it was afterwards.
class TKeyOffWhile
{
public:
    // The key is touched only when the list is already filled and the object has the key, so a key
    // the object lacks is never created.
    TKeyOffWhile(TQmObject& Object, const QString& Key, bool Filled)
        : m_object(Object), m_key(Key), m_active(Filled && Object.HasName(Key))
    {
        if (m_active) {
            // The old value is kept as text and written back as text in the destructor.
            m_value = Object.GetAsString(Key);
            Object.SetAsBoolean(Key, false);
        }
    }
    ~TKeyOffWhile()
    {
        // The destructor runs on any exit from the scope, including an exception from the read
        // command, so the key is always restored.
        if (m_active)
            m_object.SetAsString(m_key, m_value);
    }
    TKeyOffWhile(const TKeyOffWhile&) = delete;
    TKeyOffWhile& operator=(const TKeyOffWhile&) = delete;

private:
    TQmObject& m_object;
    QString m_key;
    bool m_active;
    QString m_value;
};

bool IsTitleStyle(int TextStyle)
{
    static const QSet<int> titles{1, 2, 6, 7, 9, 10, 11, 13, 14, 15};
    return titles.contains(TextStyle);
}

// Whether every piece of Block's text is written in a title style.
bool IsTitle(const QTextBlock& Block)
{
    bool any = false;
    for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Whitespace-only fragments are ignored, so spaces in a plain style do not stop a heading
        // from counting as a title.
        if (fragment.text().trimmed().isEmpty())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        // A fragment without a style number disqualifies the block. A block holding only
        // whitespace returns false because any stays false.
        if (!format.hasProperty(QmRichProperty::TextStyleNo) ||
            !IsTitleStyle(format.intProperty(QmRichProperty::TextStyleNo)))
            return false;
        any = true;
    }
    return any;
}

void KeepWithNext(const QTextBlock& Block)
{
    // Blocks that are already marked are left untouched.
    if (Block.blockFormat().boolProperty(QmRichProperty::KeepWithNext))
        return;
    QTextBlockFormat keep;
    keep.setProperty(QmRichProperty::KeepWithNext, true);
    // Merging adds only the one property and keeps the rest of the block's format.
    QTextCursor(Block).mergeBlockFormat(keep);
}

} // namespace

void KeepTitlesWithNext(QTextDocument& Doc)
{
    QTextCursor edit(&Doc);
    // One edit block groups all the marks into a single undo step.
    edit.beginEditBlock();
    QTextBlock lastWithText;
    // The root frame's iterator visits only top-level blocks and child frames, so paragraphs
    // inside tables are never examined.
    for (QTextFrame::iterator it = Doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        // Before a table, the last text paragraph seen is its title. The reset stops a title from
        // also being taken for a second table that directly follows the first.
        if (qobject_cast<QTextTable*>(it.currentFrame())) {
            if (lastWithText.isValid())
                KeepWithNext(lastWithText);
            lastWithText = QTextBlock();
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Blank paragraphs are skipped, so an empty line between a title and its table does not
        // break the link.
        if (!block.isValid() || block.text().trimmed().isEmpty())
            continue;
        lastWithText = block;
        if (IsTitle(block))
            KeepWithNext(block);
    }
    edit.endEditBlock();
}

void KeepLastParagraphWithNext(QTextDocument& Doc, int From)
{
    // lastBlock and previous also visit blocks inside tables, hence the currentTable test. The
    // walk ends at the first block before From.
    for (QTextBlock block = Doc.lastBlock(); block.isValid() && block.position() >= From;
         block = block.previous())
        if (!QTextCursor(block).currentTable() && !block.text().trimmed().isEmpty()) {
            KeepWithNext(block);
            return;
        }
}

// TRVGenerator ------------------------------------------------------------------

TRVGenerator::TRVGenerator() : m_editor(std::make_unique<TQmRichDocument>())
{
    // Captured before any report style exists, so these are the last indices of the sheet's
    // built-in styles.
    LastDefaultTextStyle = Style().TextStyleCount() - 1;
    LastDefaultParaStyle = Style().ParaStyleCount() - 1;
}

TRVGenerator::~TRVGenerator() = default;

void TRVGenerator::ResetStyles(int LastText, int LastPara)
{
    Style().RemoveStylesAfter(LastText == -1 ? LastDefaultTextStyle : LastText,
                              LastPara == -1 ? LastDefaultParaStyle : LastPara);
}

void TRVGenerator::AddStyles()
{
    TQmStyleSheet& style = Style();
    // The order of these calls fixes the style numbers the generators use; inserting a style here
    // shifts every later number.
    style.AddTextStyle(ReportText("Header", 11, true, false, false));
    style.AddTextStyle(ReportText("Header small", 10, true, false, false));
    style.AddTextStyle(ReportText("Normal text", 11, false, false, false));
    style.AddTextStyle(ReportText("Normal text bold", 12, true, false, false));
    style.AddTextStyle(ReportText("Plan Phase", 12, true, false, false));
    style.AddTextStyle(ReportText("Plan Theme", 11, true, false, false));
    style.AddTextStyle(ReportText("Normal text italic", 12, false, true, false));
    style.AddTextStyle(ReportText("Section", 14, false, false, false));
    style.AddTextStyle(ReportText("Normal text it,bld", 12, true, true, false));
    style.AddTextStyle(ReportText("Comment section", 12, true, true, true));

    style.AddParaStyle(ReportPara(Qt::AlignLeft));
    style.AddParaStyle(ReportPara(Qt::AlignHCenter));
    style.AddParaStyle(ReportPara(Qt::AlignJustify));
    style.AddParaStyle(ReportPara(Qt::AlignRight));
}

void TRVGenerator::SaveToStream(TQmMemoryStream& Stream)
{
    // The marks are written into the editor's own document, so they stay there after saving.
    KeepTitlesWithNext(Editor().Document());
    // Clearing first means no bytes of an earlier, longer document remain behind the new one.
    Stream.Clear();
    Stream.Write(Editor().SaveToStream());
}

void TRVGenerator::Prologue(std::optional<QPageLayout::Orientation> Orientation)
{
    if (Orientation)
        QmPrintSettings().SetOrientation(*Orientation);
    Editor().Clear();
    // Resetting before adding means a second Prologue does not stack a second set of report styles
    // behind the first.
    ResetStyles(-1, -1);
    AddStyles();
}

// TGeneratorUtils ------------------------------------------------------------------

bool TGeneratorUtils::EnsureCritQuests(TQmCrit& Crit)
{
    if (!Crit.Quests.IsEmpty())
        return true;
    // Scales are switched off so that this read fetches only the tasks.
    Crit.SetAsBoolean(KeyReadScales, false);
    Crit.SetAsBoolean(KeyReadQuests, true);
    return TDBCritReadCmd::Execute(&Crit, nullptr);
}

bool TGeneratorUtils::EnsureCritsQuests(const TQmObjectList& Crits)
{
    TQmObjectList missing(false);
    // Duplicates are detected by pointer. A criterion listed twice is flagged and read once.
    QSet<const TQmObject*> added;
    for (TQmObject* item : Crits) {
        auto* crit = dynamic_cast<TQmCrit*>(item);
        if (!crit || !crit->Quests.IsEmpty() || added.contains(crit))
            continue;
        added.insert(crit);
        crit->SetAsBoolean(KeyReadScales, false);
        crit->SetAsBoolean(KeyReadQuests, true);
        missing.Add(item);
    }
    // When nothing is missing, no read command runs and the result is true.
    return missing.IsEmpty() || TDBCritsReadCmd::Execute(&missing, nullptr);
}

bool TGeneratorUtils::UserFlag(const QString& Name)
{
    // Without user settings, every flag reads as false.
    return UserSettings && UserSettings->GetAsBoolean(Name);
}

bool TGeneratorUtils::ReadCritsAfresh(const TQmObjectList& Crits, const QString& QuestFields,
                                      const QString& AnswerFields, bool ReadScales)
{
    for (TQmObject* item : Crits) {
        // Every item of Crits must be a TQmCrit; the cast does not check.
        auto& crit = static_cast<TQmCrit&>(*item);
        if (ReadScales)
            crit.Scales.Clear();
        crit.Quests.Clear();
        crit.SetAsString(KeyDbSelFields, QStringLiteral("IDC, QUALITY_ID, TITLE"));
        crit.SetAsString(KeyQuestDbSelFields, QuestFields);
        crit.SetAsString(KeyQuestAnswerDbSelFields, AnswerFields);
        crit.SetAsBoolean(KeyReadScales, ReadScales);
        crit.SetAsBoolean(KeyReadQuests, true);
        crit.Delete(KeyControlId);
        crit.Delete(KeyProfileId);
    }
    return TDBCritsReadCmd::Execute(&Crits);
}

bool TGeneratorUtils::EnsureCritScales(TQmCrit& Crit)
{
    if (!Crit.Scales.IsEmpty())
        return true;
    Crit.SetAsBoolean(KeyReadScales, true);
    // When tasks are already there, READ_QUESTS is off for the read. The guard lives until the
    // function returns, which covers Execute.
    const TKeyOffWhile quests(Crit, KeyReadQuests, !Crit.Quests.IsEmpty());
    return TDBCritReadCmd::Execute(&Crit, nullptr);
}

bool TGeneratorUtils::EnsureQualityScales(TQmQuality& Quality)
{
    if (!Quality.Scales.IsEmpty())
        return true;
    Quality.SetAsBoolean(KeyReadScales, true);
    // The same guard keeps the criteria from being appended a second time.
    const TKeyOffWhile crits(Quality, KeyReadCrits, !Quality.Crits.IsEmpty());
    return TDBQualityReadCmd::Execute(&Quality, nullptr);
}

bool TGeneratorUtils::IsChecked(const TQmObject& Object)
{
    // Only exactly 1 counts; for example, 2 is not checked.
    return Object.GetAsInteger(KeyChecked) == 1;
}

int TGeneratorUtils::CountChecked(const TQmObjectList& List)
{
    int count = 0;
    for (const TQmObject* item : List)
        if (IsChecked(*item))
            ++count;
    return count;
}

void TGeneratorUtils::CollectCheckedQualities(const TQmSectionList& Sections, TQmObjectList& Out)
{
    for (const TQmSection* section : Sections) {
        // An unchecked section hides its qualities, even checked ones; the same holds for
        // qualities and groups below.
        if (!IsChecked(*section))
            continue;
        for (TQmQuality* quality : section->Qualities)
            if (IsChecked(*quality))
                Out.Add(static_cast<TQmObject*>(quality));
    }
}

void TGeneratorUtils::CollectCheckedCrits(const TQmSectionList& Sections, TQmObjectList& Out)
{
    for (const TQmSection* section : Sections) {
        if (!IsChecked(*section))
            continue;
        for (const TQmQuality* quality : section->Qualities)
            if (IsChecked(*quality))
                CollectQualityCheckedCrits(*quality, Out);
    }
}

void TGeneratorUtils::CollectQualityCheckedCrits(const TQmQuality& Quality, TQmObjectList& Out)
{
    for (TQmCrit* crit : Quality.Crits)
        if (IsChecked(*crit))
            Out.Add(static_cast<TQmObject*>(crit));
}

void TGeneratorUtils::CollectCheckedProfiles(const TQmGroupList& Groups, TQmObjectList& Out)
{
    for (const TQmGroup* group : Groups) {
        if (!IsChecked(*group))
            continue;
        for (TQmProfile* profile : group->Profiles)
            if (IsChecked(*profile))
                Out.Add(static_cast<TQmObject*>(profile));
    }
}

void TGeneratorUtils::CollectCheckedControls(const TQmControlList& Controls, TQmObjectList& Out)
{
    // Read on every call, including each recursive call for the child levels.
    const bool avgShow = TGeneratorUtils::UserFlag(QStringLiteral("AvgShow"));
    for (TQmControl* control : Controls) {
        if (!IsChecked(*control))
            continue;
        // Example: level A is checked, with checked children B and C. Out gets B, C, then A only
        // when AvgShow is on. A checked level whose children are all unchecked is added as a leaf.
        if (CountChecked(control->Controls) > 0) {
            CollectCheckedControls(control->Controls, Out);
            if (avgShow)
                Out.Add(static_cast<TQmObject*>(control));
        } else {
            Out.Add(static_cast<TQmObject*>(control));
        }
    }
}

double TGeneratorUtils::QualityMaxMark(TQmQuality& Quality)
{
    EnsureCritsQuests(Quality.Crits);
    // Starting at 1 makes a quality without criteria yield 1.
    double result = 1.0;
    for (const TQmCrit* crit : Quality.Crits)
        result = std::max(result, crit->Quests.MaxOfMaxMarks());
    return result;
}

// TFindData ------------------------------------------------------------------------

TFindData::TFindData(const TQmObjectList* Rows) : Rows(Rows) {}

int TFindData::FindInGroup(int Start, const QString& GroupField, const QString& Field,
                           const QString& KeyName, const TQmObject& Obj) const
{
    // Rejects a missing list and a Start outside the rows.
    if (!Rows || Start < 0 || Start >= Rows->Count())
        return -1;
    const TQmObject* first = Rows->Items(Start);
    // The group and child are taken from row Start. The scan stops at the first row where either
    // changes. Example: child 5, criterion 3 on rows 10 to 12 and child 6, criterion 3 on row 13 —
    // a search from row 10 by "CRIT" stops at row 13.
    const QString group = first->GetAsString(GroupField);
    const QString child = first->GetAsString(KeyProfile);
    const QString key = Obj.GetAsString(KeyName);
    for (int i = Start; i < Rows->Count(); ++i) {
        const TQmObject* row = Rows->Items(i);
        if (row->GetAsString(GroupField) != group || row->GetAsString(KeyProfile) != child)
            return -1;
        if (row->GetAsString(Field) == key)
            return i;
    }
    return -1;
}

int TFindData::FindFirst(int Start, const TQmObject& Obj, const QString& Field,
                         const QString& KeyName) const
{
    if (!Rows)
        return -1;
    const QString key = Obj.GetAsString(KeyName);
    // A negative Start is treated as 0.
    for (int i = std::max(Start, 0); i < Rows->Count(); ++i)
        if (Rows->Items(i)->GetAsString(Field) == key)
            return i;
    return -1;
}
