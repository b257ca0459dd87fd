/*
 * Measures the paragraph under the editor's caret into a TState (its area, indents and tabs, and
 * in a table the right edges of the columns) and paints that state as a ruler lined up with the
 * editor's viewport. Refresh rebuilds the state whenever the caret moves, the text changes, the
 * editor scrolls or the document layout changes size, so painting and hit tests read the latest
 * measurement. A press records the marker hit and the press x, and moves only track a drag line.
 * The release turns the horizontal distance into a block-format or table-format change as one undo
 * step, then measures again.
 */
#include "platform/richtext/QmRuler.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace {

// Returned by sizeHint; the fixed vertical size policy keeps the ruler at this height.
constexpr int RulerHeight = 26;
// How near (in pixels) the mouse must be to a marker to take it.
constexpr int HitDistance = 5;
// A drag this far above or below the ruler takes a tab off.
constexpr int OffDistance = 12;
// The narrowest column and text a drag leaves.
constexpr double MinWidth = 8;

// The area a block's text may use: where its layout starts and how wide it
// is. The first line tells (its offset holds the left margin and the
// first-line indent, its width what is left of the area); the block's right
// margin is given back.
QRectF BlockArea(const QTextBlock& Block)
{
    const QRectF rect = Block.document()->documentLayout()->blockBoundingRect(Block);
    const QTextLayout* layout = Block.layout();
    // Without a first line, the block's bounding rectangle stands as the area.
    if (!layout || layout->lineCount() == 0)
        return rect;
    const QTextLine line = layout->lineAt(0);
    // Example: a first line at x 30 (left margin 20, first-line indent 10) that is 400 wide, with
    // a right margin of 15, gives an area 445 wide starting at the block's x.
    return QRectF(rect.x(), rect.y(), line.x() + line.width() + Block.blockFormat().rightMargin(),
                  rect.height());
}

// Builds an 8-pixel-wide triangle whose base lies on Y and whose tip is 5 pixels below it (Down)
// or above it, at X.
QPolygon Triangle(int X, int Y, bool Down)
{
    const int d = Down ? 5 : -5;
    return QPolygon({QPoint(X - 4, Y), QPoint(X + 4, Y), QPoint(X, Y + d)});
}

// The first cell of Column that spans no other column, or an invalid cell.
QTextTableCell CellOfColumn(QTextTable* Table, int Column)
{
    // cellAt also returns a spanning cell that covers Column. Such cells are skipped because their
    // first block measures several columns rather than this one.
    for (int row = 0; row < Table->rows(); ++row) {
        const QTextTableCell cell = Table->cellAt(row, Column);
        if (cell.column() == Column && cell.columnSpan() == 1)
            return cell;
    }
    return QTextTableCell();
}

// The padding of Cell on the left or the right: its own, else the table's.
double CellPadding(const QTextTable* Table, const QTextTableCell& Cell, bool Left)
{
    const QTextTableCellFormat format = Cell.format().toTableCellFormat();
    const int side = Left ? QTextFormat::TableCellLeftPadding : QTextFormat::TableCellRightPadding;
    // A padding property set on the cell wins; otherwise the table format's single cellPadding
    // applies.
    return format.hasProperty(side) ? format.doubleProperty(side) : Table->format().cellPadding();
}

} // namespace

TQmRuler::TQmRuler(QWidget* Parent) : QWidget(Parent)
{
    // Tracking lets mouseMoveEvent change the cursor over column borders while no button is held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Щелчок добавляет позицию табуляции; перетащите её с линейки, "
                              "чтобы убрать"));
}

QSize TQmRuler::sizeHint() const
{
    return QSize(200, RulerHeight);
}

void TQmRuler::SetEditor(QTextEdit* Editor)
{
    // Connections to an earlier editor are dropped so that its signals no longer refresh this
    // ruler.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    disconnect(m_layoutConnection);
    // Reset so that WatchLayout, whose connection was just cut, connects again even when the new
    // editor shares the old document.
    m_document = nullptr;
    m_editor = Editor;
    if (Editor) {
        const auto refresh = [this] { Refresh(); };
        m_connections = {
            connect(Editor, &QTextEdit::cursorPositionChanged, this, refresh),
            connect(Editor, &QTextEdit::textChanged, this, refresh),
            connect(Editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh),
        };
    }
    // This also runs for nullptr, which leaves an empty state and a blank ruler.
    Refresh();
}

QTextTable* TQmRuler::CurrentTable() const
{
    return m_editor ? m_editor->textCursor().currentTable() : nullptr;
}

