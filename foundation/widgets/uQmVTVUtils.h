#pragma once

// Routines through which the windows fill, search, select and fold their
// trees. A tree node holds one borrowed pointer to a model object; the
// objects belong to the model lists of the window and outlive the nodes.

#include "foundation/uQmGlobalsObject.h"
#include "platform/tree/QmTreeView.h"

#include <QIcon>
#include <QList>
#include <QStringList>
#include <typeinfo>

// The handlers the tree routines install.
class TVTV
{
public:
    // Node-free handler: nodes only borrow their objects, so a node that
    // leaves the tree leaves its object to the list that owns it.
    static void FreeNode(TQmTreeView* Sender, TQmTreeNode* Node);
    // The same as CompareNodes below.
    static void CompareNodes(TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2,
                             int Column, int& Result);
};

// Prepares a tree to hold one borrowed object per node: installs the
// node-free handler that leaves the objects alone.
void InitTree(TQmTreeView* Tree);

// Adds a child of ParentNode (none: the top level) holding Obj, then
// initialises it, so the tree's node-init handler already sees the object.
// With WithUpdate, and when the tree is not already in an update, the
// addition runs inside BeginUpdate/EndUpdate.
TQmTreeNode* AddNode(TQmTreeView* Tree, TQmObject* Obj, TQmTreeNode* ParentNode = nullptr,
                     bool WithUpdate = true);
// AddNode for every object of List in list order, inside one update (same rule).
void AddNodes(TQmTreeView* Tree, const TQmObjectList& List, TQmTreeNode* ParentNode = nullptr,
              bool WithUpdate = true);
// Stores Obj in Node and initialises the node again (not its children).
void SetNodeObject(TQmTreeView* Tree, TQmTreeNode* Node, TQmObject* Obj);
// The object of Node; none for no node.
TQmObject* NodeObject(TQmTreeView* Tree, TQmTreeNode* Node);
TQmObject* FocusedObject(TQmTreeView* Tree);
// The first node in pre-order over all nodes (collapsed branches included)
// whose object is Obj itself; none for no object or when absent.
TQmTreeNode* FindNode(TQmTreeView* Tree, const TQmObject* Obj);
// A stored object told by its exact class and its "ID": the same object after
// its tree was read again. No class: no object.
struct TQmObjectKey
{
    const std::type_info* Class = nullptr;
    int Id = 0;
};
// Whether Obj is exactly of Key's class and has its "ID".
bool HasKey(const TQmObject* Obj, const TQmObjectKey& Key);
// The key of the focused node's object (none without one).
TQmObjectKey FocusedKey(TQmTreeView* Tree);
// The first node in the same order whose object has Key; none for no class.
TQmTreeNode* FindNodeOfKey(TQmTreeView* Tree, const TQmObjectKey& Key);
// False for no node. Otherwise clears the selection first when
// ClearSelection, focuses and selects Node, scrolls it into view centred
// when ScrollIntoView, and returns true.
bool SelectNode(TQmTreeView* Tree, TQmTreeNode* Node, bool ScrollIntoView = false,
                bool ClearSelection = true);
// FindNode, then SelectNode without scrolling, selection cleared; the node or none.
TQmTreeNode* SelectObject(TQmTreeView* Tree, const TQmObject* Obj);
// Removes every node (the objects stay), inside an update when WithUpdate.
void ClearTree(TQmTreeView* Tree, bool WithUpdate = true);
// The node to focus once Node is deleted: its next sibling, else its
// previous sibling, else its parent; none at the top level.
TQmTreeNode* NodeAfterDelete(TQmTreeView* Tree, TQmTreeNode* Node);
// Node itself or its nearest ancestor whose object is exactly of class Class
// (a subclass does not match); none when there is none or Node is none.
TQmTreeNode* FindParentOfClass(TQmTreeView* Tree, const std::type_info& Class, TQmTreeNode* Node);
template <class T> TQmTreeNode* FindParentOfClass(TQmTreeView* Tree, TQmTreeNode* Node)
{
    return FindParentOfClass(Tree, typeid(T), Node);
}
// Compare handler body: Result := the comparison of the texts of Column in
// the two nodes by the regional collation, ignoring case (-1, 0 or 1). Without
// a tree Result is left as it is.
void CompareNodes(TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2, int Column,
                  int& Result);
// Opens (Direction > 0) or closes one level of the whole tree: below the
// deepest level shown, or the deepest level shown. Then the focused node (the
// first node when none) is made the selected one; a focused node that the
// closing hid gives the focus to its nearest shown ancestor.
void ExpandCollapseLevel(TQmTreeView* Tree, int Direction, bool ClearSelection = true);

// A holder the catalogue tab keeps for its catalogue tree and button images.
class TVTVButtonController
{
public:
    TVTVButtonController(TQmTreeView* Tree, const QList<QIcon>* Images, int ImageWidth);

    QStringList Names;
    const QList<QIcon>* Images;
    TQmTreeView* Tree;
    int Spacing = 4;
    int ButtonSize = 24;
};
