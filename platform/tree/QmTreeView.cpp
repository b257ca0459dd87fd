/*
 * Wraps a TQmTreeModel that it creates and installs itself as that model's data provider, so cell
 * texts, fonts, colours and tips come from the OnGetText, OnPaintText and OnGetHint handlers. Row
 * heights come from OnMeasureItem or the cell font, and the delegate reports them as size hints.
 * Focus, selection, expansion and column sizes are offered per node by turning nodes into model
 * indexes. Before nodes leave, focus inside them is cleared, whether the removal comes through the
 * view or the model alone. A drag carries only its source tree in a custom mime type; the drop
 * target and mode are worked out from the mouse position and handed to OnDragOver and OnDragDrop,
 * which move the nodes themselves.
 */
#include "platform/tree/QmTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

// The delegate paints the cells as the tree's handlers ask: wrapped text in
// multi-line rows, no focus frame or selection when the tree wants none, and
// every row as high as the tree measures it.
class TQmTreeDelegate : public QStyledItemDelegate
{
public:
    // The tree is the QObject parent and so owns the delegate; m_tree is kept for reading the
    // tree's flags and handlers during painting and measuring.
    explicit TQmTreeDelegate(TQmTreeView* Tree) : QStyledItemDelegate(Tree), m_tree(Tree) {}

    // Makes the protected initStyleOption callable from ComputeNodeHeight, so measuring uses the
    // same option as painting, wrap flag and state changes included.
    void InitOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
    {
        initStyleOption(Option, Index);
    }

    // Width comes from the base delegate; every cell that has a node gets NodeHeight as its
    // height. Since all cells of a row report the same value and uniform row heights are off, each
    // row is exactly that high.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        if (TQmTreeNode* node = m_tree->Model()->NodeOf(Index))
            size.setHeight(m_tree->NodeHeight(node));
        return size;
    }

protected:
    // Runs for both painting and measuring. Clearing State_HasFocus removes the focus frame;
    // clearing State_Selected removes the cell highlight, while the branch area is handled through
    // the palette in SetShowSelection.
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        const TQmTreeNode* node = m_tree->Model()->NodeOf(Index);
        if (node && node->MultiLine())
            Option->features |= QStyleOptionViewItem::WrapText;
        if (!m_tree->m_drawFocusRect)
            Option->state &= ~QStyle::State_HasFocus;
        if (!m_tree->m_showSelection)
            Option->state &= ~QStyle::State_Selected;
    }

private:
    TQmTreeView* m_tree;
};

// TQmTreeDragData ------------------------------------------------------------

TQmTreeDragData::TQmTreeDragData(TQmTreeView* Source) : m_source(Source)
{
    // The payload is empty: a drop is recognised by casting the mime data to TQmTreeDragData in
    // AcceptedDragSource, and the source tree travels as a member, not as bytes. The format entry
    // only announces the kind of data.
    setData(MimeType(), QByteArray());
}

QString TQmTreeDragData::MimeType()
{
    return QStringLiteral("application/x-qm-tree-nodes");
}

// TQmTreeView ----------------------------------------------------------------

