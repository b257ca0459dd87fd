#pragma once

// The catalogue tab's clipboard without a window: what each copy puts on the
// clipboard and the notice it shows afterwards, and where each paste lands.
// The tab's handlers (ufQualityClipboard.cpp) add the wait window, the
// disabled window, the keyboard layout and what the trees show.

#include <QString>

class TQmCrit;
class TQmObject;
class TQmQuality;
class TQmQuest;
class TQmSection;

// The objects of the catalogue tab a copy or a paste looks at.
struct TQualityClipboardFocus
{
    TQmObject* Focused = nullptr;  // the object of the focused row of the catalogue tree
    TQmSection* Section = nullptr; // the current section, quality and criterion
    TQmQuality* Quality = nullptr; // (at or above the focused row)
    TQmCrit* Crit = nullptr;
    TQmQuest* Quest = nullptr; // the current task of the task tree
};

// Copies, by the Tag of the copy action: 1 the section, 2 the quality, 3 the
// criterion, 4 the task, 5 the criterion's scale, 6 the quality's scale (all
// of the current objects).

// The marker line of copy Tag; empty for any other Tag.
QString QualityCopyMarker(int Tag);
// The object copy Tag writes (of the scales: their owner); nullptr without one
// or for any other Tag.
TQmObject* QualityCopyObject(int Tag, const TQualityClipboardFocus& Focus);
// True for the copies that read the criteria below their object again (Tags
// 1 and 2): the tasks and gradations in memory are freed and read anew, so
// the caller lets go of (clears the trees showing) them first.
bool QualityCopyReadsCrits(int Tag);
// The clipboard text of copy Tag: the marker line, CR LF and the object's
// text, its own title as a copy. Tags 1 and 2 first read every criterion of
// every quality below again, with its tasks, answers and gradations. A null
// text without the object, or when a read failed (it has reported why): then
// nothing is to be put on the clipboard.
QString QualityCopyText(int Tag, const TQualityClipboardFocus& Focus);
// The notice after copy Tag: the stored term of the kind and
// " скопирован(о/а) в буфер обмена."; empty for any other Tag.
QString QualityCopyNotice(int Tag);

// A paste: the object pasted into and how the import treats it.
struct TQualityPaste
{
    // The object the text goes into (its node is the one refreshed); nullptr
    // when there is none of the kind needed: nothing is imported.
    TQmObject* Parent = nullptr;
    // True: the copied object is created below Parent; false: what it holds
    // is added to Parent, an object of its own kind.
    bool CreateTop = false;
    // The marker line the clipboard text must begin with, and the term of the
    // kind the message names when it does not.
    QString Marker;
    QString TermKey;
};

// A section (Tag 1), quality (2) or criterion (3) paste: a section into the
// current section; a quality on a focused section as a new quality, else into
// the current quality; a criterion on a focused quality as a new criterion,
// else into the current criterion. Any other Tag: no parent.
TQualityPaste QualityObjectPaste(int Tag, const TQualityClipboardFocus& Focus);
// A task (AsTask) or answers paste: a task into the current criterion, or,
// in the view of all tasks of a quality (no criterion current), into the
// criterion of the current task ("CRIT_ID"); answers into the current task.
TQualityPaste QualityQuestPaste(bool AsTask, const TQualityClipboardFocus& Focus);
// Whether the task paste pastes a task (else answers): a menu item says it by
// its Tag (1 a task); run by a key (FromItem false) it pastes a task when a
// criterion is current.
bool QualityQuestPasteAsTask(bool FromItem, int ItemTag, const TQualityClipboardFocus& Focus);
// A scale paste, Tag 0 into the current quality's scale, 1 into the current
// criterion's; the gradations are added. Any other Tag: no parent.
TQualityPaste QualityScalePaste(int Tag, const TQualityClipboardFocus& Focus);

// True when the first line of Text is Marker.
bool ClipboardBeginsWith(const QString& Text, const QString& Marker);
