#pragma once

// The encoding of a text or an HTML page opened in the editor. A page's own
// declaration comes first (a byte order mark, the charset of a <meta>
// element or of an XML declaration); without one, text and pages are read
// alike: UTF-16 by its byte order mark, UTF-8 when the bytes are valid
// UTF-8, else one of the Russian single-byte code pages, Windows-1251 or
// KOI8-R, whichever reads as Russian text.

#include <QByteArray>
#include <QString>

// The text of Bytes found as above (without a declaration).
QString QmRVEDecodeText(const QByteArray& Bytes);
// The text of an HTML page's Bytes: in the encoding the page declares, else
// as QmRVEDecodeText.
QString QmRVEDecodeHtml(const QByteArray& Bytes);
// The code page a single-byte Russian text is in: "windows-1251" or
// "KOI8-R" (Windows-1251 when the bytes tell nothing).
QByteArray QmRVERussianCodePage(const QByteArray& Bytes);
