/*
 * Holds the news reader's helpers. HTMLDecode maps five entities back to characters through
 * ReplaceMulti. DownloadFile fetches a URL with a local QNetworkAccessManager inside a nested
 * QEventLoop and collects the body in memory under a byte cap, while a 100 ms timer watches the
 * time limit and the thread's stop request. Only when the whole fetch succeeds does SaveWholeFile
 * replace the target through QSaveFile.
 */
#include "app/shell/uQmWebUtils.h"

#include "foundation/uQmGlobals.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// Polling step of the stop request and the time limit.
constexpr int PollMs = 100;

bool IsWebScheme(const QString& Scheme)
{
    return Scheme == QLatin1String("http") || Scheme == QLatin1String("https");
}

// Data as the whole new content of FileName; the old file stays whole when a
// write fails.
bool SaveWholeFile(const QString& FileName, const QByteArray& Data)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write or a failed flush discards the temporary file, so the target keeps its old
    // content.
    if (file.write(Data) != Data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString HTMLDecode(const QString& Text)
{
    // Entities and characters pair by position, and their order is the order of replacement.
    static const QStringList entities = {QStringLiteral("&quot;"), QStringLiteral("&#039;"),
                                         QStringLiteral("&lt;"), QStringLiteral("&gt;"),
                                         QStringLiteral("&amp;")};
    static const QStringList characters = {QStringLiteral("\""), QStringLiteral("'"),
                                           QStringLiteral("<"), QStringLiteral(">"),
                                           QStringLiteral("&")};
    return ReplaceMulti(entities, characters, Text, true);
}

bool DownloadFile(const QString& Url, const QString& FileName, qint64 MaxBytes, int TimeoutMs)
{
    const QUrl url(Url.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool web = IsWebScheme(scheme);
    // A file address passes without a host, but an http or https address without a host is refused
    // before any request is made.
    if (!url.isValid() || (!web && scheme != QLatin1String("file")) ||
        (web && url.host().isEmpty()))
        return false;

    QThread* thread = QThread::currentThread();
    QNetworkAccessManager manager;
    // Declared after the manager, so the reply is destroyed first.
    const std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    QByteArray body;
    bool aborted = false;
    auto abort = [&] {
        aborted = true;
        reply->abort();
    };
    auto tooLarge = [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared Content-Length over the cap aborts as soon as the headers arrive, before any
        // body is read.
        return body.size() > MaxBytes || (length.isValid() && length.toLongLong() > MaxBytes);
    };

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        if (!aborted && tooLarge())
            abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (aborted)
            return;
        // Reading at most MaxBytes + 1 lets an oversize body show itself: with 2 MiB, up to
        // 2097153 bytes are read and tooLarge then fires.
        body += reply->read(MaxBytes + 1 - body.size());
        if (tooLarge())
            abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(PollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!aborted && (thread->isInterruptionRequested() || elapsed.elapsed() >= TimeoutMs))
            abort();
    });
    poll.start();
    // The loop is skipped for a reply that has already finished, since its finished signal could
    // no longer reach the loop.
    if (!reply->isFinished())
        loop.exec();
    poll.stop();

    // Picks up bytes that arrived after the last readyRead.
    if (!aborted)
        body += reply->read(MaxBytes + 1 - body.size());
    const bool complete =
        !aborted && reply->error() == QNetworkReply::NoError && body.size() <= MaxBytes &&
        (!web || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200);
    return complete && SaveWholeFile(FileName, body);
}
