/*
 * Presents a tree of TQmTreeNode objects as a Qt item model: a hidden root owns the top-level
 * nodes, and each node owns its children through unique_ptr. Every structural change (insert,
 * remove, move, sort) runs inside Qt's begin/end notifications and renumbers m_index through
 * Reindex, because index() and parent() use m_index as the row. Methods taking a node first check,
 * by walking up to the root, that it belongs to this tree and throw EQmError if not; a null node
 * usually stands for the root. Cell data comes from the provider callback, except check state,
 * which the nodes hold and which can cascade to descendants and ancestors before NodeChecked is
 * emitted. Removed nodes are announced through NodeFreeing and freed only after endRemoveRows.
 */
#include "platform/tree/QmTreeModel.h"

#include "platform/QmError.h"

#include <QPersistentModelIndex>
#include <algorithm>
#include <utility>

// TQmTreeNode ----------------------------------------------------------------

int TQmTreeNode::Level() const
{
    int level = 0;
    for (const TQmTreeNode* p = Parent(); p; p = p->Parent())
        ++level;
    return level;
}

bool TQmTreeNode::HasAsParent(const TQmTreeNode* PotentialParent) const
{
    if (!PotentialParent)
        return false;
    // The walk starts at the direct parent, so a node is never its own parent, and it answers true
    // for any ancestor, not only the nearest one.
    for (const TQmTreeNode* p = m_parent; p; p = p->m_parent) {
        if (p == PotentialParent)
            return true;
    }
    return false;
}

TQmTreeNode* TQmTreeNode::Child(int Index) const
{
    // An out-of-range index gives nullptr, which NextSibling and PrevSibling rely on: m_index + 1
    // past the last child and m_index - 1 == -1 for the first child both end up here.
    if (Index < 0 || Index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(Index)].get();
}

TQmTreeNode* TQmTreeNode::NextSibling() const
{
    return m_parent ? m_parent->Child(m_index + 1) : nullptr;
}

TQmTreeNode* TQmTreeNode::PrevSibling() const
{
    return m_parent ? m_parent->Child(m_index - 1) : nullptr;
}

// TQmTreeModel ---------------------------------------------------------------

namespace {

// A stable merge sort that stays within bounds whatever the comparison
// returns: the views' comparisons need not be consistent (a row without an
// object compares equal to everything).
void StableMergeSort(std::vector<TQmTreeNode*>& Items,
                     const std::function<bool(TQmTreeNode*, TQmTreeNode*)>& Less)
{
    // Bottom-up merge: runs of width 1, 2, 4… are merged pairwise into buffer. Each pass covers
    // every slot of [0, n), so buffer is fully rewritten; for n = 5 at width 1 the last pass step
    // has lo = 4 and mid = hi = 5, and it just copies item 4. The loop indexes stay within mid and
    // hi whatever Less returns, and the right item is taken only when it is strictly less, so
    // equal items keep their order.
    const size_t n = Items.size();
    std::vector<TQmTreeNode*> buffer(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = Less(Items[j], Items[i]) ? Items[j++] : Items[i++];
            while (i < mid)
                buffer[k++] = Items[i++];
            while (j < hi)
                buffer[k++] = Items[j++];
        }
        Items.swap(buffer);
    }
}

} // namespace

TQmTreeModel::TQmTreeModel(QObject* Parent)
    : QAbstractItemModel(Parent), m_root(new TQmTreeNode), m_titles(QString())
{}

TQmTreeModel::~TQmTreeModel() = default;

void TQmTreeModel::SetDataProvider(TDataProvider Provider)
{
    m_provider = std::move(Provider);
}

void TQmTreeModel::SetColumnCount(int Count)
{
    // Counts below one become one. Growing appends empty titles, and shrinking drops titles from
    // the end; for example, going from 3 to 1 removes columns 1..2 inside the remove notification.
    Count = std::max(Count, 1);
    const int old = ColumnCount();
    if (Count > old) {
        beginInsertColumns(QModelIndex(), old, Count - 1);
        while (m_titles.size() < Count)
            m_titles.append(QString());
        endInsertColumns();
    } else if (Count < old) {
        beginRemoveColumns(QModelIndex(), Count, old - 1);
        m_titles.resize(Count);
        endRemoveColumns();
    }
}

