#pragma once

// The document stream: how a rich-text document is stored in a database field,
// a file or the clipboard. A short signature ("QMRT") and a versioned CBOR
// tree of paragraphs with their runs, lists, nested tables with spans, widths,
// borders and colours, page breaks, links and embedded PNG and JPEG pictures.
// An empty document is an empty stream. Bytes that are not such a stream load
// as an empty document and leave a line in the log.

#include "platform/richtext/QmRichContent.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

class QImage;
class QTextDocument;
class QTextTable;

inline constexpr char QmRichStreamSignature[] = "QMRT";
// The format version written; streams of this or an older version are read.
inline constexpr int QmRichStreamVersion = 1;
// Limits for reading outside input.
inline constexpr qsizetype QmRichStreamMaxSize = 64 * 1024 * 1024;
inline constexpr int QmRichMaxTableDepth = 16;
inline constexpr int QmRichMaxTableRows = 10000;
inline constexpr int QmRichMaxTableCols = 1000;
inline constexpr int QmRichMaxTableCells = 100000;
inline constexpr int QmRichMaxNodes = 500000;
inline constexpr int QmRichMaxImageSide = 10000;
inline constexpr qint64 QmRichMaxImagePixels = 25'000'000; // 100 MB once unpacked

// Whether a picture of Size is one a stream may hold: a size at all, within
// the limits above.
inline bool QmRichImageSizeAllowed(const QSize& Size)
{
    return Size.isValid() && !Size.isEmpty() && Size.width() <= QmRichMaxImageSide &&
           Size.height() <= QmRichMaxImageSide &&
           qint64(Size.width()) * Size.height() <= QmRichMaxImagePixels;
}

// Whether Bytes are a picture a stream may hold: PNG or JPEG by their
// signature, within the limits above, and decoded whole (a signature alone,
// or a picture cut short, is no picture). Every picture is checked so before
// it goes into a stream, so the stream's reader never refuses one.
bool QmRichImageUsable(const QByteArray& Bytes);
// The picture Image as PNG bytes a stream may hold (they pass
// QmRichImageUsable without being decoded again); empty for a null image
// or one beyond the limits.
QByteArray QmRichImageBytes(const QImage& Image);

// Where the layer writes its log lines; the program installs its logger at
// start-up. Returns the sink in place before. Without a sink lines go nowhere.
using TQmRichLogSink = std::function<void(const QString& Line)>;
TQmRichLogSink SetQmRichLogSink(TQmRichLogSink Sink);
void QmRichLog(const QString& Line);

// True when the document holds nothing: no text, picture or table.
bool QmRichIsEmpty(const QTextDocument& Doc);

// The whole document as a stream (empty for an empty document).
QByteArray QmRichSaveDocument(const QTextDocument& Doc);
// Replaces the document's content by the stream's. A stream that cannot be
// read leaves an empty document, logs why and returns false; nothing thrown
// while reading or building the document escapes.
bool QmRichLoadDocument(QTextDocument& Doc, const QByteArray& Bytes);

// The content of a document, and of the rows FromRow to the last of a table
// (as a content holding that one table).
TQmRichContent QmRichReadDocument(const QTextDocument& Doc);
TQmRichContent QmRichReadTableRows(const QTextTable& Table, int FromRow);

// Content to stream and back. Decode checks every number it reads against
// what it addresses (sizes, counts, indexes, spans, nesting, colours, widths,
// pictures) and fails with a message instead of building a damaged document;
// an empty stream decodes to empty content.
QByteArray QmRichEncode(const TQmRichContent& Content);
bool QmRichDecode(const QByteArray& Bytes, TQmRichContent& Content, QString& Error);

// A readable listing of a stream, for tests and diagnostics.
QString QmRichDump(const QByteArray& Bytes);
