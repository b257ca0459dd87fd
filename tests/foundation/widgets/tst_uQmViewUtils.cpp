// View helpers: class colours, order comparators, row heights, stored check
// marks, the swallowed move keys, sibling renumbering and moves, checking all
// nodes, the splitter rules, hint texts, actions found through the shortcut
// table, the tree beside a toolbar and help by tag.

#include "foundation/uDBObjects.h"
#include "foundation/uObjects.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QFrame>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString PosKey = QStringLiteral("ORDER_POSITION");

class TSubQuality : public TQmQuality
{};

// A view whose class name is the section of its shortcuts.
class TfTestView : public QWidget
{
    Q_OBJECT

public:
    TfTestView()
    {
        auto* layout = new QVBoxLayout(this);
        vstA = new TQmTreeView(this);
        vstA->setObjectName(QStringLiteral("vstA"));
        vstB = new TQmTreeView(this);
        vstB->setObjectName(QStringLiteral("vstB"));
        layout->addWidget(vstA);
        layout->addWidget(vstB);
        for (const char* name : {"actADel", "actViewDel", "actViewNew"}) {
            auto* action = new QAction(this);
            action->setObjectName(QString::fromLatin1(name));
            Actions << action;
        }
    }
    TQmTreeView* vstA;
    TQmTreeView* vstB;
    QList<QAction*> Actions;
};

// A tree over a flat list of objects named by their title, with nested
// children added through Add(parent...).
class TTree
{
public:
    TTree()
    {
        InitTree(&Tree);
        Tree.OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int, QString& Text) {
            if (Node->Object())
                Text = Node->Object()->GetAsString(QStringLiteral("TITLE"));
        };
    }
    TQmTreeNode* Add(const QString& Title, int Position, TQmTreeNode* Parent = nullptr)
    {
        auto object = std::make_unique<TQmObject>();
        object->SetAsString(QStringLiteral("TITLE"), Title);
        object->SetAsInteger(PosKey, Position);
        return AddNode(&Tree, Objects.Add(std::move(object)), Parent);
    }
    // Titles of Parent's children (the top level when none) in tree order.
    QString Order(TQmTreeNode* Parent = nullptr) const
    {
        QStringList titles;
        const int count = Parent ? Parent->ChildCount() : Tree.Model()->TopCount();
        for (int i = 0; i < count; ++i) {
            TQmTreeNode* node = Parent ? Parent->Child(i) : Tree.Model()->TopNode(i);
            titles << node->Object()->GetAsString(QStringLiteral("TITLE"));
        }
        return titles.join(QLatin1Char(' '));
    }
    // "TITLE=position" of every node in pre-order.
    QString Positions() const
    {
        QStringList items;
        for (TQmTreeNode* node = Tree.GetFirst(); node; node = Tree.GetNext(node))
            items << node->Object()->GetAsString(QStringLiteral("TITLE")) + QLatin1Char('=') +
                         node->Object()->GetAsString(PosKey);
        return items.join(QLatin1Char(' '));
    }
    TQmTreeView Tree;
    TQmObjectList Objects;
};

QString TitlesOf(const QList<TQmObject*>& Objects)
{
    QStringList titles;
    for (const TQmObject* object : Objects)
        titles << object->GetAsString(QStringLiteral("TITLE"));
    return titles.join(QLatin1Char(' '));
}

} // namespace

class TestQmViewUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void winColors_data();
    void winColors();
    void colorRowByClass_data();
    void colorRowByClass();
    void compareByOrder_data();
    void compareByOrder();
    void measureNodeHeight();
    void storeNodeChecked_data();
    void storeNodeChecked();
    void swallowCtrlUpDown_data();
    void swallowCtrlUpDown();
    void renumberSiblings_data();
    void renumberSiblings();
    void renumberLevels();
    void renumberSavesChangedRows();
    void moveNode_data();
    void moveNode();
    void checkAllNodes();
    void allowSplitterMove_data();
    void allowSplitterMove();
    void fitPaneWidths_data();
    void fitPaneWidths();
    void addShortCutToHint();
    void actionByShortCut();
    void firstTreeNameNearItem();
    void showHelpByTag();
};

