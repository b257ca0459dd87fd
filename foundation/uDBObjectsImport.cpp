#include "foundation/uDBObjectsImport.h"

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uDBObjectsSiblings.h"
#include "foundation/uDBObjectsStoredRow.h"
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

// A header line taken apart once: the text of the line, its first field and
// for each later field the exported field name it stands for (empty when
// the class exports none of that name). Value lines below one header are
// read against it without splitting it again.
struct THeader
{
    QStringView Line;
    QStringView First;
    QStringList Names;
    bool TooLong = false;

    THeader() = default;
    THeader(QStringView Text, const TQmKorvinetObjectClass& Class) : Line(Text)
    {
        TooLong = Text.size() > ClipboardMaxLineLength;
        if (TooLong)
            return;
        const QList<QStringView> fields = Text.split(ClipboardDelimiter);
        First = fields.first();
        const QStringList exported = Class.FieldNameList();
        Names.reserve(fields.size() - 1);
        for (qsizetype i = 1; i < fields.size(); ++i) {
            QString name;
            for (const QString& field : exported)
                if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
                    name = field;
            Names.append(name);
        }
    }
};

// Why an object of the text was not stored.
enum class TFill { Done, Foreign, TooLarge };

// Fills Object from its header and a value line of its class. Foreign when
// the first fields do not name the class's table, TooLarge when a limit is
// exceeded; the object is then dropped. Header fields that the class does not
// export are ignored; a header field without a value stores nothing; values
// beyond the header are ignored.
TFill FillObject(TQmKorvinetObject& Object, const THeader& Header, QStringView Value)
{
    if (Header.TooLong || Value.size() > ClipboardMaxLineLength)
        return TFill::TooLarge;
    const TQmKorvinetObjectClass& cls = Object.ClassType();
    if (Header.First != cls.GetTableName(true))
        return TFill::Foreign;
    // Only as many values as the header names are split off.
    qsizetype start = Value.indexOf(ClipboardDelimiter);
    if (start < 0 ? Value != cls.GetTableName(false)
                  : Value.left(start) != cls.GetTableName(false))
        return TFill::Foreign;
    for (qsizetype i = 0; i < Header.Names.size() && start >= 0; ++i) {
        const qsizetype end = Value.indexOf(ClipboardDelimiter, start + 1);
        const QStringView field =
            Value.mid(start + 1, end < 0 ? Value.size() - start - 1 : end - start - 1);
        start = end;
        const QString& name = Header.Names.at(i);
        if (name.isEmpty())
            continue;
        if (name.contains(u"RV_")) {
            QByteArray document;
            if (!DecodeDocument(field, document))
                return TFill::TooLarge;
            if (TQmMemoryStream* stream = Object.Stream(name))
                stream->SetBytes(document);
        } else {
            const QString text = Unquote(field);
            if (text.size() > ClipboardMaxFieldLength)
                return TFill::TooLarge;
            Object.SetAsString(name, text);
        }
    }
    return TFill::Done;
}

// The transaction every object of one import is saved in, each behind a
// savepoint of its own: an object whose save fails is undone alone and the
// import goes on, as if each had a transaction of its own; one commit at the
// end stores them all.
class TImportTransaction
{
public:
    TImportTransaction() : m_transaction(StartWriteTransaction()) {}
    // A transaction left without Commit (an exception on the way) commits
    // what was stored before, as separate transactions would have.
    ~TImportTransaction()
    {
        if (m_transaction->InTransaction())
            Commit();
    }
    TImportTransaction(const TImportTransaction&) = delete;
    TImportTransaction& operator=(const TImportTransaction&) = delete;

    TFbTransaction* Get() const { return m_transaction.get(); }
    // Stores nothing of the import.
    void Rollback()
    {
        try {
            if (m_transaction->InTransaction())
                m_transaction->Rollback();
        } catch (const EQmError&) {
        }
    }
    void Mark() { Run(QStringLiteral("SAVEPOINT QM_IMPORT_OBJECT")); }
    void Undo() { Run(QStringLiteral("ROLLBACK TO SAVEPOINT QM_IMPORT_OBJECT")); }

    // Commits; a failure is written to the log and shown (nothing is then
    // stored) and gives false.
    bool Commit()
    {
        try {
            m_transaction->Commit();
            return true;
        } catch (const EQmError& e) {
            if (!NoteDatabaseEnd(e) && Logger)
                Logger->LogTo(QStringLiteral("Вставка из буфера обмена не сохранена: ") +
                                  e.Message(),
                              7, ltFile | ltMessageBox);
            try {
                m_transaction->Rollback();
            } catch (const EQmError&) {
            }
            return false;
        }
    }

private:
    void Run(const QString& Sql)
    {
        TFbQuery query(m_transaction.get());
        query.SetSQL(Sql);
        query.ExecSQL();
    }

    std::unique_ptr<TFbTransaction> m_transaction;
};

