/*
 * Implements the shared view routines. The tree event bodies work only on the model object that
 * each node borrows, and they leave their out-parameters alone when a node has no object. The
 * sibling loops go through ChildOf and ChildCountOf, where a null parent stands for the top level.
 * RenumberAndSave wraps RenumberChildren in one transaction and may first reconcile the tree with
 * the stored sibling set. The shortcut routines look up the ShortCuts() table, keyed by the form's
 * class name and the focused control's name. ConnectTreeCheckActions binds actions whose tag picks
 * the variant.
 */
#include "foundation/widgets/uQmViewUtils.h"

#include "foundation/uDBObjectsSiblings.h"
#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmGlobalsControls.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/ufQmForm.h"
#include "platform/desktop/QmDesktop.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QSet>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

// The dynamic property behind QmTag and SetQmTag; a property that was never set reads as 0 through
// toInt.
const char* const TagProperty = "Tag";

// When a node or its object is missing, Result keeps its incoming value. Example: positions 300
// and 100 give Result 200, so the first node sorts after the second.
void CompareByKey(TQmTreeNode* Node1, TQmTreeNode* Node2, const QString& Key, int& Result)
{
    if (!Node1 || !Node2 || !Node1->Object() || !Node2->Object())
        return;
    // Positions are small: the difference cannot overflow.
    Result = Node1->Object()->GetAsInteger(Key) - Node2->Object()->GetAsInteger(Key);
}

// A null Parent reads the model's top nodes, so the same loop numbers the top level and any branch
// alike.
TQmTreeNode* ChildOf(TQmTreeView* Tree, TQmTreeNode* Parent, int Index)
{
    return Parent ? Parent->Child(Index) : Tree->Model()->TopNode(Index);
}

int ChildCountOf(TQmTreeView* Tree, TQmTreeNode* Parent)
{
    return Parent ? Parent->ChildCount() : Tree->Model()->TopCount();
}

// A page of a tab control: the widget a QTabWidget shows through its stack.
bool IsTabPage(const QWidget* Widget)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is that stack,
    // and the stack's parent is the tab widget.
    const auto* stack = qobject_cast<const QStackedWidget*>(Widget->parentWidget());
    return stack && qobject_cast<const QTabWidget*>(stack->parentWidget());
}

bool IsPanelFormOrPage(const QWidget* Widget)
{
    // Windows, tab pages and group boxes count as containers at once; inherits also matches
    // classes derived from TfQmForm.
    if (Widget->isWindow() || IsTabPage(Widget) || qobject_cast<const QGroupBox*>(Widget))
        return true;
    if (Widget->inherits("TfQmForm"))
        return true;
    // A frame is a panel; trees, lists and edit boxes are frames too, but
    // scrolling controls, not panels.
    return qobject_cast<const QFrame*>(Widget) && !qobject_cast<const QAbstractScrollArea*>(Widget);
}

QAction* ActionOfItem(QObject* Item)
{
    // The action itself, else a tool button's default action, else a menu's own action; any other
    // object has none, and AddShortCutToHint then changes nothing.
    if (auto* action = qobject_cast<QAction*>(Item))
        return action;
    if (auto* button = qobject_cast<QToolButton*>(Item))
        return button->defaultAction();
    if (auto* menu = qobject_cast<QMenu*>(Item))
        return menu->menuAction();
    return nullptr;
}

const QToolBar* ToolBarOfItem(const QObject* Item)
{
    // An action is no widget, so its toolbar is taken from the objects it is associated with, and
    // the first toolbar listed wins; for a widget the search walks up from the item itself.
    if (const auto* action = qobject_cast<const QAction*>(Item)) {
        for (QObject* object : action->associatedObjects()) {
            if (auto* bar = qobject_cast<const QToolBar*>(object))
                return bar;
        }
        return nullptr;
    }
    for (const QObject* object = Item; object; object = object->parent()) {
        if (auto* bar = qobject_cast<const QToolBar*>(object))
            return bar;
    }
    return nullptr;
}

} // namespace

// Colours ----------------------------------------------------------------------

