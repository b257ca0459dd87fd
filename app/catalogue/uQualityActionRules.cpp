/*
 * Describes each action of the catalogue tab in a table indexed by TQualityAction, and decides
 * from a TQualityFocus whether the action may run. QualityActionInfo looks up an action's row.
 * QualityActionRule maps each action to a test over the focus flags. QualityActionForwards and
 * QualityActionTarget find the shared action that a per-kind edit, delete or print action runs, so
 * a caller checks the forwarding action's own rule and then the target's. The table must stay in
 * enum order, and the static_assert checks only its length.
 */
#include "app/catalogue/uQualityActionRules.h"

#include <iterator>

namespace {

// Images of the shared 24-pixel list.
enum
{
    // Indices into the shared image list; rows with the same verb reuse one index, so they show
    // the same picture.
    imgAdd = 0,
    imgEdit = 1,
    imgDelete = 2,
    imgUp = 3,
    imgDown = 4,
    imgCopy = 5,
    imgPaste = 6,
    imgHelp = 11,
    imgAllQuests = 13,
    imgPrint = 30,
    imgStatistics = 60,
    imgExpand = 61,
    imgCollapse = 62,
    imgComment = 68
};

// Captions and hints shared by rows with the same verb. They are defined above Infos in the same
// translation unit, so they are initialised before the table copies them.
const QString Add = QStringLiteral("Добавить");
const QString Edit = QStringLiteral("Изменить");
const QString Delete = QStringLiteral("Удалить");
const QString Print = QStringLiteral("Печать");
const QString Statistics = QStringLiteral("Статистика");
const QString Up = QStringLiteral("Вверх");
const QString Down = QStringLiteral("Вниз");
const QString UpHint = QStringLiteral("Переместить вверх");
const QString DownHint = QStringLiteral("Переместить вниз");
const QString CopyScale = QStringLiteral("Скопировать шкалу");
const QString PasteScale = QStringLiteral("Вставить шкалу");

// In the order of TQualityAction.
const TQualityActionInfo Infos[] = {
    {"actSectionAdd", QStringLiteral("Раздел"), {}, 0, imgAdd, false},
    {"actQualityAdd", QStringLiteral("Интегративный показатель"),
     QStringLiteral("Добавить интегративный показатель"), 1, imgAdd, false},
    {"actCritAdd", QStringLiteral("Критерий"), {}, 2, imgAdd, false},
    {"actQuestAdd", Add, {}, 3, imgAdd, false},
    {"actQuestAnswerAdd", Add, {}, 4, imgAdd, false},
    {"actSQCEdit", Edit, {}, 0, imgEdit, false},
    {"actSQCDel", Delete, {}, 0, imgDelete, false},
    {"actQualityEdit", Edit, {}, 0, imgEdit, true},
    {"actCritEdit", Edit, {}, 0, imgEdit, true},
    {"actQualityDel", Delete, {}, 0, imgDelete, true},
    {"actCritDel", Delete, {}, 0, imgDelete, true},
    {"actQAEdit", Edit, {}, 0, imgEdit, false},
    {"actQuestEditComment", QStringLiteral("Комментарий"), QStringLiteral("Показать комментарий"),
     2, imgComment, false},
    {"actQADel", Delete, {}, 0, imgDelete, false},
    {"actQuestEdit", Edit, {}, 0, imgEdit, true},
    {"actQuestAnswerEdit", Edit, {}, 0, imgEdit, true},
    {"actQuestDel", Delete, {}, 0, imgDelete, true},
    {"actQuestAnswerDel", Delete, {}, 0, imgDelete, true},
    {"actQuestAnswersDel", QStringLiteral("Удалить оценки"), {}, 0, imgDelete, false},
    {"actCritQuestAnswersDel", QStringLiteral("Удалить все оценки"), {}, 0, imgDelete, false},
    {"actQualityMoveUp", Up, UpHint, -11, imgUp, false},
    {"actQualityMoveDown", Down, DownHint, 11, imgDown, false},
    {"actQuestMoveUp", Up, UpHint, -1, imgUp, false},
    {"actQuestMoveDown", Down, DownHint, 1, imgDown, false},
    {"actQualityScaleAdd", Add, {}, 0, imgAdd, false},
    {"actQualityScaleEdit", Edit, {}, 0, imgEdit, false},
    {"actQualityScaleDel", Delete, {}, 0, imgDelete, false},
    {"actScaleAdd", Add, {}, 1, imgAdd, false},
    {"actScaleEdit", Edit, {}, 1, imgEdit, false},
    {"actScaleDel", Delete, {}, 1, imgDelete, false},
    {"actSectionToClipbrd", QStringLiteral("Скопировать раздел"), {}, 1, imgCopy, false},
    {"actQualityToClipbrd", QStringLiteral("Скопировать показатель"), {}, 2, imgCopy, false},
    {"actCritToClipbrd", QStringLiteral("Скопировать ответы"), {}, 3, imgCopy, false},
    {"actQuestToClipbrd", QStringLiteral("Скопировать задание с ответами"), {}, 4, imgCopy, false},
    {"actCritScaleToClipbrd", CopyScale, {}, 5, imgCopy, false},
    {"actQualityScaleToClipbrd", CopyScale, {}, 6, imgCopy, false},
    {"actSectionFromClipbrd", QStringLiteral("Вставить раздел"), {}, 1, imgPaste, false},
    {"actQualityFromClipbrd", QStringLiteral("Вставить показатель"), {}, 2, imgPaste, false},
    {"actCritFromClipbrd", QStringLiteral("Вставить критерий"), {}, 3, imgPaste, false},
    {"actQuestFromClipbrd", QStringLiteral("Вставить задание/ответы"), {}, 0, imgPaste, false},
    {"actQualityScaleFromClipbrd", PasteScale, {}, 0, imgPaste, false},
    {"actCritScaleFromClipbrd", PasteScale, {}, 1, imgPaste, false},
    {"actCritPrint", Print, {}, 1, imgPrint, false},
    {"actQualityPrint", Print, {}, 0, imgPrint, false},
    {"actPrint", Print, {}, 0, imgPrint, false},
    {"actQualityShowAllQuests", QStringLiteral("Показать все задания"), {}, 0, imgAllQuests,
     false},
    {"actCritStatistics", Statistics, {}, 0, imgStatistics, false},
    {"actQualityStatistics", Statistics, {}, 0, imgStatistics, false},
    {"actExpand", QStringLiteral("Раскрыть"), QStringLiteral("Раскрыть дерево"), 1, imgExpand,
     false},
    {"actCollapse", QStringLiteral("Свернуть"), QStringLiteral("Свернуть дерево"), -1,
     imgCollapse, false},
    {"actHelp", QStringLiteral("Справка"), {}, 4, imgHelp, false},
};
// Checks only the count. A row inserted at the wrong place still compiles, but every action after
// it then gets the wrong name, caption, tag and image, so keep each row at its enum position.
static_assert(std::size(Infos) == qaCount, "one description per action");

} // namespace

