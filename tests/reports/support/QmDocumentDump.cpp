/*
 * Turns a rich-text document into a line-per-item listing for comparison, and offers small probes:
 * cell colours, the top-level tables and a PDF print that reports its page count. The stream
 * overload loads the bytes into a fresh QTextDocument and hands it to the document overload. That
 * overload walks the root frame, sending tables to DumpTable and paragraphs to BlockLine, which
 * takes its text from BlockText. Cells are flattened by CellText, which leaves out frames nested
 * inside a cell.
 */
#include "tests/reports/support/QmDocumentDump.h"

#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/richtext/QmRichStyles.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

QString StyleNo(const QTextFormat& Format, int Property)
{
    // An unset style shows as "-", so it cannot be confused with style 0.
    return Format.hasProperty(Property) ? QString::number(Format.intProperty(Property))
                                        : QStringLiteral("-");
}

QString BlockText(const QTextBlock& Block)
{
    QString text;
    for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Every image fragment becomes the literal "<picture>".
        if (fragment.charFormat().isImageFormat())
            text += QStringLiteral("<picture>");
        else
            text += fragment.text();
    }
    return text;
}

QString BlockLine(const QTextBlock& Block)
{
    // An empty paragraph has its style in the format of its line.
    const QTextCharFormat format =
        Block.begin() != Block.end() ? Block.begin().fragment().charFormat() : Block.charFormat();
    const QString textStyle = StyleNo(format, QmRichProperty::TextStyleNo);
    return QLatin1Char('[') + textStyle + QLatin1Char('/') +
           StyleNo(Block.blockFormat(), QmRichProperty::ParaStyleNo) + QStringLiteral("] ") +
           BlockText(Block);
}

QString CellText(const QTextTableCell& Cell)
{
    QStringList lines;
    for (QTextFrame::iterator it = Cell.begin(); !it.atEnd(); ++it)
        if (!it.currentFrame())
            lines.append(BlockText(it.currentBlock()));
    return lines.join(QStringLiteral(" / "));
}

void DumpTable(QTextTable* Table, QStringList& Out)
{
    // Columns come before rows here, as they do in the "{c x r}" span marks.
    Out.append(QStringLiteral("<table %1 x %2>").arg(Table->columns()).arg(Table->rows()));
    for (int r = 0; r < Table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < Table->columns(); ++c) {
            const QTextTableCell cell = Table->cellAt(r, c);
            // cellAt returns the merged cell for every position it covers, so only its top-left
            // position gets the text. For example, a cell spanning 2 columns at (0,0) shows its
            // text plus " {2 x 1}", and (0,1) shows "^".
            if (cell.row() != r || cell.column() != c) {
                cells.append(QStringLiteral("^"));
                continue;
            }
            QString text = CellText(cell);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                text += QStringLiteral(" {%1 x %2}").arg(cell.columnSpan()).arg(cell.rowSpan());
            cells.append(text);
        }
        Out.append(QStringLiteral("| ") + cells.join(QStringLiteral(" | ")));
    }
}

} // namespace

QStringList QmDocumentDump(const QByteArray& Stream)
{
    QTextDocument doc;
    // An unreadable stream gives the single line "(unreadable)", so it can never match an empty
    // expected listing.
    if (!QmRichLoadDocument(doc, Stream))
        return {QStringLiteral("(unreadable)")};
    return QmDocumentDump(doc);
}

QStringList QmDocumentDump(const QTextDocument& Doc)
{
    QStringList out;
    for (QTextFrame::iterator it = Doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            DumpTable(table, out);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        // The policy is a set of flags, so the & tests the AlwaysBefore bit even when other bits
        // are set.
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            out.append(QStringLiteral("<page>"));
        // The empty lines Qt keeps around tables are no paragraphs of the card.
        if (block.length() == 1 && block.blockFormat().boolProperty(QmRichProperty::ImplicitBlock))
            continue;
        out.append(BlockLine(block));
    }
    return out;
}

QList<QTextTable*> QmDocumentTables(const QTextDocument& Doc)
{
    QList<QTextTable*> tables;
    // childFrames lists only direct children of the root frame, so nested tables are left out.
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    return tables;
}

QColor QmCellBackground(QTextTable* Table, int Row, int Col)
{
    const QTextCharFormat format = Table->cellAt(Row, Col).format();
    // An unset background gives an invalid QColor instead of a default brush colour.
    return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color()
                                                            : QColor();
}

QColor QmCellTextColor(QTextTable* Table, int Row, int Col)
{
    const QTextTableCell cell = Table->cellAt(Row, Col);
    // Only the cell's first block is inspected.
    const QTextBlock block = cell.firstCursorPosition().block();
    const QTextCharFormat format =
        block.begin() != block.end() ? block.begin().fragment().charFormat() : block.charFormat();
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor();
}

int QmPrintToPdf(const QByteArray& Stream, const QString& FileName,
                 QPageLayout::Orientation Orientation)
{
    QTextDocument doc;
    if (!QmRichLoadDocument(doc, Stream))
        return 0;
    TQmPaginator pages(doc);
    // A4 with 20 mm margins. The same layout is used for pagination and for the writer, so the
    // page count matches what is printed.
    const QPageLayout layout(QPageSize(QPageSize::A4), Orientation, QMarginsF(20, 20, 20, 20),
                             QPageLayout::Millimeter);
    pages.Format(layout);
    {
        QPdfWriter writer(FileName);
        writer.setPageLayout(layout);
        QString error;
        if (!pages.Print(writer, 1, pages.PageCount(), 1, true, {}, error))
            return 0;
    }
    QFile file(FileName);
    // The result is the page count only if the file opens and its first four bytes begin with
    // "%PDF".
    if (!file.open(QIODevice::ReadOnly) || !file.read(4).startsWith("%PDF"))
        return 0;
    return pages.PageCount();
}