void TestQmViewUtils::winColors_data()
{
    QTest::addColumn<quint32>("win");
    QTest::addColumn<QColor>("color");
    QTest::newRow("section") << quint32(0x6FDDFF) << QColor(0xFF, 0xDD, 0x6F);
    QTest::newRow("quality") << quint32(0xB1DDD1) << QColor(0xD1, 0xDD, 0xB1);
    QTest::newRow("quest") << quint32(0xD8E9EC) << QColor(0xEC, 0xE9, 0xD8);
    QTest::newRow("red") << quint32(0x0000FF) << QColor(Qt::red);
    QTest::newRow("blue") << quint32(0xFF0000) << QColor(Qt::blue);
}

void TestQmViewUtils::winColors()
{
    QFETCH(quint32, win);
    QFETCH(QColor, color);
    QCOMPARE(WinColorToQColor(win), color);
    QCOMPARE(QColorToWinColor(color), win);
}

void TestQmViewUtils::colorRowByClass_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("expected"); // invalid: left unchanged
    QTest::newRow("section") << "section" << QColor(0xFF, 0xDD, 0x6F);
    QTest::newRow("quality") << "quality" << QColor(0xD1, 0xDD, 0xB1);
    QTest::newRow("quality subclass") << "subquality" << QColor(0xD1, 0xDD, 0xB1);
    QTest::newRow("quest") << "quest" << QColor(0xEC, 0xE9, 0xD8);
    QTest::newRow("crit") << "crit" << QColor();
    QTest::newRow("answer") << "answer" << QColor();
    QTest::newRow("no object") << "none" << QColor();
}

void TestQmViewUtils::colorRowByClass()
{
    QFETCH(QString, kind);
    QFETCH(QColor, expected);
    std::unique_ptr<TQmObject> object;
    if (kind == QLatin1String("section"))
        object = std::make_unique<TQmSection>();
    else if (kind == QLatin1String("quality"))
        object = std::make_unique<TQmQuality>();
    else if (kind == QLatin1String("subquality"))
        object = std::make_unique<TSubQuality>();
    else if (kind == QLatin1String("quest"))
        object = std::make_unique<TQmQuest>();
    else if (kind == QLatin1String("crit"))
        object = std::make_unique<TQmCrit>();
    else if (kind == QLatin1String("answer"))
        object = std::make_unique<TQmQuestAnswer>();
    TQmTreeView tree;
    TQmTreeNode* node = AddNode(&tree, object.get());

    const QColor before(Qt::magenta);
    QColor color = before;
    TQmItemEraseAction action = TQmItemEraseAction::Default;
    ColorRowByClass(&tree, node, color, action);
    if (expected.isValid()) {
        QCOMPARE(color, expected);
        QCOMPARE(action, TQmItemEraseAction::Color);
    } else {
        QCOMPARE(color, before);
        QCOMPARE(action, TQmItemEraseAction::Default);
    }
}

void TestQmViewUtils::compareByOrder_data()
{
    QTest::addColumn<bool>("inQuality");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("bothObjects");
    QTest::addColumn<int>("expected");
    QTest::newRow("position before") << false << 100 << 300 << true << -200;
    QTest::newRow("position after") << false << 500 << 200 << true << 300;
    QTest::newRow("position equal") << false << 200 << 200 << true << 0;
    QTest::newRow("in quality") << true << 7 << 3 << true << 4;
    QTest::newRow("one without object") << false << 100 << 300 << false << 77;
}

