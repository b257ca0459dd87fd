// The news reader: the cached feed and its daily download (from a loopback
// HTTP server the test runs, or a file address), failed and oversized
// downloads, the cutting of a feed into items, the rotation in the label,
// stopping, the label's hover and click, and the entity decoder.

#include "app/shell/uQmRSSReader.h"
#include "app/shell/uQmWebUtils.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "tests/support/QmTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QSet>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolTip>
#include <QUrl>
#include <memory>

namespace {

// A feed with the channel's title first, then one item per title and link.
QString Feed(const QStringList& Titles, const QStringList& Links)
{
    // The channel's own title and link come before every item, so a reader that skips no titles
    // reports the channel as the first item; the parseFeed rows with skip 0 and skip 1 depend on
    // this order.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\">"
                                  "<channel><title>Новости издательства</title>"
                                  "<link>https://kavero-izdat.example/</link>\n");
    // Links.value(i) gives an empty string when Links is shorter than Titles, so Feed({"A", "B"},
    // {}) writes two items with empty link elements instead of failing; stopWithItemsInFlight
    // relies on this.
    for (qsizetype i = 0; i < Titles.size(); ++i)
        text += QStringLiteral("<item><title>") + Titles[i] + QStringLiteral("</title><link>") +
                Links.value(i) + QStringLiteral("</link></item>\n");
    return text + QStringLiteral("</channel></rss>\n");
}

// Writes Bytes as FileName, last written at Written.
void WriteFile(const QString& FileName, const QByteArray& Bytes,
               const QDateTime& Written = QDateTime::currentDateTime())
{
    QFile file(FileName);
    // Truncate matters when a test rewrites a file that is already there; without it, a shorter
    // feed would keep the tail of the longer one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(Bytes), Bytes.size());
    // Written out first: a write flushed later would set the time anew.
    QVERIFY(file.flush());
    // The modification time is the age that cacheAge and failedDownloadKeepsCache set and compare,
    // so it is set after the flush. A time in the future, as in cacheAge's +25 hours row, is
    // written the same way.
    QVERIFY(file.setFileTime(Written, QFileDevice::FileModificationTime));
}

// Gives an empty array when the file cannot be opened, so a comparison against a missing file
// fails instead of aborting the test.
QByteArray ReadFile(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An HTTP server on the loopback interface, in the test's thread: it counts
// the requests and answers each as Mode says.
class TFeedServer : public QObject
{
public:
    // The modes cover a normal answer, an HTTP error, a download that never ends, and two ways
    // past TQmRSSReader::MaxFeedBytes: one announced in Content-Length and one that only shows as
    // the body streams in.
    enum TMode
    {
        Serve,        // 200 with Body
        NotFound,     // 404 with Body
        Stall,        // takes the request and never answers
        Oversized,    // 200 with a body one byte over the cap, its length announced
        OversizedRaw, // the same without a length, ended by closing the connection
    };

    // Port 0 lets the system pick a free port, which Url() reads back through serverPort(); when
    // listening fails, IsListening() is false, and each test checks it before using the server.
    TFeedServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // The queue is drained in a loop because one newConnection signal may stand for
            // several waiting connections; parenting each socket to the server frees it with the
            // server even if the reader never closes it.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool IsListening() const { return m_server.isListening(); }
    // The path part is never looked at by Read, which answers any request that reaches the port.
    QString Url() const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()) +
               QStringLiteral("/upload/files/rss/");
    }
    // Stops listening: the address then refuses connections.
    void Close() { m_server.close(); }

    // Mode and Body are read on each request, so a test sets them before starting the reader.
    TMode Mode = Serve;
    QByteArray Body;
    // Counts requests whose headers arrived in full, at most one per connection.
    int Requests = 0;

