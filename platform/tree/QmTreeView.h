#pragma once

// The tree view of the program: every tree and tree-like list of the windows
// is one of these. Nodes point to borrowed model objects; everything the tree
// shows (cell texts, fonts, row colours, heights, hints, popup menus) comes
// from the window through the handlers below, in the manner of a virtual
// tree. Handlers that answer something take their answer by reference;
// notifications are signals. The tree never copies its own text to the
// clipboard: the copy keys (Ctrl+C, Ctrl+Ins) are left to the program's
// actions.

#include "platform/tree/QmTreeModel.h"

#include <QColor>
#include <QFont>
#include <QMimeData>
#include <QPointer>
#include <QTreeView>
#include <functional>
#include <vector>

class QMenu;
class TQmTreeDelegate;
class TQmTreeView;

// How a row's background is erased before it is painted.
enum class TQmItemEraseAction
{
    Default, // the tree's own background
    Color,   // filled with the colour the handler gave
    None     // left as it is
};

// Where a drop lands relative to the row under the mouse.
enum class TQmDropMode
{
    Nowhere, // not over a row
    Above,   // upper quarter of the row
    OnNode,  // middle of the row
    Below    // lower quarter of the row
};

using TQmGetTextEvent =
    std::function<void(TQmTreeView* Sender, TQmTreeNode* Node, int Column, QString& CellText)>;
using TQmNodeEvent = std::function<void(TQmTreeView* Sender, TQmTreeNode* Node)>;
using TQmCompareNodesEvent = std::function<void(TQmTreeView* Sender, TQmTreeNode* Node1,
                                                TQmTreeNode* Node2, int Column, int& Result)>;
using TQmPaintTextEvent = std::function<void(TQmTreeView* Sender, TQmTreeNode* Node, int Column,
                                             QFont& Font, QColor& TextColor)>;
using TQmBeforeItemEraseEvent = std::function<void(
    TQmTreeView* Sender, TQmTreeNode* Node, QColor& ItemColor, TQmItemEraseAction& EraseAction)>;
using TQmAfterCellPaintEvent = std::function<void(
    TQmTreeView* Sender, QPainter* Painter, TQmTreeNode* Node, int Column, const QRect& CellRect)>;
using TQmMeasureItemEvent =
    std::function<void(TQmTreeView* Sender, TQmTreeNode* Node, int& NodeHeight)>;
using TQmGetHintEvent =
    std::function<void(TQmTreeView* Sender, TQmTreeNode* Node, int Column, QString& HintText)>;
using TQmGetPopupMenuEvent =
    std::function<void(TQmTreeView* Sender, TQmTreeNode* Node, int Column, QMenu*& Menu)>;
