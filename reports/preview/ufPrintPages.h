#pragma once

// The operations of the print preview (module ufPrint) that need no window:
// the header and footer codes and their drawing on every page, the zoom and
// page texts of the toolbar, printing the pages on a printer and saving them
// as a PDF file. One drawing routine serves screen, paper and PDF.

#include "foundation/uQmRegional.h"
#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichPages.h"

#include <QString>

class QPainter;
class QPrinter;

// The text of a header or footer with its codes replaced, scanning from left
// to right: "&p" the page number PageNo + FirstPageNo - 1, "&P" PageCount,
// "&d" the date of Now ("dd.MM.yyyy"), "&t" its time ("H:mm"), "&&" one "&".
// An "&" before any other character stays, together with that character.
QString ExpandHeaderFooterCodes(const QString& Text, int PageNo, int PageCount, int FirstPageNo,
                                TDateTime Now);

// What is printed on every page around the document: the header and the
// footer of the print settings, for pages of a document of PageCount pages.
class TQmPageDecoration
{
public:
    TQmPageDecoration(const TQmPrintSettings& Settings, int PageCount,
                      TDateTime Now = NowDateTime());

    // The page count "&P" stands for (it grows while pages are laid out).
    void SetPageCount(int PageCount) { m_pageCount = PageCount; }

    // The per-page callback of the paginator: the header above the print
    // area, then the footer below it.
    void PaintPage(int PageNo, QPainter& Painter, const QRectF& PageRect,
                   const QRectF& PrintArea) const;
    TQmPagePaintCallback Callback() const;

    // Draws Record on page PageNo: nothing for an empty text or on page 1
    // when the record is not printed on the first page. The text, codes
    // expanded, is one line in the record's font at the device's resolution,
    // between the print area's left and right edges, aligned as the record
    // says; a header ends 1/20 inch above the print area, a footer starts
    // 1/20 inch below it.
    void DrawHeaderFooter(QPainter& Painter, const TQmHeaderFooter& Record, bool AtTop, int PageNo,
                          const QRectF& PrintArea) const;

private:
    TQmHeaderFooter m_header;
    TQmHeaderFooter m_footer;
    int m_firstPageNo;
    int m_pageCount;
    TDateTime m_now;
};

// Zoom texts of the preview: a percentage from 10 to 500 ("75" or "75%"),
// or one of the two named modes.
enum class TQmZoomMode
{
    Percent,
    PageWidth, // "По ширине страницы"
    WholePage  // "Страница целиком"
};
inline constexpr int MinZoomPercent = 10;
inline constexpr int MaxZoomPercent = 500;
// False when Text (trimmed) is no zoom; Mode and Percent are then unchanged.
bool ParseZoomText(const QString& Text, TQmZoomMode& Mode, int& Percent);

// The page the page box leads to: its Value when Text is a whole number from
// 1 to PageCount and Value lies in that range too; else the last page when
// Value is above PageCount, else page 1.
int PageOfPageBox(const QString& Text, int Value, int PageCount);

// Prints the pages From to To of Pages, with Decoration, on Printer (set to
// the pages' paper and orientation, its origin at the paper's corner).
// Copies the printer cannot make itself are printed here, collated as the
// printer says. False, with a message in Error, when the printer cannot be
// opened or fails.
bool PrintPagesOn(QPrinter& Printer, const TQmPaginator& Pages, int From, int To,
                  const TQmPageDecoration& Decoration, QString& Error);

// Writes every page of Pages, with Decoration, as a PDF file of 1200 dpi to
// FileName. The file is replaced only when the whole PDF was written; false,
// with a message in Error, otherwise (nothing is left behind).
bool SavePagesAsPdf(const QString& FileName, const TQmPaginator& Pages,
                    const TQmPageDecoration& Decoration, QString& Error);