private:
    // A request may arrive over several readyRead signals, so its bytes collect per socket until
    // the blank line that ends the headers. m_answered keeps later chunks on the same socket from
    // causing a second answer or a second count.
    void Read(QTcpSocket* Socket)
    {
        QByteArray& request = m_requests[Socket];
        request += Socket->readAll();
        if (m_answered.contains(Socket) || !request.contains("\r\n\r\n"))
            return;
        m_answered.insert(Socket);
        ++Requests;
        // The body is one byte over the cap: with a cap of N bytes it holds N + 1 'x' bytes, the
        // smallest size the reader must refuse.
        const QByteArray big(TQmRSSReader::MaxFeedBytes + 1, 'x');
        switch (Mode) {
        case Serve:
        case NotFound:
            // Connection: close and disconnectFromHost end the response with the connection;
            // disconnectFromHost waits until the written bytes have gone out before closing.
            Socket->write((Mode == Serve ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                          QByteArray("Content-Type: application/rss+xml\r\nContent-Length: ") +
                          QByteArray::number(Body.size()) +
                          "\r\nConnection: close\r\n\r\n" + Body);
            Socket->disconnectFromHost();
            break;
        // The socket stays open and silent, so only the reader's DownloadTimeout or its stopping
        // can end the download.
        case Stall:
            break;
        case Oversized:
            Socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(big.size()) +
                          "\r\nConnection: close\r\n\r\n" + big);
            Socket->disconnectFromHost();
            break;
        case OversizedRaw:
            // With no Content-Length, only the closed connection marks where the body ends.
            Socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
            Socket->disconnectFromHost();
            break;
        }
    }

    QTcpServer m_server;
    // Entries are kept for the server's lifetime, and each test makes a fresh server.
    QHash<QTcpSocket*, QByteArray> m_requests;
    QSet<QTcpSocket*> m_answered;
};

// A reader of Url over a label of its own in a fresh application folder,
// with a long interval unless told otherwise.
struct TReaderFixture
{
    // The placeholder lets tests tell "nothing was ever shown" apart from a shown empty title.
    TReaderFixture() { Label.setText(QStringLiteral("(пусто)")); }

    // The 60000 ms default keeps the rotation on the first item for the whole test. SkipCount 1
    // drops the channel's own title, so the first text the label gets is the first item's title.
    void Start(const QString& Url, int Interval = 60000, int DownloadTimeout = DownloadTimeoutMs)
    {
        // Replaces any earlier reader; the stop tests time how long resetting Reader takes to
        // destroy a running reader.
        Reader = std::make_unique<TQmRSSReader>(true, Url);
        Reader->Interval = Interval;
        Reader->SkipCount = 1;
        Reader->DownloadTimeout = DownloadTimeout;
        // The same flags as the "link style, click handled" row in labelHoverAndClick would give
        // link styling with the reader leaving clicks alone.
        Reader->AttachLabel(&Label, true, false);
        Reader->start();
    }

    // The tests expect the reader's cache at rss.xml in the fixture's application folder, and they
    // write and read it there.
    QString Cache() const { return Folder.File(QStringLiteral("rss.xml")); }

    // Members are destroyed in reverse order, so Reader goes first, then Label, then the folder
    // the reader may have been using.
    TQmTestAppFolder Folder;
    TQmNewsLabel Label;
    std::unique_ptr<TQmRSSReader> Reader;
};

// The two feeds differ only in title and link, so the label's text shows which one was loaded.
const QString OldTitle = QStringLiteral("Вчерашняя новость");
const QString NewTitle = QStringLiteral("Свежая новость");
const QByteArray OldFeed =
    Feed({OldTitle}, {QStringLiteral("https://kavero-izdat.example/news/1")}).toUtf8();
const QByteArray NewFeed =
    Feed({NewTitle}, {QStringLiteral("https://kavero-izdat.example/news/2")}).toUtf8();

} // namespace

class TestRSSReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cacheAge_data();
    void cacheAge();
    void failedDownloadKeepsCache_data();
    void failedDownloadKeepsCache();
    void nothingToShow_data();
    void nothingToShow();
    void fileAddress();
    void cachedFeedEncoding_data();
    void cachedFeedEncoding();
    void parseFeed_data();
    void parseFeed();
    void rotation();
    void stopDuringWait();
    void stopWithItemsInFlight();
    void stopDuringDownload();
    void labelHoverAndClick_data();
    void labelHoverAndClick();
    void htmlDecode_data();
    void htmlDecode();
    void feedAddress_data();
    void feedAddress();
};

