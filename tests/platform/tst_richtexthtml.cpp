// HTML read into documents: the encoding a page declares, the pictures beside
// an opened page (and nothing from outside its folder), headings and fonts as
// stored documents keep them.

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichHtml.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <algorithm>

namespace {

void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile file(FileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

QByteArray Picture(const QColor& Color, const char* Format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return bytes;
}

// The colours of the pictures of Doc, in document order, each named by its
// strongest channels ("?" for a picture that does not decode): JPEG keeps
// colours near, not exact.
QString PictureColours(const QTextDocument& Doc)
{
    QString colours;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QByteArray bytes =
                Doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                    .toByteArray();
            if (!QmRichImageUsable(bytes)) {
                colours += u'?';
                continue;
            }
            const QColor c = QImage::fromData(bytes).pixelColor(0, 0);
            const bool r = c.red() > 128, g = c.green() > 128, b = c.blue() > 128;
            colours += r && g ? u'y' : r ? u'r' : g ? u'g' : b ? u'b' : u'k';
        }
    return colours;
}

QTextCharFormat RunOf(const QTextDocument& Doc, const QString& Text)
{
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == Text)
                return it.fragment().charFormat();
    qWarning() << "no run" << Text;
    return QTextCharFormat();
}

} // namespace

class TestRichTextHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void DeclaredEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("declared");
        QTest::newRow("meta charset")
            << QByteArray("<html><head><meta charset=\"Windows-1251\"></head>")
            << QByteArray("windows-1251");
        QTest::newRow("http-equiv")
            << QByteArray("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                          "charset=koi8-r\"></HEAD>")
            << QByteArray("koi8-r");
        QTest::newRow("unquoted") << QByteArray("<meta charset=cp1251>") << QByteArray("cp1251");
        QTest::newRow("XML declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?><html>")
            << QByteArray("windows-1251");
        QTest::newRow("byte order mark first")
            << QByteArray("\xEF\xBB\xBF<meta charset=\"koi8-r\">") << QByteArray("UTF-8");
        QTest::newRow("UTF-16 by its mark")
            << QByteArray("\xFF\xFE<\0h\0", 6) << QByteArray("UTF-16LE");
        QTest::newRow("UTF-16 said, single bytes read")
            << QByteArray("<meta charset=\"utf-16\">") << QByteArray("utf-8");
        QTest::newRow("a charset this program lacks")
            << QByteArray("<meta charset=\"x-no-such\">") << QByteArray();
        QTest::newRow("none") << QByteArray("<html><body><p>Привет</p>") << QByteArray();
        QTest::newRow("charset outside a meta")
            << QByteArray("<p>charset=koi8-r</p>") << QByteArray();
        QTest::newRow("too far down")
            << QByteArray(5000, ' ') + "<meta charset=\"koi8-r\">" << QByteArray();
    }

    void DeclaredEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, declared);
        QCOMPARE(QmRichHtmlDeclaredEncoding(bytes), declared);
    }

    // A page opened from a file shows the pictures beside it: only files
    // inside its folder, reached by a relative path. Anything else is not
    // read, whichever way the address leads outside, and leaves a note; so
    // does a picture that cannot be read. The page's style sheet is not read
    // either.
    void PicturesBesideThePage()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("page"));
        WriteBytes(QDir(folder).filePath(QStringLiteral("a.png")), Picture(Qt::red, "PNG"));
        WriteBytes(QDir(folder).filePath(QStringLiteral("рис/b.jpg")), Picture(Qt::blue, "JPEG"));
        WriteBytes(QDir(folder).filePath(QStringLiteral("c d.bmp")), Picture(Qt::green, "BMP"));
        WriteBytes(QDir(folder).filePath(QStringLiteral("broken.png")),
                   Picture(Qt::red, "PNG").left(30));
        WriteBytes(QDir(folder).filePath(QStringLiteral("style.css")), "p { color: #ff0000 }");
        // What lies outside the folder is yellow.
        const QString outside = root.filePath(QStringLiteral("outside.png"));
        WriteBytes(outside, Picture(Qt::yellow, "PNG"));
        QVERIFY(QFile::link(outside, QDir(folder).filePath(QStringLiteral("link.png"))));
        QVERIFY(QFile::link(root.path(), QDir(folder).filePath(QStringLiteral("up"))));

        const QStringList refused = {
            QStringLiteral("../outside.png"),
            outside,
            QStringLiteral("file://") + outside,
            QStringLiteral("file://") + QDir(folder).filePath(QStringLiteral("a.png")),
            QStringLiteral("link.png"),
            QStringLiteral("up/outside.png"),
            QStringLiteral("%2E%2E/outside.png"),
            QStringLiteral("рис/../../outside.png"),
            QStringLiteral("//server/share/x.png"),
            QStringLiteral("http://example.org/x.png"),
            QStringLiteral("рис"),
            QStringLiteral("missing.png"),
            QStringLiteral("broken.png"),
        };
        QString html = QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"style.css\">"
                                      "</head><body><p>начало<img src=\"a.png\">");
        for (const QString& name : refused)
            html += QStringLiteral("<img src=\"") + name + QStringLiteral("\">");
        html += QStringLiteral("<img src=\"%D1%80%D0%B8%D1%81/b.jpg\"><img src=\"c d.bmp\">"
                               "<img src=\"a.png\">конец</p></body></html>");

        TQmOfflineDocument doc;
        QString refusal;
        QStringList notes;
        QVERIFY(QmRichReadHtml(doc, html, folder, refusal, &notes));
        QCOMPARE(doc.toPlainText().remove(QChar::ObjectReplacementCharacter),
                 QStringLiteral("началоконец"));
        QCOMPARE(PictureColours(doc), QStringLiteral("rbgr"));
        // One note for each picture left out, naming it.
        QCOMPARE(notes.size(), refused.size());
        for (const QString& name : refused)
            QVERIFY2(std::count_if(notes.cbegin(), notes.cend(),
                                   [&](const QString& Note) {
                                       return Note.endsWith(QStringLiteral("): ") + name);
                                   }) == 1,
                     qPrintable(name));
        QVERIFY(!RunOf(doc, QStringLiteral("начало")).hasProperty(QTextFormat::ForegroundBrush));

        // The pictures go into the stream; the same page pasted has none.
        TQmRichContent content;
        QString error;
        QVERIFY(QmRichDecode(QmRichSaveDocument(doc), content, error));
        QCOMPARE(content.Images.size(), 3);
        QVERIFY(QmRichDecode(QmRichHtmlToStream(html), content, error));
        QCOMPARE(content.Images.size(), 0);
    }

    // Headings keep their size and weight and their level (so HTML written
    // from the document has them as headings again); text the page gives no
    // font is in the font of "Normal text", text with its own font keeps it.
    void HeadingsAndFonts()
    {
        const QString html =
            QStringLiteral("<h1>Заголовок</h1><h2 style=\"font-size:20pt\">Раздел</h2>"
                           "<p>Текст <b>жирный</b> <span style=\"font-family:Courier\">код</span>"
                           "<big>крупно</big></p>");
        TQmOfflineDocument doc;
        QString refusal;
        QVERIFY(QmRichReadHtml(doc, html, QString(), refusal));
        TQmOfflineDocument back;
        QVERIFY(QmRichLoadDocument(back, QmRichSaveDocument(doc)));
        for (const QTextDocument* d :
             {static_cast<QTextDocument*>(&doc), static_cast<QTextDocument*>(&back)}) {
            const QTextCharFormat heading = RunOf(*d, QStringLiteral("Заголовок"));
            QCOMPARE(heading.fontPointSize(), 20.0);
            QCOMPARE(heading.font().pointSizeF(), 20.0);
            QVERIFY(heading.fontWeight() >= QFont::Bold);
            QCOMPARE(heading.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
            QCOMPARE(d->begin().blockFormat().headingLevel(), 1);
            // A size of its own is kept, as the page means it.
            QCOMPARE(RunOf(*d, QStringLiteral("Раздел")).font().pointSizeF(), 20.0);
            QCOMPARE(d->begin().next().blockFormat().headingLevel(), 2);
            const QTextCharFormat plain = RunOf(*d, QStringLiteral("Текст "));
            QCOMPARE(plain.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
            QCOMPARE(plain.fontPointSize(), 10.0);
            QVERIFY(plain.fontWeight() < QFont::Bold);
            QCOMPARE(RunOf(*d, QStringLiteral("код")).fontFamilies().toStringList(),
                     QStringList{QStringLiteral("Courier")});
            QCOMPARE(RunOf(*d, QStringLiteral("крупно")).font().pointSizeF(), 12.0);
            const QString written = d->toHtml();
            QVERIFY(written.contains(QStringLiteral("<h1")));
            QVERIFY(written.contains(QStringLiteral("<h2")));
        }
    }
};

QM_TEST_MAIN(TestRichTextHtml)
#include "tst_richtexthtml.moc"
