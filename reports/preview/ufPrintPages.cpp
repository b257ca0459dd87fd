/*
 * Implements the header and footer codes, the page decoration that draws them through the
 * paginator's per-page callback, the parsing of the toolbar's zoom and page-box texts, and the
 * printing or PDF saving of a paginator's pages. PrintPagesOn and SavePagesAsPdf both give
 * TQmPaginator::Print the decoration's Callback, so the same DrawHeaderFooter code draws on paper
 * and in the PDF. The decoration reads m_pageCount at each drawing, so a later SetPageCount
 * changes what "&P" shows on pages drawn afterwards.
 */
#include "reports/preview/ufPrintPages.h"

#include "foundation/uQmWholeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

QString ExpandHeaderFooterCodes(const QString& Text, int PageNo, int PageCount, int FirstPageNo,
                                TDateTime Now)
{
    QString result;
    result.reserve(Text.size());
    // Each "&" that has a following character uses up both characters, so "&&p" gives a literal
    // "&p" rather than a page number. For example, with PageNo 2 and FirstPageNo 5, "&p" gives
    // "6".
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        // A lone "&" at the very end has no code after it and is copied as it is.
        if (c != QLatin1Char('&') || i + 1 >= Text.size()) {
            result += c;
            continue;
        }
        const QChar code = Text.at(i + 1);
        switch (code.unicode()) {
        case 'p':
            result += QString::number(PageNo + FirstPageNo - 1);
            break;
        case 'P':
            result += QString::number(PageCount);
            break;
        case 'd':
            result += DateToStr(Now);
            break;
        case 't':
            result += ShortTimeToStr(Now);
            break;
        case '&':
            result += QLatin1Char('&');
            break;
        default:
            result += c;
            result += code;
            break;
        }
        // Skips the code character that the switch has already handled.
        ++i;
    }
    return result;
}

TQmPageDecoration::TQmPageDecoration(const TQmPrintSettings& Settings, int PageCount, TDateTime Now)
    : m_header(Settings.Header), m_footer(Settings.Footer), m_firstPageNo(Settings.FirstPageNo),
      m_pageCount(PageCount), m_now(Now)
{}

void TQmPageDecoration::PaintPage(int PageNo, QPainter& Painter, const QRectF& /*PageRect*/,
                                  const QRectF& PrintArea) const
{
    DrawHeaderFooter(Painter, m_header, true, PageNo, PrintArea);
    DrawHeaderFooter(Painter, m_footer, false, PageNo, PrintArea);
}

TQmPagePaintCallback TQmPageDecoration::Callback() const
{
    // The lambda captures this, not a copy, so the decoration must outlive every use of the
    // callback, and a later SetPageCount shows in pages drawn after it.
    return [this](int PageNo, QPainter& Painter, const QRectF& PageRect, const QRectF& PrintArea) {
        PaintPage(PageNo, Painter, PageRect, PrintArea);
    };
}

void TQmPageDecoration::DrawHeaderFooter(QPainter& Painter, const TQmHeaderFooter& Record,
                                         bool AtTop, int PageNo, const QRectF& PrintArea) const
{
    // PageNo is the paginator's page, not the printed number, so the first-page rule applies to
    // page 1 whatever FirstPageNo is.
    if (Record.Text.isEmpty() || (PageNo == 1 && !Record.PrintOnFirstPage))
        return;
    const QString text =
        ExpandHeaderFooterCodes(Record.Text, PageNo, m_pageCount, m_firstPageNo, m_now);
    QPaintDevice* device = Painter.device();
    // Point sizes become the device's pixels.
    const QFont font(Record.Font, device);
    Painter.setFont(font);
    Painter.setPen(Qt::black);
    // This is 1/20 inch in device units: 60 on the 1200 dpi PDF writer, and 4 pixels on a 96 dpi
    // screen.
    const int gap = device->logicalDpiY() / 20;
    const double height = QFontMetricsF(font, device).height();
    const double top = AtTop ? PrintArea.top() - height - gap : PrintArea.bottom() + gap;
    const QRectF line(PrintArea.left(), top, PrintArea.width(), height);
    // Only the horizontal part of the record's alignment is kept; the vertical part is forced to
    // top so the text starts at top.
    const Qt::Alignment horizontal = Record.Alignment & Qt::AlignHorizontal_Mask;
    Painter.drawText(line, int(horizontal | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip),
                     text);
}

bool ParseZoomText(const QString& Text, TQmZoomMode& Mode, int& Percent)
{
    const QString text = Text.trimmed();
    // The named modes must match exactly after trimming; any other spelling falls through to the
    // number parse and fails there.
    if (text == QStringLiteral("По ширине страницы")) {
        Mode = TQmZoomMode::PageWidth;
        return true;
    }
    if (text == QStringLiteral("Страница целиком")) {
        Mode = TQmZoomMode::WholePage;
        return true;
    }
    QString number = text;
    // Only one trailing "%" is removed, so "75%%" is rejected.
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    // The default 0 lies below MinZoomPercent, so a fallback is rejected like an out-of-range
    // value. For example, "5%" gives 5 and returns false, while "500" is accepted.
    const int value = StrToIntDef(number, 0);
    if (value < MinZoomPercent || value > MaxZoomPercent)
        return false;
    Mode = TQmZoomMode::Percent;
    Percent = value;
    return true;
}

int PageOfPageBox(const QString& Text, int Value, int PageCount)
{
    bool isNumber = false;
    const int typed = Text.trimmed().toInt(&isNumber);
    // With PageCount 10: Text "3" and Value 3 give 3; Text "abc" and Value 12 give 10; Text "0"
    // and Value 0 give 1.
    if (isNumber && typed >= 1 && typed <= PageCount && Value >= 1 && Value <= PageCount)
        return Value;
    return Value > PageCount ? PageCount : 1;
}

bool PrintPagesOn(QPrinter& Printer, const TQmPaginator& Pages, int From, int To,
                  const TQmPageDecoration& Decoration, QString& Error)
{
    // With full-page mode the origin is the paper's corner, so the paginator's coordinates include
    // the margins.
    Printer.setFullPage(true);
    // A printer that makes copies itself gets one pass; otherwise copyCount passes are asked of
    // Print, for example 3 for three copies.
    const int copies = Printer.supportsMultipleCopies() ? 1 : Printer.copyCount();
    if (!Pages.Print(Printer, From, To, copies, Printer.collateCopies(), Decoration.Callback(),
                     Error))
        return false;
    // Print can succeed while the printer has gone into its error state, so that state is checked
    // afterwards as well.
    if (Printer.printerState() == QPrinter::Error) {
        Error = QStringLiteral("Принтер сообщил об ошибке");
        return false;
    }
    return true;
}

bool SavePagesAsPdf(const QString& FileName, const TQmPaginator& Pages,
                    const TQmPageDecoration& Decoration, QString& Error)
{
    // The PDF is first built in memory, so an early return leaves nothing on disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Diagnostika"));
        // The title is the file name up to its last dot, so "report.v2.pdf" gives "report.v2".
        writer.setTitle(QFileInfo(FileName).completeBaseName());
        if (!Pages.Print(writer, 1, Pages.PageCount(), 1, true, Decoration.Callback(), Error))
            return false;
    }
    buffer.close();

    // This is reached only after Print succeeded; Error is passed so a write failure carries a
    // message.
    return WriteWholeFile(FileName, buffer.data(), &Error);
}