// A cache one hour short of a day old is shown without a download. One an hour past a day old, or
// dated in the future, is replaced by a download. The hour's margin on each side keeps clock
// jitter from changing the outcome.
void TestRSSReader::cacheAge_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<bool>("downloaded");
    QTest::newRow("23 hours ago") << -23 << false;
    QTest::newRow("25 hours ago") << -25 << true;
    QTest::newRow("25 hours ahead") << 25 << true;
}

void TestRSSReader::cacheAge()
{
    QFETCH(int, hours);
    QFETCH(bool, downloaded);
    TFeedServer server;
    QVERIFY(server.IsListening());
    server.Body = NewFeed;
    TReaderFixture fixture;
    // hours * 3600 turns the row into seconds, e.g. -23 gives a time 82800 s in the past.
    const QDateTime written = QDateTime::currentDateTime().addSecs(hours * 3600);
    WriteFile(fixture.Cache(), OldFeed, written);

    fixture.Start(server.Url());
    // QTRY_COMPARE polls while processing events, because the reader runs in its own thread and
    // the label changes only later.
    QTRY_COMPARE(fixture.Label.text(), downloaded ? NewTitle : OldTitle);
    QCOMPARE(server.Requests, downloaded ? 1 : 0);
    QCOMPARE(ReadFile(fixture.Cache()), downloaded ? NewFeed : OldFeed);
    // A cache that was only read keeps the modification time it was written with, to the second.
    if (!downloaded)
        QCOMPARE(QFileInfo(fixture.Cache()).lastModified().toSecsSinceEpoch(),
                 written.toSecsSinceEpoch());
}

void TestRSSReader::failedDownloadKeepsCache_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("address"); // "server", "closed" or a fixed address
    QTest::addColumn<int>("requests");
    // Every row ends with the old cache still shown. The requests column gives the server's count:
    // one when the server is reached, none when it is closed or the address is not the server's.
    QTest::newRow("404") << int(TFeedServer::NotFound) << "server" << 1;
    QTest::newRow("oversized, length announced") << int(TFeedServer::Oversized) << "server" << 1;
    QTest::newRow("oversized, no length") << int(TFeedServer::OversizedRaw) << "server" << 1;
    QTest::newRow("stalled server") << int(TFeedServer::Stall) << "server" << 1;
    // The row uses the server's own address after Close, so the connection is refused rather than
    // aimed at an unknown port.
    QTest::newRow("no server") << int(TFeedServer::Serve) << "closed" << 0;
    QTest::newRow("missing file") << int(TFeedServer::Serve) << "file:///nonexistent/rss.xml" << 0;
    // Only http, https and file addresses are downloaded.
    QTest::newRow("ftp address") << int(TFeedServer::Serve) << "ftp://127.0.0.1/rss.xml" << 0;
    QTest::newRow("plain path") << int(TFeedServer::Serve) << "/etc/hostname" << 0;
}

void TestRSSReader::failedDownloadKeepsCache()
{
    QFETCH(int, mode);
    QFETCH(QString, address);
    QFETCH(int, requests);
    TFeedServer server;
    QVERIFY(server.IsListening());
    server.Mode = static_cast<TFeedServer::TMode>(mode);
    server.Body = NewFeed;
    const QString url = address == QLatin1String("server") || address == QLatin1String("closed")
                            ? server.Url()
                            : address;
    if (address == QLatin1String("closed"))
        server.Close();
    TReaderFixture fixture;
    // Three days old, so the reader tries a download before it shows anything.
    const QDateTime stale = QDateTime::currentDateTime().addDays(-3);
    WriteFile(fixture.Cache(), OldFeed, stale);

    // A stalled download gives up after the reader's time limit.
    fixture.Start(url, 60000, 300);
    QTRY_COMPARE(fixture.Label.text(), OldTitle);
    QCOMPARE(server.Requests, requests);
    QCOMPARE(ReadFile(fixture.Cache()), OldFeed);
    QCOMPARE(QFileInfo(fixture.Cache()).lastModified().toSecsSinceEpoch(),
             stale.toSecsSinceEpoch());
    // Nothing was left beside the cache either.
    QCOMPARE(QDir(fixture.Folder.Path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("rss.xml")});
}

