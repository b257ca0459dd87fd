// Tables on pages: rows kept whole where a page end would split them, and
// the centred cells of rows still split aligned to the top.
//
// The layout breaks a row across pages wherever its lines no longer fit, and
// moves a row whole to the next page only when none of its cells has room
// for its first line above the page end (it then stretches the row above to
// that end). The paginator changes nothing but cell paddings to steer it: a
// row moves when a cell of the row above grows so far that the first lines
// of the row have no room left (the layout stretches that row to the page
// end anyway), and a cell ends its pages a line higher when its bottom
// padding grows by that much. A page break in a cell's paragraph would not
// do: the layout keeps it when it lays the row out again on the next page.

#include "platform/richtext/QmRichPages.h"
#include "platform/richtext/QmRichTable.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A row whose text takes at most this share of the print area moves whole to
// the next page rather than be split by a page end.
constexpr double RowSplitShare = 1.0 / 3;
// How often one row is changed before it is left as it lies.
constexpr int RowAttempts = 3;

// A line of a cell: its page (from 0), top and bottom in the document's units.
struct TLine
{
    int Page = 0;
    double Top = 0;
    double Bottom = 0;
};

// Calls Visit(TLine) with the lines of the paragraphs of Cell (laid out),
// in order.
template <typename TVisit>
void ForEachLine(const QTextTableCell& Cell, QAbstractTextDocumentLayout& Layout, double PageHeight,
                 TVisit&& Visit)
{
    QmForEachCellBlock(Cell, [&](const QTextBlock& Block) {
        // The layout's rectangle of a paragraph starts where the paragraph
        // is placed; its lines lie below that (a page break moves them
        // further).
        const double base = Layout.blockBoundingRect(Block).top();
        const QTextLayout* text = Block.layout();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const double top = base + line.y();
            Visit(TLine{static_cast<int>(std::floor(top / PageHeight)), top, top + line.height()});
        }
    });
}

// The lines of the paragraphs of Cell (laid out), in order.
std::vector<TLine> LinesOf(const QTextTableCell& Cell, QAbstractTextDocumentLayout& Layout,
                           double PageHeight)
{
    std::vector<TLine> lines;
    ForEachLine(Cell, Layout, PageHeight, [&](const TLine& Line) { lines.push_back(Line); });
    return lines;
}

// What the cells of a row (one row high) hold: the most lines one of them
// has on page First and on page Last, and the height of the tallest text.
struct TRowText
{
    int OnFirst = 0;
    int OnLast = 0;
    double Height = 0;
};

TRowText RowText(const QTextTable& Table, int Row, int First, int Last,
                 QAbstractTextDocumentLayout& Layout, double PageHeight)
{
    TRowText row;
    for (int col = 0; col < Table.columns(); ++col) {
        const QTextTableCell cell = Table.cellAt(Row, col);
        if (cell.row() != Row || cell.column() != col || cell.rowSpan() != 1)
            continue;
        int onFirst = 0;
        int onLast = 0;
        double text = 0;
        ForEachLine(cell, Layout, PageHeight, [&](const TLine& Line) {
            onFirst += Line.Page == First;
            onLast += Line.Page == Last;
            text += Line.Bottom - Line.Top;
        });
        row.OnFirst = std::max(row.OnFirst, onFirst);
        row.OnLast = std::max(row.OnLast, onLast);
        row.Height = std::max(row.Height, text);
    }
    return row;
}

// The padding of Cell above or below its text (Property: the cell format's
// top or bottom padding), its table's when it has none of its own.
double Padding(const QTextTable& Table, const QTextTableCell& Cell, int Property)
{
    const QTextCharFormat format = Cell.format();
    return format.hasProperty(Property) ? format.doubleProperty(Property)
                                        : Table.format().cellPadding();
}

// What the layout adds to a cell's paddings: half of the border that
// neighbouring cells share.
double SharedBorder(const QTextTable& Table)
{
    const QTextTableFormat format = Table.format();
    return format.borderCollapse() ? format.border() / 2 : 0;
}

// The room between one row and the next.
double RowGap(const QTextTable& Table)
{
    const QTextTableFormat format = Table.format();
    return format.cellSpacing() + (format.borderCollapse() ? 0 : 2 * format.border());
}

} // namespace

enum class TQmPaginator::TRowFix
{
    None,
    MoveWhole,
    GiveLastPageALine,
};

struct TQmPaginator::TTableLines
{
    struct TCell
    {
        QTextTableCell Cell;
        int Row = 0;
        int RowSpan = 1;
        int First = INT_MAX; // the pages of its lines
        int Last = INT_MIN;
        bool Outside = false; // a line outside the print area of its page
    };
    std::vector<TCell> Cells;
    // Per row: the pages of the lines of its cells one row high.
    std::vector<int> First;
    std::vector<int> Last;
    // Per row: the last page of the lines of the cells that end in it.
    std::vector<int> EndsOn;
};