QColor WinColorToQColor(quint32 WinColor)
{
    // Each channel is masked to one byte and the top byte is dropped; the result is always opaque.
    return QColor(int(WinColor & 0xFF), int((WinColor >> 8) & 0xFF), int((WinColor >> 16) & 0xFF));
}

quint32 QColorToWinColor(const QColor& Color)
{
    // toRgb first converts a colour held as HSV or another spec; alpha is lost, so a round trip
    // yields an opaque colour.
    const QColor rgb = Color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

// Tags -------------------------------------------------------------------------

int QmTag(const QObject* Object)
{
    return Object ? Object->property(TagProperty).toInt() : 0;
}

void SetQmTag(QObject* Object, int Tag)
{
    if (Object)
        Object->setProperty(TagProperty, Tag);
}

// Tree event bodies ------------------------------------------------------------

void ColorRowByClass(TQmTreeView*, TQmTreeNode* Node, QColor& ItemColor,
                     TQmItemEraseAction& EraseAction)
{
    // dynamic_cast lets subclasses match, and the first test that matches in this order wins; rows
    // without an object, or of another class, return before either output is touched.
    const TQmObject* object = Node ? Node->Object() : nullptr;
    quint32 color = 0;
    if (dynamic_cast<const TQmSection*>(object))
        color = SectionRowColor;
    else if (dynamic_cast<const TQmQuality*>(object))
        color = QualityRowColor;
    else if (dynamic_cast<const TQmQuest*>(object))
        color = QuestRowColor;
    else
        return;
    ItemColor = WinColorToQColor(color);
    EraseAction = TQmItemEraseAction::Color;
}

void CompareByOrderPosition(TQmTreeView*, TQmTreeNode* Node1, TQmTreeNode* Node2, int, int& Result)
{
    CompareByKey(Node1, Node2, KeyOrderPosition, Result);
}

void CompareByOrderInQuality(TQmTreeView*, TQmTreeNode* Node1, TQmTreeNode* Node2, int, int& Result)
{
    CompareByKey(Node1, Node2, KeyOrderInQuality, Result);
}

void MeasureNodeHeight(TQmTreeView* Sender, TQmTreeNode* Node, int& NodeHeight)
{
    if (!Sender || !Node)
        return;
    // Example: column text 36 high with a default of 20 gives 40; text 10 high gives max(14, 20) =
    // 20.
    NodeHeight = std::max(Sender->ComputeNodeHeight(Node, 0) + 4, Sender->DefaultNodeHeight());
}

void StoreNodeChecked(TQmTreeView*, TQmTreeNode* Node)
{
    // A partly checked node is not equal to Qt::Checked, so it stores false.
    if (Node && Node->Object())
        Node->Object()->SetAsBoolean(KeyChecked, Node->CheckState() == Qt::Checked);
}

void SwallowCtrlUpDown(TQmTreeView*, int& Key, Qt::KeyboardModifiers Shift)
{
    // Only the four real modifiers are kept, so a keypad flag cannot block the match, while
    // Ctrl+Shift+Up still reaches the tree; setting Key to 0 is what hides the key from it.
    const Qt::KeyboardModifiers modifiers =
        Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier && (Key == Qt::Key_Up || Key == Qt::Key_Down))
        Key = 0;
}

void QuestTreeGetText(TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text)
{
    const TQmObject* obj = Node ? Node->Object() : nullptr;
    if (!obj)
        return;
    // Cells not listed leave Text as the tree passed it in.
    if (Column == 0)
        Text = obj->GetAsString(KeyTitle);
    else if (Column == 1 && dynamic_cast<const TQmQuestAnswer*>(obj))
        Text = obj->GetAsString(KeyMark);
    else if (Column == 2 && dynamic_cast<const TQmQuest*>(obj))
        Text = obj->GetAsString(KeyOrderInQuality);
}

void QuestTreeInitNode(TQmTreeView* Sender, TQmTreeNode* Node)
{
    if (!Sender || !Node)
        return;
    // The node is already being initialised, so the answers are added without an update of their
    // own; each answer node is initialised in turn as it is added.
    Sender->SetMultiLine(Node, true);
    if (auto* quest = dynamic_cast<TQmQuest*>(Node->Object()))
        AddNodes(Sender, quest->Answers, Node, false);
}