QString TQmTreeModel::ColumnTitle(int Column) const
{
    return Column >= 0 && Column < ColumnCount() ? m_titles.at(Column) : QString();
}

void TQmTreeModel::SetColumnTitle(int Column, const QString& Title)
{
    // Setting a title to the value it already has emits nothing.
    if (Column < 0 || Column >= ColumnCount() || m_titles.at(Column) == Title)
        return;
    m_titles[Column] = Title;
    Q_EMIT headerDataChanged(Qt::Horizontal, Column, Column);
}

TQmTreeNode* TQmTreeModel::ParentOrRoot(TQmTreeNode* Node) const
{
    // Null means the hidden root, so nullptr addresses the top level; any other node must belong
    // to this tree, or CheckOwned throws.
    if (!Node)
        return m_root.get();
    CheckOwned(Node);
    return Node;
}

QModelIndex TQmTreeModel::ParentIndex(const TQmTreeNode* Parent) const
{
    // The root, or null, maps to the invalid index that Qt uses for top-level parents; any other
    // parent is addressed at column 0 with its m_index as the row.
    if (!Parent || Parent == m_root.get())
        return {};
    return createIndex(Parent->m_index, 0, const_cast<TQmTreeNode*>(Parent));
}

bool TQmTreeModel::Contains(const TQmTreeNode* Node) const
{
    if (!Node)
        return false;
    // Walks up to the topmost ancestor, so the cost grows with depth. The node belongs only when
    // that ancestor is this model's root; the root itself is excluded, so it can never be passed
    // in as an ordinary node.
    const TQmTreeNode* p = Node;
    while (p->m_parent)
        p = p->m_parent;
    return p == m_root.get() && Node != m_root.get();
}

void TQmTreeModel::CheckOwned(const TQmTreeNode* Node) const
{
    if (!Contains(Node))
        throw EQmError(QStringLiteral("The node does not belong to this tree"));
}

void TQmTreeModel::Reindex(TQmTreeNode* Parent, int From)
{
    // Renumbers the children from From onward, whose positions shifted after an insertion or
    // removal; a negative From is treated as 0.
    for (int i = std::max(From, 0); i < Parent->ChildCount(); ++i)
        Parent->m_children[static_cast<size_t>(i)]->m_index = i;
}

TQmTreeNode* TQmTreeModel::InsertAt(TQmTreeNode* Parent, int Row, TQmObject* Object)
{
    // Row is not range-checked here; callers pass 0..ChildCount(). The vector insertion and the
    // renumbering happen between beginInsertRows and endInsertRows, so views only see the row once
    // its index is correct.
    std::unique_ptr<TQmTreeNode> node(new TQmTreeNode);
    node->m_parent = Parent;
    node->m_object = Object;
    TQmTreeNode* result = node.get();
    beginInsertRows(ParentIndex(Parent), Row, Row);
    Parent->m_children.insert(Parent->m_children.begin() + Row, std::move(node));
    Reindex(Parent, Row);
    endInsertRows();
    return result;
}

TQmTreeNode* TQmTreeModel::AddChild(TQmTreeNode* Parent, TQmObject* Object)
{
    TQmTreeNode* p = ParentOrRoot(Parent);
    return InsertAt(p, p->ChildCount(), Object);
}

TQmTreeNode* TQmTreeModel::InsertNode(TQmTreeNode* Target, TQmAttachMode Mode, TQmObject* Object)
{
    switch (Mode) {
    case TQmAttachMode::InsertBefore:
    case TQmAttachMode::InsertAfter:
        // InsertBefore takes the target's own row and InsertAfter takes the next row, so the new
        // node becomes the target's sibling under the same parent.
        if (!Target)
            throw EQmError(QStringLiteral("A sibling needs a target node"));
        CheckOwned(Target);
        return InsertAt(Target->m_parent,
                        Target->m_index + (Mode == TQmAttachMode::InsertAfter ? 1 : 0), Object);
    case TQmAttachMode::AddChildFirst:
        return InsertAt(ParentOrRoot(Target), 0, Object);
    case TQmAttachMode::AddChildLast:
        // AddChildLast, and any mode value not listed here, falls through to AddChild, which also
        // treats a null target as the root.
        break;
    }
    return AddChild(Target, Object);
}

