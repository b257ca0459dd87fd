// The catalogue tab's trees on a fixture database: the catalogue tree as
// loaded (once), what focusing a section, a quality or a criterion shows, a
// criterion read again on each focus, the order of scale gradations, double
// clicks, context menus by class, refreshing a node while its views are shown
// (run under the sanitizers), and the keyboard's way through the tab.

#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmQualityFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Quality 1's scale in the fixture, highest gradation first, as the tree lists it.
const QStringList QualityScale = {"от 1,6 до 2", "от 1 до 1,5", "от 0 до 0,9"};
// Criterion 1's tasks: task 12 comes before 11, and answers are indented two spaces under their
// task.
const QStringList Crit1Quests = {"Задание 12", "  Ответ 121", "  Ответ 122", "Задание 11",
                                 "  Ответ 111"};
// Criterion 1's own scale, highest first.
const QStringList Crit1Scale = {"от 4 до 4", "от 2 до 3", "от 0 до 1"};

QPoint CenterOf(TQmTreeView* Tree, TQmTreeNode* Node)
{
    // Centre of the node's row in viewport coordinates, used as the point for clicks.
    return Tree->visualRect(Tree->Model()->IndexOf(Node)).center();
}

// A point of the tree's viewport below its last row.
QPoint EmptySpace(TQmTreeView* Tree)
{
    // x = 20, five pixels above the viewport's bottom. popupsByClass checks that no row lies there
    // whenever a row is tested.
    return QPoint(20, Tree->viewport()->height() - 5);
}

// The popup the tree opens for a context menu at Pos ("" when none), closed again.
QString PopupAt(TQmTreeView* Tree, const QPoint& Pos, QContextMenuEvent::Reason Reason)
{
    // Sent straight to the viewport with both local and global positions, the way the tree
    // receives a context menu request.
    QContextMenuEvent event(Reason, Pos, Tree->viewport()->mapToGlobal(Pos));
    QApplication::sendEvent(Tree->viewport(), &event);
    // A menu opened by the tree becomes the active popup, and its objectName tells which menu it
    // is. It is closed so the next step starts with no popup.
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return QString();
    const QString name = popup->objectName();
    popup->close();
    return name;
}

void Paint(const QList<TQmTreeView*>& Trees)
{
    // grab() renders each tree, which forces a paint over the nodes as they stand after a refresh.
    for (TQmTreeView* tree : Trees)
        tree->grab();
}

} // namespace

// Each case builds its own TQualityFixture, so cases share no database or tab state.
class TestUfQuality : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheCatalogueOnce();
    void focusShowsTheViews_data();
    void focusShowsTheViews();
    void criterionIsReadOnEachFocus();
    void scaleRowsByMarkFrom();
    void doubleClicks_data();
    void doubleClicks();
    void popupsByClass_data();
    void popupsByClass();
    void refreshNodeWhileViewsAreShown();
    void keyboardRunsThroughTheTab();
    void followsTheFontSize();
    void emptyCatalogue();
    void sampleCatalogue();
};

void TestUfQuality::loadsTheCatalogueOnce()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    // Two spaces of indent per level: section, quality, criterion.
    const QStringList catalogue = {"Раздел А",      "  Качество 1", "    Критерий 1",
                                   "    Критерий 2", "  Качество 2", "Раздел Б"};
    QCOMPARE(f.Texts("vstQuality"), catalogue);
    TQmTreeView* tree = f.Tree("vstQuality");
    // Every node that has children is expanded after loading.
    for (TQmTreeNode* node = tree->GetFirst(); node; node = tree->GetNext(node))
        QVERIFY(node->ChildCount() == 0 || tree->Expanded(node));
    QCOMPARE(tree->ColumnTitle(0),
             QStringLiteral("Раздел / Интегративный показатель / Критерий"));
    // Nothing is focused at start, so nothing is shown beside the tree.
    QVERIFY(!tree->FocusedNode());
    QVERIFY(f.Texts("vstQuest").isEmpty());

    // Loading again does not duplicate anything: still two sections and the same rows.
    view->LoadForm();
    QCOMPARE(view->Sections.Count(), 2);
    QCOMPARE(f.Texts("vstQuality"), catalogue);
}

