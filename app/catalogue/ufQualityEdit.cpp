// The catalogue tab's editing: adding, editing and deleting sections,
// qualities, criteria, tasks, answers and scale gradations, deleting all
// answers of a task or criterion, and moving objects among their siblings.
// Every change goes to the database at once, one teacher's action in one
// transaction (a move with the renumbering of the siblings, the deletion of
// all answers of a task or criterion); the trees and lists in memory are
// mended only once the database has taken the change, so they always show
// what is stored. A change the database refused (another workplace changed or
// deleted the object meanwhile) reads the catalogue again: the tab then shows
// what is stored.

#include "app/catalogue/uQualityCatalogue.h"
#include "app/catalogue/uQualityEdit.h"
#include "app/catalogue/ufCritParams.h"
#include "app/catalogue/ufQuality.h"
#include "app/catalogue/ufQualityParams.h"
#include "app/catalogue/ufQuestAnswerParams.h"
#include "app/catalogue/ufQuestParams.h"
#include "app/catalogue/ufScaleParams.h"
#include "app/catalogue/ufSectionParams.h"

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsSubtree.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"

#include <QAction>
#include <memory>
#include <typeinfo>
#include <utility>

namespace {

// A new object of class T shown in its dialog; on OK it gets the key
// ParentKey of Parent (when given) and the next "ID" of Generator. The
// object, not stored yet, or nullptr when the dialog was not confirmed or no
// key was drawn (GenId has said why).
template <class T>
std::unique_ptr<T> NewObject(int (*Dialog)(T*), const QString& ParentKey, const TQmObject* Parent,
                             const QString& Generator)
{
    auto obj = std::make_unique<T>();
    if (Dialog(obj.get()) != mrOk)
        return nullptr;
    // Nothing lies below a new object yet: what another workplace adds
    // below it refuses its delete.
    MarkStamped(obj.get());
    if (Parent)
        obj->SetAsString(ParentKey, Parent->GetAsString(KeyId));
    try {
        obj->SetAsInteger(KeyId, GenId(Generator));
    } catch (const EQmError&) {
        return nullptr; // GenId has said why
    }
    return obj;
}

// The insert of a new object of class T by its save command.
template <class T, class TSaveCmd> TQmSaveInTransaction InsertBy()
{
    return [](TQmObject* Obj, TFbTransaction* Transaction) {
        return TSaveCmd::Execute(static_cast<T*>(Obj), Transaction);
    };
}

int NewQuestDialog(TQmQuest* Quest)
{
    return TfQuestParams::Execute(Quest, TfQuestParams::tiMain);
}

} // namespace

// Adding ---------------------------------------------------------------------------

void TfQuality::DoAddExecute(QAction* Sender)
{
    TQmTreeNode* focusedQuality = vstQuality->FocusedNode();
    switch (QmTag(Sender)) {
    case 0:
        if (auto section = NewObject<TQmSection>(&TfSectionParams::Execute, QString(), nullptr,
                                                 GEN_D_SECTION_ID))
            ShowAddedNode(vstQuality, Sections.Add(std::move(section)), nullptr,
                          InsertBy<TQmSection, TDBSectionSaveCmd>());
        break;
    case 1:
        if (TQmSection* section = CurrentSection())
            if (auto quality = NewObject<TQmQuality>(&TfQualityParams::Execute, KeySectionId,
                                                     section, GEN_D_QUALITY_ID))
                ShowAddedNode(vstQuality, section->Qualities.Add(std::move(quality)),
                              FindParentOfClass<TQmSection>(vstQuality, focusedQuality),
                              InsertBy<TQmQuality, TDBQualitySaveCmd>());
        break;
    case 2:
        if (TQmQuality* quality = CurrentQuality())
            if (auto crit = NewObject<TQmCrit>(&TfCritParams::Execute, KeyQualityId, quality,
                                               GEN_D_CRIT_ID))
                ShowAddedNode(vstQuality, quality->Crits.Add(std::move(crit)),
                              FindParentOfClass<TQmQuality>(vstQuality, focusedQuality),
                              InsertBy<TQmCrit, TDBCritSaveCmd>());
        break;
    case 3:
        if (TQmCrit* crit = CurrentCrit())
            if (auto quest = NewObject<TQmQuest>(&NewQuestDialog, KeyCritId, crit, GEN_D_QUEST_ID))
                ShowAddedNode(vstQuest, crit->Quests.Add(std::move(quest)), nullptr,
                              InsertBy<TQmQuest, TDBQuestSaveCmd>());
        break;
    case 4:
        if (TQmQuest* quest = CurrentQuest())
            if (auto answer = NewObject<TQmQuestAnswer>(&TfQuestAnswerParams::Execute, KeyQuestId,
                                                        quest, GEN_D_QUEST_ANSWER_ID))
                ShowAddedNode(vstQuest, quest->Answers.Add(std::move(answer)),
                              FindParentOfClass<TQmQuest>(vstQuest, vstQuest->FocusedNode()),
                              InsertBy<TQmQuestAnswer, TDBQuestAnswerSaveCmd>());
        break;
    default:
        break;
    }
}

