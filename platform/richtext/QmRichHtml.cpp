#include "platform/richtext/QmRichHtml.h"

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QTextBlock>
#include <QTextTable>

namespace {

// The bytes a "data:" address carries.
QByteArray DataAddressBytes(const QString& Name)
{
    const qsizetype comma = Name.indexOf(u',');
    if (comma < 0)
        return QByteArray();
    const QByteArray payload = QByteArray::fromPercentEncoding(Name.mid(comma + 1).toLatin1());
    return Name.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
               ? QByteArray::fromBase64(payload)
               : payload;
}

// The picture of Bytes as a stream holds it: PNG and JPEG as they are, any
// other picture Qt reads as PNG; empty for no picture or one beyond the
// limits.
QByteArray UsablePicture(const QByteArray& Bytes)
{
    if (QmRichImageUsable(Bytes))
        return Bytes;
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!QmRichImageSizeAllowed(reader.size()))
        return QByteArray();
    return QmRichImageBytes(reader.read());
}

// The pictures of a page: those its "data:" addresses carry and, for a page
// opened from a file, the files beside it; each kept once in the document.
class TPagePictures
{
public:
    TPagePictures(QTextDocument& Doc, const QString& Folder, QStringList* Notes)
        : m_doc(Doc), m_folder(Folder), m_notes(Notes)
    {}

    qint64 Bytes() const { return m_bytes; }

    // The stored name of the picture Name, or empty when it is left out.
    QString operator()(const QString& Name)
    {
        QString why;
        QByteArray bytes;
        if (Name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            bytes = DataAddressBytes(Name);
            why = QStringLiteral("адрес data: без данных");
        } else if (!m_folder.isEmpty()) {
            bytes = QmRichHtmlPictureFile(m_folder, Name, QmRichStreamMaxSize - m_bytes, why);
        } else {
            why = QStringLiteral("не в самой странице");
        }
        if (!bytes.isEmpty()) {
            bytes = UsablePicture(bytes);
            if (bytes.isEmpty())
                why = QStringLiteral("не рисунок или слишком велик");
        }
        if (bytes.isEmpty()) {
            if (m_notes)
                m_notes->append(QStringLiteral("Рисунок страницы не прочитан (") + why +
                                QStringLiteral("): ") + Name.left(200));
            return QString();
        }
        m_bytes += bytes.size();
        return QmRichAddCheckedImage(m_doc, bytes);
    }

private:
    QTextDocument& m_doc;
    QString m_folder;
    QStringList* m_notes;
    qint64 m_bytes = 0;
};

// At most how many bytes Format takes in a stream: a key and a value for
// each of its properties, texts at three bytes a character.
qint64 FormatBound(const QTextFormat& Format)
{
    qint64 bytes = 16;
    const QMap<int, QVariant> properties = Format.properties();
    for (const QVariant& value : properties) {
        bytes += 16;
        switch (value.userType()) {
        case QMetaType::QString:
            bytes += 3 * value.toString().size();
            break;
        case QMetaType::QStringList:
            for (const QString& item : value.toStringList())
                bytes += 3 * item.size() + 8;
            break;
        case QMetaType::QVariantList:
            bytes += 24 * value.toList().size();
            break;
        default:
            bytes += 16;
            break;
        }
    }
    return bytes;
}

// Whether a stream surely holds Doc: within every limit on tables the
// stream's reader checks, and within those on its size and its paragraphs
// by an upper bound of them. A document beyond the bound is tried by writing
// and reading its stream.
bool SurelyFitsStream(const QTextDocument& Doc, qint64 PictureBytes)
{
    // The formats of a document are few: each is bounded once.
    QHash<int, qint64> bounds;
    const QList<QTextFormat> formats = Doc.allFormats();
    const auto bound = [&](int Index) {
        auto it = bounds.constFind(Index);
        if (it == bounds.cend())
            it = bounds.insert(Index, FormatBound(formats.value(Index)));
        return it.value();
    };
    // The document's own frame and the formats of its lists: a paragraph
    // carries the number of its list, a list the few numbers of its format.
    qint64 size = PictureBytes + 4096;
    qint64 nodes = 0;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
        ++nodes;
        size += 64 + bound(block.blockFormatIndex()) + bound(block.charFormatIndex());
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            size += 16 + 3 * qint64(fragment.length()) + bound(fragment.charFormatIndex());
        }
    }
    qint64 cells = 0;
    bool fits = true;
    const auto visit = [&](const auto& Self, const QTextFrame& Frame, int Depth) -> void {
        for (QTextFrame* child : Frame.childFrames()) {
            const auto* table = qobject_cast<const QTextTable*>(child);
            const int depth = table ? Depth + 1 : Depth;
            if (table) {
                const QTextTableFormat format = table->format();
                const qint64 area = qint64(table->rows()) * table->columns();
                cells += area;
                ++nodes;
                size += FormatBound(format);
                QmForEachCell(*table, [&](const QTextTableCell& Cell) {
                    size += 32 + bound(Cell.tableCellFormatIndex());
                });
                fits = fits && depth <= QmRichMaxTableDepth &&
                       table->rows() <= QmRichMaxTableRows &&
                       table->columns() <= QmRichMaxTableCols && area <= QmRichMaxTableCells &&
                       format.headerRowCount() <= table->rows() &&
                       format.columnWidthConstraints().size() <= table->columns();
            }
            if (fits)
                Self(Self, *child, depth);
        }
    };
    visit(visit, *Doc.rootFrame(), 0);
    // Halves of the limits on paragraphs and cells leave room for the lines
    // a stream adds around tables.
    return fits && nodes <= QmRichMaxNodes / 2 && cells <= QmRichMaxNodes / 2 &&
           size <= QmRichStreamMaxSize;
}

} // namespace

bool QmRichReadHtml(TQmOfflineDocument& Doc, const QString& Html, const QString& PictureFolder,
                    QString& Refusal, QStringList* Notes)
{
    Doc.clear();
    if (Html.size() > QmRichStreamMaxSize) {
        Refusal = QStringLiteral("страница слишком велика для документа");
        return false;
    }
    const bool undo = Doc.isUndoRedoEnabled();
    Doc.setUndoRedoEnabled(false);
    // Text without a font of its own is in the font of "Normal text".
    const TQmTextStyle plain = TQmStyleSheet().TextStyle(0);
    Doc.setDefaultFont(QFont(plain.FontName, plain.Size));
    Doc.setHtml(Html);
    TPagePictures pictures(Doc, PictureFolder, Notes);
    QmRichSettleImported(Doc, [&](const QString& Name) { return pictures(Name); });
    // HTML can make what a stream may not hold (a colspan of thousands
    // widens its table beyond the limit); such a document would be refused
    // when its stream is read again, so it does not come in at all.
    bool fits = true;
    if (!SurelyFitsStream(Doc, pictures.Bytes())) {
        TQmRichContent content;
        const QByteArray stream = QmRichSaveDocument(Doc);
        fits = stream.isEmpty() || QmRichDecode(stream, content, Refusal);
    }
    if (!fits)
        Doc.clear();
    Doc.setUndoRedoEnabled(undo);
    return fits;
}

QByteArray QmRichHtmlToStream(const QString& Html, QString* Refusal, const QString& PictureFolder)
{
    TQmOfflineDocument doc;
    QString refusal;
    if (!QmRichReadHtml(doc, Html, PictureFolder, refusal)) {
        if (Refusal)
            *Refusal = refusal;
        return QByteArray();
    }
    return QmRichSaveDocument(doc);
}
