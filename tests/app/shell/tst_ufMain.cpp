// The main window: tabs and views by access mode, the results view per visit,
// key routing through the shortcut table, the font size, titles, the help
// menu and its links, and the repaint timer.

#include "app/shell/ufMain.h"
#include "app/shell/ufMainViews.h"
#include "foundation/uQmIniFile.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "platform/tree/QmTreeView.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <memory>

namespace {

// A view as the tabs hold them: panels with trees, and actions that count
// how often they ran. Instances are counted.
class TfTestView : public TfQmForm
{
    Q_OBJECT

public:
    // Builds one vertical layout on the view. Each name in Panels adds a named frame with its own
    // layout, and every tree goes into the last frame made, or into the view itself when Panels is
    // empty. For example, TfTestProfiles gets pnlGroup and pnlProfile, with both vstGroup and
    // vstProfile inside pnlProfile.
    TfTestView(QWidget* Parent, const QStringList& Panels, const QStringList& Trees)
        : TfQmForm(Parent)
    {
        // When Panels is empty, this layout is the one that panel->layout() returns for the trees
        // below.
        auto* layout = new QVBoxLayout(this);
        QWidget* panel = this;
        for (const QString& name : Panels) {
            // panel is reassigned on each pass, so once the loop ends it points at the last frame.
            panel = new QFrame(this);
            panel->setObjectName(name);
            new QVBoxLayout(panel);
            layout->addWidget(panel);
        }
        for (const QString& name : Trees) {
            auto* tree = new TQmTreeView(panel);
            tree->setObjectName(name);
            panel->layout()->addWidget(tree);
        }
        // Alive is static and shared by every subclass, and no test resets it. A count checked in
        // one test therefore holds only if views from earlier tests were already destroyed.
        ++Alive;
    }
    // Alive drops only when the object is really destroyed. That is why tests poll with QTRY
    // instead of checking right after the view leaves its tab.
    ~TfTestView() override { --Alive; }

    // The action is a child of the view, so UpdateActions finds it through findChildren. Each
    // trigger appends the action's name to Ran, keeping the order in which actions ran.
    QAction* AddAction(const QString& Name)
    {
        auto* action = new QAction(this);
        action->setObjectName(Name);
        // Name is captured by value because the lambda outlives the argument. Using this as the
        // context object disconnects the lambda when the view is destroyed.
        connect(action, &QAction::triggered, this, [this, Name] { Ran << Name; });
        return action;
    }

