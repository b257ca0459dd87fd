/*
 * Turns a QTextDocument into the content tree that the stream encoder writes, and rebuilds a
 * document from decoded content. TDocReader walks the root frame depth first: blocks become
 * paragraph nodes with merged runs, tables become table nodes whose cells are read by the same
 * walk, and other frames are flattened into their parent. While reading, the reader fills the
 * content's shared list formats and picture store, so nodes refer to them by index or by name.
 * Loading goes the other way, through QmRichDecode and TQmRichWriter inside one edit block, and
 * any failure clears the document.
 */
#include "platform/richtext/QmRichStream.h"

#include "platform/QmBusy.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichStreamFormat.h"
#include "platform/richtext/QmRichTable.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

using namespace QmRichStreamDetail;

namespace {

// The sink lives in a function-local static, so it exists before the first log line or sink
// change, whatever the order of start-up.
TQmRichLogSink& LogSink()
{
    static TQmRichLogSink sink;
    return sink;
}

// Reading a QTextDocument into content.

class TDocReader
{
public:
    TDocReader(const QTextDocument& Doc, TQmRichContent& Content) : m_doc(Doc), m_content(Content)
    {}

    // Appends one node per block or table of the frame to Out, in document order. Only the first
    // item of a cell body has first set, and it is cleared after any item, so a cell that opens
    // with a nested table has no first block.
    void ReadFrame(const QTextFrame::iterator& Begin, std::vector<TQmRichNode>& Out, bool InCell)
    {
        bool first = InCell;
        for (QTextFrame::iterator it = Begin; !it.atEnd(); ++it) {
            if (QTextFrame* frame = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(frame)) {
                    TQmRichNode node;
                    node.Table = ReadTable(*table, 0);
                    Out.push_back(std::move(node));
                } else {
                    // Their blocks join Out directly, and the frame's own format is not read.
                    ReadFrame(frame->begin(), Out, false); // plain frames are flattened
                }
            } else {
                Out.push_back(ReadBlock(it.currentBlock(), first));
                QmBusyTick();
            }
            first = false;
        }
    }

