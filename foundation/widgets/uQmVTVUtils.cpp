/*
 * Helpers over a TQmTreeView whose nodes each point to a TQmObject. They add nodes, map between
 * nodes, objects and keys, handle selection and clearing, choose a node to focus after a deletion,
 * sort by column text, and expand or collapse one level. TUpdateGuard begins an update only when
 * the tree has none open, so AddNodes can call AddNode without nested updates. A key pairs an
 * object's dynamic type with its KeyId integer, so a node can be found by value rather than by
 * pointer.
 */
#include "foundation/widgets/uQmVTVUtils.h"

#include "foundation/uQmKeys.h"
#include "foundation/uQmRegional.h"

#include <algorithm>

void TVTV::FreeNode(TQmTreeView* Sender, TQmTreeNode* Node)
{
    // Nothing to release: the object belongs to its list.
    Q_UNUSED(Sender);
    Q_UNUSED(Node);
}

void TVTV::CompareNodes(TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2, int Column,
                        int& Result)
{
    ::CompareNodes(Sender, Node1, Node2, Column, Result);
}

void InitTree(TQmTreeView* Tree)
{
    // Only the free-node handler is installed here.
    if (Tree)
        Tree->OnFreeNode = &TVTV::FreeNode;
}

namespace {

// Begins an update for the lifetime of the guard when asked and the tree is
// not in one already; ends it on every way out.
class TUpdateGuard
{
public:
    TUpdateGuard(TQmTreeView* Tree, bool Wanted)
        : m_tree(Wanted && Tree && Tree->UpdateCount() == 0 ? Tree : nullptr)
    {
        if (m_tree)
            m_tree->BeginUpdate();
    }
    ~TUpdateGuard()
    {
        if (m_tree)
            m_tree->EndUpdate();
    }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    TQmTreeView* m_tree;
};

} // namespace

TQmTreeNode* AddNode(TQmTreeView* Tree, TQmObject* Obj, TQmTreeNode* ParentNode, bool WithUpdate)
{
    if (!Tree)
        return nullptr;
    TUpdateGuard update(Tree, WithUpdate);
    TQmTreeNode* node = Tree->AddChild(ParentNode, Obj);
    // The node is initialised only after its object is attached.
    Tree->InitNode(node);
    return node;
}

void AddNodes(TQmTreeView* Tree, const TQmObjectList& List, TQmTreeNode* ParentNode,
              bool WithUpdate)
{
    if (!Tree)
        return;
    TUpdateGuard update(Tree, WithUpdate);
    for (TQmObject* obj : List)
        AddNode(Tree, obj, ParentNode, WithUpdate);
}

void SetNodeObject(TQmTreeView* Tree, TQmTreeNode* Node, TQmObject* Obj)
{
    if (!Tree || !Node)
        return;
    Tree->SetNodeObject(Node, Obj);
    // The node is initialised again so it reflects the new object.
    Tree->InitNode(Node);
}

TQmObject* NodeObject(TQmTreeView* Tree, TQmTreeNode* Node)
{
    Q_UNUSED(Tree);
    return Node ? Node->Object() : nullptr;
}

TQmObject* FocusedObject(TQmTreeView* Tree)
{
    return Tree ? NodeObject(Tree, Tree->FocusedNode()) : nullptr;
}

TQmTreeNode* FindNode(TQmTreeView* Tree, const TQmObject* Obj)
{
    if (!Tree || !Obj)
        return nullptr;
    // This walks every node in GetFirst and GetNext order and compares object pointers.
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node)) {
        if (node->Object() == Obj)
            return node;
    }
    return nullptr;
}

bool HasKey(const TQmObject* Obj, const TQmObjectKey& Key)
{
    // The dynamic type must match exactly, so an object of a derived class never matches a key of
    // its base.
    return Obj && Key.Class && typeid(*Obj) == *Key.Class && Obj->GetAsInteger(KeyId) == Key.Id;
}

TQmObjectKey FocusedKey(TQmTreeView* Tree)
{
    const TQmObject* obj = FocusedObject(Tree);
    return obj ? TQmObjectKey{&typeid(*obj), obj->GetAsInteger(KeyId)} : TQmObjectKey{};
}

