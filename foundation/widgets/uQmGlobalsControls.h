#pragma once

// Small routines on controls that the windows share: the font picker, enabling
// with colour, placement and centring, action lookup by name, rectangle sizes.
// Part of the module uQmGlobals.
//
// Rectangles follow Qt's QRect; their width and height are QRect's (for a
// rectangle built from a position and a size, that size).

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QAction;
class QComboBox;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

// Draws the items of the font pickers: each font name in its own font at
// FontSize. One instance, VCLController(), created on first use.
class TQmVCLController
{
public:
    // The size, in points, in which font names are drawn.
    int FontSize = 12;

    // The height of every item of the picker's list.
    static constexpr int ItemHeight = 28;
    // Distance of a name from the item's left edge.
    static constexpr int TextIndent = 2;

    // The font in which the list shows the font Family.
    QFont ItemFont(const QString& Family) const;
    QSize MeasureItem(const QStyleOptionViewItem& Option, const QModelIndex& Index) const;
    void DrawItem(QPainter* Painter, const QStyleOptionViewItem& Option,
                  const QModelIndex& Index) const;
};

TQmVCLController& VCLController();

// Frees the shortcut table and the font-picker controller (the end of the
// program; a later use creates them afresh).
void FinalizeQmControls();

// Makes Combo a font picker: its items become the names of the installed
// fonts, each drawn in its own font at FontSize (VCLController().FontSize is
// set to it) in items 28 pixels high; the list drops down DropDownWidth pixels
// wide. The edit part keeps the combo's own font.
void SetupFontCombo(QComboBox* Combo, int DropDownWidth, int FontSize);

// Enables or disables Control and gives it the background colour that goes
// with the new state.
void SetEnabledColor(QWidget* Control, bool Enabled, const QColor& EnabledColor,
                     const QColor& DisabledColor);
// Sets the action's Enabled, and its Visible to the same value when AlsoVisible.
void SetActionEnabled(QAction* Action, bool Enabled, bool AlsoVisible);

// Places Control at Rect's position with Rect's size.
void SetBoundsFromRect(QWidget* Control, const QRect& Rect);
// Moves Control to the centre of a rectangle of Rect's size at 0,0 (Rect's own
// position is not added); the size stays.
void CenterInRect(QWidget* Control, const QRect& Rect);
// A frame named Name with a vertical layout without margins or spacing: a
// pane of a tab, its toolbar and tree stacked.
QWidget* NewQmPanel(const QString& Name, QWidget* Parent);
// Left edge plus width.
int ControlRight(const QWidget* Control);

// Widens the drop-down list of Combo to its widest item: at least MinWidth and
// the combo's width, each item's text width in the combo's font plus half the
// font size plus 1, at most MaxWidth once an item was measured. The list's
// width is set and returned.
int AdjustDropDownWidth(QComboBox* Combo, int MinWidth, int MaxWidth);

// The first action of ActionList whose object name equals Name ignoring case;
// nullptr for an empty Name or no match.
QAction* FindActionByName(const QString& Name, const QList<QAction*>& ActionList);

int RectWidth(const QRect& Rect);
int RectHeight(const QRect& Rect);
// The rectangle at 0,0 of size 0 x 0.
QRect EmptyRect();
