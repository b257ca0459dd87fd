/*
 * Implements a scroll area that stacks a paginator's pages vertically, Gap pixels apart, and
 * paints them from cached images. The zoom is either a fixed factor or recomputed from the
 * viewport size in FitZoom. Relayout runs after every change of zoom, pages or size: it refits,
 * drops the cache, resets the scroll ranges and scrolls back to the current page. m_scrolling
 * marks the scrolls the view makes itself, so scrollContentsBy reports only the page changes that
 * the user's scrolling caused.
 */
#include "reports/preview/ufPrintView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Pages kept drawn at the current zoom; farther ones are drawn again when
// they come back into sight.
constexpr int CachedPages = 8;

} // namespace

TQmPageView::TQmPageView(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    // Grey ground shows in the gaps between and around the pages.
    palette.setColor(viewport()->backgroundRole(), QColor(128, 128, 128));
    viewport()->setPalette(palette);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void TQmPageView::SetPages(const TQmPaginator* Pages, TQmPagePaintCallback OnPage)
{
    m_pages = Pages;
    m_onPage = std::move(OnPage);
    Relayout();
}

int TQmPageView::PageCount() const
{
    return m_pages ? m_pages->PageCount() : 0;
}

QSizeF TQmPageView::PageSizeAt1() const
{
    // This is the page size in screen pixels at zoom 1. It is empty with no paginator, which makes
    // FitZoom leave the zoom alone.
    return m_pages ? m_pages->PageSizeOn(logicalDpiX(), logicalDpiY()) : QSizeF();
}

QSize TQmPageView::PagePixels() const
{
    return (PageSizeAt1() * m_zoom).toSize();
}

int TQmPageView::PageTop(int PageNo) const
{
    // With a page height of 550 pixels and Gap 12, page 1 starts at 12 and page 3 starts at 12 + 2
    // × 562 = 1136.
    return Gap + (PageNo - 1) * (PagePixels().height() + Gap);
}

void TQmPageView::SetZoomFactor(double Factor)
{
    // Setting a factor switches to CustomZoom, so a later resize no longer refits the zoom.
    m_mode = CustomZoom;
    m_zoom = Factor;
    Relayout();
}

void TQmPageView::SetZoomMode(TZoomMode Mode)
{
    m_mode = Mode;
    Relayout();
}

void TQmPageView::FitZoom()
{
    const QSizeF page = PageSizeAt1();
    if (m_mode == CustomZoom || page.isEmpty())
        return;
    const QSize room = viewport()->size() - QSize(2 * Gap, 2 * Gap);
    // max(1, …) keeps the zoom positive in a viewport smaller than 2 × Gap. For example, a
    // viewport 836 pixels wide and a page 800 wide give room 812 and a zoom of 1.015.
    const double toWidth = std::max(1, room.width()) / page.width();
    const double toHeight = std::max(1, room.height()) / page.height();
    // FitInView takes the smaller factor so the whole page fits, both its width and its height.
    m_zoom = m_mode == FitToWidth ? toWidth : std::min(toWidth, toHeight);
}

void TQmPageView::SetScrollRanges()
{
    const QSize page = PagePixels();
    const int width = page.width() + 2 * Gap;
    // For 3 pages 550 pixels high this gives 3 × 562 + 12 = 1698.
    const int height = PageCount() * (page.height() + Gap) + Gap;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void TQmPageView::Relayout()
{
    // The current page is read before refitting so that the same page is brought back into view at
    // the new zoom.
    const int current = CurrentPage();
    FitZoom();
    // Cached images are drawn at the old zoom and are no longer valid.
    m_cache.clear();
    SetScrollRanges();
    SetCurrentPage(current);
    viewport()->update();
}

void TQmPageView::PagesAdded()
{
    // Widening the range can move the scroll bar; the flag stops that movement from changing the
    // current page. The cache is kept.
    m_scrolling = true;
    SetScrollRanges();
    m_scrolling = false;
    viewport()->update();
}

int TQmPageView::CurrentPage() const
{
    // With no pages the bounds are 0..0 and the result is 0; std::clamp needs the lower bound to
    // be no greater than the upper bound.
    return std::clamp(m_current, std::min(1, PageCount()), PageCount());
}

int TQmPageView::PageInSight() const
{
    const int step = PagePixels().height() + Gap;
    if (PageCount() == 0 || step <= 0)
        return 1;
    // The page holding the middle of the view.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - Gap / 2;
    // Step 562, scroll 1000 and a view 600 high give a middle of 1294, then 1294 / 562 + 1 = page
    // 3.
    return std::clamp(middle / step + 1, 1, PageCount());
}

void TQmPageView::SetCurrentPage(int PageNo)
{
    // With no pages there is nothing to scroll to, and m_current stays as it was.
    if (PageCount() == 0)
        return;
    m_current = std::clamp(PageNo, 1, PageCount());
    // The last pages may not reach the top of the view; they are still the
    // current page.
    m_scrolling = true;
    verticalScrollBar()->setValue(PageTop(m_current) - Gap);
    m_scrolling = false;
}

const QImage& TQmPageView::PageImage(int PageNo)
{
    auto found = m_cache.constFind(PageNo);
    if (found != m_cache.constEnd())
        return *found;
    // The cache is emptied all at once, not one page at a time: the ninth distinct page clears it.
    if (m_cache.size() >= CachedPages)
        m_cache.clear();
    // The image has the screen's physical pixels, and its device pixel ratio lets drawImage place
    // it at the logical PagePixels size.
    const qreal ratio = devicePixelRatioF();
    QImage image(PagePixels() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    // The image has the screen's resolution: the page is drawn at its real
    // size and then zoomed.
    const int dotsPerMeterX = qRound(logicalDpiX() / 0.0254);
    const int dotsPerMeterY = qRound(logicalDpiY() / 0.0254);
    image.setDotsPerMeterX(dotsPerMeterX);
    image.setDotsPerMeterY(dotsPerMeterY);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(m_zoom, m_zoom);
    m_pages->DrawPage(PageNo, painter, QPointF(0, 0), m_onPage);
    painter.end();
    // The reference points into m_cache and holds only until the next PageImage call; paintEvent
    // uses it at once.
    return *m_cache.insert(PageNo, image);
}

void TQmPageView::paintEvent(QPaintEvent* Event)
{
    if (!m_pages)
        return;
    QPainter painter(viewport());
    const QSize page = PagePixels();
    // A page narrower than the viewport is centred; otherwise it starts at Gap. Either way it is
    // then shifted by the horizontal scroll.
    const int left =
        std::max(Gap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int scroll = verticalScrollBar()->value();
    const QRect dirty = Event->rect();
    for (int p = 1; p <= PageCount(); ++p) {
        const QRect rect(left, PageTop(p) - scroll, page.width(), page.height());
        // Pages lie in order, so once one starts below the dirty area none after it can show.
        if (rect.top() > dirty.bottom())
            break;
        if (!rect.intersects(dirty))
            continue;
        // A dark shadow is drawn 3 pixels down and right of the page, before the page itself.
        painter.fillRect(rect.translated(3, 3), QColor(64, 64, 64));
        painter.drawImage(rect.topLeft(), PageImage(p));
    }
}

void TQmPageView::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    Relayout();
}

void TQmPageView::scrollContentsBy(int Dx, int Dy)
{
    QAbstractScrollArea::scrollContentsBy(Dx, Dy);
    // Scrolls made by SetCurrentPage or PagesAdded keep the page that was gone to as current, even
    // when the middle of the view shows another page.
    if (m_scrolling)
        return;
    const int inSight = PageInSight();
    if (inSight != m_current) {
        m_current = inSight;
        Q_EMIT CurrentPageChanged();
    }
}