TQmPaginator::TTableLines TQmPaginator::TableLines(const QTextTable& Table) const
{
    QAbstractTextDocumentLayout& layout = *m_doc.documentLayout();
    const double height = m_pageSize.height();
    const auto rows = static_cast<size_t>(Table.rows());
    TTableLines result;
    result.Cells.reserve(rows * static_cast<size_t>(Table.columns()));
    result.First.assign(rows, INT_MAX);
    result.Last.assign(rows, INT_MIN);
    result.EndsOn.assign(rows, INT_MIN);
    QmForEachCell(Table, [&](const QTextTableCell& Cell) {
        TTableLines::TCell cell{Cell, Cell.row(), Cell.rowSpan()};
        ForEachLine(Cell, layout, height, [&](const TLine& Line) {
            cell.First = std::min(cell.First, Line.Page);
            cell.Last = std::max(cell.Last, Line.Page);
            const double pageTop = Line.Page * height;
            if (Line.Top < pageTop + m_printArea.top() - 0.5 ||
                Line.Bottom > pageTop + m_printArea.bottom() + 0.5)
                cell.Outside = true;
        });
        if (cell.RowSpan == 1) {
            const auto row = static_cast<size_t>(cell.Row);
            result.First[row] = std::min(result.First[row], cell.First);
            result.Last[row] = std::max(result.Last[row], cell.Last);
        }
        int& ends = result.EndsOn[static_cast<size_t>(cell.Row + cell.RowSpan - 1)];
        ends = std::max(ends, cell.Last);
        result.Cells.push_back(cell);
    });
    return result;
}

double TQmPaginator::RowFoot(const QTextTable& Table, int Page) const
{
    // The layout keeps a table's margin, border and padding (and the cell
    // spacing and border) free at the end of every page.
    const QTextTableFormat format = Table.format();
    const double kept = format.topMargin() + format.border() + format.padding() +
                        format.cellSpacing() + (format.borderCollapse() ? 0 : format.border());
    return Page * m_pageSize.height() + m_printArea.bottom() - kept;
}

bool TQmPaginator::PlaceTable(QTextTable& Table)
{
    QAbstractTextDocumentLayout* layout = m_doc.documentLayout();
    const QTextBlock last = m_doc.findBlock(Table.lastPosition());
    const int rows = Table.rows();
    // (The layout repeats all rows but the last at most.)
    const int heading = std::clamp(Table.format().headerRowCount(), 0, std::max(rows - 1, 0));
    TTableLines lines = TableLines(Table);
    std::vector<int> attempts(static_cast<size_t>(std::max(rows, 0)), 0);
    for (int row = heading; row < rows;) {
        bool changed = false;
        // The row that moves: this one, or the one before the last row when
        // the last would be alone on its page.
        int moving = row;
        if (attempts[static_cast<size_t>(row)] < RowAttempts) {
            TRowFix fix = RowFix(Table, lines, row, heading);
            if (fix == TRowFix::None && row == rows - 1 && LastRowAlone(Table, lines, heading)) {
                fix = TRowFix::MoveWhole;
                moving = row - 1;
            }
            switch (fix) {
            case TRowFix::None:
                break;
            case TRowFix::MoveWhole:
                if (moving > heading) {
                    changed = MoveRowDown(Table, lines, moving);
                } else if (m_keeping) {
                    // The table goes to the next page with its title.
                    const QTextBlock first = m_doc.findBlock(Table.firstPosition());
                    if (KeptMayMove(Table.format().pageBreakPolicy() &
                                        QTextFormat::PageBreak_AlwaysBefore,
                                    FirstLineHeight(first))) {
                        MoveKept();
                        return false;
                    }
                } else {
                    changed = BreakBeforeTable(Table);
                }
                break;
            case TRowFix::GiveLastPageALine:
                changed = GiveLastPageALine(Table, lines, row);
                break;
            }
        }
        if (!changed) {
            ++row;
            continue;
        }
        // The rows above did not move; the one that moved is looked at
        // again.
        ++attempts[static_cast<size_t>(row)];
        row = moving;
        layout->blockBoundingRect(last);
        lines = TableLines(Table);
    }
    for (int pass = 0; pass < 3 && TopAlignSplitCells(Table, lines); ++pass) {
        layout->blockBoundingRect(last);
        lines = TableLines(Table);
    }
    return true;
}

