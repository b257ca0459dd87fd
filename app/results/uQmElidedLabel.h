#pragma once

// Labels whose texts never widen the layout they stand in, and the row that
// shares a width among several of them.

#include <QLabel>
#include <QLayout>
#include <QList>
#include <QStringList>

// A label whose minimum width is a few characters and whose height is always
// MaxLines lines, whatever the text. It takes the width the layout gives it,
// wraps the text onto at most MaxLines lines and cuts the rest with "…".
// While the text is cut, its tool tip holds the whole text (after the hint,
// when one is set).
class TQmElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TQmElidedLabel(int MaxLines, QWidget* Parent = nullptr);

    int MaxLines() const { return m_maxLines; }
    // The tool tip while the text is shown whole (the term of what it shows).
    void SetHint(const QString& Hint);
    // True when the text needs more than MaxLines lines in the present width.
    bool IsCut() const;
    // The lines as they are painted, the last one cut with "…" when needed.
    QStringList ShownLines() const;
    // The least width (contents margins included) that holds the whole text
    // in MaxLines lines.
    int WholeTextWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // The text laid out in Width pixels of text; Cut tells whether lines were
    // left over after MaxLines.
    QStringList LayoutLines(int Width, bool& Cut) const;
    int TextWidth() const;
    int HorizontalMargins() const;
    void UpdateToolTip(bool Cut);

    int m_maxLines;
    QString m_hint;
};

// Lays elided labels out side by side, left to right, in the width it is
// given. Each label gets at least its minimum; then, label by label in the
// order of their priorities (0 first; equal priorities share in proportion),
// the width that holds its whole text in its lines; then, again in the order
// of their priorities, what is left up to the width of its whole text on one
// line. A label that gets less is cut (and whole in its tool tip). Hidden
// labels take no room.
class TQmElidedLabelRow : public QLayout
{
public:
    explicit TQmElidedLabelRow(QWidget* Parent = nullptr);
    ~TQmElidedLabelRow() override;

    // Lower priorities get their width first.
    void SetPriority(QWidget* Label, int Priority);
    // The last label stands at the right edge.
    void SetLastAtRight(bool Value) { m_lastAtRight = Value; }

    // Only TQmElidedLabel widgets are laid out.
    void addItem(QLayoutItem* Item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int Index) const override;
    QLayoutItem* takeAt(int Index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& Rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    struct TItem
    {
        QLayoutItem* Item = nullptr;
        int Priority = 0;
    };
    // The widths of the shown labels in Room pixels.
    static QList<int> Widths(const QList<TItem>& Shown, int Room);
    QSize TotalSize(bool Minimum) const;

    QList<TItem> m_items;
    bool m_lastAtRight = false;
};