void TfQuality::ShowAddedNode(TQmTreeView* Tree, TQmObject* Obj, TQmTreeNode* ParentNode,
                              const TQmSaveInTransaction& Insert)
{
    TQmTreeNode* node = AddNode(Tree, Obj, ParentNode);
    // The new row is shown: its parents open.
    for (TQmTreeNode* parent = ParentNode; parent; parent = parent->Parent())
        Tree->SetExpanded(parent, true);
    // One action: the object is inserted and, last among its siblings as
    // stored, gets the highest number of its level and is saved again; its
    // parent is locked meanwhile. What the database refused is not shown as
    // stored (a parent deleted on another workplace is gone from the tab).
    const TQmObjectKey key{&typeid(*Obj), Obj->GetAsInteger(KeyId)};
    TQmStoredSiblings siblings;
    siblings.Member = Obj;
    siblings.Write = [&](TFbTransaction* Transaction) { return Insert(Obj, Transaction); };
    siblings.NewKeys = {key.Id};
    if (!RenumberAndSave(ParentNode, Tree, QStringLiteral("TfQuality"), &SaveObjectByClass,
                         &siblings)) {
        ShowStored();
        return;
    }
    if (siblings.Merged) {
        // Other siblings came from another workplace meanwhile: the tab
        // shows the stored ones, the new object among them.
        ShowStored();
        SelectNode(Tree, FindNodeOfKey(Tree, key), false, true);
        Tree->setFocus();
        return;
    }
    SelectNode(Tree, node, false, true);
    Tree->SortTree(0, Qt::AscendingOrder);
    Tree->setFocus();
}

// Editing --------------------------------------------------------------------------

void TfQuality::actSQCEditExecute(QAction*)
{
    TQmObject* obj = FocusedObject(vstQuality);
    bool saved = false;
    if (auto* quality = dynamic_cast<TQmQuality*>(obj)) {
        if (TfQualityParams::Execute(quality) != mrOk)
            return;
        saved = TDBQualitySaveCmd::Execute(quality);
    } else if (auto* crit = dynamic_cast<TQmCrit*>(obj)) {
        if (TfCritParams::Execute(crit) != mrOk)
            return;
        saved = TDBCritSaveCmd::Execute(crit);
    } else if (auto* section = dynamic_cast<TQmSection*>(obj)) {
        if (TfSectionParams::Execute(section) != mrOk)
            return;
        saved = TDBSectionSaveCmd::Execute(section);
    } else {
        return;
    }
    // What the database refused is not shown as if stored.
    if (!saved) {
        ShowStored();
        return;
    }
    vstQuality->SortTree(0, Qt::AscendingOrder);
    vstQuality->setFocus();
    UpdateCurrentLabels();
}

void TfQuality::actQAEditExecute(QAction* Sender)
{
    TQmObject* obj = FocusedObject(vstQuest);
    if (auto* quest = dynamic_cast<TQmQuest*>(obj)) {
        if (TfQuestParams::Execute(quest, QmTag(Sender)) != mrOk) {
            // The dialog may have written texts of tabs it left into the
            // task: the stored ones come back (the answers stay as they are).
            quest->SetAsBoolean(KeyReadAnswers, false);
            TDBQuestReadCmd::Execute(quest);
        } else if (!TDBQuestSaveCmd::Execute(quest)) {
            ShowStored();
            return;
        }
    } else if (auto* answer = dynamic_cast<TQmQuestAnswer*>(obj)) {
        if (TfQuestAnswerParams::Execute(answer) != mrOk)
            return;
        if (!TDBQuestAnswerSaveCmd::Execute(answer)) {
            ShowStored();
            return;
        }
    } else {
        return;
    }
    vstQuest->SortTree(0, Qt::AscendingOrder);
    vstQuest->setFocus();
    if (TQmTreeNode* focused = vstQuest->FocusedNode())
        vstQuest->ScrollIntoView(focused, false);
}

// Deleting -------------------------------------------------------------------------

void TfQuality::DeleteFocused(TQmTreeView* Tree, TQmObject* Obj, TQmObjectList& List)
{
    TQmTreeNode* node = FindParentOfClass(Tree, typeid(*Obj), Tree->FocusedNode());
    TQmTreeNode* next = NodeAfterDelete(Tree, node);
    // The views beside the catalogue tree may show what Obj holds.
    if (Tree == vstQuality)
        ClearDetailTrees();
    if (node)
        Tree->DeleteNode(node);
    List.Remove(Obj);
    SelectNode(Tree, next, false, true);
    if (Tree == vstQuality)
        UpdateCurrentLabels();
}