using TQmKeyDownEvent =
    std::function<void(TQmTreeView* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
using TQmDragOverEvent = std::function<void(TQmTreeView* Sender, TQmTreeView* Source,
                                            TQmTreeNode* Target, TQmDropMode Mode, bool& Accept)>;
using TQmDragDropEvent = std::function<void(TQmTreeView* Sender, TQmTreeView* Source,
                                            TQmTreeNode* Target, TQmDropMode Mode)>;

// What a tree puts into a drag: the tree the drag started from. The dragged
// nodes are that tree's focused and selected nodes.
class TQmTreeDragData : public QMimeData
{
    Q_OBJECT

public:
    explicit TQmTreeDragData(TQmTreeView* Source);
    static QString MimeType();
    TQmTreeView* Source() const { return m_source; }

private:
    QPointer<TQmTreeView> m_source;
};

class TQmTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit TQmTreeView(QWidget* Parent = nullptr);
    ~TQmTreeView() override;

    TQmTreeModel* Model() const { return m_model; }

    // Handlers ---------------------------------------------------------------

    TQmGetTextEvent OnGetText;                 // the text of a cell (empty by default)
    TQmNodeEvent OnInitNode;                   // a node is initialised (InitNode)
    TQmNodeEvent OnFreeNode;                   // a node has left the tree and is freed
    TQmCompareNodesEvent OnCompareNodes;       // sorting; Result starts at 0
    TQmPaintTextEvent OnPaintText;             // font and colour of a cell's text
    TQmBeforeItemEraseEvent OnBeforeItemErase; // a row's background
    TQmAfterCellPaintEvent OnAfterCellPaint;   // drawing over a painted cell
    TQmMeasureItemEvent OnMeasureItem;         // a row's height; starts at DefaultNodeHeight
    TQmGetHintEvent OnGetHint;                 // a row's hint; starts at the tree's own
    TQmGetPopupMenuEvent OnGetPopupMenu;       // the context menu of a row (or of no row)
    TQmKeyDownEvent OnKeyDown;                 // Key := 0 keeps the key from the tree
    TQmDragOverEvent OnDragOver;               // whether a drop is accepted (no by default)
    TQmDragDropEvent OnDragDrop;               // an accepted drop; the handler moves nodes

    // Columns and header -----------------------------------------------------

    // The tree starts with one untitled column that fills the width. The
    // first AddColumn takes that column over; later ones add columns.
    int AddColumn(const QString& Title, int Width = 100, int MinWidth = 10, int MaxWidth = 10000);
    int ColumnCount() const { return m_model->ColumnCount(); }
    QString ColumnTitle(int Column) const { return m_model->ColumnTitle(Column); }
    void SetColumnTitle(int Column, const QString& Title);
    bool ColumnVisible(int Column) const;
    void SetColumnVisible(int Column, bool Visible);
    // Width limits that the user's resizing keeps to.
    void SetColumnLimits(int Column, int MinWidth, int MaxWidth);
    // The column that takes the width the others leave.
    void SetAutoSizeColumn(int Column);
    void SetHeaderVisible(bool Visible);

    // Options ----------------------------------------------------------------

    int DefaultNodeHeight() const { return m_defaultNodeHeight; }
    void SetDefaultNodeHeight(int Height);
    void SetGridLines(bool Horizontal, bool Vertical);
    // Whether selected rows are highlighted and the focused row framed.
    void SetShowSelection(bool Show);
    void SetDrawFocusRect(bool Draw);
    // Checking a three-state node checks its descendants and updates its
    // ancestors (on by default).
    void SetAutoTristateTracking(bool Value) { m_model->SetAutoTristateTracking(Value); }
    // Rows can be dragged, and drops accepted by OnDragOver are taken.
    void SetDragAndDrop(bool Enabled);

    // Updates ----------------------------------------------------------------

    // Counted: painting is held from the first BeginUpdate to the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    // Nodes ------------------------------------------------------------------

    // A new last child of Parent (the top level when none), holding Object.
    // The node is not initialised: call InitNode.
    TQmTreeNode* AddChild(TQmTreeNode* Parent, TQmObject* Object = nullptr);
    TQmTreeNode* InsertNode(TQmTreeNode* Target, TQmAttachMode Mode, TQmObject* Object = nullptr);
    // Raises OnInitNode for Node.
    void InitNode(TQmTreeNode* Node);
    void SetNodeObject(TQmTreeNode* Node, TQmObject* Object)
    {
        m_model->SetNodeObject(Node, Object);
    }
    // Deleting or clearing never touches the objects. A focused node that
    // leaves the tree leaves it without a focused node (FocusChanged(nullptr)).
    void DeleteNode(TQmTreeNode* Node);
    void DeleteChildren(TQmTreeNode* Node);
    void Clear();
    bool MoveTo(TQmTreeNode* Node, TQmTreeNode* Target, TQmAttachMode Mode);
    // Sorts the children of Node (the top level when none) by OnCompareNodes
    // on Column; equal nodes keep their order. The nodes themselves move.
    void Sort(TQmTreeNode* Node, int Column, Qt::SortOrder Order);
    // The same for every level of the tree.
    void SortTree(int Column, Qt::SortOrder Order);

    TQmTreeNode* GetFirst() const { return m_model->GetFirst(); }
    TQmTreeNode* GetNext(const TQmTreeNode* Node) const { return m_model->GetNext(Node); }
    TQmTreeNode* GetFirstChild(const TQmTreeNode* Node) const;
    int ChildCount(const TQmTreeNode* Node) const;
    int TotalCount() const { return m_model->TotalCount(); }

    // Check boxes ------------------------------------------------------------

    // Sets the box of a node being initialised; raises no event.
    void InitNodeCheck(TQmTreeNode* Node, TQmCheckType Type, Qt::CheckState State)
    {
        m_model->InitNodeCheck(Node, Type, State);
    }
    // The normal check handling (as a click): Checked for every changed node.
    bool SetCheckState(TQmTreeNode* Node, Qt::CheckState State)
    {
        return m_model->SetCheckState(Node, State);
    }
    void SetMultiLine(TQmTreeNode* Node, bool Value) { m_model->SetMultiLine(Node, Value); }

    // Expansion --------------------------------------------------------------

    bool Expanded(const TQmTreeNode* Node) const;
    // Expanding a node without children does nothing.
    void SetExpanded(TQmTreeNode* Node, bool Value);
    void FullExpand(TQmTreeNode* Node = nullptr);
    void FullCollapse(TQmTreeNode* Node = nullptr);
    // True when every ancestor of Node is expanded.
    bool FullyVisible(const TQmTreeNode* Node) const;

    // Focus and selection ----------------------------------------------------

    TQmTreeNode* FocusedNode() const;
    // Moves the focus without selecting and without scrolling or expanding.
    void SetFocusedNode(TQmTreeNode* Node);
    bool Selected(const TQmTreeNode* Node) const;
    void SetSelected(TQmTreeNode* Node, bool Value);
    void ClearSelection();
    std::vector<TQmTreeNode*> SelectedNodes() const;
    // Scrolls Node into view (centred when Center), expanding its ancestors.
    void ScrollIntoView(TQmTreeNode* Node, bool Center);

    // Texts and sizes --------------------------------------------------------

    QString Text(TQmTreeNode* Node, int Column);
    // The font and colour a cell's text is painted in.
    void CellFont(TQmTreeNode* Node, int Column, QFont& Font, QColor& TextColor);
    // The height of the text of a cell laid out on as many lines as the
    // column's width needs, in the cell's font.
    int ComputeNodeHeight(TQmTreeNode* Node, int Column);
    // The height of a row (OnMeasureItem, else DefaultNodeHeight).
    int NodeHeight(TQmTreeNode* Node);
    TQmTreeNode* NodeAt(const QPoint& ViewportPos) const;
    // The full rectangle of a cell in viewport coordinates, indentation included.
    QRect CellRect(TQmTreeNode* Node, int Column) const;
    // The row under ViewportPos and where a drop there would land.
    TQmTreeNode* DropTargetAt(const QPoint& ViewportPos, TQmDropMode& Mode) const;
    // Repaints every row, measuring the heights again.
    void Repaint();

    // The data of a drag of this tree's rows.
    TQmTreeDragData* CreateDragData();

Q_SIGNALS:
    // The focused node changed (to none when Node is null).
    void FocusChanged(TQmTreeNode* Node);
    // The check state of Node changed through the normal check handling.
    void Checked(TQmTreeNode* Node);
    // A click on a cell (Node is null over empty space).
    void ColumnClick(TQmTreeNode* Node, int Column);
    // A double click on a cell (Node is null over empty space), after the
    // tree's own handling (which toggles the expansion of a node with children).
    void ColumnDblClick(TQmTreeNode* Node, int Column, Qt::KeyboardModifiers Modifiers,
                        Qt::MouseButton Button);

protected:
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) override;
    void dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                     const QList<int>& Roles = QList<int>()) override;
    void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;
    void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                 const QModelIndex& Index) const override;
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    friend class TQmTreeDelegate;
    struct TColumnLimits
    {
        int Min = 10;
        int Max = 10000;
    };

    QVariant CellData(TQmTreeNode* Node, int Column, int Role);
    TQmTreeModel::TNodeCompare ColumnCompare(int Column);
    void ClearFocusInside(TQmTreeNode* Node);
    void SectionResized(int Column, int OldSize, int NewSize);
    TQmTreeView* AcceptedDragSource(const QMimeData* Data) const;
    bool DropAccepted(TQmTreeView* Source, const QPoint& Pos, TQmTreeNode*& Target,
                      TQmDropMode& Mode);
    void SetDropIndicator(const QRect& Rect);

    TQmTreeModel* m_model;
    TQmTreeDelegate* m_delegate;
    std::vector<TColumnLimits> m_limits;
    bool m_columnsDefined = false;
    int m_defaultNodeHeight = 18;
    int m_updateCount = 0;
    bool m_horzGridLines = false;
    bool m_vertGridLines = false;
    bool m_showSelection = true;
    bool m_drawFocusRect = true;
    bool m_quietFocus = false;
    bool m_clampingSection = false;
    bool m_dragAndDrop = false;
    TQmTreeNode* m_lastFocused = nullptr;
    QPoint m_pressPos;
    bool m_pressOnNode = false;
    QRect m_dropIndicator;
    QColor m_savedHighlight[2][2]; // active, inactive: highlight, highlighted text
};
