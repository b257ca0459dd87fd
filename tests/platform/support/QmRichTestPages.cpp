#include "tests/platform/support/QmRichTestPages.h"

#include "platform/richtext/QmRichTable.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextLayout>
#include <cmath>

namespace QmTestPages {

QPageLayout A4(QPageLayout::Orientation Orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), Orientation, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

// What page PageNo shows on a device of Dpi.
QList<TQmDrawnText> PageTexts(const TQmPaginator& Pages, int PageNo, int Dpi)
{
    const QSizeF size = Pages.PageSizeOn(Dpi, Dpi);
    TQmTextRecorder device(size.toSize(), Dpi);
    QPainter painter(&device);
    Pages.DrawPage(PageNo, painter, QPointF(0, 0));
    painter.end();
    return device.Texts;
}

QStringList Words(const QList<TQmDrawnText>& Texts)
{
    QStringList words;
    for (const TQmDrawnText& text : Texts)
        words += text.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words;
}

// A table of one heading row and Rows numbered rows.
void AddNumberedTable(TQmRichDocument& Doc, int Rows)
{
    TQmRichTable& table = Doc.CreateTable(Rows + 1, 2);
    table.SetHeadingRowCount(1);
    table.AddCellParagraph(0, 0, QStringLiteral("Заголовок"), 0, 0);
    table.AddCellParagraph(0, 1, QStringLiteral("Оценка"), 0, 0);
    for (int r = 1; r <= Rows; ++r) {
        table.AddCellParagraph(r, 0, QStringLiteral("строка%1").arg(r), 0, 0);
        table.AddCellParagraph(r, 1, QString::number(r % 5), 0, 0);
    }
    Doc.MoveCaretToEnd();
    Doc.InsertTable(table);
}

// The lines of a top-level paragraph on each page (from 1) it lies on.
std::map<int, int> LinesOnPages(const TQmPaginator& Pages, const QTextBlock& Block)
{
    std::map<int, int> lines;
    const QTextLayout* layout = Block.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
        ++lines[int((layout->position().y() + layout->lineAt(i).y()) / Pages.PageSize().height()) +
                1];
    return lines;
}

// A document of an empty line 20 + Space pixels high, then Text as one
// paragraph, then a line After. The paragraph of Text is the second block.
void AddSpacedParagraph(TQmRichDocument& Doc, double Space, const QString& Text, int ParaStyle,
                        const QString& After)
{
    Doc.AddParagraph(QString(), 0, 0);
    QTextBlockFormat space;
    space.setLineHeight(20 + Space, QTextBlockFormat::FixedHeight);
    QTextCursor(Doc.Document().begin()).mergeBlockFormat(space);
    Doc.AddParagraph(Text, 0, ParaStyle);
    Doc.AddParagraph(After, 0, 0);
}

// Whether every line of the table cells of Pages' document lies inside the
// print area of its page.
bool CellsInPrintArea(TQmPaginator& Pages)
{
    const QRectF area = Pages.PrintArea();
    const double height = Pages.PageSize().height();
    QAbstractTextDocumentLayout* layout = Pages.Document().documentLayout();
    for (QTextBlock block = Pages.Document().begin(); block.isValid(); block = block.next()) {
        if (!QTextCursor(block).currentTable())
            continue;
        const QPointF base = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const double top = base.y() + line.y();
            const double pageTop = std::floor(top / height) * height;
            if (base.x() + line.x() < area.left() - 0.5 ||
                base.x() + line.x() + line.naturalTextWidth() > area.right() + 0.5 ||
                top < pageTop + area.top() - 0.5 ||
                top + line.height() > pageTop + area.bottom() + 0.5)
                return false;
        }
    }
    return true;
}

// The tables of the document's top level, in order.
QList<QTextTable*> TopTables(QTextDocument& Doc)
{
    QList<QTextTable*> tables;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    return tables;
}

// Table inserted at the end of Doc, laid out in portrait A4 pages.
std::unique_ptr<TQmPaginator> InsertInA4(TQmRichDocument& Doc, TQmRichTable& Table)
{
    Doc.MoveCaretToEnd();
    Doc.InsertTable(Table);
    auto pages = std::make_unique<TQmPaginator>(Doc.Document());
    pages->Format(A4());
    return pages;
}

// Per body row of Table (laid out by Pages): the most lines one of its cells
// (one row high) has on each page (from 1) the row lies on.
std::map<int, std::map<int, int>> RowLinesOnPages(TQmPaginator& Pages, const QTextTable& Table)
{
    QAbstractTextDocumentLayout* layout = Pages.Document().documentLayout();
    const double height = Pages.PageSize().height();
    std::map<int, std::map<int, int>> rows;
    for (int r = Table.format().headerRowCount(); r < Table.rows(); ++r)
        for (int c = 0; c < Table.columns(); ++c) {
            const QTextTableCell cell = Table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.rowSpan() != 1)
                continue;
            std::map<int, int> lines;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                const double top = layout->blockBoundingRect(block).top();
                for (int i = 0; i < block.layout()->lineCount(); ++i)
                    ++lines[int((top + block.layout()->lineAt(i).y()) / height) + 1];
            }
            for (const auto& [page, count] : lines)
                rows[r][page] = std::max(rows[r][page], count);
        }
    return rows;
}

// The words of every page of Pages, in order.
QStringList PrintedWords(const TQmPaginator& Pages)
{
    QStringList words;
    for (int p = 1; p <= Pages.PageCount(); ++p)
        words += Words(PageTexts(Pages, p, 96));
    return words;
}

// The words of Words that start with Prefix, in order.
QStringList WordsStarting(const QStringList& Words, const QString& Prefix)
{
    QStringList found;
    for (const QString& word : Words)
        if (word.startsWith(Prefix))
            found << word;
    return found;
}

} // namespace QmTestPages
