#include "platform/richtext/QmRichPages.h"

#include "platform/richtext/QmRichContent.h"
#include "platform/richtext/QmRichStyles.h"
#include "platform/richtext/QmRichTable.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <cmath>
#include <vector>

namespace {

constexpr double MmPerInch = 25.4;
// A paragraph whose last line alone would begin a page moves whole to that
// page when it takes at most this share of the print area.
constexpr double WidowMoveShare = 1.0 / 3;

double MmToLogical(double Mm)
{
    return Mm / MmPerInch * TQmPaginator::LogicalDpi;
}

// Swallows the timer events of the document's layout, whose background
// steps grow to 200,000 characters each and would hold the window for
// seconds: the paginator lays out in steps of its own.
class TLayoutTimerFilter : public QObject
{
public:
    bool eventFilter(QObject* /*Watched*/, QEvent* Event) override
    {
        return Event->type() == QEvent::Timer;
    }
};

// A table repeats its heading rows as one band: the band takes in every row
// that a cell of a heading row spans into.
void CloseHeadingRows(QTextTable& Table)
{
    QTextTableFormat format = Table.format();
    const int marked = format.headerRowCount();
    int heading = marked;
    for (int row = 0; row < heading && row < Table.rows(); ++row)
        for (int col = 0; col < Table.columns(); ++col) {
            const QTextTableCell cell = Table.cellAt(row, col);
            heading = std::max(heading, cell.row() + cell.rowSpan());
        }
    heading = std::min(heading, Table.rows());
    if (heading == marked)
        return;
    format.setHeaderRowCount(heading);
    Table.setFormat(format);
}

void CloseHeadingRows(QTextFrame& Frame)
{
    QmForEachTable(Frame, [](QTextTable& Table) { CloseHeadingRows(Table); });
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
    // measuring on a device that is gone, nor wait for steps never taken.
    QAbstractTextDocumentLayout* layout = m_doc.documentLayout();
    if (m_timerFilter)
        layout->removeEventFilter(m_timerFilter.get());
    if (layout->paintDevice() == &m_metrics)
        layout->setPaintDevice(nullptr);
}

void TQmPaginator::Format(const QPageLayout& Layout)
{
    Begin(Layout);
    Finish();
}

void TQmPaginator::Prepare()
{
    if (!m_doc.pageSize().isNull())
        m_doc.setPageSize(QSizeF(0, 0));
    if (m_doc.isUndoRedoEnabled())
        m_doc.setUndoRedoEnabled(false);
    QAbstractTextDocumentLayout* layout = m_doc.documentLayout();
    QmRichDrawPicturesDecoded(m_doc);
    layout->setPaintDevice(&m_metrics);
    if (!m_timerFilter) {
        m_timerFilter = std::make_unique<TLayoutTimerFilter>();
        layout->installEventFilter(m_timerFilter.get());
    }
    if (!m_doc.useDesignMetrics())
        m_doc.setUseDesignMetrics(true);
    // A word too long for its table cell breaks inside the word rather than
    // widening the table beyond the page.
    QTextOption option = m_doc.defaultTextOption();
    if (option.wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_doc.setDefaultTextOption(option);
    }
}

void TQmPaginator::Begin(const QPageLayout& Layout)
{
    m_layout = Layout;
    const QRectF paper = Layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = Layout.margins(QPageLayout::Millimeter);
    m_pageSize = QSizeF(MmToLogical(paper.width()), MmToLogical(paper.height()));
    m_printArea = QRectF(QPointF(MmToLogical(margins.left()), MmToLogical(margins.top())),
                         QPointF(m_pageSize.width() - MmToLogical(margins.right()),
                                 m_pageSize.height() - MmToLogical(margins.bottom())));

    // Without a page size the changes below lay nothing out; the new page
    // size then starts one layout.
    Prepare();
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
    CloseHeadingRows(*m_doc.rootFrame());
    QmFitTablesToPage(m_doc, m_printArea.width());
    m_doc.setPageSize(m_pageSize);

    m_next = m_doc.rootFrame()->begin();
    m_pagesAbove = 0;
    m_keeping = false;
    m_pageCount = 0;
    m_finished = false;
    LayOutMore(1);
}

bool TQmPaginator::LayOutMore(int Pages)
{
    const int wanted = m_pageCount + std::max(Pages, 1);
    while (!m_finished && m_pagesAbove < wanted) {
        if (!Step()) {
            m_finished = true;
            break;
        }
    }
    m_pageCount = m_finished ? std::max(1, m_doc.pageCount()) : std::max(1, m_pagesAbove);
    return !m_finished;
}

void TQmPaginator::Finish()
{
    while (LayOutMore(1000)) {
    }
}

int TQmPaginator::PageOf(double Y) const
{
    return static_cast<int>(std::floor(Y / m_pageSize.height()));
}

void TQmPaginator::Change(int From, const std::function<void()>& Edit)
{
    // One edit: the layout hears of the change and of the rest to lay out
    // again once, after both.
    QTextCursor edit(&m_doc);
    edit.beginEditBlock();
    Edit();
    m_doc.markContentsDirty(From, m_doc.characterCount() - From);
    edit.endEditBlock();
}

double TQmPaginator::FirstLineTop(const QTextBlock& Block) const
{
    const QRectF rect = m_doc.documentLayout()->blockBoundingRect(Block);
    const QTextLayout* lines = Block.layout();
    return rect.top() + (lines->lineCount() > 0 ? lines->lineAt(0).y() : 0);
}

double TQmPaginator::FirstLineHeight(const QTextBlock& Block)
{
    const QTextLayout* lines = Block.layout();
    return lines->lineCount() > 0 ? lines->lineAt(0).height() : 0;
}

bool TQmPaginator::AtPageTop(double Top) const
{
    return Top <= PageOf(Top) * m_pageSize.height() + m_printArea.top() + 0.5;
}

void TQmPaginator::BreakBefore(const QTextBlock& Block)
{
    Change(Block.position(), [&] {
        QTextBlockFormat change;
        change.setPageBreakPolicy(Block.blockFormat().pageBreakPolicy() |
                                  QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(Block).mergeBlockFormat(change);
    });
}

bool TQmPaginator::Step()
{
    if (m_next.atEnd())
        return false;
    QAbstractTextDocumentLayout* layout = m_doc.documentLayout();
    double top = 0;
    // Where the content of the piece starts (its first line), and whether
    // it is content a title keeps with: not an empty paragraph, not a
    // paragraph kept with the next one itself.
    double contentTop = 0;
    double contentLine = 0;
    bool keepsWithNext = false;
    bool content = true;
    bool forcedBreak = false;
    if (QTextFrame* frame = m_next.currentFrame()) {
        // A table is laid out whole: asking for its last paragraph lays it
        // out through its end. Its first paragraph tells where it starts
        // (the layout's frame rectangle would lay the whole document out).
        layout->blockBoundingRect(m_doc.findBlock(frame->lastPosition()));
        if (auto* table = qobject_cast<QTextTable*>(frame); table && !PlaceTable(*table))
            return true;
        const QTextBlock first = m_doc.findBlock(frame->firstPosition());
        top = layout->blockBoundingRect(first).top();
        contentTop = FirstLineTop(first);
        contentLine = FirstLineHeight(first);
        forcedBreak = frame->frameFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    } else {
        const QTextBlock block = m_next.currentBlock();
        MoveParagraph(block);
        const QTextBlockFormat format = block.blockFormat();
        top = layout->blockBoundingRect(block).top();
        contentTop = FirstLineTop(block);
        contentLine = FirstLineHeight(block);
        forcedBreak = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        content = block.length() > 1;
        keepsWithNext = content && format.boolProperty(QmRichProperty::KeepWithNext);
    }

    if (m_keeping && content && !keepsWithNext) {
        // The paragraphs kept with this piece go to its page when it starts
        // on a later one.
        m_keeping = false;
        if (PageOf(contentTop) > PageOf(FirstLineTop(m_keptFrom.currentBlock())) &&
            KeptMayMove(forcedBreak, contentLine)) {
            MoveKept();
            return true;
        }
    }
    if (keepsWithNext && !m_keeping) {
        m_keeping = true;
        m_keptFrom = m_next;
    }
    // Nothing from here on moves up: the pages above are final. Paragraphs
    // kept with what follows may still move to the next page.
    const double settled =
        m_keeping ? layout->blockBoundingRect(m_keptFrom.currentBlock()).top() : top;
    m_pagesAbove = std::max(m_pagesAbove, PageOf(settled));
    ++m_next;
    return true;
}

bool TQmPaginator::KeptMayMove(bool ForcedBreak, double ContentLine) const
{
    const QTextBlock kept = m_keptFrom.currentBlock();
    // (A paragraph that starts a page already is where it can go.)
    bool broken =
        ForcedBreak || (kept.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    double height = ContentLine;
    for (QTextFrame::iterator it = m_keptFrom; it != m_next; ++it) {
        const QTextBlock block = it.currentBlock();
        height += m_doc.documentLayout()->blockBoundingRect(block).height();
        broken = broken || (it != m_keptFrom && (block.blockFormat().pageBreakPolicy() &
                                                 QTextFormat::PageBreak_AlwaysBefore));
    }
    return !broken && !AtPageTop(FirstLineTop(kept)) && height <= m_printArea.height() / 2;
}

void TQmPaginator::MoveKept()
{
    m_keeping = false;
    BreakBefore(m_keptFrom.currentBlock());
    m_next = m_keptFrom;
}

bool TQmPaginator::MoveParagraph(const QTextBlock& Block)
{
    const QTextBlockFormat format = Block.blockFormat();
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        return false;
    m_doc.documentLayout()->blockBoundingRect(Block);
    const QTextLayout* lines = Block.layout();
    const int count = lines->lineCount();
    if (count < 2)
        return false;
    const double y = lines->position().y();
    // (The layout's position of a paragraph is its own; a paragraph at the
    // top level lies in the root frame, which starts at 0.)
    const int first = PageOf(y + lines->lineAt(0).y());
    const QTextLine lastLine = lines->lineAt(count - 1);
    const int last = PageOf(y + lastLine.y() + lastLine.height() - 0.5);
    if (first == last)
        return false;
    double height = 0;
    int onFirst = 0;
    int onLast = 0;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = lines->lineAt(i);
        height += line.height();
        const int page = PageOf(y + line.y() + line.height() - 0.5);
        onFirst += page == first;
        onLast += page == last;
    }
    // A paragraph taller than a page breaks where the pages end.
    if (height > m_printArea.height())
        return false;
    const bool keep = format.boolProperty(QmRichProperty::KeepLinesTogether) || onFirst == 1 ||
                      (onLast == 1 && height <= m_printArea.height() * WidowMoveShare);
    if (!keep)
        return false;
    BreakBefore(Block);
    return true;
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
    if (!m_finished) {
        Error = QStringLiteral("Страницы ещё не готовы");
        return false;
    }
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
