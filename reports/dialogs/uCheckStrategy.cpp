/*
 * Spreads a changed check state through the tree: it first stores the node's state on its object,
 * then checks the parent when the node is checked, or unchecks each direct child when it is not.
 */
#include "reports/dialogs/uCheckStrategy.h"

#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

TVTVCheckStrategy::TVTVCheckStrategy(TQmTreeView* Tree, TQmTreeNode* Node)
    : m_tree(Tree), m_node(Node)
{}

void TVTVCheckStrategy::Check(bool Checked)
{
    if (!m_tree || !m_node)
        return;
    StoreNodeChecked(m_tree, m_node);
    if (Checked) {
        if (TQmTreeNode* parent = m_node->Parent())
            m_tree->SetCheckState(parent, Qt::Checked);
        return;
    }
    for (int i = 0; i < m_node->ChildCount(); ++i)
        m_tree->SetCheckState(m_node->Child(i), Qt::Unchecked);
}
