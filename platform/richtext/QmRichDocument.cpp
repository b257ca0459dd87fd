/*
 * Keeps a QTextDocument together with a caret, a style, the table builders made for it and a
 * cached list of its items. Before they read or edit the document, most operations call Sync, so
 * that tables whose builders need it are rendered first. Items are the top-level units of the root
 * frame: whole tables, rules, one item per picture character, text runs and empty paragraphs.
 * Index-based calls such as SetCaretAfterItem, InsertStream and JoinWithPreviousParagraph address
 * these items. Empty placeholder lines, marked with ImplicitBlock, yield no item, and insertions
 * may write into them instead of adding a line.
 */
#include "platform/richtext/QmRichDocument.h"

#include "platform/QmError.h"
#include "platform/richtext/QmRichStream.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

QStringList SplitLines(const QString& Text)
{
    // "\r\n" is tried first, so a CRLF counts as one break, not two: "a\r\nb" gives ["a", "b"].
    // Empty text gives one empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return Text.split(breaks);
}

bool IsRule(const QTextBlock& Block)
{
    // A rule is recognised only by this property on its block format, whatever text the block
    // holds.
    return Block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

// A block format without the marks of an empty placeholder line.
QTextBlockFormat WithoutPlaceholder(QTextBlockFormat Format)
{
    Format.clearProperty(QmRichProperty::ImplicitBlock);
    // The pending page break is dropped too, so a format copied from the current line does not
    // carry the break onto a new line.
    Format.clearProperty(QTextFormat::PageBreakPolicy);
    return Format;
}

} // namespace

TQmRichDocument::TQmRichDocument()
{
    // Counts content changes for the cache key of Items. The connection's context is m_doc, so the
    // connection ends with the document.
    QObject::connect(&m_doc, &QTextDocument::contentsChanged, &m_doc, [this] { ++m_changes; });
    Clear();
}

TQmRichDocument::~TQmRichDocument() = default;

TQmOfflineDocument& TQmRichDocument::Document()
{
    Sync();
    return m_doc;
}

void TQmRichDocument::Sync()
{
    for (const auto& table : m_tables)
        if (table->NeedsRender())
            table->Render();
}

void TQmRichDocument::ResetCaret()
{
    m_caret = QTextCursor(&m_doc);
}

void TQmRichDocument::Clear()
{
    // Dropping the builders means Sync renders none of them afterwards, and InsertTable rejects
    // tables created before the clear.
    m_tables.clear();
    m_doc.clear();
    ResetCaret();
    // The fresh document's single line is marked as a placeholder for the first insertion to
    // reuse.
    QmRichMarkImplicit(m_caret);
}

bool TQmRichDocument::IsEmpty()
{
    Sync();
    return QmRichIsEmpty(m_doc);
}

// Appends at the end, one paragraph per line of Text.
void TQmRichDocument::AddParagraph(const QString& Text, int TextStyle, int ParaStyle)
{
    Sync();
    const QTextCharFormat charFormat = m_style.CharFormat(TextStyle);
    const QTextBlockFormat styleFormat =
        ParaStyle >= 0 ? m_style.BlockFormat(ParaStyle) : QTextBlockFormat();
    QTextCursor cursor(&m_doc);
    cursor.movePosition(QTextCursor::End);
    const QStringList lines = SplitLines(Text);
    for (int i = 0; i < lines.size(); ++i) {
        const bool reusable = QmRichIsReusableBlock(cursor.block());
        // With no paragraph style, the first line continues the last block. If that block is
        // reusable it only loses its placeholder mark; otherwise the text joins the existing last
        // paragraph. Example: "a\nb" after a placeholder line writes "a" into that line, then "b"
        // into a new block.
        if (i == 0 && ParaStyle < 0) {
            if (reusable) {
                QTextBlockFormat format = cursor.blockFormat();
                format.clearProperty(QmRichProperty::ImplicitBlock);
                cursor.setBlockFormat(format);
                cursor.setBlockCharFormat(charFormat);
            }
        } else {
            // Later lines, or any line with a style, take the style's format or the current
            // block's format without its placeholder marks.
            QTextBlockFormat format =
                ParaStyle >= 0 ? styleFormat : WithoutPlaceholder(cursor.blockFormat());
            if (reusable) {
                // A page break waiting on the empty line stays with it.
                const auto pending = cursor.blockFormat().pageBreakPolicy();
                // Only a non-automatic policy is carried over, so the style's own policy is
                // otherwise kept.
                if (pending != QTextFormat::PageBreak_Auto)
                    format.setPageBreakPolicy(pending);
                cursor.setBlockFormat(format);
                cursor.setBlockCharFormat(charFormat);
            } else {
                cursor.insertBlock(format, charFormat);
            }
        }
        cursor.insertText(lines.at(i), charFormat);
    }
}