// Tree operations --------------------------------------------------------------

void RenumberChildren(TQmTreeNode* ParentNode, TQmTreeView* Tree,
                      const TQmSaveObjectCallback& SaveCallback)
{
    if (!Tree)
        return;
    // The counter advances before the object is checked, so a node without an object still takes a
    // slot: children A, an empty node and B get 100 and 300.
    int counter = 0;
    const int count = ChildCountOf(Tree, ParentNode);
    for (int i = 0; i < count; ++i) {
        TQmTreeNode* child = ChildOf(Tree, ParentNode, i);
        counter += 100;
        if (TQmObject* object = child->Object()) {
            // An unchanged position skips both the write and the callback, so renumbering an
            // already numbered tree saves nothing.
            if (object->GetAsInteger(KeyOrderPosition) != counter) {
                object->SetAsInteger(KeyOrderPosition, counter);
                if (SaveCallback)
                    SaveCallback(object);
            }
        }
        // The counter is local, so each nested sibling set starts again at 100.
        if (child->ChildCount() > 0)
            RenumberChildren(child, Tree, SaveCallback);
    }
}

namespace {

// The keys of the objects of Member's node and its siblings in Tree.
QSet<int> ShownSiblings(TQmTreeView* Tree, const TQmObject* Member)
{
    // Empty when Member has no node; a top-level node's parent is null, which ChildOf and
    // ChildCountOf read as the top level.
    QSet<int> keys;
    TQmTreeNode* node = FindNode(Tree, Member);
    if (!node)
        return keys;
    TQmTreeNode* parent = node->Parent();
    const int count = ChildCountOf(Tree, parent);
    for (int i = 0; i < count; ++i)
        if (const TQmObject* obj = ChildOf(Tree, parent, i)->Object())
            keys.insert(obj->GetAsInteger(KeyId));
    return keys;
}

// Siblings' set locked, their own writes done and the set read as stored:
// true when the positions still have to be numbered from the tree.
bool NumberStoredSiblings(TQmTreeView* Tree, TQmStoredSiblings& Siblings,
                          TFbTransaction* Transaction)
{
    // Without a valid set there is nothing to lock or read, so the tree's order is numbered as if
    // no Siblings were given.
    const TSiblingSet set = SiblingSetOf(Siblings.Member);
    if (!set.Valid())
        return true;
    TDBSiblingsCmd cmd(Transaction);
    // Locking comes before Write and before the read, so the action's own insert is part of the
    // set that is read back.
    LockSiblings(cmd, set);
    // A failing Write ends the action through EQmReported, not through a false return.
    if (Siblings.Write && !Siblings.Write(Transaction))
        throw EQmReported(QStringLiteral("RenumberAndSave"));
    const QList<TStoredSibling> stored = ReadSiblings(cmd, set);
    QSet<int> storedKeys;
    for (const TStoredSibling& sibling : stored)
        storedKeys.insert(sibling.Key);
    // Compared as sets, the same members in another order still count as equal, and the tree's
    // order is then saved.
    if (storedKeys == ShownSiblings(Tree, Siblings.Member))
        return true;
    // A move is replayed on the stored order; otherwise the new keys are placed after the stored
    // members.
    StorePositions(cmd, set,
                   Siblings.MovedKey > 0
                       ? OrderWithMove(stored, Siblings.MovedKey, Siblings.Direction)
                       : OrderWithNewLast(stored, Siblings.NewKeys),
                   stored);
    Siblings.Merged = true;
    return false;
}

} // namespace

bool RenumberAndSave(TQmTreeNode* ParentNode, TQmTreeView* Tree, const QString& Who,
                     const TQmSaveInTransaction& Save, TQmStoredSiblings* Siblings)
{
    // Without a tree there is nothing to number, and the action counts as stored.
    if (!Tree)
        return true;
    return RunInOneTransaction(Who, [&](TFbTransaction* Transaction) {
        // After a merge the stored positions are already written, so the lambda returns true
        // without numbering from the tree.
        if (Siblings && !NumberStoredSiblings(Tree, *Siblings, Transaction))
            return true;
        bool saved = true;
        // After the first failed save, later changed objects still take their new positions in
        // memory but are not passed to Save, and false is returned.
        RenumberChildren(ParentNode, Tree, [&](TQmObject* Obj) {
            if (saved)
                saved = Save(Obj, Transaction);
        });
        return saved;
    });
}