void TestRSSReader::nothingToShow_data()
{
    // Each row leaves the reader with no items: no cache at all, a cache over the cap, bytes that
    // are no feed, and a feed whose only title is the channel's, which SkipCount 1 drops.
    QTest::addColumn<QByteArray>("cache"); // null: no cache file
    QTest::newRow("no cache, no server") << QByteArray();
    QTest::newRow("cache over the cap")
        << (NewFeed + QByteArray(TQmRSSReader::MaxFeedBytes, ' '));
    // The explicit length 12 keeps the leading zero byte and everything after it, which a plain
    // C-string constructor would cut off.
    QTest::newRow("not a feed") << QByteArray("\x00\xff\xfe<rss><tit", 12);
    QTest::newRow("only the channel title") << Feed({}, {}).toUtf8();
}

void TestRSSReader::nothingToShow()
{
    QFETCH(QByteArray, cache);
    TFeedServer server;
    QVERIFY(server.IsListening());
    // The address is read before Close, so the reader is given a port that now refuses
    // connections.
    const QString url = server.Url();
    server.Close();
    TReaderFixture fixture;
    // The label is hidden first, so isHidden afterwards shows the reader never made it visible.
    fixture.Label.setVisible(false);
    if (!cache.isNull())
        WriteFile(fixture.Cache(), cache);

    fixture.Start(url);
    // The test expects the reader's thread to end when it has nothing to show; sendPostedEvents
    // then delivers anything it posted to the label before the checks.
    QTRY_VERIFY(fixture.Reader->isFinished());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(fixture.Label.text(), QStringLiteral("(пусто)"));
    QCOMPARE(fixture.Label.Hint(), QString());
    QVERIFY(fixture.Label.isHidden());
    QVERIFY(fixture.Reader->Items.IsEmpty());
    // An existing cache, even an oversized or broken one, is left in place, and no cache is
    // created when there was none.
    QCOMPARE(QFileInfo::exists(fixture.Cache()), !cache.isNull());
}

void TestRSSReader::fileAddress()
{
    // A file address is downloaded like a web address.
    TQmTestAppFolder source;
    const QString feedFile = source.File(QStringLiteral("feed.xml"));
    WriteFile(feedFile, NewFeed);
    TReaderFixture fixture;
    // QUrl::fromLocalFile gives a file: address for the temporary folder's feed.
    fixture.Start(QUrl::fromLocalFile(feedFile).toString());
    QTRY_COMPARE(fixture.Label.text(), NewTitle);
    // The label's hint carries the shown item's link.
    QCOMPARE(fixture.Label.Hint(), QStringLiteral("https://kavero-izdat.example/news/2"));
    // The file's bytes are copied into the cache unchanged.
    QCOMPARE(ReadFile(fixture.Cache()), NewFeed);
}

void TestRSSReader::cachedFeedEncoding_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-8") << true;
    QTest::newRow("Windows-1251") << false;
}

void TestRSSReader::cachedFeedEncoding()
{
    QFETCH(bool, utf8);
    const QString title = QStringLiteral("Ёлка в детском саду «Ромашка»");
    const QString feed = Feed({title}, {QStringLiteral("https://kavero-izdat.example/a")});
    // The test needs the windows-1251 codec; isValid guards against a Qt build without it.
    QStringEncoder cp1251("windows-1251");
    QVERIFY(cp1251.isValid());
    TReaderFixture fixture;
    // Both rows keep the header that says utf-8, so the Windows-1251 row only passes if the reader
    // decodes by DecodeUTF8 rather than by that header.
    WriteFile(fixture.Cache(), utf8 ? feed.toUtf8() : QByteArray(cp1251.encode(feed)));
    // An empty address leaves the cache as the only source.
    fixture.Reader = std::make_unique<TQmRSSReader>(true, QString());
    fixture.Reader->SkipCount = 1;
    fixture.Reader->DecodeUTF8 = utf8;
    // Plain style and no click handling: neither matters to this test.
    fixture.Reader->AttachLabel(&fixture.Label, false, false);
    fixture.Reader->start();
    QTRY_COMPARE(fixture.Label.text(), title);
}

