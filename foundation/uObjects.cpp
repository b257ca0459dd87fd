/*
 * Builds the model's class references and constructors and computes the list aggregates. Each
 * model class returns one function-local static TQmKorvinetObjectClass holding its class name,
 * table and clipboard columns. Constructors attach empty documents for the rich-text properties.
 * The list methods read MARK, MARK_FROM, MARK_TO and CHECKED: quest lists total the chosen marks
 * over their quests' answers, and crit lists combine each crit's quest results, with NoMark
 * meaning no choice was made.
 */
#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"

#include <algorithm>

namespace {

const QString Tab = QStringLiteral("\t");

bool IsChosen(const TQmQuestAnswer* Answer)
{
    return Answer->GetAsBoolean(KeyChecked);
}

double MarkOf(const TQmObject* Object)
{
    return Object->GetAsFloat(KeyMark);
}

// The first item's value of Name, replaced by each further item's when Better;
// 0 for an empty list.
template <class TList, class TBetter>
double Extreme(const TList& List, const QString& Name, TBetter Better)
{
    double result = 0;
    bool first = true;
    for (const auto* item : List) {
        const double v = item->GetAsFloat(Name);
        // The first item sets the result whatever its value, so a list whose marks are -2 and -5
        // gives -2 as its maximum rather than 0; later items replace it only when strictly better,
        // so a tie keeps the earlier value.
        if (first || Better(v, result))
            result = v;
        first = false;
    }
    return result;
}

} // namespace

// Class references -------------------------------------------------------------

TQmKorvinetObjectClass::TQmKorvinetObjectClass(QString ClassName, QString TableName,
                                               QStringList FieldNames)
    : m_className(std::move(ClassName)), m_tableName(std::move(TableName)),
      m_fieldNames(std::move(FieldNames))
{}

QString TQmKorvinetObjectClass::GetFieldNames() const
{
    return m_fieldNames.join(Tab);
}

QString TQmKorvinetObjectClass::GetTableName(bool AFields) const
{
    // With AFields, D_QUEST becomes D_QUEST_FIELDS, the name used on header lines; without it the
    // plain table name is returned.
    return AFields ? m_tableName + QStringLiteral("_FIELDS") : m_tableName;
}

const TQmKorvinetObjectClass& TQmKorvinetObject::ClassRef()
{
    // A function-local static is made on the first call, so every call returns the same object and
    // references can be compared by identity. The base has no table and no columns.
    static const TQmKorvinetObjectClass ref(QStringLiteral("TQmKorvinetObject"), QString(), {});
    return ref;
}

const TQmKorvinetObjectClass& TQmGroup::ClassRef()
{
    static const TQmKorvinetObjectClass ref(QStringLiteral("TQmGroup"), QStringLiteral("D_GROUP"),
                                            {KeyTitle});
    return ref;
}

const TQmKorvinetObjectClass& TQmProfile::ClassRef()
{
    static const TQmKorvinetObjectClass ref(
        QStringLiteral("TQmProfile"), QStringLiteral("D_PROFILE"),
        {KeyFirstName, KeyMiddleName, KeyLastName, KeyBorn, KeyInfo});
    return ref;
}

const TQmKorvinetObjectClass& TQmScale::ClassRef()
{
    static const TQmKorvinetObjectClass ref(
        QStringLiteral("TQmScale"), QStringLiteral("D_SCALE"),
        {KeyMarkFrom, KeyMarkTo, KeyOwnerKind, KeyDescription, KeyColor});
    return ref;
}

const TQmKorvinetObjectClass& TQmControl::ClassRef()
{
    static const TQmKorvinetObjectClass ref(QStringLiteral("TQmControl"),
                                            QStringLiteral("D_CONTROL"),
                                            {KeyTitle, KeyDescription, KeyOrderPosition});
    return ref;
}

const TQmKorvinetObjectClass& TQmSection::ClassRef()
{
    static const TQmKorvinetObjectClass ref(
        QStringLiteral("TQmSection"), QStringLiteral("D_SECTION"), {KeyTitle, KeyOrderPosition});
    return ref;
}