void TestQmViewUtils::compareByOrder()
{
    QFETCH(bool, inQuality);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, bothObjects);
    QFETCH(int, expected);
    const QString key = inQuality ? QStringLiteral("ORDER_IN_QUALITY") : PosKey;
    TQmObject a;
    TQmObject b;
    a.SetAsInteger(key, first);
    b.SetAsInteger(key, second);
    // The other key holds the opposite order, so that reading the wrong
    // key shows.
    const QString other = inQuality ? PosKey : QStringLiteral("ORDER_IN_QUALITY");
    a.SetAsInteger(other, second);
    b.SetAsInteger(other, first);
    TQmTreeView tree;
    TQmTreeNode* n1 = AddNode(&tree, &a);
    TQmTreeNode* n2 = AddNode(&tree, bothObjects ? &b : nullptr);

    int result = 77;
    if (inQuality)
        CompareByOrderInQuality(&tree, n1, n2, 0, result);
    else
        CompareByOrderPosition(&tree, n1, n2, 0, result);
    QCOMPARE(result, expected);
}

void TestQmViewUtils::measureNodeHeight()
{
    TTree t;
    t.Tree.resize(160, 300);
    t.Tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.Tree));
    TQmTreeNode* shortNode = t.Add(QStringLiteral("Да"), 100);
    TQmTreeNode* longNode =
        t.Add(QStringLiteral("Ребенок называет свое имя, фамилию, возраст и имена родителей, "
                             "рассказывает о членах семьи и о своих любимых занятиях"),
              200);
    const int lineHeight = t.Tree.fontMetrics().height();

    int shortHeight = -1;
    int longHeight = -1;
    MeasureNodeHeight(&t.Tree, shortNode, shortHeight);
    MeasureNodeHeight(&t.Tree, longNode, longHeight);
    QVERIFY(shortHeight >= t.Tree.DefaultNodeHeight());
    QVERIFY2(longHeight >= 3 * lineHeight + 4, qPrintable(QString::number(longHeight)));
    QCOMPARE(longHeight, t.Tree.ComputeNodeHeight(longNode, 0) + 4);

    // A tall default row height is the floor.
    t.Tree.SetDefaultNodeHeight(300);
    MeasureNodeHeight(&t.Tree, shortNode, shortHeight);
    QCOMPARE(shortHeight, 300);
}

void TestQmViewUtils::storeNodeChecked_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("stored");
    QTest::newRow("checked") << int(TQmCheckType::CheckBox) << int(Qt::Checked) << "1";
    QTest::newRow("unchecked") << int(TQmCheckType::CheckBox) << int(Qt::Unchecked) << "0";
    QTest::newRow("tri-state checked")
        << int(TQmCheckType::TriStateCheckBox) << int(Qt::Checked) << "1";
    QTest::newRow("mixed") << int(TQmCheckType::TriStateCheckBox) << int(Qt::PartiallyChecked)
                           << "0";
}

void TestQmViewUtils::storeNodeChecked()
{
    QFETCH(int, type);
    QFETCH(int, state);
    QFETCH(QString, stored);
    TQmObject object;
    // The opposite of the expected value, so that a missing write shows.
    object.SetAsString(QStringLiteral("CHECKED"),
                       stored == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
    TQmTreeView tree;
    TQmTreeNode* node = AddNode(&tree, &object);
    tree.InitNodeCheck(node, TQmCheckType(type), Qt::CheckState(state));
    StoreNodeChecked(&tree, node);
    QCOMPARE(object.GetAsString(QStringLiteral("CHECKED")), stored);
}

void TestQmViewUtils::swallowCtrlUpDown_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Down keypad")
        << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << false;
    QTest::newRow("Shift+Ctrl+Down")
        << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Alt+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier | Qt::AltModifier)
                                 << false;
    QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << false;
}

void TestQmViewUtils::swallowCtrlUpDown()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, swallowed);
    int k = key;
    SwallowCtrlUpDown(nullptr, k, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(k, swallowed ? 0 : key);
}