std::vector<TQmRichDocument::TItem> TQmRichDocument::Items()
{
    Sync();
    // Any differing part of the key rebuilds the list: the changed-signal count, the revision, the
    // character count or the block count.
    const std::array<int, 4> key{m_changes, m_doc.revision(), m_doc.characterCount(),
                                 m_doc.blockCount()};
    if (key != m_itemsKey) {
        m_items = FindItems();
        m_itemsKey = key;
    }
    // Returned by value, so the caller's vector is a copy. Its block handles and table pointers
    // reflect the document as it was when the list was built.
    return m_items;
}

std::vector<TQmRichDocument::TItem> TQmRichDocument::FindItems()
{
    std::vector<TItem> items;
    // Only the root frame's direct children are visited, so nested tables belong to their outer
    // table's item. A table's End is just past its last position.
    for (QTextFrame::iterator it = m_doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            TItem item{
                TItemKind::Table, frame->firstPosition(),           frame->lastPosition() + 1,
                QTextBlock(),     qobject_cast<QTextTable*>(frame), true};
            items.push_back(item);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (QmRichIsReusableBlock(block))
            continue;
        // The end excludes the paragraph separator.
        const int blockEnd = block.position() + block.length() - 1;
        if (IsRule(block)) {
            items.push_back(
                TItem{TItemKind::Rule, block.position(), blockEnd, block, nullptr, true});
            continue;
        }
        bool first = true;
        for (QTextBlock::iterator f = block.begin(); !f.atEnd(); ++f) {
            const QTextFragment fragment = f.fragment();
            if (fragment.charFormat().isImageFormat()) {
                // Every picture character is its own item: three adjacent images at p give
                // [p,p+1), [p+1,p+2) and [p+2,p+3). Only a paragraph's first item has
                // StartsParagraph set.
                for (int i = 0; i < fragment.length(); ++i) {
                    const int at = fragment.position() + i;
                    items.push_back(TItem{TItemKind::Picture, at, at + 1, block, nullptr, first});
                    first = false;
                }
            } else {
                items.push_back(TItem{TItemKind::Text, fragment.position(),
                                      fragment.position() + fragment.length(), block, nullptr,
                                      first});
                first = false;
            }
        }
        // An empty paragraph yields one zero-length text item at its start.
        if (first) // an empty paragraph
            items.push_back(
                TItem{TItemKind::Text, block.position(), block.position(), block, nullptr, true});
    }
    return items;
}

int TQmRichDocument::ItemCount()
{
    return static_cast<int>(Items().size());
}

int TQmRichDocument::ItemOfTable(const QTextTable* Table)
{
    if (!Table || Table->document() != &m_doc)
        return -1;
    // A nested table climbs to the outermost table below the root frame, the only kind that has an
    // item. A null, foreign or unfound table gives -1.
    const QTextFrame* outer = Table;
    while (outer->parentFrame() && outer->parentFrame() != m_doc.rootFrame())
        outer = outer->parentFrame();
    const std::vector<TItem> items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Table == outer)
            return static_cast<int>(i);
    return -1;
}

void TQmRichDocument::MoveCaretToEnd()
{
    Sync();
    m_caret.clearSelection();
    m_caret.movePosition(QTextCursor::End);
}

bool TQmRichDocument::SetCaretAfterItem(int Index)
{
    const std::vector<TItem> items = Items();
    if (Index < 0 || Index >= static_cast<int>(items.size()))
        return false;
    m_caret.clearSelection();
    // End lies after the item's run, before a rule's separator, or just past a table.
    m_caret.setPosition(items[static_cast<size_t>(Index)].End);
    return true;
}

void TQmRichDocument::InsertPageBreak()
{
    Sync();
    QTextCursor& cursor = m_caret;
    cursor.clearSelection();
    // Inside a non-empty line, the line is split so that the break comes before the caret's part.
    // If the caret was at the line's end, the new empty line is marked as a placeholder. The break
    // is then set on the caret's block as AlwaysBefore.
    if (!cursor.atBlockStart() && cursor.block().length() > 1) {
        const bool atEnd = cursor.atBlockEnd();
        cursor.insertBlock(WithoutPlaceholder(cursor.blockFormat()), cursor.blockCharFormat());
        if (atEnd)
            QmRichMarkImplicit(cursor);
    }
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
}

