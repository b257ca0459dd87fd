/*
 * A flow layout that places toolbar items in rows that wrap, and the toolbar widget built on it.
 * The toolbar's height-for-width size policy makes Qt call heightForWidth, which runs Arrange only
 * to measure. setGeometry runs the same Arrange with Apply to place the items, so the measured
 * rows and the placed rows agree. resizeEvent asks for a new geometry when the width changes, so
 * the number of rows is counted again.
 */
#include "app/catalogue/uQualityToolBar.h"

#include <QFrame>
#include <QResizeEvent>
#include <QToolButton>
#include <QWidgetItem>
#include <algorithm>

namespace {

constexpr int ImageSize = 24;
// Arrange and sizeHint add this constant directly, not the layout's spacing() value.
constexpr int Spacing = 0;
constexpr int BlankWidth = 6;

} // namespace

TQualityFlowLayout::TQualityFlowLayout(QWidget* Parent) : QLayout(Parent)
{
    setContentsMargins(2, 2, 2, 2);
}

TQualityFlowLayout::~TQualityFlowLayout()
{
    // The layout owns its QLayoutItem wrappers; the widgets inside them belong to their parent
    // widget.
    qDeleteAll(m_items);
}

void TQualityFlowLayout::addItem(QLayoutItem* Item)
{
    m_items.append(Item);
}

int TQualityFlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* TQualityFlowLayout::itemAt(int Index) const
{
    // QLayout walks items by index until it gets nullptr, so an out-of-range index must give
    // nullptr.
    return Index >= 0 && Index < count() ? m_items.at(Index) : nullptr;
}

QLayoutItem* TQualityFlowLayout::takeAt(int Index)
{
    // The removed item passes to the caller, who must delete it.
    return Index >= 0 && Index < count() ? m_items.takeAt(Index) : nullptr;
}

Qt::Orientations TQualityFlowLayout::expandingDirections() const
{
    // Asking for no direction keeps the bar from taking spare room from the panes around it.
    return {};
}

bool TQualityFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TQualityFlowLayout::heightForWidth(int Width) const
{
    // Worked example: width 100 with margins of 2 leaves 96. Three items 40 wide and 24 high fit
    // two on the first row (80); the third would make 120, so it starts a second row. That gives
    // 48 plus 4 of margins, so the result is 52.
    return Arrange(QRect(0, 0, Width, 0), false);
}

QSize TQualityFlowLayout::minimumSize() const
{
    // The widest single item is the minimum, since every row must be able to hold at least one
    // item.
    QSize size;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TQualityFlowLayout::sizeHint() const
{
    // On one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // Summing every width lays all items on a single row, the width at which no wrapping is
        // needed.
        width += item->sizeHint().width() + Spacing;
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void TQualityFlowLayout::setGeometry(const QRect& Rect)
{
    QLayout::setGeometry(Rect);
    Arrange(Rect, true);
}

int TQualityFlowLayout::Arrange(const QRect& Rect, bool Apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = Rect.marginsRemoved(margins);
    QList<QLayoutItem*> row;
    int y = area.y();
    int used = 0;
    int rowWidth = 0;
    int rowHeight = 0;
    auto placeRow = [&] {
        int x = area.x();
        for (QLayoutItem* item : row) {
            const QSize size = item->sizeHint();
            if (Apply)
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - size.height()) / 2), size));
            x += size.width() + Spacing;
        }
        // used measures from the area's top to this row's bottom, so the spacing after the last
        // row is never counted.
        used = y - area.y() + rowHeight;
        y += rowHeight + Spacing;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a row is always taken even when wider than the area; otherwise that
        // item would open endless empty rows.
        if (!row.isEmpty() && rowWidth + size.width() > area.width())
            placeRow();
        row.append(item);
        rowWidth += size.width() + Spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    if (!row.isEmpty())
        placeRow();
    // With no visible items used stays 0, and only the margins (4) are returned.
    return used + margins.top() + margins.bottom();
}

TQualityToolBar::TQualityToolBar(const QString& Name, Qt::ToolButtonStyle Style, QWidget* Parent)
    : QWidget(Parent), m_style(Style)
{
    setObjectName(Name);
    auto* layout = new TQualityFlowLayout(this);
    layout->setSpacing(Spacing);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the parent layouts would not ask heightForWidth, and the bar would not
    // grow when its buttons wrap.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QToolButton* TQualityToolBar::NewButton()
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(m_style);
    button->setIconSize(QSize(ImageSize, ImageSize));
    return button;
}

QSize TQualityToolBar::minimumSizeHint() const
{
    // Before the first show the width can be 0; at least 1 is measured so the height is a real
    // one.
    return QSize(layout()->minimumSize().width(), layout()->heightForWidth(std::max(width(), 1)));
}

void TQualityToolBar::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Another width may need another number of rows.
    if (Event->oldSize().width() != Event->size().width())
        updateGeometry();
}

void TQualityToolBar::AddWidget(QWidget* Widget)
{
    layout()->addWidget(Widget);
}

void TQualityToolBar::AddSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // The separator is as high as a button image so that it lines up with the icons.
    line->setFixedSize(BlankWidth, ImageSize);
    AddWidget(line);
}

void TQualityToolBar::AddBlank()
{
    auto* blank = new QWidget(this);
    // The blank is 1 pixel high, so it adds width but never raises a row.
    blank->setFixedSize(BlankWidth, 1);
    AddWidget(blank);
}
