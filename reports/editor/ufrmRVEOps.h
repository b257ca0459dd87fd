#pragma once

// What the editor frame does that needs no window: the plain text of a
// document on one line, the guillemet Ctrl+2 types, whether a selection
// holds a table, the fonts the font box lists first and the reading of a
// typed font size.

#include <QChar>
#include <QString>
#include <QStringList>

class QTextCursor;
class QTextDocument;

// The characters the frame types for its keys: « and » (Ctrl+2), the en dash
// (Ctrl and the minus of the numeric keypad), the non-breaking space
// (Ctrl+Shift+Space).
inline constexpr QChar OpeningGuillemet(0x00AB);
inline constexpr QChar ClosingGuillemet(0x00BB);
inline constexpr QChar EnDash(0x2013);
inline constexpr QChar NoBreakSpace(0x00A0);

// The text of Doc: each paragraph, and each paragraph of a table cell, on a
// line of its own, lines joined by CR LF; a line break inside a paragraph
// ends a line too; pictures give no text; the empty lines the document keeps
// only around tables are left out. Non-breaking spaces stay.
QString DocumentLines(const QTextDocument& Doc);
// Lines on one line: every CR LF becomes a blank, then every pair of blanks
// one blank (four blanks in a row become two); blanks and control characters
// are cut from both ends.
QString OneLineText(const QString& Lines);

// The guillemet Ctrl+2 types at Cursor (at the start of its selection): the
// opening one at the start of a paragraph or cell, or after a blank, a
// non-breaking space, a tab, a line break or a picture; else the closing one.
QChar GuillemetAt(const QTextCursor& Cursor);
// Whether typing over Cursor's selection would touch a table: cells are
// selected, or the selection reaches into or across a table.
bool SelectionHoldsTable(const QTextCursor& Cursor);

// "Arial", "Times New Roman" and "Calibri", in this order, each when it or
// its metric twin ("Liberation Sans", "Liberation Serif", "Carlito") is among
// Installed: the names the font box lists before all the installed fonts.
QStringList PreferredFontNames(const QStringList& Installed);

// Font sizes in points that can be applied.
inline constexpr int MinFontSize = 1;
inline constexpr int MaxFontSize = 1638;
// The size Text gives: a whole number from MinFontSize to MaxFontSize (blanks
// around it allowed); for any other text Current.
int FontSizeOfText(const QString& Text, int Current);
