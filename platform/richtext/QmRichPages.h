#pragma once

// Pages of a rich-text document for the print preview, printing and PDF
// files. The paginator works on a copy of a document that its caller owns
// (the preview's hidden copy, never the editor's document) and lays it out in
// pages of a page layout (paper, orientation, margins) at one logical
// resolution (LogicalDpi) with design metrics, so every device that draws
// the pages (screen, printer, PDF) gets the same lines on the same pages.
//
// Before the layout the copy is made fit for paper: its tables get column
// widths by their content, smaller text or are printed in parts of their
// columns (QmFitTablesToPage), and a table's heading rows take in every row
// that a heading cell spans into. Page breaks are honoured; tables break
// between rows and repeat all their heading rows on every page they continue
// on. While the pages are laid out:
// - a table row (its cells one row high) that a page end would split moves
//   whole to the next page, under the repeated heading rows, and the row
//   before it reaches down to the page end; a table whose first body row
//   moves starts on the next page (with the paragraphs kept with it) when
//   something with text lies above it on its page. A row whose text is
//   taller than a third of a page may be split, but leaves neither a single
//   line at the foot of a page (it moves whole) nor a single line at the
//   head of one (the cells that would leave it give the next page one line
//   more, and end with that much space); the last row of a table does not
//   start a page alone when the row before it can go with it;
// - a paragraph whose lines are kept together (its paragraph style says so)
//   moves whole to the next page when it would be split, unless it is taller
//   than a page;
// - a paragraph leaves neither its first line alone at the foot of a page
//   (it moves to the next page) nor its last line alone at the head of one
//   (it moves whole, when it takes at most a third of a page);
// - a paragraph kept with the next (QmRichProperty::KeepWithNext: a title),
//   with the empty paragraphs after it, moves to the next page when what
//   follows them (a paragraph's first line, a table's first rows) starts
//   there, unless together they are taller than a page;
// - a cell centred (or bottom-aligned) in a row that a page end splits is
//   aligned to the top (the layout would push its lines over the page's
//   margin or the repeated heading rows).
// Each such change is made to the copy and the copy is laid out again from
// where it changed, so every paragraph keeps its lines. An empty document
// is one empty page.
//
// The pages can be laid out a few at a time (Begin, then LayOutMore): the
// first ones can be shown while the rest is laid out, and a page, once
// counted, never changes. Format lays them all out at once.
//
// A page is drawn on any painter, scaled to the painter's device, and then
// handed to a per-page callback (headers and footers are drawn there).

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QTextFrame>
#include <functional>
#include <memory>

class QObject;
class QPagedPaintDevice;
class QPainter;
class QTextBlock;
class QTextDocument;
class QTextTable;

// Called after a page is drawn: the page number (from 1), the painter in the
// device's own pixels, the page rectangle and the print area (the page
// without its margins), both in the device's pixels.
using TQmPagePaintCallback = std::function<void(int PageNo, QPainter& Painter,
                                                const QRectF& PageRect, const QRectF& PrintArea)>;

class TQmPaginator
{
public:
    // The logical resolution of the layout: its units are 1/96 inch.
    static constexpr int LogicalDpi = 96;

    // Pages of Doc, borrowed for the paginator's lifetime. Formatting sets
    // the document's page size, margins and layout resolution, and changes
    // it as said above (its undo steps are switched off).
    explicit TQmPaginator(QTextDocument& Doc);
    ~TQmPaginator();
    TQmPaginator(const TQmPaginator&) = delete;
    TQmPaginator& operator=(const TQmPaginator&) = delete;

    QTextDocument& Document() { return m_doc; }

    // Lays the whole document out in pages of Layout; the page count is
    // known after. Run it again after every change of the document.
    void Format(const QPageLayout& Layout);
    // Sets the document up for pages (no layout, no undo steps, the layout's
    // resolution and wrapping) before it is filled: Begin would do it after,
    // going over every paragraph once more for each setting.
    void Prepare();
    // Prepares the document for pages of Layout and lays out the first page
    // (at least); LayOutMore lays out the rest.
    void Begin(const QPageLayout& Layout);
    // Lays out at least Pages more pages (fewer at the end of the document);
    // false once every page is laid out.
    bool LayOutMore(int Pages = 1);
    // Lays out every page that is left.
    void Finish();
    bool Finished() const { return m_finished; }

    const QPageLayout& Layout() const { return m_layout; }
    // The pages laid out so far: all of them once Finished.
    int PageCount() const { return m_pageCount; }

    // The page and its print area in logical units.
    QSizeF PageSize() const { return m_pageSize; }
    QRectF PrintArea() const { return m_printArea; }
    // The page in pixels of a device of DpiX x DpiY.
    QSizeF PageSizeOn(double DpiX, double DpiY) const;

    // Draws page PageNo (from 1; nothing for a page that is not laid out)
    // with its top left corner at Origin (in the device's pixels), scaled to
    // the resolution of Painter's device, clipped to the page; then calls
    // OnPage.
    void DrawPage(int PageNo, QPainter& Painter, const QPointF& Origin,
                  const TQmPagePaintCallback& OnPage = {}) const;

