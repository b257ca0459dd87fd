/*
 * Paints a label's plain text wrapped onto at most m_maxLines lines, eliding the last line with
 * "…", and provides a layout that divides one row's width among several such labels. LayoutLines
 * is the only place text is broken into lines. paintEvent, IsCut, ShownLines and WholeTextWidth
 * all call it, each with its own width, so what is measured matches what is painted. The row's
 * setGeometry collects the visible items and asks Widths for their widths. Every label first gets
 * its minimum. Then, priority by priority, each gets the width from WholeTextWidth. Then each gets
 * up to its one-line sizeHint width. Each paint also refreshes the tool tip from the same layout.
 */
#include "app/results/uQmElidedLabel.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

namespace {

// The narrowest a label gets: room for a few characters and the "…".
constexpr int MinChars = 4;

// Yields nullptr for an item that holds no widget or a widget of another class; addItem relies on
// this to refuse such items.
TQmElidedLabel* LabelOf(const QLayoutItem* Item)
{
    return qobject_cast<TQmElidedLabel*>(Item->widget());
}

} // namespace

// TQmElidedLabel -----------------------------------------------------------------

TQmElidedLabel::TQmElidedLabel(int MaxLines, QWidget* Parent)
    : QLabel(Parent), m_maxLines(std::max(MaxLines, 1))
{
    // Texts come from the database and the terms: shown as they stand.
    setTextFormat(Qt::PlainText);
    // The Fixed vertical policy keeps the height at sizeHint's m_maxLines lines, so a layout never
    // stretches or squeezes the label when its text wraps differently.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TQmElidedLabel::SetHint(const QString& Hint)
{
    m_hint = Hint;
    // The tool tip is rebuilt at once from the present width rather than waiting for the next
    // paint.
    UpdateToolTip(IsCut());
}

int TQmElidedLabel::HorizontalMargins() const
{
    const QMargins m = contentsMargins();
    // QLabel's margin() applies on both sides, so it counts twice on top of the contents margins.
    return m.left() + m.right() + 2 * margin();
}

int TQmElidedLabel::TextWidth() const
{
    // Clamped to 1 so LayoutLines never gets a zero or negative width when the label is squeezed
    // below its margins.
    return std::max(contentsRect().width() - 2 * margin(), 1);
}

QSize TQmElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The height depends only on m_maxLines, never on the text: with 2 lines, lineSpacing 16 and
    // no margins, every such label is 32 pixels high.
    return {fontMetrics().horizontalAdvance(text()) + HorizontalMargins() + 1,
            m_maxLines * fontMetrics().lineSpacing() + m.top() + m.bottom() + 2 * margin()};
}

QSize TQmElidedLabel::minimumSizeHint() const
{
    // For example, with averageCharWidth 7 and no margins, the minimum width is 4 × 7 = 28. The
    // height stays that of sizeHint, so the minimum never shrinks it.
    return {MinChars * fontMetrics().averageCharWidth() + HorizontalMargins(), sizeHint().height()};
}

QStringList TQmElidedLabel::LayoutLines(int Width, bool& Cut) const
{
    Cut = false;
    QStringList lines;
    const QString whole = text();
    // QTextLayout decides the breaks in the label's font. fontMetrics(), used for eliding below,
    // comes from the same font.
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // At most m_maxLines lines are created. An invalid line means the text ran out earlier, and
    // the loop stops.
    for (int i = 0; i < m_maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(Width);
        // The last line takes the rest of the text, cut to the width; so does
        // a line whose one word is wider than the label.
        const bool last =
            i == m_maxLines - 1 && line.textStart() + line.textLength() < whole.size();
        // A word wider than Width cannot be wrapped. The whole remainder is elided on this line,
        // and no further lines are made.
        if (last || line.naturalTextWidth() > Width) {
            Cut = true;
            QString rest = whole.mid(line.textStart());
            // Newlines inside the rest would break elidedText's single line, so they become
            // spaces.
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines << fontMetrics().elidedText(rest, Qt::ElideRight, Width);
            break;
        }
        // Word wrapping leaves the breaking space inside the line's text. Trimming it keeps
        // right-aligned and centred lines flush.
        QString shown = whole.mid(line.textStart(), line.textLength());
        while (shown.endsWith(QLatin1Char(' ')))
            shown.chop(1);
        lines << shown;
    }
    layout.endLayout();
    return lines;
}

