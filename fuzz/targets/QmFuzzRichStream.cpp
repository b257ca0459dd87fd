// The document stream loader: whatever the bytes, loading gives a document or
// an empty one, the document lays out, inserting the bytes into another
// document leaves it usable, and saving after a load is stable (the saved
// stream loads and saves to the same bytes).

#include "fuzz/targets/QmFuzzTargets.h"

#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichStream.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace {

void LayOut(TQmRichDocument& Doc)
{
    QTextDocument& qt = Doc.Document();
    qt.setTextWidth(300);
    qt.documentLayout()->documentSize();
}

} // namespace

int QmFuzzRichStream(const uint8_t* Data, size_t Size)
{
    QmFuzzInit();
    SetQmRichLogSink([](const QString&) {});
    const QByteArray bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));

    TQmRichDocument doc;
    const bool loaded = doc.LoadFromStream(bytes);
    QmFuzzCheck(loaded || doc.IsEmpty(), "a stream that was refused left a document behind");
    LayOut(doc);
    const QByteArray saved = doc.SaveToStream();
    QmFuzzCheck(loaded || saved.isEmpty(), "a refused stream saved as content");

    TQmRichDocument again;
    QmFuzzCheck(again.LoadFromStream(saved), "a saved document could not be loaded");
    QmFuzzCheck(again.SaveToStream() == saved, "saving after a load is not stable");

    TQmRichDocument target;
    target.AddParagraph(QStringLiteral("до"), 0, 0);
    target.AddParagraph(QStringLiteral("после"), 0, 0);
    target.InsertStream(1, bytes);
    LayOut(target);
    TQmRichDocument reloaded;
    QmFuzzCheck(reloaded.LoadFromStream(target.SaveToStream()),
                "a document with the stream inserted could not be loaded");
    return 0;
}