const TQmKorvinetObjectClass& TQmQuality::ClassRef()
{
    static const TQmKorvinetObjectClass ref(
        QStringLiteral("TQmQuality"), QStringLiteral("D_QUALITY"), {KeyTitle, KeyOrderPosition});
    return ref;
}

const TQmKorvinetObjectClass& TQmCrit::ClassRef()
{
    static const TQmKorvinetObjectClass ref(QStringLiteral("TQmCrit"), QStringLiteral("D_CRIT"),
                                            {KeyTitle, KeyOrderPosition});
    return ref;
}

const TQmKorvinetObjectClass& TQmQuest::ClassRef()
{
    static const TQmKorvinetObjectClass ref(
        QStringLiteral("TQmQuest"), QStringLiteral("D_QUEST"),
        {KeyTitle, KeyOrderPosition, KeyRvTitle, KeyRvProfileTitle, KeyRvComment});
    return ref;
}

const TQmKorvinetObjectClass& TQmQuestAnswer::ClassRef()
{
    static const TQmKorvinetObjectClass ref(
        QStringLiteral("TQmQuestAnswer"), QStringLiteral("D_QUEST_ANSWER"),
        {KeyTitle, KeyMark, KeyOrderPosition, KeyDescription, KeyChecked, KeyRvTitle});
    return ref;
}

// Constructors: the empty documents of the rich-text properties ----------------

TQmSection::TQmSection()
{
    // The RV_COMMENT document exists from construction, although it is not among the section's
    // clipboard columns; quality and crit do the same.
    SetEmptyDocument(KeyRvComment);
}

TQmQuality::TQmQuality()
{
    SetEmptyDocument(KeyRvComment);
}

TQmCrit::TQmCrit()
{
    SetEmptyDocument(KeyRvComment);
}

TQmQuest::TQmQuest()
{
    // The documents are attached in column order: RV_TITLE, RV_PROFILE_TITLE, RV_COMMENT.
    SetEmptyDocument(KeyRvTitle);
    SetEmptyDocument(KeyRvProfileTitle);
    SetEmptyDocument(KeyRvComment);
}

TQmQuestAnswer::TQmQuestAnswer()
{
    SetEmptyDocument(KeyRvTitle);
}

// Objects ----------------------------------------------------------------------

QString TQmProfile::FullName() const
{
    return GetAsString(KeyLastName) + QLatin1Char(' ') + GetAsString(KeyFirstName) +
           QLatin1Char(' ') + GetAsString(KeyMiddleName);
}