TQmTreeView::TQmTreeView(QWidget* Parent)
    : QTreeView(Parent), m_model(new TQmTreeModel(this)), m_delegate(new TQmTreeDelegate(this)),
      m_limits(1)
{
    // The lambda captures this; every DisplayRole, FontRole, ForegroundRole and ToolTipRole
    // request of the model ends in CellData.
    m_model->SetDataProvider(
        [this](TQmTreeNode* Node, int Column, int Role) { return CellData(Node, Column, Role); });
    // setModel creates the selection model, which the following setCurrentIndex and all focus and
    // selection methods rely on.
    setModel(m_model);
    // A row becomes the focused one only when the program or the user makes it
    // so: without this, Qt focuses the first row when the tree gets the focus.
    setCurrentIndex(QModelIndex());
    setItemDelegate(m_delegate);
    setUniformRowHeights(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    // Stretching applies only while no column has been defined; the first AddColumn switches it
    // off so the set widths hold.
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(true);

    connect(m_model, &TQmTreeModel::NodeChecked, this, &TQmTreeView::Checked);
    // m_lastFocused is reset so that currentChanged never compares against a freed node; a new
    // node at the same address would otherwise not raise FocusChanged.
    connect(m_model, &TQmTreeModel::NodeFreeing, this, [this](TQmTreeNode* Node) {
        if (m_lastFocused == Node)
            m_lastFocused = nullptr;
        if (OnFreeNode)
            OnFreeNode(this, Node);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& Index) {
        Q_EMIT ColumnClick(m_model->NodeOf(Index), Index.column());
    });
    // Every header resize, by the user or by code, passes through SectionResized, which enforces
    // the column limits.
    connect(header(), &QHeaderView::sectionResized, this, &TQmTreeView::SectionResized);
}

TQmTreeView::~TQmTreeView() = default;

// Columns --------------------------------------------------------------------

int TQmTreeView::AddColumn(const QString& Title, int Width, int MinWidth, int MaxWidth)
{
    // The model always has one column and m_limits starts with one entry, so the first call takes
    // over column 0 instead of adding one. Example: first call returns 0, the second raises the
    // count from 1 to 2 and returns 1.
    int column = 0;
    if (!m_columnsDefined) {
        m_columnsDefined = true;
        header()->setStretchLastSection(false);
    } else {
        column = m_model->ColumnCount();
        m_model->SetColumnCount(column + 1);
        m_limits.resize(size_t(column + 1));
    }
    m_model->SetColumnTitle(column, Title);
    header()->setSectionResizeMode(column, QHeaderView::Interactive);
    // Limits are stored before the width is set so the clamp below uses them; SetColumnLimits also
    // clamps the present width.
    SetColumnLimits(column, MinWidth, MaxWidth);
    // Example: Width 500 with limits 20..300 gives 300. SetColumnLimits guarantees Min <= Max,
    // which std::clamp requires.
    setColumnWidth(column,
                   std::clamp(Width, m_limits[size_t(column)].Min, m_limits[size_t(column)].Max));
    return column;
}

void TQmTreeView::SetColumnTitle(int Column, const QString& Title)
{
    m_model->SetColumnTitle(Column, Title);
}

bool TQmTreeView::ColumnVisible(int Column) const
{
    return Column >= 0 && Column < ColumnCount() && !isColumnHidden(Column);
}

void TQmTreeView::SetColumnVisible(int Column, bool Visible)
{
    if (Column >= 0 && Column < ColumnCount())
        setColumnHidden(Column, !Visible);
}

void TQmTreeView::SetColumnLimits(int Column, int MinWidth, int MaxWidth)
{
    if (Column < 0 || Column >= ColumnCount())
        return;
    TColumnLimits& limits = m_limits[size_t(Column)];
    // Min is at least 0 and Max at least Min; example: MinWidth 50, MaxWidth 10 gives 50..50.
    limits.Min = std::max(MinWidth, 0);
    limits.Max = std::max(MaxWidth, limits.Min);
    // Re-clamps the present width through the same path as a user resize; the old size is unused
    // there.
    if (!isColumnHidden(Column))
        SectionResized(Column, 0, columnWidth(Column));
}

void TQmTreeView::SetAutoSizeColumn(int Column)
{
    // At most one column stretches; a Column outside the range leaves every column Interactive.
    for (int c = 0; c < ColumnCount(); ++c)
        header()->setSectionResizeMode(c, c == Column ? QHeaderView::Stretch
                                                      : QHeaderView::Interactive);
}

void TQmTreeView::SetHeaderVisible(bool Visible)
{
    setHeaderHidden(!Visible);
}

void TQmTreeView::SectionResized(int Column, int OldSize, int NewSize)
{
    Q_UNUSED(OldSize);
    // resizeSection below emits sectionResized again, and m_clampingSection makes that nested call
    // skip the clamp. Hidden and stretched sections get their width from the header and are not
    // clamped; every path still schedules a layout because wrapped heights depend on column
    // widths.
    if (m_clampingSection || Column < 0 || Column >= int(m_limits.size()) ||
        isColumnHidden(Column) || header()->sectionResizeMode(Column) == QHeaderView::Stretch) {
        scheduleDelayedItemsLayout();
        return;
    }
    const TColumnLimits& limits = m_limits[size_t(Column)];
    // Example: limits 20..300 and a drag to 350 gives 300, and the section is set back to 300.
    const int clamped = std::clamp(NewSize, limits.Min, limits.Max);
    if (clamped != NewSize) {
        m_clampingSection = true;
        header()->resizeSection(Column, clamped);
        m_clampingSection = false;
    }
    // Multi-line rows wrap anew in the new width.
    scheduleDelayedItemsLayout();
}

// Options --------------------------------------------------------------------

void TQmTreeView::SetDefaultNodeHeight(int Height)
{
    // At least 1; Repaint re-lays out rows because size hints depend on this value.
    m_defaultNodeHeight = std::max(Height, 1);
    Repaint();
}

void TQmTreeView::SetGridLines(bool Horizontal, bool Vertical)
{
    m_horzGridLines = Horizontal;
    m_vertGridLines = Vertical;
    viewport()->update();
}

void TQmTreeView::SetShowSelection(bool Show)
{
    // The early return keeps saving and restoring paired: hiding twice would save the transparent
    // colours and lose the real ones.
    if (m_showSelection == Show)
        return;
    m_showSelection = Show;
    // The branch area of a selected row is painted with the highlight too, so
    // the highlight colours themselves are cleared while selection is hidden.
    QPalette palette = this->palette();
    // i = 0 is the Active group and i = 1 the Inactive one; m_savedHighlight[i][0] holds Highlight
    // and [i][1] HighlightedText.
    for (int i = 0; i < 2; ++i) {
        const auto group = i == 0 ? QPalette::Active : QPalette::Inactive;
        if (Show) {
            palette.setColor(group, QPalette::Highlight, m_savedHighlight[i][0]);
            palette.setColor(group, QPalette::HighlightedText, m_savedHighlight[i][1]);
        } else {
            m_savedHighlight[i][0] = palette.color(group, QPalette::Highlight);
            m_savedHighlight[i][1] = palette.color(group, QPalette::HighlightedText);
            palette.setColor(group, QPalette::Highlight, Qt::transparent);
            // Selected text takes the normal text colour so a hidden selection looks like no
            // selection.
            palette.setColor(group, QPalette::HighlightedText,
                             palette.color(group, QPalette::Text));
        }
    }
    setPalette(palette);
    viewport()->update();
}

void TQmTreeView::SetDrawFocusRect(bool Draw)
{
    // The delegate reads this flag at the next paint.
    m_drawFocusRect = Draw;
    viewport()->update();
}

void TQmTreeView::SetDragAndDrop(bool Enabled)
{
    m_dragAndDrop = Enabled;
    setAcceptDrops(Enabled);
    // Item views receive drag events on the viewport, so both the widget and the viewport must
    // accept drops.
    viewport()->setAcceptDrops(Enabled);
}

// Updates --------------------------------------------------------------------

void TQmTreeView::BeginUpdate()
{
    // Nesting counter: only the outermost pair toggles updates. Example: Begin, Begin, End leaves
    // updates off until the second End; an End without a Begin is ignored.
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void TQmTreeView::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0)
        setUpdatesEnabled(true);
}

