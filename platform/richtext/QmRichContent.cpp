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

namespace {

// Format with an explicit font family (Family where it names none) and
// point size (that of Resolved, its font with any size step applied), the
// size step taken off.
void SettleFont(QTextCharFormat& Format, const QFont& Resolved, const QString& Family)
{
    if (!Format.hasProperty(QTextFormat::FontFamilies))
        Format.setFontFamilies(QStringList{Family});
    if (!Format.hasProperty(QTextFormat::FontPointSize) &&
        !Format.hasProperty(QTextFormat::FontPixelSize))
        Format.setFontPointSize(Resolved.pointSizeF());
    Format.clearProperty(QTextFormat::FontSizeAdjustment);
}

// The cells of the tables in Frame. Qt's HTML reader drops a cell's border
// side given as 0px (our HTML writes all four), and a side without a width
// is drawn with the table's default: the grid of single lines came back
// thick and doubled. A cell's own look (that of its empty lines) takes an
// explicit font as its text does.
void SettleCells(QTextFrame& Frame, const QFont& Base)
{
    static const int sides[] = {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                                QTextFormat::TableCellRightBorder,
                                QTextFormat::TableCellBottomBorder};
    QmForEachTable(Frame, [&](const QTextTable& Table) {
        QmForEachCell(Table, [&](QTextTableCell& Cell) {
            QTextTableCellFormat format = Cell.format().toTableCellFormat();
            const QTextTableCellFormat before = format;
            if (std::any_of(std::begin(sides), std::end(sides),
                            [&](int Side) { return format.hasProperty(Side); }))
                for (const int side : sides)
                    if (!format.hasProperty(side))
                        format.setProperty(side, 0.0);
            SettleFont(format, Cell.format().font(), Base.family());
            if (format != before)
                Cell.setFormat(format);
        });
    });
}

// A run's format once settled, and whether settling changed it.
struct TSettledFormat
{
    QTextCharFormat Format;
    bool Changed = false;
};

} // namespace

