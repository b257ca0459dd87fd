// Tree helpers: filling through the node-init handler, searching, selecting,
// clearing, the focus after a delete, class lookups, text collation and the
// level-wise expanding and collapsing.

#include "foundation/widgets/uQmVTVUtils.h"
#include "tests/support/QmTestSupport.h"

namespace {

// A catalogue-like object: a title and an owning list of children, as the
// model classes keep them. Counts the objects alive.
class TItem : public TQmObject
{
public:
    // Stores Title under TITLE and counts the object as alive; the destructor uncounts it, so
    // Alive shows whether clearing a tree destroyed any objects.
    explicit TItem(const QString& Title)
    {
        SetAsString(QStringLiteral("TITLE"), Title);
        ++Alive;
    }
    ~TItem() override { --Alive; }
    TItem* Add(const QString& Title)
    {
        // The new child is owned by Children; the pointer returned is only a view of it.
        return static_cast<TItem*>(Children.Add(std::make_unique<TItem>(Title)));
    }
    TQmObjectList Children;
    static int Alive;
};
int TItem::Alive = 0;

// Same as TItem except for its type, so exact-class lookups can tell them apart.
class TSubItem : public TItem
{
public:
    using TItem::TItem;
};

class TOtherItem : public TItem
{
public:
    using TItem::TItem;
};

// A window's tree over a list of items: the node-init handler adds the
// children of each item, as the views do.
class TView
{
public:
    TView()
    {
        // Prepares the tree before the handlers below are set.
        InitTree(&Tree);
        // Column 0 shows TITLE and any other column shows ALT; a node without an object leaves
        // Text as it was.
        Tree.OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
            if (Node->Object())
                Text = Node->Object()->GetAsString(Column == 0 ? QStringLiteral("TITLE")
                                                               : QStringLiteral("ALT"));
        };
        // Logs each node's title and the tree's update count at the moment it is initialised, then
        // adds the item's children under it, so filling a list recurses into the whole subtree in
        // pre-order.
        Tree.OnInitNode = [this](TQmTreeView* Sender, TQmTreeNode* Node) {
            Inits << Sender->Text(Node, 0);
            UpdateCounts << Sender->UpdateCount();
            if (auto* item = dynamic_cast<TItem*>(NodeObject(Sender, Node)))
                AddNodes(Sender, item->Children, Node, false);
        };
    }

    TItem* Add(const QString& Title)
    {
        return static_cast<TItem*>(Items.Add(std::make_unique<TItem>(Title)));
    }

    // A(A1(A11) A2 A3) B(B1)
    void BuildSample()
    {
        TItem* a = Add(QStringLiteral("A"));
        a->Add(QStringLiteral("A1"))->Add(QStringLiteral("A11"));
        a->Add(QStringLiteral("A2"));
        a->Add(QStringLiteral("A3"));
        Add(QStringLiteral("B"))->Add(QStringLiteral("B1"));
        // Adds only the top level; the init handler brings in A1, A11 and the rest.
        AddNodes(&Tree, Items);
    }

    TQmTreeNode* Node(const QString& Title)
    {
        // Walks all nodes in pre-order and returns the first with that title, collapsed branches
        // included; an empty title matches no node and gives nullptr.
        for (TQmTreeNode* n = Tree.GetFirst(); n; n = Tree.GetNext(n)) {
            if (Tree.Text(n, 0) == Title)
                return n;
        }
        return nullptr;
    }

    // A null node gives an empty string, which the data tables use for "no node".
    QString Title(TQmTreeNode* Node) { return Node ? Tree.Text(Node, 0) : QString(); }

    QString Dump(TQmTreeNode* Parent = nullptr)
    {
        QStringList parts;
        for (TQmTreeNode* n = Tree.GetFirstChild(Parent); n; n = n->NextSibling())
            parts << Title(n) + (n->ChildCount() ? QLatin1Char('(') + Dump(n) + QLatin1Char(')')
                                                 : QString());
        return parts.join(QLatin1Char(' '));
    }

    // The titles of the nodes for which Test holds, in pre-order.
    QStringList Where(const std::function<bool(TQmTreeNode*)>& Test)
    {
        QStringList titles;
        for (TQmTreeNode* n = Tree.GetFirst(); n; n = Tree.GetNext(n)) {
            if (Test(n))
                titles << Title(n);
        }
        return titles;
    }

