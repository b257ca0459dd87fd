// The catalogue tab's trees: what they show, the current objects, what a
// focus change in the catalogue tree shows beside it, double clicks and
// context menus.

#include "app/catalogue/uQualityCatalogue.h"
#include "app/catalogue/ufQuality.h"

#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int HeaderHeight = 22;
constexpr int QualityNodeHeight = 22;
constexpr int QualityColumnWidth = 480;

template <class T> T* ObjectOf(const TQmTreeNode* Node)
{
    return Node ? dynamic_cast<T*>(Node->Object()) : nullptr;
}

// The object of the nearest node at or above the focused node of Tree whose
// object is exactly of class T.
template <class T> T* CurrentOf(TQmTreeView* Tree)
{
    return ObjectOf<T>(FindParentOfClass<T>(Tree, Tree->FocusedNode()));
}

// Key handler of the trees with context menus: Ctrl+Up and Ctrl+Down are
// kept for the move actions, and Shift+F10 opens the focused row's menu as
// the menu key does.
void MenuTreeKeyDown(TQmTreeView* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    SwallowCtrlUpDown(Sender, Key, Shift);
    const Qt::KeyboardModifiers modifiers =
        Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (Key == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        Key = 0;
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(),
                                Sender->viewport()->mapToGlobal(QPoint()));
        QCoreApplication::sendEvent(Sender->viewport(), &event);
    }
}

void SetupHeader(TQmTreeView* Tree)
{
    Tree->SetHeaderVisible(true);
    Tree->header()->setFixedHeight(HeaderHeight);
    Tree->header()->setSectionsMovable(true);
}

} // namespace

// Set-up -------------------------------------------------------------------------

void TfQuality::SetupTrees()
{
    for (TQmTreeView* tree : {vstQuality, vstQualityScale, vstQuest, vstScale}) {
        InitTree(tree);
        tree->OnMeasureItem = &MeasureNodeHeight;
        tree->OnGetHint = &TreeGetHint;
    }
    // A focused row changes what the actions can do.
    for (TQmTreeView* tree : {vstQualityScale, vstQuest, vstScale})
        connect(tree, &TQmTreeView::FocusChanged, this, &TfQuality::RefreshActions);
    SetupQualityTree();
    SetupQuestTree();
    SetupScaleTree(vstQualityScale, 328);
    SetupScaleTree(vstScale, 353);
    connect(vstQualityScale, &TQmTreeView::ColumnDblClick, this,
            [this] { RunOperation([this] { ExecuteAction(qaQualityScaleEdit); }); });
    connect(vstScale, &TQmTreeView::ColumnDblClick, this,
            [this] { RunOperation([this] { ExecuteAction(qaScaleEdit); }); });
}

void TfQuality::SetupQualityTree()
{
    vstQuality->AddColumn(QStringLiteral("Раздел / Интегративный показатель / Критерий"),
                          QualityColumnWidth);
    // The one column fills the tree, whatever the pane's width.
    vstQuality->SetAutoSizeColumn(0);
    SetupHeader(vstQuality);
    vstQuality->SetDefaultNodeHeight(QualityNodeHeight);
    vstQuality->SetGridLines(true, false);
    vstQuality->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        if (Column == 0 && Node->Object())
            Text = Node->Object()->GetAsString(KeyTitle);
    };
    // A section's node brings its qualities, a quality's its criteria.
    vstQuality->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->SetMultiLine(Node, true);
        if (auto* section = ObjectOf<TQmSection>(Node))
            AddNodes(Sender, section->Qualities, Node, false);
        else if (auto* quality = ObjectOf<TQmQuality>(Node))
            AddNodes(Sender, quality->Crits, Node, false);
    };
    vstQuality->OnCompareNodes = &CompareByOrderPosition;
    vstQuality->OnBeforeItemErase = &ColorRowByClass;
    vstQuality->OnKeyDown = &MenuTreeKeyDown;
    vstQuality->OnGetPopupMenu = [this](TQmTreeView*, TQmTreeNode* Node, int, QMenu*& Menu) {
        Menu = Node ? PopupMenuOf(Node->Object()) : nullptr;
    };
    connect(vstQuality, &TQmTreeView::FocusChanged, this,
            [this](TQmTreeNode* Node) { RunOperation([&] { vstQualityChange(Node); }); });
    connect(vstQuality, &TQmTreeView::ColumnDblClick, this,
            [this](TQmTreeNode* Node, int, Qt::KeyboardModifiers Modifiers,
                   Qt::MouseButton Button) {
                RunOperation([&] { vstQualityColumnDblClick(Node, Modifiers, Button); });
            });
}

