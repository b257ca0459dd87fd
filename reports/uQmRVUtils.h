#pragma once

// Rich-text routines of the report generators and the editors: writing table
// cells, the look of report tables, inserting and loading stored documents,
// joining paragraphs, finding and splitting the table at the caret.
//
// The editor of these routines is a TQmRichDocument (the hidden document of a
// generator, or the document an editor window shows). Items are numbered from
// 0 as TQmRichDocument numbers them. Nothing here catches errors: a failing
// operation passes its EQmError to the caller.

#include "foundation/uQmGlobalsObject.h"
#include "platform/richtext/QmRichDocument.h"

#include <QColor>
#include <QString>

class QTextTable;

// Colours of report cells: white, black, and the colour of the system's
// button faces as the desktop shows it by default.
inline const QColor QmWhiteColor(255, 255, 255);
inline const QColor QmBlackColor(0, 0, 0);
inline const QColor QmBtnFaceColor(240, 240, 240);

// The colour of a Windows colour value as the database stores it: 0x00BBGGRR;
// the system colours of button faces, windows and window text (0xFF000000 or
// 0x80000000 plus their index) as the desktop shows them by default; no colour
// (an invalid QColor) for any other value, such as "none" (0x1FFFFFFF).
QColor QmWinColor(int Color);

// Writes Text into the cell (Row, Col) of Table: when BestWidth is not 0 the
// cell's best width becomes BestWidth (negative: percent of the table width,
// positive: pixels); the cell's first paragraph gets ParaStyle and the first
// line of Text continues it in TextStyle (when the cell already holds text,
// the first line continues its last paragraph); every further line (line
// breaks split Text) is a new paragraph of OtherParaStyle (-1: of the style of
// the paragraph before it) in TextStyle. The cell's
// colour becomes Color (an invalid colour: none) and its vertical alignment
// VAlign.
void SetTableCell(TQmRichTable& Table, int Row, int Col, const QString& Text, int TextStyle,
                  int ParaStyle, int OtherParaStyle, int BestWidth, const QColor& Color,
                  TQmCellVAlign VAlign);

// The contrast of two colours as the Web Content Accessibility Guidelines
// count it: from 1 (the same lightness) to 21 (black on white).
double QmContrast(const QColor& A, const QColor& B);
// The least contrast text needs on its background to be read easily: the
// grade colours of the sample catalogue read so on white and on the quality
// rows of the child card.
inline constexpr double QmReadableContrast = 4.5;
// SetTableCell, with the text written in FontColor: for a TextStyle above 0
// the text style used is one equal to TextStyle in everything but its colour,
// which is FontColor; an equal style of the sheet is taken when there is
// one, else one is appended to Style, which must be the style sheet of
// Table's document. With TextStyle 0 (or less) FontColor is ignored.
void SetTableCellFontColor(TQmRichTable& Table, TQmStyleSheet& Style, int Row, int Col,
                           const QString& Text, int TextStyle, int ParaStyle, int OtherParaStyle,
                           int BestWidth, const QColor& Color, const QColor& FontColor,
                           TQmCellVAlign VAlign);

// Gives Table the look of report tables: one thin line around the table and
// every cell, neighbouring borders drawn as one line, no table colour.
void SetupReportTable(TQmRichTable& Table);

// Inserts the document held in Stream before item Index (Index = item count
// appends) and returns Index plus the number of items inserted. The stream is
// read from its start; an empty or missing stream inserts nothing.
int InsertRVFStream(TQmRichDocument& Doc, int Index, TQmMemoryStream* Stream);

// Puts the caret (no selection) after the last item; tables are inserted there.
void MoveCaretToEnd(TQmRichDocument& Doc);

// Makes the item at Index + 1 (After false) or at Index (After true) continue
// the paragraph of the item before it. False, with nothing changed, when that
// item is the first or beyond the last, does not start a paragraph, is a list
// item, or is or follows a table or a rule.
bool JoinWithPreviousParagraph(TQmRichDocument& Doc, int Index, bool After);

// Replaces the content of Doc by the document held in Stream, read from its
// start. A document stream is loaded as such; bytes that are plain text (UTF-8
// without control characters other than tabs and line breaks) become
// paragraphs of style 0; anything else (RTF included, which is not read here)
// leaves the document empty and a line in the log. With Format the document
// is laid out at once. False when the stream held something that could not be
// read.
bool LoadRVFStream(TQmRichDocument& Doc, TQmMemoryStream* Stream, bool Format);

// The table at the caret, also when the caret stands in a cell of a table
// nested in it: Item is the number of the table's item in the document, Table
// the innermost table and Row and Col the cell being edited (the first
// selected one). False, with Item, Row and Col -1 and Table none, when the
// caret is in no table.
bool GetTableAtCaret(TQmRichDocument& Doc, int& Item, QTextTable*& Table, int& Row, int& Col);

// Moves the rows Row to the last of Table into a new table right after it;
// with InsertSeparator a paragraph holding one blank stands between the two
// tables and the caret goes after it. Refused (false, the document unchanged)
// when Row is not a row of Table or a merged cell reaches into Row from
// above. One undo step.
bool SplitTableAtRow(TQmRichDocument& Doc, QTextTable* Table, int Row, bool InsertSeparator);

// Appends Sep to S only when S is not empty.
void AppendSeparator(QString& S, const QString& Sep);
