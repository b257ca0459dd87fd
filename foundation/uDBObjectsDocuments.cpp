/*
 * Writes rich texts of catalogue objects from source files whose names give the object and the
 * field. ParseDocumentSource checks a file name against the kinds table and fills a
 * TQmDocumentSource. SaveCatalogueDocuments groups a folder's sources by object and checks that
 * each object exists. It then passes each group to its kind's Write routine, which reads the
 * object, imports every source into its field and saves the object once.
 */
#include "foundation/uDBObjectsDocuments.h"

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uQmKeys.h"
#include "platform/richtext/QmRichImport.h"
#include "platform/richtext/QmRichStream.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTextDocument>
#include <memory>

namespace {

// One entry per kind: its name as used in file names, a query that finds the object's row, the
// fields a file may name, and the write routine for its object and command types.
struct TKindInfo
{
    QString Kind;
    QString SelectSql; // a row of the object, by :id
    QStringList Fields;
    // Reads the object Id, sets the streams of Sources, saves it.
    bool (*Write)(int Id, const QList<TQmDocumentSource>& Sources, QString& Error);
};

// Only field names listed in a kind's Fields reach this function, so anything other than title or
// profile maps to the comment key.
QString FieldKey(const QString& Field)
{
    if (Field == QLatin1String("title"))
        return KeyRvTitle;
    if (Field == QLatin1String("profile"))
        return KeyRvProfileTitle;
    return KeyRvComment;
}

// A task's and an answer's TITLE is the plain text of their RV_TITLE.
bool TitleFromText(const QString& Kind)
{
    return Kind == QLatin1String("quest") || Kind == QLatin1String("answer");
}

template <class TObj, class TRead, class TSave>
bool WriteObject(int Id, const QList<TQmDocumentSource>& Sources, QString& Error)
{
    // Writing into the object as read means a save keeps every field that no source sets; a failed
    // read stops before any file is imported.
    TObj object;
    object.SetAsInteger(KeyId, Id);
    if (!TRead::Execute(&object, nullptr)) {
        // Sources is never empty here, because SaveCatalogueDocuments builds a group only when a
        // source is appended to it.
        Error = QStringLiteral("Объект не прочитан: ") + Sources.first().FileName;
        return false;
    }
    for (const TQmDocumentSource& source : Sources) {
        QTextDocument doc;
        // An import failure leaves the importer's reason in Error and returns before the save, so
        // no field of this object is written.
        if (!QmRichImportDocument(doc, source.FileName, Error))
            return false;
        auto stream = std::make_unique<TQmMemoryStream>(QmRichSaveDocument(doc));
        object.SetObject(source.Key, std::move(stream));
        if (source.Key == KeyRvTitle && TitleFromText(source.Kind)) {
            QString text = doc.toPlainText();
            // Embedded objects such as images appear as this character in plain text; removing it
            // leaves only the words in TITLE.
            text.remove(QChar::ObjectReplacementCharacter);
            object.SetAsString(KeyTitle, text.trimmed());
        }
    }
    // All sources of one object go through a single save.
    if (!TSave::Execute(&object, nullptr)) {
        Error = QStringLiteral("Объект не сохранён: ") + Sources.first().FileName;
        return false;
    }
    return true;
}

const QList<TKindInfo>& Kinds()
{
    static const QList<TKindInfo> kinds = {
        {QStringLiteral("section"),
         QStringLiteral("SELECT ids FROM d_section WHERE ids = :id"),
         {QStringLiteral("comment")},
         &WriteObject<TQmSection, TDBSectionReadCmd, TDBSectionSaveCmd>},
        {QStringLiteral("quality"),
         QStringLiteral("SELECT idq FROM d_quality WHERE idq = :id"),
         {QStringLiteral("comment")},
         &WriteObject<TQmQuality, TDBQualityReadCmd, TDBQualitySaveCmd>},
        {QStringLiteral("crit"),
         QStringLiteral("SELECT idc FROM d_crit WHERE idc = :id"),
         {QStringLiteral("comment")},
         &WriteObject<TQmCrit, TDBCritReadCmd, TDBCritSaveCmd>},
        {QStringLiteral("quest"),
         QStringLiteral("SELECT idq FROM d_quest WHERE idq = :id"),
         {QStringLiteral("title"), QStringLiteral("profile"), QStringLiteral("comment")},
         &WriteObject<TQmQuest, TDBQuestReadCmd, TDBQuestSaveCmd>},
        {QStringLiteral("answer"),
         QStringLiteral("SELECT idqa FROM d_quest_answer WHERE idqa = :id"),
         {QStringLiteral("title")},
         &WriteObject<TQmQuestAnswer, TDBQuestAnswerReadCmd, TDBQuestAnswerSaveCmd>},
    };
    return kinds;
}

const TKindInfo* FindKind(const QString& Kind)
{
    for (const TKindInfo& info : Kinds())
        if (info.Kind == Kind)
            return &info;
    return nullptr;
}

} // namespace

bool ParseDocumentSource(const QString& FileName, TQmDocumentSource& Source)
{
    // Example: "quest-23001.title.md" gives kind quest, ID 23001 and field title. The ID has one
    // to nine digits and no leading zero, so toInt always gives a value above 0.
    // "quest-023.title.md" does not match.
    static const QRegularExpression pattern(
        QStringLiteral("^([a-z]+)-([1-9][0-9]{0,8})\\.([a-z]+)\\.[A-Za-z]+$"));
    const QRegularExpressionMatch match = pattern.match(QFileInfo(FileName).fileName());
    if (!match.hasMatch() || !QmRichIsImportSource(FileName))
        return false;
    const TKindInfo* kind = FindKind(match.captured(1));
    // A known kind with a field it does not list, such as "answer-5.comment.md", is not a source.
    if (!kind || !kind->Fields.contains(match.captured(3)))
        return false;
    Source.Kind = kind->Kind;
    Source.Id = match.captured(2).toInt();
    Source.Key = FieldKey(match.captured(3));
    Source.FileName = FileName;
    return true;
}

bool SaveCatalogueDocuments(const QString& Folder, int& Count, QString& Error)
{
    Count = 0;
    const QDir dir(Folder);
    if (!dir.exists()) {
        Error = QStringLiteral("Папка не найдена: ") + Folder;
        return false;
    }
    // The sources of each object together, objects in kind and key order.
    QMap<QPair<QString, int>, QList<TQmDocumentSource>> objects;
    // The map orders objects by kind name alphabetically, then by ID; within one object, sources
    // follow the file name order.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        TQmDocumentSource source;
        if (ParseDocumentSource(dir.filePath(name), source))
            objects[{source.Kind, source.Id}].append(source);
    }
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // The result is never null here, because every key was filled from a kind that FindKind
        // found during parsing.
        const TKindInfo* kind = FindKind(it.key().first);
        // A missing object stops the run before anything is written for it; objects written before
        // it are not undone here.
        if (!QueryHasRows(kind->SelectSql, {it.key().second}, nullptr)) {
            Error = QStringLiteral("Нет объекта для ") + it.value().first().FileName;
            return false;
        }
        if (!kind->Write(it.key().second, it.value(), Error))
            return false;
        // Count adds this object's source count, so it counts fields written, not objects.
        Count += static_cast<int>(it.value().size());
    }
    return true;
}