void TfQuality::SetupQuestTree()
{
    vstQuest->AddColumn(QStringLiteral("Задание / ответ"), 413, 200);
    vstQuest->AddColumn(QStringLiteral("Балл"), 50, 50, 100);
    vstQuest->AddColumn(QStringLiteral("№"), 40, 40, 100);
    vstQuest->SetAutoSizeColumn(0);
    SetupHeader(vstQuest);
    vstQuest->OnGetText = &QuestTreeGetText;
    vstQuest->OnInitNode = &QuestTreeInitNode;
    // A criterion's tasks by their position in it; the tasks of a whole
    // quality (no criterion current) by their number in the quality. A
    // task's answers always by their position.
    vstQuest->OnCompareNodes = [this](TQmTreeView* Sender, TQmTreeNode* Node1, TQmTreeNode* Node2,
                                      int Column, int& Result) {
        if (CurrentCrit() || ObjectOf<TQmQuestAnswer>(Node1))
            CompareByOrderPosition(Sender, Node1, Node2, Column, Result);
        else
            CompareByOrderInQuality(Sender, Node1, Node2, Column, Result);
    };
    vstQuest->OnBeforeItemErase = &ColorRowByClass;
    vstQuest->OnKeyDown = &MenuTreeKeyDown;
    vstQuest->OnGetPopupMenu = [this](TQmTreeView*, TQmTreeNode* Node, int, QMenu*& Menu) {
        Menu = Node ? PopupMenuOf(Node->Object()) : nullptr;
    };
    connect(vstQuest, &TQmTreeView::ColumnDblClick, this,
            [this](TQmTreeNode* Node, int, Qt::KeyboardModifiers Modifiers,
                   Qt::MouseButton Button) {
                RunOperation([&] { vstQuestColumnDblClick(Node, Modifiers, Button); });
            });
}

void TfQuality::SetupScaleTree(TQmTreeView* Tree, int DescriptionWidth)
{
    Tree->AddColumn(QStringLiteral("Баллов"), 100, 100, 180);
    Tree->AddColumn(QStringLiteral("Описание результата"), DescriptionWidth, 100, 3000);
    Tree->AddColumn(QStringLiteral("Цвет"), 50, 50, 60);
    Tree->SetAutoSizeColumn(1);
    SetupHeader(Tree);
    Tree->setRootIsDecorated(false);
    Tree->SetGridLines(false, true);
    Tree->OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
        const auto* scale = ObjectOf<TQmScale>(Node);
        if (!scale)
            return;
        if (Column == 0)
            Text = ScaleRangeText(scale);
        else if (Column == 1)
            Text = scale->GetAsString(KeyDescription);
    };
    Tree->OnInitNode = [](TQmTreeView* Sender, TQmTreeNode* Node) {
        Sender->SetMultiLine(Node, true);
    };
    // The description may take several lines: the row is as high as it needs.
    Tree->OnMeasureItem = [](TQmTreeView* Sender, TQmTreeNode* Node, int& NodeHeight) {
        MeasureNodeHeight(Sender, Node, NodeHeight);
        NodeHeight = std::max(NodeHeight, Sender->ComputeNodeHeight(Node, 1) + 4);
    };
    Tree->OnAfterCellPaint = [](TQmTreeView*, QPainter* Painter, TQmTreeNode* Node, int Column,
                                const QRect& CellRect) {
        const auto* scale = ObjectOf<TQmScale>(Node);
        if (Column == 2 && scale)
            Painter->fillRect(CellRect.adjusted(3, 3, -3, -3),
                              WinColorToQColor(scale->GetAsInteger(KeyColor)));
    };
    Tree->OnCompareNodes = [](TQmTreeView*, TQmTreeNode* Node1, TQmTreeNode* Node2, int Column,
                              int& Result) {
        const auto* scale1 = ObjectOf<TQmScale>(Node1);
        const auto* scale2 = ObjectOf<TQmScale>(Node2);
        Result = Column == 0 && scale1 && scale2 ? CompareScaleMarks(scale1, scale2) : 0;
    };
}

// Current objects ----------------------------------------------------------------

TQmSection* TfQuality::CurrentSection() const
{
    return CurrentOf<TQmSection>(vstQuality);
}

TQmQuality* TfQuality::CurrentQuality() const
{
    return CurrentOf<TQmQuality>(vstQuality);
}

TQmCrit* TfQuality::CurrentCrit() const
{
    return CurrentOf<TQmCrit>(vstQuality);
}

TQmQuest* TfQuality::CurrentQuest() const
{
    return CurrentOf<TQmQuest>(vstQuest);
}

TQmQuestAnswer* TfQuality::CurrentQuestAnswer() const
{
    return CurrentOf<TQmQuestAnswer>(vstQuest);
}

TQmScale* TfQuality::CurrentCritScale() const
{
    return ObjectOf<TQmScale>(vstScale->FocusedNode());
}

TQmScale* TfQuality::CurrentQualityScale() const
{
    return ObjectOf<TQmScale>(vstQualityScale->FocusedNode());
}

// What the trees show ------------------------------------------------------------

void TfQuality::ClearDetailTrees()
{
    ClearTree(vstQualityScale);
    ClearTree(vstScale);
    ClearTree(vstQuest);
}