// Walks the lines once, from the first line after the marker. Each reader
// takes the lines it accepts and returns at the first one it does not; a
// reader of objects below another one is handed the line that starts them
// (their header line in text the program wrote) and takes everything of its
// kind that follows. A parent identifier of 0 means there is no valid parent:
// the objects that would go below it are skipped.
class TImportReader
{
public:
    TImportReader(const TLines& Lines, TImportTransaction& Transaction,
                  const std::function<void(int)>& Progress)
        : m_lines(Lines), m_transaction(Transaction), m_progress(Progress)
    {}

    void Quests(int ParentId, bool CreateTop);
    void Crits(int ParentId, bool CreateTop);
    void Qualities(int ParentId, bool CreateTop);
    void Sections(int ParentId);
    void Groups(int ParentId, bool CreateTop);
    void Profiles(int ParentId);
    void Gradations(int OwnerId, int OwnerKind);

    qsizetype Position() const { return m_pos; }
    int Skipped() const { return m_skipped; }
    int TooLarge() const { return m_tooLarge; }
    // Numbers every set of siblings the import added to: what was there
    // first, in its stored order, then the objects added, in the order of
    // the positions they were copied with.
    void StoreOrder();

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

    // The current line as the header of the objects of class TObj below it.
    template <class TObj> THeader HeaderOf() const
    {
        return THeader(Line(), TObj::ClassRef());
    }

    // Creates one object of class TObj from the current line with Header, under
    // ParentId (stored in ParentKey unless that is empty), and saves it through
    // TSave. Returns its new identifier, or 0 when it was not stored.
    template <class TObj, class TSave>
    int ImportObject(const THeader& Header, const QString& Generator, const QString& ParentKey,
                     int ParentId, int OwnerKind = -1);

    const TLines& m_lines;
    TImportTransaction& m_transaction;
    const std::function<void(int)>& m_progress;
    // The sets of siblings objects were added to, with their keys.
    QList<QPair<TSiblingSet, QList<int>>> m_added;
    qsizetype m_pos = 0;
    int m_skipped = 0;
    int m_tooLarge = 0;
    int m_done = 0;
};

template <class TObj, class TSave>
int TImportReader::ImportObject(const THeader& Header, const QString& Generator,
                                const QString& ParentKey, int ParentId, int OwnerKind)
{
    TObj object;
    const TFill fill = !ParentKey.isEmpty() && ParentId <= 0 ? TFill::Foreign
                                                              : FillObject(object, Header, Line());
    int id = 0;
    if (fill == TFill::Done) {
        // GenId reports and raises when it gets no key: the import ends there.
        id = GenId(Generator, m_transaction.Get());
        object.SetAsInteger(KeyId, id);
        if (!ParentKey.isEmpty())
            object.SetAsInteger(ParentKey, ParentId);
        if (OwnerKind >= 0)
            object.SetAsInteger(KeyOwnerKind, OwnerKind);
        m_transaction.Mark();
        if (!TSave::Execute(&object, m_transaction.Get())) {
            m_transaction.Undo();
            id = 0;
        } else if (const TSiblingSet set = SiblingSetOf(&object); set.Valid()) {
            auto it = std::find_if(m_added.begin(), m_added.end(),
                                   [&set](const auto& Added) { return Added.first == set; });
            if (it == m_added.end())
                m_added.append({set, {id}});
            else
                it->second.append(id);
        }
    } else {
        ++m_skipped;
        if (fill == TFill::TooLarge)
            ++m_tooLarge;
    }
    if (m_progress)
        m_progress(++m_done);
    return id;
}

void TImportReader::StoreOrder()
{
    TDBSiblingsCmd cmd(m_transaction.Get());
    for (const auto& [set, keys] : m_added) {
        const QList<TStoredSibling> stored = ReadSiblings(cmd, set);
        StorePositions(cmd, set, OrderWithNewInPlace(stored, keys), stored);
    }
}