QString TQmScale::MarkText(const QString& FieldName) const
{
    const QString text = GetAsString(FieldName);
    // The sign is judged from the integer reading, but the shown text is the string reading, so
    // "-3" becomes "(-3)": the parentheses are added and the minus sign stays.
    if (GetAsInteger(FieldName) < 0)
        return QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

TQmQuestList& TQmQuality::RebuildAllQuests()
{
    AllQuests.Clear();
    // IndexOf keeps a quest that sits in two crits' lists only once, at its first position.
    for (const TQmCrit* crit : Crits)
        for (TQmQuest* quest : crit->Quests)
            if (AllQuests.IndexOf(quest) < 0)
                AllQuests.Add(quest);
    return AllQuests;
}

// Lists ------------------------------------------------------------------------

void TQmSectionList::SelectQualities(const QString& Name, const QString& Value,
                                     TQmObjectDynArray& Items, bool IgnoreCase) const
{
    Items.clear();
    TQmObjectDynArray found;
    // Each section's matches are appended after the previous section's, so Items stays in section
    // order.
    for (const TQmSection* section : *this) {
        section->Qualities.SelectByValue(Name, Value, found, IgnoreCase);
        Items.insert(Items.end(), found.begin(), found.end());
    }
}

TQmScale* TQmScaleList::FindByMark(double Mark) const
{
    // The first match in list order wins and both bounds are inclusive: with gradations 0–5 and
    // 5–10, a mark of 5 falls in the first.
    for (TQmScale* scale : *this)
        if (scale->GetAsFloat(KeyMarkFrom) <= Mark && Mark <= scale->GetAsFloat(KeyMarkTo))
            return scale;
    return nullptr;
}

double TQmScaleList::MaxMarkTo() const
{
    return Extreme(*this, KeyMarkTo, [](double v, double r) { return v > r; });
}

double TQmScaleList::MinMarkFrom() const
{
    return Extreme(*this, KeyMarkFrom, [](double v, double r) { return v < r; });
}

double TQmQuestAnswerList::MaxMark() const
{
    return Extreme(*this, KeyMark, [](double v, double r) { return v > r; });
}

double TQmQuestAnswerList::MinMark() const
{
    return Extreme(*this, KeyMark, [](double v, double r) { return v < r; });
}

double TQmQuestList::SumCheckedMarks() const
{
    double sum = 0;
    // anyChosen separates "nothing chosen" from chosen marks that add up to 0: chosen marks 2 and
    // -2 give 0, not NoMark.
    bool anyChosen = false;
    for (const TQmQuest* quest : *this)
        for (const TQmQuestAnswer* answer : quest->Answers)
            if (IsChosen(answer)) {
                sum += MarkOf(answer);
                anyChosen = true;
            }
    return anyChosen ? sum : NoMark;
}

int TQmQuestList::CheckedCount() const
{
    int count = 0;
    for (const TQmQuest* quest : *this)
        for (const TQmQuestAnswer* answer : quest->Answers)
            if (IsChosen(answer))
                ++count;
    return count;
}

int TQmQuestList::AnswerCount() const
{
    int count = 0;
    for (const TQmQuest* quest : *this)
        count += quest->Answers.Count();
    return count;
}

double TQmQuestList::AvgMark() const
{
    // The average is taken over all quests: with three quests and chosen marks 4 and 2 on two of
    // them, the result is 6 / 3 = 2.
    const double sum = SumCheckedMarks();
    // A chosen answer implies at least one quest, so the division is safe.
    return sum == NoMark ? NoMark : sum / Count();
}

double TQmQuestList::SumMaxMarks() const
{
    double sum = 0;
    // A quest without answers adds 0, because MaxMark of an empty list is 0.
    for (const TQmQuest* quest : *this)
        sum += quest->Answers.MaxMark();
    return sum;
}

double TQmQuestList::SumMinMarks() const
{
    double sum = 0;
    for (const TQmQuest* quest : *this)
        sum += quest->Answers.MinMark();
    return sum;
}

double TQmQuestList::MaxOfMaxMarks() const
{
    // Starting at 0 keeps the result from going negative: quests whose largest marks are -1 and -3
    // give 0.
    double result = 0;
    for (const TQmQuest* quest : *this)
        result = std::max(result, quest->Answers.MaxMark());
    return result;
}

void TQmQuestList::DeleteAnswerValue(const QString& Name, const TQmObject::TOnDelete& OnDelete)
{
    for (TQmQuest* quest : *this)
        quest->Answers.DeleteValue(Name, OnDelete);
}

int TQmCritList::CheckedCount() const
{
    int count = 0;
    for (const TQmCrit* crit : *this)
        count += crit->Quests.CheckedCount();
    return count;
}

int TQmCritList::QuestCount() const
{
    int count = 0;
    for (const TQmCrit* crit : *this)
        count += crit->Quests.Count();
    return count;
}

double TQmCritList::SumMarks() const
{
    double sum = 0;
    for (const TQmCrit* crit : *this) {
        const double s = crit->Quests.SumCheckedMarks();
        // A crit without a chosen answer adds nothing, so a list where no crit has a choice sums
        // to 0, never NoMark.
        if (s != NoMark)
            sum += s;
    }
    return sum;
}

double TQmCritList::AvgMark() const
{
    double sum = 0;
    for (const TQmCrit* crit : *this) {
        const double avg = crit->Quests.AvgMark();
        if (avg != NoMark)
            sum += avg;
    }
    // The sum is divided by every crit, including those without a choice: crits averaging 3 and
    // NoMark give 3 / 2 = 1.5.
    return IsEmpty() ? 0 : sum / Count();
}
