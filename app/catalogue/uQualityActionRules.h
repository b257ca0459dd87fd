#pragma once

// The actions of the catalogue tab without any window: what each is called,
// what it shows, and when it may run. The tab builds its actions from
// QualityActionInfo and enables them by QualityActionRule over the state of
// its trees (TQualityFocus), so the rules are tested without a window.

#include <QString>

// Every action of the catalogue tab, in the order of its action list.
enum TQualityAction
{
    qaSectionAdd,
    qaQualityAdd,
    qaCritAdd,
    qaQuestAdd,
    qaQuestAnswerAdd,
    qaSQCEdit,
    qaSQCDel,
    qaQualityEdit,
    qaCritEdit,
    qaQualityDel,
    qaCritDel,
    qaQAEdit,
    qaQuestEditComment,
    qaQADel,
    qaQuestEdit,
    qaQuestAnswerEdit,
    qaQuestDel,
    qaQuestAnswerDel,
    qaQuestAnswersDel,
    qaCritQuestAnswersDel,
    qaQualityMoveUp,
    qaQualityMoveDown,
    qaQuestMoveUp,
    qaQuestMoveDown,
    qaQualityScaleAdd,
    qaQualityScaleEdit,
    qaQualityScaleDel,
    qaScaleAdd,
    qaScaleEdit,
    qaScaleDel,
    qaSectionToClipbrd,
    qaQualityToClipbrd,
    qaCritToClipbrd,
    qaQuestToClipbrd,
    qaCritScaleToClipbrd,
    qaQualityScaleToClipbrd,
    qaSectionFromClipbrd,
    qaQualityFromClipbrd,
    qaCritFromClipbrd,
    qaQuestFromClipbrd,
    qaQualityScaleFromClipbrd,
    qaCritScaleFromClipbrd,
    qaCritPrint,
    qaQualityPrint,
    qaPrint,
    qaQualityShowAllQuests,
    qaCritStatistics,
    qaQualityStatistics,
    qaExpand,
    qaCollapse,
    qaHelp,
    qaCount
};

// What an action is before the term dictionary is applied.
struct TQualityActionInfo
{
    const char* Name;  // the object name ("actSectionAdd"), found by the shortcut table
    QString Caption;   // the caption
    QString Hint;      // the hint; empty: the caption
    int Tag;           // picks the variant of a handler shared by several actions
    int Image;         // index in the shared 24-pixel image list
    bool HiddenItems;  // its toolbar items are not shown, but it runs when executed
};

const TQualityActionInfo& QualityActionInfo(TQualityAction Action);

// The state of the tab's trees the enabling rules look at. The letters are
// those of the rules below.
struct TQualityFocus
{
    bool Section = false;          // S: a section is current (the focused node or above)
    bool Quality = false;          // Q: a quality is current
    bool Crit = false;             // C: Q and a criterion is current
    bool Quest = false;            // T: a task is current (the focused task or answer's task)
    bool Answer = false;           // A: T and an answer is focused
    bool QualityScaleRow = false;  // QS: a row of the quality's scale is focused
    bool CritScaleRow = false;     // CS: C and a row of the criterion's scale is focused
    bool QualityHasScale = false;  // the current quality has at least one scale row
    bool CritHasScale = false;     // the current criterion has at least one scale row
    bool QuestHasAnswers = false;  // the current task has at least one answer
    bool QuestFocused = false;     // the focused row of the task tree is a task
    bool QualityPrevious = false;  // the focused row of the catalogue tree has a
    bool QualityNext = false;      // previous / next sibling
    bool QuestPrevious = false;    // the focused row of the task tree has a
    bool QuestNext = false;        // previous / next sibling
    bool Presenter = false;        // P: a document window can show a printed card
};

// Whether the state allows Action to run. Actions that only run another
// action (QualityActionTarget) are also bound by that action's own state.
bool QualityActionRule(TQualityAction Action, const TQualityFocus& Focus);

// True for the actions that only run another action: the edit and delete
// actions of one kind run the shared ones, the print action the criterion's
// or the quality's print.
bool QualityActionForwards(TQualityAction Action);
// The action such an action runs in this state; qaCount when there is none
// (and for the actions that run a handler of their own).
TQualityAction QualityActionTarget(TQualityAction Action, const TQualityFocus& Focus);