void TestUfQuality::focusShowsTheViews_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("qualityScale");
    QTest::addColumn<QStringList>("quests");
    QTest::addColumn<QStringList>("scale");
    QTest::addColumn<QString>("curQuality"); // empty: the quality scale panel is hidden
    QTest::addColumn<QString>("curCrit");    // empty: the criterion's label is hidden

    // A section clears all three side views and hides both the quality scale panel and the
    // criterion label.
    QTest::newRow("section") << "section" << 1 << QStringList() << QStringList() << QStringList()
                             << "" << "";
    QTest::newRow("quality with scale") << "quality" << 1 << QualityScale << QStringList()
                                        << QStringList() << "Качество 1" << "";
    // Quality 2 has no scale, so its panel is shown with its name but the scale tree stays empty.
    QTest::newRow("quality without scale") << "quality" << 2 << QStringList() << QStringList()
                                           << QStringList() << "Качество 2" << "";
    QTest::newRow("criterion") << "crit" << 1 << QualityScale << Crit1Quests << Crit1Scale
                               << "Качество 1" << "Критерий 1";
    // Criterion 2 shows its quality's scale, its single task and an empty scale of its own.
    QTest::newRow("criterion without scale")
        << "crit" << 2 << QualityScale << QStringList{"Задание 21"} << QStringList()
        << "Качество 1" << "Критерий 2";
}

void TestUfQuality::focusShowsTheViews()
{
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(QStringList, qualityScale);
    QFETCH(QStringList, quests);
    QFETCH(QStringList, scale);
    QFETCH(QString, curQuality);
    QFETCH(QString, curCrit);

    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    // A criterion first, so that every view has something to let go of.
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    TQmTreeNode* node = kind == "section"   ? f.NodeOf<TQmSection>("vstQuality", id)
                        : kind == "quality" ? f.NodeOf<TQmQuality>("vstQuality", id)
                                            : f.NodeOf<TQmCrit>("vstQuality", id);
    // The target node is focused only after a criterion has filled every view.
    f.Focus("vstQuality", node);

    QCOMPARE(f.Texts("vstQualityScale"), qualityScale);
    QCOMPARE(f.Texts("vstQuest"), quests);
    QCOMPARE(f.Texts("vstScale"), scale);
    auto* panel = view->findChild<QWidget*>("pnlQualityScale");
    auto* lblCurQuality = view->findChild<QLabel*>("lblCurQuality");
    auto* lblCurCrit = view->findChild<QLabel*>("lblCurCrit");
    QCOMPARE(panel->isVisible(), !curQuality.isEmpty());
    QCOMPARE(lblCurQuality->text(), curQuality);
    QCOMPARE(lblCurCrit->isVisible(), !curCrit.isEmpty());
    QCOMPARE(lblCurCrit->text(), curCrit);

    // The quality scale's highest gradation is the focused row.
    TQmTreeView* qualityScaleTree = f.Tree("vstQualityScale");
    // For an empty scale tree both sides are null, so this check also holds for the section and
    // the quality without a scale.
    QCOMPARE(qualityScaleTree->FocusedNode(), qualityScaleTree->GetFirst());
    // Marks and numbers in the quality, as stored.
    if (kind == "crit" && id == 1) {
        TQmTreeView* questTree = f.Tree("vstQuest");
        // Column 1 holds marks and column 2 numbers: answer 122 has mark 2, and task 11 has number
        // 3 and no mark.
        QCOMPARE(questTree->Text(f.NodeOf<TQmQuestAnswer>("vstQuest", 122), 1), QString("2"));
        QCOMPARE(questTree->Text(f.NodeOf<TQmQuest>("vstQuest", 11), 2), QString("3"));
        QCOMPARE(questTree->Text(f.NodeOf<TQmQuest>("vstQuest", 11), 1), QString());
        QCOMPARE(f.Tree("vstScale")->Text(f.NodeOf<TQmScale>("vstScale", 4), 1),
                 QString("Уровень 4"));
        // Quests counts tasks only, not their answers: two for criterion 1.
        QCOMPARE(view->CurrentCrit()->Quests.Count(), 2);
    }
}

