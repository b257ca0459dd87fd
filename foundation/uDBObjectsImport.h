#pragma once

// The clipboard import (module uDBObjects): stores the objects of clipboard
// text (uObjectsClipboard.h) in the database as new objects under a parent the
// caller names. It never changes an existing object, except for the position
// of a sibling the new objects join (below).
//
// Every object gets a fresh identifier from its generator and is saved by the
// save command of its class. All objects of one import are saved in one
// transaction, each behind a savepoint of its own, so a failing save
// (reported by the command) is undone alone and the import goes on; one
// commit at the end stores the rest. The parent the text is pasted into is
// locked first and stays locked until that commit: one that another
// workplace deleted refuses the whole paste with one message, and no other
// workplace deletes it or numbers its children meanwhile. Every set of
// ordered siblings the import adds to is numbered again as stored (see
// uDBObjectsSiblings.h): by position, each pasted object at the position it
// carries, what was there first where two positions are equal.
// Clipboard text is outside input, so the import
//   - reads only the columns the object's class exports and takes them only
//     from a header line and a value line whose first fields name the class's
//     table; the parent and, for a scale gradation, the owner kind come from
//     where the text is pasted, never from the text;
//   - stores nothing under a parent it did not just create or was given: the
//     lines below a parent line that was not stored, and child lines before
//     the first parent line, are skipped;
//   - reads every line at most once and stops at the first line it does not
//     know (the rest of the text is left alone);
//   - refuses a text, a line, a plain field or a rich-text document beyond the
//     limits below (a text with a message; a line by skipping its object,
//     with one message at the end that counts such objects);
//   - takes a header line apart once, however many value lines follow it.

#include <QString>
#include <functional>

// Limits of clipboard text: the whole text and one line in characters, a plain
// field in characters after unquoting, a rich-text document in bytes after
// decoding its Base64.
inline constexpr qsizetype ClipboardMaxTextLength = 64 * 1024 * 1024;
inline constexpr qsizetype ClipboardMaxLineLength = 32 * 1024 * 1024;
inline constexpr qsizetype ClipboardMaxFieldLength = 64 * 1024;
inline constexpr qsizetype ClipboardMaxDocumentSize = 16 * 1024 * 1024;

// The import; it has no instances and keeps no state.
class TDBImportCmd
{
public:
    TDBImportCmd() = delete;

    // Stores the objects of Text under ParentId. The first line is the marker:
    //   quest    CreateTop: each task is created in crit ParentId with its
    //            answers; else the answers go to task ParentId
    //   crit     CreateTop: each criterion is created in quality ParentId with
    //            its scale and tasks; else the scale and tasks go to crit
    //            ParentId
    //   quality  CreateTop: each quality is created in section ParentId with
    //            its scale and criteria; else the scale and criteria go to
    //            quality ParentId
    //   section  every quality of the text is created in section ParentId
    //   group    CreateTop: each group is created with its children; else
    //            the children go to group ParentId
    //   profile  every child is created in group ParentId
    //   crit scale, quality scale (either case): the gradations go to the
    //            criterion or quality ParentId
    // Any other marker, the results marker included, imports nothing and
    // says nothing. A text beyond ClipboardMaxTextLength imports nothing and
    // is reported in the message box, as is a paste refused as a whole (its
    // parent gone or held by another workplace): both give false, the
    // caller shows what is stored. When a generator fails, GenId's EQmError
    // (already reported) ends the import and reaches the caller; nothing is
    // saved under a key that was not drawn (what was stored before is
    // committed).
    //
    // Progress, when given, is called after each object line with the number
    // of such lines done: a paste action lets its wait window repaint there,
    //     TQmFormInfoGuard wait(caption, text, true);
    //     TDBImportCmd::Import(text, id, true, [](int) { QmFormInfo().Pump(); });
    static bool Import(const QString& Text, int ParentId, bool CreateTop,
                       const std::function<void(int Done)>& Progress = {});
};
