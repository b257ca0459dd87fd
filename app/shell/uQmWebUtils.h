#pragma once

// Helpers of the news reader: decoding the entities of a feed's texts and
// downloading a file.

#include <QString>

// Limits of a download: a larger body, or one that takes longer, counts as a
// failed download.
inline constexpr qint64 MaxDownloadBytes = 2 * 1024 * 1024;
inline constexpr int DownloadTimeoutMs = 30000;

// Text with the entities "&quot;", "&#039;", "&lt;", "&gt;" and "&amp;"
// replaced, in this order and ignoring letter case. "&amp;" goes last, so
// "&amp;lt;" gives "&lt;", not "<".
QString HTMLDecode(const QString& Text);

// Downloads Url (an http, https or file address; any other is refused) and
// writes the body as the whole new content of FileName. Only a complete
// download replaces the file (for http and https one answered with status
// 200); on any failure the old file stays as it was and the result is false.
// The download runs in an event loop of its own and blocks the calling
// thread (the news reader's worker). It is aborted, failing, when
// the body grows beyond MaxBytes, after TimeoutMs, or when the calling thread
// is asked to stop (looked at every 100 ms).
bool DownloadFile(const QString& Url, const QString& FileName,
                  qint64 MaxBytes = MaxDownloadBytes, int TimeoutMs = DownloadTimeoutMs);
