// The encoder of the document stream: content to CBOR behind the signature.

#include "platform/richtext/QmRichStream.h"

#include "platform/QmBusy.h"
#include "platform/richtext/QmRichStreamFormat.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborStreamWriter>
#include <QHash>

using namespace QmRichStreamDetail;

namespace {

// Content to CBOR.

class TEncoder
{
public:
    // Numbers the images by their place in the iteration order of Content.Images: with two images
    // the first gets index 0 and the second 1. m_imageIndex maps each name to that position in
    // m_images, which is written once as the top-level "images" array.
    explicit TEncoder(const TQmRichContent& Content)
    {
        for (auto it = Content.Images.cbegin(); it != Content.Images.cend(); ++it) {
            m_imageIndex.insert(it.key(), static_cast<int>(m_images.size()));
            m_images.append(it.value());
        }
    }

    // Encodes a sequence of nodes in order; a table cell's body is written through here too, so
    // tables nested in cells recurse through Table and back.
    QCborArray Nodes(const std::vector<TQmRichNode>& Nodes) const
    {
        QCborArray out;
        for (const TQmRichNode& node : Nodes) {
            out.append(Node(node));
            QmBusyTick();
        }
        return out;
    }

    QCborMap Node(const TQmRichNode& Node) const
    {
        return Node.IsTable() ? Table(*Node.Table) : Paragraph(Node);
    }

    const QCborArray& Images() const { return m_images; }
    // Returns -1 for a name with no indexed image, which callers take as no reference.
    int ImageIndex(const QString& Name) const { return m_imageIndex.value(Name, -1); }

private:
    // The block properties are always written under "p", even when empty; the block's character
    // look, the list index and the runs are written only when present.
    QCborMap Paragraph(const TQmRichNode& Node) const
    {
        QCborMap map;
        map.insert(QStringLiteral("p"), EncodeProps(Node.Block, BlockProps));
        const QCborMap blockChar = EncodeProps(Node.BlockChar, CharProps);
        if (!blockChar.isEmpty())
            map.insert(QStringLiteral("c"), blockChar);
        if (Node.List >= 0)
            map.insert(QStringLiteral("list"), Node.List);
        QCborArray runs;
        for (const TQmRichRun& run : Node.Runs) {
            QCborMap r;
            if (!run.ImageName.isEmpty()) {
                const int index = m_imageIndex.value(run.ImageName, -1);
                // A run naming an image that Content.Images lacks is dropped entirely, so no
                // stored index points outside the "images" array.
                if (index < 0)
                    continue;
                r.insert(QStringLiteral("img"), index);
            } else {
                r.insert(QStringLiteral("t"), run.Text);
            }
            // Every kept run carries "f", possibly as an empty map.
            r.insert(QStringLiteral("f"), EncodeProps(run.Format, CharProps));
            runs.append(r);
        }
        if (!runs.isEmpty())
            map.insert(QStringLiteral("runs"), runs);
        return map;
    }

    QCborMap Table(const TQmRichTableNode& Node) const
    {
        QCborMap map;
        map.insert(QStringLiteral("table"), EncodeProps(Node.Format, TableProps));
        map.insert(QStringLiteral("rows"), Node.Rows);
        map.insert(QStringLiteral("cols"), Node.Cols);
        QCborArray cells;
        for (const TQmRichCellNode& cell : Node.Cells) {
            QCborMap c;
            c.insert(QStringLiteral("r"), cell.Row);
            c.insert(QStringLiteral("c"), cell.Col);
            // Spans of 1 are left out, so a plain cell holds only its row, column, format and
            // body.
            if (cell.RowSpan != 1)
                c.insert(QStringLiteral("rs"), cell.RowSpan);
            if (cell.ColSpan != 1)
                c.insert(QStringLiteral("cs"), cell.ColSpan);
            // Cell properties and the cell's character look share one "f" map; the character names
            // carry the CellCharPrefix, so a key from one table never overwrites a key from the
            // other.
            QCborMap format = EncodeProps(cell.Format, CellProps);
            const QCborMap chars = EncodeProps(cell.Format, StoredCellCharProps());
            for (auto it = chars.constBegin(); it != chars.constEnd(); ++it)
                format.insert(it.key(), it.value());
            c.insert(QStringLiteral("f"), format);
            c.insert(QStringLiteral("body"), Nodes(cell.Body));
            cells.append(c);
        }
        map.insert(QStringLiteral("cells"), cells);
        return map;
    }

    QHash<QString, int> m_imageIndex;
    QCborArray m_images;
};

} // namespace

// Builds the small top-level entries into a map first, then streams that map's pairs and the body
// by hand, so the body's nodes are converted one at a time rather than as one large tree.
QByteArray QmRichEncode(const TQmRichContent& Content)
{
    const TEncoder encoder(Content);
    QCborMap top;
    top.insert(QStringLiteral("version"), QmRichStreamVersion);
    const QCborMap root = EncodeProps(Content.Root, RootProps);
    if (!root.isEmpty())
        top.insert(QStringLiteral("root"), root);
    if (!Content.Lists.isEmpty()) {
        QCborArray lists;
        for (const QTextListFormat& list : Content.Lists)
            lists.append(EncodeProps(list, ListProps));
        top.insert(QStringLiteral("lists"), lists);
    }
    if (!encoder.Images().isEmpty())
        top.insert(QStringLiteral("images"), encoder.Images());
    // rootImage is written only when Content.RootImage names an indexed image.
    if (const int image = encoder.ImageIndex(Content.RootImage); image >= 0)
        top.insert(QStringLiteral("rootImage"), image);
    // The body is written node by node, the same bytes as the whole map
    // written at once: a long document is written in steps of long work.
    QByteArray bytes(QmRichStreamSignature);
    QBuffer buffer(&bytes);
    // Append mode keeps the signature already in bytes in front of the CBOR.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QCborStreamWriter writer(&buffer);
    // One entry more than top holds, for the "body" key written after the loop.
    writer.startMap(top.size() + 1);
    for (auto it = top.constBegin(); it != top.constEnd(); ++it) {
        it.key().toCbor(writer);
        it.value().toCbor(writer);
    }
    QCborValue(QStringLiteral("body")).toCbor(writer);
    // The array's length is declared up front, so every node of Content.Body must be written
    // before endArray.
    writer.startArray(static_cast<quint64>(Content.Body.size()));
    for (const TQmRichNode& node : Content.Body) {
        QCborValue(encoder.Node(node)).toCbor(writer);
        QmBusyTick();
    }
    writer.endArray();
    writer.endMap();
    return bytes;
}
