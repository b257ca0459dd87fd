#pragma once

// A readable listing of a generated document, for the card tests: the
// document is saved to its stream and loaded into a fresh one first, so the
// listing shows what a reader of the stored document gets.
//
// One line per top-level paragraph: "[text style/paragraph style] text" (the
// styles of its first run; "[-/p]" for a paragraph without text), a picture as
// "<picture>"; "<page>" before a paragraph that starts a new page; a table as
// "<table C x R>" followed by one line per row, "| " + the cells joined by
// " | ", a cell's paragraphs joined by " / ", "{c x r}" after a merged cell,
// "^" for a cell a merge covers.

#include <QByteArray>
#include <QColor>
#include <QPageLayout>
#include <QStringList>

class QTextDocument;
class QTextTable;

QStringList QmDocumentDump(const QByteArray& Stream);
QStringList QmDocumentDump(const QTextDocument& Doc);

// The tables of a document in order (nested ones not included).
QList<QTextTable*> QmDocumentTables(const QTextDocument& Doc);
// The background of cell (Row, Col) and the colour of the text of its first
// run (invalid when none is set).
QColor QmCellBackground(QTextTable* Table, int Row, int Col);
QColor QmCellTextColor(QTextTable* Table, int Row, int Col);

// Lays the document of Stream out in A4 pages of Orientation and prints them
// into the PDF file FileName: the number of pages printed, 0 when the stream
// cannot be read or the file is no PDF afterwards.
int QmPrintToPdf(const QByteArray& Stream, const QString& FileName,
                 QPageLayout::Orientation Orientation);