void TQmTreeModel::SetNodeObject(TQmTreeNode* Node, TQmObject* Object)
{
    CheckOwned(Node);
    Node->m_object = Object;
    Q_EMIT dataChanged(IndexOf(Node, 0), IndexOf(Node, ColumnCount() - 1));
}

void TQmTreeModel::RemoveRows(TQmTreeNode* Parent, int First, int Last)
{
    // An empty range returns without any notification; for example, DeleteChildren on a leaf asks
    // for rows 0..-1.
    if (First > Last)
        return;
    std::vector<std::unique_ptr<TQmTreeNode>> taken;
    beginRemoveRows(ParentIndex(Parent), First, Last);
    auto begin = Parent->m_children.begin() + First;
    auto end = Parent->m_children.begin() + Last + 1;
    // The removed nodes are moved into taken before the erase, so they stay alive through
    // endRemoveRows and the NodeFreeing signals, and they are destroyed when taken goes out of
    // scope.
    taken.insert(taken.end(), std::make_move_iterator(begin), std::make_move_iterator(end));
    Parent->m_children.erase(begin, end);
    Reindex(Parent, First);
    // SetCheckState compares this counter against a saved value to detect that one of its handlers
    // removed nodes.
    ++m_removals;
    endRemoveRows();
    // The nodes are out of the tree now: announce them, then free them.
    for (auto& node : taken) {
        // With m_parent cleared, Contains no longer reaches the root from this node or its
        // descendants, so CheckOwned rejects them inside NodeFreeing handlers.
        node->m_parent = nullptr;
        FreeSubtree(node.get());
    }
}

void TQmTreeModel::FreeSubtree(TQmTreeNode* Node)
{
    // Children are announced before their parent, so a handler sees every node of the subtree,
    // leaves first.
    for (auto& child : Node->m_children)
        FreeSubtree(child.get());
    Q_EMIT NodeFreeing(Node);
}

void TQmTreeModel::DeleteNode(TQmTreeNode* Node)
{
    if (!Node)
        return;
    CheckOwned(Node);
    RemoveRows(Node->m_parent, Node->m_index, Node->m_index);
}

void TQmTreeModel::DeleteChildren(TQmTreeNode* Node)
{
    TQmTreeNode* p = ParentOrRoot(Node);
    // A null node clears the top level, just as Clear does.
    RemoveRows(p, 0, p->ChildCount() - 1);
}

void TQmTreeModel::Clear()
{
    RemoveRows(m_root.get(), 0, m_root->ChildCount() - 1);
}

