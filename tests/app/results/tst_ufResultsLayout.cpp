// The results tab as a teacher meets it, on the sample installation: the
// layout stays where it is while answers change the status texts; the grades
// are readable whole at 1024 pixels with font size 10, and otherwise whole in
// their tool tips; no two labels overlap at any font size, and the children
// panel widens to its toolbar after a font change; the keyboard goes
// from the children to the tasks and chooses the first answer, with the
// focused row framed; the tab asks for a child while none is chosen.

#include "app/results/uQmElidedLabel.h"
#include "app/results/ufResults.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmResultsTest.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QHeaderView>
#include <QSplitter>
#include <QToolBar>
#include <memory>

namespace {

// The sample's ids: group 1, level 2 ("Начало учебного года"), quality 1 with
// criteria 1 and 2; child 4 has no answers yet; answers 1..3 belong to the
// first task of criterion 1 (marks 0, 1, 2), 4..6 to its second.
constexpr int SampleGroup = 1;
constexpr int SampleLevel = 2;
constexpr int SampleQuality = 1;
constexpr int SampleCrit = 1;
constexpr int ChildWithoutAnswers = 4;
// A children panel the user made narrower than its toolbar at 12 points.
constexpr int DraggedChildrenWidth = 210;

// The sample's program INI, with its whole vocabulary.
QString SampleProgramIni()
{
    QFile file(QmSourceDir() + QStringLiteral("/sample/diagnostika.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The sample installation (its database and its program INI) at a font size,
// and the tab in a host window of a given size.
class TFixture
{
public:
    TFixture(int FontSize, const QSize& HostSize)
        : Db(TQmTestDatabase::Sample()), Host(SampleProgramIni(), HostSize)
    {
        UserSettings->SetAsInteger(QStringLiteral("DefaultFontSize"), FontSize);
    }

    TfResults* Open()
    {
        View = OpenResults(Host);
        return View;
    }

    // Chooses group, level and the criterion (or with Crit 0 the quality)
    // through their menu items, then the child (0: none).
    bool Choose(int Crit, int Child) const
    {
        return ::Choose(View, typeid(TQmGroup), SampleGroup) &&
               ::Choose(View, typeid(TQmControl), SampleLevel) &&
               (Crit ? ::Choose(View, typeid(TQmCrit), Crit)
                     : ::Choose(View, typeid(TQmQuality), SampleQuality)) &&
               (Child == 0 || ChooseChild(View, Child));
    }

    TQmTreeView* Tree(const char* Name) const
    {
        return QmChild<TQmTreeView>(View, QLatin1String(Name));
    }
    TQmElidedLabel* Label(const char* Name) const
    {
        return QmChild<TQmElidedLabel>(View, QLatin1String(Name));
    }

    // Clicks the row of the answer with Id as a teacher does.
    bool ClickAnswer(int Id)
    {
        TQmTreeView* tree = Tree("vstQuest");
        for (TQmTreeNode* node = tree->GetFirst(); node; node = tree->GetNext(node)) {
            if (!dynamic_cast<TQmQuestAnswer*>(node->Object()) ||
                node->Object()->GetAsInteger(KeyId) != Id)
                continue;
            tree->ScrollIntoView(node, false);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->CellRect(node, 0).center());
            QCoreApplication::processEvents();
            return true;
        }
        return false;
    }

    QStringList StatusTexts() const
    {
        QStringList texts;
        for (const char* name : {"lblMarksAvg", "lblMarksSum", "lblCheckedAnswers"})
            texts << Label(name)->text();
        return texts;
    }

    // The labels of the info line and the status line on screen.
    QList<TQmElidedLabel*> ShownLabels() const
    {
        QList<TQmElidedLabel*> shown;
        for (TQmElidedLabel* label : View->findChildren<TQmElidedLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                shown << label;
        return shown;
    }

    std::unique_ptr<TQmTestDatabase> Db;
    TQmRecordingPresenter Boxes;
    TQmTestViewHost Host;
    TfResults* View = nullptr;
};

// What must not move while the status texts change: the children list, the
// splitter, the toolbars, and the toolbar buttons, none of them pushed behind
// the toolbar's extension button.
struct TGeometry
{
    QRect Children;
    QList<int> Splitter;
    QRect ProfileBar;
    QRect ParamsBar;
    QRect Tasks;
    QStringList HiddenTools;

    bool operator==(const TGeometry&) const = default;
};

TGeometry GeometryOf(const TfResults* View)
{
    TGeometry g;
    const auto rectOf = [View](const char* Name) {
        const auto* w = View->findChild<QWidget*>(QLatin1String(Name));
        return QRect(w->mapTo(View, QPoint(0, 0)), w->size());
    };
    g.Children = rectOf("vstProfile");
    g.Splitter = View->findChild<QSplitter*>(QStringLiteral("spl1"))->sizes();
    g.ProfileBar = rectOf("tbProfile");
    g.ParamsBar = rectOf("tbParams");
    g.Tasks = rectOf("vstQuest");
    for (const char* bar : {"tbProfile", "tbParams"}) {
        const auto* toolBar = View->findChild<QToolBar*>(QLatin1String(bar));
        for (QAction* action : toolBar->actions()) {
            QWidget* tool = toolBar->widgetForAction(action);
            if (action->isVisible() && tool && !tool->objectName().isEmpty() && !tool->isVisible())
                g.HiddenTools << tool->objectName();
        }
    }
    return g;
}

QString Describe(const TGeometry& G)
{
    QStringList sizes;
    for (int size : G.Splitter)
        sizes << QString::number(size);
    const auto rect = [](const QRect& R) {
        return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height());
    };
    return QStringLiteral("children %1, splitter %2, bars %3 / %4, tasks %5, hidden %6")
        .arg(rect(G.Children), sizes.join(QLatin1Char('/')), rect(G.ProfileBar), rect(G.ParamsBar),
             rect(G.Tasks), G.HiddenTools.join(QLatin1Char(',')));
}

// The answers clicked in turn (each click changes the status texts): the
// criterion's two tasks through all their answers and back to none.
const QList<int> CritClicks = {1, 2, 3, 4, 5, 6, 6, 3};
// In the quality, answers of both criteria, so the sum runs through the
// quality's gradations.
const QList<int> QualityClicks = {3, 6, 9, 12, 7, 3, 6};

} // namespace

class TestResultsLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusTextsMoveNothing_data();
    void statusTextsMoveNothing();
    void gradesReadableAt1024_data();
    void gradesReadableAt1024();
    void labelsNeverOverlap_data();
    void labelsNeverOverlap();
    void fontChangeWidensTheChildrenPanelOnce();
    void keyboardReachesAndChoosesTheFirstAnswer();
    void askForAChildUntilOneIsChosen();
};

void TestResultsLayout::statusTextsMoveNothing_data()
{
    QTest::addColumn<int>("crit");
    QTest::addColumn<QList<int>>("clicks");
    QTest::newRow("criterion") << SampleCrit << CritClicks;
    QTest::newRow("quality") << 0 << QualityClicks;
}

void TestResultsLayout::statusTextsMoveNothing()
{
    QFETCH(int, crit);
    QFETCH(QList<int>, clicks);
    TFixture fixture(10, QSize(1280, 1000));
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(fixture.Choose(crit, ChildWithoutAnswers));
    QCoreApplication::processEvents();
    const TGeometry before = GeometryOf(view);
    QVERIFY2(before.HiddenTools.isEmpty(), qPrintable(Describe(before)));
    QStringList texts = fixture.StatusTexts();
    for (int answer : clicks) {
        QVERIFY(fixture.ClickAnswer(answer));
        const QStringList now = fixture.StatusTexts();
        QVERIFY2(now != texts, qPrintable(now.join(QLatin1Char('|'))));
        texts = now;
        const TGeometry after = GeometryOf(view);
        QVERIFY2(after == before,
                 qPrintable(Describe(before) + QStringLiteral(" -> ") + Describe(after) +
                            QStringLiteral(" after ") + texts.join(QLatin1Char('|'))));
    }
}

void TestResultsLayout::gradesReadableAt1024_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("crit");
    QTest::addColumn<QList<int>>("clicks");
    // The sample's longest gradations: "Низкий уровень: требуется помощь
    // взрослого" for a criterion, "Качество находится в стадии
    // формирования" for a quality.
    QTest::newRow("criterion, font 10") << 10 << SampleCrit << CritClicks;
    QTest::newRow("quality, font 10") << 10 << 0 << QualityClicks;
    QTest::newRow("criterion, font 14") << 14 << SampleCrit << CritClicks;
    QTest::newRow("quality, font 20") << 20 << 0 << QualityClicks;
}