    // Holds action names in run order. Tests compare the whole list, so repeats count.
    QStringList Ran;
    // The view's one rule: the actions named here are disabled.
    QStringList Disabled;
    static int Alive;

protected:
    // Enables each child action unless its name is in Disabled. keysRunTheViewsActions changes
    // Disabled without calling this method, so the main window must call it before routing a key
    // for the change to take effect.
    void UpdateActions() override
    {
        // findChildren searches recursively, so actions anywhere under the view are covered.
        for (QAction* action : findChildren<QAction*>())
            action->setEnabled(!Disabled.contains(action->objectName()));
    }
};
int TfTestView::Alive = 0;

// The profiles tab's view: two panels, with both trees in pnlProfile and no actions.
class TfTestProfiles : public TfTestView
{
    Q_OBJECT

public:
    explicit TfTestProfiles(QWidget* Parent)
        : TfTestView(Parent, {QStringLiteral("pnlGroup"), QStringLiteral("pnlProfile")},
                     {QStringLiteral("vstGroup"), QStringLiteral("vstProfile")})
    {}
};

// The quality tab's view. Its trees vstQuality and vstQuest both sit in pnlQuest, and its three
// actions carry the names used by the shortcut file in keysRunTheViewsActions.
class TfTestQuality : public TfTestView
{
    Q_OBJECT

public:
    explicit TfTestQuality(QWidget* Parent)
        : TfTestView(Parent, {QStringLiteral("pnlQuality"), QStringLiteral("pnlQuest")},
                     {QStringLiteral("vstQuality"), QStringLiteral("vstQuest")})
    {
        AddAction(QStringLiteral("actQualityDel"));
        AddAction(QStringLiteral("actQuestDel"));
        // The shortcut file binds F1 to this action, but the test presses Ctrl+F1. The test checks
        // that this goes to help topic 1 rather than to the action.
        AddAction(QStringLiteral("actHelp"));
    }
};

// The results tab's view. It adds a toolbar so fontSize can check that toolbars get the font too.
class TfTestResults : public TfTestView
{
    Q_OBJECT

public:
    explicit TfTestResults(QWidget* Parent)
        : TfTestView(Parent, {QStringLiteral("pnlQuest"), QStringLiteral("pnlProfile")},
                     {QStringLiteral("vstQuest"), QStringLiteral("vstProfile")})
    {
        // pnlQuest already exists here because the base constructor has run. The toolbar is
        // parented to it but not added to its layout.
        auto* bar = new QToolBar(findChild<QWidget*>(QStringLiteral("pnlQuest")));
        bar->setObjectName(QStringLiteral("tbParams"));
    }
};

// The program's settings files in a temporary application folder, the test
// views installed in the main window's factories, and the main window.
class TFixture
{
public:
    // Main becomes the body of the [Main] section; it may be empty or a line such as AccessMode=1.
    // Extra is written after the [Terminus] captions, so it can add whole sections. Both files
    // must exist before InitQmSettings and InitQmTerms read them.
    explicit TFixture(const QString& Main, const QString& Extra = QString())
    {
        Folder.WriteFile(QStringLiteral("diagnostika.ini"),
                         QStringLiteral("[Main]\n") + Main +
                             QStringLiteral("\n[Terminus]\nProfiles=Список детей\n"
                                            "Qualities=Интегративные качества\n"
                                            "Results=Результаты\n") +
                             Extra);
        // Titles contain '|'. titlesAndCaptions expects each '|' to show as a space in the window
        // title and the display name.
        Folder.WriteFile(QStringLiteral("Global.ini"),
                         QStringLiteral("[Main]\nID=Diagnostika-Test\nTitle=Педагогическая|"
                                        "диагностика\nSmallTitle=Диаг|ностика\n"));
        InitQmSettings();
        InitQmTerms();
        // Saves the program's factories so the destructor can restore them. Otherwise a later
        // window would call lambdas that capture a destroyed fixture.
        m_saved[0] = ProfilesViewFactory();
        m_saved[1] = QualityViewFactory();
        m_saved[2] = ResultsViewFactory();
        // Made[0], Made[1] and Made[2] count how often the profiles, quality and results views are
        // built.
        ProfilesViewFactory() = [this](QWidget* Parent) {
            ++Made[0];
            return new TfTestProfiles(Parent);
        };
        QualityViewFactory() = [this](QWidget* Parent) {
            ++Made[1];
            return new TfTestQuality(Parent);
        };
        ResultsViewFactory() = [this](QWidget* Parent) {
            ++Made[2];
            return new TfTestResults(Parent);
        };
    }
    // The window is destroyed first, while its factories, settings and terms still exist. Only
    // then are they restored or finalized.
    ~TFixture()
    {
        Main.reset();
        ProfilesViewFactory() = m_saved[0];
        QualityViewFactory() = m_saved[1];
        ResultsViewFactory() = m_saved[2];
        FinalizeQmTerms();
        FinalizeQmSettings();
        FreeShortCuts();
    }

    // Creates and shows the main window and waits for its start-up timer.
    TfMain* Start()
    {
        // Replaces any earlier window. Returns nullptr if the window is never exposed or never
        // maximized within qWaitFor's default timeout, and callers QVERIFY the result.
        Main = std::make_unique<TfMain>();
        Main->show();
        if (!QTest::qWaitForWindowExposed(Main.get()))
            return nullptr;
        if (!QTest::qWaitFor([this] { return Main->isMaximized(); }))
            return nullptr;
        return Main.get();
    }

    // Returns the object names of the visible tabs, in tab order. Hidden tabs still count in
    // count() and are skipped. For example, AccessMode=1 gives {"tsResult"}.
    QStringList VisibleTabs() const
    {
        QStringList tabs;
        for (int i = 0; i < QmChild<QTabWidget>(Main.get(), "tc")->count(); ++i)
            if (QmChild<QTabWidget>(Main.get(), "tc")->isTabVisible(i))
                tabs << QmChild<QTabWidget>(Main.get(), "tc")->widget(i)->objectName();
        return tabs;
    }