TQmTreeNode* FindNodeOfKey(TQmTreeView* Tree, const TQmObjectKey& Key)
{
    if (!Tree || !Key.Class)
        return nullptr;
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node)) {
        if (HasKey(node->Object(), Key))
            return node;
    }
    return nullptr;
}

bool SelectNode(TQmTreeView* Tree, TQmTreeNode* Node, bool ScrollIntoView, bool ClearSelection)
{
    if (!Tree || !Node)
        return false;
    // The selection is cleared first, so with ClearSelection set, Node ends up as the only
    // selected node. The result is false only for a null tree or node.
    if (ClearSelection)
        Tree->ClearSelection();
    Tree->SetFocusedNode(Node);
    Tree->SetSelected(Node, true);
    if (ScrollIntoView)
        Tree->ScrollIntoView(Node, true);
    return true;
}

TQmTreeNode* SelectObject(TQmTreeView* Tree, const TQmObject* Obj)
{
    TQmTreeNode* node = FindNode(Tree, Obj);
    // Nothing is scrolled. When the object is not found, the selection stays as it was and nullptr
    // is returned.
    SelectNode(Tree, node, false, true);
    return node;
}

void ClearTree(TQmTreeView* Tree, bool WithUpdate)
{
    if (!Tree)
        return;
    if (WithUpdate)
        Tree->BeginUpdate();
    Tree->Clear();
    if (WithUpdate)
        Tree->EndUpdate();
}

TQmTreeNode* NodeAfterDelete(TQmTreeView* Tree, TQmTreeNode* Node)
{
    Q_UNUSED(Tree);
    if (!Node)
        return nullptr;
    // The next sibling comes first, then the previous one, then the parent.
    if (TQmTreeNode* next = Node->NextSibling())
        return next;
    if (TQmTreeNode* previous = Node->PrevSibling())
        return previous;
    return Node->Parent();
}

TQmTreeNode* FindParentOfClass(TQmTreeView* Tree, const std::type_info& Class, TQmTreeNode* Node)
{
    Q_UNUSED(Tree);
    // The search starts at Node itself, so Node is returned when its own object has the class.
    for (TQmTreeNode* node = Node; node; node = node->Parent()) {
        const TQmObject* obj = node->Object();
        if (obj && typeid(*obj) == Class)
            return node;
    }
    return nullptr;
}

void CompareNodes(TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2, int Column,
                  int& Result)
{
    // Without a Sender, Result keeps its incoming value.
    if (!Sender)
        return;
    Result = CompareText(Sender->Text(Node1, Column), Sender->Text(Node2, Column));
}

void ExpandCollapseLevel(TQmTreeView* Tree, int Direction, bool ClearSelection)
{
    if (!Tree)
        return;
    // deepest is the highest level among the fully visible nodes. Expanding opens every node down
    // to that level, which shows one level more. Collapsing closes every node at level deepest - 1
    // or below it, which hides the deepest level.
    int deepest = 0;
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node)) {
        if (Tree->FullyVisible(node))
            deepest = std::max(deepest, node->Level());
    }
    Tree->BeginUpdate();
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node)) {
        if (Direction > 0) {
            if (node->Level() <= deepest)
                Tree->SetExpanded(node, true);
        } else if (node->Level() >= deepest - 1) {
            Tree->SetExpanded(node, false);
        }
    }
    Tree->EndUpdate();

    TQmTreeNode* focused = Tree->FocusedNode();
    if (!focused) {
        // A tree without a focused node gives the focus to its first node.
        focused = Tree->GetFirst();
        Tree->SetFocusedNode(focused);
    }
    if (focused && !Tree->FullyVisible(focused)) {
        // The focus moves up to the nearest ancestor still shown: one step is
        // not always enough when the focused node lay hidden already.
        Tree->SetSelected(focused, false);
        while (focused && !Tree->FullyVisible(focused))
            focused = focused->Parent();
        Tree->SetFocusedNode(focused);
    }
    // Scrolling happens only when a node is left to select.
    if (SelectNode(Tree, focused, false, ClearSelection))
        Tree->ScrollIntoView(focused, true);
}

TVTVButtonController::TVTVButtonController(TQmTreeView* Tree, const QList<QIcon>* Images,
                                           int ImageWidth)
    : Images(Images), Tree(Tree)
{
    // The image width is used as the button size.
    ButtonSize = ImageWidth;
}