void TestResultsLayout::gradesReadableAt1024()
{
    QFETCH(int, fontSize);
    QFETCH(int, crit);
    QFETCH(QList<int>, clicks);
    // The main window's tab page at 1024x768.
    TFixture fixture(fontSize, QSize(1014, 700));
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(fixture.Choose(crit, ChildWithoutAnswers));
    for (int answer : clicks) {
        QVERIFY(fixture.ClickAnswer(answer));
        // Painted, so the tool tips follow what is on screen.
        view->repaint();
        for (const char* name : {"lblMarksAvg", "lblMarksSum", "lblCheckedAnswers"}) {
            const TQmElidedLabel* label = fixture.Label(name);
            QVERIFY(label->isVisible());
            const QString shown = label->ShownLines().join(QLatin1Char(' '));
            if (fontSize == 10)
                QVERIFY2(!label->IsCut() && shown == label->text(),
                         qPrintable(label->text() + QStringLiteral(" shown as ") + shown));
            else
                QVERIFY2(!label->IsCut() || label->toolTip() == label->text(),
                         qPrintable(label->text() + QStringLiteral(" / tip ") + label->toolTip()));
        }
    }
}

void TestResultsLayout::labelsNeverOverlap_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QSize>("size");
    // Whether the criterion and level buttons both fit beside a children
    // panel wide enough for its own toolbar (at 1024 pixels and 20 points
    // the buttons alone are wider than the tab).
    QTest::addColumn<bool>("allTools");
    for (const int size : {8, 12, 20}) {
        QTest::addRow("font %d at 1024x768", size) << size << QSize(1014, 700) << (size < 20);
        QTest::addRow("font %d at 1920x1080", size) << size << QSize(1910, 1010) << true;
    }
}

