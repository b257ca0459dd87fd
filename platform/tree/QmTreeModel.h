#pragma once

// The item model of the program's trees: a tree of nodes, each pointing to a
// borrowed model object. Cell texts, fonts and hints come from a provider that
// the view installs; the model itself keeps only the structure, the check
// boxes and the multi-line flags. Every change goes through the model so that
// views and persistent indexes follow it.

#include "platform/tree/QmTreeNode.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <functional>
#include <memory>

class TQmTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Supplies the data of a cell for a role (DisplayRole, FontRole...).
    using TDataProvider = std::function<QVariant(TQmTreeNode* Node, int Column, int Role)>;
    // -1, 0 or 1 as Node1 sorts before, with or after Node2.
    using TNodeCompare = std::function<int(TQmTreeNode* Node1, TQmTreeNode* Node2)>;

    explicit TQmTreeModel(QObject* Parent = nullptr);
    ~TQmTreeModel() override;

    void SetDataProvider(TDataProvider Provider);

    // Columns: at least one. Set them up before nodes are added.
    int ColumnCount() const { return static_cast<int>(m_titles.size()); }
    void SetColumnCount(int Count);
    QString ColumnTitle(int Column) const;
    void SetColumnTitle(int Column, const QString& Title);

    // Structure. A null parent or target stands for the top level. Nodes
    // passed in must belong to this model (EQmError otherwise).
    TQmTreeNode* AddChild(TQmTreeNode* Parent, TQmObject* Object);
    TQmTreeNode* InsertNode(TQmTreeNode* Target, TQmAttachMode Mode, TQmObject* Object);
    void SetNodeObject(TQmTreeNode* Node, TQmObject* Object);
    // Removes Node with its subtree; the objects are left alone.
    void DeleteNode(TQmTreeNode* Node);
    void DeleteChildren(TQmTreeNode* Node);
    void Clear();
    // Moves Node with its subtree. False when the move is impossible: no
    // target for a sibling mode, or a target inside Node's own subtree.
    bool MoveTo(TQmTreeNode* Node, TQmTreeNode* Target, TQmAttachMode Mode);
    // Reorders the children of Parent (and, when Recursive, of every node
    // below it) by Compare; nodes that compare equal keep their order.
    void Sort(TQmTreeNode* Parent, const TNodeCompare& Compare, Qt::SortOrder Order,
              bool Recursive);

    // Navigation over all nodes, collapsed ones included.
    int TopCount() const { return m_root->ChildCount(); }
    TQmTreeNode* TopNode(int Index) const { return m_root->Child(Index); }
    TQmTreeNode* GetFirst() const { return m_root->FirstChild(); }
    // The next node in pre-order; none after the last.
    TQmTreeNode* GetNext(const TQmTreeNode* Node) const;
    int TotalCount() const;
    bool Contains(const TQmTreeNode* Node) const;

    // Check boxes. InitNodeCheck sets the box of a node being initialised
    // without any event. SetCheckState is the normal check handling: with
    // automatic tri-state tracking, checking or unchecking a three-state node
    // gives its checkable descendants the same state, and each three-state
    // ancestor shows checked, unchecked or mixed by its children; NodeChecked
    // is then emitted for every node whose state changed, the node itself
    // first. False when the state was already State.
    void InitNodeCheck(TQmTreeNode* Node, TQmCheckType Type, Qt::CheckState State);
    bool SetCheckState(TQmTreeNode* Node, Qt::CheckState State);
    bool AutoTristateTracking() const { return m_autoTristate; }
    void SetAutoTristateTracking(bool Value) { m_autoTristate = Value; }

    void SetMultiLine(TQmTreeNode* Node, bool Value);

    QModelIndex IndexOf(const TQmTreeNode* Node, int Column = 0) const;
    TQmTreeNode* NodeOf(const QModelIndex& Index) const;

    // QAbstractItemModel
    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The check state of Node changed through the normal check handling.
    void NodeChecked(TQmTreeNode* Node);
    // Node has left the tree and is about to be destroyed (children before
    // their parent). Its object is not touched.
    void NodeFreeing(TQmTreeNode* Node);

private:
    TQmTreeNode* ParentOrRoot(TQmTreeNode* Node) const;
    QModelIndex ParentIndex(const TQmTreeNode* Parent) const;
    void CheckOwned(const TQmTreeNode* Node) const;
    TQmTreeNode* InsertAt(TQmTreeNode* Parent, int Row, TQmObject* Object);
    void RemoveRows(TQmTreeNode* Parent, int First, int Last);
    void FreeSubtree(TQmTreeNode* Node);
    bool IsInTree(const TQmTreeNode* Node) const;
    static void Reindex(TQmTreeNode* Parent, int From);
    void SortChildren(TQmTreeNode* Parent, const TNodeCompare& Compare, Qt::SortOrder Order,
                      bool Recursive);
    void ApplyCheck(TQmTreeNode* Node, Qt::CheckState State, std::vector<TQmTreeNode*>& Changed);
    void CheckDescendants(TQmTreeNode* Node, Qt::CheckState State,
                          std::vector<TQmTreeNode*>& Changed);
    void UpdateAncestors(TQmTreeNode* Node, std::vector<TQmTreeNode*>& Changed);

    std::unique_ptr<TQmTreeNode> m_root;
    QStringList m_titles;
    TDataProvider m_provider;
    bool m_autoTristate = true;
    quint64 m_removals = 0;
};
