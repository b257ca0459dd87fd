// The tree model and view: structure changes seen through the model tester,
// moves, sorting, check boxes, focus, painting, keys, popups, drag and drop.

#include "foundation/uQmGlobals.h"
#include "platform/tree/QmTreeView.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmTestViews.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>

namespace {

// Counts the objects alive, to show that the tree frees none.
class TCountedObject : public TQmObject
{
public:
    // Alive rises in the constructor and falls in the destructor, so it always equals the number
    // of TCountedObject instances that still exist.
    TCountedObject() { ++Alive; }
    ~TCountedObject() override { --Alive; }
    static int Alive;
};
// The counter is shared by every test in the process, so a test records its value first and then
// compares against that baseline.
int TCountedObject::Alive = 0;

// A tree whose nodes show the TITLE (column 0) and KEY (column 1) of their
// objects, built from a text such as "a:2(x:1 y) b": a name, an optional key
// after a colon and the children in parentheses.
class TTreeFixture
{
public:
    // Column 0 shows the object's TITLE and column 1 its KEY. The three numbers given to AddColumn
    // act as width, minimum and maximum, as the column limits test shows by clamping a resize to
    // them.
    TTreeFixture()
    {
        Tree.OnGetText = [](TQmTreeView*, TQmTreeNode* Node, int Column, QString& Text) {
            // A node without an object leaves Text as the view passed it in.
            if (Node->Object())
                Text = Node->Object()->GetAsString(Column == 0 ? QStringLiteral("TITLE")
                                                               : QStringLiteral("KEY"));
        };
        Tree.AddColumn(QStringLiteral("Название"), 200, 50, 400);
        Tree.AddColumn(QStringLiteral("Ключ"), 80, 40, 120);
        Tree.resize(400, 300);
    }

    // Each call appends its nodes after the existing top-level rows. Build therefore works again
    // after Clear, and it can also add to a tree that already has nodes.
    void Build(const QString& Layout)
    {
        int pos = 0;
        Parse(Layout, pos, nullptr);
    }

    // Walks the nodes in GetFirst/GetNext order and returns the first one whose column 0 text
    // matches, or nullptr if none does. The tests find unexpanded children such as A11 this way,
    // so the walk includes collapsed nodes. With duplicate titles, only the earliest node in that
    // order can be reached.
    TQmTreeNode* Node(const QString& Title)
    {
        for (TQmTreeNode* n = Tree.GetFirst(); n; n = Tree.GetNext(n)) {
            if (Tree.Text(n, 0) == Title)
                return n;
        }
        return nullptr;
    }

    // Prints the tree in the Build format but without keys: siblings are separated by spaces and
    // children go in parentheses. For example, "A:3(A1:2(A11) A2:1)" dumps as "A(A1(A11) A2)". An
    // empty tree gives an empty string.
    QString Dump(TQmTreeNode* Parent = nullptr)
    {
        QStringList parts;
        for (TQmTreeNode* n = Tree.GetFirstChild(Parent); n; n = n->NextSibling()) {
            QString part = Tree.Text(n, 0);
            if (n->ChildCount() > 0)
                part += QLatin1Char('(') + Dump(n) + QLatin1Char(')');
            parts << part;
        }
        return parts.join(QLatin1Char(' '));
    }

    // The point sits 5 pixels in from the row's left edge, at Fraction of the row's height. On a
    // 24-pixel row, 0.1 gives top + 2 and 0.9 gives top + 21, because int() truncates.
    QPoint RowPoint(const QString& Title, double Fraction = 0.5)
    {
        const QRect rect = Tree.visualRect(Tree.Model()->IndexOf(Node(Title)));
        return QPoint(rect.left() + 5, rect.top() + int(rect.height() * Fraction));
    }