void MoveNode(TQmTreeView* Tree, int Direction)
{
    // A null tree is treated like a tree with no focused node.
    TQmTreeNode* node = Tree ? Tree->FocusedNode() : nullptr;
    if (!node)
        return;
    bool moved = false;
    // Direction 0 or below moves the node up, 1 or above moves it down; the scroll happens only
    // when MoveTo reports a move.
    if (Direction < 1) {
        if (TQmTreeNode* previous = node->PrevSibling())
            moved = Tree->MoveTo(node, previous, TQmAttachMode::InsertBefore);
    } else if (TQmTreeNode* next = node->NextSibling()) {
        moved = Tree->MoveTo(node, next, TQmAttachMode::InsertAfter);
    }
    if (moved)
        Tree->ScrollIntoView(node, false);
}

void CheckAllNodes(TQmTreeView* Tree, bool Checked)
{
    if (!Tree)
        return;
    const Qt::CheckState state = Checked ? Qt::Checked : Qt::Unchecked;
    // The check handlers may change the tree; each next node is taken after
    // the current one's change has been handled.
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node)) {
        // Nodes without a check box are skipped, so SetCheckState and its events run only for
        // nodes that show one.
        if (node->CheckType() != TQmCheckType::None)
            Tree->SetCheckState(node, state);
    }
    TQmTreeNode* focused = Tree->FocusedNode();
    if (!focused)
        focused = Tree->GetFirst();
    if (!focused)
        return;
    // Only one step up is taken: the hidden node is deselected and its parent gets the focus.
    if (!Tree->FullyVisible(focused)) {
        Tree->SetSelected(focused, false);
        if (focused->Parent())
            focused = focused->Parent();
    }
    SelectNode(Tree, focused, true, true);
}

// Form helpers -----------------------------------------------------------------

void AllowSplitterMove(const QSplitter* Splitter, int& NewSize, bool& Accept, const QWidget* Form,
                       int MinRest)
{
    if (!Splitter || !Form)
        return;
    // NewSize itself is never changed. Example: client 800, handle 5, MinRest 200: NewSize 500
    // leaves 295 and is accepted, NewSize 600 leaves 195 and is refused.
    Accept = Form->contentsRect().width() - (NewSize + Splitter->handleWidth()) > MinRest;
}

void FitPaneWidths(QWidget* LeftPane, QWidget* RightPane, const QWidget* Form, QSplitter* Splitter,
                   int MinLeft, int WantedRight)
{
    if (!LeftPane || !RightPane || !Form || !Splitter)
        return;
    if (RightPane->width() >= WantedRight)
        return;
    const int rest = Form->contentsRect().width() - Splitter->handleWidth() - WantedRight;
    // Example: client 1000, handle 6, WantedRight 300 gives rest 694, which is used only while the
    // left pane is wider than MinLeft.
    if (LeftPane->width() <= MinLeft || rest <= SplitterMinSize)
        return;
    const int left = Splitter->indexOf(LeftPane);
    const int right = Splitter->indexOf(RightPane);
    // Panes inside the splitter are sized through setSizes so that the splitter lays them out;
    // panes outside it are resized directly.
    if (left >= 0 && right >= 0) {
        QList<int> sizes = Splitter->sizes();
        sizes[left] = rest;
        sizes[right] = WantedRight;
        Splitter->setSizes(sizes);
    } else {
        RightPane->resize(WantedRight, RightPane->height());
        LeftPane->resize(rest, LeftPane->height());
    }
}

void AddShortCutToHint(QObject* Item, QString& Hint, const QString& Section,
                       const QString& SubSection)
{
    const QAction* action = ActionOfItem(Item);
    if (!action)
        return;
    QString text;
    ShortCuts().ShortCutsOf(Section, SubSection, action->objectName(), true, text);
    // Example: Hint "Save" with keys "Ctrl+S" becomes "Save", a line break, then "(Ctrl+S)".
    if (!text.isEmpty())
        Hint = Hint + CRLF + QStringLiteral("(") + text + QStringLiteral(")");
}