// Nodes ----------------------------------------------------------------------

TQmTreeNode* TQmTreeView::AddChild(TQmTreeNode* Parent, TQmObject* Object)
{
    return m_model->AddChild(Parent, Object);
}

TQmTreeNode* TQmTreeView::InsertNode(TQmTreeNode* Target, TQmAttachMode Mode, TQmObject* Object)
{
    return m_model->InsertNode(Target, Mode, Object);
}

void TQmTreeView::InitNode(TQmTreeNode* Node)
{
    // The model does nothing here; only the OnInitNode handler sets the node up.
    if (Node && OnInitNode)
        OnInitNode(this, Node);
}

void TQmTreeView::ClearFocusInside(TQmTreeNode* Node)
{
    TQmTreeNode* focused = FocusedNode();
    // A null Node stands for the whole tree, so any focused node is cleared.
    if (focused && (!Node || focused == Node || focused->HasAsParent(Node)))
        SetFocusedNode(nullptr);
}

void TQmTreeView::DeleteNode(TQmTreeNode* Node)
{
    if (!Node)
        return;
    ClearFocusInside(Node);
    m_model->DeleteNode(Node);
}

void TQmTreeView::DeleteChildren(TQmTreeNode* Node)
{
    TQmTreeNode* focused = FocusedNode();
    // Node itself stays, so focus on it is kept; a null Node stands for the top level, so focus
    // anywhere is cleared.
    if (focused && focused != Node && (!Node || focused->HasAsParent(Node)))
        SetFocusedNode(nullptr);
    m_model->DeleteChildren(Node);
}

void TQmTreeView::Clear()
{
    ClearFocusInside(nullptr);
    m_model->Clear();
}

