#pragma once

// Pages of a rich-text document for the print preview, printing and PDF
// files. The paginator works on a copy of a document that its caller owns
// (the preview's hidden copy, never the editor's document) and lays it out in
// pages of a page layout (paper, orientation, margins) at one logical
// resolution (LogicalDpi) with design metrics, so every device that draws
// the pages (screen, printer, PDF) gets the same lines on the same pages.
// Page breaks are honoured; tables break between rows and repeat their
// heading rows on every page. An empty document is one empty page.
//
// A page is drawn on any painter, scaled to the painter's device, and then
// handed to a per-page callback (headers and footers are drawn there).

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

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
    // the document's page size, margins and layout resolution.
    explicit TQmPaginator(QTextDocument& Doc);
    ~TQmPaginator();
    TQmPaginator(const TQmPaginator&) = delete;
    TQmPaginator& operator=(const TQmPaginator&) = delete;

    QTextDocument& Document() { return m_doc; }

    // Lays the document out in pages of Layout; the page count is known
    // after. Run it again after every change of the document.
    void Format(const QPageLayout& Layout);
    const QPageLayout& Layout() const { return m_layout; }
    int PageCount() const { return m_pageCount; }

    // The page and its print area in logical units.
    QSizeF PageSize() const { return m_pageSize; }
    QRectF PrintArea() const { return m_printArea; }
    // The page in pixels of a device of DpiX x DpiY.
    QSizeF PageSizeOn(double DpiX, double DpiY) const;

    // Draws page PageNo (from 1; nothing for a page that does not exist) with
    // its top left corner at Origin (in the device's pixels), scaled to the
    // resolution of Painter's device, clipped to the page; then calls OnPage.
    void DrawPage(int PageNo, QPainter& Painter, const QPointF& Origin,
                  const TQmPagePaintCallback& OnPage = {}) const;

    // Prints the pages From to To (from 1, within the page count) on Device,
    // Copies times (collated: whole runs of pages; else each page Copies
    // times before the next), each page on a sheet of the layout's paper and
    // orientation whose top left corner is the device's origin. False, with
    // Error, when the device cannot be painted on.
    bool Print(QPagedPaintDevice& Device, int From, int To, int Copies, bool Collate,
               const TQmPagePaintCallback& OnPage, QString& Error) const;

private:
    QTextDocument& m_doc;
    QImage m_metrics; // the paint device of the layout, at LogicalDpi
    QPageLayout m_layout;
    QSizeF m_pageSize;
    QRectF m_printArea;
    int m_pageCount = 1;
};
