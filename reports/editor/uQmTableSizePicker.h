#pragma once

// The rows-and-columns picker of the insert-table action: a grid of
// MaxRows x MaxCols cells in a drop-down; moving the mouse (or the arrow
// keys) marks the size from the top left cell, a click (or Enter) picks it.

#include <QWidget>
#include <functional>

class QMenu;

class TQmTableSizePicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxRows = 8;
    static constexpr int MaxCols = 10;
    static constexpr int CellSize = 18;

    explicit TQmTableSizePicker(QWidget* Parent = nullptr);

    // The size marked (0 x 0: none, the drop-down cancels).
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    // Marks Rows x Cols, kept within the grid.
    void Mark(int Rows, int Cols);
    // Back to nothing marked.
    void Reset();
    // The text under the grid: "Отмена", or the rows and columns marked.
    QString Caption() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The size was picked (never 0 x 0).
    void Picked(int Rows, int Cols);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Pick();

    // The cell under Pos: its row and column from 1, or 0, 0 outside.
    QPoint CellAt(const QPoint& Pos) const;

    int m_rows = 0;
    int m_cols = 0;
};

// Fills Menu with a picker (Menu holds nothing else): when a size is picked
// the menu closes and OnPicked runs with it; each time the menu opens the
// picker starts afresh.
void AddTableSizePicker(QMenu* Menu, std::function<void(int Rows, int Cols)> OnPicked);