void TestResultsLayout::labelsNeverOverlap()
{
    QFETCH(int, fontSize);
    QFETCH(QSize, size);
    QFETCH(bool, allTools);
    TFixture fixture(fontSize, size);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    // A criterion shows every label of the info line: criterion, quality,
    // section and level.
    QVERIFY(fixture.Choose(SampleCrit, ChildWithoutAnswers));
    for (int answer : {1, 5}) {
        QVERIFY(fixture.ClickAnswer(answer));
        const QList<TQmElidedLabel*> labels = fixture.ShownLabels();
        QCOMPARE(labels.size(), 7);
        for (int i = 0; i < labels.size(); ++i) {
            const QRect a(labels[i]->mapTo(view, QPoint(0, 0)), labels[i]->size());
            // Each label lies inside the tab, high enough for its lines.
            QVERIFY2(view->rect().contains(a), qPrintable(labels[i]->objectName()));
            QVERIFY(labels[i]->height() >= labels[i]->minimumSizeHint().height());
            for (int j = i + 1; j < labels.size(); ++j) {
                const QRect b(labels[j]->mapTo(view, QPoint(0, 0)), labels[j]->size());
                QVERIFY2(!a.intersects(b),
                         qPrintable(labels[i]->objectName() + QStringLiteral(" / ") +
                                    labels[j]->objectName()));
            }
        }
    }
    // The number columns fit their numbers; the headers follow the font.
    TQmTreeView* children = fixture.Tree("vstProfile");
    QCOMPARE(children->header()->font().pointSize(), fontSize);
    QVERIFY(children->columnWidth(0) >=
            children->fontMetrics().horizontalAdvance(QStringLiteral("99")) +
                children->fontMetrics().averageCharWidth());
    QVERIFY(children->columnWidth(0) >=
            children->header()->fontMetrics().horizontalAdvance(QStringLiteral("№")));
    TQmTreeView* tasks = fixture.Tree("vstQuest");
    QVERIFY(tasks->columnWidth(1) >=
            tasks->header()->fontMetrics().horizontalAdvance(QStringLiteral("Балл")));
    // The criterion and level buttons follow the font; the criterion button
    // is always in view, the children's toolbar and the level button too
    // where the tab can hold them.
    for (const char* name : {"mnuCrit", "mnuCtrl"})
        QCOMPARE(QmChild<QWidget>(view, QLatin1String(name))->font().pointSize(), fontSize);
    QVERIFY(QmChild<QWidget>(view, "mnuCrit")->isVisible());
    if (allTools) {
        const TGeometry geometry = GeometryOf(view);
        QVERIFY2(geometry.HiddenTools.isEmpty() ||
                     geometry.HiddenTools == QStringList{QStringLiteral("btnHelp")},
                 qPrintable(Describe(geometry)));
        QVERIFY(QmChild<QWidget>(view, "mnuCtrl")->isVisible());
    }
}

void TestResultsLayout::fontChangeWidensTheChildrenPanelOnce()
{
    TFixture fixture(8, QSize(1014, 700));
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(fixture.Choose(SampleCrit, ChildWithoutAnswers));
    auto* splitter = QmChild<QSplitter>(view, "spl1");
    const int before = splitter->sizes().at(0);
    QVERIFY(GeometryOf(view).HiddenTools.isEmpty());

    // The main window sets the size on the two panels.
    for (const char* panel : {"pnlProfile", "pnlQuest"}) {
        auto* widget = QmChild<QWidget>(view, QLatin1String(panel));
        QFont font = widget->font();
        font.setPointSize(12);
        widget->setFont(font);
    }
    QTRY_VERIFY(QmChild<QWidget>(view, "mnuReports")->isVisible());
    QVERIFY(splitter->sizes().at(0) > before);
    QVERIFY(QmChild<QWidget>(view, "mnuCtrl")->isVisible());

    // A width the user gives the panel stays, answers or not.
    splitter->setSizes({DraggedChildrenWidth, splitter->sizes().at(0) + splitter->sizes().at(1) -
                                              DraggedChildrenWidth});
    QVERIFY(fixture.ClickAnswer(2));
    QCoreApplication::processEvents();
    QCOMPARE(splitter->sizes().at(0), DraggedChildrenWidth);
}

