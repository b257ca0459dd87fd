/*
 * Defines the print settings' defaults and the program's one shared instance, which is built on
 * first use.
 */
#include "platform/richtext/QmPrintSettings.h"

QFont TQmHeaderFooter::DefaultFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    return font;
}

TQmPrintSettings::TQmPrintSettings()
{
    // "&p" is the page-number code.
    Footer.Text = QStringLiteral("&p");
}

QPageLayout TQmPrintSettings::PageLayout() const
{
    return QPageLayout(QPageSize(Paper), m_orientation, MarginsMm, QPageLayout::Millimeter);
}

TQmPrintSettings& QmPrintSettings()
{
    static TQmPrintSettings settings;
    return settings;
}