bool TQmTreeView::MoveTo(TQmTreeNode* Node, TQmTreeNode* Target, TQmAttachMode Mode)
{
    return m_model->MoveTo(Node, Target, Mode);
}

TQmTreeModel::TNodeCompare TQmTreeView::ColumnCompare(int Column)
{
    // Without a handler every pair compares equal; since equal nodes keep their order, sorting
    // then changes nothing.
    return [this, Column](TQmTreeNode* A, TQmTreeNode* B) {
        int result = 0;
        if (OnCompareNodes)
            OnCompareNodes(this, A, B, Column, result);
        return result;
    };
}

void TQmTreeView::Sort(TQmTreeNode* Node, int Column, Qt::SortOrder Order)
{
    // Only the direct children of Node are reordered, the top level when Node is null.
    m_model->Sort(Node, ColumnCompare(Column), Order, false);
}

void TQmTreeView::SortTree(int Column, Qt::SortOrder Order)
{
    m_model->Sort(nullptr, ColumnCompare(Column), Order, true);
}

TQmTreeNode* TQmTreeView::GetFirstChild(const TQmTreeNode* Node) const
{
    return Node ? Node->FirstChild() : m_model->GetFirst();
}

int TQmTreeView::ChildCount(const TQmTreeNode* Node) const
{
    return Node ? Node->ChildCount() : m_model->TopCount();
}

// Expansion ------------------------------------------------------------------

bool TQmTreeView::Expanded(const TQmTreeNode* Node) const
{
    return Node && isExpanded(m_model->IndexOf(Node));
}

void TQmTreeView::SetExpanded(TQmTreeNode* Node, bool Value)
{
    // Expanding a node without children is skipped; collapsing always goes through.
    if (!Node || (Value && Node->ChildCount() == 0))
        return;
    setExpanded(m_model->IndexOf(Node), Value);
}

void TQmTreeView::FullExpand(TQmTreeNode* Node)
{
    // Pre-order visits a subtree without gaps, so the first node that is neither Node nor below it
    // ends the walk. Example: A with children A1, A2 and sibling B visits A, A1, A2 and stops at
    // B. A null Node walks the whole tree.
    for (TQmTreeNode* n = Node ? Node : GetFirst(); n; n = GetNext(n)) {
        if (Node && n != Node && !n->HasAsParent(Node))
            break;
        SetExpanded(n, true);
    }
}

void TQmTreeView::FullCollapse(TQmTreeNode* Node)
{
    for (TQmTreeNode* n = Node ? Node : GetFirst(); n; n = GetNext(n)) {
        if (Node && n != Node && !n->HasAsParent(Node))
            break;
        SetExpanded(n, false);
    }
}

bool TQmTreeView::FullyVisible(const TQmTreeNode* Node) const
{
    if (!Node)
        return false;
    // Checks only that every ancestor is expanded, not the scroll position; a top-level node is
    // always true.
    for (const TQmTreeNode* p = Node->Parent(); p; p = p->Parent()) {
        if (!Expanded(p))
            return false;
    }
    return true;
}

// Focus and selection --------------------------------------------------------

TQmTreeNode* TQmTreeView::FocusedNode() const
{
    // The focused node is the current index, which is separate from the selection.
    return m_model->NodeOf(selectionModel()->currentIndex());
}

void TQmTreeView::SetFocusedNode(TQmTreeNode* Node)
{
    // A programmatic focus change neither scrolls nor opens collapsed branches.
    m_quietFocus = true;
    // NoUpdate moves the current index without touching the selection; m_quietFocus stops the
    // scrollTo override while the change runs.
    selectionModel()->setCurrentIndex(m_model->IndexOf(Node), QItemSelectionModel::NoUpdate);
    m_quietFocus = false;
}

bool TQmTreeView::Selected(const TQmTreeNode* Node) const
{
    const QModelIndex index = m_model->IndexOf(Node);
    return index.isValid() && selectionModel()->isSelected(index);
}