void TQmRuler::WatchLayout()
{
    QTextDocument* doc = m_editor ? m_editor->document() : nullptr;
    // Runs on every Refresh. An unchanged document keeps its connection, and a replaced one is
    // picked up on the next caret or text signal.
    if (doc == m_document)
        return;
    disconnect(m_layoutConnection);
    m_document = doc;
    if (doc)
        m_layoutConnection = connect(doc->documentLayout(),
                                     &QAbstractTextDocumentLayout::documentSizeChanged, this,
                                     [this] { Refresh(); });
}

void TQmRuler::Refresh()
{
    // The state starts from scratch, so a caret that leaves a table clears InCell and
    // ColumnBorders.
    m_state = TState();
    WatchLayout();
    if (m_editor) {
        const QTextCursor caret = m_editor->textCursor();
        const QTextBlock block = caret.block();
        const QTextBlockFormat format = block.blockFormat();
        const QRectF area = BlockArea(block);
        m_state.AreaLeft = area.x();
        m_state.AreaWidth = area.width();
        // Indent levels add steps of indentWidth to the left margin; for example, margin 10,
        // indent 2 and indentWidth 40 give 90.
        m_state.LeftIndent =
            format.leftMargin() + format.indent() * block.document()->indentWidth();
        // textIndent is relative to the left indent, so FirstIndent is stored from the area's left
        // like the other indents.
        m_state.FirstIndent = m_state.LeftIndent + format.textIndent();
        m_state.RightIndent = format.rightMargin();
        m_state.Tabs = format.tabPositions();
        if (QTextTable* table = caret.currentTable()) {
            m_state.InCell = true;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = CellOfColumn(table, column);
                // If one column has no unspanned cell, the borders cannot all be measured. None
                // are shown, so HitAt finds no column border to drag.
                if (!cell.isValid()) {
                    m_state.ColumnBorders.clear();
                    break;
                }
                const QRectF cellArea = BlockArea(cell.firstCursorPosition().block());
                // The border is the right edge of the cell's text area plus its right padding, in
                // document x.
                m_state.ColumnBorders.append(cellArea.right() + CellPadding(table, cell, false));
            }
        }
    }
    update();
}

int TQmRuler::XOfDocument(double DocX) const
{
    if (!m_editor)
        return qRound(DocX);
    const QWidget* viewport = m_editor->viewport();
    // This is the offset between the viewport's and the ruler's left edges in the window, less the
    // scroll. For example, viewport at 40, ruler at 10 and scroll 25 give 5, so document x 100
    // draws at 105.
    const int base = viewport->mapTo(window(), QPoint(0, 0)).x() -
                     mapTo(window(), QPoint(0, 0)).x() - m_editor->horizontalScrollBar()->value();
    return base + qRound(DocX);
}

void TQmRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_editor)
        return;
    const TState& s = m_state;
    const int left = XOfDocument(s.AreaLeft);
    const int right = XOfDocument(s.AreaLeft + s.AreaWidth);
    const int mid = height() / 2;
    // The text area shows as a base-coloured band, 4 pixels in from the top and bottom.
    p.fillRect(QRect(QPoint(left, 4), QPoint(right, height() - 5)), palette().base());

    // Centimetres from the area's left, numbered; half centimetres ticked.
    QFont small = font();
    small.setPixelSize(9);
    p.setFont(small);
    p.setPen(palette().color(QPalette::WindowText));
    // half counts half centimetres. Odd ones get a tick, even ones the number half/2. At about
    // 37.8 pixels a centimetre, half 3 ticks at 56.7 and half 4 prints 2 at 75.6.
    for (int half = 1; half * QmPixelsPerCm / 2 < s.AreaWidth; ++half) {
        const int x = XOfDocument(s.AreaLeft + half * QmPixelsPerCm / 2);
        if (half % 2)
            p.drawLine(x, mid - 2, x, mid + 2);
        else
            p.drawText(QRect(x - 10, mid - 6, 20, 12), Qt::AlignCenter, QString::number(half / 2));
    }

    const auto x = [&](double FromArea) { return XOfDocument(s.AreaLeft + FromArea); };
    p.setPen(Qt::darkGray);
    p.setBrush(palette().button());
    // The first-line marker hangs from the top, while the left and right markers stand on the
    // bottom, matching the halves HitAt tests.
    p.drawPolygon(Triangle(x(s.FirstIndent), 0, true));
    p.drawPolygon(Triangle(x(s.LeftIndent), height() - 1, false));
    p.drawPolygon(Triangle(x(s.AreaWidth - s.RightIndent), height() - 1, false));

    p.setPen(QPen(Qt::black, 2));
    // Tab positions are stored relative to the left indent. Each foot points the way a left or
    // right tab aligns, and any other type gets a centred foot.
    for (const QTextOption::Tab& tab : s.Tabs) {
        const int tx = x(s.LeftIndent + tab.position);
        const int y = height() - 3;
        p.drawLine(tx, y - 5, tx, y);
        if (tab.type == QTextOption::LeftTab)
            p.drawLine(tx, y, tx + 5, y);
        else if (tab.type == QTextOption::RightTab)
            p.drawLine(tx - 5, y, tx, y);
        else
            p.drawLine(tx - 4, y, tx + 4, y);
    }

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::gray);
    for (const double border : s.ColumnBorders)
        p.drawRect(XOfDocument(border) - 2, 2, 4, height() - 4);

    // While dragging, a dashed line follows the mouse; it turns red when a tab would be removed on
    // release.
    if (m_drag.Marker != TMarker::None) {
        p.setPen(QPen(m_dragOff ? Qt::red : Qt::blue, 1, Qt::DashLine));
        p.drawLine(m_dragX, 0, m_dragX, height());
    }
}