void TestRSSReader::parseFeed_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("links");

    const QString a = QStringLiteral("https://kavero-izdat.example/a");
    const QString b = QStringLiteral("https://kavero-izdat.example/b");
    // Each row gives the feed text, the SkipCount, and the titles and links expected in order.
    QTest::newRow("channel title skipped")
        << Feed({"Первая", "Вторая"}, {a, b}) << 1 << QStringList{"Первая", "Вторая"}
        << QStringList{a, b};
    QTest::newRow("channel title kept without skip")
        << Feed({"Первая"}, {a}) << 0 << QStringList{"Новости издательства", "Первая"}
        << QStringList{"https://kavero-izdat.example/", a};
    // &amp; is decoded in titles only; links keep the text as the feed wrote it.
    QTest::newRow("&amp; decoded in a title, kept in a link")
        << Feed({"Книги &amp; игры"}, {"https://kavero-izdat.example/?a=1&amp;b=2"}) << 1
        << QStringList{"Книги & игры"}
        << QStringList{"https://kavero-izdat.example/?a=1&amp;b=2"};
    // Decoding happens in one pass: &amp;lt; becomes &lt; and is not decoded again into <.
    QTest::newRow("doubly escaped <") << Feed({"&amp;lt;b&amp;gt;"}, {a}) << 1
                                      << QStringList{"&lt;b&gt;"} << QStringList{a};
    QTest::newRow("entities ignore case")
        << Feed({"&QUOT;Сказка&quot; &#039;А&#039; &LT;1&Gt; &AMP;"}, {a}) << 1
        << QStringList{"\"Сказка\" 'А' <1> &"} << QStringList{a};
    // Markup is neither stripped nor interpreted; the title stays the text between the title tags.
    QTest::newRow("markup stays text") << Feed({"<b>Жирно</b>"}, {a}) << 1
                                       << QStringList{"<b>Жирно</b>"} << QStringList{a};
    // A title without a link of its own gets none, and the next item keeps
    // its own title and link.
    QTest::newRow("title without a link")
        << (QStringLiteral("<title>Канал</title><item><title>Без ссылки</title></item>"
                           "<item><title>Со ссылкой</title><link>") +
            b + QStringLiteral("</link></item>"))
        << 1 << QStringList{"Без ссылки", "Со ссылкой"} << QStringList{"", b};
    QTest::newRow("last title without a link")
        << QStringLiteral("<title>Канал</title><title>Последняя</title>") << 1
        << QStringList{"Последняя"} << QStringList{""};
    // Links stay as the feed wrote them, trimmed; what a click may open is
    // the link opener's to decide.
    QTest::newRow("links kept as written")
        << Feed({"1", "2", "3", "4", "5", "6"},
                {"javascript:alert(1)", " /news/7", "file:///etc/passwd", "mailto:a@b.example",
                 "http://", "  https://kavero-izdat.example/c&amp;d  "})
        << 1 << QStringList{"1", "2", "3", "4", "5", "6"}
        << QStringList{"javascript:alert(1)", "/news/7", "file:///etc/passwd",
                       "mailto:a@b.example", "http://", "https://kavero-izdat.example/c&amp;d"};
    // An unclosed title still counts as an item, with an empty title and an empty link, so
    // ParseFeed returns true.
    QTest::newRow("unclosed title and link")
        << QStringLiteral("<title>Канал</title><title>Обрыв<link>https://x.example/")
        << 1 << QStringList{""} << QStringList{""};
    QTest::newRow("no title at all") << QStringLiteral("<rss><item>пусто</item></rss>") << 1
                                     << QStringList{} << QStringList{};
    // Skipping 5 titles of 2 leaves nothing, so ParseFeed returns false.
    QTest::newRow("skip beyond the items") << Feed({"Первая"}, {a}) << 5 << QStringList{}
                                           << QStringList{};
    // Empty text gives no items and a false result.
    QTest::newRow("empty text") << QString() << 0 << QStringList{} << QStringList{};

    // At most 500 items are read, the channel's title among them.
    QStringList many;
    QStringList manyLinks;
    for (int i = 1; i <= 600; ++i) {
        many << QString::number(i);
        manyLinks << a;
    }
    // The feed has 601 titles, the channel's included. The cap counts the channel's title, so with
    // SkipCount 1 the items are the first MaxItems - 1: titles 1 to 499 when MaxItems is 500.
    QTest::newRow("500 items at most")
        << Feed(many, manyLinks) << 1 << many.mid(0, TQmRSSReader::MaxItems - 1)
        << manyLinks.mid(0, TQmRSSReader::MaxItems - 1);
}