void TImportReader::Quests(int ParentId, bool CreateTop)
{
    THeader questHeader;
    THeader answerHeader;
    int quest = CreateTop ? 0 : ParentId;
    for (; !AtEnd(); ++m_pos) {
        if (Starts(DQuestFields)) {
            questHeader = HeaderOf<TQmQuest>();
        } else if (Starts(DQuestAnswerFields)) {
            answerHeader = HeaderOf<TQmQuestAnswer>();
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
    THeader header;
    int owner = CreateTop ? 0 : ParentId;
    while (!AtEnd()) {
        if (Starts(fields)) {
            header = HeaderOf<TObj>();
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
    THeader groupHeader;
    THeader profileHeader;
    int group = CreateTop ? 0 : ParentId;
    for (; !AtEnd(); ++m_pos) {
        if (Starts(DGroupFields)) {
            groupHeader = HeaderOf<TQmGroup>();
        } else if (Starts(DProfileFields)) {
            profileHeader = HeaderOf<TQmProfile>();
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
    THeader profileHeader;
    for (; !AtEnd(); ++m_pos) {
        if (Starts(DProfileFields))
            profileHeader = HeaderOf<TQmProfile>();
        else if (Starts(DProfile))
            ImportObject<TQmProfile, TDBProfileSaveCmd>(profileHeader, GEN_D_PROFILE_ID, KeyGroupId,
                                                        ParentId);
        else
            return;
    }
}

void TImportReader::Gradations(int OwnerId, int OwnerKind)
{
    THeader scaleHeader;
    for (; !AtEnd(); ++m_pos) {
        if (Starts(DScaleFields))
            scaleHeader = HeaderOf<TQmScale>();
        else if (Starts(DScale))
            ImportObject<TQmScale, TDBScaleSaveCmd>(scaleHeader, GEN_D_SCALE_ID, KeyOwnerId,
                                                    OwnerId, OwnerKind);
        else
            return;
    }
}

// The row an import stores its objects under: for each marker, the table of
// the parent it is pasted into (with CreateTop and without); nullptr where
// it creates its top objects without a parent (new groups).
const TStoredTable* ParentRowsOf(QStringView Marker, bool CreateTop)
{
    if (Marker == SClipboardQuest)
        return CreateTop ? &CritRows : &QuestRows;
    if (Marker == SClipboardCrit)
        return CreateTop ? &QualityRows : &CritRows;
    if (Marker == SClipboardQuality)
        return CreateTop ? &SectionRows : &QualityRows;
    if (Marker == SClipboardSection)
        return &SectionRows;
    if (Marker == SClipboardGroup)
        return CreateTop ? nullptr : &GroupRows;
    if (Marker == SClipboardProfile)
        return &GroupRows;
    if (Marker.compare(SClipboardQualityScale, Qt::CaseInsensitive) == 0)
        return &QualityRows;
    if (Marker.compare(SClipboardCritScale, Qt::CaseInsensitive) == 0)
        return &CritRows;
    return nullptr;
}

// A paste that cannot be stored at all (its parent gone or held by another
// workplace, the order of the siblings not written): one box, the engine's
// words in the log file; nothing of it is stored.
void ReportRefused(const EQmError& Error)
{
    if (NoteDatabaseEnd(Error) || !Logger)
        return;
    const QString who = QStringLiteral("TDBImportCmd");
    Logger->LogTo(QStringLiteral("Ошибка в классе ") + who + QLatin1Char(' ') +
                      DBFailureText(Error, who),
                  7, ltFile | ltMessageBox);
}

void ShowWarning(const QString& Message)
{
    if (Logger)
        Logger->LogTo(Message, 6, ltFile | ltMessageBox);
    else
        QmMessageDlg(Message, mtWarning, mbOK);
}

} // namespace

bool TDBImportCmd::Import(const QString& Text, int ParentId, bool CreateTop,
                          const std::function<void(int Done)>& Progress)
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
        return true;
    if (DatabaseEnded())
        return false;

    if (Text.size() > ClipboardMaxTextLength) {
        ShowWarning(
            QStringLiteral("Текст в буфере обмена слишком велик для вставки: %1 знаков "
                           "(допустимо не более %2).")
                .arg(QString::number(Text.size()), QString::number(ClipboardMaxTextLength)));
        return false;
    }

    // The lines after the marker line.
    qsizetype bodyStart = markerEnd;
    if (bodyStart < Text.size() && Text[bodyStart] == u'\r')
        ++bodyStart;
    if (bodyStart < Text.size() && Text[bodyStart] == u'\n')
        ++bodyStart;
    const TLines lines = SplitLines(QStringView(Text).mid(bodyStart));

    std::unique_ptr<TImportTransaction> transaction;
    try {
        transaction = std::make_unique<TImportTransaction>();
        // The parent stays locked until the import ends: no other workplace
        // deletes it or numbers its children meanwhile, and one gone already
        // refuses the whole paste at once.
        const TStoredTable* parent = ParentRowsOf(marker, CreateTop);
        if (parent && ParentId > 0) {
            TDBSiblingsCmd cmd(transaction->Get());
            if (!LockKey(cmd, *parent, ParentId))
                throw EQmError(MissingReferenceText);
        }
    } catch (const EQmError& e) {
        if (transaction)
            transaction->Rollback();
        ReportRefused(e);
        return false;
    }
    TImportReader reader(lines, *transaction, Progress);
    try {
        read(reader);
    } catch (const EQmError&) {
        // A key that could not be drawn ends the import (GenId has said
        // why): what was stored before it is kept, numbered among its
        // siblings.
        try {
            reader.StoreOrder();
        } catch (const EQmError&) {
            transaction->Rollback();
            throw;
        }
        transaction->Commit();
        throw;
    }
    try {
        reader.StoreOrder();
    } catch (const EQmError& e) {
        transaction->Rollback();
        ReportRefused(e);
        return false;
    }
    if (!transaction->Commit())
        return false;

    if (reader.TooLarge() > 0)
        ShowWarning(QStringLiteral("Не вставлено объектов: %1 — в них слишком длинная строка, "
                                   "поле или документ.")
                        .arg(reader.TooLarge()));
    const qsizetype unread = static_cast<qsizetype>(lines.size()) - reader.Position();
    if ((reader.Skipped() > 0 || unread > 0) && Logger)
        Logger->Log(QStringLiteral("Вставка из буфера обмена: пропущено объектов %1, "
                                   "не прочитано строк %2")
                        .arg(QString::number(reader.Skipped()), QString::number(unread)),
                    6, ltFile);
    return true;
}
