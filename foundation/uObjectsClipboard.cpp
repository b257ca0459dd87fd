// The clipboard writers of the model classes (part of the module uObjects).

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"

namespace {

const QString Title = KeyTitle;

// The header line of a class, without its line end.
QString HeaderLine(const TQmKorvinetObjectClass& Class)
{
    return Class.GetTableName(true) + ClipboardDelimiter + Class.GetFieldNames();
}

// A value on one line without TABs: the reader splits lines at every CR and
// LF and fields at every TAB, so each of them (and each CR LF pair) becomes
// one blank.
QString OneLine(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : Text)
        if (c == u'\r' || c == u'\n' || c == ClipboardDelimiter)
            c = u' ';
    return Text;
}

// The block of one object: its header line and its value line. The object is
// marked as a copy or not first, which decides how its TITLE is written.
QString ObjectBlock(TQmKorvinetObject& Object, bool ACopy)
{
    Object.FAsCopy = ACopy;
    return HeaderLine(Object.ClassType()) + ClipboardLineEnd + Object.GetValuesLine() +
           ClipboardLineEnd;
}

} // namespace

QString QuoteField(const QString& S, QChar Delimiter, QChar Quote)
{
    const bool enclose = S.contains(Quote) || S.contains(Delimiter) || S.contains(u'\r');
    QString result = S;
    result.replace(Quote, QString(2, Quote));
    if (enclose)
        result = Quote + result + Quote;
    return result;
}

// Line writers ------------------------------------------------------------------

QString TQmKorvinetObject::GetListText(const TQmObjectList& List,
                                       const TQmKorvinetObjectClass& ItemClass)
{
    if (List.IsEmpty())
        return QString();
    QString text = HeaderLine(ItemClass) + ClipboardLineEnd;
    for (TQmObject* item : List)
        if (auto* object = dynamic_cast<TQmKorvinetObject*>(item))
            text += object->GetValuesLine() + ClipboardLineEnd;
    return text;
}

QString TQmKorvinetObject::GetValuesLine()
{
    return FormatValues(GetTableName(false), GetFieldNames());
}

QString TQmKorvinetObject::FormatValues(const QString& TableName, const QString& FieldNames)
{
    QString line = TableName;
    for (const QString& name : FieldNames.split(ClipboardDelimiter, Qt::SkipEmptyParts))
        line += ClipboardDelimiter + GetFieldText(name, name.toUpper().contains(u"RV_"));
    return line;
}

QString TQmKorvinetObject::GetFieldText(const QString& Name, bool IsBlob)
{
    QString text;
    if (IsBlob) {
        // The document stream as held in memory, from its first byte; Base64
        // has no line breaks, TABs or quotes, so quoting leaves it as it is.
        const TQmMemoryStream* stream = Stream(Name);
        if (stream && stream->Size() > 0)
            text = QString::fromLatin1(stream->Bytes().toBase64());
    } else {
        text = GetAsString(Name);
        if (FAsCopy && CompareText(Name, Title) == 0)
            text += ClipboardCopySuffix;
        text = OneLine(text);
    }
    return QuoteField(text, ClipboardDelimiter, ClipboardQuote);
}

// Object texts --------------------------------------------------------------------

QString TQmGroup::GetClipboardText(bool ACopy)
{
    return ObjectBlock(*this, ACopy) + GetListText(Profiles, TQmProfile::ClassRef());
}

QString TQmProfile::GetClipboardText(bool ACopy)
{
    return ObjectBlock(*this, ACopy);
}

// The level alone: its child levels are not written.
QString TQmControl::GetClipboardText(bool ACopy)
{
    return ObjectBlock(*this, ACopy);
}

QString TQmSection::GetClipboardText(bool ACopy)
{
    QString text = ObjectBlock(*this, ACopy);
    for (TQmQuality* quality : Qualities)
        text += quality->GetClipboardText(false);
    return text;
}

QString TQmQuality::GetClipboardText(bool ACopy)
{
    QString text = ObjectBlock(*this, ACopy) + GetListText(Scales, TQmScale::ClassRef());
    for (TQmCrit* crit : Crits)
        text += crit->GetClipboardText(false);
    return text;
}

QString TQmCrit::GetClipboardText(bool ACopy)
{
    QString text = ObjectBlock(*this, ACopy) + GetListText(Scales, TQmScale::ClassRef());
    for (TQmQuest* quest : Quests)
        text += quest->GetClipboardText(false);
    return text;
}

QString TQmQuest::GetClipboardText(bool ACopy)
{
    return ObjectBlock(*this, ACopy) + GetListText(Answers, TQmQuestAnswer::ClassRef());
}

// The notice after a copy -------------------------------------------------------------

bool HideCopyNotice = false;

QString ClipboardNoDataMessage(const QString& TermKey)
{
    return SClipboardNoData + Term(TermKey) + QStringLiteral(".");
}
