/*
 * Lets the results tests find the tab's controls by name and drive the choices a teacher makes.
 * TResultsUi looks up every control when it is built, so it reflects the tab at that moment. The
 * choosing helpers find a menu item through the tab's own FindMenuItem and trigger it, or select a
 * child of the current group in the child tree. OpenResults and ShowMainWindow wait for the tab or
 * the main window to become ready, and report failure instead of going on.
 */
#include "tests/app/support/QmResultsTest.h"

#include "app/shell/uQmMenuItems.h"
#include "app/shell/ufMain.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Every field is found by object name, so renaming a control in the tab breaks the matching field
// here.
TResultsUi::TResultsUi(const TfResults* View)
    : pnlProfile(QmChild<QWidget>(View, "pnlProfile")),
      tbProfile(QmChild<QToolBar>(View, "tbProfile")),
      mnuGroups(QmChild<QToolButton>(View, "mnuGroups")),
      mnuGroupsItems(QmChild<TQmMenu>(View, "mnuGroupsItems")),
      mnuReports(QmChild<QToolButton>(View, "mnuReports")),
      mnuReportsItems(QmChild<QMenu>(View, "mnuReportsItems")),
      lblGroup(QmChild<QLabel>(View, "lblGroup")),
      vstProfile(QmChild<TQmTreeView>(View, "vstProfile")), spl1(QmChild<QSplitter>(View, "spl1")),
      pnlQuest(QmChild<QWidget>(View, "pnlQuest")), tbParams(QmChild<QToolBar>(View, "tbParams")),
      mnuCrit(QmChild<QToolButton>(View, "mnuCrit")),
      mnuCritItems(QmChild<TQmMenu>(View, "mnuCritItems")),
      mnuCtrl(QmChild<QToolButton>(View, "mnuCtrl")),
      mnuCtrlItems(QmChild<TQmMenu>(View, "mnuCtrlItems")),
      btnApplyAnswers(QmChild<QToolButton>(View, "btnApplyAnswers")),
      pnlCtrlInfo(QmChild<QWidget>(View, "pnlCtrlInfo")), lblCrit(QmChild<QLabel>(View, "lblCrit")),
      lblQuality(QmChild<QLabel>(View, "lblQuality")),
      lblSection(QmChild<QLabel>(View, "lblSection")),
      lblControl(QmChild<QLabel>(View, "lblControl")),
      vstQuest(QmChild<TQmTreeView>(View, "vstQuest")),
      lblMarksAvg(QmChild<QLabel>(View, "lblMarksAvg")),
      lblMarksSum(QmChild<QLabel>(View, "lblMarksSum")),
      lblCheckedAnswers(QmChild<QLabel>(View, "lblCheckedAnswers")),
      actResultsToClipbrd(QmChild<QAction>(View, "actResultsToClipbrd")),
      actHelp(QmChild<QAction>(View, "actHelp"))
{}

TfResults* OpenResults(TQmTestViewHost& Host)
{
    // Open waits until the predicate holds, and StateRestored is the tab's own flag for that.
    return Host.Open<TfResults>([](TfResults* View) { return View->StateRestored; });
}

TQmMenuItem* ResultsMenuItem(const TfResults* View, const std::type_info& Class, int Id)
{
    const TResultsUi ui(View);
    // Groups and controls each have a menu of their own. Every other class is looked up in the
    // criteria menu.
    TQmMenu* menu = Class == typeid(TQmGroup)     ? ui.mnuGroupsItems
                    : Class == typeid(TQmControl) ? ui.mnuCtrlItems
                                                  : ui.mnuCritItems;
    return TfResults::FindMenuItem(Id, Class, menu);
}

bool Choose(const TfResults* View, const std::type_info& Class, int Id)
{
    TQmMenuItem* item = ResultsMenuItem(View, Class, Id);
    if (!item)
        return false;
    // trigger() fires the item's action as a click would, without opening the menu.
    item->trigger();
    return true;
}

bool ChooseChild(const TfResults* View, int Id)
{
    TQmProfile* profile =
        View->CurGroup ? View->CurGroup->Profiles.FindByValue(KeyId, QString::number(Id)) : nullptr;
    return profile && SelectObject(Ui(View).vstProfile, profile) != nullptr;
}

bool ShowMainWindow(TfMain& Main)
{
    Main.show();
    // The window must first be exposed, then maximised, and only then is it activated. The
    // maximise wait uses qWaitFor's default timeout.
    if (!QTest::qWaitForWindowExposed(&Main) ||
        !QTest::qWaitFor([&] { return Main.isMaximized(); }))
        return false;
    Main.activateWindow();
    return QTest::qWaitForWindowActive(&Main);
}
