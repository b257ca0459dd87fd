#pragma once

// The document as RTF, for word processors: font and colour tables;
// paragraphs with alignment, indents, spacing, line spacing, background and
// page breaks; runs with font, size, bold, italic, underline, strikeout,
// capitals, sub- and superscript and colours; bulleted and numbered lists;
// nested tables with column widths, merged cells (a cell merged across
// columns is one wider cell, as word processors write it; across rows
// \clvmgf and \clvmrg), cell colours, vertical alignment and each cell's
// borders; links as HYPERLINK fields; PNG and JPEG pictures; the paper,
// orientation and margins of the print settings. Text outside ASCII goes
// as \u with the Windows-1251 character (or "?") for older readers.

#include <QByteArray>
#include <QChar>

class QTextDocument;
class TQmPrintSettings;
struct TQmRichContent;

QByteArray QmRichToRtf(const QTextDocument& Doc, const TQmPrintSettings& Print);
QByteArray QmRichContentToRtf(const TQmRichContent& Content, const TQmPrintSettings& Print);

// The Windows-1251 byte of Ch; 0 when the code page has none for it.
unsigned char QmWindows1251Byte(QChar Ch);
