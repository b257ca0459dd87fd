#include "foundation/uDBObjectsImport.h"

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <functional>
#include <vector>

namespace {

// The first fields of the header and value lines of each kind. A reader tests
// how a line begins, a longer name always before a shorter one it extends.
const QString DQuestFields = TQmQuest::ClassRef().GetTableName(true);
const QString DQuestAnswerFields = TQmQuestAnswer::ClassRef().GetTableName(true);
const QString DQuestAnswer = TQmQuestAnswer::ClassRef().GetTableName(false);
const QString DQuest = TQmQuest::ClassRef().GetTableName(false);
const QString DCrit = TQmCrit::ClassRef().GetTableName(false);
const QString DScaleFields = TQmScale::ClassRef().GetTableName(true);
const QString DScale = TQmScale::ClassRef().GetTableName(false);
const QString DQuality = TQmQuality::ClassRef().GetTableName(false);
const QString DSection = TQmSection::ClassRef().GetTableName(false);
const QString DGroupFields = TQmGroup::ClassRef().GetTableName(true);
const QString DGroup = TQmGroup::ClassRef().GetTableName(false);
const QString DProfileFields = TQmProfile::ClassRef().GetTableName(true);
const QString DProfile = TQmProfile::ClassRef().GetTableName(false);

// Owner kinds of a scale gradation.
constexpr int OwnerQuality = 0;
constexpr int OwnerCrit = 1;

using TLines = std::vector<QStringView>;

// The lines of Text: CR LF, a lone CR and a lone LF each end a line. A line
// end at the very end of the text starts no further line.
TLines SplitLines(QStringView Text)
{
    TLines lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.push_back(Text.mid(start, i - start));
        if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < Text.size())
        lines.push_back(Text.mid(start));
    return lines;
}

// A plain field as the writer quoted it. A value that does not begin with a
// double quote is taken as it stands. One that does is read up to its closing
// quote, each pair of quotes inside counting as one and anything after the
// closing quote dropped; without a closing quote the rest of the value is
// taken. When that reading is empty the value is taken as it stands.
QString Unquote(QStringView Value)
{
    if (!Value.startsWith(ClipboardQuote))
        return Value.toString();
    QString text;
    for (qsizetype i = 1; i < Value.size(); ++i) {
        if (Value[i] != ClipboardQuote) {
            text += Value[i];
            continue;
        }
        if (i + 1 < Value.size() && Value[i + 1] == ClipboardQuote) {
            text += ClipboardQuote;
            ++i;
            continue;
        }
        break;
    }
    return text.isEmpty() ? Value.toString() : text;
}

bool IsBase64Char(QChar C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9') ||
           C == u'+' || C == u'/' || C == u'=';
}

// A rich-text field: Base64 of the document stream, characters outside the
// Base64 alphabet skipped. False when the document would exceed
// ClipboardMaxDocumentSize.
bool DecodeDocument(QStringView Value, QByteArray& Bytes)
{
    QByteArray base64;
    base64.reserve(Value.size());
    for (const QChar c : Value)
        if (IsBase64Char(c))
            base64.append(static_cast<char>(c.unicode()));
    if (base64.size() / 4 * 3 > ClipboardMaxDocumentSize + 2)
        return false;
    Bytes = QByteArray::fromBase64(base64);
    return Bytes.size() <= ClipboardMaxDocumentSize;
}

