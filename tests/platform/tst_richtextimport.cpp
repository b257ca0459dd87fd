// Readable sources into document streams: what Markdown and HTML keep once
// stored (sizes of headings, fonts, bold, links, tables, pictures from
// files), and the sources that are refused with their reason.

#include "platform/richtext/QmRichImport.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/support/QmTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Encodes a 4 x 3 red image in the given format and returns its bytes; if Qt cannot write that
// format, save fails and the result stays empty.
QByteArray Picture(const char* Format)
{
    // A small fixed image, so its bytes can be compared exactly with the bytes the loaded document
    // holds.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return bytes;
}

// A failed open records a test failure and returns from this helper only; the calling test goes
// on, but it is already marked failed.
void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    // Creates the parent folders first, so paths such as img/sun.png can be written inside a fresh
    // temporary folder.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile file(FileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

// Every run of the document: its text (U+FFFC for a picture) and format.
QList<QPair<QString, QTextCharFormat>> Runs(const QTextDocument& Doc)
{
    // Doc.begin() and next() visit every block in document order, including those inside table
    // cells, so runs in cells are listed too.
    QList<QPair<QString, QTextCharFormat>> runs;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().text(), it.fragment().charFormat()});
    return runs;
}

// Returns the format of the first run whose text equals Text exactly. A run is a fragment of one
// format, so "Текст " with its trailing space is a run of its own because the bold text starts
// right after it. With no match, it returns a default format whose point size is 0, so the
// caller's comparisons fail.
QTextCharFormat RunOf(const QTextDocument& Doc, const QString& Text)
{
    for (const auto& run : Runs(Doc))
        if (run.first == Text)
            return run.second;
    qWarning() << "no run" << Text;
    return QTextCharFormat();
}

// Only direct children of the root frame are checked, so a table nested in a cell is not found;
// the result is null if there is no table.
QTextTable* FirstTable(QTextDocument& Doc)
{
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

// The stream of FileName loaded into a fresh document: what a reader sees.
bool ImportAndLoad(const QString& FileName, QTextDocument& Doc)
{
    // The importer's message is printed before returning false, so a failed test shows why.
    QByteArray stream;
    QString error;
    if (!QmRichImportFile(FileName, stream, error)) {
        qWarning() << error;
        return false;
    }
    return QmRichLoadDocument(Doc, stream);
}

} // namespace