QAction* ActionByShortCut(const QWidget* Form, const QList<QAction*>& ActionList, int Key,
                          Qt::KeyboardModifiers Shift)
{
    if (!Form)
        return nullptr;
    // The section is the class name from the meta-object, so every form of one class shares its
    // bindings.
    const QString section = QString::fromLatin1(Form->metaObject()->className());
    // The control with the focus, when it lies in the form; else the one the
    // form last gave the focus to.
    const QWidget* active = QApplication::focusWidget();
    if (!active || !Form->isAncestorOf(active))
        active = Form->focusWidget();
    // With no focused control, or only the form itself focused, an empty subsection is passed.
    const QString subSection = active && active != Form ? active->objectName() : QString();
    QString name;
    if (!ShortCuts().FindAction(Key, Shift, section, subSection, name))
        return nullptr;
    // The table returns only a name; the action is found by that name in ActionList.
    return FindActionByName(name, ActionList);
}

QString FirstTreeNameNearItem(const QObject* Item)
{
    const QToolBar* bar = ToolBarOfItem(Item);
    if (!bar)
        return QString();
    // The search starts at the toolbar's parent and skips widgets that are not panels. The first
    // panel ends it whether or not it holds a tree, and only its direct children are checked.
    for (const QWidget* widget = bar->parentWidget(); widget; widget = widget->parentWidget()) {
        if (!IsPanelFormOrPage(widget))
            continue;
        for (const QObject* child : widget->children()) {
            if (const auto* tree = qobject_cast<const TQmTreeView*>(child))
                return tree->objectName();
        }
        return QString();
    }
    return QString();
}

void ShowHelpByTag(const QObject* Sender)
{
    HelpByContext(QmTag(Sender), true);
}

void ApplyDefaultFontSize(QWidget* Form)
{
    // Without user settings the size is 0 and the font is left as it is.
    const int size =
        UserSettings ? UserSettings->GetAsInteger(QStringLiteral("DefaultFontSize")) : 0;
    if (size <= 0)
        return;
    QFont sized = Form->font();
    sized.setPointSize(size);
    Form->setFont(sized);
}

void MaximizeInNarrowedWorkArea(QWidget* Window)
{
    // Closed before the timer ran: placing it would show it again.
    if (!Window->isVisible())
        return;
    // Example: a work area 1920 wide gives side 192 and a window 1536 wide before it is maximised.
    const QRect area = QmWorkArea(Window->geometry().center());
    const int side = area.width() / 10;
    Window->setGeometry(area.adjusted(side, 0, -side, 0));
    Window->showMaximized();
}

bool RunShortCutAction(TfQmForm* Form, QKeyEvent* Key)
{
    // The keypad flag is cleared so that keypad keys match the same bindings as the main keys.
    QAction* action =
        ActionByShortCut(Form, Form->actions(), Key->key(), Key->modifiers() & ~Qt::KeypadModifier);
    if (!action)
        return false;
    // Enabling is refreshed before the check so that isEnabled is current; a bound but disabled
    // action still reports the key as used.
    Form->RefreshActions();
    if (action->isEnabled())
        action->trigger();
    return true;
}

void ConnectTreeCheckActions(TfQmForm* Form, TQmTreeView* Tree, QAction* CheckAll,
                             QAction* UncheckAll, QAction* Expand, QAction* Collapse)
{
    // Tag 1 or above checks and 0 or below unchecks; connecting with Form as the context ends the
    // connections when Form is destroyed.
    for (QAction* action : {CheckAll, UncheckAll})
        QObject::connect(action, &QAction::triggered, Form, [Form, Tree, action] {
            Form->RunOperation([Tree, action] { CheckAllNodes(Tree, QmTag(action) >= 1); });
        });
    for (QAction* action : {Expand, Collapse})
        QObject::connect(action, &QAction::triggered, Form, [Form, Tree, action] {
            // The action's tag goes to ExpandCollapseLevel unchanged as the direction.
            Form->RunOperation([Tree, action] { ExpandCollapseLevel(Tree, QmTag(action)); });
        });
}