TQmRichTable& TQmRichDocument::CreateTable(int Rows, int Cols)
{
    m_tables.push_back(std::make_unique<TQmRichTable>(m_style, Rows, Cols));
    return *m_tables.back();
}

bool TQmRichDocument::InsertTable(TQmRichTable& Table)
{
    Sync();
    // Only tables made by this document's CreateTable are accepted, each only once. A table with
    // zero rows or columns inserts nothing and returns false.
    const bool ours = std::any_of(m_tables.cbegin(), m_tables.cend(),
                                  [&](const auto& owned) { return owned.get() == &Table; });
    if (!ours)
        throw EQmError(QStringLiteral("Таблица создана для другого документа"));
    if (Table.Inserted())
        throw EQmError(QStringLiteral("Таблица уже вставлена в документ"));
    if (Table.RowCount() == 0 || Table.ColCount() == 0)
        return false;
    m_caret.clearSelection();
    // An empty reusable line at the caret gets the placeholder mark before the table is written
    // there.
    if (m_caret.block().length() == 1 && QmRichIsReusableBlock(m_caret.block()))
        QmRichMarkImplicit(m_caret);
    // The skeleton carries only the size and format, and the writer gets empty content. Render
    // fills the cells after Bind ties the builder to the written table.
    static const TQmRichContent noContent;
    TQmRichTableNode skeleton;
    skeleton.Rows = Table.RowCount();
    skeleton.Cols = Table.ColCount();
    skeleton.Format = Table.TableFormat();
    TQmRichWriter writer(m_doc, noContent);
    Table.Bind(writer.WriteTable(m_caret, skeleton));
    Table.Render();
    return true;
}

int TQmRichDocument::InsertStream(int Index, const QByteArray& Bytes)
{
    Sync();
    TQmRichContent content;
    QString error;
    // A stream that fails to decode, or has an empty body, is logged or ignored and leaves Index
    // unchanged.
    if (!QmRichDecode(Bytes, content, error)) {
        QmRichLog(QStringLiteral("Документ не вставлен: ") + error);
        return Index;
    }
    if (content.Body.empty())
        return Index;

    const std::vector<TItem> items = Items();
    const int before = static_cast<int>(items.size());
    QTextCursor cursor(&m_doc);
    bool reuse = false;
    QTextBlockFormat placeholder;
    placeholder.setProperty(QmRichProperty::ImplicitBlock, true);
    // An index outside the items appends at the end.
    if (Index >= before || Index < 0) {
        cursor.movePosition(QTextCursor::End);
        reuse = QmRichIsReusableBlock(cursor.block());
    } else {
        const TItem& item = items[static_cast<size_t>(Index)];
        if (item.Kind == TItemKind::Table) {
            // Into the line in front of the table, or a new one there.
            cursor.setPosition(item.Start - 1);
            reuse = QmRichIsReusableBlock(cursor.block());
            if (!reuse) {
                cursor.insertBlock(placeholder, QTextCharFormat());
                reuse = true;
            }
        } else {
            cursor.setPosition(item.Start);
            // Split the paragraph so that the item starts one, then write
            // into a new empty line in front of that paragraph.
            if (!item.StartsParagraph)
                cursor.insertBlock(cursor.blockFormat(), cursor.blockCharFormat());
            cursor.insertBlock(cursor.blockFormat(), cursor.blockCharFormat());
            cursor.movePosition(QTextCursor::PreviousBlock);
            // The new empty line leaves any list and gets plain formats with the placeholder mark,
            // so the writer reuses it instead of making a list entry.
            if (QTextList* list = cursor.block().textList())
                list->remove(cursor.block());
            cursor.setBlockFormat(placeholder);
            cursor.setBlockCharFormat(QTextCharFormat());
            reuse = true;
        }
    }
    try {
        TQmRichWriter writer(m_doc, content);
        writer.Write(cursor, content.Body, reuse);
    } catch (const std::exception& e) {
        // Checked content does not fail here; should it still, the caller
        // keeps going with what was inserted.
        QmRichLog(QStringLiteral("Документ вставлен не полностью: ") + QString::fromUtf8(e.what()));
    }
    // Counts every item added. Inserting two items before item 3 returns 5, where the old item 3
    // now stands.
    return Index + (ItemCount() - before);
}