    // Objects owns the objects that the nodes point at. Members are destroyed in reverse order, so
    // Tree is destroyed before the objects are.
    TQmObjectList Objects;
    TQmTreeView Tree;

private:
    // This is a recursive descent parser. Pos is shared by reference, so when a nested call
    // consumes a ')' and returns, the caller resumes right after it. A ')' at the top level also
    // returns, which ends the whole Build.
    void Parse(const QString& Layout, int& Pos, TQmTreeNode* Parent)
    {
        while (Pos < Layout.size()) {
            const QChar c = Layout.at(Pos);
            if (c == QLatin1Char(' ')) {
                ++Pos;
                continue;
            }
            if (c == QLatin1Char(')')) {
                ++Pos;
                return;
            }
            QString token;
            // A token runs up to the next space or parenthesis, so in "a:2(x" the token is "a:2".
            while (Pos < Layout.size() && !QStringLiteral(" ()").contains(Layout.at(Pos)))
                token += Layout.at(Pos++);
            TQmObject* obj = Objects.Add(std::make_unique<TCountedObject>());
            // The text before the first colon becomes the title and the text after it becomes the
            // key. A token without a colon gets a key of section(':', 1, 1), which yields no text.
            obj->SetAsString(QStringLiteral("TITLE"), token.section(QLatin1Char(':'), 0, 0));
            obj->SetAsString(QStringLiteral("KEY"), token.section(QLatin1Char(':'), 1, 1));
            // With a null Parent the node goes to the top level. New nodes follow their existing
            // siblings, which keeps Dump in the same order as the layout text.
            TQmTreeNode* node = Tree.AddChild(Parent, obj);
            // A '(' directly after the token opens this node's children.
            if (Pos < Layout.size() && Layout.at(Pos) == QLatin1Char('(')) {
                ++Pos;
                Parse(Layout, Pos, node);
            }
        }
    }
};

// A null entry prints as "-", so an unexpected null in a signal record still shows up in the
// comparison.
QString Titles(TTreeFixture& F, const std::vector<TQmTreeNode*>& Nodes)
{
    QStringList titles;
    for (TQmTreeNode* n : Nodes)
        titles << (n ? F.Tree.Text(n, 0) : QStringLiteral("-"));
    return titles.join(QLatin1Char(' '));
}

// Lists the nodes in depth-first order: '+' means checked, '-' unchecked and '~' partially
// checked.
QString CheckStates(TTreeFixture& F)
{
    QStringList states;
    for (TQmTreeNode* n = F.Tree.GetFirst(); n; n = F.Tree.GetNext(n)) {
        const char* mark = n->CheckState() == Qt::Checked     ? "+"
                           : n->CheckState() == Qt::Unchecked ? "-"
                                                              : "~";
        states << F.Tree.Text(n, 0) + QLatin1String(mark);
    }
    return states.join(QLatin1Char(' '));
}

// Gives every node an unchecked tri-state box. The cascade test shows that InitNodeCheck announces
// nothing through Checked.
void CheckAllTriState(TTreeFixture& F)
{
    for (TQmTreeNode* n = F.Tree.GetFirst(); n; n = F.Tree.GetNext(n))
        F.Tree.InitNodeCheck(n, TQmCheckType::TriStateCheckBox, Qt::Unchecked);
}

// Sends enter, move and drop synchronously to the viewport without taking ownership of Data. The
// move event's acceptance is what the view decided, which reports the OnDragOver verdict. The drop
// is sent even after a refused move, so tests can also check that no drop handler ran.
void SendDrop(QWidget* Viewport, QMimeData* Data, const QPoint& Pos, bool* MoveAccepted = nullptr)
{
    QDragEnterEvent enter(Pos, Qt::MoveAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Viewport, &enter);
    QDragMoveEvent move(Pos, Qt::MoveAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Viewport, &move);
    if (MoveAccepted)
        *MoveAccepted = move.isAccepted();
    QDropEvent drop(QPointF(Pos), Qt::MoveAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Viewport, &drop);
}

} // namespace

class TestTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The model tester checks the model's consistency on every change signal and fails the QtTest
    // run on any violation. Every step below therefore also proves that the signals match the
    // structure.
    void ModelStaysConsistentThroughEveryChange()
    {
        TTreeFixture f;
        QAbstractItemModelTester tester(f.Tree.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.Build(QStringLiteral("A:3(A1:2(A11) A2:1) B:1(B1:2 B2:1) C:2"));
        f.Tree.SetExpanded(f.Node(QStringLiteral("A")), true);
        f.Tree.SetExpanded(f.Node(QStringLiteral("A1")), true);
        TQmTreeNode* a11 = f.Node(QStringLiteral("A11"));
        f.Tree.SetFocusedNode(a11);
        f.Tree.SetSelected(a11, true);

        // The new node reuses A's object, so it shows the same title, but it is a separate node
        // without A's children.
        f.Tree.InsertNode(f.Node(QStringLiteral("B")), TQmAttachMode::InsertBefore,
                          f.Objects.First());
        QCOMPARE(f.Dump(), QStringLiteral("A(A1(A11) A2) A B(B1 B2) C"));
        // TopNode(1) is the duplicate "A" just inserted. Node("A") would have returned the
        // original, which comes first in the walk.
        f.Tree.DeleteNode(f.Tree.Model()->TopNode(1));
        QVERIFY(f.Tree.MoveTo(f.Node(QStringLiteral("B2")), f.Node(QStringLiteral("B1")),
                              TQmAttachMode::InsertBefore));
        QVERIFY(f.Tree.MoveTo(f.Node(QStringLiteral("A2")), f.Node(QStringLiteral("C")),
                              TQmAttachMode::AddChildLast));
        QVERIFY(f.Tree.MoveTo(f.Node(QStringLiteral("A1")), f.Node(QStringLiteral("C")),
                              TQmAttachMode::InsertAfter));
        QCOMPARE(f.Dump(), QStringLiteral("A B(B2 B1) C(A2) A1(A11)"));

        // The handler compares the column texts with QString::compare, so it orders them by
        // character code.
        f.Tree.OnCompareNodes = [](TQmTreeView* T, TQmTreeNode* N1, TQmTreeNode* N2, int Column,
                                   int& Result) {
            Result = T->Text(N1, Column).compare(T->Text(N2, Column));
        };
        // SortTree reorders every level. In descending order the top level becomes C, B, A1, A,
        // while B's children B2 and B1 are already in descending order.
        f.Tree.SortTree(0, Qt::DescendingOrder);
        QCOMPARE(f.Dump(), QStringLiteral("C(A2) B(B2 B1) A1(A11) A"));
        // Sort with a node reorders only that node's direct children.
        f.Tree.Sort(f.Node(QStringLiteral("B")), 0, Qt::AscendingOrder);
        QCOMPARE(f.Dump(), QStringLiteral("C(A2) B(B1 B2) A1(A11) A"));

        // Persistent state follows the nodes through moves and sorts.
        QCOMPARE(f.Tree.FocusedNode(), a11);
        QVERIFY(f.Tree.Selected(a11));
        QVERIFY(f.Tree.Expanded(f.Node(QStringLiteral("A1"))));

        // DeleteChildren leaves B itself in place. Deleting C then also removes A2, its only
        // child.
        f.Tree.DeleteChildren(f.Node(QStringLiteral("B")));
        f.Tree.DeleteNode(f.Node(QStringLiteral("C")));
        QCOMPARE(f.Dump(), QStringLiteral("B A1(A11) A"));
        // After Clear the model reports no rows, and a fresh Build works on the emptied tree.
        f.Tree.Clear();
        QCOMPARE(f.Tree.TotalCount(), 0);
        QCOMPARE(f.Tree.Model()->rowCount(), 0);
        f.Build(QStringLiteral("X(Y)"));
        QCOMPARE(f.Dump(), QStringLiteral("X(Y)"));
    }

    // The modes are stored as int and turned back into TQmAttachMode in MoveTo. A null target with
    // AddChildLast appends at the top level, while a null target with InsertAfter is refused. A
    // move into the node's own subtree is refused and changes nothing. A move onto itself reports
    // success but leaves the order unchanged.
    void MoveTo_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("result");
        const int before = int(TQmAttachMode::InsertBefore);
        const int after = int(TQmAttachMode::InsertAfter);
        const int first = int(TQmAttachMode::AddChildFirst);
        const int last = int(TQmAttachMode::AddChildLast);
        // clang-format off
        QTest::newRow("up") << "A2" << "A1" << before << true << "A(A2 A1 A3) B(B1)";
        QTest::newRow("down") << "A1" << "A2" << after << true << "A(A2 A1 A3) B(B1)";
        QTest::newRow("to the end") << "A1" << "A3" << after << true << "A(A2 A3 A1) B(B1)";
        QTest::newRow("other parent") << "A3" << "B" << first << true << "A(A1 A2) B(A3 B1)";
        QTest::newRow("first child out") << "A1" << "B1" << after << true << "A(A2 A3) B(B1 A1)";
        QTest::newRow("top level") << "B1" << "" << last << true << "A(A1 A2 A3) B B1";
        QTest::newRow("with subtree") << "B" << "A2" << first << true << "A(A1 A2(B(B1)) A3)";
        QTest::newRow("into own subtree") << "A" << "A2" << last << false << "A(A1 A2 A3) B(B1)";
        QTest::newRow("onto itself") << "A2" << "A2" << before << true << "A(A1 A2 A3) B(B1)";
        QTest::newRow("no target") << "A1" << "" << after << false << "A(A1 A2 A3) B(B1)";
        // clang-format on
    }

    // Whether or not the move succeeds, the focus must stay on the moving node.
    void MoveTo()
    {
        QFETCH(QString, node);
        QFETCH(QString, target);
        QFETCH(int, mode);
        QFETCH(bool, moved);
        QFETCH(QString, result);
        TTreeFixture f;
        QAbstractItemModelTester tester(f.Tree.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.Build(QStringLiteral("A(A1 A2 A3) B(B1)"));
        TQmTreeNode* moving = f.Node(node);
        f.Tree.SetFocusedNode(moving);
        QCOMPARE(
            f.Tree.MoveTo(moving, target.isEmpty() ? nullptr : f.Node(target), TQmAttachMode(mode)),
            moved);
        QCOMPARE(f.Dump(), result);
        QCOMPARE(f.Tree.FocusedNode(), moving);
    }

    // The keys are a:2, b:1, c:2 and d:1. An ascending sort of the top level gives b d a c: equal
    // keys keep their order, with b before d and a before c. Descending gives a c b d. Sorting
    // every level also turns a's children x:2 y:1 z:2 into y x z. Without a compare handler the
    // original order stays.
    void SortIsStableAndMovesTheNodes_data()
    {
        QTest::addColumn<bool>("withHandler");
        QTest::addColumn<bool>("wholeTree");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("result");
        QTest::newRow("top level, ascending")
            << true << false << int(Qt::AscendingOrder) << "b d a(x y z) c";
        QTest::newRow("top level, descending")
            << true << false << int(Qt::DescendingOrder) << "a(x y z) c b d";
        QTest::newRow("every level") << true << true << int(Qt::AscendingOrder) << "b d a(y x z) c";
        QTest::newRow("no compare handler")
            << false << true << int(Qt::AscendingOrder) << "a(x y z) b c d";
    }

    void SortIsStableAndMovesTheNodes()
    {
        QFETCH(bool, withHandler);
        QFETCH(bool, wholeTree);
        QFETCH(int, order);
        QFETCH(QString, result);
        TTreeFixture f;
        QAbstractItemModelTester tester(f.Tree.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.Build(QStringLiteral("a:2(x:2 y:1 z:2) b:1 c:2 d:1"));
        if (withHandler) {
            f.Tree.OnCompareNodes = [](TQmTreeView* T, TQmTreeNode* N1, TQmTreeNode* N2, int Column,
                                       int& Result) {
                // The handler subtracts the integer keys, so a negative result orders N1 first.
                Result = T->Text(N1, Column).toInt() - T->Text(N2, Column).toInt();
            };
        }
        // SortTree sorts every level. Sort with nullptr sorts only the top-level nodes.
        if (wholeTree)
            f.Tree.SortTree(1, Qt::SortOrder(order));
        else
            f.Tree.Sort(nullptr, 1, Qt::SortOrder(order));
        QCOMPARE(f.Dump(), result);
    }

    // N's box is removed, so it prints as '-' but never counts toward S. That is why checking C1
    // alone makes S checked.
    void TriStateChecksCascadeBothWays()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("R(A(A1 A2) B) S(C1 N)"));
        CheckAllTriState(f);
        f.Tree.InitNodeCheck(f.Node(QStringLiteral("N")), TQmCheckType::None, Qt::Unchecked);
        std::vector<TQmTreeNode*> announced;
        connect(&f.Tree, &TQmTreeView::Checked, &f.Tree,
                [&](TQmTreeNode* Node) { announced.push_back(Node); });
        // Initialising a box again announces nothing, even for a node that already has one.
        f.Tree.InitNodeCheck(f.Node(QStringLiteral("B")), TQmCheckType::TriStateCheckBox,
                             Qt::Unchecked);
        QVERIFY(announced.empty());

        struct TStep
        {
            const char* Node;
            Qt::CheckState State;
            const char* States;
            const char* Announced;
        };
        // In each step the changed node is announced first, then the descendants it changed, then
        // its ancestors from the bottom up. Nodes whose state stays the same are not announced:
        // checking R announces only R and B, because A, A1 and A2 are already checked. Setting A
        // directly to partial changes only A, and R stays '~', so R is not announced.
        const TStep steps[] = {
            {"A1", Qt::Checked, "R~ A~ A1+ A2- B- S- C1- N-", "A1 A R"},
            {"A2", Qt::Checked, "R~ A+ A1+ A2+ B- S- C1- N-", "A2 A"},
            {"R", Qt::Checked, "R+ A+ A1+ A2+ B+ S- C1- N-", "R B"},
            {"A", Qt::Unchecked, "R~ A- A1- A2- B+ S- C1- N-", "A A1 A2 R"},
            {"A", Qt::PartiallyChecked, "R~ A~ A1- A2- B+ S- C1- N-", "A"},
            {"C1", Qt::Checked, "R~ A~ A1- A2- B+ S+ C1+ N-", "C1 S"},
        };
        for (const TStep& step : steps) {
            announced.clear();
            QVERIFY(f.Tree.SetCheckState(f.Node(QString::fromLatin1(step.Node)), step.State));
            QCOMPARE(CheckStates(f), QString::fromLatin1(step.States));
            QCOMPARE(Titles(f, announced), QString::fromLatin1(step.Announced));
        }

        // A click on a box goes through the same handling.
        announced.clear();
        TQmTreeModel* model = f.Tree.Model();
        // A check through the model's CheckStateRole cascades exactly like SetCheckState. With A
        // and B both checked, R becomes fully checked.
        QVERIFY(model->setData(model->IndexOf(f.Node(QStringLiteral("A"))), Qt::Checked,
                               Qt::CheckStateRole));
        QCOMPARE(CheckStates(f), QStringLiteral("R+ A+ A1+ A2+ B+ S+ C1+ N-"));
        QCOMPARE(Titles(f, announced), QStringLiteral("A A1 A2 R"));
        // Setting the state a node already has returns false.
        QVERIFY(!f.Tree.SetCheckState(f.Node(QStringLiteral("A")), Qt::Checked));
    }

    // With tracking off, the nested SetCheckState calls inside the Checked handler emit Checked
    // again. Checking A11 therefore checks A1 and then A, where the chain stops because A has no
    // parent. Unchecking A unchecks A1 and A2, and A1's signal goes on to uncheck A11 and A12.
    void CheckHandlersMayCheckOtherNodes()
    {
        // Without automatic tracking a handler spreads the marks itself:
        // checking checks the parent, unchecking unchecks the children.
        TTreeFixture f;
        f.Build(QStringLiteral("A(A1(A11 A12) A2)"));
        CheckAllTriState(f);
        f.Tree.SetAutoTristateTracking(false);
        connect(&f.Tree, &TQmTreeView::Checked, &f.Tree, [&](TQmTreeNode* Node) {
            if (Node->CheckState() == Qt::Checked) {
                if (Node->Parent())
                    f.Tree.SetCheckState(Node->Parent(), Qt::Checked);
            } else {
                for (TQmTreeNode* c = Node->FirstChild(); c; c = c->NextSibling())
                    f.Tree.SetCheckState(c, Qt::Unchecked);
            }
        });
        f.Tree.SetCheckState(f.Node(QStringLiteral("A11")), Qt::Checked);
        QCOMPARE(CheckStates(f), QStringLiteral("A+ A1+ A11+ A12- A2-"));
        // A is already checked, so this call changes only A2, and checking A2 adds nothing
        // further.
        f.Tree.SetCheckState(f.Node(QStringLiteral("A2")), Qt::Checked);
        f.Tree.SetCheckState(f.Node(QStringLiteral("A")), Qt::Unchecked);
        QCOMPARE(CheckStates(f), QStringLiteral("A- A1- A11- A12- A2-"));
    }

    // The expected freed order is children first: A11, A1, A2, A. OnFreeNode can still read each
    // node's object at that point.
    void RemovingNodesNeverFreesObjects()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A(A1(A11) A2) B(B1)"));
        const int alive = TCountedObject::Alive;
        QStringList freed;
        f.Tree.OnFreeNode = [&](TQmTreeView*, TQmTreeNode* Node) {
            freed << Node->Object()->GetAsString(QStringLiteral("TITLE"));
        };
        QSignalSpy focus(&f.Tree, &TQmTreeView::FocusChanged);
        f.Tree.SetFocusedNode(f.Node(QStringLiteral("B1")));
        f.Tree.DeleteNode(f.Node(QStringLiteral("A")));
        QCOMPARE(freed, QStringList({"A11", "A1", "A2", "A"}));
        QCOMPARE(f.Tree.FocusedNode(), f.Node(QStringLiteral("B1"))); // the focus elsewhere stays
        // The single FocusChanged comes from SetFocusedNode. Deleting the unrelated subtree A
        // emits no signal.
        QCOMPARE(focus.count(), 1);

        // The focused node leaves deep inside a removed subtree.
        f.Tree.DeleteNode(f.Node(QStringLiteral("B")));
        QCOMPARE(focus.count(), 2);
        QCOMPARE(focus.last().at(0).value<TQmTreeNode*>(), nullptr);
        QCOMPARE(f.Tree.FocusedNode(), nullptr);

        f.Build(QStringLiteral("C(C1)"));
        f.Tree.SetFocusedNode(f.Node(QStringLiteral("C1")));
        // Removing a node through the model alone also clears the view's focus, so the view reacts
        // to the model's removals.
        f.Tree.Model()->DeleteNode(f.Node(QStringLiteral("C"))); // through the model alone
        QCOMPARE(f.Tree.FocusedNode(), nullptr);
        QCOMPARE(focus.last().at(0).value<TQmTreeNode*>(), nullptr);
        f.Tree.Clear();

        // C and C1 were created after the baseline was recorded, which gives +2. All eight objects
        // survive with their titles intact.
        QCOMPARE(TCountedObject::Alive, alive + 2);
        QCOMPARE(f.Objects.Count(), 8);
        for (TQmObject* obj : f.Objects)
            QVERIFY(!obj->GetAsString(QStringLiteral("TITLE")).isEmpty());
    }

    void ProgrammaticFocusOpensNothingButScrollingDoes()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A(A1(A11)) B"));
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));
        QSignalSpy focus(&f.Tree, &TQmTreeView::FocusChanged);
        TQmTreeNode* a11 = f.Node(QStringLiteral("A11"));
        // Focusing a node in code neither expands its collapsed ancestors nor selects it.
        f.Tree.SetFocusedNode(a11);
        QCOMPARE(focus.count(), 1);
        QVERIFY(!f.Tree.FullyVisible(a11));
        QVERIFY(!f.Tree.Selected(a11));
        // After this, A11 is visible, which the right click below relies on.
        f.Tree.ScrollIntoView(a11, true);
        QVERIFY(f.Tree.FullyVisible(a11));

        QSignalSpy clicks(&f.Tree, &TQmTreeView::ColumnClick);
        // A left click focuses and selects the row and emits ColumnClick with the clicked node.
        QTest::mouseClick(f.Tree.viewport(), Qt::LeftButton, {}, f.RowPoint(QStringLiteral("B")));
        QCOMPARE(f.Tree.FocusedNode(), f.Node(QStringLiteral("B")));
        QVERIFY(f.Tree.Selected(f.Node(QStringLiteral("B"))));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).value<TQmTreeNode*>(), f.Node(QStringLiteral("B")));
        QCOMPARE(focus.last().at(0).value<TQmTreeNode*>(), f.Node(QStringLiteral("B")));

        // A right click selects the row as well.
        QTest::mouseClick(f.Tree.viewport(), Qt::RightButton, {},
                          f.RowPoint(QStringLiteral("A11")));
        QCOMPARE(f.Tree.FocusedNode(), a11);
        QVERIFY(f.Tree.Selected(a11));
    }

    void DoubleClickTogglesAndReportsTheCell()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A(A1) B"));
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));
        QSignalSpy clicks(&f.Tree, &TQmTreeView::ColumnDblClick);
        TQmTreeNode* a = f.Node(QStringLiteral("A"));
        // A Ctrl double click on A expands it and reports the node, column 0, the modifiers and
        // the button.
        DoubleClick(f.Tree.viewport(), Qt::ControlModifier, f.RowPoint(QStringLiteral("A")));
        QVERIFY(f.Tree.Expanded(a));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).value<TQmTreeNode*>(), a);
        QCOMPARE(clicks.at(0).at(1).toInt(), 0);
        QCOMPARE(clicks.at(0).at(2).value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
        QCOMPARE(clicks.at(0).at(3).value<Qt::MouseButton>(), Qt::LeftButton);

        // A handler may flip the expansion back, as the catalogue does for a
        // Ctrl + double click that opens a dialog instead.
        connect(&f.Tree, &TQmTreeView::ColumnDblClick, &f.Tree,
                [&](TQmTreeNode* Node, int, Qt::KeyboardModifiers, Qt::MouseButton) {
                    f.Tree.SetExpanded(Node, !f.Tree.Expanded(Node));
                });
        // Together, the view's toggle and the handler's flip leave A expanded as it was before
        // this double click.
        DoubleClick(f.Tree.viewport(), Qt::ControlModifier, f.RowPoint(QStringLiteral("A")));
        QVERIFY(f.Tree.Expanded(a));
    }

    void MultiLineRowsAreMeasuredInTheirColumnWidth()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A B"));
        // Items(0) is A's object, the first one built, and wrapped is A. A long title gives it
        // several lines at narrow widths, while B's one-letter title measures a single line.
        f.Objects.Items(0)->SetAsString(
            QStringLiteral("TITLE"),
            QStringLiteral("Умеет поддерживать беседу, высказывает свою точку зрения"));
        f.Tree.SetMultiLine(f.Node(QStringLiteral("B")), true);
        TQmTreeNode* wrapped = f.Tree.GetFirst();
        f.Tree.SetMultiLine(wrapped, true);
        // The row height is one computed line block plus 4 pixels, never less than the default row
        // height.
        f.Tree.OnMeasureItem = [](TQmTreeView* T, TQmTreeNode* Node, int& Height) {
            Height = std::max(T->ComputeNodeHeight(Node, 0) + 4, T->DefaultNodeHeight());
        };
        f.Tree.OnPaintText = [](TQmTreeView*, TQmTreeNode* Node, int, QFont& Font, QColor&) {
            // The font chosen in OnPaintText also comes back through Qt::FontRole. Only the first
            // child of each parent is bold.
            Font.setBold(Node->Index() == 0);
        };
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));

        const int lineHeight = f.Tree.ComputeNodeHeight(f.Node(QStringLiteral("B")), 0);
        f.Tree.setColumnWidth(0, 120);
        const int narrow = f.Tree.ComputeNodeHeight(wrapped, 0);
        QVERIFY2(narrow >= 3 * lineHeight, qPrintable(QString::number(narrow)));
        // Row heights follow the column width asynchronously, hence QTRY. The row must reach the
        // handler's narrow + 4.
        QTRY_COMPARE(f.Tree.visualRect(f.Tree.Model()->IndexOf(wrapped)).height(), narrow + 4);
        f.Tree.setColumnWidth(0, 400);
        QVERIFY(f.Tree.ComputeNodeHeight(wrapped, 0) < narrow);
        QTRY_VERIFY(f.Tree.visualRect(f.Tree.Model()->IndexOf(wrapped)).height() < narrow + 4);

        const QModelIndex first = f.Tree.Model()->IndexOf(wrapped);
        QVERIFY(first.data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!first.siblingAtRow(1).data(Qt::FontRole).value<QFont>().bold());

        // Without a measure handler a row still holds one line of its text.
        f.Tree.OnMeasureItem = nullptr;
        // Even with a 4-pixel default and no measure handler, a row is still taller than one font
        // line.
        f.Tree.SetDefaultNodeHeight(4);
        QVERIFY(f.Tree.NodeHeight(wrapped) > QFontMetrics(f.Tree.font()).height());
    }

    void RowColoursAndCellPaintingReachTheScreen()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A(A1) B"));
        f.Tree.FullExpand();
        // The red square is drawn at the cell's left + 2 and probed at left + 3, inside its 4 by 4
        // area.
        const QColor rowColour(0xD1, 0xDD, 0xB1);
        f.Tree.OnBeforeItemErase = [&](TQmTreeView* T, TQmTreeNode* Node, QColor& Colour,
                                       TQmItemEraseAction& Action) {
            if (T->Text(Node, 0) == QLatin1String("B")) {
                Colour = rowColour;
                Action = TQmItemEraseAction::Color;
            }
        };
        QList<QRect> cells;
        f.Tree.OnAfterCellPaint = [&](TQmTreeView* T, QPainter* Painter, TQmTreeNode* Node,
                                      int Column, const QRect& Cell) {
            if (T->Text(Node, 0) == QLatin1String("A1") && Column == 0) {
                cells << Cell;
                Painter->fillRect(QRect(Cell.left() + 2, Cell.top() + 2, 4, 4), Qt::red);
            }
        };
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));

        const QRect bRow = f.Tree.visualRect(f.Tree.Model()->IndexOf(f.Node(QStringLiteral("B"))));
        // The point 10 pixels short of column 0's right edge lies past B's short text, so only the
        // row background shows there.
        const QPoint blank(f.Tree.columnWidth(0) - 10, bRow.center().y());
        QImage image = f.Tree.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(blank), rowColour);
        // The cell of a child starts at the column's edge, left of its text.
        QVERIFY(!cells.isEmpty());
        const QRect a1Text =
            f.Tree.visualRect(f.Tree.Model()->IndexOf(f.Node(QStringLiteral("A1"))));
        // A1's indented cell still starts at x 0, and its text begins more than 6 pixels further
        // right, clear of the painted square.
        QCOMPARE(cells.last().left(), 0);
        QVERIFY(a1Text.left() > cells.last().left() + 6);
        QCOMPARE(image.pixelColor(cells.last().left() + 3, cells.last().top() + 3),
                 QColor(Qt::red));

        // A selected row shows the highlight unless selection is hidden.
        f.Tree.SetSelected(f.Node(QStringLiteral("B")), true);
        image = f.Tree.viewport()->grab().toImage();
        // The selection highlight replaces the erase colour. SetShowSelection(false) brings the
        // colour back while B stays selected.
        QVERIFY(image.pixelColor(blank) != rowColour);
        f.Tree.SetShowSelection(false);
        image = f.Tree.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(blank), rowColour);
    }

    void KeysAndPopupMenusGoThroughTheHandlers()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A B C"));
        // Setting Key to 0 swallows the key, so Ctrl+Up and Ctrl+Down never move the focus, while
        // a plain Down still does.
        f.Tree.OnKeyDown = [](TQmTreeView*, int& Key, Qt::KeyboardModifiers Shift) {
            if (Shift == Qt::ControlModifier && (Key == Qt::Key_Up || Key == Qt::Key_Down))
                Key = 0;
        };
        QMenu menu;
        QList<TQmTreeNode*> asked;
        f.Tree.OnGetPopupMenu = [&](TQmTreeView*, TQmTreeNode* Node, int, QMenu*& Menu) {
            asked << Node;
            // The menu is shown only when the handler returns one. Over empty space the handler
            // gets nullptr and returns nullptr.
            Menu = Node ? &menu : nullptr;
        };
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));
        f.Tree.setFocus();
        f.Tree.SetFocusedNode(f.Node(QStringLiteral("A")));
        QTest::keyClick(&f.Tree, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(f.Tree.FocusedNode(), f.Node(QStringLiteral("A")));
        QTest::keyClick(&f.Tree, Qt::Key_Down);
        QCOMPARE(f.Tree.FocusedNode(), f.Node(QStringLiteral("B")));

        const QPoint onC = f.RowPoint(QStringLiteral("C"));
        QContextMenuEvent overRow(QContextMenuEvent::Mouse, onC,
                                  f.Tree.viewport()->mapToGlobal(onC));
        QCoreApplication::sendEvent(f.Tree.viewport(), &overRow);
        QCOMPARE(asked.last(), f.Node(QStringLiteral("C")));
        QTRY_VERIFY(menu.isVisible());
        menu.hide();
        // Five pixels above the viewport's bottom lies below the three short rows, where no row is
        // hit.
        const QPoint empty(10, f.Tree.viewport()->height() - 5);
        QContextMenuEvent overNothing(QContextMenuEvent::Mouse, empty,
                                      f.Tree.viewport()->mapToGlobal(empty));
        QCoreApplication::sendEvent(f.Tree.viewport(), &overNothing);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), nullptr);
        QVERIFY(!menu.isVisible());
    }

    // The copy keys leave the clipboard to the program's copy actions: the
    // tree puts no text of its own there, whatever row is current.
    void CopyKeysLeaveTheClipboard()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A B"));
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));
        f.Tree.setFocus();
        f.Tree.SetFocusedNode(f.Node(QStringLiteral("B")));
        QGuiApplication::clipboard()->setText(QStringLiteral("скопировано программой"));
        QTest::keyClick(&f.Tree, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&f.Tree, Qt::Key_Insert, Qt::ControlModifier);
        // The dedicated Copy key is sent as a raw key event.
        QKeyEvent copyKey(QEvent::KeyPress, Qt::Key_Copy, Qt::NoModifier);
        QApplication::sendEvent(&f.Tree, &copyKey);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("скопировано программой"));
        // Other keys still reach the tree.
        QTest::keyClick(&f.Tree, Qt::Key_Up);
        QCOMPARE(f.Tree.FocusedNode(), f.Node(QStringLiteral("A")));
    }

    void DropsLandWhereTheMouseIs_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("result");
        // At 0.1 of C's height the drop counts as Above and puts A before C. OnNode at C's middle
        // falls to InsertAfter, giving "B C A". Below B puts A after B. Over empty space the drop
        // is still accepted, but with no target the handler moves nothing.
        QTest::newRow("above") << "C" << 0.1 << int(TQmDropMode::Above) << "B A C";
        QTest::newRow("on") << "C" << 0.5 << int(TQmDropMode::OnNode) << "B C A";
        QTest::newRow("below") << "B" << 0.9 << int(TQmDropMode::Below) << "B A C";
        QTest::newRow("nowhere") << "" << 0.0 << int(TQmDropMode::Nowhere) << "A B C";
    }

    void DropsLandWhereTheMouseIs()
    {
        QFETCH(QString, target);
        QFETCH(double, fraction);
        QFETCH(int, mode);
        QFETCH(QString, result);
        TTreeFixture f;
        f.Build(QStringLiteral("A B C"));
        // With 24-pixel rows, the 0.1 and 0.9 points land 2 and 21 pixels into the row.
        f.Tree.SetDefaultNodeHeight(24);
        f.Tree.SetDragAndDrop(true);
        QList<TQmDropMode> modes;
        f.Tree.OnDragOver = [&](TQmTreeView* Sender, TQmTreeView* Source, TQmTreeNode*,
                                TQmDropMode Mode, bool& Accept) {
            modes << Mode;
            // Data from this same tree is accepted even when Mode is Nowhere.
            Accept = Source == Sender;
        };
        f.Tree.OnDragDrop = [](TQmTreeView* Sender, TQmTreeView* Source, TQmTreeNode* Target,
                               TQmDropMode Mode) {
            // The dragged node is taken to be the source's focused node, which is A (set before
            // the drop).
            if (Target && Target != Source->FocusedNode())
                Sender->MoveTo(Source->FocusedNode(), Target,
                               Mode == TQmDropMode::Above ? TQmAttachMode::InsertBefore
                                                          : TQmAttachMode::InsertAfter);
        };
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));
        f.Tree.SetFocusedNode(f.Node(QStringLiteral("A")));

        const QPoint pos = target.isEmpty() ? QPoint(10, f.Tree.viewport()->height() - 5)
                                            : f.RowPoint(target, fraction);
        std::unique_ptr<QMimeData> data(f.Tree.CreateDragData());
        bool accepted = false;
        SendDrop(f.Tree.viewport(), data.get(), pos, &accepted);
        QVERIFY(accepted);
        QCOMPARE(modes.last(), TQmDropMode(mode));
        QCOMPARE(f.Dump(), result);
    }

    void DropsFromElsewhereAreRefused()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A B"));
        f.Tree.SetDragAndDrop(true);
        int drops = 0;
        // This handler also refuses drops without a target, unlike the previous test.
        f.Tree.OnDragOver = [](TQmTreeView* Sender, TQmTreeView* Source, TQmTreeNode* Target,
                               TQmDropMode, bool& Accept) { Accept = Source == Sender && Target; };
        f.Tree.OnDragDrop = [&](TQmTreeView*, TQmTreeView*, TQmTreeNode*, TQmDropMode) { ++drops; };
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));

        TQmTreeView other;
        std::unique_ptr<QMimeData> foreignTree(other.CreateDragData());
        QMimeData text;
        text.setText(QStringLiteral("A"));
        std::unique_ptr<QMimeData> own(f.Tree.CreateDragData());
        // accepted starts true, so each refusal must actively reset it.
        bool accepted = true;
        // Data made by another tree, plain text and this tree's data over empty space are each
        // refused. OnDragDrop never runs for them, even though SendDrop still sends the drop
        // event.
        SendDrop(f.Tree.viewport(), foreignTree.get(), f.RowPoint(QStringLiteral("B")), &accepted);
        QVERIFY(!accepted);
        SendDrop(f.Tree.viewport(), &text, f.RowPoint(QStringLiteral("B")), &accepted);
        QVERIFY(!accepted);
        SendDrop(f.Tree.viewport(), own.get(), QPoint(10, f.Tree.viewport()->height() - 5),
                 &accepted);
        QVERIFY(!accepted);
        QCOMPARE(drops, 0);
        SendDrop(f.Tree.viewport(), own.get(), f.RowPoint(QStringLiteral("B")), &accepted);
        QVERIFY(accepted);
        QCOMPARE(drops, 1);
    }

    void ColumnsKeepTheirLimitsAndTitles()
    {
        TTreeFixture f;
        f.Build(QStringLiteral("A"));
        f.Tree.AddColumn(QStringLiteral("№"), 40, 40, 60);
        f.Tree.SetHeaderVisible(true);
        f.Tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Tree));
        QCOMPARE(f.Tree.ColumnCount(), 3);
        QCOMPARE(f.Tree.Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("№"));
        // resizeSection is clamped to the column's limits: 200 becomes column 2's maximum of 60,
        // and 20 becomes column 0's minimum of 50.
        f.Tree.header()->resizeSection(2, 200);
        QCOMPARE(f.Tree.columnWidth(2), 60);
        f.Tree.header()->resizeSection(0, 20);
        QCOMPARE(f.Tree.columnWidth(0), 50);
        f.Tree.SetColumnVisible(1, false);
        QVERIFY(!f.Tree.ColumnVisible(1));
        f.Tree.SetColumnTitle(0, QStringLiteral("Раздел"));
        QCOMPARE(f.Tree.Model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Раздел"));
        // With column 1 hidden, the auto-size column 0 takes whatever width column 2 leaves in the
        // viewport.
        f.Tree.SetAutoSizeColumn(0);
        QTRY_COMPARE(f.Tree.columnWidth(0) + f.Tree.columnWidth(2), f.Tree.viewport()->width());

        const QModelIndex a = f.Tree.Model()->IndexOf(f.Node(QStringLiteral("A")));
        f.Tree.setToolTip(QStringLiteral("Дерево"));
        // Without a hint handler, Qt::ToolTipRole falls back to the widget's tooltip. OnGetHint
        // then overrides it.
        QCOMPARE(a.data(Qt::ToolTipRole).toString(), QStringLiteral("Дерево"));
        f.Tree.OnGetHint = [](TQmTreeView*, TQmTreeNode*, int, QString& Hint) {
            Hint = QStringLiteral("Подсказка");
        };
        QCOMPARE(a.data(Qt::ToolTipRole).toString(), QStringLiteral("Подсказка"));
    }

    void UpdatesNest()
    {
        TQmTreeView tree;
        // BeginUpdate nests a counter, and updates stay disabled until it returns to zero. An
        // extra EndUpdate at zero leaves the count at 0 rather than going negative.
        tree.BeginUpdate();
        tree.BeginUpdate();
        tree.EndUpdate();
        QCOMPARE(tree.UpdateCount(), 1);
        QVERIFY(!tree.updatesEnabled());
        tree.EndUpdate();
        tree.EndUpdate();
        QCOMPARE(tree.UpdateCount(), 0);
        QVERIFY(tree.updatesEnabled());
    }
};

QM_TEST_MAIN(TestTree)
#include "tst_tree.moc"