// Each slot writes its sources into its own QTemporaryDir, which is removed when the slot ends.
class TestRichTextImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Markdown: plain text in the stream's plain font (Arial 10), a heading
    // of level 1 twice its size and level 2 one and a half times, bold, a
    // link target exactly as written, a table, a picture from a file beside
    // the source.
    void markdownKeepsWhatTheStreamHolds()
    {
        QTemporaryDir dir;
        const QByteArray png = Picture("PNG");
        // The picture goes into a subfolder next to the source, so the source's relative path
        // img/sun.png has to resolve against the source's folder.
        WriteBytes(dir.filePath(QStringLiteral("img/sun.png")), png);
        const QString source = dir.filePath(QStringLiteral("page.md"));
        WriteBytes(source, QStringLiteral("# Заголовок\n\n"
                                          "Текст **жирный** и [ссылка](HelpFile://5).\n\n"
                                          "## Раздел\n\n"
                                          "| Балл | Описание |\n|---|---|\n| 1 | низкий |\n\n"
                                          "![солнце](img/sun.png)\n")
                               .toUtf8());

        QTextDocument doc;
        QVERIFY(ImportAndLoad(source, doc));

        const QTextCharFormat heading = RunOf(doc, QStringLiteral("Заголовок"));
        QCOMPARE(heading.fontPointSize(), 20.0);
        QCOMPARE(heading.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
        QVERIFY(heading.fontWeight() >= QFont::Bold);
        // 1.5 x 10 = 15 points for the level-2 heading.
        QCOMPARE(RunOf(doc, QStringLiteral("Раздел")).fontPointSize(), 15.0);

        const QTextCharFormat plain = RunOf(doc, QStringLiteral("Текст "));
        QCOMPARE(plain.fontPointSize(), 10.0);
        QVERIFY(plain.fontWeight() < QFont::Bold);
        QVERIFY(RunOf(doc, QStringLiteral("жирный")).fontWeight() >= QFont::Bold);
        QCOMPARE(RunOf(doc, QStringLiteral("ссылка")).anchorHref(), QStringLiteral("HelpFile://5"));

        QTextTable* table = FirstTable(doc);
        QVERIFY(table);
        // Two rows: the heading row and one body row; the |---|---| line only marks the heading
        // and makes no row.
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(),
                 QStringLiteral("низкий"));

        // A picture is stored as U+FFFC; its image format's name is the key of the document
        // resource that holds the bytes.
        const QTextCharFormat picture = RunOf(doc, QString(QChar::ObjectReplacementCharacter));
        QVERIFY(picture.isImageFormat());
        // The stored bytes equal the file's bytes, so the picture is kept as it was written, not
        // encoded again.
        QCOMPARE(doc.resource(QTextDocument::ImageResource, QUrl(picture.toImageFormat().name()))
                     .toByteArray(),
                 png);
    }

    // HTML: a table, a JPEG picture with its given width, a heading of level 3
    // (1.2 times the plain size), and one stored picture for two uses.
    void htmlKeepsTablesAndPictures()
    {
        QTemporaryDir dir;
        const QByteArray jpeg = Picture("JPEG");
        // If no JPEG writer is available, the test stops here instead of comparing empty pictures.
        QVERIFY(!jpeg.isEmpty());
        WriteBytes(dir.filePath(QStringLiteral("pics/ball.jpg")), jpeg);
        const QString source = dir.filePath(QStringLiteral("task.html"));
        // Both cells use the same file, once with width 40 and once without a width.
        WriteBytes(source, QStringLiteral("<h3>Задание</h3>"
                                          "<table border=1><tr><td>мяч</td><td>куб</td></tr>"
                                          "<tr><td><img src='pics/ball.jpg' width=40></td>"
                                          "<td><img src='pics/ball.jpg'></td></tr></table>")
                               .toUtf8());

        QByteArray stream;
        QString error;
        QVERIFY2(QmRichImportFile(source, stream, error), qPrintable(error));
        QTextDocument doc;
        QVERIFY(QmRichLoadDocument(doc, stream));

        // 1.2 x 10 = 12 points for the level-3 heading.
        QCOMPARE(RunOf(doc, QStringLiteral("Задание")).fontPointSize(), 12.0);
        QTextTable* table = FirstTable(doc);
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("куб"));
        // The picture is the first fragment of the first block in cell (1, 0), the cell with width
        // 40.
        const QTextCharFormat picture =
            table->cellAt(1, 0).firstCursorPosition().block().begin().fragment().charFormat();
        QVERIFY(picture.isImageFormat());
        QCOMPARE(picture.toImageFormat().width(), 40.0);
        QCOMPARE(doc.resource(QTextDocument::ImageResource, QUrl(picture.toImageFormat().name()))
                     .toByteArray(),
                 jpeg);
        // The picture's bytes are in the stream once.
        QCOMPARE(QmRichDump(stream).count(QStringLiteral("<jpeg ")), 1);
    }

    void emptySourceGivesEmptyStream()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("empty.md"));
        WriteBytes(source, QByteArray());
        // The stream starts non-empty, so this test shows the importer clears it for an empty
        // source.
        QByteArray stream("x");
        QString error;
        QVERIFY(QmRichImportFile(source, stream, error));
        QVERIFY(stream.isEmpty());
    }

    // Each expected error is a prefix of the message; rows ending in ": " are followed by the path
    // in the real message.
    void refusedSources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing picture")
            << "a.md" << QByteArray("![x](nothing.png)") << "Рисунок не найден: nothing.png";
        QTest::newRow("picture of another kind") << "a.html" << QByteArray("<img src='note.txt'>")
                                                 << "Рисунок не в формате PNG или JPEG: note.txt";
        QTest::newRow("not a source") << "a.txt" << QByteArray("text") << "Не Markdown и не HTML: ";
        QTest::newRow("not UTF-8")
            << "a.md" << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2") << "Файл не в кодировке UTF-8: ";
        // An empty name stands for absent.md, which is never written, so the file cannot be
        // opened.
        QTest::newRow("no file") << "" << QByteArray() << "Файл не открыт: ";
    }
    void refusedSources()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // The note file exists in every row, so the row that uses note.txt is refused for the
        // picture's kind and not because the picture is missing.
        WriteBytes(dir.filePath(QStringLiteral("note.txt")), "not a picture");
        const QString source = dir.filePath(name.isEmpty() ? QStringLiteral("absent.md") : name);
        if (!name.isEmpty())
            WriteBytes(source, content);

        QTextDocument doc;
        // The document holds text beforehand, so the test shows that a refused import leaves it
        // empty.
        doc.setPlainText(QStringLiteral("before"));
        QString message;
        QVERIFY(!QmRichImportDocument(doc, source, message));
        QVERIFY2(message.startsWith(error), qPrintable(message));
        QVERIFY(doc.isEmpty());
    }

    // A source or a picture that is a FIFO is refused, not waited on.
    void fifosAreNotRead()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("pic.png"));
        // mkfifo is the POSIX call and returns 0 on success; nothing writes to the pipe, so
        // reading it would block.
        QCOMPARE(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
        const QString page = dir.filePath(QStringLiteral("a.md"));
        WriteBytes(page, "![x](pic.png)");
        const QString fifoPage = dir.filePath(QStringLiteral("b.md"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifoPage).constData(), 0600), 0);
        QTextDocument doc;
        QString message;
        // The page itself is a regular file; only its picture is a FIFO, so the message names the
        // picture.
        QVERIFY(!QmRichImportDocument(doc, page, message));
        QCOMPARE(message, QStringLiteral("Рисунок не найден: pic.png (это канал (FIFO), а не "
                                         "обычный файл)"));
        // This time the source itself is the FIFO, and the message carries its full path.
        QVERIFY(!QmRichImportDocument(doc, fifoPage, message));
        QCOMPARE(message, QStringLiteral("Файл не открыт: ") + fifoPage +
                              QStringLiteral(" (это канал (FIFO), а не обычный файл)"));
    }

    void sourceNames()
    {
        // Only the file extension decides, and case is ignored: .md, .markdown, .html and .htm are
        // accepted.
        QVERIFY(QmRichIsImportSource(QStringLiteral("a/b.md")));
        QVERIFY(QmRichIsImportSource(QStringLiteral("b.MARKDOWN")));
        QVERIFY(QmRichIsImportSource(QStringLiteral("b.Html")));
        QVERIFY(QmRichIsImportSource(QStringLiteral("b.htm")));
        QVERIFY(!QmRichIsImportSource(QStringLiteral("b.rvf")));
        // "md" with no dot has no extension, so it is not a source.
        QVERIFY(!QmRichIsImportSource(QStringLiteral("md")));
    }
};

QM_TEST_MAIN(TestRichTextImport)
#include "tst_richtextimport.moc"
