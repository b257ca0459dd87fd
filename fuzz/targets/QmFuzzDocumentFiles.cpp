// What the document window takes in from outside: an HTML or text file
// opened or inserted, HTML pasted from another program, a picture file
// inserted. The first byte picks the way in, the rest is the input. Whatever
// it is, the way in ends with a stream the program's own loader takes (or
// none, or a refusal with a message), and every picture in it decodes.

#include "fuzz/targets/QmFuzzTargets.h"

#include "platform/QmError.h"
#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichHtml.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/editor/uQmRVEFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextDocument>

#include <cstdio>

namespace {

// The stream a picture file gives, as "Вставка > Рисунок" makes it.
QByteArray PictureStream(const QByteArray& Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(64);
    return QmRVEPictureStream(Bytes, reader);
}

} // namespace

int QmFuzzDocumentFiles(const uint8_t* Data, size_t Size)
{
    QmFuzzInit();
    SetQmRichLogSink([](const QString&) {});
    if (Size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1,
                           static_cast<qsizetype>(Size - 1));
    QByteArray stream;
    try {
        switch (Data[0] % 4) {
        case 0: // an HTML file opened or inserted
            stream = QmRVEBytesToStream(bytes, true);
            break;
        case 1: // a text file (or a file of our stream) opened or inserted
            stream = QmRVEBytesToStream(bytes, false);
            break;
        case 2: // HTML pasted from another program
            stream = QmRichHtmlToStream(QString::fromUtf8(bytes));
            break;
        default: // a picture file inserted
            stream = PictureStream(bytes);
            break;
        }
    } catch (const EQmError&) {
        return 0; // refused with a message: allowed
    }
    TQmRichContent content;
    QString error;
    const bool decoded = QmRichDecode(stream, content, error);
    if (!decoded)
        std::fprintf(stderr, "the loader says: %s\n", qPrintable(error));
    QmFuzzCheck(decoded, "an outside document became a stream the loader refuses");
    for (const QByteArray& picture : content.Images)
        QmFuzzCheck(QmRichImageUsable(picture), "a picture that does not decode went in");
    QTextDocument doc;
    QmFuzzCheck(QmRichLoadDocument(doc, stream), "the stream does not load");
    return 0;
}
