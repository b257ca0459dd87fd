// The news reader: cutting a feed of the largest size read (500 items) into
// items, and how long freeing the reader takes while it waits between items
// and while its download hangs on a server that never answers.

#include "app/shell/uQmRSSReader.h"
#include "bench/QmBench.h"
#include "foundation/uQmGlobals.h"

#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kStops = 7;

QString BigFeed()
{
    QString text = QStringLiteral("<rss><channel><title>Канал</title><link>https://a.example/</link>");
    for (int i = 0; i < TQmRSSReader::MaxItems; ++i)
        text += QStringLiteral("<item><title>Новость &amp; событие номер ") + QString::number(i) +
                QStringLiteral("</title><link>https://a.example/news/") + QString::number(i) +
                QStringLiteral("?a=1&amp;b=2</link><description>") + QString(300, QChar(u'т')) +
                QStringLiteral("</description></item>");
    return text + QStringLiteral("</channel></rss>");
}

// The median time of freeing a reader of Url 300 ms or more after its start
// (it is then waiting between items, or inside its download); the delays
// differ so the stop falls at different points of the 100 ms polling step.
double MedianStop(const TQmBenchContext& Context, const QString& Url)
{
    std::vector<double> times;
    for (int i = 0; i < kStops; ++i) {
        auto reader = std::make_unique<TQmRSSReader>(true, Url);
        reader->Interval = 60000;
        reader->start();
        QThread::msleep(300 + 13 * i);
        times.push_back(Context.Time([&] { reader.reset(); }));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

QM_BENCHMARK(news_reader)
{
    const QString feed = BigFeed();
    TQmRSSReader parser(true, QString());
    parser.SkipCount = 1;
    Context.Report(QStringLiteral("parse a feed of 500 items (") +
                       QString::number(feed.size() / 1024) + QStringLiteral(" KB)"),
                   Context.Best(Context.Rounds, [&](int) { parser.ParseFeed(feed); }));

    // Waiting between items: a fresh cache, so nothing is downloaded.
    QFile cache(AppPath + QStringLiteral("rss.xml"));
    if (cache.open(QIODevice::WriteOnly | QIODevice::Truncate))
        cache.write(feed.toUtf8());
    cache.close();
    Context.Report(QStringLiteral("free the reader while it waits (median)"),
                   MedianStop(Context, QString()));

    // A server whose connections are taken by the system and never answered.
    cache.remove();
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const QString url =
        QStringLiteral("http://127.0.0.1:") + QString::number(server.serverPort()) + QLatin1Char('/');
    Context.Report(QStringLiteral("free the reader during a stalled download (median)"),
                   MedianStop(Context, url));
}
