#pragma once

// The dialogs of the insert and format actions: a link (its text and
// address), a symbol from a character table, the size of a picture, and the
// fill colour (of the text, the paragraph, the cell or the table).

#include "reports/editor/dialogs/uQmRVEDialog.h"

#include <QColor>
#include <QFont>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class TfRVEHyperlink : public TQmRVEDialog
{
    Q_OBJECT

public:
    TfRVEHyperlink(QWidget* Parent, const QString& Text, const QString& Target);
    // Asks for the text and the address of a link; true on "ОК" with an
    // address.
    static bool Execute(QWidget* Parent, QString& Text, QString& Target);

    QLineEdit* edText = nullptr;
    QLineEdit* edTarget = nullptr;
};

class TfRVESymbol : public TQmRVEDialog
{
    Q_OBJECT

public:
    TfRVESymbol(QWidget* Parent, const QFont& Font);
    // The character chosen; null before one is.
    QChar Chosen() const;
    static bool Execute(QWidget* Parent, const QFont& Font, QChar& Symbol);

    QComboBox* cbRange = nullptr;
    QTableWidget* grid = nullptr;

private:
    void FillGrid();
};

class TfRVEPictureSize
{
public:
    // Asks for a picture's width and height in pixels; true on "ОК".
    static bool Execute(QWidget* Parent, int& Width, int& Height);
};

class TfRVEFillColor
{
public:
    // What a fill colour is given to.
    enum TTarget
    {
        Text,
        Paragraph,
        Cell,
        Table
    };
    // Asks for the target (Cell and Table only when InTable) and the colour;
    // true on "ОК" with a colour.
    static bool Execute(QWidget* Parent, bool InTable, TTarget& Target, QColor& Color);
};
