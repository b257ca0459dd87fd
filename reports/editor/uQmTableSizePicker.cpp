/*
 * Implements the grid widget that picks a table size and the helper that puts it into a menu.
 * Mouse moves and arrow keys both go through Mark, which keeps m_rows and m_cols inside the grid
 * and repaints. A release or Enter calls Pick, which emits Picked only for a size that is not
 * empty. AddTableSizePicker resets the picker each time the menu is about to show, and on Picked
 * it closes the menu before calling the callback.
 */
#include "reports/editor/uQmTableSizePicker.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace {

constexpr int Margin = 4;
constexpr int CaptionHeight = 22;

} // namespace

TQmTableSizePicker::TQmTableSizePicker(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TableSizePicker"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

QSize TQmTableSizePicker::sizeHint() const
{
    // The grid plus a margin on each side, one pixel for the last cell edge, and the caption
    // strip: 2*4 + 10*18 + 1 = 189 wide by 2*4 + 8*18 + 1 + 22 = 175 high.
    return QSize(2 * Margin + MaxCols * CellSize + 1,
                 2 * Margin + MaxRows * CellSize + 1 + CaptionHeight);
}

void TQmTableSizePicker::Mark(int Rows, int Cols)
{
    m_rows = std::clamp(Rows, 0, MaxRows);
    m_cols = std::clamp(Cols, 0, MaxCols);
    // Zero in either dimension clears both, so a size is either whole or none.
    if (m_rows == 0 || m_cols == 0)
        m_rows = m_cols = 0;
    update();
}

void TQmTableSizePicker::Reset()
{
    Mark(0, 0);
}

QString TQmTableSizePicker::Caption() const
{
    // Checking rows alone is enough, since Mark keeps both values zero together.
    if (m_rows == 0)
        return QStringLiteral("Отмена");
    return QStringLiteral("Строк: %1, столбцов: %2").arg(m_rows).arg(m_cols);
}

QPoint TQmTableSizePicker::CellAt(const QPoint& Pos) const
{
    // For example, x 40 gives (40 - 4) / 18 + 1 = 3. Division truncates toward zero, so x 0..3
    // would also land in column 1 without the Margin test below.
    const int col = (Pos.x() - Margin) / CellSize + 1;
    const int row = (Pos.y() - Margin) / CellSize + 1;
    if (Pos.x() < Margin || Pos.y() < Margin || col > MaxCols || row > MaxRows)
        return QPoint(0, 0);
    return QPoint(col, row);
}

void TQmTableSizePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int r = 0; r < MaxRows; ++r)
        for (int c = 0; c < MaxCols; ++c) {
            const QRect cell(Margin + c * CellSize, Margin + r * CellSize, CellSize, CellSize);
            const bool marked = r < m_rows && c < m_cols;
            // Each cell is inset one pixel so neighbouring cells keep a gap.
            painter.fillRect(cell.adjusted(1, 1, -1, -1),
                             marked ? palette().highlight() : palette().base());
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        }
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(Margin, Margin + MaxRows * CellSize, MaxCols * CellSize, CaptionHeight),
                     Qt::AlignCenter, Caption());
}

void TQmTableSizePicker::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint cell = CellAt(Event->position().toPoint());
    Mark(cell.y(), cell.x());
}

void TQmTableSizePicker::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint cell = CellAt(Event->position().toPoint());
    Mark(cell.y(), cell.x());
    Pick();
}

void TQmTableSizePicker::keyPressEvent(QKeyEvent* Event)
{
    // With nothing marked, every arrow key marks 1 x 1; Right, for example, gives Mark(1, 0 + 1).
    // Left and Up never go below 1, and Mark stops Right and Down at the grid's edge.
    const int rows = std::max(m_rows, 1);
    const int cols = std::max(m_cols, 1);
    switch (Event->key()) {
    case Qt::Key_Right:
        Mark(rows, m_cols + 1);
        break;
    case Qt::Key_Left:
        Mark(rows, std::max(cols - 1, 1));
        break;
    case Qt::Key_Down:
        Mark(m_rows + 1, cols);
        break;
    case Qt::Key_Up:
        Mark(std::max(rows - 1, 1), cols);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Pick();
        break;
    default:
        QWidget::keyPressEvent(Event);
    }
}

void TQmTableSizePicker::Pick()
{
    if (m_rows > 0 && m_cols > 0)
        Q_EMIT Picked(m_rows, m_cols);
}

void AddTableSizePicker(QMenu* Menu, std::function<void(int Rows, int Cols)> OnPicked)
{
    // The menu parents both the picker and the action, so both live exactly as long as the menu.
    auto* picker = new TQmTableSizePicker(Menu);
    auto* action = new QWidgetAction(Menu);
    action->setDefaultWidget(picker);
    Menu->addAction(action);
    // Reset on each opening so the previous size is not shown; focus lets the arrow keys reach the
    // picker.
    QObject::connect(Menu, &QMenu::aboutToShow, picker, [picker] {
        picker->Reset();
        picker->setFocus();
    });
    QObject::connect(picker, &TQmTableSizePicker::Picked, Menu,
                     [Menu, OnPicked = std::move(OnPicked)](int Rows, int Cols) {
                         // The menu is closed first, so it is already gone while OnPicked runs.
                         Menu->close();
                         OnPicked(Rows, Cols);
                     });
}
