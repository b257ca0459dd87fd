/*
 * Shows one help page as a read-only rich-text view. LoadStream builds a new document from the
 * page's bytes, adds soft hyphens and swaps it in. Painting tiles the background picture under the
 * text, then draws page breaks as dashed lines in document coordinates. Copying strips the soft
 * hyphens again. A left press remembers the link under the mouse, and the release emits Jump only
 * when it ends on that same link without a drag.
 */
#include "reports/help/ufQmRVHelpView.h"

#include "platform/richtext/QmRichStream.h"
#include "reports/help/uQmRVHyphen.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>

TQmRVHelpView::TQmRVHelpView(QWidget* Parent) : QTextEdit(Parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::LinksAccessibleByMouse);
    // With mouse tracking on, move events also arrive while no button is held, so mouseMoveEvent
    // can switch the cursor over links.
    viewport()->setMouseTracking(true);
}

void TQmRVHelpView::LoadStream(const QByteArray& Bytes)
{
    // A fresh document: it is filled and hyphenated before anything lays it
    // out, which is much faster than changing a shown one.
    auto* page = new QTextDocument(this);
    page->setUndoRedoEnabled(false);
    QmRichLoadDocument(*page, Bytes);
    HyphSoftHyphenate(*page);
    setDocument(page);
    // The old page is deleted later, not at once, because LoadStream may be called while an event
    // on the old page is still being handled, for instance from a slot of Jump.
    if (QTextDocument* old = std::exchange(m_page, page))
        old->deleteLater();
    // A press made on the old page must not count as a click on the new one.
    m_pressedAnchor.clear();
}

void TQmRVHelpView::SetBackground(const QPixmap& Picture)
{
    m_background = Picture;
    viewport()->update();
}

QMimeData* TQmRVHelpView::createMimeDataFromSelection() const
{
    const QTextDocumentFragment fragment = textCursor().selection();
    auto* data = new QMimeData;
    data->setText(HyphWithoutSoftHyphens(fragment.toPlainText()));
    // The HTML can also hold the soft hyphen as the entity "&shy;", so that is removed as well as
    // the character itself.
    data->setHtml(HyphWithoutSoftHyphens(fragment.toHtml()).remove(QStringLiteral("&shy;")));
    return data;
}

void TQmRVHelpView::paintEvent(QPaintEvent* Event)
{
    const QRect visible = viewport()->rect();
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (!m_background.isNull()) {
        // Tiled from the top of the page, so the picture scrolls with the text.
        QPainter painter(viewport());
        // Example: a picture 64 pixels high, scrolled by 150, starts its tiles 22 pixels into the
        // picture, as if tiling had begun at the page's top.
        const QPoint origin(scroll.x() % m_background.width(), scroll.y() % m_background.height());
        painter.drawTiledPixmap(visible, m_background, origin);
    }
    QTextEdit::paintEvent(Event);
    // This is painted after the base class, so the lines lie over the text. The translation and
    // the moved rectangle put both into document coordinates, the ones blockBoundingRect uses.
    QPainter painter(viewport());
    painter.translate(-scroll);
    DrawPageBreaks(painter, visible.translated(scroll));
}

void TQmRVHelpView::DrawPageBreaks(QPainter& Painter, const QRect& Visible)
{
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    QPen pen(Qt::gray);
    pen.setStyle(Qt::DashLine);
    Painter.setPen(pen);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextFormat::PageBreakFlags flags = block.blockFormat().pageBreakPolicy();
        if (!(flags & (QTextFormat::PageBreak_AlwaysBefore | QTextFormat::PageBreak_AlwaysAfter)))
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        // A block with both flags gets its line at its top.
        const qreal y = (flags & QTextFormat::PageBreak_AlwaysBefore) ? rect.top() : rect.bottom();
        // Only lines inside the visible band are drawn, with one pixel of slack on each side.
        if (y >= Visible.top() - 1 && y <= Visible.bottom() + 1)
            Painter.drawLine(QPointF(Visible.left(), y), QPointF(Visible.right(), y));
    }
}

void TQmRVHelpView::mousePressEvent(QMouseEvent* Event)
{
    m_pressedAt = Event->position().toPoint();
    // Any other button leaves no anchor, so its release never emits Jump.
    m_pressedAnchor = Event->button() == Qt::LeftButton ? anchorAt(m_pressedAt) : QString();
    QTextEdit::mousePressEvent(Event);
}

void TQmRVHelpView::mouseMoveEvent(QMouseEvent* Event)
{
    QTextEdit::mouseMoveEvent(Event);
    const bool overLink = !anchorAt(Event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void TQmRVHelpView::mouseReleaseEvent(QMouseEvent* Event)
{
    // The anchor is taken and cleared first, so each press yields at most one Jump.
    const QString pressed = std::exchange(m_pressedAnchor, QString());
    const QPoint at = Event->position().toPoint();
    // A click on the link pressed, not the end of a drag that selects text.
    const bool click = Event->button() == Qt::LeftButton && !pressed.isEmpty() &&
                       anchorAt(at) == pressed &&
                       (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance();
    // Jump goes out after the base class has finished the release, so a slot that loads another
    // page works on a view that is done with the old one. Example: with a drag distance of 10, a
    // release 3 pixels right and 4 down (7 in all) still counts as a click.
    QTextEdit::mouseReleaseEvent(Event);
    if (click)
        Q_EMIT Jump(pressed);
}