bool TQmRichDocument::JoinWithPreviousParagraph(int Index, bool After)
{
    const std::vector<TItem> items = Items();
    // After picks whether Index itself or the item after it is joined to the item before.
    const int at = After ? Index : Index + 1;
    if (at <= 0 || at >= static_cast<int>(items.size()))
        return false;
    const TItem& item = items[static_cast<size_t>(at)];
    const TItem& previous = items[static_cast<size_t>(at - 1)];
    if (!item.StartsParagraph || item.Kind == TItemKind::Table || item.Kind == TItemKind::Rule ||
        previous.Kind == TItemKind::Table || previous.Kind == TItemKind::Rule ||
        item.Block.textList())
        return false;
    if (item.Block.previous() != previous.Block)
        return false; // an empty placeholder line lies between them
    QTextCursor cursor(&m_doc);
    cursor.setPosition(item.Block.position());
    // At a block's start, deleting the previous character removes the paragraph separator, which
    // merges the two paragraphs.
    cursor.deletePreviousChar();
    return true;
}

bool TQmRichDocument::SplitTableAtRow(QTextTable* Table, int Row, bool InsertSeparator)
{
    Sync();
    if (!Table || Table->document() != &m_doc || Row < 0 || Row >= Table->rows())
        return false;
    // Rejects a split through a cell spanning down from a row above.
    for (int c = 0; c < Table->columns(); ++c)
        if (Table->cellAt(Row, c).row() < Row)
            return false;
    // Detached builders are no longer rendered by Sync over the split table.
    for (const auto& builder : m_tables)
        if (builder->Inserted() == Table)
            builder->Detach();

    QTextCursor edit(&m_doc);
    edit.beginEditBlock();
    QTextCursor separator(&m_doc);
    if (Row == 0) {
        // Every row moves: the table stays where it is, behind the separator.
        separator.setPosition(Table->firstPosition() - 1);
        separator.insertBlock(QTextBlockFormat(), QTextCharFormat());
    } else {
        TQmRichContent moved = QmRichReadTableRows(*Table, Row);
        TQmRichTableNode& node = *moved.Body.front().Table;
        // The moved rows lose any header rows. The original's header count is capped at Row: 3
        // header rows split at row 2 leaves 2.
        node.Format.setHeaderRowCount(0);
        Table->removeRows(Row, Table->rows() - Row);
        QTextTableFormat format = Table->format();
        if (format.headerRowCount() > Row) {
            format.setHeaderRowCount(Row);
            Table->setFormat(format);
        }
        QTextCursor cursor(&m_doc);
        // The second table is written just after the first.
        cursor.setPosition(Table->lastPosition() + 1);
        TQmRichWriter writer(m_doc, moved);
        const QTextTable* second = writer.WriteTable(cursor, node);
        // Qt keeps a line between two tables: it becomes the separator.
        separator.setPosition(second->firstPosition() - 1);
        separator.setBlockFormat(QTextBlockFormat());
        separator.setBlockCharFormat(QTextCharFormat());
    }
    // The separator either gets a space, making it a real paragraph, or for Row > 0 is marked as a
    // placeholder. With Row 0 and no space, the new block is left unmarked.
    if (InsertSeparator)
        separator.insertText(QStringLiteral(" "));
    else if (Row > 0)
        QmRichMarkImplicit(separator);
    edit.endEditBlock();
    // The caret is left on the separator line.
    m_caret = separator;
    return true;
}

bool TQmRichDocument::TableAtCursor(const QTextCursor& Cursor, QTextTable*& Table, int& Row,
                                    int& Col)
{
    Row = -1;
    Col = -1;
    Table = Cursor.currentTable();
    if (!Table)
        return false;
    // With a multi-cell selection, Row and Col are the first selected row and column. Otherwise
    // they are the cell under the cursor. Returns true when either is at least 0.
    if (Cursor.hasComplexSelection()) {
        int rows = 0;
        int cols = 0;
        Cursor.selectedTableCells(&Row, &rows, &Col, &cols);
    } else {
        const QTextTableCell cell = Table->cellAt(Cursor);
        Row = cell.row();
        Col = cell.column();
    }
    return Row >= 0 || Col >= 0;
}

bool TQmRichDocument::TableAtCaret(QTextTable*& Table, int& Row, int& Col)
{
    Sync();
    return TableAtCursor(m_caret, Table, Row, Col);
}

QByteArray TQmRichDocument::SaveToStream()
{
    Sync();
    return QmRichSaveDocument(m_doc);
}

bool TQmRichDocument::LoadFromStream(const QByteArray& Bytes)
{
    // The builders are dropped before loading, and the caret is reset even when the load fails.
    m_tables.clear();
    const bool ok = QmRichLoadDocument(m_doc, Bytes);
    ResetCaret();
    return ok;
}
