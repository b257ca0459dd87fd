#include "platform/richtext/QmRichHtml.h"

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichStreamFormat.h"
#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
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

// A picture as a stream holds it, and decoded.
struct TUsablePicture
{
    QByteArray Bytes;
    QImage Decoded;
};

// The picture of Bytes as a stream holds it: PNG and JPEG as they are, any
// other picture Qt reads as PNG; empty for no picture or one beyond the
// limits.
TUsablePicture UsablePicture(const QByteArray& Bytes)
{
    if (QImage decoded = QmRichDecodeUsable(Bytes); !decoded.isNull())
        return {Bytes, decoded};
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!QmRichImageSizeAllowed(reader.size()))
        return {};
    const QImage decoded = reader.read();
    QByteArray png = QmRichImageBytes(decoded);
    if (png.isEmpty())
        return {};
    return {png, decoded};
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
    int Count() const { return m_count; }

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
        TUsablePicture picture;
        if (!bytes.isEmpty()) {
            picture = UsablePicture(bytes);
            if (picture.Bytes.isEmpty())
                why = QStringLiteral("не рисунок или слишком велик");
        }
        if (picture.Bytes.isEmpty()) {
            if (m_notes)
                m_notes->append(QStringLiteral("Рисунок страницы не прочитан (") + why +
                                QStringLiteral("): ") + Name.left(200));
            return QString();
        }
        m_bytes += picture.Bytes.size();
        ++m_count;
        // Decoded once: the layout takes the picture as it was checked.
        const QString name = QmRichAddCheckedImage(m_doc, picture.Bytes);
        QmRichKeepDecoded(m_doc, name, picture.Decoded);
        return name;
    }

private:
    QTextDocument& m_doc;
    QString m_folder;
    QStringList* m_notes;
    qint64 m_bytes = 0;
    int m_count = 0;
};

// Bytes a stream takes at most for its head, its lists and pictures aside.
constexpr qint64 HeadBytes = 256;
constexpr qint64 PictureHeadBytes = 16;
// Within this share of a limit on paragraphs or cells the stream is written
// and read back to see whether it holds the document.
constexpr double NearLimit = 0.9;

// Whether a stream holds Doc, settled with Settled found: within every limit
// the stream's reader checks on tables, paragraphs and cells, counted as the
// stream will hold them (a node for each paragraph, those of table cells
// too, and for each table), and within its size, bounded from the
// document's text and formats without writing the stream. Near a limit, the
// stream is written and read back to see. False with Why saying why.
bool FitsStream(const QTextDocument& Doc, const TQmSettledSize& Settled, qint64 PictureBytes,
                int Pictures, QString& Why)
{
    using namespace QmRichStreamDetail;
    qint64 size = HeadBytes + PictureBytes + qint64(Pictures) * PictureHeadBytes +
                  EncodedPropsBound(Doc.rootFrame()->frameFormat(), RootProps) +
                  Utf8Size(Doc.toRawText()) + Settled.Bytes;
    for (const QTextFormat& format : Doc.allFormats())
        if (format.isListFormat())
            size += EncodedPropsBound(format, ListProps);
    qint64 nodes = Settled.Paragraphs;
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
                size += TableBytesBound + EncodedPropsBound(format, TableProps);
                QmForEachCell(*table, [&](const QTextTableCell& Cell) {
                    const QTextTableCellFormat cell = Cell.format().toTableCellFormat();
                    size += CellBytesBound + EncodedPropsBound(cell, CellProps) +
                            EncodedPropsBound(cell, StoredCellCharProps());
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
    if (!fits) {
        Why = QStringLiteral("таблица больше, чем может быть в документе");
        return false;
    }
    if (nodes > QmRichMaxNodes || cells > QmRichMaxNodes) {
        Why = QStringLiteral("слишком много абзацев или ячеек");
        return false;
    }
    if (nodes <= NearLimit * QmRichMaxNodes && cells <= NearLimit * QmRichMaxNodes &&
        size <= QmRichStreamMaxSize)
        return true;
    TQmRichContent content;
    const QByteArray stream = QmRichSaveDocument(Doc);
    return stream.isEmpty() || QmRichDecode(stream, content, Why);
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
    // Names of anchors are not kept: they are left out before Qt reads the
    // page, not after.
    Doc.setHtml(QmRichHtmlWithoutAnchorNames(Html));
    TPagePictures pictures(Doc, PictureFolder, Notes);
    TQmSettledSize settled;
    QmRichSettleImported(
        Doc, [&](const QString& Name) { return pictures(Name); }, &settled);
    // HTML can make what a stream may not hold (a colspan of thousands
    // widens its table beyond the limit); such a document would be refused
    // when its stream is read again, so it does not come in at all.
    const bool fits = FitsStream(Doc, settled, pictures.Bytes(), pictures.Count(), Refusal);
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