    // Reads the table rows from FromRow onward, renumbered so that FromRow becomes row 0: with
    // FromRow 2 in a five-row table, Rows is 3 and a cell at row 4 is stored at row 2. Spans are
    // copied unchanged.
    std::shared_ptr<TQmRichTableNode> ReadTable(const QTextTable& Table, int FromRow)
    {
        auto node = std::make_shared<TQmRichTableNode>();
        node->Format = Filtered<QTextTableFormat>(Table.format(), TableProps);
        node->Rows = Table.rows() - FromRow;
        node->Cols = Table.columns();
        QmForEachCell(
            Table,
            [&](const QTextTableCell& Cell) {
                TQmRichCellNode cellNode;
                cellNode.Row = Cell.row() - FromRow;
                cellNode.Col = Cell.column();
                cellNode.RowSpan = Cell.rowSpan();
                cellNode.ColSpan = Cell.columnSpan();
                // A cell keeps both its table-cell properties and the character properties of
                // CellCharProps in one format.
                QTextTableCellFormat format =
                    Filtered<QTextTableCellFormat>(Cell.format(), CellProps);
                format.merge(Filtered<QTextCharFormat>(Cell.format(), CellCharProps()));
                cellNode.Format = format;
                ReadFrame(Cell.begin(), cellNode.Body, true);
                node->Cells.push_back(std::move(cellNode));
            },
            FromRow);
        return node;
    }

private:
    // The first block of a cell stores no block character format; the cell's character properties
    // come from the cell format read in ReadTable.
    TQmRichNode ReadBlock(const QTextBlock& Block, bool CellFirst)
    {
        TQmRichNode node;
        node.Block = Filtered<QTextBlockFormat>(Block.blockFormat(), BlockProps);
        if (!CellFirst)
            node.BlockChar = Filtered<QTextCharFormat>(Block.charFormat(), CharProps);
        // Lists are numbered by first appearance: each new QTextList appends its filtered format
        // to content.Lists at the same index it gets in m_lists, so every block of one list refers
        // to the same entry.
        if (QTextList* list = Block.textList()) {
            int index = m_lists.indexOf(list);
            if (index < 0) {
                index = static_cast<int>(m_lists.size());
                m_lists.append(list);
                m_content.Lists.append(Filtered<QTextListFormat>(list->format(), ListProps));
            }
            node.List = index;
        }
        for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (format.isImageFormat()) {
                const QString name = ImageName(format.toImageFormat().name());
                if (name.isEmpty())
                    continue; // a picture we cannot hold is left out
                TQmRichRun run;
                run.ImageName = name;
                run.Format = Filtered<QTextCharFormat>(format, CharProps);
                // One image run per object mark, so a fragment holding two marks of the same
                // picture gives two runs.
                for (QChar ch : text)
                    if (ch == QChar::ObjectReplacementCharacter)
                        node.Runs.append(run);
                continue;
            }
            // Object marks without an image format carry no text of their own and are dropped.
            QString plain = text;
            plain.remove(QChar::ObjectReplacementCharacter);
            if (plain.isEmpty())
                continue;
            const QTextCharFormat kept = Filtered<QTextCharFormat>(format, CharProps);
            // Adjacent fragments whose kept formats match are joined into one run, even when they
            // differed in properties the filter drops; text never joins an image run.
            if (!node.Runs.isEmpty() && node.Runs.last().ImageName.isEmpty() &&
                node.Runs.last().Format == kept)
                node.Runs.last().Text += plain;
            else
                node.Runs.append(TQmRichRun{plain, kept, QString()});
        }
        return node;
    }

    // The picture's bytes as PNG or JPEG, stored in the content; the name
    // under which they are kept there (empty when there is no picture).
    QString ImageName(const QString& Name)
    {
        // Results are cached per resource name, an empty one too, so a picture that failed is read
        // and logged only once.
        if (auto it = m_imageNames.constFind(Name); it != m_imageNames.cend())
            return it.value();
        const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(Name));
        // Each picture is decoded before it goes in: one that does not decode
        // is left out, and one of another format that does becomes PNG.
        QByteArray bytes;
        if (resource.userType() == QMetaType::QByteArray) {
            // A picture the document keeps decoded was checked when it came
            // in: it is not decoded again.
            const QByteArray raw = resource.toByteArray();
            const bool usable = !QmRichKeptDecoded(m_doc, Name).isNull() || QmRichImageUsable(raw);
            bytes = usable ? raw : QmRichImageBytes(QImage::fromData(raw));
        } else if (resource.userType() == QMetaType::QImage) {
            bytes = QmRichImageBytes(resource.value<QImage>());
        } else if (resource.userType() == QMetaType::QPixmap) {
            bytes = QmRichImageBytes(resource.value<QPixmap>().toImage());
        }
        if (bytes.isEmpty() && !resource.isNull())
            QmRichLog(QStringLiteral("Рисунок документа не прочитан и пропущен: ") + Name.left(80));
        // The stored name is the SHA-1 of the bytes, so the same picture under two resource names
        // is kept once in Images.
        QString stored;
        if (!bytes.isEmpty()) {
            stored = QStringLiteral("qmimg:") +
                     QString::fromLatin1(
                         QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
            m_content.Images.insert(stored, bytes);
        }
        m_imageNames.insert(Name, stored);
        return stored;
    }

    const QTextDocument& m_doc;
    TQmRichContent& m_content;
    QList<const QTextList*> m_lists;
    QHash<QString, QString> m_imageNames;
};

} // namespace

bool QmRichImageUsable(const QByteArray& Bytes)
{
    return !QmRichDecodeUsable(Bytes).isNull();
}