void TfQuality::actSQCDelExecute(QAction*)
{
    TQmObject* obj = FocusedObject(vstQuality);
    const QString title = obj ? obj->GetAsString(KeyTitle) : QString();
    bool deleted = false;
    if (auto* section = dynamic_cast<TQmSection*>(obj)) {
        if (!ConfirmDelete(title, Term(QStringLiteral("Section4_low"))))
            return;
        if ((deleted = TDBSectionDelCmd::Execute(section)))
            DeleteFocused(vstQuality, section, Sections);
    } else if (auto* quality = dynamic_cast<TQmQuality*>(obj)) {
        TQmSection* section = CurrentSection();
        if (!section || !ConfirmDelete(title, Term(QStringLiteral("Quality4_low"))))
            return;
        if ((deleted = TDBQualityDelCmd::Execute(quality)))
            DeleteFocused(vstQuality, quality, section->Qualities);
    } else if (auto* crit = dynamic_cast<TQmCrit*>(obj)) {
        TQmQuality* quality = CurrentQuality();
        if (!quality || !ConfirmDelete(title, Term(QStringLiteral("Crit4_low"))))
            return;
        if ((deleted = TDBCritDelCmd::Execute(crit))) {
            // The quality's list of all tasks borrows the criterion's.
            quality->AllQuests.Clear();
            DeleteFocused(vstQuality, crit, quality->Crits);
        }
    } else {
        return;
    }
    if (!deleted)
        ShowStored();
}

void TfQuality::actQADelExecute(QAction*)
{
    TQmObject* obj = FocusedObject(vstQuest);
    const QString title = obj ? obj->GetAsString(KeyTitle) : QString();
    if (auto* quest = dynamic_cast<TQmQuest*>(obj)) {
        TQmQuality* quality = CurrentQuality();
        // With all tasks of a quality shown no criterion is current: the
        // task's own one holds it.
        TQmCrit* crit = CurrentCrit() ? CurrentCrit() : CritOfQuest(quality, quest);
        if (!crit || !ConfirmDelete(title, Term(QStringLiteral("Quest4_low"))))
            return;
        if (!TDBQuestDelCmd::Execute(quest)) {
            ShowStored();
            return;
        }
        if (quality)
            quality->AllQuests.Remove(quest);
        DeleteFocused(vstQuest, quest, crit->Quests);
    } else if (auto* answer = dynamic_cast<TQmQuestAnswer*>(obj)) {
        TQmQuest* owner = CurrentQuest();
        if (!owner || !ConfirmDelete(title, Term(QStringLiteral("QuestAnswer4_low"))))
            return;
        if (!TDBQuestAnswerDelCmd::Execute(answer)) {
            ShowStored();
            return;
        }
        DeleteFocused(vstQuest, answer, owner->Answers);
    }
}

bool TfQuality::DeleteAnswers(const QList<TQmQuest*>& Quests)
{
    // One action: every answer goes, or (a delete refused) none.
    const bool deleted =
        RunInOneTransaction(QStringLiteral("TfQuality"), [&](TFbTransaction* Transaction) {
            for (TQmQuest* quest : Quests)
                for (TQmQuestAnswer* answer : quest->Answers)
                    if (!TDBQuestAnswerDelCmd::Execute(answer, Transaction))
                        return false;
            return true;
        });
    if (!deleted) {
        ShowStored();
        return false;
    }
    for (TQmQuest* quest : Quests) {
        for (TQmQuestAnswer* answer : quest->Answers)
            if (TQmTreeNode* node = FindNode(vstQuest, answer))
                vstQuest->DeleteNode(node);
        quest->Answers.Clear();
    }
    return true;
}

void TfQuality::actQuestAnswersDelExecute(QAction*)
{
    TQmQuest* quest = CurrentQuest();
    if (!quest)
        return;
    const QString question = AnswersDelQuestion(
        QStringLiteral("Quest2_low"), quest->GetAsString(KeyTitle), quest->Answers.Count());
    if (QmDialog.Show(question, mtInformation, mbYes | mbCancel) != mrYes)
        return;
    if (!DeleteAnswers({quest}))
        return;
    vstQuest->ClearSelection();
    vstQuest->setFocus();
}

void TfQuality::actCritQuestAnswersDelExecute(QAction*)
{
    TQmCrit* crit = CurrentCrit();
    if (!crit)
        return;
    const QString question = AnswersDelQuestion(
        QStringLiteral("Crit2_low"), crit->GetAsString(KeyTitle), crit->Quests.AnswerCount());
    if (QmDialog.Show(question, mtInformation, mbYes | mbCancel) != mrYes)
        return;
    QList<TQmQuest*> quests;
    for (TQmQuest* quest : crit->Quests)
        quests << quest;
    if (!DeleteAnswers(quests))
        return;
    vstQuest->ClearSelection();
    vstQuest->setFocus();
}