void TestResultsLayout::keyboardReachesAndChoosesTheFirstAnswer()
{
    TFixture fixture(10, QSize(1280, 1000));
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(fixture.Choose(SampleCrit, ChildWithoutAnswers));
    fixture.Host.Host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fixture.Host.Host));
    TQmTreeView* children = fixture.Tree("vstProfile");
    TQmTreeView* tasks = fixture.Tree("vstQuest");
    children->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(children->hasFocus());

    // Every Tab stop is a control on screen, and the first from the
    // children list is the task tree.
    QTest::keyClick(children, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tasks);
    QWidget* stop = tasks;
    for (int i = 0; i < 10 && stop != children; ++i) {
        QTest::keyClick(stop, Qt::Key_Tab);
        stop = QApplication::focusWidget();
        QVERIFY2(stop && stop->isVisible() && stop->isEnabled(),
                 qPrintable(stop ? stop->objectName() : QStringLiteral("none")));
    }
    QCOMPARE(stop, children);
    QTest::keyClick(children, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tasks);

    // The tree shows that it has the focus before any of its rows has it:
    // an outline runs along its rows' area.
    QCOMPARE(tasks->FocusedNode(), nullptr);
    const QPoint onOutline = tasks->viewport()->geometry().topLeft() + QPoint(1, 40);
    const QColor outline = QApplication::palette().color(QPalette::Highlight);
    QTRY_COMPARE(tasks->grab().toImage().pixelColor(onOutline), outline);

    // Down goes to the first answer, Space chooses it.
    QTest::keyClick(tasks, Qt::Key_Down);
    TQmTreeNode* first = tasks->FocusedNode();
    QVERIFY(first);
    auto* answer = dynamic_cast<TQmQuestAnswer*>(first->Object());
    QVERIFY(answer);
    QCOMPARE(first, tasks->GetFirst()->FirstChild());
    QTest::keyClick(tasks, Qt::Key_Space);
    QVERIFY(answer->GetAsBoolean(KeyChecked));
    QCOMPARE(fixture.Db
                 ->Value(QStringLiteral("SELECT COUNT(*) FROM d_ctrl_2_prof_2_answ WHERE "
                                        "control_id = :c AND profile_id = :p AND answer_id = :a"),
                         {SampleLevel, ChildWithoutAnswers, answer->GetAsInteger(KeyId)})
                 .toInt(),
             1);

    // The focused row is framed while the tree has the focus, and only then.
    // The frame's top line runs along the row's top edge, over a background
    // of another colour.
    const QRect row = tasks->CellRect(first, 0);
    const QPoint onFrame(row.center().x(), row.top());
    const QColor frame = tasks->palette().color(QPalette::Text);
    QTRY_COMPARE(tasks->viewport()->grab().toImage().pixelColor(onFrame), frame);
    children->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!tasks->hasFocus());
    QTRY_VERIFY(tasks->viewport()->grab().toImage().pixelColor(onFrame) != frame);
    QVERIFY(tasks->grab().toImage().pixelColor(onOutline) != outline);
    // The children list frames its focused row the same way.
    TQmTreeNode* child = children->FocusedNode();
    QVERIFY(child);
    const QRect childRow = children->CellRect(child, 1);
    QTRY_COMPARE(children->viewport()->grab().toImage().pixelColor(
                     QPoint(childRow.center().x(), childRow.bottom())),
                 children->palette().color(QPalette::Text));
}

void TestResultsLayout::askForAChildUntilOneIsChosen()
{
    TFixture fixture(10, QSize(1280, 1000));
    TfResults* view = fixture.Open();
    QVERIFY(view);
    TQmElidedLabel* hint = fixture.Label("lblChooseProfile");
    QVERIFY(!hint->isVisible());
    QVERIFY(fixture.Choose(SampleCrit, 0));
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("Выберите ребенка"));
    QVERIFY(fixture.StatusTexts().join(QString()).isEmpty());
    QVERIFY(ChooseChild(view, ChildWithoutAnswers));
    QVERIFY(!hint->isVisible());
    QCOMPARE(fixture.Label("lblCheckedAnswers")->text(),
             QStringLiteral("Назначено ответов: 0 из 2"));
}

QM_TEST_MAIN(TestResultsLayout)
#include "tst_ufResultsLayout.moc"