void TQmTreeView::SetSelected(TQmTreeNode* Node, bool Value)
{
    const QModelIndex index = m_model->IndexOf(Node);
    if (!index.isValid())
        return;
    // Rows selects every column of the row, matching the SelectRows behaviour.
    selectionModel()->select(index,
                             (Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

void TQmTreeView::ClearSelection()
{
    selectionModel()->clearSelection();
}

std::vector<TQmTreeNode*> TQmTreeView::SelectedNodes() const
{
    std::vector<TQmTreeNode*> result;
    // Walks every node, collapsed ones included, so the result is in tree order and the cost grows
    // with TotalCount.
    for (TQmTreeNode* n = GetFirst(); n; n = GetNext(n)) {
        if (Selected(n))
            result.push_back(n);
    }
    return result;
}

void TQmTreeView::ScrollIntoView(TQmTreeNode* Node, bool Center)
{
    const QModelIndex index = m_model->IndexOf(Node);
    if (index.isValid())
        QTreeView::scrollTo(index, Center ? PositionAtCenter : EnsureVisible);
}

void TQmTreeView::scrollTo(const QModelIndex& Index, ScrollHint Hint)
{
    if (!m_quietFocus)
        QTreeView::scrollTo(Index, Hint);
}

void TQmTreeView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    QTreeView::currentChanged(Current, Previous);
    TQmTreeNode* node = m_model->NodeOf(Current);
    // FocusChanged is emitted only when the node differs from the last one reported.
    if (node != m_lastFocused) {
        m_lastFocused = node;
        Q_EMIT FocusChanged(node);
    }
}

void TQmTreeView::rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End)
{
    // Removals through the model alone: the focus must not stay on a node
    // that leaves (the selection model would let it go silently when the node
    // lies deeper than the removed rows).
    TQmTreeNode* focused = FocusedNode();
    if (focused) {
        TQmTreeNode* parent = m_model->NodeOf(Parent);
        for (int row = Start; row <= End; ++row) {
            // An invalid Parent stands for the top level. Each removed row is checked with its
            // whole subtree, since the focus may lie deep below it.
            TQmTreeNode* removed = parent ? parent->Child(row) : m_model->TopNode(row);
            if (removed && (focused == removed || focused->HasAsParent(removed))) {
                SetFocusedNode(nullptr);
                break;
            }
        }
    }
    // The base runs after the focus is cleared, so it never sees a current index inside rows that
    // leave.
    QTreeView::rowsAboutToBeRemoved(Parent, Start, End);
}

void TQmTreeView::dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                              const QList<int>& Roles)
{
    QTreeView::dataChanged(TopLeft, BottomRight, Roles);
    // An empty role list means every role changed; new text or size hints may change wrapped row
    // heights.
    if (Roles.isEmpty() || Roles.contains(Qt::SizeHintRole) || Roles.contains(Qt::DisplayRole))
        scheduleDelayedItemsLayout();
}

// Texts and sizes ------------------------------------------------------------

QString TQmTreeView::Text(TQmTreeNode* Node, int Column)
{
    QString text;
    // Without a handler the text stays empty.
    if (Node && OnGetText)
        OnGetText(this, Node, Column, text);
    return text;
}

void TQmTreeView::CellFont(TQmTreeNode* Node, int Column, QFont& Font, QColor& TextColor)
{
    // The view's font and text colour are the defaults that the handler may change.
    Font = font();
    TextColor = palette().color(QPalette::Text);
    if (Node && OnPaintText)
        OnPaintText(this, Node, Column, Font, TextColor);
}

QVariant TQmTreeView::CellData(TQmTreeNode* Node, int Column, int Role)
{
    switch (Role) {
    case Qt::DisplayRole:
        return Text(Node, Column);
    case Qt::FontRole:
    case Qt::ForegroundRole: {
        // Without OnPaintText the variant is empty, so the delegate keeps the view's own font and
        // colours.
        if (!OnPaintText)
            return {};
        QFont cellFont;
        QColor color;
        CellFont(Node, Column, cellFont, color);
        if (Role == Qt::FontRole)
            return cellFont;
        return QBrush(color);
    }
    case Qt::ToolTipRole: {
        // The tree's own tool tip is the default hint; the handler may replace it, and an empty
        // hint gives no tip.
        QString hint = toolTip();
        if (OnGetHint)
            OnGetHint(this, Node, Column, hint);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    default:
        return {};
    }
}

// Gives the height of one cell's text wrapped at its present width, for handlers that size
// multi-line rows. Returns 0 when the node has no index.
int TQmTreeView::ComputeNodeHeight(TQmTreeNode* Node, int Column)
{
    const QModelIndex index = m_model->IndexOf(Node, Column);
    if (!index.isValid())
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_delegate->InitOption(&option, index);
    option.features |= QStyleOptionViewItem::WrapText;
    int width = columnWidth(Column);
    // A negative treePosition means the branches sit in the first visual section.
    const int treeColumn = treePosition() < 0 ? header()->logicalIndex(0) : treePosition();
    if (Column == treeColumn)
        width -= indentation() * (Node->Level() + (rootIsDecorated() ? 1 : 0));
    const QFontMetrics metrics(option.font);
    if (width <= 0)
        return metrics.height();
    // The tall rectangle leaves only the width to limit the text area.
    option.rect = QRect(0, 0, width, 100000);
    const QRect textRect = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The text area loses the focus frame margin plus one pixel on each side; at least 1 pixel
    // stays.
    const int lineWidth = std::max(textRect.width() - 2 * margin, 1);

    QString text = option.text;
    // QTextLayout does not break at '\n', but it does at a line separator.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, option.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += line.height();
    }
    layout.endLayout();
    // At least one font line, for empty text too.
    return std::max(qCeil(height), metrics.height());
}