bool TQmTreeModel::MoveTo(TQmTreeNode* Node, TQmTreeNode* Target, TQmAttachMode Mode)
{
    if (!Node)
        return false;
    CheckOwned(Node);
    TQmTreeNode* destParent = nullptr;
    int destRow = 0;
    switch (Mode) {
    case TQmAttachMode::InsertBefore:
    case TQmAttachMode::InsertAfter:
        if (!Target)
            return false;
        CheckOwned(Target);
        destParent = Target->m_parent;
        destRow = Target->m_index + (Mode == TQmAttachMode::InsertAfter ? 1 : 0);
        break;
    case TQmAttachMode::AddChildFirst:
    case TQmAttachMode::AddChildLast:
        destParent = ParentOrRoot(Target);
        destRow = Mode == TQmAttachMode::AddChildFirst ? 0 : destParent->ChildCount();
        break;
    }
    // Moving a node under itself or under one of its own descendants would cut the subtree off the
    // tree, so that move is refused.
    if (destParent == Node || destParent->HasAsParent(Node))
        return false;
    TQmTreeNode* srcParent = Node->m_parent;
    const int srcRow = Node->m_index;
    // Within the same parent, the node's own row and the row just after it both leave it where it
    // is; beginMoveRows would also refuse these rows.
    if (srcParent == destParent && (destRow == srcRow || destRow == srcRow + 1))
        return true; // already there
    if (!beginMoveRows(ParentIndex(srcParent), srcRow, srcRow, ParentIndex(destParent), destRow))
        return false;
    std::unique_ptr<TQmTreeNode> moving = std::move(srcParent->m_children[size_t(srcRow)]);
    srcParent->m_children.erase(srcParent->m_children.begin() + srcRow);
    // destRow counts positions from before the source was erased. For example, in the same parent
    // with srcRow 1 and destRow 4, the insertion happens at 3 once the rows above have shifted
    // down.
    const int insertAt = srcParent == destParent && destRow > srcRow ? destRow - 1 : destRow;
    moving->m_parent = destParent;
    destParent->m_children.insert(destParent->m_children.begin() + insertAt, std::move(moving));
    // Both parents are renumbered from 0; when they are the same parent this renumbers it twice,
    // which does no harm.
    Reindex(srcParent, 0);
    Reindex(destParent, 0);
    endMoveRows();
    return true;
}

void TQmTreeModel::SortChildren(TQmTreeNode* Parent, const TNodeCompare& Compare,
                                Qt::SortOrder Order, bool Recursive)
{
    if (Parent->ChildCount() > 1) {
        std::vector<TQmTreeNode*> order;
        order.reserve(Parent->m_children.size());
        for (auto& child : Parent->m_children)
            order.push_back(child.get());
        // Descending order tests r > 0 instead of reversing the list, so nodes that compare equal
        // keep their original order in both directions.
        StableMergeSort(order, [&](TQmTreeNode* A, TQmTreeNode* B) {
            const int r = Compare(A, B);
            return Order == Qt::AscendingOrder ? r < 0 : r > 0;
        });
        std::vector<std::unique_ptr<TQmTreeNode>> sorted;
        sorted.reserve(order.size());
        for (TQmTreeNode* node : order)
            sorted.push_back(std::move(Parent->m_children[size_t(node->m_index)]));
        Parent->m_children.swap(sorted);
        Reindex(Parent, 0);
    }
    if (Recursive) {
        for (auto& child : Parent->m_children)
            SortChildren(child.get(), Compare, Order, true);
    }
}