void TestQmViewUtils::renumberSiblings_data()
{
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("after");
    QTest::newRow("after a move") << QList<int>{100, 300, 200} << "B C"
                                  << "A=100 B=200 C=300";
    QTest::newRow("already in order") << QList<int>{100, 200, 300} << ""
                                      << "A=100 B=200 C=300";
    QTest::newRow("new last item") << QList<int>{100, 200, 0} << "C"
                                   << "A=100 B=200 C=300";
    QTest::newRow("gaps") << QList<int>{10, 20, 300} << "A B"
                          << "A=100 B=200 C=300";
}

void TestQmViewUtils::renumberSiblings()
{
    QFETCH(QList<int>, positions);
    QFETCH(QString, saved);
    QFETCH(QString, after);
    TTree t;
    // The siblings sit under a parent that already has its right number.
    TQmTreeNode* parent = t.Add(QStringLiteral("P"), 100);
    const QStringList titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int i = 0; i < positions.size(); ++i)
        t.Add(titles[i], positions[i], parent);

    QList<TQmObject*> savedObjects;
    RenumberChildren(parent, &t.Tree, [&](TQmObject* Obj) { savedObjects << Obj; });
    QCOMPARE(TitlesOf(savedObjects), saved);
    QCOMPARE(t.Positions(), QStringLiteral("P=100 ") + after);

    // Without a callback the numbers change all the same.
    t.Objects.Items(1)->SetAsInteger(PosKey, 900);
    RenumberChildren(nullptr, &t.Tree, {});
    QCOMPARE(t.Positions(), QStringLiteral("P=100 ") + after);
}

void TestQmViewUtils::renumberLevels()
{
    // A(A1 A2) B(B1(B11) B2) C, numbered badly at every level.
    TTree t;
    TQmTreeNode* a = t.Add(QStringLiteral("A"), 100);
    t.Add(QStringLiteral("A1"), 300, a);
    t.Add(QStringLiteral("A2"), 200, a);
    TQmTreeNode* b = t.Add(QStringLiteral("B"), 250);
    TQmTreeNode* b1 = t.Add(QStringLiteral("B1"), 100, b);
    t.Add(QStringLiteral("B11"), 400, b1);
    t.Add(QStringLiteral("B2"), 200, b);
    t.Add(QStringLiteral("C"), 300);
    t.Tree.FullCollapse();

    QList<TQmObject*> savedObjects;
    RenumberChildren(nullptr, &t.Tree, [&](TQmObject* Obj) { savedObjects << Obj; });
    // Each object is saved right after its own number, before its children
    // and before the next sibling; each sibling set starts from 100, so A2
    // and B2 keep their 200 and are not saved.
    QCOMPARE(TitlesOf(savedObjects), QStringLiteral("A1 B B11"));
    QCOMPARE(t.Positions(),
             QStringLiteral("A=100 A1=100 A2=200 B=200 B1=100 B11=100 B2=200 C=300"));
}