// Scale gradations -----------------------------------------------------------------

TQmTreeView* TfQuality::ScaleTreeOf(int Tag) const
{
    if (Tag == 0)
        return vstQualityScale;
    return Tag == 1 ? vstScale : nullptr;
}

void TfQuality::actScaleAddExecute(QAction* Sender)
{
    const int tag = QmTag(Sender);
    TQmTreeView* tree = ScaleTreeOf(tag);
    TQmQuality* quality = CurrentQuality();
    TQmCrit* crit = CurrentCrit();
    TQmObject* owner = tag == 0 ? static_cast<TQmObject*>(quality) : crit;
    if (!tree || !owner)
        return;
    TQmScaleList& list = tag == 0 ? quality->Scales : crit->Scales;
    auto scale = std::make_unique<TQmScale>();
    if (TfScaleParams::Execute(scale.get()) != mrOk)
        return;
    try {
        scale->SetAsInteger(KeyId, GenId(GEN_D_SCALE_ID));
    } catch (const EQmError&) {
        return; // GenId has said why
    }
    scale->SetAsInteger(KeyOwnerKind, tag);
    scale->SetAsString(KeyOwnerId, owner->GetAsString(KeyId));
    if (!TDBScaleSaveCmd::Execute(scale.get())) {
        ShowStored();
        return;
    }
    TQmTreeNode* node = AddNode(tree, list.Add(std::move(scale)));
    SelectNode(tree, node, false, true);
    tree->SortTree(0, Qt::DescendingOrder);
    tree->setFocus();
}

void TfQuality::actScaleEditExecute(QAction* Sender)
{
    const int tag = QmTag(Sender);
    TQmTreeView* tree = ScaleTreeOf(tag);
    TQmScale* scale = tag == 0 ? CurrentQualityScale() : CurrentCritScale();
    if (!tree || !scale || TfScaleParams::Execute(scale) != mrOk)
        return;
    if (!TDBScaleSaveCmd::Execute(scale)) {
        ShowStored();
        return;
    }
    tree->SortTree(0, Qt::DescendingOrder);
    tree->setFocus();
}

void TfQuality::actScaleDelExecute(QAction* Sender)
{
    const int tag = QmTag(Sender);
    TQmTreeView* tree = ScaleTreeOf(tag);
    TQmScale* scale = tag == 0 ? CurrentQualityScale() : CurrentCritScale();
    TQmObject* owner = tag == 0 ? static_cast<TQmObject*>(CurrentQuality()) : CurrentCrit();
    if (!tree || !scale || !owner)
        return;
    TQmScaleList& list =
        tag == 0 ? static_cast<TQmQuality*>(owner)->Scales : static_cast<TQmCrit*>(owner)->Scales;
    if (!ConfirmDelete(ScaleRangeText(scale), QStringLiteral("результат на шкале")))
        return;
    if (TDBScaleDelCmd::Execute(scale))
        DeleteFocused(tree, scale, list);
    else
        ShowStored();
}

// Moving ---------------------------------------------------------------------------

void TfQuality::DoMoveNode(QAction* Sender)
{
    const int tag = QmTag(Sender);
    TQmTreeView* tree = nullptr;
    if (tag == -11 || tag == 11)
        tree = vstQuality;
    else if (tag == -1 || tag == 1)
        tree = vstQuest;
    if (!tree)
        return;
    TQmTreeNode* focused = tree->FocusedNode();
    if (!focused || !focused->Object())
        return;
    MoveNode(tree, tag);
    // The numbers follow the new order, stored together with the move, with
    // the siblings as stored locked; the tree is not sorted again.
    TQmStoredSiblings siblings;
    siblings.Member = focused->Object();
    siblings.MovedKey = focused->Object()->GetAsInteger(KeyId);
    siblings.Direction = tag < 1 ? -1 : 1;
    if (!RenumberAndSave(focused->Parent(), tree, QStringLiteral("TfQuality"), &SaveObjectByClass,
                         &siblings) ||
        siblings.Merged)
        ShowStored();
}

// What is stored ---------------------------------------------------------------------

void TfQuality::ShowStored()
{
    // The focused rows, by class and key, to be focused again once read.
    const TQmObjectKey catalogueRow = FocusedKey(vstQuality);
    const TQmObjectKey questRow = FocusedKey(vstQuest);
    ClearDetailTrees();
    ClearTree(vstQuality);
    Sections.Clear();
    ReadCatalogue();
    SelectNode(vstQuality, FindNodeOfKey(vstQuality, catalogueRow), true, true);
    SelectNode(vstQuest, FindNodeOfKey(vstQuest, questRow), true, true);
    UpdateCurrentLabels();
}