void TfQuality::vstQualityChange(TQmTreeNode* Node)
{
    TQmObject* obj = NodeObject(vstQuality, Node);
    if (!obj)
        return;
    ClearDetailTrees();
    auto* quality = ObjectOf<TQmQuality>(FindParentOfClass<TQmQuality>(vstQuality, Node));
    if (auto* crit = dynamic_cast<TQmCrit*>(obj)) {
        if (quality)
            AddNodes(vstQualityScale, quality->Scales);
        ShowCrit(crit, quality);
    } else if (quality == obj) {
        AddNodes(vstQualityScale, quality->Scales);
    }
    SelectNode(vstQualityScale, vstQualityScale->GetFirst(), false, true);
    vstQualityScale->SortTree(0, Qt::DescendingOrder);
    UpdateCurrentLabels();
}

void TfQuality::ShowCrit(TQmCrit* Crit, TQmQuality* Quality)
{
    // Tasks and scale come fresh from the database each time.
    ReadCritAgain(Crit, Quality);
    AddNodes(vstQuest, Crit->Quests);
    vstQuest->SortTree(0, Qt::AscendingOrder);
    vstQuest->FullExpand();
    AddNodes(vstScale, Crit->Scales);
    vstScale->SortTree(0, Qt::DescendingOrder);
}

void TfQuality::UpdateCurrentLabels()
{
    const TQmQuality* quality = CurrentQuality();
    pnlQualityScale->setVisible(quality != nullptr);
    lblCurQuality->setText(quality ? quality->GetAsString(KeyTitle) : QString());
    const TQmCrit* crit = CurrentCrit();
    lblCurCrit->setVisible(crit != nullptr);
    lblCurCrit->setText(crit ? crit->GetAsString(KeyTitle) : QString());
}

void TfQuality::RefreshNode(TQmObject* Obj)
{
    TQmTreeNode* focused = vstQuality->FocusedNode();
    TQmTreeNode* node = NodeObject(vstQuality, focused) == Obj ? focused : FindNode(vstQuality, Obj);
    if (!node)
        return;
    if (dynamic_cast<TQmCrit*>(Obj)) {
        vstQualityChange(focused);
        return;
    }
    auto* section = dynamic_cast<TQmSection*>(Obj);
    auto* quality = dynamic_cast<TQmQuality*>(Obj);
    if (!section && !quality)
        return;
    // The views beside the tree may show objects that the read frees, and so
    // may the node's children: both let go of them first.
    ClearDetailTrees();
    vstQuality->DeleteChildren(node);
    if (quality) {
        ReadQualityAgain(quality);
        AddNodes(vstQuality, quality->Crits, node);
    } else {
        ReadSectionAgain(section);
        AddNodes(vstQuality, section->Qualities, node);
    }
    // Shown as the tab shows the catalogue when it opens: every level open,
    // so that a pasted quality shows its criteria at once.
    vstQuality->FullExpand(node);
    // A focused row inside the node has gone with its children: the node
    // takes the focus (and the views follow it).
    if (vstQuality->FocusedNode())
        vstQualityChange(vstQuality->FocusedNode());
    else
        SelectNode(vstQuality, node, false, true);
}

// Double clicks and menus --------------------------------------------------------

void TfQuality::vstQualityColumnDblClick(TQmTreeNode* Node, Qt::KeyboardModifiers Modifiers,
                                         Qt::MouseButton Button)
{
    if (!Node)
        return;
    if (CurrentCrit()) {
        ExecuteAction(qaCritEdit);
        return;
    }
    if (Modifiers != Qt::ControlModifier || Button != Qt::LeftButton ||
        !(CurrentQuality() || CurrentSection()))
        return;
    ExecuteAction(qaSQCEdit);
    // The double click has toggled the row's expansion: it goes back.
    if (TQmTreeNode* focused = vstQuality->FocusedNode())
        vstQuality->SetExpanded(focused, !vstQuality->Expanded(focused));
}

void TfQuality::vstQuestColumnDblClick(TQmTreeNode* Node, Qt::KeyboardModifiers Modifiers,
                                       Qt::MouseButton Button)
{
    if (!Node)
        return;
    if (CurrentQuestAnswer()) {
        ExecuteAction(qaQuestAnswerEdit);
        return;
    }
    if (Modifiers != Qt::ControlModifier || Button != Qt::LeftButton ||
        !ObjectOf<TQmQuest>(vstQuest->FocusedNode()))
        return;
    ExecuteAction(qaQAEdit);
    if (TQmTreeNode* focused = vstQuest->FocusedNode())
        vstQuest->SetExpanded(focused, !vstQuest->Expanded(focused));
}

QMenu* TfQuality::PopupMenuOf(const TQmObject* Obj) const
{
    if (dynamic_cast<const TQmQuest*>(Obj))
        return pmQuest;
    if (dynamic_cast<const TQmQuestAnswer*>(Obj))
        return pmQuestAnswer;
    if (dynamic_cast<const TQmCrit*>(Obj))
        return pmCrit;
    if (dynamic_cast<const TQmQuality*>(Obj))
        return pmQuality;
    if (dynamic_cast<const TQmSection*>(Obj))
        return pmSection;
    return nullptr;
}