void TestUfQuality::criterionIsReadOnEachFocus()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    TQmTreeNode* crit = f.NodeOf<TQmCrit>("vstQuality", 1);
    f.Focus("vstQuality", crit);
    QCOMPARE(f.Texts("vstQuest"), Crit1Quests);

    // Database changes under the focused criterion: task 12 renamed, task 13 added, answer 111
    // removed, and a gradation from 5 to 6 added.
    f.Db.Exec("UPDATE d_quest SET title = 'Задание 12 (новое)' WHERE idq = 12");
    f.Db.Exec("INSERT INTO d_quest (idq, crit_id, title, order_position) "
              "VALUES (13, 1, 'Задание 13', 150)");
    f.Db.Exec("DELETE FROM d_quest_answer WHERE idqa = 111");
    f.Db.Exec("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to) "
              "VALUES (7, 1, 1, 5, 6)");
    // Still shown as read.
    QCOMPARE(f.Texts("vstQuest"), Crit1Quests);

    // Moving focus away and back reads the criterion again. Task 13 appears between 12 and 11,
    // answer 111 is gone, and the new gradation is first as the highest.
    f.Focus("vstQuality", f.NodeOf<TQmSection>("vstQuality", 1));
    f.Focus("vstQuality", crit);
    QCOMPARE(f.Texts("vstQuest"), (QStringList{"Задание 12 (новое)", "  Ответ 121", "  Ответ 122",
                                              "Задание 13", "Задание 11"}));
    QCOMPARE(f.Texts("vstScale"), (QStringList{"от 5 до 6", "от 4 до 4", "от 2 до 3", "от 0 до 1"}));
    // Both read flags are true after the new read.
    QCOMPARE(view->CurrentCrit()->GetAsBoolean(KeyReadQuests), true);
    QCOMPARE(view->CurrentCrit()->GetAsBoolean(KeyReadScales), true);
}

void TestUfQuality::scaleRowsByMarkFrom()
{
    TQualityFixture f;
    // A second gradation from 2, stored last.
    f.Db.Exec("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, description) "
              "VALUES (8, 1, 1, 2, 2.5, 'Вторая от 2')");
    QVERIFY(f.Open());
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    TQmTreeView* tree = f.Tree("vstScale");
    // result starts at 99, so a comparer that leaves it unset fails the check.
    auto compare = [&](int Id1, int Id2) {
        int result = 99;
        tree->OnCompareNodes(tree, f.NodeOf<TQmScale>("vstScale", Id1),
                             f.NodeOf<TQmScale>("vstScale", Id2), 0, result);
        return result;
    };
    // Gradation 8 ties with gradation 4 on its lower mark (2 and 2), so they compare equal even
    // though their upper marks differ.
    QCOMPARE(compare(4, 8), 0);  // 2 and 2
    QCOMPARE(compare(6, 4), 1);  // 4 above 2
    QCOMPARE(compare(5, 4), -1); // 0 below 2
    int other = 99;
    tree->OnCompareNodes(tree, f.NodeOf<TQmScale>("vstScale", 6),
                         f.NodeOf<TQmScale>("vstScale", 5), 1, other);
    QCOMPARE(other, 0); // only the marks order the rows
    const QStringList texts = f.Texts("vstScale");
    QCOMPARE(texts.first(), QString("от 4 до 4"));
    QCOMPARE(texts.last(), QString("от 0 до 1"));
    // The three fixture gradations plus gradation 8, still from highest to lowest.
    QCOMPARE(texts.size(), 4);
}

void TestUfQuality::doubleClicks_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<bool>("toggles"); // the row's expansion changes

    const QStringList none;
    // A plain double click on a quality toggles its expansion and runs nothing. With Ctrl it runs
    // the edit action and leaves the expansion as it was.
    QTest::newRow("quality") << "vstQuality" << "quality" << 1 << false << none << true;
    QTest::newRow("quality, Ctrl") << "vstQuality" << "quality" << 1 << true
                                   << QStringList{"actSQCEdit"} << false;
    QTest::newRow("section, Ctrl") << "vstQuality" << "section" << 1 << true
                                   << QStringList{"actSQCEdit"} << false;
    // A criterion has no children, so even a plain double click edits it.
    QTest::newRow("criterion") << "vstQuality" << "crit" << 2 << false
                               << QStringList{"actSQCEdit"} << false;
    // A task behaves like a quality: plain toggles its answers, and Ctrl edits.
    QTest::newRow("task") << "vstQuest" << "quest" << 12 << false << none << true;
    QTest::newRow("task, Ctrl") << "vstQuest" << "quest" << 12 << true
                                << QStringList{"actQAEdit"} << false;
    QTest::newRow("answer") << "vstQuest" << "answer" << 121 << false
                            << QStringList{"actQAEdit"} << false;
    // Each scale tree has its own edit action.
    QTest::newRow("criterion scale") << "vstScale" << "scale" << 5 << false
                                     << QStringList{"actScaleEdit"} << false;
    QTest::newRow("quality scale") << "vstQualityScale" << "scale" << 2 << false
                                   << QStringList{"actQualityScaleEdit"} << false;
}

