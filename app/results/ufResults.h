#pragma once

// The results tab. The teacher chooses a group, one elementary diagnostic
// level, either one criterion or a whole integrative quality, and a child;
// the tab then lists the tasks of that criterion or quality with their
// answers for that child and level. The choice is remembered in the database
// (full mode) and restored when the tab is made again.
//
// "AccessMode" 0 is the full mode; 1 is the results-only mode, in which the
// group, level and criterion or quality come only from the remembered choice
// and only the child can be picked.

#include "app/results/uQmElidedLabel.h"
#include "foundation/uObjects.h"
#include "foundation/widgets/ufQmForm.h"

#include <typeinfo>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPainter;
class QRect;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class TQmMenu;
class TQmMenuItem;
class TQmTreeNode;
class TQmTreeView;
struct TRVReport;

class TfResults : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfResults(QWidget* Parent = nullptr);
    ~TfResults() override;

    // Texts of the window.
    static const QString RefuseParentLevelText;
    static const QString NoItemsText;

    // The model -------------------------------------------------------------

    // The whole catalogue: sections with their qualities (each with its own
    // scale) and criteria; a criterion's tasks and scale are read when it is
    // shown.
    TQmSectionList SectionList;
    // All groups, without their children until one is chosen.
    TQmGroupList GroupList;
    // The top diagnostic levels, each owning its child levels.
    TQmControlList ControlList;

    // The choice; each borrowed from the lists above. CurControl is always a
    // level without child levels.
    TQmGroup* CurGroup = nullptr;
    TQmControl* CurControl = nullptr;
    TQmSection* CurSection = nullptr;
    TQmQuality* CurQuality = nullptr;
    // nullptr while a whole quality is shown.
    TQmCrit* CurCrit = nullptr;
    // True once the remembered choice has been applied; only then is a new
    // choice remembered.
    bool StateRestored = false;

    // The child of the focused row of vstProfile.
    TQmProfile* FocusedProfile() const;
    // The task of the focused row of vstQuest (the row itself or its parent).
    TQmQuest* FocusedQuest() const;
    // Full mode ("AccessMode" 0), results-only mode ("AccessMode" 1).
    bool FullMode() const { return m_accessMode == 0; }
    bool ResultsOnlyMode() const { return m_accessMode == 1; }

    // Operations --------------------------------------------------------------

    // Reads the catalogue, the groups and the levels and builds the menus.
    void LoadForm() override;
    // Keys go on to the controls unhandled: the main window runs the actions
    // bound to them.
    bool FormKeyDown(QKeyEvent* Key) override;

    // The click of a group, level, quality or criterion item; nothing for
    // nullptr.
    void DoMenuItemClick(TQmMenuItem* Item);
    // Clears and fills vstQuest for the present choice.
    void LoadQuests();
    // The info line, the group label and the colours and hints of the menus.
    void UpdateInfoLabels();
    // Writes the choice (full mode, once the remembered one was applied).
    void SaveResultState();
    // Applies the remembered choice.
    void RestoreResultState();

    // Answer entry (ufResultsAnswers.cpp) ---------------------------------------

    // Chooses the answer of the focused row, or clears it when it was chosen:
    // the task's old choice and the new one are stored together, and the tree
    // shows what is stored. Nothing for a task row or no row.
    void ToggleAnswer();
    // Reads the groups, the chosen group's children and the tasks again and
    // keeps the choice where its rows still exist: what the tab shows after
    // another workplace kept a change from being stored (ufResultsRefresh.cpp).
    // It writes nothing: the remembered choice stays as it was.
    void ShowDatabaseState();
    // The deletion callback of the answers: removes the link of Item when it
    // is an answer whose Name reads true; raises when that fails, so the
    // value stays as stored.
    void DeleteCheckedAnswer(TQmObject* Item, const QString& Name);
    // The count of answered tasks and the sum and average of the chosen
    // marks with their gradations.
    void UpdateStatusBar();

    void BuildCritMenu();
    void BuildGroupMenu();
    // Levels; the item of the level whose ID is SelectedId is clicked (-1:
    // none).
    void BuildControlMenu(int SelectedId);
    // An item for Obj in Parent (nullptr for sections, qualities, criteria,
    // levels and groups in no other class).
    TQmMenuItem* AddMenuItem(TQmObject* Obj, TQmMenu* Parent);
    // A header at the top of Parent; "Нет элементов" in place of Caption
    // when NoItems.
    TQmMenuItem* AddMenuHeader(const QString& Caption, bool NoItems, TQmMenu* Parent);
    // The item of a section or quality with its header; the other subitems
    // are added by AddCritSubItems when the submenu first opens.
    void AddCritMenuItem(TQmObject* Obj, TQmMenu* Parent);
    void AddCritSubItems(TQmMenuItem* Item);
    // Depth first, each item before its subitems: the item whose object is
    // exactly of class Class with the integer "ID" Id; nullptr when none.
    // Subitems not made yet are made where the object lies.
    static TQmMenuItem* FindMenuItem(int Id, const std::type_info& Class, TQmMenu* Menu);
    // Captions from the term dictionary.
    void ApplyTerms();

    // The font of the menu items: mnuCrit's font in Style, in "Segoe UI" when
    // installed, else "Tahoma".
    QFont MenuFont(bool Bold) const;

    // Reports, copying, quick and random answers, the level editor
    // (ufResultsReports.cpp) ------------------------------------------------------

    // The report of Kind (a row of the report table) from freshly read
    // lists, with the levels, criteria, children and options the teacher
    // marks in the options dialog; the document goes to the document
    // presenter. A failed read, a cancel or a failed generator shows nothing.
    void actDoDiagCardExecute(int Kind);
    // Tag 1: the focused child's results for the chosen level and criterion
    // as clipboard text, then the copy notice. Any other Tag copies nothing.
    void actObjectToClipboardExecute(int Tag);
    // The quick-answer dialog on the chosen quality's tasks.
    void actApplyProfileAnswersExecute();
    // After a Yes: a random answer chosen for every task of the task tree.
    void actApplyRandomProfileAnswersExecute();
    // The level window, then the levels read again and the level chosen
    // before chosen again when it still may be.
    void actControlsEditExecute();
    // The question before random answers replace the child's answers.
    static QString RandomAnswersQuestion();
    // The clipboard text of Profile's results for Control and Crit (the
    // criterion's scales, tasks and answers as loaded).
    static QString ResultsClipboardText(TQmProfile& Profile, TQmControl& Control, TQmCrit& Crit);
    // The notice after that copy.
    static QString ResultsCopyNotice(const TQmProfile& Profile, const TQmControl& Control,
                                     const TQmCrit& Crit);