bool TQmElidedLabel::IsCut() const
{
    bool cut = false;
    // Runs a full text layout at the current width on each call.
    LayoutLines(TextWidth(), cut);
    return cut;
}

QStringList TQmElidedLabel::ShownLines() const
{
    bool cut = false;
    return LayoutLines(TextWidth(), cut);
}

int TQmElidedLabel::WholeTextWidth() const
{
    // The narrowest width in which nothing is cut, found by halving.
    int low = 1;
    // At the one-line advance plus one, the text needs no wrapping. For an empty text this gives
    // high 1, the loop never runs, and the result is 1 plus the margins.
    int high = std::max(fontMetrics().horizontalAdvance(text()) + 1, 1);
    bool cut = false;
    // Halving relies on a wider width never cutting more. For example, with an advance of 99: low
    // 1, high 100, first middle 50; if 50 still cuts, low becomes 51.
    while (low < high) {
        const int middle = (low + high) / 2;
        LayoutLines(middle, cut);
        if (cut)
            low = middle + 1;
        else
            high = middle;
    }
    // Margins are added so the result is comparable with the minimumSize and sizeHint widths used
    // by the row.
    return high + HorizontalMargins();
}

void TQmElidedLabel::UpdateToolTip(bool Cut)
{
    // While nothing is cut, the tool tip is just the hint, and an empty hint clears it.
    QString tip = m_hint;
    if (Cut) {
        // The separators that join the info line's labels are left out.
        static const QRegularExpression lead(QStringLiteral("^[\\s|]+"));
        // Strips leading blanks and '|' from a copy of the text, for example " | 12 items" becomes
        // "12 items".
        const QString whole = text().remove(lead);
        tip = m_hint.isEmpty() ? whole : m_hint + QStringLiteral(": ") + whole;
    }
    // paintEvent calls this on every paint, so the tool tip is set only when it actually changes.
    if (toolTip() != tip)
        setToolTip(tip);
}

void TQmElidedLabel::paintEvent(QPaintEvent* Event)
{
    Q_UNUSED(Event);
    bool cut = false;
    const QStringList lines = LayoutLines(TextWidth(), cut);
    // The tool tip follows what is on screen, however the text was set.
    UpdateToolTip(cut);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int lineHeight = fontMetrics().lineSpacing();
    // The block of lines is centred vertically: with an area 48 high and 2 lines of 16, the first
    // line starts 8 pixels below the top.
    int y = area.top() + (area.height() - static_cast<int>(lines.size()) * lineHeight) / 2;
    for (const QString& line : lines) {
        // Only the horizontal part of the label's alignment is used. Vertically, each line is
        // centred in its own line-high rectangle.
        style()->drawItemText(&painter, QRect(area.left(), y, area.width(), lineHeight),
                              Qt::AlignVCenter | (alignment() & Qt::AlignHorizontal_Mask),
                              palette(), isEnabled(), line, foregroundRole());
        y += lineHeight;
    }
}

// TQmElidedLabelRow --------------------------------------------------------------

TQmElidedLabelRow::TQmElidedLabelRow(QWidget* Parent) : QLayout(Parent) {}

TQmElidedLabelRow::~TQmElidedLabelRow()
{
    // The layout owns its items and deletes them. Deleting an item does not delete its widget.
    while (!m_items.isEmpty())
        delete m_items.takeLast().Item;
}

void TQmElidedLabelRow::SetPriority(QWidget* Label, int Priority)
{
    // Every item holding Label gets the priority. With no match nothing changes, yet the layout is
    // still invalidated and laid out again.
    for (TItem& item : m_items)
        if (item.Item->widget() == Label)
            item.Priority = Priority;
    invalidate();
}

void TQmElidedLabelRow::addItem(QLayoutItem* Item)
{
    // New labels start at priority 0, the first to be served. Other items are dropped at once, so
    // count() never includes them.
    if (LabelOf(Item))
        m_items << TItem{Item, 0};
    else
        delete Item;
}

QLayoutItem* TQmElidedLabelRow::itemAt(int Index) const
{
    // Out-of-range indexes yield nullptr, which ends QLayout's usual itemAt and takeAt loops.
    return Index >= 0 && Index < m_items.size() ? m_items.at(Index).Item : nullptr;
}

QLayoutItem* TQmElidedLabelRow::takeAt(int Index)
{
    return Index >= 0 && Index < m_items.size() ? m_items.takeAt(Index).Item : nullptr;
}

