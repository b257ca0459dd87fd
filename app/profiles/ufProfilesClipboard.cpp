// The profiles tab: copying a group with its children to the clipboard and
// pasting a copied group, as a new group or into the current one.

#include "app/profiles/ufProfiles.h"
#include "app/profiles/ufProfilesCommon.h"
#include "foundation/uDBObjectsImport.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmCopyNotice.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmGlobalsWindows.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

namespace {

const QString WaitCaption = QStringLiteral("Информация");

} // namespace

void TfProfiles::actObjectToClipboardExecute(int Tag)
{
    TQmGroup* group = CurrentGroup();
    if (Tag != 1 || !group)
        return;
    CopyToClipboard(
        this,
        [group] { return SClipboardGroup + ClipboardLineEnd + group->GetClipboardText(true); },
        RawTerm(QStringLiteral("Group")) + QStringLiteral(" скопирована в буфер обмена."));
}

void TfProfiles::DoObjectFromClipboardExecute(bool CreateTop)
{
    TQmGroup* group = CurrentGroup();
    // Children go into the current group: without one there is nowhere to
    // put them.
    if (!CreateTop && !group)
        return;
    const int parentId = group ? group->GetAsInteger(KeyId) : 0;
    const TQmDisabledWhile disabled(this);

    QString message;
    QSet<QString> known;
    bool stored = true;
    {
        const TQmFormInfoGuard wait(
            WaitCaption, QStringLiteral("Вставка из буфера обмена. Пожалуйста, подождите..."),
            true);
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.startsWith(SClipboardGroup)) {
            message = ClipboardNoDataMessage(QStringLiteral("Group2_low"));
        } else {
            for (const TQmGroup* g : Groups)
                known.insert(g->GetAsString(KeyId));
            try {
                // Each child stored lets the wait window count on. A paste
                // into a group deleted on another workplace is refused at
                // once, in one message.
                stored = TDBImportCmd::Import(text, parentId, CreateTop,
                                              [](int) { QmFormInfo().Pump(); });
            } catch (const EQmError&) {
                // GenId has reported it; what was stored before is shown.
            }
            if (CreateTop && stored)
                ReloadGroups();
        }
    }
    if (!message.isEmpty()) {
        ShowInformationAtCursor(message);
        return;
    }
    if (!stored) {
        ShowStored();
        return;
    }
    if (CreateTop) {
        // The first new group in the list's order becomes the current one.
        for (TQmTreeNode* node = vstGroup->GetFirst(); node; node = vstGroup->GetNext(node)) {
            if (!known.contains(node->Object()->GetAsString(KeyId))) {
                SelectNode(vstGroup, node, false, true);
                break;
            }
        }
    }
    vstGroupChange(vstGroup->FocusedNode());
}