    // Members are destroyed in reverse order, so Tree goes before the Items its nodes point at.
    TQmObjectList Items;
    TQmTreeView Tree;
    QStringList Inits;
    QList<int> UpdateCounts;
};

} // namespace

class TestQmVTVUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void AddNodesInitialisesEachNodeWithItsObject()
    {
        TView v;
        v.BuildSample();
        QCOMPARE(v.Dump(), QStringLiteral("A(A1(A11) A2 A3) B(B1)"));
        // Each node already held its object when it was initialised, and the
        // whole filling ran inside one update.
        QCOMPARE(v.Inits, QStringList({"A", "A1", "A11", "A2", "A3", "B", "B1"}));
        // Seven nodes, each initialised at update count 1, so the whole fill ran inside one
        // update, which was closed afterwards.
        QCOMPARE(v.UpdateCounts, QList<int>(7, 1));
        QCOMPARE(v.Tree.UpdateCount(), 0);

        // Inside an update the caller began, AddNode leaves that update open.
        v.Inits.clear();
        v.UpdateCounts.clear();
        v.Tree.BeginUpdate();
        // Here the init handler sees the caller's count of 1 and no deeper one.
        TQmTreeNode* c = AddNode(&v.Tree, v.Add(QStringLiteral("C")), nullptr, true);
        QCOMPARE(v.Tree.UpdateCount(), 1);
        v.Tree.EndUpdate();
        QCOMPARE(v.Tree.UpdateCount(), 0);
        AddNode(&v.Tree, v.Items.First(), c, false);
        // C has no children, so it gives one init at 1; adding A under C after the update has
        // ended initialises A, A1, A11, A2 and A3 at 0, for six entries in all.
        QCOMPARE(v.UpdateCounts, QList<int>({1, 0, 0, 0, 0, 0}));
        // The same object A is now shown at two nodes.
        QCOMPARE(v.Dump(), QStringLiteral("A(A1(A11) A2 A3) B(B1) C(A(A1(A11) A2 A3))"));
    }

    void SetNodeObjectInitialisesTheNodeAgain()
    {
        TView v;
        v.BuildSample();
        TQmTreeNode* b1 = v.Node(QStringLiteral("B1"));
        TItem* other = v.Add(QStringLiteral("D"));
        v.Inits.clear();
        SetNodeObject(&v.Tree, b1, other);
        QCOMPARE(NodeObject(&v.Tree, b1), other);
        // Only D is initialised again; it has no children to add.
        QCOMPARE(v.Inits, QStringList({"D"}));
        // A null node has no object.
        QCOMPARE(NodeObject(&v.Tree, nullptr), nullptr);

        QCOMPARE(FocusedObject(&v.Tree), nullptr);
        SelectNode(&v.Tree, b1);
        // With nothing focused, FocusedObject is null; SelectNode focuses the node as well as
        // selecting it.
        QCOMPARE(FocusedObject(&v.Tree), other);
    }

    void FindNodeLooksIntoCollapsedBranches()
    {
        TView v;
        v.BuildSample();
        auto* a = static_cast<TItem*>(v.Items.First());
        auto* a1 = static_cast<TItem*>(a->Children.First());
        TQmObject* a11 = a1->Children.First();
        QVERIFY(!v.Tree.Expanded(v.Node(QStringLiteral("A"))));
        TQmTreeNode* found = FindNode(&v.Tree, a11);
        QVERIFY(found);
        QCOMPARE(found->Object(), a11);
        // FindNode reaches A11 inside collapsed A and A1 without expanding them.
        QVERIFY(!v.Tree.FullyVisible(found));

        // An object shown twice is found at its first node in pre-order.
        TQmTreeNode* second = AddNode(&v.Tree, a1, v.Node(QStringLiteral("B")));
        QCOMPARE(FindNode(&v.Tree, a1), v.Node(QStringLiteral("A1")));
        QVERIFY(FindNode(&v.Tree, a1) != second);

        TItem absent(QStringLiteral("Z"));
        QCOMPARE(FindNode(&v.Tree, &absent), nullptr);
        QCOMPARE(FindNode(&v.Tree, nullptr), nullptr);
    }

    void SelectingNodesAndObjects()
    {
        TView v;
        v.BuildSample();
        // A null node is not selected, and the call returns false.
        QVERIFY(!SelectNode(&v.Tree, nullptr));
        QVERIFY(SelectNode(&v.Tree, v.Node(QStringLiteral("A"))));
        // With these two false arguments, A stays selected while B is added and takes the focus.
        QVERIFY(SelectNode(&v.Tree, v.Node(QStringLiteral("B")), false, false));
        QCOMPARE(v.Where([&](TQmTreeNode* n) { return v.Tree.Selected(n); }),
                 QStringList({"A", "B"}));
        QCOMPARE(v.Tree.FocusedNode(), v.Node(QStringLiteral("B")));

        auto* a = static_cast<TItem*>(v.Items.First());
        TQmObject* a2 = a->Children.Items(1);
        TQmTreeNode* node = SelectObject(&v.Tree, a2);
        QCOMPARE(node, v.Node(QStringLiteral("A2")));
        // SelectObject replaces the whole selection with the one node.
        QCOMPARE(v.Where([&](TQmTreeNode* n) { return v.Tree.Selected(n); }), QStringList({"A2"}));
        QCOMPARE(v.Tree.FocusedNode(), node);
        QVERIFY(!v.Tree.FullyVisible(node)); // no scrolling: the branch stays closed

        TItem absent(QStringLiteral("Z"));
        QCOMPARE(SelectObject(&v.Tree, &absent), nullptr);
        // An object not in the tree returns null and leaves the focus where it was.
        QCOMPARE(v.Tree.FocusedNode(), node);

        // With the third argument true, the node is made fully visible, which opens A and A1.
        QVERIFY(SelectNode(&v.Tree, v.Node(QStringLiteral("A11")), true));
        QVERIFY(v.Tree.FullyVisible(v.Node(QStringLiteral("A11"))));
    }

    void ClearingAndDeletingLeaveTheObjects()
    {
        // Counted relative to the start, so objects still alive from other tests do not matter.
        const int before = TItem::Alive;
        {
            TView v;
            v.BuildSample();
            QCOMPARE(TItem::Alive, before + 7);
            SelectNode(&v.Tree, v.Node(QStringLiteral("A1")));
            v.Tree.DeleteNode(v.Node(QStringLiteral("A")));
            // Deleting A also removes the focused A1 inside it, leaving no focus.
            QCOMPARE(v.Tree.FocusedNode(), nullptr);
            ClearTree(&v.Tree);
            QCOMPARE(v.Tree.TotalCount(), 0);
            QCOMPARE(v.Tree.UpdateCount(), 0);
            // Neither the delete nor ClearTree destroyed any item; the items' owning lists still
            // hold all seven.
            QCOMPARE(TItem::Alive, before + 7);
            QCOMPARE(v.Items.Count(), 2);
            auto* a = static_cast<TItem*>(v.Items.First());
            QCOMPARE(a->Children.Count(), 3);
            QCOMPARE(a->Children.First()->GetAsString(QStringLiteral("TITLE")),
                     QStringLiteral("A1"));
            // The tree can be filled again from the same objects.
            AddNodes(&v.Tree, v.Items);
            QCOMPARE(v.Dump(), QStringLiteral("A(A1(A11) A2 A3) B(B1)"));
        }
        // The items die only with the view that owns them.
        QCOMPARE(TItem::Alive, before);
    }

    void NodeAfterDelete_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("next");
        // clang-format off
        QTest::newRow("middle child: next sibling") << "A2" << "A3";
        QTest::newRow("last child: previous sibling") << "A3" << "A2";
        QTest::newRow("only child: parent") << "A11" << "A1";
        QTest::newRow("first top node: next") << "A" << "B";
        QTest::newRow("last top node: previous") << "B" << "A";
        // Node("") is null, NodeAfterDelete returns null, and Title turns that into "".
        QTest::newRow("no node") << "" << "";
        // clang-format on
    }

    void NodeAfterDelete()
    {
        QFETCH(QString, node);
        QFETCH(QString, next);
        TView v;
        v.BuildSample();
        QCOMPARE(v.Title(::NodeAfterDelete(&v.Tree, v.Node(node))), next);
    }

    void NodeAfterDeleteOfTheOnlyTopNodeIsNone()
    {
        TView v;
        AddNode(&v.Tree, v.Add(QStringLiteral("A")));
        // With no sibling and no parent, there is nothing to move to.
        QCOMPARE(::NodeAfterDelete(&v.Tree, v.Tree.GetFirst()), nullptr);
    }

    void FindParentOfClassMatchesTheExactClass_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("found");
        // clang-format off
        QTest::newRow("itself") << "S" << "sub" << "S";
        QTest::newRow("base class skips the subclass") << "S" << "item" << "P";
        QTest::newRow("further up") << "S" << "other" << "O";
        QTest::newRow("from a leaf") << "L" << "sub" << "S";
        // From P, S lies below, and the search never looks downwards.
        QTest::newRow("never downwards") << "P" << "sub" << "";
        QTest::newRow("no node") << "" << "item" << "";
        // clang-format on
    }

    void FindParentOfClassMatchesTheExactClass()
    {
        QFETCH(QString, start);
        QFETCH(QString, cls);
        QFETCH(QString, found);
        // O (other) > P (item) > S (sub) > L (other)
        TQmObjectList objects;
        TView v;
        // Objects is declared before v, so the tree is destroyed before the objects its nodes
        // point at.
        TQmObject* o = objects.Add(std::make_unique<TOtherItem>(QStringLiteral("O")));
        TQmObject* p = objects.Add(std::make_unique<TItem>(QStringLiteral("P")));
        TQmObject* s = objects.Add(std::make_unique<TSubItem>(QStringLiteral("S")));
        TQmObject* l = objects.Add(std::make_unique<TOtherItem>(QStringLiteral("L")));
        // Each AddNode returns the new node, which becomes the parent of the next one, building
        // the chain O > P > S > L; none of these items has children.
        AddNode(&v.Tree, l, AddNode(&v.Tree, s, AddNode(&v.Tree, p, AddNode(&v.Tree, o))));
        // "item" and any other value map to TItem.
        const std::type_info& type = cls == QLatin1String("sub")     ? typeid(TSubItem)
                                     : cls == QLatin1String("other") ? typeid(TOtherItem)
                                                                     : typeid(TItem);
        QCOMPARE(v.Title(FindParentOfClass(&v.Tree, type, v.Node(start))), found);
        if (cls == QLatin1String("item"))
            QCOMPARE(FindParentOfClass<TItem>(&v.Tree, v.Node(start)),
                     FindParentOfClass(&v.Tree, type, v.Node(start)));
    }

    void CompareNodesSortsByRegionalCollation_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("result");
        QTest::newRow("ascending")
            << 0 << int(Qt::AscendingOrder) << "Арбуз арбуз Берёза вишня груша Дыня яблоко";
        QTest::newRow("descending")
            << 0 << int(Qt::DescendingOrder) << "яблоко Дыня груша вишня Берёза Арбуз арбуз";
        QTest::newRow("by the texts of another column")
            << 1 << int(Qt::AscendingOrder) << "груша вишня Арбуз Берёза арбуз яблоко Дыня";
    }

    void CompareNodesSortsByRegionalCollation()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QString, result);
        TView v;
        v.Tree.OnCompareNodes = CompareNodes;
        const QStringList titles = {"яблоко", "Арбуз", "вишня", "Берёза", "груша", "Дыня", "арбуз"};
        // ALT letters pair with the titles by position.
        const QStringList alt = {"е", "в", "б", "г", "а", "ж", "д"};
        for (int i = 0; i < titles.size(); ++i)
            v.Add(titles[i])->SetAsString(QStringLiteral("ALT"), alt[i]);
        AddNodes(&v.Tree, v.Items);
        v.Tree.SortTree(column, Qt::SortOrder(order));
        QCOMPARE(v.Dump(), result);

        int untouched = 5;
        // Called with a null tree, CompareNodes leaves the result untouched.
        CompareNodes(nullptr, v.Tree.GetFirst(), v.Tree.GetFirst()->NextSibling(), 0, untouched);
        QCOMPARE(untouched, 5);
    }

    void ExpandCollapseLevel_data()
    {
        QTest::addColumn<QStringList>("expanded");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("clearSelection");
        QTest::addColumn<QStringList>("expandedAfter");
        QTest::addColumn<QString>("focusedAfter");
        QTest::addColumn<QStringList>("selectedAfter");
        using L = QStringList;
        // clang-format off
        QTest::newRow("closed tree opens the top level")
            << L() << "" << L() << 1 << true
            << L({"A", "B"}) << "A" << L({"A"});
        QTest::newRow("then the next level")
            << L({"A", "B"}) << "A" << L() << 1 << true
            << L({"A", "A1", "B"}) << "A" << L({"A"});
        QTest::newRow("nothing deeper to open")
            << L({"A", "A1", "B"}) << "A11" << L() << 1 << true
            << L({"A", "A1", "B"}) << "A11" << L({"A11"});
        // A1 is the deepest open node, so only it closes.
        QTest::newRow("closes the deepest level shown")
            << L({"A", "A1", "B"}) << "A" << L({"B1"}) << -1 << true
            << L({"A", "B"}) << "A" << L({"A"});
        // Closing A1 hides the focused A11, so the focus and its selection move up to A1, while B1
        // stays selected because clearSelection is false.
        QTest::newRow("hidden focus goes to the parent")
            << L({"A", "A1", "B"}) << "A11" << L({"A11", "B1"}) << -1 << false
            << L({"A", "B"}) << "A1" << L({"A1", "B1"});
        // Only the top level is open, so A and B close, and the focus moves from the hidden B1 to
        // B.
        QTest::newRow("top level shown: everything closes")
            << L({"A", "B"}) << "B1" << L() << -1 << true
            << L() << "B" << L({"B"});
        QTest::newRow("closed tree stays closed")
            << L() << "B" << L() << -1 << true
            << L() << "B" << L({"B"});
        // A1 is open under a closed A, and it is closed as well; the hidden focus climbs to A, the
        // nearest node that is shown.
        QTest::newRow("focus already hidden climbs to a shown ancestor")
            << L({"A1"}) << "A11" << L() << -1 << true
            << L() << "A" << L({"A"});
        QTest::newRow("other selection kept when asked")
            << L({"A", "B"}) << "A" << L({"B1"}) << 1 << false
            << L({"A", "A1", "B"}) << "A" << L({"A", "B1"});
        // clang-format on
    }

    void ExpandCollapseLevel()
    {
        QFETCH(QStringList, expanded);
        QFETCH(QString, focused);
        QFETCH(QStringList, selected);
        QFETCH(int, direction);
        QFETCH(bool, clearSelection);
        QFETCH(QStringList, expandedAfter);
        QFETCH(QString, focusedAfter);
        QFETCH(QStringList, selectedAfter);
        TView v;
        v.BuildSample(); // A(A1(A11) A2 A3) B(B1)
        for (const QString& title : expanded)
            v.Tree.SetExpanded(v.Node(title), true);
        for (const QString& title : selected)
            v.Tree.SetSelected(v.Node(title), true);
        // An empty title leaves no node focused.
        v.Tree.SetFocusedNode(v.Node(focused));

        ::ExpandCollapseLevel(&v.Tree, direction, clearSelection);
        QCOMPARE(v.Where([&](TQmTreeNode* n) { return v.Tree.Expanded(n); }), expandedAfter);
        QCOMPARE(v.Title(v.Tree.FocusedNode()), focusedAfter);
        // Whatever the row, the focus ends on a node that is shown.
        QVERIFY(v.Tree.FullyVisible(v.Tree.FocusedNode()));
        QCOMPARE(v.Where([&](TQmTreeNode* n) { return v.Tree.Selected(n); }), selectedAfter);
    }

    void ExpandCollapseLevelOnAnEmptyTree()
    {
        TView v;
        ::ExpandCollapseLevel(&v.Tree, 1, true);
        QCOMPARE(v.Tree.FocusedNode(), nullptr);
        // On an empty tree, nothing gets focused and no update is left open.
        QCOMPARE(v.Tree.UpdateCount(), 0);
    }
};

QM_TEST_MAIN(TestQmVTVUtils)
#include "tst_uQmVTVUtils.moc"
