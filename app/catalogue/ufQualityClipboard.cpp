// The catalogue tab's clipboard: copying a section, quality, criterion, task
// or scale as clipboard text, and pasting such text back into the catalogue.
// What is copied and where a paste lands is decided in uQualityClipboard;
// here the wait window, the disabled window and the keyboard layout guard the
// work, and the trees show its outcome.

#include "app/catalogue/uQualityCatalogue.h"
#include "app/catalogue/uQualityClipboard.h"
#include "app/catalogue/ufQuality.h"

#include "foundation/uDBObjectsImport.h"
#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmCopyNotice.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmGlobalsWindows.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/QmError.h"
#include "platform/tree/QmTreeView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>

namespace {

const QString WaitCaption = QStringLiteral("Информация");

// The clipboard text when it begins with the paste's marker line; else a
// null text, and the message has said so.
QString PasteText(const TQualityPaste& Paste)
{
    const QString text = QGuiApplication::clipboard()->text();
    if (ClipboardBeginsWith(text, Paste.Marker))
        return text;
    ShowInformationAtCursor(ClipboardNoDataMessage(Paste.TermKey));
    return QString();
}

// Stores the objects of Text under the paste's parent. A generator that
// failed has reported why and ended the import; what was stored before it
// is shown all the same. False when the paste was refused as a whole (its
// parent deleted or held on another workplace: said once).
bool ImportPaste(const QString& Text, const TQualityPaste& Paste)
{
    try {
        // Each object stored lets the wait window (when one is up) count on.
        return TDBImportCmd::Import(Text, Paste.Parent->GetAsInteger(KeyId), Paste.CreateTop,
                                    [](int) { QmFormInfo().Pump(); });
    } catch (const EQmError&) {
        return true;
    }
}

} // namespace

TQualityClipboardFocus TfQuality::ClipboardFocus() const
{
    TQualityClipboardFocus focus;
    focus.Focused = FocusedObject(vstQuality);
    focus.Section = CurrentSection();
    focus.Quality = CurrentQuality();
    focus.Crit = CurrentCrit();
    focus.Quest = CurrentQuest();
    return focus;
}

void TfQuality::actObjectToClipboardExecute(QAction* Sender)
{
    const int tag = QmTag(Sender);
    const TQualityClipboardFocus focus = ClipboardFocus();
    if (!QualityCopyObject(tag, focus))
        return;
    CopyToClipboard(
        this,
        [this, tag, &focus] {
            if (!QualityCopyReadsCrits(tag))
                return QualityCopyText(tag, focus);
            // The criteria are read again, which frees the tasks and
            // gradations the trees beside may show: they let go of them
            // first and show the focused row's objects again afterwards.
            ClearTree(vstQuest);
            ClearTree(vstScale);
            const QString text = QualityCopyText(tag, focus);
            vstQualityChange(vstQuality->FocusedNode());
            return text;
        },
        QualityCopyNotice(tag));
}

void TfQuality::DoObjectFromClipboardExecute(QAction* Sender)
{
    const TQualityPaste paste = QualityObjectPaste(QmTag(Sender), ClipboardFocus());
    if (!paste.Parent)
        return;
    const TQmDisabledWhile disabled(this);
    QString message;
    bool stored = true;
    {
        const TQmFormInfoGuard wait(
            WaitCaption, QStringLiteral("Вставка из буфера обмена. Пожалуйста, подождите..."),
            true);
        const QString text = QGuiApplication::clipboard()->text();
        if (ClipboardBeginsWith(text, paste.Marker))
            stored = ImportPaste(text, paste);
        else
            message = ClipboardNoDataMessage(paste.TermKey);
    }
    if (!message.isEmpty()) {
        ShowInformationAtCursor(message);
        return;
    }
    if (!stored) {
        ShowStored();
        return;
    }
    RefreshNode(paste.Parent);
}

void TfQuality::actQuestFromClipbrdExecute(QAction* Sender)
{
    const TQualityClipboardFocus focus = ClipboardFocus();
    // A menu item says what it pastes; a key runs the action itself.
    QAction* item = InvokingItem();
    const bool fromItem = item && item != Sender;
    const TQualityPaste paste = QualityQuestPaste(
        QualityQuestPasteAsTask(fromItem, fromItem ? QmTag(item) : 0, focus), focus);
    if (!paste.Parent)
        return;
    const QString text = PasteText(paste);
    if (text.isNull())
        return;
    // Without a current criterion the task tree shows all tasks of the
    // quality: that view is shown again.
    const bool allQuests = !focus.Crit && vstQuest->GetFirst();
    const int offset = vstQuest->verticalScrollBar()->value();
    const QString questId = focus.Quest ? focus.Quest->GetAsString(KeyId) : QString();

    if (!ImportPaste(text, paste)) {
        ShowStored();
        return;
    }
    vstQualityChange(vstQuality->FocusedNode());
    if (allQuests)
        ExecuteAction(qaQualityShowAllQuests);

    // The task that was current is selected again, the tree scrolled as it was.
    TQmCrit* crit = CurrentCrit();
    TQmQuality* quality = CurrentQuality();
    const TQmQuestList* quests = crit ? &crit->Quests : quality ? &quality->AllQuests : nullptr;
    TQmQuest* quest = quests && !questId.isEmpty() ? quests->FindByValue(KeyId, questId) : nullptr;
    if (quest && SelectObject(vstQuest, quest)) {
        vstQuest->doItemsLayout();
        vstQuest->verticalScrollBar()->setValue(offset);
    }
}

void TfQuality::DoScaleFromClipbrdExecute(QAction* Sender)
{
    const int tag = QmTag(Sender);
    const TQualityPaste paste = QualityScalePaste(tag, ClipboardFocus());
    if (!paste.Parent)
        return;
    const QString text = PasteText(paste);
    if (text.isNull())
        return;
    if (!ImportPaste(text, paste)) {
        ShowStored();
        return;
    }
    if (tag == 1) {
        vstQualityChange(vstQuality->FocusedNode());
        return;
    }
    // The quality's scale alone is read again and shown.
    auto* quality = static_cast<TQmQuality*>(paste.Parent);
    ClearTree(vstQualityScale);
    ReadQualityScaleAgain(quality);
    AddNodes(vstQualityScale, quality->Scales);
    vstQualityScale->SortTree(0, Qt::DescendingOrder);
}