QByteArray QmRichImageBytes(const QImage& Image)
{
    if (Image.isNull() || !QmRichImageSizeAllowed(Image.size()))
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

TQmRichLogSink SetQmRichLogSink(TQmRichLogSink Sink)
{
    // The old sink is moved out before the new one goes in, so the caller gets it back and can
    // restore it.
    TQmRichLogSink previous = std::move(LogSink());
    LogSink() = std::move(Sink);
    return previous;
}

void QmRichLog(const QString& Line)
{
    if (LogSink())
        LogSink()(Line);
}

bool QmRichIsEmpty(const QTextDocument& Doc)
{
    const QTextFrame* root = Doc.rootFrame();
    // A single block of length 1 holds only its block end; any text or picture in it makes the
    // length greater, and any table is a child frame.
    return root->childFrames().isEmpty() && Doc.blockCount() == 1 && Doc.begin().length() == 1;
}

TQmRichContent QmRichReadDocument(const QTextDocument& Doc)
{
    TQmRichContent content;
    const QTextFrameFormat root = Doc.rootFrame()->frameFormat();
    content.Root = Filtered<QTextFrameFormat>(root, RootProps);
    // A background picture is kept as a picture of the document, not as a
    // colour.
    if (root.background().style() == Qt::TexturePattern) {
        // The texture is dropped from the root format even when the PNG save fails, and then the
        // background is lost.
        content.Root.clearBackground();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (root.background().textureImage().save(&buffer, "PNG")) {
            content.RootImage =
                QStringLiteral("qmimg:") +
                QString::fromLatin1(
                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
            content.Images.insert(content.RootImage, bytes);
        }
    }
    TDocReader reader(Doc, content);
    reader.ReadFrame(Doc.rootFrame()->begin(), content.Body, false);
    return content;
}

TQmRichContent QmRichReadTableRows(const QTextTable& Table, int FromRow)
{
    TQmRichContent content;
    TDocReader reader(*Table.document(), content);
    TQmRichNode node;
    node.Table = reader.ReadTable(Table, FromRow);
    content.Body.push_back(std::move(node));
    return content;
}

QByteArray QmRichSaveDocument(const QTextDocument& Doc)
{
    // An empty document saves as an empty stream, which QmRichDecode reads back as empty content.
    if (QmRichIsEmpty(Doc))
        return QByteArray();
    return QmRichEncode(QmRichReadDocument(Doc));
}

bool QmRichLoadDocument(QTextDocument& Doc, const QByteArray& Bytes)
{
    const auto clear = [&Doc] {
        Doc.clear();
        QTextCursor cursor(&Doc);
        QmRichMarkImplicit(cursor);
    };
    QString error;
    try {
        // The document is cleared first, so a stream that fails leaves it empty rather than
        // holding its old content.
        clear();
        TQmRichContent content;
        if (QmRichDecode(Bytes, content, error)) {
            if (!content.Root.properties().isEmpty() || !content.RootImage.isEmpty()) {
                QTextFrameFormat root = Doc.rootFrame()->frameFormat();
                // Stored root properties are merged onto the document's current root format; the
                // background picture is set only when its bytes load.
                root.merge(content.Root);
                QImage picture;
                if (!content.RootImage.isEmpty() &&
                    picture.loadFromData(content.Images.value(content.RootImage)))
                    root.setBackground(QBrush(picture));
                Doc.rootFrame()->setFrameFormat(root);
            }
            QTextCursor cursor(&Doc);
            TQmRichWriter writer(Doc, content);
            // One edit: the document tells its layout and its watchers of
            // the change once, at the end, not after every cell.
            cursor.beginEditBlock();
            writer.Write(cursor, content.Body, true);
            cursor.endEditBlock();
            return true;
        }
    } catch (const EQmError& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Nothing half-built stays behind.
    clear();
    QmRichLog(QStringLiteral("Документ не прочитан: ") + error);
    return false;
}