TQmRuler::THit TQmRuler::HitAt(const QPoint& Pos) const
{
    const TState& s = m_state;
    const auto near = [&](double FromArea) {
        return std::abs(XOfDocument(s.AreaLeft + FromArea) - Pos.x()) <= HitDistance;
    };
    // The order sets priority where markers overlap: first-line in the top half, then left and
    // right indents in the bottom 7 pixels, then tabs anywhere in the bottom half, then column
    // borders at any height.
    const bool top = Pos.y() < height() / 2;
    if (top && near(s.FirstIndent))
        return {TMarker::First};
    if (!top) {
        if (Pos.y() >= height() - 7) {
            if (near(s.LeftIndent))
                return {TMarker::Left};
            if (near(s.AreaWidth - s.RightIndent))
                return {TMarker::Right};
        }
        for (int i = 0; i < s.Tabs.size(); ++i)
            if (near(s.LeftIndent + s.Tabs.at(i).position))
                return {TMarker::Tab, i};
    }
    for (int i = 0; i < s.ColumnBorders.size(); ++i)
        if (std::abs(XOfDocument(s.ColumnBorders.at(i)) - Pos.x()) <= HitDistance)
            return {TMarker::Column, i};
    return {};
}

void TQmRuler::mousePressEvent(QMouseEvent* Event)
{
    if (!m_editor || Event->button() != Qt::LeftButton)
        return;
    const QPoint pos = Event->position().toPoint();
    m_drag = HitAt(pos);
    m_dragX = pos.x();
    m_pressX = pos.x();
    m_dragOff = false;
    // A press on a marker only starts a drag; the change is made on release.
    if (m_drag.Marker != TMarker::None)
        return;
    // A click inside the text adds a left tab there.
    const double fromLeft = pos.x() - XOfDocument(m_state.AreaLeft) - m_state.LeftIndent;
    // Clicks left of the left indent or past the area's right edge add nothing. fromLeft is
    // already relative to the left indent, as tab positions are stored.
    if (fromLeft <= 0 || pos.x() >= XOfDocument(m_state.AreaLeft + m_state.AreaWidth))
        return;
    QList<QTextOption::Tab> tabs = m_state.Tabs;
    tabs.append(QTextOption::Tab(fromLeft, QTextOption::LeftTab));
    std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab& A, const QTextOption::Tab& B) {
        return A.position < B.position;
    });
    SetTabs(tabs);
}

