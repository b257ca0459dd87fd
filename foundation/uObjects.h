#pragma once

// The model: the catalogue (sections, integrative qualities, criteria, tasks,
// answers, scale gradations), groups with their children's profiles and the
// tree of diagnostic levels. Every object is a property bag whose names are
// the upper-case columns of its table plus a few control keys; the classes add
// the child lists that make the tree, the table name and the columns that
// travel in clipboard text. The typed lists carry the mark aggregates of the
// results tab and the catalogue statistics. Nothing here touches the database.

#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmGlobalsObject.h"

#include <QString>
#include <QStringList>

// No answer chosen, no grade: -(2^31 - 1). Compared for exact equality.
inline constexpr double NoMark = -2147483647.0;

class TQmKorvinetObject;

// A class reference of the model: the class-level operations, callable without
// an object (the clipboard writer asks a list's item class for its header).
// Each model class has exactly one, so two references are the same class when
// they are the same object.
class TQmKorvinetObjectClass
{
public:
    TQmKorvinetObjectClass(QString ClassName, QString TableName, QStringList FieldNames);
    TQmKorvinetObjectClass(const TQmKorvinetObjectClass&) = delete;
    TQmKorvinetObjectClass& operator=(const TQmKorvinetObjectClass&) = delete;

    const QString& ClassName() const { return m_className; }
    // The columns that travel in clipboard text, in order, joined by one TAB.
    QString GetFieldNames() const;
    const QStringList& FieldNameList() const { return m_fieldNames; }
    // The table name, followed by "_FIELDS" when AFields.
    QString GetTableName(bool AFields) const;

private:
    QString m_className;
    QString m_tableName;
    QStringList m_fieldNames;
};

// The base of every catalogue, group, profile and level object. TQmProfile and
// TQmScale have no child lists and no rich-text properties.
//
// A rich-text property (a name with "RV_") holds its document as a stream
// attached under its name. The classes that have such properties attach an
// empty document to each of them when they are made, in the order of their
// columns (SetEmptyDocument: the stream itself is made when it is first asked
// for, so a bulk read makes none for an empty document). An empty document is
// stored as an empty blob.
class TQmKorvinetObject : public TQmObject
{
public:
    TQmKorvinetObject() = default;

    // While true, the clipboard writer appends " (копия)" to the TITLE it writes.
    bool FAsCopy = false;

    static const TQmKorvinetObjectClass& ClassRef();
    // The exact class of the object.
    virtual const TQmKorvinetObjectClass& ClassType() const { return ClassRef(); }

    QString GetFieldNames() const { return ClassType().GetFieldNames(); }
    QString GetTableName(bool AFields) const { return ClassType().GetTableName(AFields); }

    // Clipboard text (uObjectsClipboard.cpp). Groups, profiles, levels,
    // sections, qualities, criteria and tasks have GetClipboardText(ACopy):
    // the object and what it holds, without the marker line; with ACopy the
    // object's own TITLE is written as a copy, what it holds never is.
    //
    // A list block: the header line of ItemClass and one value line per item,
    // each ending in CR LF; empty for an empty list.
    static QString GetListText(const TQmObjectList& List, const TQmKorvinetObjectClass& ItemClass);
    // The value line of the object's class, without its line end.
    QString GetValuesLine();
    // TableName, then a TAB and the field text of each name of the
    // TAB-separated FieldNames.
    QString FormatValues(const QString& TableName, const QString& FieldNames);
    // One field: the Base64 of the stream Name when IsBlob (an empty stream is
    // attached when there is none), else the property's text on one line;
    // quoted by QuoteField.
    QString GetFieldText(const QString& Name, bool IsBlob);
};

// Declares the class reference of a model class.
#define QM_MODEL_CLASS                                                                             \
public:                                                                                            \
    static const TQmKorvinetObjectClass& ClassRef();                                               \
    const TQmKorvinetObjectClass& ClassType() const override                                       \
    {                                                                                              \
        return ClassRef();                                                                         \
    }

class TQmProfile;
class TQmScale;
class TQmControl;
class TQmSection;
class TQmQuality;
class TQmCrit;
class TQmQuest;
class TQmQuestAnswer;
class TQmGroup;

// Typed lists ----------------------------------------------------------------

class TQmGroupList : public TQmTypedList<TQmGroup>
{
public:
    using TQmTypedList::TQmTypedList;
};

class TQmProfileList : public TQmTypedList<TQmProfile>
{
public:
    using TQmTypedList::TQmTypedList;
};

class TQmControlList : public TQmTypedList<TQmControl>
{
public:
    using TQmTypedList::TQmTypedList;
};

class TQmQualityList : public TQmTypedList<TQmQuality>
{
public:
    using TQmTypedList::TQmTypedList;
};

class TQmSectionList : public TQmTypedList<TQmSection>
{
public:
    using TQmTypedList::TQmTypedList;
    // The qualities of every section whose Name equals Value (upper-cased
    // first with IgnoreCase), section by section. Items is emptied first.
    void SelectQualities(const QString& Name, const QString& Value, TQmObjectDynArray& Items,
                         bool IgnoreCase) const;
};

