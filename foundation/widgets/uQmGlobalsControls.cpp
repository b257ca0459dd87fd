/*
 * Provides small helpers on Qt controls for the windows. A font picker's list items are sized and
 * painted through one TQmVCLController, created on demand: SetupFontCombo stores the font size in
 * it and installs TQmFontItemDelegate, whose sizeHint and paint forward to MeasureItem and
 * DrawItem. FinalizeQmControls destroys that controller together with the shortcut table, and the
 * next VCLController() call builds a fresh one with the default FontSize. Most of the other
 * helpers take a pointer and do nothing, or return a neutral value, when it is null.
 */
#include "foundation/widgets/uQmGlobalsControls.h"

#include "foundation/uQmGlobalsShortCuts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Empty until the first VCLController() call, and empty again after FinalizeQmControls.
std::unique_ptr<TQmVCLController> g_vclController;

// The list items of a font picker, measured and drawn by the controller.
class TQmFontItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the controller's fixed ItemHeight whatever the font size; only the width
    // follows the view.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        return VCLController().MeasureItem(Option, Index);
    }

    // Every picker paints through the same controller, so all of them draw at the FontSize that
    // was set last.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        VCLController().DrawItem(Painter, Option, Index);
    }
};

} // namespace

QFont TQmVCLController::ItemFont(const QString& Family) const
{
    QFont font(Family);
    // QFont rejects a point size of 0 or below, so FontSize 0 or a negative size draws at 1 point.
    font.setPointSize(std::max(1, FontSize));
    return font;
}

QSize TQmVCLController::MeasureItem(const QStyleOptionViewItem& Option,
                                    const QModelIndex& Index) const
{
    static_cast<void>(Index);
    // Index is ignored, so every item is 28 pixels high. A negative option width is clamped to 0.
    return QSize(std::max(Option.rect.width(), 0), ItemHeight);
}

void TQmVCLController::DrawItem(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const
{
    const bool selected = Option.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = Option.palette;
    // save and restore keep the pen and font changes from reaching whatever the view paints next.
    Painter->save();
    // The whole item rect is filled first, so a selected item shows the highlight across its full
    // width.
    Painter->fillRect(Option.rect, selected ? palette.highlight() : palette.base());
    Painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    const QString family = Index.data(Qt::DisplayRole).toString();
    Painter->setFont(ItemFont(family));
    const QRect textRect = Option.rect.adjusted(TextIndent, 0, 0, 0);
    Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
    Painter->restore();
}

TQmVCLController& VCLController()
{
    if (!g_vclController)
        g_vclController = std::make_unique<TQmVCLController>();
    // The controller is created lazily, so it also comes back after FinalizeQmControls.
    return *g_vclController;
}

void FinalizeQmControls()
{
    FreeShortCuts();
    g_vclController.reset();
}

void SetupFontCombo(QComboBox* Combo, int DropDownWidth, int FontSize)
{
    if (!Combo)
        return;
    // This sets the shared controller, so setting up a second picker with another size also
    // changes how the first picker draws.
    VCLController().FontSize = FontSize;
    // The delegate is parented to Combo, which deletes it along with itself.
    Combo->setItemDelegate(new TQmFontItemDelegate(Combo));
    Combo->view()->setMinimumWidth(DropDownWidth);
    // The list is cleared first so that setting up a combo a second time does not duplicate the
    // family names.
    Combo->clear();
    Combo->addItems(QFontDatabase::families());
}

void SetEnabledColor(QWidget* Control, bool Enabled, const QColor& EnabledColor,
                     const QColor& DisabledColor)
{
    if (!Control)
        return;
    Control->setEnabled(Enabled);
    const QColor color = Enabled ? EnabledColor : DisabledColor;
    QPalette palette = Control->palette();
    // The colour stands in every colour group: a disabled control shows it too.
    palette.setColor(QPalette::All, QPalette::Base, color);
    palette.setColor(QPalette::All, QPalette::Window, color);
    Control->setPalette(palette);
}

void SetActionEnabled(QAction* Action, bool Enabled, bool AlsoVisible)
{
    if (!Action)
        return;
    Action->setEnabled(Enabled);
    // With AlsoVisible, a disabled action is also hidden and an enabled one is shown again.
    if (AlsoVisible)
        Action->setVisible(Enabled);
}

void SetBoundsFromRect(QWidget* Control, const QRect& Rect)
{
    if (Control)
        Control->setGeometry(Rect.left(), Rect.top(), RectWidth(Rect), RectHeight(Rect));
}

void CenterInRect(QWidget* Control, const QRect& Rect)
{
    // Offsets are relative to 0,0. For example, a 200 x 100 Rect and a 50 x 20 control give the
    // position 75,40. A control larger than Rect gets a negative offset.
    if (Control)
        Control->move((RectWidth(Rect) - Control->width()) / 2,
                      (RectHeight(Rect) - Control->height()) / 2);
}

int ControlRight(const QWidget* Control)
{
    return Control ? Control->x() + Control->width() : 0;
}

int AdjustDropDownWidth(QComboBox* Combo, int MinWidth, int MaxWidth)
{
    if (!Combo)
        return MinWidth;
    int width = std::max(MinWidth, Combo->width());
    const QFontMetrics metrics(Combo->font());
    // Example: a 9-point font gives extra = 9/2 + 1 = 5. With MinWidth 100, a combo 120 wide, one
    // item 180 wide and MaxWidth 150, the width grows to 185 and is then capped at 150.
    const int extra = QFontInfo(Combo->font()).pointSize() / 2 + 1;
    for (int i = 0; i < Combo->count(); ++i) {
        width = std::max(width, metrics.horizontalAdvance(Combo->itemText(i)) + extra);
        width = std::min(width, MaxWidth);
    }
    Combo->view()->setMinimumWidth(width);
    return width;
}

QAction* FindActionByName(const QString& Name, const QList<QAction*>& ActionList)
{
    if (Name.isEmpty())
        return nullptr;
    // Null entries in the list are skipped.
    for (QAction* action : ActionList)
        if (action && action->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

int RectWidth(const QRect& Rect)
{
    // For a QRect whose right edge lies left of its left edge, this gives the distance instead of
    // a negative number.
    return std::abs(Rect.width());
}

int RectHeight(const QRect& Rect)
{
    return std::abs(Rect.height());
}

QRect EmptyRect()
{
    return QRect(0, 0, 0, 0);
}

QWidget* NewQmPanel(const QString& Name, QWidget* Parent)
{
    // Parent owns the frame. The layout is parented to the frame, which installs it as the frame's
    // layout.
    auto* panel = new QFrame(Parent);
    panel->setObjectName(Name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}
