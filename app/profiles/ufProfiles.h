#pragma once

// The profiles tab: the groups of children on the left, the children of the
// focused group on the right. The teacher adds, edits and deletes groups and
// children (every change is written to the database at once), copies a group
// with its children to the clipboard and pastes a group or its children back,
// and prints the list of a group's children.
//
// The trees only borrow: Groups owns every group shown and, through each
// group's Profiles, every child shown. vstProfile shows the children of the
// focused group, read again whenever its row becomes focused.

#include "foundation/uObjects.h"
#include "foundation/widgets/ufQmForm.h"

class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class TQmTreeNode;
class TQmTreeView;

class TfProfiles : public TfQmForm
{
    Q_OBJECT

public:
    explicit TfProfiles(QWidget* Parent = nullptr);
    ~TfProfiles() override;

    // Every group, each with the children read when its row was last focused.
    TQmGroupList Groups;

    // The objects of the focused rows; nullptr when no row is focused.
    TQmGroup* CurrentGroup() const;
    TQmProfile* CurrentProfile() const;

    // Reads the groups (without their children) and lists them in order.
    void LoadForm() override;
    // Keys go on unhandled: the main window runs the actions bound to them.
    bool FormKeyDown(QKeyEvent* Key) override;

    // Decides which actions are enabled: the body of UpdateActions, so it runs
    // on every change of a focused row, after each operation, before a popup
    // menu shows and before the main window runs an action bound to a key.
    void ActionsUpdate();
    // vstProfile is enabled, in the window colour, only with a current group.
    void UpdateProfileTree();
    // Captions, hints and column titles from the term dictionary.
    void ApplyTerms();
    // The focused group row changed: the group's children are read again and
    // listed. A change to no row changes nothing.
    void vstGroupChange(TQmTreeNode* Node);

    // Operations of the actions ---------------------------------------------

    void actGroupAddExecute();
    void actGroupEditExecute();
    void actGroupDelExecute();
    void actProfileAddExecute();
    void actProfileEditExecute();
    void actProfileDelExecute();
    void actPrintProfilesExecute();
    // The current group with its children to the clipboard (Tag 1; any other
    // tag does nothing), then the copy notice (ufProfilesClipboard.cpp).
    void actObjectToClipboardExecute(int Tag);
    // A copied group from the clipboard: as a new group (CreateTop) or its
    // children into the current group (ufProfilesClipboard.cpp).
    void DoObjectFromClipboardExecute(bool CreateTop);

    // Components --------------------------------------------------------------

    QSplitter* spl1 = nullptr;
    QWidget* pnlGroup = nullptr;
    QToolBar* tbGroup = nullptr;
    TQmTreeView* vstGroup = nullptr;
    QWidget* pnlProfile = nullptr;
    QToolBar* tbProfile = nullptr;
    QToolButton* btnHelp = nullptr;
    TQmTreeView* vstProfile = nullptr;
    QMenu* pmGroups = nullptr;
    QMenu* mnuGroupClipbrd = nullptr;
    QMenu* pmProfiles = nullptr;

    QAction* actGroupAdd = nullptr;
    QAction* actGroupEdit = nullptr;
    QAction* actGroupDel = nullptr;
    QAction* actProfileAdd = nullptr;
    QAction* actProfileEdit = nullptr;
    QAction* actProfileDel = nullptr;
    QAction* actGroupToClipbrd = nullptr;
    QAction* actGroupFromClipbrd = nullptr;
    QAction* actProfilesFromClipbrd = nullptr;
    QAction* actPrintProfiles = nullptr;
    QAction* actHelp = nullptr;

protected:
    void UpdateActions() override;
    // Font size of the trees' headers.
    void FormCreate() override;
    // Once after loading: the toolbars repainted and, in full mode, the first
    // group row selected.
    void tmrTimer() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildActions();
    void BuildLayout();
    void SetupGroupTree();
    void SetupProfileTree();
    // Lists the children of Group again, read from the database.
    void ReloadProfiles(TQmGroup* Group);
    // Empties both trees and the group list, then reads the groups again
    // (LoadForm).
    void ReloadGroups();
    // Reads the groups and the current group's children again, the same group
    // and child focused where they still are: after a change the database
    // refused (another workplace changed or deleted them meanwhile).
    void ShowStored();
    // Selects Node (selection cleared, no scrolling) and focuses Tree.
    static void SelectAndFocus(TQmTreeView* Tree, TQmTreeNode* Node);

    int m_splitterPos = 0;
    bool m_loaded = false;
};
