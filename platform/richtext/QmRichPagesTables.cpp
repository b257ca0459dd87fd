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
// The layout lays a table out whole after each change, so the rows of a long
// table move with one change, where their heights say the page ends will
// fall; the next look at the table finds any the heights foretold wrongly.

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
                    changed = MoveRowsDown(Table, lines, moving);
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

bool TQmPaginator::MoveRowsDown(QTextTable& Table, const TTableLines& Lines, int Row)
{
    QAbstractTextDocumentLayout& layout = *m_doc.documentLayout();
    const double pageHeight = m_pageSize.height();
    const double shared = SharedBorder(Table);
    const double gap = RowGap(Table);
    const int rows = Table.rows();

    // What each cell of the rows from the one above Row on holds, as laid
    // out now: its first line, the height of its text (the lines and the
    // room between them on each page) and its paddings.
    struct TCellText
    {
        const TTableLines::TCell* Entry = nullptr;
        double FirstTop = 0;
        double FirstHeight = 0;
        double Text = 0;
        double TopPadding = 0;
        double BottomPadding = 0;
        bool Centred = false;
        bool Bottom = false;
    };
    std::vector<TCellText> cells;
    for (const TTableLines::TCell& entry : Lines.Cells) {
        if (entry.Row + entry.RowSpan < Row)
            continue;
        const std::vector<TLine> lines = LinesOf(entry.Cell, layout, pageHeight);
        if (lines.empty())
            continue;
        TCellText cell{&entry, lines.front().Top, lines.front().Bottom - lines.front().Top};
        for (size_t i = 0; i < lines.size(); ++i) {
            cell.Text += lines[i].Bottom - lines[i].Top;
            if (i > 0 && lines[i].Page == lines[i - 1].Page)
                cell.Text += std::max(0.0, lines[i].Top - lines[i - 1].Bottom);
        }
        cell.TopPadding = Padding(Table, entry.Cell, QTextFormat::TableCellTopPadding) + shared;
        cell.BottomPadding =
            Padding(Table, entry.Cell, QTextFormat::TableCellBottomPadding) + shared;
        const auto align = entry.Cell.format().verticalAlignment();
        cell.Centred = align == QTextCharFormat::AlignMiddle;
        cell.Bottom = align == QTextCharFormat::AlignBottom;
        cells.push_back(cell);
    }

    // Per row: where it starts, the least room one of its cells needs for
    // its first line, and the height of its tallest cell one row high.
    const auto size = static_cast<size_t>(rows);
    std::vector<double> top(size, DBL_MAX);
    std::vector<double> need(size, DBL_MAX);
    std::vector<double> tallest(size, 0);
    for (const TCellText& cell : cells) {
        const auto row = static_cast<size_t>(cell.Entry->Row);
        top[row] = std::min(top[row], cell.FirstTop - cell.TopPadding);
        need[row] = std::min(need[row], cell.TopPadding + cell.FirstHeight + cell.BottomPadding);
        if (cell.Entry->RowSpan == 1)
            tallest[row] = std::max(tallest[row], cell.TopPadding + cell.Text + cell.BottomPadding);
    }
    const auto at = [](const std::vector<double>& Values, int Index) {
        return Values[static_cast<size_t>(Index)];
    };
    if (at(top, Row) == DBL_MAX)
        return false;
    // How far a row lies below the row above it: as laid out, where both lie
    // on one page and the row above is whole; else the height of its text.
    const auto pitch = [&](int R) {
        const auto row = static_cast<size_t>(R);
        if (R + 1 < rows && Lines.First[row] == Lines.Last[row] && at(top, R + 1) != DBL_MAX &&
            PageOf(at(top, R + 1)) == PageOf(at(top, R)))
            return at(top, R + 1) - at(top, R);
        return at(tallest, R) > 0 ? at(tallest, R) + gap : 0.0;
    };
    // Where a row that starts a page lies below the page's top: as a row
    // starting a page lies now, or as Row's lines continue on its last page.
    double pageStart = DBL_MAX;
    for (int r = Row + 1; r < rows; ++r)
        if (at(top, r) != DBL_MAX && Lines.EndsOn[static_cast<size_t>(r - 1)] < PageOf(at(top, r)))
            pageStart = std::min(pageStart, at(top, r) - PageOf(at(top, r)) * pageHeight);
    const int rowLast = Lines.Last[static_cast<size_t>(Row)];
    for (const TCellText& cell : cells)
        if (cell.Entry->Row == Row && cell.Entry->First < rowLast && cell.Entry->Last == rowLast) {
            for (const TLine& line : LinesOf(cell.Entry->Cell, layout, pageHeight))
                if (line.Page == rowLast) {
                    pageStart =
                        std::min(pageStart, line.Top - cell.TopPadding - rowLast * pageHeight);
                    break;
                }
        }

    // The rows laid out again from Row on, by their heights: Row and each
    // later row the page end would split (or might: a row moves when it
    // reaches within a pixel of the page end) move to the next page, until a
    // row that may be split or cannot move. The rows above Row stay.
    std::vector<double> simulated = top;
    std::vector<std::pair<int, int>> moves; // row, page it leaves
    double y = at(top, Row);
    for (int r = Row; r < rows; ++r) {
        const double height = pitch(r);
        if (height <= 0)
            break;
        simulated[static_cast<size_t>(r)] = y;
        const int page = PageOf(y);
        if (r > Row && y + height - gap <= RowFoot(Table, page) - 1) {
            y += height;
            continue;
        }
        if (r > Row) {
            // (A row that starts its page, or one taller than a third of a
            // page, is looked at when the layout has placed it.)
            const int first = PageOf(y);
            if (pageStart == DBL_MAX || y <= first * pageHeight + pageStart + 0.5 ||
                at(tallest, r) > m_printArea.height() * RowSplitShare)
                break;
        }
        // (When no first line has room left, the layout moves the row
        // itself.)
        if (r == Row || y + at(need, r) <= RowFoot(Table, page))
            moves.emplace_back(r, page);
        if (pageStart == DBL_MAX)
            break;
        y = (page + 1) * pageHeight + pageStart;
        simulated[static_cast<size_t>(r)] = y;
        y += height;
    }

    // For each move, a cell ending in the row above grows so far that no
    // first line of the row has room left above the page end (half way into
    // that range): one aligned to the top at its bottom, a centred one on
    // both sides (its text stays in the middle of the row, which the layout
    // stretches to the page end). The cell lies whole on the page, so it
    // keeps its lines.
    struct TGrowth
    {
        QTextTableCell Cell;
        double Top = 0;
        double Bottom = 0;
    };
    std::vector<TGrowth> growths;
    for (const auto& [row, page] : moves) {
        const double target = RowFoot(Table, page) - (at(need, row) + gap) / 2;
        std::optional<TGrowth> chosen;
        for (const TCellText& cell : cells) {
            const TTableLines::TCell& entry = *cell.Entry;
            if (entry.Row + entry.RowSpan != row || cell.Bottom || entry.First != entry.Last ||
                (chosen && cell.Centred))
                continue;
            const double boxTop = at(simulated, entry.Row);
            if (PageOf(boxTop) != page)
                continue;
            const double grow =
                target - (boxTop + cell.TopPadding + cell.Text + cell.BottomPadding);
            if (grow <= 0)
                continue;
            chosen =
                TGrowth{entry.Cell, cell.Centred ? grow / 2 : 0, cell.Centred ? grow / 2 : grow};
            if (!cell.Centred)
                break;
        }
        // The rows after one that cannot move lie elsewhere than foreseen.
        if (!chosen)
            break;
        growths.push_back(*chosen);
    }
    if (growths.empty())
        return false;
    Change(Table.firstPosition() - 1, [&] {
        for (TGrowth& growth : growths) {
            QTextTableCellFormat format = growth.Cell.format().toTableCellFormat();
            format.setBottomPadding(
                Padding(Table, growth.Cell, QTextFormat::TableCellBottomPadding) + growth.Bottom);
            if (growth.Top > 0)
                format.setTopPadding(Padding(Table, growth.Cell, QTextFormat::TableCellTopPadding) +
                                     growth.Top);
            growth.Cell.setFormat(format);
        }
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