    TQmTestAppFolder Folder;
    std::unique_ptr<TfMain> Main;
    int Made[3] = {0, 0, 0};

private:
    // The program's own factories, held until the destructor puts them back.
    TfMainViewFactory m_saved[3];
};

} // namespace

class TestMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsByAccessMode_data();
    void tabsByAccessMode();
    void resultsViewPerVisit();
    void keysRunTheViewsActions();
    void fontSize_data();
    void fontSize();
    void titlesAndCaptions();
    void helpMenu_data();
    void helpMenu();
    void internetLinks();
    void message2024StartsRepaintTimer();
    void newsLine();
    void aboutWindow();
};

// An absent AccessMode and 0 behave the same: all tabs show, and profiles and quality views are
// built at start. Mode 1 keeps only the results tab and builds its view at once. Mode 2 also keeps
// only that tab but builds no view.
void TestMain::tabsByAccessMode_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QList<int>>("made");
    const QStringList all = {"tsProfile", "tsQuality", "tsResult"};
    QTest::newRow("absent") << "" << all << "tsProfile" << QList<int>{1, 1, 0};
    QTest::newRow("0") << "AccessMode=0" << all << "tsProfile" << QList<int>{1, 1, 0};
    QTest::newRow("1") << "AccessMode=1" << QStringList{"tsResult"} << "tsResult"
                       << QList<int>{0, 0, 1};
    QTest::newRow("2") << "AccessMode=2" << QStringList{"tsResult"} << "tsResult"
                       << QList<int>{0, 0, 0};
}

void TestMain::tabsByAccessMode()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, tabs);
    QFETCH(QString, current);
    QFETCH(QList<int>, made);
    TFixture fixture(setting);
    TfMain* main = fixture.Start();
    QVERIFY(main);

    QCOMPARE(fixture.VisibleTabs(), tabs);
    QCOMPARE(QmChild<QTabWidget>(main, "tc")->currentWidget()->objectName(), current);
    // The extra parentheses stop the commas in the braced list from splitting the macro arguments.
    QCOMPARE((QList<int>{fixture.Made[0], fixture.Made[1], fixture.Made[2]}), made);
    // Each view sits in its tab's panel.
    QCOMPARE(main->Profiles() != nullptr, made[0] == 1);
    QCOMPARE(main->Quality() != nullptr, made[1] == 1);
    QCOMPARE(main->Results() != nullptr, made[2] == 1);
    if (main->Profiles())
        QCOMPARE(main->Profiles()->parentWidget(), QmChild<QWidget>(main, "efpProfiles"));
    if (main->Quality())
        QCOMPARE(main->Quality()->parentWidget(), QmChild<QWidget>(main, "efpQuality"));
    if (main->Results()) {
        QCOMPARE(main->Results()->parentWidget(), QmChild<QWidget>(main, "efpResults"));
        QVERIFY(main->Results()->isVisible());
    }
    // The window's normal size: the work area less a thirtieth of its width
    // on each side, never below the window's minimum width.
    const QRect area = QmWorkArea(main->geometry().center());
    QCOMPARE(main->normalGeometry().width(),
             std::max(area.width() - 2 * (area.width() / 30), main->minimumWidth()));
}

// The results view is built on entering its tab, dropped on leaving it, and built anew on
// returning.
void TestMain::resultsViewPerVisit()
{
    TFixture fixture(QStringLiteral("AccessMode=0"));
    TfMain* main = fixture.Start();
    QVERIFY(main);
    QCOMPARE(main->Results(), nullptr);

    // Made[2] is read right after this call, so changing the tab builds the view synchronously.
    QmChild<QTabWidget>(main, "tc")->setCurrentIndex(TfMain::tabResults);
    QCOMPARE(fixture.Made[2], 1);
    // QPointer turns null once the object is destroyed, so the deletion can be observed.
    QPointer<TfQmForm> first = main->Results();
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), QmChild<QWidget>(main, "efpResults"));

    QmChild<QTabWidget>(main, "tc")->setCurrentIndex(TfMain::tabQuality);
    // Results() is already null here, while the object itself goes later; hence the QTRY below.
    QCOMPARE(main->Results(), nullptr);
    QTRY_VERIFY(!first);

    QmChild<QTabWidget>(main, "tc")->setCurrentIndex(TfMain::tabResults);
    QCOMPARE(fixture.Made[2], 2);
    QVERIFY(main->Results());
    // The three live views are profiles, quality and the second results view. This holds only
    // because the first results view and every view from earlier tests are gone.
    QTRY_COMPARE(TfTestView::Alive, 3);
}

