#pragma once

// What the font, paragraph and editing actions do to a document, without a
// window: each function works on a cursor's selection (or, without one, on
// the caret's paragraph and the format typing goes on in). The caller opens
// the edit block that makes the change one undo step.

#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextListFormat>
#include <functional>

class QTextCharFormat;

// Merges Format into the selection's characters; without a selection into
// the format typing continues in (and the empty paragraph's own format).
void MergeChars(QTextCursor& Cursor, const QTextCharFormat& Format);
// Gives every run of the selection (or the caret's typing format) the size
// NewSize returns for its present size in points.
void ChangeFontSizes(QTextCursor& Cursor, const std::function<double(double)>& NewSize);
// The sizes of the font size list, in points.
const QList<int>& FontSizeList();
// The next size of the list above Size, and below it; beyond the list's ends
// one point more or less, within 1 .. 1638.
double GrowFontSize(double Size);
double ShrinkFontSize(double Size);

// Every paragraph the selection touches (the caret's paragraph without one).
void ForEachBlock(const QTextCursor& Cursor, const std::function<void(QTextCursor& Block)>& Fn);
// Merges Format into every paragraph the selection touches.
void MergeBlocks(QTextCursor& Cursor, const QTextBlockFormat& Format);
// The left indent changes by Step pixels per paragraph, staying within
// 0 .. MaxIndent.
inline constexpr double IndentStep = 24;
inline constexpr double MaxIndent = 200;
void ChangeIndent(QTextCursor& Cursor, double Step);
// Line spacing in percent of a single line (100, 150, 200).
void SetLineSpacing(QTextCursor& Cursor, int Percent);
// The line spacing of a paragraph format in percent (100 when none is set).
int LineSpacingOf(const QTextBlockFormat& Format);
// Puts the selected paragraphs into a list of Style; ListStyleUndefined takes
// them out of their lists.
void SetListStyle(QTextCursor& Cursor, QTextListFormat::Style Style);
// The list style of the caret's paragraph; ListStyleUndefined outside a list.
QTextListFormat::Style ListStyleAt(const QTextCursor& Cursor);

// The selection's text in the next case of the cycle lower -> Title ->
// UPPER -> lower; the formats of the characters stay. Without a selection
// the word at the caret.
void ChangeCase(QTextCursor& Cursor);
QString NextCase(const QString& Text);

// A page break before the caret's paragraph (the paragraph is split at the
// caret first); and the removal of the one there is.
void InsertPageBreakAt(QTextCursor& Cursor);
bool HasPageBreak(const QTextCursor& Cursor);
void RemovePageBreakAt(QTextCursor& Cursor);

// The next occurrence of Text after From (from the start again when there is
// none after it); a null cursor when there is none at all.
QTextCursor FindFrom(const QTextDocument& Doc, const QTextCursor& From, const QString& Text,
                     QTextDocument::FindFlags Flags);
// Replaces every occurrence of Text by Replacement, going on after each
// replacement (so a replacement holding Text ends); returns the count.
int ReplaceAll(QTextDocument& Doc, const QString& Text, const QString& Replacement,
               QTextDocument::FindFlags Flags);