// Fills Object from a header line and a value line of its class. False, with
// Object to be dropped, when the first fields do not name the class's table or
// a limit is exceeded. Header fields that the class does not export are
// ignored; a header field without a value stores nothing; values beyond the
// header are ignored.
bool FillObject(TQmKorvinetObject& Object, QStringView Header, QStringView Value)
{
    if (Header.size() > ClipboardMaxLineLength || Value.size() > ClipboardMaxLineLength)
        return false;
    const TQmKorvinetObjectClass& cls = Object.ClassType();
    const QList<QStringView> names = Header.split(ClipboardDelimiter);
    const QList<QStringView> values = Value.split(ClipboardDelimiter);
    if (names.first() != cls.GetTableName(true) || values.first() != cls.GetTableName(false))
        return false;
    for (qsizetype i = 1; i < names.size() && i < values.size(); ++i) {
        QString name;
        for (const QString& exported : cls.FieldNameList())
            if (names.at(i).compare(exported, Qt::CaseInsensitive) == 0)
                name = exported;
        if (name.isEmpty())
            continue;
        if (name.contains(u"RV_")) {
            QByteArray document;
            if (!DecodeDocument(values.at(i), document))
                return false;
            auto* stream = dynamic_cast<TQmMemoryStream*>(
                Object.AddObject(name, std::make_unique<TQmMemoryStream>()));
            if (stream)
                stream->SetBytes(document);
        } else {
            const QString text = Unquote(values.at(i));
            if (text.size() > ClipboardMaxFieldLength)
                return false;
            Object.SetAsString(name, text);
        }
    }
    return true;
}

// Walks the lines once, from the first line after the marker. Each reader
// takes the lines it accepts and returns at the first one it does not; a
// reader of objects below another one is handed the line that starts them
// (their header line in text the program wrote) and takes everything of its
// kind that follows. A parent identifier of 0 means there is no valid parent:
// the objects that would go below it are skipped.
class TImportReader
{
public:
    explicit TImportReader(const TLines& Lines) : m_lines(Lines) {}

    void Quests(int ParentId, bool CreateTop);
    void Crits(int ParentId, bool CreateTop);
    void Qualities(int ParentId, bool CreateTop);
    void Sections(int ParentId);
    void Groups(int ParentId, bool CreateTop);
    void Profiles(int ParentId);
    void Gradations(int OwnerId, int OwnerKind);

    qsizetype Position() const { return m_pos; }
    int Skipped() const { return m_skipped; }

private:
    bool AtEnd() const { return m_pos >= static_cast<qsizetype>(m_lines.size()); }
    bool Starts(const QString& Prefix) const { return m_lines[m_pos].startsWith(Prefix); }
    QStringView Line() const { return m_lines[m_pos]; }
    // Runs a reader of lower objects from the current line; false when it took
    // nothing (which ends the calling reader too).
    template <class TRead> bool Nested(TRead Read)
    {
        const qsizetype start = m_pos;
        Read();
        return m_pos > start;
    }

    // How criteria and qualities are read: the generator and parent key of
    // the object, its owner kind as a scale's owner, and the lines and reader
    // of the lower objects it holds.
    struct TScaleOwnerKind
    {
        const QString& Generator;
        QString ParentKey;
        int OwnerKind;
        const QString& ChildPrefix;
        void (TImportReader::*Children)(int ParentId, bool CreateTop);
    };
    template <class TObj, class TSave>
    void ScaleOwners(int ParentId, bool CreateTop, const TScaleOwnerKind& Kind);

    // Creates one object of class TObj from the current line with Header, under
    // ParentId (stored in ParentKey unless that is empty), and saves it through
    // TSave. Returns its new identifier, or 0 when it was not stored.
    template <class TObj, class TSave>
    int ImportObject(QStringView Header, const QString& Generator, const QString& ParentKey,
                     int ParentId, int OwnerKind = -1);

    const TLines& m_lines;
    qsizetype m_pos = 0;
    int m_skipped = 0;
};

template <class TObj, class TSave>
int TImportReader::ImportObject(QStringView Header, const QString& Generator,
                                const QString& ParentKey, int ParentId, int OwnerKind)
{
    TObj object;
    if ((!ParentKey.isEmpty() && ParentId <= 0) || !FillObject(object, Header, Line())) {
        ++m_skipped;
        return 0;
    }
    // GenId reports and raises when it gets no key: the import ends there.
    const int id = GenId(Generator);
    object.SetAsInteger(KeyId, id);
    if (!ParentKey.isEmpty())
        object.SetAsInteger(ParentKey, ParentId);
    if (OwnerKind >= 0)
        object.SetAsInteger(KeyOwnerKind, OwnerKind);
    return TSave::Execute(&object, nullptr) ? id : 0;
}