int TQmTreeView::NodeHeight(TQmTreeNode* Node)
{
    int height = m_defaultNodeHeight;
    if (OnMeasureItem) {
        // The handler receives the default height and may change it freely.
        OnMeasureItem(this, Node, height);
    } else {
        // Never less than one line of the cell's text.
        QFont cellFont;
        QColor color;
        CellFont(Node, 0, cellFont, color);
        // Example: default 16 with a font height of 18 gives 20. Only column 0's font is used.
        height = std::max(height, QFontMetrics(cellFont).height() + 2);
    }
    return std::max(height, 1);
}

TQmTreeNode* TQmTreeView::NodeAt(const QPoint& ViewportPos) const
{
    return m_model->NodeOf(indexAt(ViewportPos));
}

QRect TQmTreeView::CellRect(TQmTreeNode* Node, int Column) const
{
    // Invalid when the node is not shown, for example under a collapsed ancestor. The x position
    // follows the header, so horizontal scrolling and moved sections are taken into account.
    const QRect row = visualRect(m_model->IndexOf(Node, 0));
    if (!row.isValid() || Column < 0 || Column >= ColumnCount())
        return {};
    return QRect(header()->sectionViewportPosition(Column), row.top(), columnWidth(Column),
                 row.height());
}

void TQmTreeView::Repaint()
{
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// Painting -------------------------------------------------------------------

void TQmTreeView::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const
{
    // The handlers take a non-const tree, while drawRow is const.
    auto* self = const_cast<TQmTreeView*>(this);
    TQmTreeNode* node = m_model->NodeOf(Index);
    // At least as wide as the viewport, so the erase colour and grid lines also cover the area
    // right of the last column.
    const QRect rowRect(0, Option.rect.top(), std::max(viewport()->width(), Option.rect.width()),
                        Option.rect.height());
    if (node && OnBeforeItemErase) {
        QColor color = Option.palette.color(QPalette::Base);
        TQmItemEraseAction action = TQmItemEraseAction::Default;
        OnBeforeItemErase(self, node, color, action);
        // Only the Color action fills, and it does so before the base paints the row.
        if (action == TQmItemEraseAction::Color)
            Painter->fillRect(rowRect, color);
    }
    QTreeView::drawRow(Painter, Option, Index);
    if (m_horzGridLines || m_vertGridLines) {
        Painter->save();
        Painter->setPen(Option.palette.color(QPalette::Mid));
        if (m_horzGridLines)
            Painter->drawLine(rowRect.bottomLeft(), rowRect.bottomRight());
        if (m_vertGridLines) {
            for (int c = 0; c < ColumnCount(); ++c) {
                if (isColumnHidden(c))
                    continue;
                // The right edge of each visible section, one pixel inside it.
                const int x = header()->sectionViewportPosition(c) + columnWidth(c) - 1;
                Painter->drawLine(x, rowRect.top(), x, rowRect.bottom());
            }
        }
        Painter->restore();
    }
    if (node && OnAfterCellPaint) {
        for (int c = 0; c < ColumnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            const QRect cell(header()->sectionViewportPosition(c), rowRect.top(), columnWidth(c),
                             rowRect.height());
            // Clipping and save/restore keep each handler inside its cell and stop it leaving
            // painter state behind.
            Painter->save();
            Painter->setClipRect(cell);
            OnAfterCellPaint(self, Painter, node, c, cell);
            Painter->restore();
        }
    }
}

void TQmTreeView::paintEvent(QPaintEvent* Event)
{
    QTreeView::paintEvent(Event);
    // Drawn after the base so the indicator lies on top; a null rectangle means no indicator.
    if (m_dropIndicator.isNull())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(QApplication::palette(this).color(QPalette::Highlight), 2));
    // A one-pixel-high rectangle is an Above or Below line; anything taller is the OnNode frame.
    if (m_dropIndicator.height() <= 1)
        painter.drawLine(m_dropIndicator.topLeft(), m_dropIndicator.topRight());
    else
        painter.drawRect(m_dropIndicator.adjusted(0, 0, -1, -1));
}

