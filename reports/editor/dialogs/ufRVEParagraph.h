#pragma once

// The paragraph dialog (alignment, indents, spacing, line spacing) and the
// bullets and numbering dialog (the list styles Qt draws).

#include "reports/editor/dialogs/uQmRVEDialog.h"

#include <QTextBlockFormat>
#include <QTextListFormat>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

class TfRVEParagraph : public TQmRVEDialog
{
    Q_OBJECT

public:
    TfRVEParagraph(QWidget* Parent, const QTextBlockFormat& Format);
    // The paragraph format the fields give.
    QTextBlockFormat Format() const;

    // Shows the dialog on Format; on "ОК" Format holds the fields and true
    // is returned.
    static bool Execute(QWidget* Parent, QTextBlockFormat& Format);
    // Lets the user choose a list style (or none); true on "ОК".
    static bool ChooseListStyle(QWidget* Parent, QTextListFormat::Style& Style);

    QComboBox* cbAlign = nullptr;
    QDoubleSpinBox* seLeft = nullptr;
    QDoubleSpinBox* seRight = nullptr;
    QDoubleSpinBox* seFirst = nullptr;
    QDoubleSpinBox* seBefore = nullptr;
    QDoubleSpinBox* seAfter = nullptr;
    QSpinBox* seLineSpacing = nullptr;
};

// The list styles offered, in order, with their names; the first is none.
struct TQmListStyleName
{
    QTextListFormat::Style Style;
    const char* Name;
};
extern const TQmListStyleName QmListStyles[9];
