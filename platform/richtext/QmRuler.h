#pragma once

// The ruler above a rich-text editor: centimetres over the text width, with
// the current paragraph's first-line, left and right indents and its tab
// stops (left, centre, right) as markers. In a table cell the ruler measures
// the cell and shows the column borders.
//
// Dragging a marker changes the selected paragraphs (one undo step); a click
// on the ruler adds a left tab there; a tab dragged off the ruler goes;
// dragging a column border changes the widths of the columns beside it.

#include <QList>
#include <QPointer>
#include <QTextOption>
#include <QWidget>

class QTextDocument;
class QTextEdit;
class QTextTable;

// Pixels of the document in a centimetre.
inline constexpr double QmPixelsPerCm = 96.0 / 2.54;

class TQmRuler : public QWidget
{
    Q_OBJECT

public:
    explicit TQmRuler(QWidget* Parent = nullptr);

    // The editor the ruler measures and changes; nullptr detaches it.
    void SetEditor(QTextEdit* Editor);
    QTextEdit* Editor() const { return m_editor; }

    // What the ruler shows, in document pixels.
    struct TState
    {
        double AreaLeft = 0; // the measured area (the text width or the cell)
        double AreaWidth = 0;
        double LeftIndent = 0;        // from the area's left
        double FirstIndent = 0;       // the first line's, from the area's left
        double RightIndent = 0;       // from the area's right
        QList<QTextOption::Tab> Tabs; // positions from the area's left
        QList<double> ColumnBorders;  // document x of the borders of a table's columns
        bool InCell = false;
    };
    TState State() const { return m_state; }
    // The ruler's x of document x (for drawing, hit tests and the tests).
    int XOfDocument(double DocX) const;

    QSize sizeHint() const override;

public Q_SLOTS:
    // Measures again (caret moved, text changed, scrolled).
    void Refresh();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    enum class TMarker
    {
        None,
        First,
        Left,
        Right,
        Tab,
        Column
    };
    struct THit
    {
        TMarker Marker = TMarker::None;
        int Index = -1; // of the tab or the column border
    };

    THit HitAt(const QPoint& Pos) const;
    // Applies a drag of the marker by Delta pixels; Off: dragged off the ruler.
    void ApplyDrag(const THit& Hit, double Delta, bool Off);
    void SetTabs(const QList<QTextOption::Tab>& Tabs);
    // Moves the border after column Border by Delta pixels.
    void SetColumnWidth(int Border, double Delta);
    QTextTable* CurrentTable() const;

    // Follows the layout of the editor's document, which an editor may
    // replace: a new document is laid out at the editor's width only after
    // the editor has told of the change.
    void WatchLayout();

    QPointer<QTextEdit> m_editor;
    QList<QMetaObject::Connection> m_connections;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_layoutConnection;
    TState m_state;
    THit m_drag;
    int m_dragX = 0;
    int m_pressX = 0;
    bool m_dragOff = false;
};