void TestMain::keysRunTheViewsActions()
{
    TFixture fixture(QStringLiteral("AccessMode=0"));
    // Ctrl+Del is bound twice: the view-wide section gives actQualityDel and the vstQuest section
    // gives actQuestDel. The file is written before Start so the window reads it at start-up.
    fixture.Folder.WriteFile(QStringLiteral("diagnostika.ShortCuts.ini"),
                             QStringLiteral("[TfTestQuality]\nCtrl+Del=actQualityDel\n"
                                            "F1=actHelp\n"
                                            "[TfTestQuality.vstQuest]\nCtrl+Del=actQuestDel\n"));
    fixture.Folder.WriteFile(QStringLiteral("Help.ini"),
                             QStringLiteral("[HelpContent]\n1=Help/topic1.pdf\n"));
    fixture.Folder.WriteFile(QStringLiteral("Help/topic1.pdf"), QStringLiteral("%PDF"));
    // Created before the window, so link openings made by the window are recorded here instead of
    // being performed.
    TQmRecordingLinkOpener opener;
    TfMain* main = fixture.Start();
    QVERIFY(main);
    // setFocus only moves focusWidget inside the active window, so the window is activated first.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QmChild<QTabWidget>(main, "tc")->setCurrentIndex(TfMain::tabQuality);
    // The static_cast holds because the installed quality factory only builds TfTestQuality.
    auto* view = static_cast<TfTestView*>(main->Quality());
    auto* vstQuest = view->findChild<TQmTreeView*>(QStringLiteral("vstQuest"));
    auto* vstQuality = view->findChild<TQmTreeView*>(QStringLiteral("vstQuality"));

    // The control's own section comes first.
    vstQuest->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), vstQuest);
    // vstQuest has its own section, so Ctrl+Del runs actQuestDel instead of the view-wide
    // actQualityDel.
    QTest::keyClick(vstQuest, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(view->Ran, QStringList{"actQuestDel"});

    vstQuality->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), vstQuality);
    // vstQuality has no section of its own, so the view-wide binding applies.
    QTest::keyClick(vstQuality, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(view->Ran, (QStringList{"actQuestDel", "actQualityDel"}));

    // The view's rules run before the key is routed: an action they disable
    // now does not run, and runs again once they enable it.
    view->Disabled = QStringList{"actQualityDel"};
    QTest::keyClick(vstQuality, Qt::Key_Delete, Qt::ControlModifier);
    // Ran still has two entries, so the disabled action did not run.
    QCOMPARE(view->Ran.size(), 2);
    view->Disabled.clear();
    QTest::keyClick(vstQuality, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(view->Ran, (QStringList{"actQuestDel", "actQualityDel", "actQualityDel"}));

    // Ctrl+F1 bound to nothing opens help topic 1.
    QTest::keyClick(vstQuality, Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(opener.Opened.size(), 1);
    QVERIFY(opener.Opened[0].endsWith(QStringLiteral("Help/topic1.pdf")));
    // actHelp did not run either: Ran still has three entries.
    QCOMPARE(view->Ran.size(), 3);

    // On a tab without a view nothing runs.
    QmChild<QTabWidget>(main, "tc")->setCurrentIndex(TfMain::tabResults);
    QmChild<QTabWidget>(main, "tc")->setCurrentIndex(TfMain::tabProfiles);
    QmChild<QTabWidget>(main, "tc")->setFocus();
    QTest::keyClick(QmChild<QTabWidget>(main, "tc"), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(view->Ran.size(), 3);
}

// Without the setting the size is 8. A value below the range shows 8 and one above it shows 35.
void TestMain::fontSize_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("shown");
    QTest::newRow("absent") << "" << 8;
    QTest::newRow("in range") << "DefaultFontSize=14" << 14;
    QTest::newRow("too small") << "DefaultFontSize=3" << 8;
    QTest::newRow("too large") << "DefaultFontSize=40" << 35;
}

void TestMain::fontSize()
{
    QFETCH(QString, setting);
    QFETCH(int, shown);
    TFixture fixture(setting);
    TfMain* main = fixture.Start();
    QVERIFY(main);
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QCOMPARE(QmChild<QSpinBox>(main, "seFontSize")->value(), shown);
    QCOMPARE(main->font().pointSize(), shown);
    auto* pnlGroup = main->Profiles()->findChild<QWidget*>(QStringLiteral("pnlGroup"));
    QCOMPARE(pnlGroup->font().pointSize(), shown);

    // A new size is stored at once and reaches the views' panels, trees and
    // tree headers; the header height follows the tree's font.
    QmChild<QSpinBox>(main, "seFontSize")->setValue(12);
    QCOMPARE(UserSettings->GetAsInteger(QStringLiteral("DefaultFontSize")), 12);
    QCOMPARE(pnlGroup->font().pointSize(), 12);
    auto* vstProfile = main->Profiles()->findChild<TQmTreeView*>(QStringLiteral("vstProfile"));
    QCOMPARE(vstProfile->font().pointSize(), 12);
    QCOMPARE(vstProfile->header()->font().pointSize(), 12);
    // For example, if the tree's font has a line height of 19 pixels, the header must be 29 pixels
    // high.
    QCOMPARE(vstProfile->header()->height(), QFontMetrics(vstProfile->font()).height() + 10);
    auto* vstQuest = main->Quality()->findChild<TQmTreeView*>(QStringLiteral("vstQuest"));
    QCOMPARE(vstQuest->font().pointSize(), 12);

    // The results view made on a visit gets the size too, its toolbar and
    // tree headers with it.
    QmChild<QTabWidget>(main, "tc")->setCurrentIndex(TfMain::tabResults);
    auto* results = main->Results();
    QCOMPARE(results->findChild<QWidget*>(QStringLiteral("pnlQuest"))->font().pointSize(), 12);
    QCOMPARE(results->findChild<QWidget*>(QStringLiteral("tbParams"))->font().pointSize(), 12);
    for (const char* name : {"vstQuest", "vstProfile"}) {
        auto* tree = results->findChild<TQmTreeView*>(QLatin1String(name));
        QCOMPARE(tree->font().pointSize(), 12);
        QCOMPARE(tree->header()->font().pointSize(), 12);
    }

    // SaveForm stores the spin value; the settings reach the INI file at the end.
    UserSettings->SetAsInteger(QStringLiteral("DefaultFontSize"), 0);
    main->SaveForm();
    QCOMPARE(UserSettings->GetAsInteger(QStringLiteral("DefaultFontSize")), 12);
    // Finalizing writes the settings to the INI file. Re-initializing afterwards gives the
    // fixture's destructor settings to finalize again.
    FinalizeQmSettings();
    QCOMPARE(
        IniReadString(SettingsFileName, QStringLiteral("Main"), QStringLiteral("DefaultFontSize")),
        QStringLiteral("12"));
    InitQmSettings();
}

void TestMain::titlesAndCaptions()
{
    {
        // Braces are needed because TFixture fixture(QString()) would declare a function.
        TFixture fixture{QString()};
        TfMain* main = fixture.Start();
        QVERIFY(main);
        QCOMPARE(QmChild<QTabWidget>(main, "tc")->tabText(0), QStringLiteral("Список детей"));
        QCOMPARE(QmChild<QTabWidget>(main, "tc")->tabText(1),
                 QStringLiteral("Интегративные качества"));
        QCOMPARE(QmChild<QTabWidget>(main, "tc")->tabText(2), QStringLiteral("Результаты"));
        QCOMPARE(main->windowTitle(), QStringLiteral("Педагогическая диагностика"));
        // The '|' in SmallTitle shows as a space.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Диаг ностика"));
    }
    {
        // Without terms and project settings: empty captions. The program's
        // own views are made, without a database: their failures are recorded.
        TQmRecordingPresenter boxes;
        // An empty application folder. No fixture replaced the factories, so the program's own
        // views are built.
        TQmTestAppFolder folder;
        InitQmSettings();
        InitQmTerms();
        TfMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QmChild<QTabWidget>(&main, "tc")->tabText(i), QString());
        QCOMPARE(main.windowTitle(), QString());
        // With no settings at all, the font size falls back to 8.
        QCOMPARE(QmChild<QSpinBox>(&main, "seFontSize")->value(), 8);
        main.close();
        FinalizeQmTerms();
        FinalizeQmSettings();
    }
}

// Topic 11's path has spaces around it, and these are expected to be trimmed. The movie entry is
// visible only when topic 11 exists and its file is present.
void TestMain::helpMenu_data()
{
    QTest::addColumn<QString>("helpIni");
    QTest::addColumn<bool>("movieFile");
    QTest::addColumn<bool>("movieShown");
    QTest::newRow("no Help.ini") << "" << true << false;
    QTest::newRow("no topic 11") << "[HelpContent]\n1=Help/a.pdf\n" << true << false;
    QTest::newRow("file missing") << "[HelpContent]\n11= Help/movie.avi \n" << false << false;
    QTest::newRow("file there") << "[HelpContent]\n11= Help/movie.avi \n" << true << true;
}

void TestMain::helpMenu()
{
    QFETCH(QString, helpIni);
    QFETCH(bool, movieFile);
    QFETCH(bool, movieShown);
    TFixture fixture{QString()};
    // An empty helpIni means no Help.ini is written at all.
    if (!helpIni.isEmpty())
        fixture.Folder.WriteFile(QStringLiteral("Help.ini"), helpIni);
    if (movieFile)
        fixture.Folder.WriteFile(QStringLiteral("Help/movie.avi"), QStringLiteral("x"));
    TfMain* main = fixture.Start();
    QVERIFY(main);

    QStringList items;
    for (QAction* action : QmChild<QToolButton>(main, "mnuInfo")->menu()->actions()) {
        // The submenu appears among the actions as its menu action, so it is matched against
        // menuAction() and listed under the submenu's name.
        if (action == QmChild<QMenu>(main, "mnuInternetResources")->menuAction())
            items << QmChild<QMenu>(main, "mnuInternetResources")->objectName();
        else
            items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    QCOMPARE(items, (QStringList{"btnHelp", "btnContent", "btnMovie1", "mnuInternetResources", "-",
                                 "btnLicense", "btnAbout"}));
    // btnMovie1 is always listed; only its visibility depends on the help files.
    QCOMPARE(QmChild<QAction>(main, "btnMovie1")->isVisible(), movieShown);
    QVERIFY(QmChild<QAction>(main, "btnAbout")->isEnabled());
}

void TestMain::internetLinks()
{
    TFixture fixture{QString()};
    TQmRecordingLinkOpener opener;
    TfMain* main = fixture.Start();
    QVERIFY(main);
    QStringList names;
    for (QAction* action : QmChild<QMenu>(main, "mnuInternetResources")->actions())
        names << action->objectName();
    QCOMPARE(names, (QStringList{"btnInternetVarnel", "btnInternetBrisko", "btnInternetTalvin",
                                 "btnInternetProgram"}));
    QCOMPARE(QmChild<QAction>(main, "btnInternetProgram")->text(),
             QStringLiteral("Обсуждение программы"));

    // A tagged domain's link gets the product's parameters with r3 "main".
    AllowedDomains = TaggedDomains;
    QmChild<QAction>(main, "btnInternetBrisko")->trigger();
    QCOMPARE(opener.Opened.size(), 1);
    const QUrl url(opener.Opened[0]);
    QCOMPARE(url.host(), QUrl(TfMain::ShopUrl).host());
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("r1")), QStringLiteral("product"));
    // r2 is the Global.ini ID in lower case: "Diagnostika-Test" becomes "diagnostika-test".
    QCOMPARE(query.queryItemValue(QStringLiteral("r2")), QStringLiteral("diagnostika-test"));
    QCOMPARE(query.queryItemValue(QStringLiteral("r3")), QStringLiteral("main"));

    // The news line opens nothing while it shows no news.
    QTest::mouseClick(QmChild<QLabel>(main, "lblRSS"), Qt::LeftButton);
    QCOMPARE(opener.Opened.size(), 1);
}