void TestQmViewUtils::renumberSavesChangedRows()
{
    // Sections S1 S2 S3 with the qualities of S1; each saved by its class.
    TQmTestDatabase db;
    TQmSectionList sections;
    TQmTreeView tree;
    InitTree(&tree);
    auto make = [](TQmKorvinetObject* Obj, int Id, const QString& Title, int Position) {
        Obj->SetAsInteger(QStringLiteral("ID"), Id);
        Obj->SetAsString(QStringLiteral("TITLE"), Title);
        Obj->SetAsInteger(PosKey, Position);
        SaveObjectByClass(Obj);
    };
    QList<TQmTreeNode*> sectionNodes;
    for (int i = 1; i <= 3; ++i) {
        auto* section = static_cast<TQmSection*>(sections.Add(std::make_unique<TQmSection>()));
        make(section, i, QStringLiteral("S%1").arg(i), i * 100);
        sectionNodes << AddNode(&tree, section);
    }
    auto* s1 = static_cast<TQmSection*>(sections.Items(0));
    for (int i = 1; i <= 2; ++i) {
        auto* quality = static_cast<TQmQuality*>(s1->Qualities.Add(std::make_unique<TQmQuality>()));
        quality->SetAsInteger(QStringLiteral("SECTION_ID"), 1);
        make(quality, i, QStringLiteral("Q%1").arg(i), i * 100);
        AddNode(&tree, quality, sectionNodes[0]);
    }
    // Every title changes in memory only: a row that is saved again shows it.
    for (TQmTreeNode* node = tree.GetFirst(); node; node = tree.GetNext(node))
        node->Object()->SetAsString(QStringLiteral("TITLE"), QStringLiteral("saved"));

    // S3 moves up before S2; the qualities keep their places.
    SelectNode(&tree, sectionNodes[2]);
    MoveNode(&tree, -1);
    RenumberChildren(nullptr, &tree, [](TQmObject* Obj) { SaveObjectByClass(Obj); });

    QList<QVariantList> expected = {{1, 100, QStringLiteral("S1")},
                                    {2, 300, QStringLiteral("saved")},
                                    {3, 200, QStringLiteral("saved")}};
    QCOMPARE(db.Rows(QStringLiteral("SELECT ids, order_position, title FROM d_section "
                                    "ORDER BY ids")),
             expected);
    expected = {{1, 100, QStringLiteral("Q1")}, {2, 200, QStringLiteral("Q2")}};
    QCOMPARE(db.Rows(QStringLiteral("SELECT idq, order_position, title FROM d_quality "
                                    "ORDER BY idq")),
             expected);
}

void TestQmViewUtils::moveNode_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("order");
    QTest::newRow("second of three up") << 3 << 1 << -1 << "B A C";
    QTest::newRow("first of two down") << 2 << 0 << 1 << "B A";
    QTest::newRow("direction 0 moves up") << 3 << 2 << 0 << "A C B";
    QTest::newRow("direction 5 moves down") << 3 << 1 << 5 << "A C B";
    QTest::newRow("first up stays") << 3 << 0 << -1 << "A B C";
    QTest::newRow("last down stays") << 3 << 2 << 1 << "A B C";
}

void TestQmViewUtils::moveNode()
{
    QFETCH(int, count);
    QFETCH(int, focused);
    QFETCH(int, direction);
    QFETCH(QString, order);
    TTree t;
    TQmTreeNode* parent = t.Add(QStringLiteral("P"), 100);
    const QStringList titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QList<TQmTreeNode*> nodes;
    for (int i = 0; i < count; ++i)
        nodes << t.Add(titles[i], (i + 1) * 100, parent);
    // The moved node takes its subtree along.
    t.Add(QStringLiteral("X"), 100, nodes[focused]);
    t.Add(QStringLiteral("Q"), 200);
    SelectNode(&t.Tree, nodes[focused]);

    MoveNode(&t.Tree, direction);
    QCOMPARE(t.Order(parent), order);
    QCOMPARE(t.Order(), QStringLiteral("P Q"));
    QCOMPARE(t.Tree.FocusedNode(), nodes[focused]);
    QCOMPARE(nodes[focused]->Parent(), parent);
    QCOMPARE(t.Order(nodes[focused]), QStringLiteral("X"));
}

