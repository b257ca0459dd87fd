#pragma once

// A node of the program's trees. A node points to one model object that is
// owned elsewhere (by a model list of the form); the tree never frees it.

#include <Qt>
#include <memory>
#include <vector>

class TQmObject;

// The check box of a node: none, a plain two-state box, or a three-state box
// whose mixed state shows that only some of the children are checked.
enum class TQmCheckType
{
    None,
    CheckBox,
    TriStateCheckBox
};

// Where a node goes relative to a target node.
enum class TQmAttachMode
{
    InsertBefore,  // a sibling right before the target
    InsertAfter,   // a sibling right after the target
    AddChildFirst, // the target's first child (the top level when there is no target)
    AddChildLast   // the target's last child (the top level when there is no target)
};

class TQmTreeNode
{
public:
    TQmTreeNode(const TQmTreeNode&) = delete;
    TQmTreeNode& operator=(const TQmTreeNode&) = delete;
    ~TQmTreeNode() = default;

    // The borrowed object of the node (none when no object was stored).
    TQmObject* Object() const { return m_object; }

    // The parent node; none at the top level.
    TQmTreeNode* Parent() const { return m_parent && m_parent->m_parent ? m_parent : nullptr; }
    // Position among the siblings, from 0.
    int Index() const { return m_index; }
    // Depth: 0 at the top level.
    int Level() const;
    // True when PotentialParent is an ancestor of this node (at any depth).
    bool HasAsParent(const TQmTreeNode* PotentialParent) const;

    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // The child at Index; none outside 0..ChildCount()-1.
    TQmTreeNode* Child(int Index) const;
    TQmTreeNode* FirstChild() const { return Child(0); }
    TQmTreeNode* LastChild() const { return Child(ChildCount() - 1); }
    TQmTreeNode* NextSibling() const;
    TQmTreeNode* PrevSibling() const;

    TQmCheckType CheckType() const { return m_checkType; }
    Qt::CheckState CheckState() const { return m_checkState; }
    // Whether the text of the node wraps onto several lines.
    bool MultiLine() const { return m_multiLine; }

private:
    friend class TQmTreeModel;
    TQmTreeNode() = default;

    TQmTreeNode* m_parent = nullptr; // the hidden root has none
    std::vector<std::unique_ptr<TQmTreeNode>> m_children;
    int m_index = 0;
    TQmObject* m_object = nullptr;
    TQmCheckType m_checkType = TQmCheckType::None;
    Qt::CheckState m_checkState = Qt::Unchecked;
    bool m_multiLine = false;
};