class TQmScaleList : public TQmTypedList<TQmScale>
{
public:
    using TQmTypedList::TQmTypedList;
    // The first gradation with MARK_FROM <= Mark <= MARK_TO; nullptr when none.
    TQmScale* FindByMark(double Mark) const;
    // Largest MARK_TO and smallest MARK_FROM; 0 for an empty list.
    double MaxMarkTo() const;
    double MinMarkFrom() const;
};

class TQmQuestAnswerList : public TQmTypedList<TQmQuestAnswer>
{
public:
    using TQmTypedList::TQmTypedList;
    // Largest and smallest MARK; 0 for an empty list.
    double MaxMark() const;
    double MinMark() const;
};

// Aggregates over the answers of all the quests of the list. An answer is
// chosen when its CHECKED reads true.
class TQmQuestList : public TQmTypedList<TQmQuest>
{
public:
    using TQmTypedList::TQmTypedList;
    // Sum of the marks of the chosen answers; NoMark when nothing is chosen (a
    // chosen mark 0 gives 0).
    double SumCheckedMarks() const;
    int CheckedCount() const;
    int AnswerCount() const;
    // SumCheckedMarks divided by the number of quests, answered or not; NoMark
    // when nothing is chosen.
    double AvgMark() const;
    // Sums of each quest's largest and smallest answer mark.
    double SumMaxMarks() const;
    double SumMinMarks() const;
    // The largest answer mark of all quests, never below 0.
    double MaxOfMaxMarks() const;
    // Deletes Name from every answer of every quest, quest by quest.
    void DeleteAnswerValue(const QString& Name, const TQmObject::TOnDelete& OnDelete = {});
};

// Aggregates over the quests of the crits of the list.
class TQmCritList : public TQmTypedList<TQmCrit>
{
public:
    using TQmTypedList::TQmTypedList;
    int CheckedCount() const;
    int QuestCount() const;
    // Sum of the crits' chosen marks, a crit without a choice counting 0;
    // never NoMark.
    double SumMarks() const;
    // Sum of the crits' averages that are not NoMark, divided by the number of
    // all crits; 0 for an empty list and when nothing is chosen.
    double AvgMark() const;
};

// Model classes ---------------------------------------------------------------

class TQmProfile : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    // The group whose link row this child was read through or last saved
    // with (0: none). A save into that group needs the link still stored;
    // a save into another group links the child to it. Assign leaves it.
    int LinkedGroup = 0;

    QString GetClipboardText(bool ACopy);
    // "LAST FIRST MIDDLE"; the blanks stay when a part is empty.
    QString FullName() const;
};

class TQmScale : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    // The text of FieldName, in parentheses when it reads as a negative integer.
    QString MarkText(const QString& FieldName) const;
};

class TQmGroup : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    QString GetClipboardText(bool ACopy);
    TQmProfileList Profiles;
};

// A diagnostic level; Parent is the level above (borrowed), nullptr at the top.
class TQmControl : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    QString GetClipboardText(bool ACopy);
    TQmControlList Controls;
    TQmControl* Parent = nullptr;
};

class TQmSection : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    TQmSection();
    QString GetClipboardText(bool ACopy);
    TQmQualityList Qualities;
};

// The report tables of a quality: filled and read by the report preparation,
// never by the model. The numbers are the arrays' positions in the record.
struct TQualityReportData
{
    T3DArrDouble Grades;             // 0: child, crit, level
    T3DArrDouble CritLevel;          // 1: crit, level, 4
    T3DArrDouble ChildLevel;         // 2: child, level, 4
    T2DArrDouble Level;              // 3: level, 4
    T3DArrInteger CritGradations;    // 4: crit, gradation, level
    T3DArrDouble CritGradationStats; // 5: crit, level, 6
    T3DArrDouble CritGradationSpare; // 6: sized like 5
    T2DArrInteger Gradations;        // 7: gradation, level
    T2DArrDouble GradationStats;     // 8: level, 6
};

class TQmQuality : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    TQmQuality();
    QString GetClipboardText(bool ACopy);
    TQualityReportData ReportData;
    TQmCritList Crits;
    // The quests of all crits, borrowed; stale until RebuildAllQuests runs.
    TQmQuestList AllQuests{false};
    // Gradations of the quality's own scale (OWNER_KIND 0).
    TQmScaleList Scales;

    // Refills AllQuests with the quests of each crit in crit order, each once.
    TQmQuestList& RebuildAllQuests();
};

class TQmCrit : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    TQmCrit();
    QString GetClipboardText(bool ACopy);
    TQmQuestList Quests;
    // Gradations of the crit's scale (OWNER_KIND 1).
    TQmScaleList Scales;
};

class TQmQuest : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    TQmQuest();
    QString GetClipboardText(bool ACopy);
    TQmQuestAnswerList Answers;
};

class TQmQuestAnswer : public TQmKorvinetObject
{
    QM_MODEL_CLASS
public:
    TQmQuestAnswer();
};

#undef QM_MODEL_CLASS
