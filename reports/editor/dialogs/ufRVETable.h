#pragma once

// The table dialogs: the properties of a table (border, cell padding and
// spacing, width, background) and the split of a cell into columns and rows.

#include "reports/editor/dialogs/uQmRVEDialog.h"

#include <QColor>
#include <QTextTableFormat>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

class TfRVETable : public TQmRVEDialog
{
    Q_OBJECT

public:
    TfRVETable(QWidget* Parent, const QTextTableFormat& Format);
    QTextTableFormat Format() const;
    static bool Execute(QWidget* Parent, QTextTableFormat& Format);

    QDoubleSpinBox* seBorder = nullptr;
    QDoubleSpinBox* sePadding = nullptr;
    QDoubleSpinBox* seSpacing = nullptr;
    QSpinBox* seWidth = nullptr; // percent of the text width; 0: as the cells need
    QCheckBox* cbColor = nullptr;
    QPushButton* btnColor = nullptr;

private:
    QTextTableFormat m_format;
    QColor m_color;
};

class TfRVESplitCells
{
public:
    // Asks for the columns and rows a cell splits into; true on "ОК".
    static bool Execute(QWidget* Parent, int& Cols, int& Rows);
};

// Asks for a colour through Qt's colour dialog, starting at Current;
// invalid when cancelled.
QColor QmChooseColor(QWidget* Parent, const QColor& Current, const QString& Title);
