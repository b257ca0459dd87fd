#pragma once

// The print settings of the whole program run: the page orientation that
// generated documents, the print preview and printing use (in place of the
// system printer's own setting). Set by generators and the preview; kept
// until the program ends.

#include <QPageLayout>

class TQmPrintSettings
{
public:
    QPageLayout::Orientation Orientation() const { return m_orientation; }
    void SetOrientation(QPageLayout::Orientation Orientation) { m_orientation = Orientation; }
    bool IsLandscape() const { return m_orientation == QPageLayout::Landscape; }

private:
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};

// The program's one print settings object.
TQmPrintSettings& QmPrintSettings();
