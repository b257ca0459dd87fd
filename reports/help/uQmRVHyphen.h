#pragma once

// Russian hyphenation. Reports print in narrow table cells, where wrapping
// only whole words wastes much room, so Russian words may break after a
// syllable with a hyphen at the line's end.
//
// Three routines, each in a Windows-1251 variant (A, for 8-bit text) and a
// UTF-16 variant (W): the syllable pattern of one word, the break class of
// every character of a text, and the backward search for the last allowed
// break within a width.
//
// Syllable pattern: one character per letter, "b" when a hyphen may follow
// the letter, else "a" (молоко gives "ababaa": мо-ло-ко).
// Break classes: "s" blank, "c" hyphen-minus, "o" punctuation (break after
// each), "a" no break after it, and inside Russian words the word's pattern.
//
// Qt lays out lines itself; it breaks a line at a soft hyphen (U+00AD) and
// draws "-" there. HyphSoftHyphenate therefore puts a soft hyphen after
// every character of class "b" into copies that are only shown or printed.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QTextDocument;

// Tunes the classes of closing punctuation (see the classifiers); 3 while the
// program runs.
extern quint8 HyphenMode;

// Whether Ch occurs in S.
bool HyphCharInStr(QChar Ch, const QString& S);

// The syllable pattern of one word: as long as Word, empty for an empty word.
// The A variant takes Windows-1251 bytes (Cyrillic letters 192-255, Ё 168,
// ё 184).
QByteArray HyphMarkWordA(const QByteArray& Word);
QString HyphMarkWordW(const QString& Word);

// The class string of a text: one class per character. Cyrillic letters are
// gathered into words, which get their syllable patterns.
// A: the letters 192-255 form words (Ё and ё end a word); the comma is "o",
// "(" is "a"; with bit 0 of HyphenMode ! " ' ) ] } » are "a", else "o".
// W: А..я, Ё and ё form words; the comma is "a", "(" is "o"; with HyphenMode 3
// ) } ] " ! ' » are "a", with 1 they belong to the word, otherwise "o".
QByteArray HyphClassifyTextA(const QByteArray& Text);
QString HyphClassifyTextW(const QString& Text);

// The last break within the first Len characters of Text, classified as a
// whole (so a word crossing Len keeps its own pattern); 0 when there is none.
// A examines the characters Len - 1 down to 1 and returns the position after
// the one found (i + 1); W examines Len down to 1 and returns its position
// (i). Hyphen becomes true when the break needs a drawn hyphen (class "b");
// it is never set back to false. Len beyond the text counts as its end; Len
// below 1 finds nothing.
int HyphFindBreakA(const QByteArray& Text, int Len, bool& Hyphen);
int HyphFindBreakW(const QString& Text, int Len, bool& Hyphen);

// Puts a soft hyphen after every character of class "b" (UTF-16 classes, per
// paragraph, table cells included) of Doc. Only for copies that are shown or
// printed: a document that is edited, saved or searched never gets them.
void HyphSoftHyphenate(QTextDocument& Doc);
// Text without the soft hyphens (for what is copied out of a shown copy).
QString HyphWithoutSoftHyphens(QString Text);