QSize TQmElidedLabelRow::TotalSize(bool Minimum) const
{
    QSize size;
    int shown = 0;
    for (const TItem& item : m_items) {
        // Hidden widgets are skipped, and the gaps are counted only between shown items: 3 shown
        // with spacing 6 add 12.
        if (item.Item->isEmpty())
            continue;
        ++shown;
        const QSize one = Minimum ? item.Item->minimumSize() : item.Item->sizeHint();
        size.rwidth() += one.width();
        // The row is as high as its tallest shown label.
        size.setHeight(std::max(size.height(), one.height()));
    }
    const QMargins m = contentsMargins();
    return size +
           QSize(std::max(shown - 1, 0) * spacing() + m.left() + m.right(), m.top() + m.bottom());
}

QSize TQmElidedLabelRow::sizeHint() const
{
    return TotalSize(false);
}

QSize TQmElidedLabelRow::minimumSize() const
{
    return TotalSize(true);
}

QList<int> TQmElidedLabelRow::Widths(const QList<TItem>& Shown, int Room)
{
    QList<int> widths;
    QList<int> least; // the whole text in the label's lines
    QList<int> whole; // the whole text on one line
    for (const TItem& item : Shown) {
        widths << item.Item->minimumSize().width();
        // A label's one-line target never falls below its minimum, and its target for holding the
        // whole text lies between the two.
        whole << std::max(item.Item->sizeHint().width(), widths.last());
        least << std::clamp(LabelOf(item.Item)->WholeTextWidth(), widths.last(), whole.last());
    }
    // When Room is less than the sum of the minimums, left starts negative, fill gives nothing,
    // and the labels keep their minimums even though they overrun Room.
    int left = Room - std::accumulate(widths.begin(), widths.end(), 0);
    // Gives the labels of Indexes up to Target each, in proportion to what
    // they lack while Room does not hold it all.
    const auto fill = [&](const QList<int>& Indexes, const QList<int>& Target) {
        // The lack is summed in 64 bits so that the product given × lack below cannot overflow
        // int.
        qint64 lack = 0;
        for (int i : Indexes)
            lack += Target[i] - widths[i];
        if (lack <= 0 || left <= 0)
            return;
        const qint64 given = std::min<qint64>(lack, left);
        // Each label gets its share of given in proportion to its own lack. Example: left 30,
        // lacks 20 and 40: lack 60, given 30, shares 10 and 20.
        for (int i : Indexes)
            widths[i] += static_cast<int>(given * (Target[i] - widths[i]) / lack);
        left -= static_cast<int>(given);
    };
    QList<int> priorities;
    for (const TItem& item : Shown)
        if (!priorities.contains(item.Priority))
            priorities << item.Priority;
    // The distinct priorities are sorted ascending, so lower numbers are filled first.
    std::sort(priorities.begin(), priorities.end());
    // First every text whole in its lines, then on as few lines as the room
    // allows, each time in the order of the priorities.
    for (const QList<int>* target : {&least, &whole}) {
        for (int priority : priorities) {
            // Labels of equal priority are filled together and share in proportion.
            QList<int> indexes;
            for (int i = 0; i < Shown.size(); ++i)
                if (Shown[i].Priority == priority)
                    indexes << i;
            fill(indexes, *target);
        }
    }
    return widths;
}

void TQmElidedLabelRow::setGeometry(const QRect& Rect)
{
    // The base class keeps the rectangle so geometry() reports it.
    QLayout::setGeometry(Rect);
    const QRect area = Rect.marginsRemoved(contentsMargins());
    QList<TItem> shown;
    for (const TItem& item : m_items)
        if (!item.Item->isEmpty())
            shown << item;
    if (shown.isEmpty())
        return;
    // Gaps are counted only between shown labels, and the room is clamped so Widths never gets a
    // negative width.
    const int gaps = (static_cast<int>(shown.size()) - 1) * spacing();
    const QList<int> widths = Widths(shown, std::max(area.width() - gaps, 0));
    int x = area.left();
    for (int i = 0; i < shown.size(); ++i) {
        // The last label is pushed to the right edge, but never left of where the previous label
        // ended, so the labels never overlap.
        if (m_lastAtRight && i == shown.size() - 1)
            x = std::max(x, area.right() + 1 - widths[i]);
        // Each label takes the full height of the area, and its own sizeHint height decides how
        // its lines sit inside it.
        shown[i].Item->setGeometry(QRect(x, area.top(), widths[i], area.height()));
        x += widths[i] + spacing();
    }
}