TQmPaginator::TRowFix TQmPaginator::RowFix(const QTextTable& Table, const TTableLines& Lines,
                                           int Row, int Heading) const
{
    const auto row = static_cast<size_t>(Row);
    const int first = Lines.First[row];
    const int last = Lines.Last[row];
    if (first == INT_MAX || first == last)
        return TRowFix::None;
    const TRowText text =
        RowText(Table, Row, first, last, *m_doc.documentLayout(), m_pageSize.height());
    // A row that starts its page has no better page to go to (the first
    // body row goes with its table, which is looked at when it moves).
    const bool movable = Row == Heading || Lines.EndsOn[row - 1] >= first;
    if (movable && (text.Height <= m_printArea.height() * RowSplitShare || text.OnFirst < 2))
        return TRowFix::MoveWhole;
    return text.OnLast < 2 ? TRowFix::GiveLastPageALine : TRowFix::None;
}

bool TQmPaginator::LastRowAlone(const QTextTable& Table, const TTableLines& Lines,
                                int Heading) const
{
    // The last row starts a page of its own, whole; the row before it lies
    // whole on the page before, below other rows of the table, and is not
    // taller than a third of a page.
    const int lastRow = Table.rows() - 1;
    const int before = lastRow - 1;
    if (before < Heading)
        return false;
    const auto at = [&](const std::vector<int>& Pages, int Row) {
        return Pages[static_cast<size_t>(Row)];
    };
    const int page = at(Lines.First, lastRow);
    if (page == INT_MAX || at(Lines.Last, lastRow) != page || at(Lines.EndsOn, before) >= page ||
        at(Lines.First, before) != page - 1 || at(Lines.Last, before) != page - 1 ||
        (before > Heading && at(Lines.EndsOn, before - 1) < page - 1))
        return false;
    return RowText(Table, before, page - 1, page - 1, *m_doc.documentLayout(), m_pageSize.height())
               .Height <= m_printArea.height() * RowSplitShare;
}