const TQualityActionInfo& QualityActionInfo(TQualityAction Action)
{
    // There is no bounds check: Action must be below qaCount, because qaCount itself indexes one
    // past the table's end.
    return Infos[Action];
}

bool QualityActionRule(TQualityAction Action, const TQualityFocus& F)
{
    // Example: with a criterion focused, Section, Quality and Crit are all true, so qaSQCEdit,
    // qaCritAdd and qaScaleAdd are enabled, while qaQuestMoveUp still needs QuestPrevious as well.
    switch (Action) {
    case qaSectionAdd:
    case qaQualityToClipbrd:
    case qaQualityFromClipbrd:
    case qaCritToClipbrd:
    case qaCritFromClipbrd:
    case qaQualityScaleFromClipbrd:
    case qaCritScaleFromClipbrd:
    case qaExpand:
    case qaCollapse:
    case qaHelp:
        // Enabled in every state, including a focus with every flag false.
        return true;
    case qaSQCEdit:
    case qaSQCDel:
        // True as soon as any one of the three catalogue levels is current.
        return F.Section || F.Quality || F.Crit;
    case qaQualityAdd:
    case qaSectionToClipbrd:
    case qaSectionFromClipbrd:
        return F.Section;
    case qaQualityEdit:
    case qaQualityDel:
    case qaQualityStatistics:
    case qaCritAdd:
    case qaQualityScaleAdd:
    case qaQualityShowAllQuests:
    case qaPrint:
        return F.Quality;
    case qaQualityPrint:
        // Excludes a current criterion, because qaCritPrint applies in that case (see
        // QualityActionTarget); both print actions need Presenter.
        return F.Quality && !F.Crit && F.Presenter;
    case qaQualityScaleToClipbrd:
        return F.Quality && F.QualityHasScale;
    case qaQualityScaleEdit:
    case qaQualityScaleDel:
        return F.QualityScaleRow;
    case qaCritEdit:
    case qaCritDel:
    case qaCritStatistics:
    case qaScaleAdd:
    case qaQuestAdd:
    case qaCritQuestAnswersDel:
        return F.Crit;
    case qaCritPrint:
        return F.Crit && F.Presenter;
    case qaCritScaleToClipbrd:
        return F.Crit && F.CritHasScale;
    case qaScaleEdit:
    case qaScaleDel:
        return F.CritScaleRow;
    case qaQualityMoveUp:
        return F.QualityPrevious;
    case qaQualityMoveDown:
        return F.QualityNext;
    case qaQuestMoveUp:
        // Moving a task needs a current criterion as well as a sibling in that direction.
        return F.Crit && F.QuestPrevious;
    case qaQuestMoveDown:
        return F.Crit && F.QuestNext;
    case qaQAEdit:
    case qaQADel:
        return F.Quest || F.Answer;
    case qaQuestEdit:
    case qaQuestDel:
    case qaQuestAnswerAdd:
        return F.Quest;
    case qaQuestEditComment:
        // A focused answer also sets Quest (the answer's task), so !Answer limits the comment
        // action to the task row itself.
        return F.Quest && !F.Answer;
    case qaQuestAnswerEdit:
    case qaQuestAnswerDel:
        return F.Answer;
    case qaQuestToClipbrd:
        return F.Quest && F.QuestHasAnswers;
    case qaQuestAnswersDel:
        // Uses QuestFocused rather than Quest: an answer row also makes its task current, but this
        // action is offered only when the task row is focused.
        return F.QuestFocused && F.QuestHasAnswers;
    case qaQuestFromClipbrd:
        return F.Quest || F.Crit;
    // qaCount is not an action; it falls through to false, as does any value outside the enum.
    case qaCount:
        break;
    }
    return false;
}

