#pragma once

// The print settings of the whole program run: paper, orientation and margins
// of the pages, the header and the footer drawn on them and the number the
// first page carries. Generated documents, the print preview, printing and
// PDF files use them (in place of the system printer's own settings). Set by
// generators, the preview and its page set-up; kept until the program ends.

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// A header or a footer: one line of text with codes (&p page number, &P page
// count, &d date, &t time, && one "&"), drawn in Font at Alignment (left,
// centre or right) in the margin above or below the text area.
struct TQmHeaderFooter
{
    QString Text;
    QFont Font = DefaultFont();
    Qt::Alignment Alignment = Qt::AlignHCenter;
    bool PrintOnFirstPage = false;

    static QFont DefaultFont();
    bool operator==(const TQmHeaderFooter& Other) const = default;
};

class TQmPrintSettings
{
public:
    TQmPrintSettings();

    QPageLayout::Orientation Orientation() const { return m_orientation; }
    void SetOrientation(QPageLayout::Orientation Orientation) { m_orientation = Orientation; }
    bool IsLandscape() const { return m_orientation == QPageLayout::Landscape; }

    // The paper (A4 at first) and the margins in millimetres (20 each at
    // first) of the page as it lies (in either orientation).
    QPageSize::PageSizeId Paper = QPageSize::A4;
    QMarginsF MarginsMm = QMarginsF(20, 20, 20, 20);

    // No header; the footer is the page number; neither on the first page.
    TQmHeaderFooter Header;
    TQmHeaderFooter Footer;
    // The number the first page carries in "&p" (1 at first).
    int FirstPageNo = 1;

    // The page layout of paper, orientation and margins.
    QPageLayout PageLayout() const;

private:
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};

// The program's one print settings object.
TQmPrintSettings& QmPrintSettings();