void TestQmViewUtils::checkAllNodes()
{
    // Tri-state catalogue A(A1(A11) A2) B; the task's answer has no check box.
    TTree t;
    QStringList checkedEvents;
    QObject::connect(&t.Tree, &TQmTreeView::Checked, &t.Tree, [&](TQmTreeNode* Node) {
        StoreNodeChecked(&t.Tree, Node);
        checkedEvents << Node->Object()->GetAsString(QStringLiteral("TITLE"));
    });
    TQmTreeNode* a = t.Add(QStringLiteral("A"), 100);
    TQmTreeNode* a1 = t.Add(QStringLiteral("A1"), 100, a);
    TQmTreeNode* a11 = t.Add(QStringLiteral("A11"), 100, a1);
    TQmTreeNode* a2 = t.Add(QStringLiteral("A2"), 200, a);
    TQmTreeNode* b = t.Add(QStringLiteral("B"), 200);
    TQmTreeNode* answer = t.Add(QStringLiteral("Answer"), 100, a2);
    for (TQmTreeNode* node : {a, a1, a11, a2, b})
        t.Tree.InitNodeCheck(node, TQmCheckType::TriStateCheckBox, Qt::Unchecked);
    // A2 starts checked, stored as the views store it when a node is made.
    t.Tree.InitNodeCheck(a2, TQmCheckType::TriStateCheckBox, Qt::Checked);
    StoreNodeChecked(&t.Tree, a2);
    t.Tree.FullExpand();
    t.Tree.SetExpanded(a1, false);
    SelectNode(&t.Tree, a11);
    t.Tree.SetSelected(b, true);

    CheckAllNodes(&t.Tree, true);
    // Every node with a box is checked, each change announced once; the
    // answer (no box) is left alone.
    for (TQmTreeNode* node : {a, a1, a11, a2, b}) {
        QCOMPARE(node->CheckState(), Qt::Checked);
        QCOMPARE(node->Object()->GetAsString(QStringLiteral("CHECKED")), QStringLiteral("1"));
    }
    checkedEvents.sort();
    QCOMPARE(checkedEvents, (QStringList{"A", "A1", "A11", "B"}));
    QCOMPARE(answer->CheckState(), Qt::Unchecked);
    QVERIFY(!answer->Object()->HasName(QStringLiteral("CHECKED")));
    // The focus left the hidden node for its parent, selected alone.
    QCOMPARE(t.Tree.FocusedNode(), a1);
    QCOMPARE(t.Tree.SelectedNodes(), std::vector<TQmTreeNode*>{a1});

    checkedEvents.clear();
    CheckAllNodes(&t.Tree, false);
    for (TQmTreeNode* node : {a, a1, a11, a2, b})
        QCOMPARE(node->Object()->GetAsString(QStringLiteral("CHECKED")), QStringLiteral("0"));
    QCOMPARE(checkedEvents.size(), 5);
    QCOMPARE(t.Tree.FocusedNode(), a1);

    // With no focused node the first node takes the focus.
    TTree empty;
    CheckAllNodes(&empty.Tree, true);
    QCOMPARE(empty.Tree.FocusedNode(), nullptr);
    TTree plain;
    TQmTreeNode* first = plain.Add(QStringLiteral("F"), 100);
    plain.Add(QStringLiteral("G"), 200);
    CheckAllNodes(&plain.Tree, true);
    QCOMPARE(plain.Tree.FocusedNode(), first);
    QVERIFY(plain.Tree.Selected(first));
}

void TestQmViewUtils::allowSplitterMove_data()
{
    QTest::addColumn<int>("newSize");
    QTest::addColumn<bool>("accept");
    QTest::newRow("exactly MinRest left") << 593 << false;
    QTest::newRow("one pixel more") << 592 << true;
    QTest::newRow("far left") << 10 << true;
    QTest::newRow("beyond the form") << 1200 << false;
}

void TestQmViewUtils::allowSplitterMove()
{
    QFETCH(int, newSize);
    QFETCH(bool, accept);
    QWidget form;
    form.resize(1000, 500);
    QSplitter splitter(&form);
    splitter.setHandleWidth(7);
    int size = newSize;
    bool accepted = !accept;
    AllowSplitterMove(&splitter, size, accepted, &form, 400);
    QCOMPARE(accepted, accept);
    QCOMPARE(size, newSize);
}