bool QualityActionForwards(TQualityAction Action)
{
    // Lists exactly the actions that QualityActionTarget maps to another action, so the two
    // switches must be kept in step.
    switch (Action) {
    case qaQualityEdit:
    case qaCritEdit:
    case qaQualityDel:
    case qaCritDel:
    case qaQuestEdit:
    case qaQuestAnswerEdit:
    case qaQuestDel:
    case qaQuestAnswerDel:
    case qaPrint:
        return true;
    default:
        return false;
    }
}

// Returns qaCount both for actions with a handler of their own and for qaPrint when neither a
// criterion nor a quality is current.
TQualityAction QualityActionTarget(TQualityAction Action, const TQualityFocus& Focus)
{
    switch (Action) {
    case qaQualityEdit:
    case qaCritEdit:
        return qaSQCEdit;
    case qaQualityDel:
    case qaCritDel:
        return qaSQCDel;
    case qaQuestEdit:
    case qaQuestAnswerEdit:
        return qaQAEdit;
    case qaQuestDel:
    case qaQuestAnswerDel:
        return qaQADel;
    case qaPrint:
        // The criterion is tested first because Quality is also true whenever Crit is. Crit and
        // Quality true gives qaCritPrint, Quality alone gives qaQualityPrint, and neither gives
        // qaCount.
        if (Focus.Crit)
            return qaCritPrint;
        return Focus.Quality ? qaQualityPrint : qaCount;
    default:
        return qaCount;
    }
}
