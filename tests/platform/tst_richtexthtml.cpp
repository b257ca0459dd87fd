// HTML read into documents: the encoding a page declares, the pictures beside
// an opened page (and nothing from outside its folder), headings and fonts as
// stored documents keep them.

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichHtml.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichStyles.h"
#include "tests/platform/support/QmRichTestDocs.h"
#include "tests/support/QmTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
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

    // A listing whose numbered lines are links that also name anchors (as
    // documentation tools write them): the whole number is a link to its own
    // line, the text after it is no anchor, a link of another look keeps it;
    // every run has an explicit font and size. A named anchor without a
    // target is no link. The same after the stream.
    void ListingLinksAndLooks()
    {
        const QString html = QStringLiteral(
            "<pre><a href=\"#1\" id=\"1\">1</a> fn one() {}\n"
            "<a href=\"#2\" id=\"2\">2</a>\n"
            "<a href=\"#3\" id=\"3\">3</a> <span style=\"color:#8959a8\">fn</span> x() {}\n"
            "<a href=\"#14\" id=\"14\"><b>14</b></a> end\n"
            "<a href=\"#15\" id=\"15\">15</a> last</pre>"
            "<p>Текст <a href=\"http://example.org/\">ссылка</a> и <a name=\"n\">якорь</a>.</p>");
        TQmOfflineDocument doc;
        QString refusal;
        QVERIFY(QmRichReadHtml(doc, html, QString(), refusal));
        TQmOfflineDocument back;
        QVERIFY(QmRichLoadDocument(back, QmRichSaveDocument(doc)));
        for (const QTextDocument* d :
             {static_cast<QTextDocument*>(&doc), static_cast<QTextDocument*>(&back)}) {
            const QStringList lines = {QStringLiteral("1"), QStringLiteral("2"),
                                       QStringLiteral("3"), QStringLiteral("14"),
                                       QStringLiteral("15")};
            QTextBlock block = d->begin();
            for (const QString& number : lines) {
                QVERIFY2(block.text().startsWith(number), qPrintable(block.text()));
                // Each character of the number links to its line.
                for (int i = 1; i <= number.size(); ++i) {
                    QTextCursor at(block);
                    at.setPosition(block.position() + i);
                    QVERIFY(at.charFormat().isAnchor());
                    QCOMPARE(at.charFormat().anchorHref(), QLatin1Char('#') + number);
                }
                if (block.length() > number.size() + 1) {
                    QTextCursor after(block);
                    after.setPosition(block.position() + number.size() + 1);
                    QVERIFY2(!after.charFormat().isAnchor(), qPrintable(block.text()));
                }
                for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat run = it.fragment().charFormat();
                    QVERIFY(!run.fontFamilies().toStringList().isEmpty());
                    QVERIFY(run.fontPointSize() > 0);
                }
                block = block.next();
            }
            QVERIFY(RunOf(*d, QStringLiteral("14")).fontWeight() >= QFont::Bold);
            QVERIFY(RunOf(*d, QStringLiteral("15")).fontWeight() < QFont::Bold);
            QCOMPARE(RunOf(*d, QStringLiteral("fn")).foreground().color(),
                     QColor(0x89, 0x59, 0xa8));
            const QTextCharFormat link = RunOf(*d, QStringLiteral("ссылка"));
            QVERIFY(link.isAnchor());
            QCOMPARE(link.anchorHref(), QStringLiteral("http://example.org/"));
            QVERIFY(!RunOf(*d, QStringLiteral("якорь")).isAnchor());
        }
    }

    // What settling counts of a page's stream on its way (its paragraphs,
    // and the bytes of their formats and runs, the text apart) bounds the
    // stream written, and not by much: the stream is never written to see
    // whether it fits.
    void SettledSizeBoundsTheStream_data()
    {
        QTest::addColumn<QString>("html");
        QString listing = QStringLiteral("<pre>");
        for (int i = 1; i <= 300; ++i)
            listing += QStringLiteral("<a href=\"#%1\" id=\"%1\">%1</a> <span style=\"color:red\">"
                                      "let</span> x%1 = \"строка\";\n")
                           .arg(i);
        QTest::newRow("listing") << listing + QStringLiteral("</pre>");
        QString prose;
        for (int i = 0; i < 50; ++i)
            prose += QStringLiteral("<h2>Раздел %1</h2><p>Текст <b>жирный</b>, <i>курсив</i> и "
                                    "<a href=\"http://example.org/%1\">ссылка</a>.</p>"
                                    "<ul><li>пункт</li><li>ещё</li></ul>")
                         .arg(i);
        QTest::newRow("prose") << prose;
        QString licences;
        for (int i = 0; i < 20; ++i)
            licences += QStringLiteral("<details><summary><code>LICENSE</code></summary><pre>\n"
                                       "Permission is hereby granted, free of charge,\n\n"
                                       "to any person obtaining a copy &#34;AS IS&#34;\n"
                                       "</pre></details>");
        QTest::newRow("licences") << licences;
    }

    void SettledSizeBoundsTheStream()
    {
        QFETCH(QString, html);
        TQmOfflineDocument doc;
        doc.setHtml(html);
        TQmSettledSize size;
        QmRichSettleImported(
            doc, [](const QString&) { return QString(); }, &size);
        QCOMPARE(size.Paragraphs, qint64(doc.blockCount()));
        const qint64 stream = QmRichSaveDocument(doc).size();
        const qint64 bound = size.Bytes + doc.toRawText().toUtf8().size();
        // The head of the stream (its version and lists) is counted apart.
        QVERIFY2(stream <= bound + 64,
                 qPrintable(QStringLiteral("%1 > %2").arg(stream).arg(bound)));
        QVERIFY2(bound <= 3 * stream,
                 qPrintable(QStringLiteral("%1 > 3 x %2").arg(bound).arg(stream)));
    }

    // The names a page gives its parts are left out before Qt's reader
    // reads it, unless its style sheets may select by them or a tag is not
    // read surely as Qt's reader reads it.
    void AnchorNamesLeftOut_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("read");
        const auto row = [](const char* Name, const char* Html, const char* Read) {
            QTest::newRow(Name) << QString::fromUtf8(Html) << QString::fromUtf8(Read);
        };
        row("ids and link names",
            "<h2 id=\"s1\">Раздел</h2><a href=#1 id=1 data-x>1</a><A NAME='n'>x</A>",
            "<h2>Раздел</h2><a href=#1 data-x>1</a><A>x</A>");
        row("a name of no link is kept", "<meta name=\"x\" content=\"y\"><p id=p1 class=c>т</p>",
            "<meta name=\"x\" content=\"y\"><p class=c>т</p>");
        row("attributes set close", "<link rel=\"x\" type=\"a\"href=\"b\"><i\nid=\"q\">i</i>",
            "<link rel=\"x\" type=\"a\"href=\"b\"><i>i</i>");
        row("comments and declarations as they are",
            "<?xml version=\"1.0\"?><!DOCTYPE html><!-- <a id=x> --><p id=y/>",
            "<?xml version=\"1.0\"?><!DOCTYPE html><!-- <a id=x> --><p/>");
        row("a style sheet of classes",
            "<style>.k{color:#8959a8}</style><span id=k class=k>x</span>",
            "<style>.k{color:#8959a8}</style><span class=k>x</span>");
        row("a style sheet selecting by id", "<style>#k{color:red}</style><span id=k>x</span>",
            "<style>#k{color:red}</style><span id=k>x</span>");
        row("a style sheet selecting by attribute",
            "<style>span[id] {color:red}</style><span id=k>x</span>",
            "<style>span[id] {color:red}</style><span id=k>x</span>");
        row("a style sheet importing one", "<style>@import url(x.css);</style><b id=k>x</b>",
            "<style>@import url(x.css);</style><b id=k>x</b>");
        row("a style sheet inside the page",
            "<link rel=stylesheet href=\"data:text/css,b{}\"><b id=k>x</b>",
            "<link rel=stylesheet href=\"data:text/css,b{}\"><b id=k>x</b>");
        row("a tag not read surely", "<b id=k>x</b><a href=\"x\"=y>z</a>",
            "<b id=k>x</b><a href=\"x\"=y>z</a>");
        row("a backslash in single quotes", "<b id=k title='a\\'b'>x</b>",
            "<b id=k title='a\\'b'>x</b>");
        row("no names", "<p>Текст</p>", "<p>Текст</p>");
    }

    void AnchorNamesLeftOut()
    {
        QFETCH(QString, html);
        QFETCH(QString, read);
        QCOMPARE(QmRichHtmlWithoutAnchorNames(html), read);
    }

    // Leaving the names out changes nothing of the document read: its stream
    // is that of the page read with them, settled.
    void AnchorNamesLeftOutChangeNothing_data()
    {
        QTest::addColumn<QString>("html");
        QString listing = QStringLiteral("<pre class=\"rust\"><code>");
        for (int i = 1; i <= 40; ++i)
            listing += QStringLiteral("<a href=#%1 id=%1 data-nosnippet>%1</a><span "
                                      "class=\"kw\">let</span> x = <b id=b%1>%1</b>;\n")
                           .arg(i);
        QTest::newRow("listing") << listing + QStringLiteral("</code></pre>");
        QTest::newRow("manual") << QStringLiteral(
            "<html><body><div id=\"main\"><h1 id=\"top\">Руководство</h1><p id=p1>Текст "
            "<a href=\"#top\">наверх</a>, <a name=\"n1\">якорь</a> и <i id=i1>курсив</i>.</p>"
            "<ul id=l><li id=l1>один</li><li>два <code id=c>код</code></li></ul>"
            "<h2 id=\"s2\"><a href=\"#s2\" id=\"a2\">Раздел</a></h2><p>Конец</p></div></body>"
            "</html>");
    }

    void AnchorNamesLeftOutChangeNothing()
    {
        QFETCH(QString, html);
        QVERIFY(QmRichHtmlWithoutAnchorNames(html) != html);
        TQmOfflineDocument named;
        named.setUndoRedoEnabled(false);
        const TQmTextStyle plain = TQmStyleSheet().TextStyle(0);
        named.setDefaultFont(QFont(plain.FontName, plain.Size));
        named.setHtml(html);
        QmRichSettleImported(named, [](const QString&) { return QString(); });
        const QByteArray expected = QmRichSaveDocument(named);
        const QByteArray read = QmRichHtmlToStream(html);
        if (read != expected)
            QCOMPARE(QmRichDump(read), QmRichDump(expected));
        QCOMPARE(read, expected);
    }
};

QM_TEST_MAIN(TestRichTextHtml)
#include "tst_richtexthtml.moc"