bool TQmPaginator::BreakBeforeTable(QTextTable& Table)
{
    if (Table.format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        return false;
    QAbstractTextDocumentLayout* layout = m_doc.documentLayout();
    const int page = PageOf(FirstLineTop(m_doc.findBlock(Table.firstPosition())));
    // Above the table on its page: empty paragraphs do not count, a table
    // does.
    bool above = false;
    for (QTextFrame::iterator it = m_next; it != m_doc.rootFrame()->begin() && !above;) {
        --it;
        QTextFrame* frame = it.currentFrame();
        const QTextBlock block = frame ? m_doc.findBlock(frame->lastPosition()) : it.currentBlock();
        const QTextLayout* lines = block.layout();
        if (lines->lineCount() == 0)
            continue;
        const double top =
            layout->blockBoundingRect(block).top() + lines->lineAt(lines->lineCount() - 1).y();
        if (PageOf(top) < page)
            break;
        above = frame || block.length() > 1;
    }
    if (!above)
        return false;
    Change(Table.firstPosition() - 1, [&] {
        QTextTableFormat format = Table.format();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        Table.setFormat(format);
    });
    return true;
}

bool TQmPaginator::MoveRowDown(QTextTable& Table, const TTableLines& Lines, int Row)
{
    QAbstractTextDocumentLayout& layout = *m_doc.documentLayout();
    const double pageHeight = m_pageSize.height();
    const double shared = SharedBorder(Table);
    // Where the row starts, and the least room one of its cells needs for
    // its first line (with its paddings).
    double rowTop = DBL_MAX;
    double need = DBL_MAX;
    for (int col = 0; col < Table.columns(); ++col) {
        const QTextTableCell cell = Table.cellAt(Row, col);
        if (cell.row() != Row || cell.column() != col)
            continue;
        const std::vector<TLine> lines = LinesOf(cell, layout, pageHeight);
        if (lines.empty())
            continue;
        const double top = Padding(Table, cell, QTextFormat::TableCellTopPadding) + shared;
        const double bottom = Padding(Table, cell, QTextFormat::TableCellBottomPadding) + shared;
        rowTop = std::min(rowTop, lines.front().Top - top);
        need = std::min(need, top + lines.front().Bottom - lines.front().Top + bottom);
    }
    if (rowTop == DBL_MAX)
        return false;
    // The row above is to end where none of those first lines has room
    // left above the page end: half way into that range. It ends at Above
    // now.
    const double gap = RowGap(Table);
    const double target = RowFoot(Table, PageOf(rowTop)) - (need + gap) / 2;
    const double above = rowTop - gap;
    if (target <= above)
        return false;

    // A cell ending in the row above grows: one aligned to the top at its
    // bottom, a centred one on both sides (its text stays in the middle of
    // the stretched row). It must keep every line where it is: each line
    // stays above its page's end less the cell's new bottom padding.
    struct TGrowth
    {
        QTextTableCell Cell;
        double Top = 0;
        double Bottom = 0;
    };
    std::optional<TGrowth> chosen;
    for (const TTableLines::TCell& entry : Lines.Cells) {
        if (entry.Row + entry.RowSpan != Row)
            continue;
        const QTextTableCell& cell = entry.Cell;
        const auto align = cell.format().verticalAlignment();
        const bool centred = align == QTextCharFormat::AlignMiddle;
        if (align == QTextCharFormat::AlignBottom || (chosen && centred))
            continue;
        const std::vector<TLine> lines = LinesOf(cell, layout, pageHeight);
        if (lines.empty())
            continue;
        const double bottomPadding =
            Padding(Table, cell, QTextFormat::TableCellBottomPadding) + shared;
        const double boxTop =
            lines.front().Top - Padding(Table, cell, QTextFormat::TableCellTopPadding) - shared;
        const double boxBottom = lines.back().Bottom + bottomPadding;
        TGrowth growth{cell};
        if (centred) {
            // (A centred cell lies in the middle of its row, which ends at
            // Above.)
            const double cellTop = boxTop - (above - boxBottom);
            const double grow = target - cellTop - (boxBottom - boxTop);
            growth.Top = grow / 2;
            growth.Bottom = grow / 2;
        } else {
            growth.Bottom = target - boxBottom;
        }
        if (growth.Bottom <= 0)
            continue;
        bool keeps = true;
        for (const TLine& line : lines)
            keeps = keeps && line.Bottom + growth.Top <=
                                 RowFoot(Table, line.Page) - bottomPadding - growth.Bottom;
        if (keeps && (!chosen || !centred))
            chosen = growth;
    }
    if (!chosen)
        return false;
    Change(Table.firstPosition() - 1, [&] {
        QTextTableCell& cell = chosen->Cell;
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setBottomPadding(Padding(Table, cell, QTextFormat::TableCellBottomPadding) +
                                chosen->Bottom);
        if (chosen->Top > 0)
            format.setTopPadding(Padding(Table, cell, QTextFormat::TableCellTopPadding) +
                                 chosen->Top);
        cell.setFormat(format);
    });
    return true;
}

bool TQmPaginator::GiveLastPageALine(QTextTable& Table, const TTableLines& Lines, int Row)
{
    QAbstractTextDocumentLayout& layout = *m_doc.documentLayout();
    const int last = Lines.Last[static_cast<size_t>(Row)];
    const double shared = SharedBorder(Table);
    std::vector<std::pair<QTextTableCell, double>> growths;
    for (int col = 0; col < Table.columns(); ++col) {
        const QTextTableCell cell = Table.cellAt(Row, col);
        if (cell.row() != Row || cell.column() != col || cell.rowSpan() != 1)
            continue;
        const std::vector<TLine> lines = LinesOf(cell, layout, m_pageSize.height());
        const auto onLast = std::find_if(lines.begin(), lines.end(),
                                         [&](const TLine& Line) { return Line.Page == last; });
        if (onLast == lines.begin() || onLast == lines.end() || onLast + 1 != lines.end())
            continue;
        // The line before it ends its page: the cell's page end moves above
        // that line.
        const TLine& before = *(onLast - 1);
        const double padding = Padding(Table, cell, QTextFormat::TableCellBottomPadding);
        const double grow = RowFoot(Table, before.Page) - padding - shared - before.Bottom + 2;
        if (grow > 0)
            growths.emplace_back(cell, padding + grow);
    }
    if (growths.empty())
        return false;
    Change(Table.firstPosition() - 1, [&] {
        for (auto& [cell, padding] : growths) {
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.setBottomPadding(padding);
            cell.setFormat(format);
        }
    });
    return true;
}

bool TQmPaginator::TopAlignSplitCells(QTextTable& Table, const TTableLines& Lines)
{
    std::vector<QTextTableCell> split;
    for (const TTableLines::TCell& entry : Lines.Cells) {
        bool rowSplit = entry.Outside || entry.First != entry.Last;
        for (int row = entry.Row; row < entry.Row + entry.RowSpan && !rowSplit; ++row)
            rowSplit =
                Lines.First[static_cast<size_t>(row)] != INT_MAX &&
                Lines.First[static_cast<size_t>(row)] != Lines.Last[static_cast<size_t>(row)];
        if (!rowSplit)
            continue;
        const auto align = entry.Cell.format().verticalAlignment();
        if (align == QTextCharFormat::AlignMiddle || align == QTextCharFormat::AlignBottom)
            split.push_back(entry.Cell);
    }
    if (split.empty())
        return false;
    Change(Table.firstPosition() - 1, [&] {
        for (QTextTableCell& cell : split) {
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.setVerticalAlignment(QTextCharFormat::AlignTop);
            cell.setFormat(format);
        }
    });
    return true;
}