// Keys and mouse -------------------------------------------------------------

void TQmTreeView::keyPressEvent(QKeyEvent* Event)
{
    if (OnKeyDown) {
        // The handler gets the key by reference; setting it to 0 consumes the event.
        int key = Event->key();
        OnKeyDown(this, key, Event->modifiers());
        if (key == 0) {
            Event->accept();
            return;
        }
    }
    // The program copies through its own actions, bound to keys outside
    // the tree: the item view's own copy of the current cell's text would
    // put that text on the clipboard over what the action put there.
    if (Event->matches(QKeySequence::Copy)) {
        Event->accept();
        return;
    }
    QTreeView::keyPressEvent(Event);
}

void TQmTreeView::contextMenuEvent(QContextMenuEvent* Event)
{
    TQmTreeNode* node = nullptr;
    int column = 0;
    // From the keyboard the menu belongs to the focused node and column 0; from the mouse, to the
    // cell under it, and outside rows the column comes from the x position.
    if (Event->reason() == QContextMenuEvent::Keyboard) {
        node = FocusedNode();
    } else {
        const QModelIndex index = indexAt(Event->pos());
        node = m_model->NodeOf(index);
        column = index.isValid() ? index.column() : columnAt(Event->pos().x());
    }
    QMenu* menu = nullptr;
    if (OnGetPopupMenu)
        OnGetPopupMenu(this, node, column, menu);
    if (!menu) {
        // Without a menu the event is ignored so the parent widget may handle it.
        Event->ignore();
        return;
    }
    Event->accept();
    QPoint global = Event->globalPos();
    if (Event->reason() == QContextMenuEvent::Keyboard && node)
        global = viewport()->mapToGlobal(CellRect(node, 0).center());
    // popup does not block and does not take the menu over.
    menu->popup(global);
}

void TQmTreeView::mousePressEvent(QMouseEvent* Event)
{
    m_pressPos = Event->position().toPoint();
    // A drag can start only from a left press on a node.
    m_pressOnNode = Event->button() == Qt::LeftButton && NodeAt(m_pressPos) != nullptr;
    QTreeView::mousePressEvent(Event);
}

void TQmTreeView::mouseMoveEvent(QMouseEvent* Event)
{
    if (m_dragAndDrop && m_pressOnNode && (Event->buttons() & Qt::LeftButton) &&
        (Event->position().toPoint() - m_pressPos).manhattanLength() >=
            QApplication::startDragDistance()) {
        // One drag per press; exec blocks until the drop ends, after which the indicator,
        // auto-scroll and the view's state are reset because the base view's own drag handling
        // never ran.
        m_pressOnNode = false;
        auto* drag = new QDrag(this);
        drag->setMimeData(CreateDragData());
        drag->exec(Qt::MoveAction);
        SetDropIndicator(QRect());
        stopAutoScroll();
        setState(NoState);
        return;
    }
    QTreeView::mouseMoveEvent(Event);
}

void TQmTreeView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    const QPoint pos = Event->position().toPoint();
    // The column is taken before the base handler runs, since the layout may change under the
    // position.
    const QPersistentModelIndex index(indexAt(pos));
    const int column = index.isValid() ? index.column() : columnAt(pos.x());
    QTreeView::mouseDoubleClickEvent(Event);
    // The index lets go of a node that left the tree meanwhile.
    Q_EMIT ColumnDblClick(m_model->NodeOf(index), column, Event->modifiers(), Event->button());
}

// Drag and drop --------------------------------------------------------------

TQmTreeDragData* TQmTreeView::CreateDragData()
{
    return new TQmTreeDragData(this);
}