void TImportReader::Quests(int ParentId, bool CreateTop)
{
    QStringView questHeader;
    QStringView answerHeader;
    int quest = CreateTop ? 0 : ParentId;
    for (; !AtEnd(); ++m_pos) {
        if (Starts(DQuestFields)) {
            questHeader = Line();
        } else if (Starts(DQuestAnswerFields)) {
            answerHeader = Line();
        } else if (Starts(DQuestAnswer)) {
            ImportObject<TQmQuestAnswer, TDBQuestAnswerSaveCmd>(answerHeader, GEN_D_QUEST_ANSWER_ID,
                                                                KeyQuestId, quest);
        } else if (Starts(DQuest)) {
            if (CreateTop)
                quest = ImportObject<TQmQuest, TDBQuestSaveCmd>(questHeader, GEN_D_QUEST_ID,
                                                                KeyCritId, ParentId);
        } else {
            return;
        }
    }
}

// A reader of objects that have a scale and hold lower objects, which a
// reader of their own takes: criteria (tasks) and qualities (criteria).
template <class TObj, class TSave>
void TImportReader::ScaleOwners(int ParentId, bool CreateTop, const TScaleOwnerKind& Kind)
{
    const QString fields = TObj::ClassRef().GetTableName(true);
    const QString table = TObj::ClassRef().GetTableName(false);
    QStringView header;
    int owner = CreateTop ? 0 : ParentId;
    while (!AtEnd()) {
        if (Starts(fields)) {
            header = Line();
        } else if (Starts(Kind.ChildPrefix)) {
            if (!Nested([&] { (this->*Kind.Children)(owner, true); }))
                return;
            continue;
        } else if (Starts(DScale)) {
            if (!Nested([&] { Gradations(owner, Kind.OwnerKind); }))
                return;
            continue;
        } else if (Starts(table)) {
            if (CreateTop)
                owner = ImportObject<TObj, TSave>(header, Kind.Generator, Kind.ParentKey, ParentId);
        } else {
            return;
        }
        ++m_pos;
    }
}

void TImportReader::Crits(int ParentId, bool CreateTop)
{
    ScaleOwners<TQmCrit, TDBCritSaveCmd>(
        ParentId, CreateTop,
        {GEN_D_CRIT_ID, KeyQualityId, OwnerCrit, DQuest, &TImportReader::Quests});
}

void TImportReader::Qualities(int ParentId, bool CreateTop)
{
    ScaleOwners<TQmQuality, TDBQualitySaveCmd>(
        ParentId, CreateTop,
        {GEN_D_QUALITY_ID, KeySectionId, OwnerQuality, DCrit, &TImportReader::Crits});
}

// A section is never created: its line is passed over and its qualities go to
// ParentId.
void TImportReader::Sections(int ParentId)
{
    while (!AtEnd()) {
        if (Starts(DQuality)) {
            if (!Nested([&] { Qualities(ParentId, true); }))
                return;
            continue;
        }
        if (!Starts(DSection))
            return;
        ++m_pos;
    }
}

void TImportReader::Groups(int ParentId, bool CreateTop)
{
    QStringView groupHeader;
    QStringView profileHeader;
    int group = CreateTop ? 0 : ParentId;
    for (; !AtEnd(); ++m_pos) {
        if (Starts(DGroupFields)) {
            groupHeader = Line();
        } else if (Starts(DProfileFields)) {
            profileHeader = Line();
        } else if (Starts(DProfile)) {
            ImportObject<TQmProfile, TDBProfileSaveCmd>(profileHeader, GEN_D_PROFILE_ID, KeyGroupId,
                                                        group);
        } else if (Starts(DGroup)) {
            if (CreateTop)
                group = ImportObject<TQmGroup, TDBGroupSaveCmd>(groupHeader, GEN_D_GROUP_ID,
                                                                QString(), 0);
        } else {
            return;
        }
    }
}

