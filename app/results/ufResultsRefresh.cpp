// Showing what the database holds after another workplace kept a change of
// this one from being stored (it held or changed the same rows, or deleted
// the group or the child meanwhile). Part of the module ufResults.

#include "app/results/ufResults.h"

#include "app/shell/uQmMenuItems.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QScopeGuard>

namespace {

int IdOf(const TQmObject* Obj)
{
    return Obj ? Obj->GetAsInteger(KeyId) : 0;
}

} // namespace

void TfResults::ShowDatabaseState()
{
    const int groupId = IdOf(CurGroup);
    const int childId = IdOf(FocusedProfile());
    const int questId = IdOf(FocusedQuest());
    const int answerId = IdOf(dynamic_cast<TQmQuestAnswer*>(FocusedObject(vstQuest)));
    const bool answering = vstQuest->hasFocus();
    // Showing what is stored is no choice of the teacher's: the remembered
    // choice is left as it is. Two workplaces refused at the same moment
    // would otherwise both store it at once, and the later one would meet the
    // other's write and show a second message.
    const bool remember = StateRestored;
    StateRestored = false;
    const auto restore = qScopeGuard([this, remember] { StateRestored = remember; });

    // The children's rows point into the group list: they go first.
    ClearTree(vstProfile);
    CurGroup = nullptr;
    GroupList.Clear();
    const bool groupsRead = TDBGroupsReadCmd::Execute(&GroupList, false);
    BuildGroupMenu();
    TQmMenuItem* groupItem =
        groupsRead ? FindMenuItem(groupId, typeid(TQmGroup), mnuGroupsItems) : nullptr;
    if (groupItem) {
        groupItem->SetChecked(true);
        CurGroup = static_cast<TQmGroup*>(groupItem->Tag());
        LoadGroupProfiles();
        // Focusing the child reads its tasks again.
        if (TQmProfile* child = CurGroup->Profiles.FindByValue(KeyId, QString::number(childId)))
            SelectObject(vstProfile, child);
    }
    if (!FocusedProfile())
        LoadQuests();

    // The row clicked keeps the focus when it is still there.
    TQmTreeNode* row =
        answerId > 0 ? FindNodeOfKey(vstQuest, {&typeid(TQmQuestAnswer), answerId}) : nullptr;
    if (!row && questId > 0)
        row = FindNodeOfKey(vstQuest, {&typeid(TQmQuest), questId});
    SelectNode(vstQuest, row, false, true);
    // Choosing the group again focused the children: the keyboard goes back
    // to the tasks.
    if (answering)
        vstQuest->setFocus();
    UpdateInfoLabels();
    UpdateStatusBar();
}