void TestQmViewUtils::fitPaneWidths_data()
{
    QTest::addColumn<int>("leftStart");
    QTest::addColumn<int>("rightStart");
    QTest::addColumn<int>("minLeft");
    QTest::addColumn<int>("wantedRight");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("right too narrow") << 800 << 193 << 200 << 400 << 593 << 400;
    QTest::newRow("right wide enough") << 500 << 493 << 200 << 400 << 500 << 493;
    QTest::newRow("left not above its minimum") << 800 << 193 << 800 << 400 << 800 << 193;
    QTest::newRow("no room left of the splitter") << 800 << 193 << 200 << 965 << 800 << 193;
    QTest::newRow("just room enough") << 800 << 193 << 200 << 962 << 31 << 962;
}

void TestQmViewUtils::fitPaneWidths()
{
    QFETCH(int, leftStart);
    QFETCH(int, rightStart);
    QFETCH(int, minLeft);
    QFETCH(int, wantedRight);
    QFETCH(int, left);
    QFETCH(int, right);
    QWidget form;
    form.resize(1000, 400);
    auto* splitter = new QSplitter(&form);
    splitter->setHandleWidth(7);
    splitter->setGeometry(form.rect());
    auto* leftPane = new QFrame;
    auto* rightPane = new QFrame;
    splitter->addWidget(leftPane);
    splitter->addWidget(rightPane);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    splitter->setSizes({leftStart, rightStart});
    QCOMPARE(rightPane->width(), rightStart);

    FitPaneWidths(leftPane, rightPane, &form, splitter, minLeft, wantedRight);
    QCOMPARE(leftPane->width(), left);
    QCOMPARE(rightPane->width(), right);
}

void TestQmViewUtils::addShortCutToHint()
{
    TQmTestAppFolder folder;
    folder.WriteFile(QStringLiteral("keys.ini"),
                     QStringLiteral("[TfTestView]\nCtrl+N=actGroupAdd\n"
                                    "[TfTestView.vstGroup]\nIns=actGroupAdd\nF2=actGroupEdit\n"));
    ShortCuts().LoadFromFile(folder.File(QStringLiteral("keys.ini")));

    QToolBar bar;
    QAction* add = bar.addAction(QStringLiteral("Добавить"));
    add->setObjectName(QStringLiteral("actGroupAdd"));
    QAction* del = bar.addAction(QStringLiteral("Удалить"));
    del->setObjectName(QStringLiteral("actGroupDel"));

    const QString section = QStringLiteral("TfTestView");
    const QString tree = QStringLiteral("vstGroup");
    QString hint = QStringLiteral("Добавить группу");
    AddShortCutToHint(add, hint, section, tree);
    QCOMPARE(hint, QStringLiteral("Добавить группу\r\n(Ctrl+N, Ins)"));

    // The toolbar's button stands for its action.
    hint = QStringLiteral("Добавить");
    AddShortCutToHint(bar.widgetForAction(add), hint, section, QString());
    QCOMPARE(hint, QStringLiteral("Добавить\r\n(Ctrl+N)"));

    // No keys, or no action: the hint stays.
    hint = QStringLiteral("Удалить");
    AddShortCutToHint(del, hint, section, tree);
    QCOMPARE(hint, QStringLiteral("Удалить"));
    QWidget noAction;
    AddShortCutToHint(&noAction, hint, section, tree);
    QCOMPARE(hint, QStringLiteral("Удалить"));
    FreeShortCuts();
}

