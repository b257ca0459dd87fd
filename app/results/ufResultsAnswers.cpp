// Answer entry on the results tab: the painting of the task tree, choosing an
// answer with a click or the space bar, the status line and the results
// password of results-only mode. Part of the module ufResults.

#include "app/results/ufResults.h"

#include "app/results/ufCheckSecretKey.h"
#include "app/results/ufResultsStatus.h"
#include "app/shell/udmRes.h"
#include "foundation/uDBObjectsChoice.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QLabel>
#include <QPainter>

namespace {

// The background of a chosen answer (a Windows colour value: light green).
constexpr quint32 ChosenAnswerColor = 0x8CFF8C;
// The picture of a chosen answer: image 59 of the 24-pixel list, this far
// from the cell's left edge.
constexpr int ChosenAnswerImage = 59;
constexpr int ChosenAnswerImageLeft = 14;
constexpr int QuestRowHeight = 24;

bool IsChosenAnswer(const TQmTreeNode* Node)
{
    const auto* answer = Node ? dynamic_cast<const TQmQuestAnswer*>(Node->Object()) : nullptr;
    return answer && answer->GetAsBoolean(KeyChecked);
}

} // namespace

void TfResults::SetupAnswerEntry()
{
    vstQuest->SetDefaultNodeHeight(QuestRowHeight);
    vstQuest->SetDrawFocusRect(false);
    vstQuest->SetShowSelection(false);
    vstQuest->SetGridLines(true, true);

    // Tasks in bold, answers in the normal style.
    vstQuest->OnPaintText = [](TQmTreeView*, TQmTreeNode* Node, int, QFont& Font, QColor&) {
        Font.setBold(Node->Level() == 0);
    };
    vstQuest->OnBeforeItemErase = [](TQmTreeView*, TQmTreeNode* Node, QColor& ItemColor,
                                     TQmItemEraseAction& EraseAction) {
        if (!IsChosenAnswer(Node))
            return;
        ItemColor = WinColorToQColor(ChosenAnswerColor);
        EraseAction = TQmItemEraseAction::Color;
    };
    vstQuest->OnAfterCellPaint = [](TQmTreeView* Sender, QPainter* Painter, TQmTreeNode* Node,
                                    int Column, const QRect& CellRect) {
        PaintFocusFrame(Sender, Painter, Node, Column, CellRect);
        if (Column != 0 || !IsChosenAnswer(Node))
            return;
        const QPixmap image = Image24(ChosenAnswerImage).pixmap(24, 24);
        if (image.isNull())
            return;
        const int height = image.height() / std::max(1, static_cast<int>(image.devicePixelRatio()));
        Painter->drawPixmap(CellRect.left() + ChosenAnswerImageLeft,
                            CellRect.top() + (CellRect.height() - height) / 2, image);
    };

    // A click on any cell of a row, or the space bar alone, chooses. The key
    // is kept from the tree, so it runs once and selects nothing.
    connect(vstQuest, &TQmTreeView::ColumnClick, this,
            [this](TQmTreeNode*, int) { RunOperation([this] { ToggleAnswer(); }); });
    vstQuest->OnKeyDown = [this](TQmTreeView* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        const Qt::KeyboardModifiers mods =
            Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (mods != Qt::NoModifier)
            return;
        if (Key == Qt::Key_Space) {
            Key = 0;
            RunOperation([this] { ToggleAnswer(); });
        } else if (Key == Qt::Key_Down && !Sender->FocusedNode()) {
            // The first step goes to the first answer, which the space bar
            // can choose, not to the task above it.
            TQmTreeNode* quest = Sender->GetFirst();
            if (TQmTreeNode* first = quest ? quest->FirstChild() : nullptr) {
                Key = 0;
                Sender->SetFocusedNode(first);
                Sender->ScrollIntoView(first, false);
            }
        }
    };
}

void TfResults::ToggleAnswer()
{
    auto* answer = dynamic_cast<TQmQuestAnswer*>(FocusedObject(vstQuest));
    TQmQuest* quest = FocusedQuest();
    if (!answer || !quest)
        return;
    // The task's old link goes and the new one comes in one transaction; the
    // answers in memory change only when it is stored. When it is not (the
    // command has said why), another workplace may have changed the choice
    // or deleted the group or the child: the tab shows what is stored.
    if (!TDBQuestChoiceSaveCmd::Execute(quest, answer, !answer->GetAsBoolean(KeyChecked),
                                        CurGroup ? CurGroup->GetAsInteger(KeyId) : 0)) {
        ShowDatabaseState();
        return;
    }
    vstQuest->viewport()->update();
    UpdateStatusBar();
    UpdateInfoLabels();
}

void TfResults::DeleteCheckedAnswer(TQmObject* Item, const QString& Name)
{
    DeleteCheckedAnswerLink(Item, Name);
}

void TfResults::UpdateStatusBar()
{
    // The scale mode hides one figure for the rest of the tab's life.
    const int scalesMode =
        UserSettings ? UserSettings->GetAsInteger(QStringLiteral("ScalesMode")) : 0;
    if (scalesMode == 1)
        lblMarksAvg->hide();
    else if (scalesMode == 2)
        lblMarksSum->hide();

    TResultsStatusTexts texts;
    if (AllAssigned({FocusedProfile(), CurControl, CurQuality}))
        texts = ResultsStatusTexts(*CurQuality, CurCrit, ResultsOnlyMode());
    lblCheckedAnswers->setText(texts.CheckedAnswers);
    lblMarksSum->setText(texts.MarksSum);
    lblMarksAvg->setText(texts.MarksAvg);
}

bool TfResults::CheckSecretKey(TQmProfile* Profile)
{
    if (!ResultsOnlyMode() || Profile->GetAsString(KeySecretKey).isEmpty())
        return true;
    if (TfCheckSecretKey::Execute(Profile) == mrOk)
        return true;
    // Nothing of the child's results shows, nor the figures of the child
    // shown before.
    for (QLabel* label : {lblCheckedAnswers, lblMarksSum, lblMarksAvg})
        label->clear();
    return false;
}