void QmRichSettleImported(QTextDocument& Doc,
                          const std::function<QString(const QString& Name)>& Picture)
{
    const QFont base = Doc.defaultFont();
    // The formats of the document are few: each is settled once, by its
    // index in the document.
    std::vector<TSettledFormat> targets;
    QHash<int, int> targetOf;
    QHash<QString, QString> pictures;
    const QList<QTextFormat> formats = Doc.allFormats();
    const auto target = [&](int Index) {
        if (const auto it = targetOf.constFind(Index); it != targetOf.cend())
            return it.value();
        const QTextCharFormat source = formats.value(Index).toCharFormat();
        // Only what the stream keeps: the document shows what is saved, and
        // the many formats that differ only in what it does not keep (the
        // names of anchors, which Qt hashes alike) become one.
        QTextCharFormat format =
            QmRichStreamDetail::Filtered<QTextCharFormat>(source, QmRichStreamDetail::CharProps);
        int found = -1;
        QString stored;
        if (source.isImageFormat()) {
            const QString name = source.toImageFormat().name();
            const auto known = pictures.constFind(name);
            stored = known != pictures.cend() ? known.value() : Picture(name);
            pictures.insert(name, stored);
        }
        if (!source.isImageFormat() || !stored.isEmpty()) {
            // source.font() is resolved against the document's default font,
            // with the size step applied.
            SettleFont(format, source.font(), base.family());
            if (source.isImageFormat()) {
                QTextImageFormat image;
                image.merge(format);
                image.setName(stored);
                format = image;
            }
            found = static_cast<int>(targets.size());
            targets.push_back({format, format != source});
        }
        targetOf.insert(Index, found);
        return found;
    };

    struct TChange
    {
        int Position;
        int Length;
        int Target; // -1: the picture is left out
        bool BlockChar;
    };
    std::vector<TChange> changes;
    const auto changed = [&](int Target) {
        return Target < 0 || targets[static_cast<size_t>(Target)].Changed;
    };
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
        // An empty line's height comes from its own look. The look of a line
        // that begins a table cell (or follows a table) is the mark of the
        // cell (or the table's end): the cells are settled below.
        if (block.length() == 1 && formats.value(block.charFormatIndex()).objectIndex() == -1) {
            const int settled = target(block.charFormatIndex());
            if (settled >= 0 && changed(settled))
                changes.push_back({block.position(), 0, settled, true});
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int settled = target(fragment.charFormatIndex());
            if (!changed(settled))
                continue;
            // Runs that differed only in what the stream does not keep are
            // one run now: one change.
            TChange* last = changes.empty() ? nullptr : &changes.back();
            if (last && !last->BlockChar && last->Target == settled &&
                last->Position + last->Length == fragment.position())
                last->Length += fragment.length();
            else
                changes.push_back({fragment.position(), fragment.length(), settled, false});
        }
        QmBusyTick();
    }
    QTextCursor cursor(&Doc);
    cursor.beginEditBlock();
    for (const TChange& change : changes) {
        if (change.Target < 0)
            continue;
        const QTextCharFormat& format = targets[static_cast<size_t>(change.Target)].Format;
        cursor.setPosition(change.Position);
        if (change.BlockChar) {
            cursor.setBlockCharFormat(format);
        } else {
            cursor.setPosition(change.Position + change.Length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    // Pictures left out go last, from the end, so the positions stay true.
    for (auto it = changes.crbegin(); it != changes.crend(); ++it)
        if (it->Target < 0) {
            cursor.setPosition(it->Position);
            cursor.setPosition(it->Position + it->Length, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    cursor.endEditBlock();
    SettleCells(*Doc.rootFrame(), base);
}

bool TQmRichNode::IsImplicit() const
{
    return !Table && Runs.isEmpty() && Block.boolProperty(QmRichProperty::ImplicitBlock);
}

QString QmRichImageKind(const QByteArray& Bytes)
{
    if (Bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return QStringLiteral("png");
    if (Bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")))
        return QStringLiteral("jpeg");
    return QString();
}

QString QmRichAddImage(QTextDocument& Doc, const QByteArray& Bytes)
{
    if (QmRichImageKind(Bytes).isEmpty())
        throw EQmError(QStringLiteral("Рисунок не в формате PNG или JPEG"));
    if (!QmRichImageUsable(Bytes))
        throw EQmError(QStringLiteral("Рисунок повреждён или слишком велик"));
    return QmRichAddCheckedImage(Doc, Bytes);
}

QString QmRichAddCheckedImage(QTextDocument& Doc, const QByteArray& Bytes)
{
    const QString name =
        QStringLiteral("qmimg:") +
        QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1).toHex());
    Doc.addResource(QTextDocument::ImageResource, QUrl(name), Bytes);
    return name;
}

QVariant TQmOfflineDocument::loadResource(int Type, const QUrl& Name)
{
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
    QTextTable* table = Cursor.insertTable(Node.Rows, Node.Cols, Node.Format);
    if (!table)
        throw EQmError(QStringLiteral("Таблица без строк или столбцов"));
    // Cell formats go first: merging records the spans in them.
    for (const TQmRichCellNode& cell : Node.Cells)
        table->cellAt(cell.Row, cell.Col).setFormat(cell.Format);
    for (const TQmRichCellNode& cell : Node.Cells)
        if (cell.RowSpan > 1 || cell.ColSpan > 1)
            table->mergeCells(cell.Row, cell.Col, cell.RowSpan, cell.ColSpan);
    for (const TQmRichCellNode& cell : Node.Cells) {
        QTextCursor inCell = table->cellAt(cell.Row, cell.Col).firstCursorPosition();
        Write(inCell, cell.Body, true, true);
    }
    Cursor.setPosition(table->lastPosition() + 1);
    if (Cursor.block().length() == 1)
        QmRichMarkImplicit(Cursor);
    return table;
}