TQmTreeView* TQmTreeView::AcceptedDragSource(const QMimeData* Data) const
{
    const auto* dragData = qobject_cast<const TQmTreeDragData*>(Data);
    // Accepts drags from any TQmTreeView, this one included, but only while this tree has drag and
    // drop on.
    return m_dragAndDrop && dragData ? dragData->Source() : nullptr;
}

TQmTreeNode* TQmTreeView::DropTargetAt(const QPoint& ViewportPos, TQmDropMode& Mode) const
{
    const QModelIndex index = indexAt(ViewportPos);
    TQmTreeNode* node = m_model->NodeOf(index);
    if (!node) {
        Mode = TQmDropMode::Nowhere;
        return nullptr;
    }
    const QRect rect = visualRect(index);
    const int offset = ViewportPos.y() - rect.top();
    // Example: a row 20 high gives quarter 5: offsets 0 to 4 are Above, 15 to 19 Below, 5 to 14
    // OnNode. Rows under 4 pixels high always give OnNode.
    const int quarter = rect.height() / 4;
    if (offset < quarter)
        Mode = TQmDropMode::Above;
    else if (offset >= rect.height() - quarter)
        Mode = TQmDropMode::Below;
    else
        Mode = TQmDropMode::OnNode;
    return node;
}

bool TQmTreeView::DropAccepted(TQmTreeView* Source, const QPoint& Pos, TQmTreeNode*& Target,
                               TQmDropMode& Mode)
{
    Target = DropTargetAt(Pos, Mode);
    // Without an OnDragOver handler no drop is accepted.
    bool accept = false;
    if (Source && OnDragOver)
        OnDragOver(this, Source, Target, Mode, accept);
    return accept;
}

void TQmTreeView::SetDropIndicator(const QRect& Rect)
{
    if (m_dropIndicator == Rect)
        return;
    m_dropIndicator = Rect;
    viewport()->update();
}

void TQmTreeView::dragEnterEvent(QDragEnterEvent* Event)
{
    // Entering checks only the source; the position is judged in dragMoveEvent.
    if (AcceptedDragSource(Event->mimeData())) {
        Event->setDropAction(Qt::MoveAction);
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TQmTreeView::dragMoveEvent(QDragMoveEvent* Event)
{
    TQmTreeView* source = AcceptedDragSource(Event->mimeData());
    const QPoint pos = Event->position().toPoint();
    TQmTreeNode* target = nullptr;
    TQmDropMode mode = TQmDropMode::Nowhere;
    if (!source || !DropAccepted(source, pos, target, mode)) {
        SetDropIndicator(QRect());
        Event->ignore();
    } else {
        const QRect row = visualRect(m_model->IndexOf(target));
        const QRect full(0, row.top(), viewport()->width(), row.height());
        // Above and Below give a one-pixel line at the row's top or bottom edge across the
        // viewport, OnNode a frame round the row, Nowhere no indicator.
        SetDropIndicator(mode == TQmDropMode::Above ? QRect(full.topLeft(), QSize(full.width(), 1))
                         : mode == TQmDropMode::Below
                             ? QRect(full.bottomLeft(), QSize(full.width(), 1))
                         : mode == TQmDropMode::OnNode ? full
                                                       : QRect());
        Event->setDropAction(Qt::MoveAction);
        Event->accept();
    }
    // Scroll while the mouse rests near the top or bottom edge.
    const int margin = autoScrollMargin();
    // Runs whether or not the drop is accepted here.
    if (pos.y() < margin || pos.y() > viewport()->height() - margin)
        startAutoScroll();
}

void TQmTreeView::dragLeaveEvent(QDragLeaveEvent* Event)
{
    SetDropIndicator(QRect());
    stopAutoScroll();
    Event->accept();
}

void TQmTreeView::dropEvent(QDropEvent* Event)
{
    SetDropIndicator(QRect());
    stopAutoScroll();
    TQmTreeView* source = AcceptedDragSource(Event->mimeData());
    TQmTreeNode* target = nullptr;
    TQmDropMode mode = TQmDropMode::Nowhere;
    if (!source || !DropAccepted(source, Event->position().toPoint(), target, mode)) {
        Event->ignore();
        return;
    }
    // The handler moves the nodes itself; the drag must not remove anything.
    Event->setDropAction(Qt::IgnoreAction);
    Event->accept();
    if (OnDragDrop)
        OnDragDrop(this, source, target, mode);
}