void TestRSSReader::parseFeed()
{
    QFETCH(QString, feed);
    QFETCH(int, skip);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, links);
    TQmRSSReader reader(true, QString());
    reader.SkipCount = skip;
    // ParseFeed's result is expected to be true exactly when at least one item remains after
    // skipping.
    QCOMPARE(reader.ParseFeed(feed), !titles.isEmpty());
    QStringList gotTitles;
    QStringList gotLinks;
    // Items are read back by key, in feed order.
    for (int i = 0; i < reader.Items.Count(); ++i) {
        gotTitles << reader.Items.Items(i)->GetAsString(KeyTitle);
        gotLinks << reader.Items.Items(i)->GetAsString(KeyLink);
    }
    QCOMPARE(gotTitles, titles);
    QCOMPARE(gotLinks, links);
}

void TestRSSReader::rotation()
{
    // Three items in order, then the first again; the long title is cut to
    // 1000 characters: its first 997 and "...".
    const QString longTitle = QString(1200, QChar(u'ж'));
    const QString first = QStringLiteral("https://kavero-izdat.example/1?a=1&amp;b=2");
    const QString third = QStringLiteral("https://kavero-izdat.example/3");
    TReaderFixture fixture;
    WriteFile(fixture.Cache(),
              Feed({"Первая &amp; главная", longTitle, "<i>Третья</i>"},
                   {first, "javascript:void(0)", third})
                  .toUtf8());
    // With no address only the cache is read, and the 500 ms interval moves the label on within
    // QTRY_COMPARE's default wait.
    fixture.Start(QString(), 500);
    QTRY_COMPARE(fixture.Label.text(), QStringLiteral("Первая & главная"));
    QCOMPARE(fixture.Label.Hint(), first);
    QVERIFY(!fixture.Label.isHidden());
    QTRY_COMPARE(fixture.Label.text(), QString(997, QChar(u'ж')) + QStringLiteral("..."));
    // The hint keeps a javascript: link as written; whether it opens is the opener's concern, as
    // labelHoverAndClick checks.
    QCOMPARE(fixture.Label.Hint(), QStringLiteral("javascript:void(0)"));
    QTRY_COMPARE(fixture.Label.text(), QStringLiteral("<i>Третья</i>"));
    QCOMPARE(fixture.Label.Hint(), third);
    // Plain text makes "<i>" show as typed instead of italic.
    QCOMPARE(fixture.Label.textFormat(), Qt::PlainText);
    // After the third item the rotation starts again from the first.
    QTRY_COMPARE(fixture.Label.text(), QStringLiteral("Первая & главная"));
}

void TestRSSReader::stopDuringWait()
{
    TReaderFixture fixture;
    WriteFile(fixture.Cache(), NewFeed);
    // The 60000 ms interval leaves the reader waiting between items when it is destroyed.
    fixture.Start(QString(), 60000);
    QTRY_COMPARE(fixture.Label.text(), NewTitle);

    QElapsedTimer elapsed;
    elapsed.start();
    // The destructor is expected to interrupt the wait and end the thread, well before the
    // interval runs out.
    fixture.Reader.reset();
    // About 100 ms; the margin is for slow and sanitized builds.
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
}

