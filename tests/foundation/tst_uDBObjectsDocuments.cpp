// Rich texts of catalogue objects from readable sources: which file names are
// sources, every kind and field stored through the save commands (read back
// through the codec as the import made them, the other columns untouched,
// a task's and an answer's TITLE from their text), files that are no
// sources skipped, and the failures that stop the run.

#include "foundation/uDBObjects.h"
#include "foundation/uDBObjectsDocuments.h"
#include "foundation/uQmKeys.h"
#include "platform/richtext/QmRichImport.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes Text as UTF-8. If the file cannot be created, QVERIFY records the failure and returns
// from this helper.
void WriteText(const QString& FileName, const QString& Text)
{
    QFile file(FileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Text.toUtf8());
}

// Returns the bytes that the import produces for a file, which is the value a stored field must
// equal after a read. On an import error it warns and returns whatever the stream holds.
QByteArray Imported(const QString& FileName)
{
    QByteArray stream;
    QString error;
    if (!QmRichImportFile(FileName, stream, error))
        qWarning() << error;
    return stream;
}

// A field with no stream reads as an empty array, so a missing field and an empty stream compare
// equal.
QByteArray StreamOf(const TQmObject& Object, const QString& Key)
{
    const TQmMemoryStream* stream = Object.GetStream(Key);
    return stream ? stream->Bytes() : QByteArray();
}

// Section 1, quality 2, crit 3 (title "Критерий"), task 4 (order 100, number
// 7 in the quality), answers 5 (mark 2,5) and 6 of task 4.
void BuildCatalogue()
{
    TQmTestCatalogue()
        .Section(1, QStringLiteral("Раздел"))
        .Quality(2, QStringLiteral("Качество"))
        .Crit(3, QStringLiteral("Критерий"))
        .Quest(4, QStringLiteral("Старый текст"), 100, 7)
        .Answer(5, QStringLiteral("Да"), 2.5)
        .Answer(6, QStringLiteral("Нет"), 0);
}

} // namespace

class TestDBObjectsDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The codec is installed once, so the save commands encode the imported streams and the read
    // commands decode them.
    void initTestCase() { InstallBlobCodec(); }

    void sourceNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("key");
        // A source name has the form kind-id.field.extension. Any path before it is kept in
        // FileName exactly as given.
        QTest::newRow("task text") << "dir/quest-23001.title.md"
                                   << "quest" << 23001 << "RV_TITLE";
        // The profile field maps to the RV_PROFILE_TITLE column.
        QTest::newRow("text for the child") << "quest-7.profile.html"
                                            << "quest" << 7 << "RV_PROFILE_TITLE";
        QTest::newRow("task comment") << "quest-7.comment.htm"
                                      << "quest" << 7 << "RV_COMMENT";
        // The accepted extensions include md, html, htm and markdown.
        QTest::newRow("answer") << "answer-12.title.markdown"
                                << "answer" << 12 << "RV_TITLE";
        QTest::newRow("crit") << "crit-3.comment.md"
                              << "crit" << 3 << "RV_COMMENT";
        QTest::newRow("quality") << "quality-3.comment.md"
                                 << "quality" << 3 << "RV_COMMENT";
        QTest::newRow("section") << "section-3.comment.md"
                                 << "section" << 3 << "RV_COMMENT";
        // An answer takes only a title, and a crit, quality or section takes only a comment. Any
        // other pairing of kind and field is not a source.
        QTest::newRow("answer has no comment") << "answer-12.comment.md"
                                               << "" << 0 << "";
        QTest::newRow("crit has no title") << "crit-3.title.md"
                                           << "" << 0 << "";
        QTest::newRow("unknown kind") << "group-3.comment.md"
                                      << "" << 0 << "";
        // The extension rvf is not accepted.
        QTest::newRow("no source") << "quest-3.title.rvf"
                                   << "" << 0 << "";
        // The id must be a positive number without leading zeros, a name without an id is
        // rejected, and the kind must be in lower case.
        QTest::newRow("key 0") << "quest-0.title.md"
                               << "" << 0 << "";
        QTest::newRow("leading zero") << "quest-01.title.md"
                                      << "" << 0 << "";
        QTest::newRow("no key") << "quest.title.md"
                                << "" << 0 << "";
        QTest::newRow("upper case") << "Quest-3.title.md"
                                    << "" << 0 << "";
    }
    void sourceNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, id);
        QFETCH(QString, key);
        TQmDocumentSource source;
        // Parsing succeeds exactly for the rows that have a kind. For the other rows the fields
        // are not checked.
        QCOMPARE(ParseDocumentSource(name, source), !kind.isEmpty());
        if (kind.isEmpty())
            return;
        QCOMPARE(source.Kind, kind);
        QCOMPARE(source.Id, id);
        QCOMPARE(source.Key, key);
        QCOMPARE(source.FileName, name);
    }

    void everyKindAndFieldIsStored()
    {
        TQmTestDatabase db;
        BuildCatalogue();
        QTemporaryDir dir;
        // One source for each pairing of kind and field that the rows above accept, in both
        // markdown and html.
        const QStringList sources = {"quest-4.title.md",    "quest-4.profile.html",
                                     "quest-4.comment.md",  "answer-5.title.md",
                                     "crit-3.comment.md",   "quality-2.comment.html",
                                     "section-1.comment.md"};
        // Each text has bold markup and two paragraphs, so the TITLE checks below show how both
        // are turned into plain text.
        for (const QString& name : sources)
            WriteText(dir.filePath(name),
                      QStringLiteral("Текст **") + name + QStringLiteral("**\n\nвторой абзац"));
        // Not sources: left alone.
        WriteText(dir.filePath(QStringLiteral("README.txt")), QStringLiteral("x"));
        // A file with a known kind but an unknown field is skipped like any other file that is not
        // a source, and it causes no error.
        WriteText(dir.filePath(QStringLiteral("quest-4.notes.md")), QStringLiteral("x"));

        int count = 0;
        QString error;
        QVERIFY2(SaveCatalogueDocuments(dir.path(), count, error), qPrintable(error));
        // Only the seven sources are counted.
        QCOMPARE(count, 7);

        TQmQuest quest;
        quest.SetAsInteger(KeyId, 4);
        // The read command decodes the stored streams, so the comparisons below cover the codec in
        // both directions.
        QVERIFY(TDBQuestReadCmd::Execute(&quest));
        QCOMPARE(StreamOf(quest, KeyRvTitle), Imported(dir.filePath("quest-4.title.md")));
        QCOMPARE(StreamOf(quest, KeyRvProfileTitle),
                 Imported(dir.filePath("quest-4.profile.html")));
        QCOMPARE(StreamOf(quest, KeyRvComment), Imported(dir.filePath("quest-4.comment.md")));
        // This guards against both sides being empty because of a failed import.
        QVERIFY(!StreamOf(quest, KeyRvTitle).isEmpty());
        // TITLE is the text's plain text; the other columns stay.
        QCOMPARE(quest.GetAsString(KeyTitle),
                 QStringLiteral("Текст quest-4.title.md\nвторой абзац"));
        // Storing the rich text leaves the task's crit, order position and order in quality as
        // BuildCatalogue set them.
        QCOMPARE(quest.GetAsInteger(KeyCritId), 3);
        QCOMPARE(quest.GetAsInteger(KeyOrderPosition), 100);
        QCOMPARE(quest.GetAsInteger(KeyOrderInQuality), 7);

        TQmQuestAnswer answer;
        answer.SetAsInteger(KeyId, 5);
        QVERIFY(TDBQuestAnswerReadCmd::Execute(&answer));
        QCOMPARE(StreamOf(answer, KeyRvTitle), Imported(dir.filePath("answer-5.title.md")));
        // The answer's TITLE is derived from its text in the same way: the bold markers are
        // dropped and the blank line between the paragraphs becomes one line break.
        QCOMPARE(answer.GetAsString(KeyTitle),
                 QStringLiteral("Текст answer-5.title.md\nвторой абзац"));
        // The mark and the link to task 4 stay as the catalogue set them.
        QCOMPARE(answer.GetAsFloat(KeyMark), 2.5);
        QCOMPARE(answer.GetAsInteger(KeyQuestId), 4);
        // An answer without a source keeps its empty text.
        TQmQuestAnswer other;
        other.SetAsInteger(KeyId, 6);
        QVERIFY(TDBQuestAnswerReadCmd::Execute(&other));
        // Answer 6 has no source file, so its stream stays empty and its TITLE keeps the catalogue
        // value.
        QVERIFY(StreamOf(other, KeyRvTitle).isEmpty());
        QCOMPARE(other.GetAsString(KeyTitle), QStringLiteral("Нет"));

        // A crit's, quality's and section's TITLE is their own, not the comment's.
        TQmCrit crit;
        crit.SetAsInteger(KeyId, 3);
        QVERIFY(TDBCritReadCmd::Execute(&crit));
        QCOMPARE(StreamOf(crit, KeyRvComment), Imported(dir.filePath("crit-3.comment.md")));
        // For kinds that take only a comment, storing the comment does not touch TITLE.
        QCOMPARE(crit.GetAsString(KeyTitle), QStringLiteral("Критерий"));
        QCOMPARE(crit.GetAsInteger(KeyQualityId), 2);
        TQmQuality quality;
        quality.SetAsInteger(KeyId, 2);
        QVERIFY(TDBQualityReadCmd::Execute(&quality));
        QCOMPARE(StreamOf(quality, KeyRvComment), Imported(dir.filePath("quality-2.comment.html")));
        QCOMPARE(quality.GetAsString(KeyTitle), QStringLiteral("Качество"));
        TQmSection section;
        section.SetAsInteger(KeyId, 1);
        QVERIFY(TDBSectionReadCmd::Execute(&section));
        QCOMPARE(StreamOf(section, KeyRvComment), Imported(dir.filePath("section-1.comment.md")));
        QCOMPARE(section.GetAsString(KeyTitle), QStringLiteral("Раздел"));
    }

    void failuresStopTheRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // This source names an object that is not in the catalogue. Only the start of the message
        // is checked.
        QTest::newRow("no such object") << "quest-99.title.md"
                                        << "x"
                                        << "Нет объекта для ";
        // A markdown image whose file is not in the folder makes the import of task 4's title
        // fail.
        QTest::newRow("missing picture") << "quest-4.title.md"
                                         << "![x](none.png)"
                                         << "Рисунок не найден: none.png";
    }
    void failuresStopTheRun()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, error);
        TQmTestDatabase db;
        BuildCatalogue();
        QTemporaryDir dir;
        WriteText(dir.filePath(name), text);
        // The count starts at -1, so the check below proves that a failed run sets it to 0.
        int count = -1;
        QString message;
        QVERIFY(!SaveCatalogueDocuments(dir.path(), count, message));
        QVERIFY2(message.startsWith(error), qPrintable(message));
        QCOMPARE(count, 0);
        // Nothing was stored.
        QCOMPARE(db.Value("SELECT title FROM d_quest WHERE idq = 4").toString(),
                 QStringLiteral("Старый текст"));
    }

    void missingFolder()
    {
        TQmTestDatabase db;
        int count = -1;
        QString error;
        // A missing folder fails at once, with a message that names the path.
        QVERIFY(!SaveCatalogueDocuments(QStringLiteral("/nonexistent/folder"), count, error));
        QCOMPARE(error, QStringLiteral("Папка не найдена: /nonexistent/folder"));
    }
};

QM_TEST_MAIN(TestDBObjectsDocuments)
#include "tst_uDBObjectsDocuments.moc"