    // Prints the pages From to To (from 1, within the page count) on Device,
    // Copies times (collated: whole runs of pages; else each page Copies
    // times before the next), each page on a sheet of the layout's paper and
    // orientation whose top left corner is the device's origin. False, with
    // Error, when the pages are not all laid out (Finish first) or the
    // device cannot be painted on.
    bool Print(QPagedPaintDevice& Device, int From, int To, int Copies, bool Collate,
               const TQmPagePaintCallback& OnPage, QString& Error) const;

private:
    // Looks at the next piece of the document's top level (a paragraph or a
    // table), laying the document out as far as it reaches; false when
    // there is none left.
    bool Step();
    int PageOf(double Y) const;
    // The top of the first line of Block (laid out), in logical units.
    double FirstLineTop(const QTextBlock& Block) const;
    static double FirstLineHeight(const QTextBlock& Block);
    // Whether a line starting at Top is the first of its page's print area.
    bool AtPageTop(double Top) const;
    // Makes Edit to the copy and lays the copy out again from From on: a
    // change while the layout is under way would leave the paragraphs the
    // layout had not reached yet without lines.
    void Change(int From, const std::function<void()>& Edit);
    // Starts Block (a top-level paragraph) on the next page.
    void BreakBefore(const QTextBlock& Block);
    // Whether the paragraphs kept with the piece at m_next may go to the
    // next page with it: no page break of the document's own stands between
    // (ForcedBreak: one before the piece), they do not start a page already,
    // and together with the piece's first line (ContentLine high) they take
    // at most half a page.
    bool KeptMayMove(bool ForcedBreak, double ContentLine) const;
    // Starts the paragraphs kept with what follows on the next page; they
    // are looked at again.
    void MoveKept();
    // A paragraph kept together, or leaving a single line at the foot or
    // the head of a page, moves to the next page; true when it moved.
    bool MoveParagraph(const QTextBlock& Block);
    // Tables on pages (QmRichPagesTables.cpp).
    struct TTableLines;
    enum class TRowFix;
    // Where the lines of Table's cells lie (Table laid out).
    TTableLines TableLines(const QTextTable& Table) const;
    // Keeps the rows of Table (laid out) whole on their pages as said above
    // and aligns the split cells to the top; false when the paragraphs kept
    // with the table moved to the next page instead (the table is looked at
    // again after them).
    bool PlaceTable(QTextTable& Table);
    TRowFix RowFix(const QTextTable& Table, const TTableLines& Lines, int Row, int Heading) const;
    // Whether the last row of Table would be alone on the last page of the
    // table (below its heading rows) while the row before it could go with
    // it: that row is whole on the page before, not the first body row
    // there, and not taller than a third of a page.
    bool LastRowAlone(const QTextTable& Table, const TTableLines& Lines, int Heading) const;
    // Starts Table on the next page when something with text lies above it
    // on its page; true when it moved.
    bool BreakBeforeTable(QTextTable& Table);
    // Moves row Row (below the first body row) to the next page, and with
    // the same change every later row the page ends would split, as far as
    // the heights of the rows foretell: a cell of the row above each grows
    // so far that no cell of the row has room for its first line above the
    // page end; the layout then starts the row on the next page and
    // stretches the row above to the page end. False when no cell of the
    // row above Row can grow without losing a line to the next page itself.
    bool MoveRowsDown(QTextTable& Table, const TTableLines& Lines, int Row);
    // Gives the last page of Row (split, leaving one line at the head of
    // that page) one line more of each cell that leaves it one: such a cell
    // ends its pages a line higher (its bottom padding grows). False when
    // none can.
    bool GiveLastPageALine(QTextTable& Table, const TTableLines& Lines, int Row);
    // The lowest the cells of Table's rows may reach on page Page (from 0)
    // before the layout breaks them, in the document's units.
    double RowFoot(const QTextTable& Table, int Page) const;
    // The layout places the text of a centred (or bottom-aligned) cell after
    // it has broken the cell's row across pages, and would push its lines
    // over the page's margins or the heading rows repeated on the next page:
    // such a cell, in a row the page end splits, is aligned to the top. True
    // when any was.
    bool TopAlignSplitCells(QTextTable& Table, const TTableLines& Lines);

    QTextDocument& m_doc;
    QImage m_metrics; // the paint device of the layout, at LogicalDpi
    // Holds back the layout's own background steps: the paginator lays the
    // document out itself, a page at a time.
    std::unique_ptr<QObject> m_timerFilter;
    QPageLayout m_layout;
    QSizeF m_pageSize;
    QRectF m_printArea;
    int m_pageCount = 1;
    bool m_finished = true;
    // The next top-level piece to look at, and the pages that lie wholly
    // above the last one looked at (or above the paragraph that keeps with
    // what follows, while that is not placed).
    QTextFrame::iterator m_next;
    int m_pagesAbove = 0;
    // The first of the paragraphs kept with what follows them, while it is
    // still to come.
    bool m_keeping = false;
    QTextFrame::iterator m_keptFrom;
};