void TQmTreeModel::Sort(TQmTreeNode* Parent, const TNodeCompare& Compare, Qt::SortOrder Order,
                        bool Recursive)
{
    TQmTreeNode* p = ParentOrRoot(Parent);
    if (!Compare || p->ChildCount() == 0)
        return;
    // A non-recursive sort below the root names its parent as the only one whose layout changes;
    // an empty list tells views that the whole model may change.
    QList<QPersistentModelIndex> parents;
    if (!Recursive && p != m_root.get())
        parents.append(QPersistentModelIndex(ParentIndex(p)));
    Q_EMIT layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are saved as pairs of node and column before the reorder and rebuilt from
    // the nodes' new m_index afterwards, so selections and current items follow their nodes.
    const QModelIndexList from = persistentIndexList();
    std::vector<std::pair<TQmTreeNode*, int>> cells;
    cells.reserve(size_t(from.size()));
    for (const QModelIndex& index : from)
        cells.emplace_back(NodeOf(index), index.column());
    SortChildren(p, Compare, Order, Recursive);
    QModelIndexList to;
    to.reserve(from.size());
    for (const auto& [node, column] : cells)
        to.append(IndexOf(node, column));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

TQmTreeNode* TQmTreeModel::GetNext(const TQmTreeNode* Node) const
{
    if (!Node)
        return nullptr;
    // Pre-order step: go to the first child if there is one; otherwise climb toward the root and
    // take the first next sibling found. After the last node the result is nullptr.
    if (Node->ChildCount() > 0)
        return Node->FirstChild();
    for (const TQmTreeNode* n = Node; n && n != m_root.get(); n = n->m_parent) {
        if (TQmTreeNode* next = n->NextSibling())
            return next;
    }
    return nullptr;
}

bool TQmTreeModel::IsInTree(const TQmTreeNode* Node) const
{
    // Compares addresses only and never dereferences Node, so it can be asked about a node that
    // may already have been freed; the cost is a walk over the whole tree.
    for (const TQmTreeNode* n = GetFirst(); n; n = GetNext(n)) {
        if (n == Node)
            return true;
    }
    return false;
}

int TQmTreeModel::TotalCount() const
{
    int count = 0;
    for (TQmTreeNode* n = GetFirst(); n; n = GetNext(n))
        ++count;
    return count;
}

void TQmTreeModel::InitNodeCheck(TQmTreeNode* Node, TQmCheckType Type, Qt::CheckState State)
{
    CheckOwned(Node);
    // Unlike SetCheckState, this sets the check type and state directly, with no cascade and no
    // NodeChecked signal.
    Node->m_checkType = Type;
    Node->m_checkState = State;
    const QModelIndex index = IndexOf(Node, 0);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
}

void TQmTreeModel::ApplyCheck(TQmTreeNode* Node, Qt::CheckState State,
                              std::vector<TQmTreeNode*>& Changed)
{
    Node->m_checkState = State;
    Changed.push_back(Node);
    const QModelIndex index = IndexOf(Node, 0);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
}

void TQmTreeModel::CheckDescendants(TQmTreeNode* Node, Qt::CheckState State,
                                    std::vector<TQmTreeNode*>& Changed)
{
    for (auto& child : Node->m_children) {
        // Nodes without a check box are skipped along with their subtrees, and only tri-state
        // children pass the state further down.
        if (child->m_checkType == TQmCheckType::None)
            continue;
        if (child->m_checkState != State)
            ApplyCheck(child.get(), State, Changed);
        if (child->m_checkType == TQmCheckType::TriStateCheckBox)
            CheckDescendants(child.get(), State, Changed);
    }
}

void TQmTreeModel::UpdateAncestors(TQmTreeNode* Node, std::vector<TQmTreeNode*>& Changed)
{
    for (TQmTreeNode* p = Node->Parent(); p && p->m_checkType == TQmCheckType::TriStateCheckBox;
         p = p->Parent()) {
        // Recounts the boxed children, and the parent takes the common state or PartiallyChecked;
        // for example, 2 checked and 1 unchecked gives PartiallyChecked. The climb stops at a
        // non-tri-state ancestor, at a parent with no boxed children, or at the first parent whose
        // state does not change.
        int checked = 0, unchecked = 0, boxes = 0;
        for (auto& child : p->m_children) {
            if (child->m_checkType == TQmCheckType::None)
                continue;
            ++boxes;
            if (child->m_checkState == Qt::Checked)
                ++checked;
            else if (child->m_checkState == Qt::Unchecked)
                ++unchecked;
        }
        if (boxes == 0)
            return;
        const Qt::CheckState state = checked == boxes     ? Qt::Checked
                                     : unchecked == boxes ? Qt::Unchecked
                                                          : Qt::PartiallyChecked;
        if (state == p->m_checkState)
            return;
        ApplyCheck(p, state, Changed);
    }
}

bool TQmTreeModel::SetCheckState(TQmTreeNode* Node, Qt::CheckState State)
{
    CheckOwned(Node);
    if (Node->m_checkState == State)
        return false;
    std::vector<TQmTreeNode*> changed;
    ApplyCheck(Node, State, changed);
    if (m_autoTristate) {
        // Setting PartiallyChecked on a tri-state node does not push anything down; a node without
        // a box changes only itself.
        if (Node->m_checkType == TQmCheckType::TriStateCheckBox && State != Qt::PartiallyChecked)
            CheckDescendants(Node, State, changed);
        if (Node->m_checkType != TQmCheckType::None)
            UpdateAncestors(Node, changed);
    }
    // Handlers run once every state is final. A handler may delete nodes:
    // after a removal each node is looked up by address before it is announced.
    const quint64 removals = m_removals;
    for (TQmTreeNode* node : changed) {
        if (m_removals == removals || IsInTree(node))
            Q_EMIT NodeChecked(node);
    }
    return true;
}

void TQmTreeModel::SetMultiLine(TQmTreeNode* Node, bool Value)
{
    CheckOwned(Node);
    if (Node->m_multiLine == Value)
        return;
    Node->m_multiLine = Value;
    Q_EMIT dataChanged(IndexOf(Node, 0), IndexOf(Node, ColumnCount() - 1), {Qt::SizeHintRole});
}

QModelIndex TQmTreeModel::IndexOf(const TQmTreeNode* Node, int Column) const
{
    // The root and out-of-range columns have no index.
    if (!Node || Node == m_root.get() || Column < 0 || Column >= ColumnCount())
        return {};
    return createIndex(Node->m_index, Column, const_cast<TQmTreeNode*>(Node));
}

TQmTreeNode* TQmTreeModel::NodeOf(const QModelIndex& Index) const
{
    // Indexes belonging to another model are rejected; internalPointer holds the node that
    // createIndex stored.
    if (!Index.isValid() || Index.model() != this)
        return nullptr;
    return static_cast<TQmTreeNode*>(Index.internalPointer());
}

QModelIndex TQmTreeModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    // Only column 0 has children, and Child turns an out-of-range Row into an invalid index.
    if (Column < 0 || Column >= ColumnCount() || (Parent.isValid() && Parent.column() != 0))
        return {};
    const TQmTreeNode* p = Parent.isValid() ? NodeOf(Parent) : m_root.get();
    TQmTreeNode* child = p ? p->Child(Row) : nullptr;
    return child ? createIndex(Row, Column, child) : QModelIndex();
}