void TestRSSReader::stopWithItemsInFlight()
{
    // Items handed over every millisecond: those still queued when the reader
    // goes are never shown.
    TReaderFixture fixture;
    WriteFile(fixture.Cache(), Feed({"Один", "Два"}, {}).toUtf8());
    // A 1 ms interval keeps items being handed to the label while the reader is destroyed.
    fixture.Start(QString(), 1);
    QTRY_VERIFY(fixture.Label.text() != QStringLiteral("(пусто)"));
    // The marker is set after something has been shown, so any item delivered after the stop would
    // overwrite it.
    fixture.Label.setText(QStringLiteral("(стоп)"));
    fixture.Reader.reset();
    // Posted events and then pending ones are delivered, so an item queued before the stop would
    // reach the label here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(fixture.Label.text(), QStringLiteral("(стоп)"));

    // A label freed while the reader runs is left alone.
    auto label = std::make_unique<TQmNewsLabel>();
    TQmRSSReader reader(true, QString());
    // CacheFileName points this reader at the fixture's cache without going through Start.
    reader.CacheFileName = fixture.Cache();
    reader.Interval = 1;
    reader.AttachLabel(label.get(), true, true);
    reader.start();
    QTRY_VERIFY(!label->text().isEmpty());
    // The label is freed while items still arrive every millisecond; the reader must keep running
    // without touching it. The reader is destroyed at the end of the scope.
    label.reset();
    QCoreApplication::sendPostedEvents();
    QVERIFY(reader.isRunning());
}

void TestRSSReader::stopDuringDownload()
{
    TFeedServer server;
    QVERIFY(server.IsListening());
    server.Mode = TFeedServer::Stall;
    TReaderFixture fixture;
    // Two days old, so the reader starts a download before showing anything.
    WriteFile(fixture.Cache(), OldFeed, QDateTime::currentDateTime().addDays(-2));
    fixture.Start(server.Url());
    // Waiting for the request makes sure the reader is inside the download when it is destroyed.
    QTRY_COMPARE(server.Requests, 1);

    QElapsedTimer elapsed;
    elapsed.start();
    fixture.Reader.reset();
    // Destroying the reader must not wait for the download's own time limit.
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The stale cache was never shown, nor replaced.
    QCOMPARE(fixture.Label.text(), QStringLiteral("(пусто)"));
    QCOMPARE(ReadFile(fixture.Cache()), OldFeed);
}

void TestRSSReader::labelHoverAndClick_data()
{
    // Each row sets the link style and whether the reader handles clicks, the two flags of
    // AttachLabel.
    QTest::addColumn<bool>("linkStyle");
    QTest::addColumn<bool>("handleClick");
    QTest::newRow("link style, click handled") << true << true;
    QTest::newRow("plain, click left to the owner") << false << false;
}

void TestRSSReader::labelHoverAndClick()
{
    QFETCH(bool, linkStyle);
    QFETCH(bool, handleClick);
    // The link holds <, > and quotes, so the tooltip check can tell escaped text from markup.
    const QString link = QStringLiteral("https://kavero-izdat.example/news?a=<b>&c=\"d\"");
    TReaderFixture fixture;
    WriteFile(fixture.Cache(),
              Feed({"С ссылкой", "Без ссылки"}, {link, "javascript:alert(1)"}).toUtf8());
    fixture.Label.setFont(QFont(QStringLiteral("Tahoma"), 10));
    // Taken before AttachLabel, so the plain row can show its colour is left as it was.
    const QColor before = fixture.Label.palette().color(QPalette::WindowText);
    fixture.Reader = std::make_unique<TQmRSSReader>(true, QString());
    fixture.Reader->SkipCount = 1;
    fixture.Reader->Interval = 60000;
    fixture.Reader->AttachLabel(&fixture.Label, linkStyle, handleClick);
    // AttachLabel sets the cursor and colour at once, before the reader starts.
    QCOMPARE(fixture.Label.cursor().shape(), linkStyle ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(fixture.Label.palette().color(QPalette::WindowText),
             linkStyle ? QColor(0, 0, 255) : before);
    fixture.Label.resize(300, 20);
    fixture.Label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.Label));
    fixture.Reader->start();
    QTRY_COMPARE(fixture.Label.text(), QStringLiteral("С ссылкой"));

    // Hovering underlines; leaving removes every style.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&fixture.Label, &enter);
    QVERIFY(fixture.Label.font().underline());
    // Bold is added by hand, so the Leave check shows that leaving resets the whole font and not
    // only the underline.
    QFont bold = fixture.Label.font();
    bold.setBold(true);
    fixture.Label.setFont(bold);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&fixture.Label, &leave);
    QVERIFY(!fixture.Label.font().underline());
    QVERIFY(!fixture.Label.font().bold());

    // The hint is shown as typed, not as markup.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), fixture.Label.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&fixture.Label, &help);
    // The tooltip holds the link in its escaped form, so it displays as typed rather than as
    // markup.
    QVERIFY(QToolTip::text().contains(link.toHtmlEscaped()));
    QToolTip::hideText();

    // A click opens the link once, through the link opener, when the reader
    // handles clicks.
    TQmRecordingLinkOpener opener;
    QTest::mouseClick(&fixture.Label, Qt::LeftButton);
    QCOMPARE(opener.Opened, handleClick ? QStringList{link} : QStringList{});
    // A right click opens nothing more.
    QTest::mouseClick(&fixture.Label, Qt::RightButton);
    QCOMPARE(opener.Opened.size(), handleClick ? 1 : 0);

    // Links a feed may write that are no web page or e-mail address (the
    // second item's among them) open nothing.
    fixture.Reader.reset();
    TQmRSSReader reader(true, QString());
    reader.AttachLabel(&fixture.Label, linkStyle, handleClick);
    // A javascript: link, an empty hint, a file address, a relative path and an ftp address: after
    // each click the count stays where the first click left it.
    for (const QString& hint : {QStringLiteral("javascript:alert(1)"), QString(),
                                QStringLiteral("file:///etc/passwd"),
                                QStringLiteral("/news/7"), QStringLiteral("ftp://a.example/")}) {
        fixture.Label.SetHint(hint);
        QTest::mouseClick(&fixture.Label, Qt::LeftButton);
        QCOMPARE(opener.Opened.size(), handleClick ? 1 : 0);
    }
}

