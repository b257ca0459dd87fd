#include "platform/richtext/QmRichPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <vector>

namespace {

constexpr double MmPerInch = 25.4;

double MmToLogical(double Mm)
{
    return Mm / MmPerInch * TQmPaginator::LogicalDpi;
}

} // namespace

TQmPaginator::TQmPaginator(QTextDocument& Doc) : m_doc(Doc), m_metrics(1, 1, QImage::Format_RGB32)
{
    const int dotsPerMeter = qRound(LogicalDpi / MmPerInch * 1000);
    m_metrics.setDotsPerMeterX(dotsPerMeter);
    m_metrics.setDotsPerMeterY(dotsPerMeter);
}

TQmPaginator::~TQmPaginator()
{
    // The document may outlive the paginator; its layout must not keep
    // measuring on a device that is gone.
    if (m_doc.documentLayout()->paintDevice() == &m_metrics)
        m_doc.documentLayout()->setPaintDevice(nullptr);
}

void TQmPaginator::Format(const QPageLayout& Layout)
{
    m_layout = Layout;
    const QRectF paper = Layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = Layout.margins(QPageLayout::Millimeter);
    m_pageSize = QSizeF(MmToLogical(paper.width()), MmToLogical(paper.height()));
    m_printArea = QRectF(QPointF(MmToLogical(margins.left()), MmToLogical(margins.top())),
                         QPointF(m_pageSize.width() - MmToLogical(margins.right()),
                                 m_pageSize.height() - MmToLogical(margins.bottom())));

    m_doc.documentLayout()->setPaintDevice(&m_metrics);
    m_doc.setUseDesignMetrics(true);
    // Every page holds the document's own margins: the layout keeps the
    // root frame's top and bottom margins free on each page.
    QTextFrameFormat root = m_doc.rootFrame()->frameFormat();
    root.setBorder(0);
    root.setPadding(0);
    root.setLeftMargin(m_printArea.left());
    root.setTopMargin(m_printArea.top());
    root.setRightMargin(m_pageSize.width() - m_printArea.right());
    root.setBottomMargin(m_pageSize.height() - m_printArea.bottom());
    m_doc.rootFrame()->setFrameFormat(root);
    m_doc.setPageSize(m_pageSize);
    m_pageCount = std::max(1, m_doc.pageCount());
}

QSizeF TQmPaginator::PageSizeOn(double DpiX, double DpiY) const
{
    return QSizeF(m_pageSize.width() * DpiX / LogicalDpi, m_pageSize.height() * DpiY / LogicalDpi);
}

void TQmPaginator::DrawPage(int PageNo, QPainter& Painter, const QPointF& Origin,
                            const TQmPagePaintCallback& OnPage) const
{
    if (PageNo < 1 || PageNo > m_pageCount || !Painter.device())
        return;
    const double scaleX = Painter.device()->logicalDpiX() / double(LogicalDpi);
    const double scaleY = Painter.device()->logicalDpiY() / double(LogicalDpi);
    const double top = (PageNo - 1) * m_pageSize.height();

    Painter.save();
    Painter.translate(Origin);
    Painter.scale(scaleX, scaleY);
    Painter.setClipRect(QRectF(QPointF(0, 0), m_pageSize), Qt::IntersectClip);
    Painter.translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, top), m_pageSize);
    // Text without a colour of its own is black on paper, whatever the
    // desktop's colours are.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_doc.documentLayout()->draw(&Painter, context);
    Painter.restore();

    if (OnPage) {
        const QRectF page(
            Origin, PageSizeOn(Painter.device()->logicalDpiX(), Painter.device()->logicalDpiY()));
        const QRectF area(Origin + QPointF(m_printArea.left() * scaleX, m_printArea.top() * scaleY),
                          QSizeF(m_printArea.width() * scaleX, m_printArea.height() * scaleY));
        Painter.save();
        OnPage(PageNo, Painter, page, area);
        Painter.restore();
    }
}

bool TQmPaginator::Print(QPagedPaintDevice& Device, int From, int To, int Copies, bool Collate,
                         const TQmPagePaintCallback& OnPage, QString& Error) const
{
    From = std::max(From, 1);
    To = std::min(To, m_pageCount);
    Copies = std::max(Copies, 1);
    if (From > To) {
        Error = QStringLiteral("Нет страниц для печати");
        return false;
    }
    std::vector<int> pages;
    for (int outer = 0; outer < (Collate ? Copies : To - From + 1); ++outer)
        for (int inner = 0; inner < (Collate ? To - From + 1 : Copies); ++inner)
            pages.push_back(Collate ? From + inner : From + outer);

    Device.setPageLayout(QPageLayout(m_layout.pageSize(), m_layout.orientation(), QMarginsF()));
    QPainter painter;
    if (!painter.begin(&Device)) {
        Error = QStringLiteral("Устройство печати не открывается");
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !Device.newPage()) {
            painter.end();
            Error = QStringLiteral("Не удалось начать новую страницу");
            return false;
        }
        DrawPage(pages[i], painter, QPointF(0, 0), OnPage);
    }
    if (!painter.end()) {
        Error = QStringLiteral("Не удалось завершить печать");
        return false;
    }
    return true;
}
