#pragma once

// The diagnostic-level window: the tree of levels (for instance the stages of
// a school year), where the teacher adds a level beside or under the focused
// one, edits its title and description, deletes it with its subtree and moves
// it among its siblings with the buttons or by dragging. Every change is
// written to the database at once, each in one transaction (a level with its
// subtree, a move with the renumbering); the window keeps no unsaved state.
// A change the database refused (another workplace changed or deleted a
// level meanwhile) reads the levels again, so the window shows what is
// stored.
//
// Every level is in exactly one list, its parent's Controls or ControlList
// for a top level, in the order of its row; after a change the positions of
// the sibling set concerned are 100, 200, 300...

#include "foundation/uObjects.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "foundation/widgets/ufQmForm.h"

#include <functional>

class QAction;
class QToolBar;
class QToolButton;
class TQmTreeNode;
class TQmTreeView;
enum class TQmDropMode;

class TfControls : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfControls(QWidget* Parent = nullptr);
    ~TfControls() override;

    // Shows the window modally; the caller reads the levels again afterwards.
    static int Execute();

    // The question before a level with recorded answers gets its first child
    // level (%1: the level's title).
    static QString AnsweredParentText();

    // The top levels, each owning its subtree; read when the window is made.
    TQmControlList ControlList;

    // The level dialog (TfControlParams::Execute); tests put their own here.
    std::function<int(TQmControl*)> EditLevel;

    // Operations of the actions --------------------------------------------------

    // A new level beside the focused row (Descendant false) or under it
    // (true); at the top level when no row is focused.
    void AddLevel(bool Descendant);
    void actCtrlEditExecute();
    void actCtrlDelExecute();
    // The focused row before its previous sibling (Direction < 1) or after its
    // next one.
    void DoMoveNode(int Direction);
    // Whether the focused level may be dropped at Target: a row that is
    // neither the dragged one nor inside its subtree.
    bool CanDrop(const TQmTreeNode* Target, TQmDropMode Mode) const;
    // The focused level becomes Target's sibling, before it when dropped
    // above it, else after it; the target's sibling set is renumbered and
    // every level of it saved. Nothing for a drop CanDrop refuses.
    void DropLevel(TQmTreeNode* Target, TQmDropMode Mode);

    TQmTreeView* vst = nullptr;
    QToolBar* tb = nullptr;
    QAction* actCtrlAdd = nullptr;
    QAction* actCrtlAddDescen = nullptr;
    QAction* actCtrlEdit = nullptr;
    QAction* actCtrlDel = nullptr;
    QAction* actCtrlMoveUp = nullptr;
    QAction* actCtrlMoveDown = nullptr;
    QAction* actHelp = nullptr;

protected:
    // Caption, the levels read and shown, the first row chosen, centred.
    void FormCreate() override;
    void UpdateActions() override;
    // Only the keys the shortcut table binds to an action of the window.
    bool FormKeyDown(QKeyEvent* Key) override;

private:
    void BuildActions();
    void BuildLayout();
    void SetupTree();
    // Reads the levels into the empty ControlList and shows them, all open.
    void LoadLevels();
    void AddLevelNodes(TQmControl* Level, TQmTreeNode* ParentNode);
    // The list that holds Level: its parent's Controls or ControlList.
    TQmControlList& ListOf(TQmControl* Level);
    TQmControl* LevelOf(const TQmTreeNode* Node) const;
    // The children of ParentNode (the top level when none) numbered 100,
    // 200... in row order, descending; each level whose position changes is
    // saved, all in one transaction, with Siblings (when given) as stored
    // (RenumberAndSave). False when nothing was stored.
    bool Renumber(TQmTreeNode* ParentNode, TQmStoredSiblings* Siblings = nullptr);
    // Reads the levels again and shows what is stored, the same level
    // focused where it still is: after a change the database refused.
    void ShowStored();
};