void TestMain::message2024StartsRepaintTimer()
{
    TFixture fixture(QStringLiteral("AccessMode=0"));
    TfMain* main = fixture.Start();
    QVERIFY(main);
    // The timer may be running from start-up; wait until it stops so the event below is what
    // starts it.
    QTRY_VERIFY(!QmChild<QTimer>(main, "tmrSpTBXFix")->isActive());

    QEvent message(QmMessage2024);
    // sendEvent returns what the window's handler returns, so the window must accept the event.
    QVERIFY(QCoreApplication::sendEvent(main, &message));
    QVERIFY(QmChild<QTimer>(main, "tmrSpTBXFix")->isActive());
    // QTimer::start on a running timer restarts it with a new id, so an unchanged id shows the
    // second event did not start it again.
    const int timerId = QmChild<QTimer>(main, "tmrSpTBXFix")->timerId();
    // A running timer keeps running unchanged.
    QCoreApplication::sendEvent(main, &message);
    QCOMPARE(QmChild<QTimer>(main, "tmrSpTBXFix")->timerId(), timerId);
    // It runs once.
    QTRY_VERIFY(!QmChild<QTimer>(main, "tmrSpTBXFix")->isActive());
}

void TestMain::newsLine()
{
    // A fresh copy of the feed in the application folder is not fetched again.
    TFixture fixture{QString()};
    fixture.Folder.WriteFile(
        QStringLiteral("rss.xml"),
        QStringLiteral("<rss><channel><title>Новости издательства</title>"
                       "<link>https://kavero-izdat.example/</link><item><title>Книги &amp; "
                       "игры</title><link>https://kavero-izdat.example/news/1</link></item>"
                       "</channel></rss>"));
    AllowedDomains = TaggedDomains;
    TQmRecordingLinkOpener opener;
    TfMain* main = fixture.Start();
    QVERIFY(main);

    // The channel's own title is skipped.
    auto* line = QmChild<QLabel>(main, "lblRSS");
    // The feed is read after start-up, hence the QTRY. The &amp; entity arrives decoded as &.
    QTRY_COMPARE(line->text(), QStringLiteral("Книги & игры"));
    QCOMPARE(line->cursor().shape(), Qt::PointingHandCursor);

    // The line grows and shrinks with the window, leaves at least 700 pixels
    // beside it and gives way to the tabs, which stay whole.
    QTabBar* tabs = QmChild<QTabWidget>(main, "tc")->tabBar();
    // A maximized window ignores resize, so the window is made normal first.
    main->showNormal();
    QMap<int, int> widths;
    for (const int width : {1600, 1300, 900}) {
        main->resize(width, 600);
        QTRY_COMPARE(main->width(), width);
        // For example, at 1300 pixels the line may be at most 600 wide.
        QVERIFY(line->width() <= width - 700);
        QTRY_VERIFY(tabs->width() >= tabs->sizeHint().width());
        widths[width] = line->width();
    }
    // Between 1300 and 1600 the line takes all 300 extra pixels.
    QCOMPARE(widths[1600] - widths[1300], 300);
    // At 900 the line may be at most 200 wide, so it must shrink.
    QVERIFY(widths[900] < widths[1300]);

    // A click opens the item's page once, tagged with r3 "rss".
    QTest::mouseClick(line, Qt::LeftButton);
    QCOMPARE(opener.Opened.size(), 1);
    const QUrl url(opener.Opened[0]);
    // The item's host and path are kept, and only the query parameters are added.
    QCOMPARE(url.host(), QStringLiteral("kavero-izdat.example"));
    QCOMPARE(url.path(), QStringLiteral("/news/1"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("r1")), QStringLiteral("product"));
    QCOMPARE(query.queryItemValue(QStringLiteral("r2")), QStringLiteral("diagnostika-test"));
    QCOMPARE(query.queryItemValue(QStringLiteral("r3")), QStringLiteral("rss"));
}

// trigger() blocks while the modal about box runs its own event loop. The poll timer fires inside
// that loop, reads the box's title and closes it so trigger() can return.
void TestMain::aboutWindow()
{
    TFixture fixture{QString()};
    TfMain* main = fixture.Start();
    QVERIFY(main);
    QString caption;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Nothing to do until a modal widget exists and is shown.
        if (!modal || !modal->isVisible())
            return;
        // The timer is stopped before closing, so it cannot fire again on a later modal widget.
        poll.stop();
        caption = modal->windowTitle();
        modal->close();
    });
    poll.start();
    QmChild<QAction>(main, "btnAbout")->trigger();
    // The caption is Global.ini's Title with '|' shown as a space.
    QCOMPARE(caption, QStringLiteral("Педагогическая диагностика"));
}

QM_TEST_MAIN(TestMain)
#include "tst_ufMain.moc"
