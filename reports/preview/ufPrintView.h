#pragma once

// The page view of the print preview (module ufPrint): the pages of a
// paginator one below the other on a grey ground, at a zoom in percent, to
// the page width or as whole pages. Only the pages in sight are drawn, each
// once per zoom; a click does not zoom. The page at the middle of the view is
// the current page.

#include "platform/richtext/QmRichPages.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

class TQmPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum TZoomMode
    {
        CustomZoom,
        FitToWidth,
        FitInView
    };

    explicit TQmPageView(QWidget* Parent = nullptr);

    // The pages to show (borrowed; nullptr shows none) and what is drawn on
    // each page after it (the header and the footer).
    void SetPages(const TQmPaginator* Pages, TQmPagePaintCallback OnPage);
    int PageCount() const;
    // The pages laid out grew in number: the view reaches the new ones, and
    // the pages in sight stay as drawn.
    void PagesAdded();

    // 1 is the page's real size on the screen.
    void SetZoomFactor(double Factor);
    double ZoomFactor() const { return m_zoom; }
    void SetZoomMode(TZoomMode Mode);
    TZoomMode ZoomMode() const { return m_mode; }

    // The page last gone to, or else the one at the middle of the view after
    // scrolling.
    int CurrentPage() const;
    // Scrolls page PageNo (kept within the pages) to the top of the view.
    void SetCurrentPage(int PageNo);

Q_SIGNALS:
    // The current page changed by scrolling or zooming.
    void CurrentPageChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;

private:
    static constexpr int Gap = 12; // pixels around and between the pages

    QSizeF PageSizeAt1() const;
    QSize PagePixels() const;
    int PageTop(int PageNo) const;
    int PageInSight() const;
    void FitZoom();
    void Relayout();
    void SetScrollRanges();
    const QImage& PageImage(int PageNo);

    const TQmPaginator* m_pages = nullptr;
    TQmPagePaintCallback m_onPage;
    double m_zoom = 1.0;
    TZoomMode m_mode = CustomZoom;
    QHash<int, QImage> m_cache;
    int m_current = 1;
    bool m_scrolling = false; // SetCurrentPage is scrolling
};