void TestUfQuality::doubleClicks()
{
    QFETCH(QString, tree);
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(bool, ctrl);
    QFETCH(QStringList, runs);
    QFETCH(bool, toggles);

    TQualityFixture f;
    QVERIFY(f.Open());
    // From here on f.Runs lists the actions that were triggered.
    f.RecordHandlers();
    // Focusing criterion 1 fills the task and scale trees so their rows can be clicked.
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    const QByteArray name = tree.toLatin1();
    TQmTreeNode* node = kind == "section"   ? f.NodeOf<TQmSection>(name, id)
                        : kind == "quality" ? f.NodeOf<TQmQuality>(name, id)
                        : kind == "crit"    ? f.NodeOf<TQmCrit>(name, id)
                        : kind == "quest"   ? f.NodeOf<TQmQuest>(name, id)
                        : kind == "answer"  ? f.NodeOf<TQmQuestAnswer>(name, id)
                                            : f.NodeOf<TQmScale>(name, id);
    QVERIFY(node);
    TQmTreeView* view = f.Tree(name);
    // vstScale is on the second sheet of tcQuest. That sheet is made current so the tree is
    // visible and its rows have geometry.
    if (tree == "vstScale")
        f.View()->findChild<QTabWidget*>("tcQuest")->setCurrentIndex(1);
    // Read before the click. toggles decides whether the state must flip or stay.
    const bool expanded = view->Expanded(node);
    DoubleClick(view->viewport(), ctrl ? Qt::ControlModifier : Qt::NoModifier,
                CenterOf(view, node));
    QCOMPARE(f.Runs, runs);
    QCOMPARE(view->Expanded(node), toggles ? !expanded : expanded);
}

void TestUfQuality::popupsByClass_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("menu");

    QTest::newRow("section") << "vstQuality" << "section" << 2 << "pmSection";
    QTest::newRow("quality") << "vstQuality" << "quality" << 2 << "pmQuality";
    QTest::newRow("criterion") << "vstQuality" << "crit" << 2 << "pmCrit";
    QTest::newRow("task") << "vstQuest" << "quest" << 11 << "pmQuest";
    QTest::newRow("answer") << "vstQuest" << "answer" << 122 << "pmQuestAnswer";
    // Empty space gives no menu in either tree.
    QTest::newRow("catalogue, empty space") << "vstQuality" << "" << 0 << "";
    QTest::newRow("tasks, empty space") << "vstQuest" << "" << 0 << "";
    // A scale row has no context menu.
    QTest::newRow("scale row") << "vstScale" << "scale" << 4 << "";
}

void TestUfQuality::popupsByClass()
{
    QFETCH(QString, tree);
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(QString, menu);

    TQualityFixture f;
    QVERIFY(f.Open());
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    const QByteArray name = tree.toLatin1();
    TQmTreeView* view = f.Tree(name);
    if (tree == "vstScale")
        f.View()->findChild<QTabWidget*>("tcQuest")->setCurrentIndex(1);
    TQmTreeNode* node = kind == "section"   ? f.NodeOf<TQmSection>(name, id)
                        : kind == "quality" ? f.NodeOf<TQmQuality>(name, id)
                        : kind == "crit"    ? f.NodeOf<TQmCrit>(name, id)
                        : kind == "quest"   ? f.NodeOf<TQmQuest>(name, id)
                        : kind == "answer"  ? f.NodeOf<TQmQuestAnswer>(name, id)
                        : kind == "scale"   ? f.NodeOf<TQmScale>(name, id)
                                            : nullptr;
    const QPoint pos = node ? CenterOf(view, node) : EmptySpace(view);
    // When a row is tested, the point used for empty space must really lie under no row.
    QVERIFY(!node || !view->NodeAt(EmptySpace(view)));
    // A right click on a row selects it.
    TQmTreeNode* focused = view->FocusedNode();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, pos);
    // A right click on empty space keeps whatever row was focused before.
    QCOMPARE(view->FocusedNode(), node ? node : focused);
    QCOMPARE(PopupAt(view, pos, QContextMenuEvent::Mouse), menu);
    // From the keyboard: the menu of the focused row, also by Shift+F10.
    if (node) {
        // With the keyboard reason the position is not used, and the menu follows the row the
        // click has just focused.
        QCOMPARE(PopupAt(view, QPoint(), QContextMenuEvent::Keyboard), menu);
        // Skipped for the scale tree, where no menu opens and the popup check would find nothing.
        if (tree != "vstScale") {
            QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
            QWidget* popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            QCOMPARE(popup->objectName(), menu);
            popup->close();
        }
    }
}

