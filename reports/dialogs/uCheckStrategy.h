#pragma once

// How a check mark spreads through the level tree of the report options
// dialog: checking a level checks its parent (and so, through the check
// event the change raises again, every ancestor up to the top); unchecking a
// level unchecks its children (and so its whole subtree). Checking never
// checks children and unchecking never unchecks a parent. Each node's object
// keeps its "CHECKED" in step with its box.

class TQmTreeNode;
class TQmTreeView;

// Something whose check state has changed and that spreads the change.
class ICheckable
{
public:
    virtual ~ICheckable() = default;
    virtual void Check(bool Checked) = 0;
};

class TVTVCheckStrategy : public ICheckable
{
public:
    // Tree and the node whose check state has changed; both borrowed.
    TVTVCheckStrategy(TQmTreeView* Tree, TQmTreeNode* Node);

    // Checked: the node is now fully checked.
    void Check(bool Checked) override;

private:
    TQmTreeView* m_tree;
    TQmTreeNode* m_node;
};
