#pragma once

// The results tab as its tests open and drive it: the tab on a host window
// (tests/support/QmTestViews.h), its controls found by name, and the choices
// a teacher makes in its menus and child list.

#include "app/results/ufResults.h"
#include "tests/support/QmTestViews.h"

#include <typeinfo>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;
class TQmMenu;
class TQmMenuItem;
class TQmTreeView;
class TfMain;

// The controls of a results tab, found by their names (the tab keeps them
// private). Made afresh from the view whenever needed: Ui(view).vstQuest.
struct TResultsUi
{
    explicit TResultsUi(const TfResults* View);

    QWidget* pnlProfile;
    QToolBar* tbProfile;
    QToolButton* mnuGroups;
    TQmMenu* mnuGroupsItems;
    QToolButton* mnuReports;
    QMenu* mnuReportsItems;
    QLabel* lblGroup;
    TQmTreeView* vstProfile;
    QSplitter* spl1;
    QWidget* pnlQuest;
    QToolBar* tbParams;
    QToolButton* mnuCrit;
    TQmMenu* mnuCritItems;
    QToolButton* mnuCtrl;
    TQmMenu* mnuCtrlItems;
    QToolButton* btnApplyAnswers;
    QWidget* pnlCtrlInfo;
    QLabel* lblCrit;
    QLabel* lblQuality;
    QLabel* lblSection;
    QLabel* lblControl;
    TQmTreeView* vstQuest;
    QLabel* lblMarksAvg;
    QLabel* lblMarksSum;
    QLabel* lblCheckedAnswers;
    QAction* actResultsToClipbrd;
    QAction* actHelp;
};

inline TResultsUi Ui(const TfResults* View)
{
    return TResultsUi(View);
}

// Makes a new results tab on Host and waits until it has applied the
// remembered choice; nullptr when it does not come.
TfResults* OpenResults(TQmTestViewHost& Host);

// The menu item of the object of Class (group, level, section, quality or
// criterion) with Id; nullptr when there is none.
TQmMenuItem* ResultsMenuItem(const TfResults* View, const std::type_info& Class, int Id);
// Clicks that item as the menu would; false when there is none.
bool Choose(const TfResults* View, const std::type_info& Class, int Id);
// Focuses the child Id of the chosen group; false when it is not there.
bool ChooseChild(const TfResults* View, int Id);

// Shows Main as the program does (maximised, active); false when it does not
// come.
bool ShowMainWindow(TfMain& Main);