void TestUfQuality::refreshNodeWhileViewsAreShown()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    // These four trees are painted after each refresh.
    const QList<TQmTreeView*> trees = {f.Tree("vstQuality"), f.Tree("vstQualityScale"),
                                       f.Tree("vstQuest"), f.Tree("vstScale")};
    // The objects behind the nodes, passed to RefreshNode and compared with the tab's current ones
    // afterwards.
    TQmQuality* quality =
        static_cast<TQmQuality*>(f.NodeOf<TQmQuality>("vstQuality", 1)->Object());
    TQmSection* section = static_cast<TQmSection*>(f.NodeOf<TQmSection>("vstQuality", 1)->Object());

    // A quality while its criterion shows tasks and both scales.
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    // A third criterion under quality 1 and a gradation of quality 1's scale (owner_kind 0, while
    // criterion gradations use 1).
    f.Db.Exec("INSERT INTO d_crit (idc, quality_id, title, order_position) "
              "VALUES (3, 1, 'Критерий 3', 300)");
    f.Db.Exec("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to) "
              "VALUES (9, 1, 0, 3, 4)");
    view->RefreshNode(quality);
    Paint(trees);
    QCOMPARE(f.Texts("vstQuality"),
             (QStringList{"Раздел А", "  Качество 1", "    Критерий 1", "    Критерий 2",
                          "    Критерий 3", "  Качество 2", "Раздел Б"}));
    // Refreshing the quality moves the focus from its criterion to the quality itself. No
    // criterion is current, the task view is empty, and the quality scale is read again with 3 to
    // 4 first.
    QCOMPARE(view->CurrentQuality(), quality);
    QVERIFY(!view->CurrentCrit());
    QCOMPARE(f.Texts("vstQualityScale").first(), QString("от 3 до 4"));
    QVERIFY(f.Texts("vstQuest").isEmpty());

    // The focused quality itself keeps the focus.
    f.Db.Exec("UPDATE d_crit SET title = 'Критерий 3 (новый)' WHERE idc = 3");
    // A second refresh while the quality itself is focused.
    view->RefreshNode(quality);
    Paint(trees);
    QCOMPARE(view->CurrentQuality(), quality);
    QCOMPARE(f.Texts("vstQuality").at(4), QString("    Критерий 3 (новый)"));

    // A section while a criterion of it is shown.
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    f.Db.Exec("UPDATE d_quality SET title = 'Качество 2 (новое)' WHERE idq = 2");
    // Refreshing the section moves the focus to the section. No quality is current, and all three
    // side views empty.
    view->RefreshNode(section);
    Paint(trees);
    QCOMPARE(f.Texts("vstQuality").at(5), QString("  Качество 2 (новое)"));
    // Its qualities come back open, as when the tab opened.
    QVERIFY(f.Tree("vstQuality")->Expanded(f.NodeOf<TQmQuality>("vstQuality", 1)));
    QCOMPARE(view->CurrentSection(), section);
    QVERIFY(!view->CurrentQuality());
    for (const char* name : {"vstQualityScale", "vstQuest", "vstScale"})
        QVERIFY(f.Texts(name).isEmpty());

    // A criterion: its tasks and scale read again.
    TQmTreeNode* crit = f.NodeOf<TQmCrit>("vstQuality", 2);
    f.Focus("vstQuality", crit);
    f.Db.Exec("INSERT INTO d_quest (idq, crit_id, title, order_position) "
              "VALUES (22, 2, 'Задание 22', 200)");
    // Refreshing a focused criterion reads its tasks again, picking up task 22.
    view->RefreshNode(crit->Object());
    Paint(trees);
    QCOMPARE(f.Texts("vstQuest"), (QStringList{"Задание 21", "Задание 22"}));
}

