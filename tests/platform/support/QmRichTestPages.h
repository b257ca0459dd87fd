#pragma once

// What the tests of pages (tst_richtextpages*) share: A4 pages, the texts
// drawn on a page, documents that put a paragraph or a table where a page
// ends, and where the lines of paragraphs and table rows lie on the pages.

#include "platform/richtext/QmRichDocument.h"
#include "platform/richtext/QmRichPages.h"
#include "tests/support/QmTextRecorder.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <map>
#include <memory>

class TQmRichTable;

namespace QmTestPages {

// A4 paper with margins of 20 mm.
QPageLayout A4(QPageLayout::Orientation Orientation = QPageLayout::Portrait);

// What page PageNo shows on a device of Dpi.
QList<TQmDrawnText> PageTexts(const TQmPaginator& Pages, int PageNo, int Dpi);

// The words of Texts, in order.
QStringList Words(const QList<TQmDrawnText>& Texts);

// A table of one heading row and Rows numbered rows.
void AddNumberedTable(TQmRichDocument& Doc, int Rows);

// The lines of a top-level paragraph on each page (from 1) it lies on.
std::map<int, int> LinesOnPages(const TQmPaginator& Pages, const QTextBlock& Block);

// A document of an empty line 20 + Space pixels high, then Text as one
// paragraph, then a line After. The paragraph of Text is the second block.
void AddSpacedParagraph(TQmRichDocument& Doc, double Space, const QString& Text, int ParaStyle,
                        const QString& After = QStringLiteral("после"));

// The space that puts the first line of the second block of a document made
// by Fill(Doc, Space) so that Lines of its lines end the first page: the
// paragraph is laid out once after no space, and its line height and first
// line tell the rest.
template <typename TFill> double SpaceForLinesOnFirstPage(TFill&& Fill, int Lines)
{
    TQmRichDocument doc;
    Fill(doc, 0.0);
    TQmPaginator pages(doc.Document());
    pages.Format(A4());
    const QTextBlock block = doc.Document().begin().next();
    const QTextLayout* layout = block.layout();
    const double top = layout->position().y() + layout->lineAt(0).y();
    const double line = layout->lineAt(0).height();
    return pages.PrintArea().bottom() - top - (Lines + 0.5) * line;
}

// Whether every line of the table cells of Pages' document lies inside the
// print area of its page.
bool CellsInPrintArea(TQmPaginator& Pages);

// The tables of the document's top level, in order.
QList<QTextTable*> TopTables(QTextDocument& Doc);

// Table inserted at the end of Doc, laid out in portrait A4 pages.
std::unique_ptr<TQmPaginator> InsertInA4(TQmRichDocument& Doc, TQmRichTable& Table);

// Per body row of Table (laid out by Pages): the most lines one of its cells
// (one row high) has on each page (from 1) the row lies on.
std::map<int, std::map<int, int>> RowLinesOnPages(TQmPaginator& Pages, const QTextTable& Table);

// The words of every page of Pages, in order.
QStringList PrintedWords(const TQmPaginator& Pages);

// The words of Words that start with Prefix, in order.
QStringList WordsStarting(const QStringList& Words, const QString& Prefix);

} // namespace QmTestPages