void TImportReader::Profiles(int ParentId)
{
    QStringView profileHeader;
    for (; !AtEnd(); ++m_pos) {
        if (Starts(DProfileFields))
            profileHeader = Line();
        else if (Starts(DProfile))
            ImportObject<TQmProfile, TDBProfileSaveCmd>(profileHeader, GEN_D_PROFILE_ID, KeyGroupId,
                                                        ParentId);
        else
            return;
    }
}

void TImportReader::Gradations(int OwnerId, int OwnerKind)
{
    QStringView scaleHeader;
    for (; !AtEnd(); ++m_pos) {
        if (Starts(DScaleFields))
            scaleHeader = Line();
        else if (Starts(DScale))
            ImportObject<TQmScale, TDBScaleSaveCmd>(scaleHeader, GEN_D_SCALE_ID, KeyOwnerId,
                                                    OwnerId, OwnerKind);
        else
            return;
    }
}

void ShowWarning(const QString& Message)
{
    if (Logger)
        Logger->LogTo(Message, 6, ltFile | ltMessageBox);
    else
        QmMessageDlg(Message, mtWarning, mbOK);
}

} // namespace

void TDBImportCmd::Import(const QString& Text, int ParentId, bool CreateTop)
{
    qsizetype markerEnd = 0;
    while (markerEnd < Text.size() && Text[markerEnd] != u'\r' && Text[markerEnd] != u'\n')
        ++markerEnd;
    const QStringView marker = QStringView(Text).left(markerEnd);
    // The scale markers are read in either case (they are plain ASCII).
    const auto sameIgnoringCase = [&](const QString& Marker) {
        return marker.compare(Marker, Qt::CaseInsensitive) == 0;
    };

    std::function<void(TImportReader&)> read;
    if (marker == SClipboardQuest)
        read = [&](TImportReader& R) { R.Quests(ParentId, CreateTop); };
    else if (marker == SClipboardCrit)
        read = [&](TImportReader& R) { R.Crits(ParentId, CreateTop); };
    else if (marker == SClipboardQuality)
        read = [&](TImportReader& R) { R.Qualities(ParentId, CreateTop); };
    else if (marker == SClipboardSection)
        read = [&](TImportReader& R) { R.Sections(ParentId); };
    else if (marker == SClipboardGroup)
        read = [&](TImportReader& R) { R.Groups(ParentId, CreateTop); };
    else if (marker == SClipboardProfile)
        read = [&](TImportReader& R) { R.Profiles(ParentId); };
    else if (sameIgnoringCase(SClipboardQualityScale))
        read = [&](TImportReader& R) { R.Gradations(ParentId, OwnerQuality); };
    else if (sameIgnoringCase(SClipboardCritScale))
        read = [&](TImportReader& R) { R.Gradations(ParentId, OwnerCrit); };
    else
        return;

    if (Text.size() > ClipboardMaxTextLength) {
        ShowWarning(
            QStringLiteral("Текст в буфере обмена слишком велик для вставки: %1 знаков "
                           "(допустимо не более %2).")
                .arg(QString::number(Text.size()), QString::number(ClipboardMaxTextLength)));
        return;
    }

    // The lines after the marker line.
    qsizetype bodyStart = markerEnd;
    if (bodyStart < Text.size() && Text[bodyStart] == u'\r')
        ++bodyStart;
    if (bodyStart < Text.size() && Text[bodyStart] == u'\n')
        ++bodyStart;
    const TLines lines = SplitLines(QStringView(Text).mid(bodyStart));

    TImportReader reader(lines);
    read(reader);

    const qsizetype unread = static_cast<qsizetype>(lines.size()) - reader.Position();
    if ((reader.Skipped() > 0 || unread > 0) && Logger)
        Logger->Log(QStringLiteral("Вставка из буфера обмена: пропущено объектов %1, "
                                   "не прочитано строк %2")
                        .arg(QString::number(reader.Skipped()), QString::number(unread)),
                    6, ltFile);
}