void TestUfQuality::keyboardRunsThroughTheTab()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    // Waits for the window to become active so key events reach the focus widget.
    QVERIFY(QTest::qWaitForWindowActive(view->window()));
    TQmTreeView* tree = f.Tree("vstQuality");
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    tree->setFocus();
    // QTRY waits until the focus change has been processed.
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    auto* tabs = view->findChild<QTabWidget*>("tcQuest");
    // Tab order from the catalogue tree: quality scale tree, then the tab bar, then the tree on
    // the first sheet.
    const QList<QWidget*> order = {f.Tree("vstQualityScale"), tabs->tabBar(), f.Tree("vstQuest")};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The scale sheet's tree follows the tabs when that sheet is shown.
    tabs->setCurrentIndex(1);
    tabs->tabBar()->setFocus();
    QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.Tree("vstScale"));
}

void TestUfQuality::followsTheFontSize()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 1));
    QFont font = view->font();
    font.setPointSize(14);
    // The new size is set on the tab and is expected to reach every child label.
    view->setFont(font);
    // Bold labels and titles keep their weight and take the new size.
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    // At least five labels, so the loop checks more than a trivial set.
    QVERIFY(labels.size() >= 5);
    for (const QLabel* label : labels)
        QVERIFY2(label->font().pointSize() == 14, qPrintable(label->objectName()));
    QVERIFY(view->findChild<QLabel*>("lblQuest")->font().bold());
    QVERIFY(view->findChild<QLabel*>("lblCurCrit")->font().bold());
    // The toolbars take the rows their larger buttons need: none is cut.
    for (const char* name : {"tbQuality", "tbQualityScale", "tbQuest"}) {
        auto* bar = view->findChild<QWidget*>(name);
        // QTRY because layout updates are deferred. Each bar must be at least as tall as its
        // layout needs at its current width.
        QTRY_VERIFY2(bar->height() >= bar->layout()->heightForWidth(bar->width()), name);
    }
}

void TestUfQuality::emptyCatalogue()
{
    TQualityFixture f(false);
    TfQuality* view = f.Open();
    QVERIFY(view);
    QVERIFY(f.Texts("vstQuality").isEmpty());
    // The quality scale panel stays hidden when nothing can be focused.
    QTRY_VERIFY(!view->findChild<QWidget*>("pnlQualityScale")->isVisible());
    QCOMPARE(PopupAt(f.Tree("vstQuality"), EmptySpace(f.Tree("vstQuality")),
                     QContextMenuEvent::Mouse),
             QString());
}

void TestUfQuality::sampleCatalogue()
{
    TQualityFixture f(false);
    const auto sample = TQmTestDatabase::Sample();
    QVERIFY(f.Open());
    const QStringList catalogue = f.Texts("vstQuality");
    // Compares from this section to the end, whatever sections come before it.
    QCOMPARE(catalogue.mid(catalogue.indexOf("Физическое развитие")),
             (QStringList{"Физическое развитие",
                          "  Физически развитый, овладевший основными культурно-гигиеническими "
                          "навыками",
                          "    Владеет основными движениями", "    Соблюдает правила личной гигиены"}));
    // Criterion 30002 of the sample data, with two tasks of three answers each.
    f.Focus("vstQuality", f.NodeOf<TQmCrit>("vstQuality", 30002));
    QCOMPARE(f.Texts("vstQuest"),
             (QStringList{"Понаблюдайте перед едой. Моет ли ребенок руки без напоминания?",
                          "  Моет только по напоминанию", "  Иногда моет сам", "  Всегда моет сам",
                          "Пользуется ли ребенок носовым платком?", "  Не пользуется",
                          "  Пользуется по напоминанию", "  Пользуется сам"}));
    QCOMPARE(f.Texts("vstScale"), (QStringList{"от 4 до 4", "от 2 до 3", "от 0 до 1"}));
    QCOMPARE(f.Texts("vstQualityScale"), (QStringList{"от 1,6 до 2", "от 1 до 1,5", "от 0 до 0,9"}));
}

QM_TEST_MAIN(TestUfQuality)
#include "tst_ufQuality.moc"