void TestQmViewUtils::actionByShortCut()
{
    TQmTestAppFolder folder;
    folder.WriteFile(QStringLiteral("keys.ini"),
                     QStringLiteral("[TfTestView]\nCtrl+Del=actViewDel\nCtrl+N=ACTVIEWNEW\n"
                                    "[TfTestView.vstA]\nCtrl+Del=actADel\n"));
    ShortCuts().LoadFromFile(folder.File(QStringLiteral("keys.ini")));

    TfTestView view;
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

    view.vstA->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), view.vstA);
    QAction* found = ActionByShortCut(&view, view.Actions, Qt::Key_Delete, ctrl);
    QVERIFY(found);
    QCOMPARE(found->objectName(), QStringLiteral("actADel"));

    view.vstB->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), view.vstB);
    found = ActionByShortCut(&view, view.Actions, Qt::Key_Delete, ctrl);
    QVERIFY(found);
    QCOMPARE(found->objectName(), QStringLiteral("actViewDel"));
    // Action names match ignoring case.
    found = ActionByShortCut(&view, view.Actions, Qt::Key_N, ctrl);
    QVERIFY(found);
    QCOMPARE(found->objectName(), QStringLiteral("actViewNew"));

    QCOMPARE(ActionByShortCut(&view, view.Actions, Qt::Key_Delete, Qt::NoModifier), nullptr);
    // A bound name missing from the action list finds nothing.
    QCOMPARE(ActionByShortCut(&view, {}, Qt::Key_Delete, ctrl), nullptr);
    FreeShortCuts();
}

void TestQmViewUtils::firstTreeNameNearItem()
{
    // A form with a tab page holding a panel with two trees and a toolbar
    // inside a plain box, and a panel without a tree.
    QWidget form;
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Страница"));
    auto* panel = new QFrame(page);
    auto* box = new QWidget(panel);
    auto* bar = new QToolBar(box);
    auto* first = new TQmTreeView(panel);
    first->setObjectName(QStringLiteral("vstGroup"));
    auto* second = new TQmTreeView(panel);
    second->setObjectName(QStringLiteral("vstProfile"));
    QAction* action = bar->addAction(QStringLiteral("Добавить"));
    QCOMPARE(FirstTreeNameNearItem(action), QStringLiteral("vstGroup"));
    QCOMPARE(FirstTreeNameNearItem(bar->widgetForAction(action)), QStringLiteral("vstGroup"));

    auto* emptyPanel = new QFrame(page);
    auto* otherBar = new QToolBar(emptyPanel);
    QAction* other = otherBar->addAction(QStringLiteral("Печать"));
    // The first panel up the chain decides, even without a tree.
    QCOMPARE(FirstTreeNameNearItem(other), QString());

    // A toolbar directly on a tab page finds the page's tree.
    auto* pageTree = new TQmTreeView(page);
    pageTree->setObjectName(QStringLiteral("vstPage"));
    auto* pageBar = new QToolBar(page);
    QCOMPARE(FirstTreeNameNearItem(pageBar->addAction(QStringLiteral("Найти"))),
             QStringLiteral("vstPage"));

    // An action on no toolbar.
    QAction loose(QStringLiteral("Без панели"));
    QCOMPARE(FirstTreeNameNearItem(&loose), QString());
}

void TestQmViewUtils::showHelpByTag()
{
    TQmTestAppFolder folder;
    InitQmTerms();
    folder.WriteFile(QStringLiteral("Help.ini"),
                     QStringLiteral("[HelpContent]\n7=Help/topic7.pdf\n8=Help/missing.pdf\n"));
    folder.WriteFile(QStringLiteral("Help/topic7.pdf"), QStringLiteral("%PDF"));
    TQmRecordingLinkOpener opener;
    TQmRecordingPresenter boxes;

    QAction help;
    SetQmTag(&help, 7);
    QCOMPARE(QmTag(&help), 7);
    ShowHelpByTag(&help);
    QCOMPARE(opener.Opened.size(), 1);
    QVERIFY2(opener.Opened[0].endsWith(QStringLiteral("Help/topic7.pdf")),
             qPrintable(opener.Opened[0]));
    QVERIFY(boxes.Shown.isEmpty());

    SetQmTag(&help, 8);
    ShowHelpByTag(&help);
    QCOMPARE(opener.Opened.size(), 1);
    QCOMPARE(boxes.Shown.size(), 1);
    QVERIFY(boxes.Shown[0].Text.contains(QStringLiteral("missing.pdf")));
    FinalizeQmTerms();
}

QM_TEST_MAIN(TestQmViewUtils)
#include "tst_uQmViewUtils.moc"
