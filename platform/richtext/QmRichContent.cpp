/*
 * Puts TQmRichContent into a QTextDocument, and adds pictures to documents under names made from
 * their bytes. The writer's constructor registers the content's pictures. Write walks the nodes,
 * passing paragraphs to WriteParagraph and tables to WriteTable, which writes each cell's body
 * through Write again. Empty blocks before and after tables are marked implicit so the next
 * paragraph can take them over instead of adding a line.
 */
#include "platform/richtext/QmRichContent.h"

#include "platform/QmBusy.h"
#include "platform/QmError.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichStreamFormat.h"
#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"

#include <QCryptographicHash>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <vector>

bool TQmRichNode::IsImplicit() const
{
    return !Table && Runs.isEmpty() && Block.boolProperty(QmRichProperty::ImplicitBlock);
}

// Only the leading signature is checked; whether the bytes actually decode is left to
// QmRichDecodeUsable.
QString QmRichImageKind(const QByteArray& Bytes)
{
    if (Bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return QStringLiteral("png");
    if (Bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")))
        return QStringLiteral("jpeg");
    return QString();
}

// Both checks come before any change: bytes that fail either one throw and leave Doc without a new
// resource.
QString QmRichAddImage(QTextDocument& Doc, const QByteArray& Bytes)
{
    if (QmRichImageKind(Bytes).isEmpty())
        throw EQmError(QStringLiteral("Рисунок не в формате PNG или JPEG"));
    const QImage decoded = QmRichDecodeUsable(Bytes);
    if (decoded.isNull())
        throw EQmError(QStringLiteral("Рисунок повреждён или слишком велик"));
    const QString name = QmRichAddCheckedImage(Doc, Bytes);
    QmRichKeepDecoded(Doc, name, decoded);
    return name;
}

QString QmRichAddCheckedImage(QTextDocument& Doc, const QByteArray& Bytes)
{
    // Equal bytes always get one name, so a picture added twice is held under a single resource
    // name.
    const QString name =
        QStringLiteral("qmimg:") +
        QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1).toHex());
    Doc.addResource(QTextDocument::ImageResource, QUrl(name), Bytes);
    return name;
}

QVariant TQmOfflineDocument::loadResource(int Type, const QUrl& Name)
{
    // Resources added to the document are found before this is called; any other name gets an
    // empty value instead of a file read.
    if (Name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(Type, Name);
    return QVariant();
}

bool QmRichIsReusableBlock(const QTextBlock& Block)
{
    return Block.isValid() && Block.length() == 1 &&
           Block.blockFormat().boolProperty(QmRichProperty::ImplicitBlock);
}

void QmRichMarkImplicit(QTextCursor& Cursor)
{
    QTextBlockFormat format = Cursor.blockFormat();
    format.setProperty(QmRichProperty::ImplicitBlock, true);
    Cursor.setBlockFormat(format);
}

TQmRichWriter::TQmRichWriter(QTextDocument& Doc, const TQmRichContent& Content)
    : m_doc(Doc), m_content(Content)
{
    for (auto it = Content.Images.cbegin(); it != Content.Images.cend(); ++it)
        m_doc.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
}

// reuse means the block at the cursor is empty and the next paragraph may take it. Example: with
// Reuse and the nodes table, implicit, paragraph, reuse stays true when the block after the table
// is empty. The implicit node then only restyles that block, and the paragraph takes it over.
void TQmRichWriter::Write(QTextCursor& Cursor, const std::vector<TQmRichNode>& Nodes, bool Reuse,
                          bool CellStart)
{
    bool reuse = Reuse;
    for (const TQmRichNode& node : Nodes) {
        if (node.IsTable()) {
            // Qt keeps the block at the cursor in front of the table: when it
            // is empty it is only the place the table stands on.
            if (reuse && Cursor.block().length() == 1)
                QmRichMarkImplicit(Cursor);
            WriteTable(Cursor, *node.Table);
            reuse = Cursor.block().length() == 1;
            CellStart = false;
        } else if (node.IsImplicit()) {
            if (reuse) {
                Cursor.setBlockFormat(node.Block);
            } else if (node.Block.pageBreakPolicy() != QTextFormat::PageBreak_Auto) {
                Cursor.insertBlock(node.Block, node.BlockChar);
                reuse = true;
            }
        } else {
            WriteParagraph(Cursor, node, reuse, CellStart);
            reuse = false;
            CellStart = false;
        }
        QmBusyTick();
    }
}

void TQmRichWriter::WriteParagraph(QTextCursor& Cursor, const TQmRichNode& Node, bool Reuse,
                                   bool CellStart)
{
    if (Reuse) {
        QTextBlockFormat format = Node.Block;
        // A page break waiting on the reused line stays with the paragraph.
        const auto pending = Cursor.blockFormat().pageBreakPolicy();
        if (pending != QTextFormat::PageBreak_Auto &&
            !format.hasProperty(QTextFormat::PageBreakPolicy))
            format.setPageBreakPolicy(pending);
        Cursor.setBlockFormat(format);
        if (!CellStart)
            Cursor.setBlockCharFormat(Node.BlockChar);
    } else {
        Cursor.insertBlock(Node.Block, Node.BlockChar);
    }
    // Out-of-range list indexes are ignored. The first paragraph of a list creates the QTextList,
    // and createList puts the cursor's block in it; later paragraphs join that list.
    if (Node.List >= 0 && Node.List < m_content.Lists.size()) {
        if (QTextList* list = m_lists.value(Node.List))
            list->add(Cursor.block());
        else
            m_lists.insert(Node.List, Cursor.createList(m_content.Lists.at(Node.List)));
    }
    for (const TQmRichRun& run : Node.Runs) {
        if (!run.ImageName.isEmpty()) {
            QTextImageFormat image;
            image.merge(run.Format);
            image.setName(run.ImageName);
            Cursor.insertImage(image);
        } else if (!run.Text.isEmpty()) {
            Cursor.insertText(run.Text, run.Format);
        }
    }
}

QTextTable* TQmRichWriter::WriteTable(QTextCursor& Cursor, const TQmRichTableNode& Node)
{
    // When no table is returned, the call throws and nothing further is written.
    QTextTable* table = Cursor.insertTable(Node.Rows, Node.Cols, Node.Format);
    if (!table)
        throw EQmError(QStringLiteral("Таблица без строк или столбцов"));
    // Cell formats go first: merging records the spans in them.
    for (const TQmRichCellNode& cell : Node.Cells)
        table->cellAt(cell.Row, cell.Col).setFormat(cell.Format);
    for (const TQmRichCellNode& cell : Node.Cells)
        if (cell.RowSpan > 1 || cell.ColSpan > 1)
            table->mergeCells(cell.Row, cell.Col, cell.RowSpan, cell.ColSpan);
    // Each cell starts with one empty block, so its body reuses that block as a cell start.
    for (const TQmRichCellNode& cell : Node.Cells) {
        QTextCursor inCell = table->cellAt(cell.Row, cell.Col).firstCursorPosition();
        Write(inCell, cell.Body, true, true);
    }
    // lastPosition() + 1 is the first position after the table, in the block Qt keeps there. That
    // block is marked when empty so the following nodes can reuse it.
    Cursor.setPosition(table->lastPosition() + 1);
    if (Cursor.block().length() == 1)
        QmRichMarkImplicit(Cursor);
    return table;
}
