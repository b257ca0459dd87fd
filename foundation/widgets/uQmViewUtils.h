#pragma once

// Routines the views and the report dialogs share: bodies of tree events that
// several trees bind (row colour by object class, ordering by position, row
// height, check marks stored into the objects, keys kept from the tree), the
// renumbering and moving of ordered siblings, checking every node, splitter
// and pane width rules, the keys shown in toolbar hints, the lookup of an
// action through the shortcut table and the help buttons.

#include "platform/tree/QmTreeView.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
class QObject;
class QSplitter;
class QWidget;
class TFbTransaction;
class TQmObject;
class TQmTreeView;
class TfQmForm;

// Colours ----------------------------------------------------------------------

// Colours stored in the database and given as numbers are Windows colour
// values 0x00BBGGRR: red in the lowest byte, blue in the third.
QColor WinColorToQColor(quint32 WinColor);
quint32 QColorToWinColor(const QColor& Color);

// Row colours of the catalogue trees.
inline constexpr quint32 SectionRowColor = 0x6FDDFF; // red FF, green DD, blue 6F
inline constexpr quint32 QualityRowColor = 0xB1DDD1; // red D1, green DD, blue B1
inline constexpr quint32 QuestRowColor = 0xD8E9EC;   // red EC, green E9, blue D8

// Tags -------------------------------------------------------------------------

// The number a control or an action carries to pick the variant of a shared
// handler (help topic, report kind, direction...), kept as its property "Tag";
// 0 when none was set.
int QmTag(const QObject* Object);
void SetQmTag(QObject* Object, int Tag);

// Tree event bodies ------------------------------------------------------------

// Before-erase handler body: a section, quality or task row (subclasses
// included) is filled with its class colour; any other row keeps both values.
void ColorRowByClass(TQmTreeView* Sender, TQmTreeNode* Node, QColor& ItemColor,
                     TQmItemEraseAction& EraseAction);
// Compare handler bodies: when both nodes carry objects, Result := the first
// object's "ORDER_POSITION" (or "ORDER_IN_QUALITY") minus the second's, as
// integers; otherwise Result stays as it is.
void CompareByOrderPosition(TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2, int Column,
                            int& Result);
void CompareByOrderInQuality(TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2,
                             int Column, int& Result);
// Measure handler body: the height of column 0's text laid out on as many
// lines as it needs, plus 4; never below the tree's default row height.
void MeasureNodeHeight(TQmTreeView* Sender, TQmTreeNode* Node, int& NodeHeight);
// Check handler body: the node's object gets "CHECKED" "1" when the node is
// plainly checked, "0" when unchecked or mixed.
void StoreNodeChecked(TQmTreeView* Sender, TQmTreeNode* Node);
// Hint handler body: the tree's own hint stays.
inline void TreeGetHint(TQmTreeView*, TQmTreeNode*, int, QString&) {}
// Key handler body: Ctrl+Up and Ctrl+Down (Ctrl alone) are kept from the tree,
// so that they reach the move actions instead of moving the focus.
void SwallowCtrlUpDown(TQmTreeView* Sender, int& Key, Qt::KeyboardModifiers Shift);
// Text handler body of a task tree (tasks with their answers below): column 0
// the title, column 1 an answer's "MARK", column 2 a task's
// "ORDER_IN_QUALITY", as stored; other cells empty.
void QuestTreeGetText(TQmTreeView* Sender, TQmTreeNode* Node, int Column, QString& Text);
// Init handler body of a task tree: every row may take several lines, and a
// task's row brings its answers as child rows.
void QuestTreeInitNode(TQmTreeView* Sender, TQmTreeNode* Node);

// Tree operations --------------------------------------------------------------

// Called with each object whose position changed (the views pass
// SaveObjectByClass, which saves it at once).
using TQmSaveObjectCallback = std::function<void(TQmObject* Obj)>;

// Numbers the children of ParentNode (none: the top level) 100, 200, 300... in
// tree order, descending into every child that has children (each sibling set
// numbered from 100 again). Only an object whose "ORDER_POSITION" changes gets
// the new number and goes to SaveCallback (when given).
void RenumberChildren(TQmTreeNode* ParentNode, TQmTreeView* Tree,
                      const TQmSaveObjectCallback& SaveCallback);