QModelIndex TQmTreeModel::parent(const QModelIndex& Child) const
{
    const TQmTreeNode* node = NodeOf(Child);
    if (!node)
        return {};
    // The parent's row comes from its m_index, which is why every structural change must keep
    // m_index current.
    return ParentIndex(node->m_parent);
}

int TQmTreeModel::rowCount(const QModelIndex& Parent) const
{
    if (!Parent.isValid())
        return m_root->ChildCount();
    // Non-zero columns report no children, consistent with index().
    if (Parent.column() != 0)
        return 0;
    const TQmTreeNode* node = NodeOf(Parent);
    return node ? node->ChildCount() : 0;
}

int TQmTreeModel::columnCount(const QModelIndex& Parent) const
{
    Q_UNUSED(Parent);
    return ColumnCount();
}

QVariant TQmTreeModel::data(const QModelIndex& Index, int Role) const
{
    TQmTreeNode* node = NodeOf(Index);
    if (!node)
        return {};
    // The model answers check state itself, and only for column 0 of nodes with a box; every other
    // role goes to the provider, or gives an empty variant if no provider is set.
    if (Role == Qt::CheckStateRole) {
        if (Index.column() == 0 && node->m_checkType != TQmCheckType::None)
            return QVariant::fromValue(node->m_checkState);
        return {};
    }
    return m_provider ? m_provider(node, Index.column(), Role) : QVariant();
}

bool TQmTreeModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    TQmTreeNode* node = NodeOf(Index);
    if (!node || Role != Qt::CheckStateRole || Index.column() != 0 ||
        node->m_checkType == TQmCheckType::None)
        return false;
    // Values outside the three Qt::CheckState values are refused. A state the node already has
    // still returns true, although SetCheckState changes nothing in that case.
    const auto state = static_cast<Qt::CheckState>(Value.toInt());
    if (state != Qt::Unchecked && state != Qt::PartiallyChecked && state != Qt::Checked)
        return false;
    SetCheckState(node, state);
    return true;
}

Qt::ItemFlags TQmTreeModel::flags(const QModelIndex& Index) const
{
    const TQmTreeNode* node = NodeOf(Index);
    if (!node)
        return Qt::NoItemFlags;
    // Every node is enabled and selectable, and none is editable.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Index.column() == 0 && node->m_checkType != TQmCheckType::None)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TQmTreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
        Section < ColumnCount())
        return m_titles.at(Section);
    return {};
}
