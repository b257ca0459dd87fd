#pragma once

// Sample rich-text documents for the tests of the rich-text layer.

#include "platform/richtext/QmRichDocument.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

class TQmRichEdit;

// A small PNG picture of one colour.
QByteArray QmTestPng(const QColor& Color, int Side = 8);

// Fills Doc with a document holding what stored documents use: styled
// paragraphs, a bulleted list, a link, a picture, a page break and a table
// with merged cells, cell colours, vertical alignment, hidden cell borders,
// best widths and a nested table.
void QmFillSampleDocument(TQmRichDocument& Doc);

// The colour of the merged header cell of the sample table.
inline const QColor QmSampleHeaderColor(192, 220, 192);
inline const QString QmSampleLink = QStringLiteral("HelpFile://123");

// A document stream of the given paragraphs in normal text.
QByteArray QmParagraphsStream(const QStringList& Texts);
// An editor (not shown) on the document of Bytes.
std::unique_ptr<TQmRichEdit> QmEditorOn(const QByteArray& Bytes);