void TQmRuler::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint pos = Event->position().toPoint();
    if (m_drag.Marker == TMarker::None) {
        // Without a drag, the cursor only hints at column borders.
        setCursor(HitAt(pos).Marker == TMarker::Column ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    m_dragX = pos.x();
    // Only a tab can be dragged off. The flag just colours the drag line, and the release checks
    // the position again itself.
    m_dragOff = m_drag.Marker == TMarker::Tab &&
                (pos.y() < -OffDistance || pos.y() > height() + OffDistance);
    update();
}

void TQmRuler::mouseReleaseEvent(QMouseEvent* Event)
{
    if (m_drag.Marker == TMarker::None)
        return;
    const THit hit = m_drag;
    const QPoint pos = Event->position().toPoint();
    // Cleared before applying so that the repaint afterwards draws no drag line. Delta is measured
    // from the press, not from the last move.
    m_drag = THit();
    const bool off = pos.y() < -OffDistance || pos.y() > height() + OffDistance;
    ApplyDrag(hit, pos.x() - m_pressX, off);
    update();
}

void TQmRuler::ApplyDrag(const THit& Hit, double Delta, bool Off)
{
    if (!m_editor)
        return;
    const TState& s = m_state;
    // Left and first-line indents stop MinWidth short of the right indent; for example, area 500
    // and right indent 20 give 472.
    const double maxLeft = std::max(0.0, s.AreaWidth - s.RightIndent - MinWidth);
    QTextCursor cursor = m_editor->textCursor();
    // This is the part of the left indent that comes from indent levels. Taking it off changes
    // only leftMargin and keeps the levels.
    const double steps = cursor.blockFormat().indent() * m_editor->document()->indentWidth();
    QTextBlockFormat change;
    switch (Hit.Marker) {
    case TMarker::Left:
        change.setLeftMargin(std::clamp(s.LeftIndent + Delta, 0.0, maxLeft) - steps);
        break;
    case TMarker::First:
        // Stored relative to the left indent, so the result may be negative, which gives a hanging
        // first line.
        change.setTextIndent(std::clamp(s.FirstIndent + Delta, 0.0, maxLeft) - s.LeftIndent);
        break;
    case TMarker::Right:
        // Dragging right shrinks the right margin, hence the minus. The limit keeps MinWidth of
        // text after the left indent.
        change.setRightMargin(std::clamp(s.RightIndent - Delta, 0.0,
                                         std::max(0.0, s.AreaWidth - s.LeftIndent - MinWidth)));
        break;
    case TMarker::Tab: {
        QList<QTextOption::Tab> tabs = s.Tabs;
        if (Off)
            tabs.removeAt(Hit.Index);
        else
            tabs[Hit.Index].position = std::max(1.0, tabs.at(Hit.Index).position + Delta);
        std::sort(tabs.begin(), tabs.end(),
                  [](const QTextOption::Tab& A, const QTextOption::Tab& B) {
                      return A.position < B.position;
                  });
        SetTabs(tabs);
        return;
    }
    case TMarker::Column:
        SetColumnWidth(Hit.Index, Delta);
        return;
    case TMarker::None:
        return;
    }
    // Only the indent cases reach this point. Merging into the cursor's block format changes every
    // paragraph the selection covers, as one undo step.
    cursor.beginEditBlock();
    cursor.mergeBlockFormat(change);
    cursor.endEditBlock();
    Refresh();
}

void TQmRuler::SetTabs(const QList<QTextOption::Tab>& Tabs)
{
    // Replaces the whole tab list of the selected paragraphs; callers pass the full list, sorted.
    QTextCursor cursor = m_editor->textCursor();
    QTextBlockFormat change;
    change.setTabPositions(Tabs);
    cursor.beginEditBlock();
    cursor.mergeBlockFormat(change);
    cursor.endEditBlock();
    Refresh();
}

void TQmRuler::SetColumnWidth(int Border, double Delta)
{
    QTextTable* table = CurrentTable();
    // Border indexes ColumnBorders, which is empty when some column had no unspanned cell.
    if (!table || Border >= m_state.ColumnBorders.size())
        return;
    // Reads each column's text width from the layout. It is called again after the first setting
    // and sees the new layout.
    const auto contentWidths = [table] {
        QList<double> widths;
        for (int column = 0; column < table->columns(); ++column)
            widths.append(
                BlockArea(CellOfColumn(table, column).firstCursorPosition().block()).width());
        return widths;
    };
    // Every column gets a fixed width: the text width it has now, the
    // dragged border moved between the two beside it.
    QList<double> wanted = contentWidths();
    // Clamped so that neither neighbour drops below MinWidth. With widths 100 and 60 and Delta 80,
    // delta becomes 52, leaving 152 and 8.
    double delta = std::max(Delta, MinWidth - wanted.at(Border));
    // After the last border there is no column, so only its own column changes.
    if (Border + 1 < wanted.size())
        delta = std::min(delta, wanted.at(Border + 1) - MinWidth);
    wanted[Border] += delta;
    if (Border + 1 < wanted.size())
        wanted[Border + 1] -= delta;
    QList<double> widths;
    for (int column = 0; column < wanted.size(); ++column) {
        const QTextTableCell cell = CellOfColumn(table, column);
        // Fixed constraints include the paddings, so both are added to each text width.
        widths.append(wanted.at(column) + CellPadding(table, cell, true) +
                      CellPadding(table, cell, false));
    }
    const auto apply = [table, &widths] {
        QList<QTextLength> constraints;
        for (const double width : widths)
            constraints.append(QTextLength(QTextLength::FixedLength, width));
        QTextTableFormat format = table->format();
        format.setColumnWidthConstraints(constraints);
        table->setFormat(format);
    };
    // A fixed width holds the cell's borders too, as the layout counts them:
    // the second setting (laid out after the first, joined to it as one undo
    // step) makes up what the first one measured short.
    QTextCursor cursor = m_editor->textCursor();
    cursor.beginEditBlock();
    apply();
    cursor.endEditBlock();
    const QList<double> got = contentWidths();
    for (int column = 0; column < widths.size(); ++column)
        widths[column] += wanted.at(column) - got.at(column);
    cursor.joinPreviousEditBlock();
    apply();
    cursor.endEditBlock();
    Refresh();
}