protected:
    // Trees, font size, access mode, the timer of the restore.
    void FormCreate() override;
    // The enabled state of the actions for the present choice and focus.
    void UpdateActions() override;
    // Restores the remembered choice once the window is on screen and loaded.
    void tmrTimer() override;
    void resizeEvent(QResizeEvent* Event) override;
    // The trees' column widths follow their fonts.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Components, named as the tab's controls (tests find them by name).
    QWidget* pnlProfile = nullptr;
    QToolBar* tbProfile = nullptr;
    QToolButton* mnuGroups = nullptr;
    TQmMenu* mnuGroupsItems = nullptr;
    QToolButton* mnuReports = nullptr;
    QMenu* mnuReportsItems = nullptr;
    QLabel* lblGroup = nullptr;
    TQmTreeView* vstProfile = nullptr;
    QStatusBar* sbProfile = nullptr;
    QMenu* pmProfiles = nullptr;
    QSplitter* spl1 = nullptr;
    QWidget* pnlQuest = nullptr;
    QToolBar* tbParams = nullptr;
    QToolButton* mnuCrit = nullptr;
    TQmMenu* mnuCritItems = nullptr;
    QToolButton* mnuCtrl = nullptr;
    TQmMenu* mnuCtrlItems = nullptr;
    QToolButton* btnApplyAnswers = nullptr;
    QToolButton* btnHelp = nullptr;
    QWidget* pnlCtrlInfo = nullptr;
    TQmElidedLabel* lblCrit = nullptr;
    TQmElidedLabel* lblQuality = nullptr;
    TQmElidedLabel* lblSection = nullptr;
    // "Выберите ребенка" while the rest is chosen and no child is.
    TQmElidedLabel* lblChooseProfile = nullptr;
    TQmElidedLabel* lblControl = nullptr;
    TQmTreeView* vstQuest = nullptr;
    QStatusBar* sbQuest = nullptr;
    TQmElidedLabel* lblMarksAvg = nullptr;
    TQmElidedLabel* lblMarksSum = nullptr;
    TQmElidedLabel* lblCheckedAnswers = nullptr;

    // Actions: the copy, the quick answers, the level editor and help; the
    // report actions are made from the report table (reports/uRVReports.h),
    // named as its rows.
    QAction* actResultsToClipbrd = nullptr;
    QAction* actApplyProfileAnswers = nullptr;
    QAction* actControlsEdit = nullptr;
    QAction* actHelp = nullptr;
    // No button or menu item: its key alone (Shift+Ctrl+Alt+F9) runs it.
    QAction* actApplyRandomProfileAnswers = nullptr;

    // The level menu's last item, which opens the level editor.
    TQmMenuItem* ControlsEditItem = nullptr;

    void BuildLayout();
    void BuildActions();
    // The handlers of the report, copy, answer and level editor actions.
    void ConnectReportActions();
    QToolButton* AddMenuButton(QToolBar* Bar, const QString& Name, QMenu* Menu);
    void SetupProfileTree();
    void SetupQuestTree();
    // The number and mark columns as wide as their texts in the present font.
    void FitColumnsToFont();
    // Once the tab is loaded and on screen, and after a font change: the
    // children panel as wide as its toolbar needs, while the tasks panel
    // keeps room for its criterion and level buttons. Never narrower.
    void FitProfilePanelToFont();
    // The frame of the focused row of a tree that has the keyboard focus (a
    // cell painting handler of both trees).
    static void PaintFocusFrame(TQmTreeView* Tree, QPainter* Painter, TQmTreeNode* Node, int Column,
                                const QRect& Cell);
    // Bold tasks, chosen answers in colour with their picture, clicks and the
    // space bar choosing answers.
    void SetupAnswerEntry();
    // The results password of a child in results-only mode; true when the
    // child's tasks may be shown.
    bool CheckSecretKey(TQmProfile* Profile);
    void ApplyAccessMode();
    // Adds Level's item and, below it, those of its child levels.
    void AddControlItems(TQmControl* Level, TQmMenu* Parent, int SelectedId);
    void LoadGroupProfiles();
    // Reads the criteria's tasks, answers and scales and shows the tasks.
    void LoadCritQuests(const TQmObjectList& Crits);
    void vstProfileFocusChanged(TQmTreeNode* Node);
    void actHelpExecute();
    void SetMenuCaptionColor(QToolButton* Button, bool Chosen);

    int m_accessMode = 0;
    bool m_loaded = false;
    // The children panel is fitted to its toolbar on the first show and
    // after each font change.
    bool m_fitProfilePanel = true;
    // The report actions, one per row of the report table, in its order.
    std::vector<std::pair<const TRVReport*, QAction*>> m_reportActions;
};