// RenumberChildren as one teacher's action: every object whose position
// changed is saved by Save in one transaction (uQmIBDatabase.h
// RunInOneTransaction, Who naming it in a failure's box), stored all or
// nothing. When a save fails (it has said why) nothing is stored, while the
// objects keep their new positions: the caller then reads the tree again from
// the database. True when stored.
using TQmSaveInTransaction = std::function<bool(TQmObject* Obj, TFbTransaction* Transaction)>;
// One set of siblings that the action adds to or moves within, as another
// workplace may change it at the same time (foundation/uDBObjectsSiblings.h).
struct TQmStoredSiblings
{
    // Any member of the set, as the tree holds it: the set is its parent's
    // children in the database, and its siblings in the tree.
    TQmObject* Member = nullptr;
    // The action's own writes, run once the set is locked (the new object's
    // insert); nothing when empty. False: not stored (the command has said
    // why).
    std::function<bool(TFbTransaction* Transaction)> Write;
    // The members this action adds, and the member it moves (0: none) with
    // its direction (as MoveNode's).
    QList<int> NewKeys;
    int MovedKey = 0;
    int Direction = 0;
    // Set when the stored set held other members than the tree (another
    // workplace added or removed one meanwhile): the positions were written
    // from the stored set, with the new members last or the moved one moved
    // among the stored ones; the caller shows what is stored.
    bool Merged = false;
};
// RenumberAndSave, with Siblings (when given) as stored: in the same
// transaction, first, the set is locked and Siblings.Write runs; the set is
// then read as stored. When it holds the tree's siblings of Siblings.Member,
// the tree's order is numbered and saved as without Siblings; otherwise the
// stored set is numbered (see Merged) and the tree left as it is.
bool RenumberAndSave(TQmTreeNode* ParentNode, TQmTreeView* Tree, const QString& Who,
                     const TQmSaveInTransaction& Save, TQmStoredSiblings* Siblings = nullptr);
// Moves the focused node with its subtree one place among its siblings:
// before its previous sibling when Direction is below 1, else after its next
// sibling; then scrolls it into view. Without a sibling that way, or without
// a focused node, nothing happens (the node never leaves its parent).
void MoveNode(TQmTreeView* Tree, int Direction);
// Checks (Checked) or unchecks every node that has a check box, each change
// through the tree's normal check handling so its check events run. Then the
// first node is focused when none is, a focused node hidden in a collapsed
// branch hands the focus to its parent, and the focused node is selected
// alone and scrolled into view centred.
void CheckAllNodes(TQmTreeView* Tree, bool Checked);

// Form helpers -----------------------------------------------------------------

// Whether a splitter may move to NewSize: only while more than MinRest pixels
// of Form's client width stay right of it (client width - (NewSize + the
// splitter's handle width) > MinRest).
void AllowSplitterMove(const QSplitter* Splitter, int& NewSize, bool& Accept, const QWidget* Form,
                       int MinRest);
// When the right pane is narrower than WantedRight: Rest := client width of
// Form - the splitter's handle width - WantedRight; when the left pane is wider
// than MinLeft and Rest is above the splitter's minimum pane size, the right
// pane gets WantedRight and the left pane Rest. Otherwise nothing changes.
void FitPaneWidths(QWidget* LeftPane, QWidget* RightPane, const QWidget* Form, QSplitter* Splitter,
                   int MinLeft, int WantedRight);
// The smallest width the splitter leaves a pane.
inline constexpr int SplitterMinSize = 30;

// The keys the shortcut table binds to Item's action in Section (and
// Section.SubSection) go on a second hint line: Hint + CR LF + "(" + keys + ")".
// Nothing changes without an action or without keys. Item is an action, or a
// toolbar button or menu that shows one.
void AddShortCutToHint(QObject* Item, QString& Hint, const QString& Section,
                       const QString& SubSection);
// The action of ActionList that the shortcut table binds to the key in the
// section of Form's class name, the focused control's own section first;
// nullptr when none.
QAction* ActionByShortCut(const QWidget* Form, const QList<QAction*>& ActionList, int Key,
                          Qt::KeyboardModifiers Shift);
// The name of the tree a toolbar item serves: from the item to its toolbar,
// up through the toolbar's parents to the first panel (a frame that is no
// scrolling control, or a group box), form or tab page, and there the name of
// the first directly contained tree; empty when there is none.
QString FirstTreeNameNearItem(const QObject* Item);
// Opens the help topic numbered by Sender's tag, errors shown.
void ShowHelpByTag(const QObject* Sender);

// The user setting "DefaultFontSize", when it is above 0, becomes the point
// size of Form's font.
void ApplyDefaultFontSize(QWidget* Form);
// The placement of the report option windows once they are on the screen:
// the work area of Window's screen narrowed by a tenth of its width on each
// side, then maximised. Nothing for a window that is no longer visible.
void MaximizeInNarrowedWorkArea(QWidget* Window);
// A form's keys through the shortcut table: the action of Form's actions
// bound to Key runs, when enabled once the form's enabling is brought up to
// date; true when one is bound (the key is used).
bool RunShortCutAction(TfQmForm* Form, QKeyEvent* Key);
// The tree actions of the report option windows, each run through Form's
// RunOperation: CheckAll and UncheckAll check or uncheck every node
// (CheckAllNodes, by the sign of the action's tag), Expand and Collapse open
// or close one level (ExpandCollapseLevel, the tag is the direction).
void ConnectTreeCheckActions(TfQmForm* Form, TQmTreeView* Tree, QAction* CheckAll,
                             QAction* UncheckAll, QAction* Expand, QAction* Collapse);