void TestRSSReader::htmlDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    // Five entities are decoded with their case ignored. &amp; is decoded last, so "&amp;lt;"
    // becomes "&lt;" and not "<". Any other entity, and a bare &, stays as written.
    QTest::newRow("all five") << "&quot;&#039;&lt;&gt;&amp;" << "\"'<>&";
    QTest::newRow("case ignored") << "&QUOT;&Lt;&gT;&AmP;" << "\"<>&";
    QTest::newRow("&amp; last") << "&amp;lt; &amp;quot; &amp;amp;" << "&lt; &quot; &amp;";
    // &#39; and &apos; stand for the same character as &#039;, yet they are not decoded.
    QTest::newRow("others untouched") << "&nbsp;&#39;&apos;&" << "&nbsp;&#39;&apos;&";
    QTest::newRow("empty") << "" << "";
}

void TestRSSReader::htmlDecode()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(HTMLDecode(text), decoded);
}

void TestRSSReader::feedAddress_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("address");
    const QString own = QStringLiteral("https://kavero-izdat.example/upload/files/rss/");
    // RSSFeedURL under [Main] in diagnostika.ini gives the address; an empty or absent setting
    // falls back to the built-in address.
    QTest::newRow("setting") << "[Main]\nRSSFeedURL=http://127.0.0.1:8/feed\n"
                             << "http://127.0.0.1:8/feed";
    QTest::newRow("empty setting") << "[Main]\nRSSFeedURL=\n" << own;
    QTest::newRow("no setting") << "[Main]\nAccessMode=0\n" << own;
}

void TestRSSReader::feedAddress()
{
    QFETCH(QString, ini);
    QFETCH(QString, address);
    TQmTestAppFolder folder;
    folder.WriteFile(QStringLiteral("diagnostika.ini"), ini);
    // The global RSSFeedURL is saved and later restored, so other tests see it unchanged; it is
    // first set to a known value, so the fallback rows have a fixed expectation.
    const QString saved = RSSFeedURL;
    RSSFeedURL = QStringLiteral("https://kavero-izdat.example/upload/files/rss/");
    InitQmSettings();
    // The address is read while the settings are loaded, between InitQmSettings and
    // FinalizeQmSettings.
    const QString got = RSSFeedAddress();
    FinalizeQmSettings();
    RSSFeedURL = saved;
    // The comparison comes after the restore, because a failing QCOMPARE returns at once and would
    // leave the global changed.
    QCOMPARE(got, address);
}

QM_TEST_MAIN(TestRSSReader)
#include "tst_uQmRSSReader.moc"
