/*
 * Draws menus whose entries are TQmMenuItem widget actions: Qt puts each item's TQmMenuItemView
 * into the menu, and that view only paints, while TQmMenu handles every mouse and key event.
 * TQmMenu records the item pressed with the left button in m_pushed for the pushed colour, and it
 * runs DropdownCombo items itself on release or Enter. An item of kind Submenu or DropdownCombo
 * creates and owns its own TQmMenu on first use, and that menu's m_owner points back to the item.
 * Adding to or clearing such a menu calls UpdateSubMenu, so Qt shows the submenu only while it has
 * items. Checking an item with a nonzero GroupIndex unchecks the other items of that group in the
 * same menu.
 */
#include "app/shell/uQmMenuItems.h"

#include "foundation/widgets/uQmViewUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// Left edge of the caption, and the room an icon takes before it.
constexpr int TextLeft = 8;
constexpr int IconRoom = 32;
// Room right of the caption for the submenu arrow.
constexpr int ArrowRoom = 24;
// The submenu arrow is a triangle 4 px wide and 8 px tall.
constexpr int ArrowWidth = 4;
constexpr int ArrowHeight = 8;

// Draws one item; the menu it lies in handles every mouse and key input.
class TQmMenuItemView : public QWidget
{
public:
    // The view ignores the mouse and never takes focus, so clicks and keys reach the menu, which
    // picks the item with actionAt and activeAction.
    TQmMenuItemView(TQmMenuItem* Item, QWidget* Parent) : QWidget(Parent), m_item(Item)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(Item->objectName());
    }

    // m_item is a QPointer: once the item is destroyed the view has no size and paints nothing.
    QSize sizeHint() const override { return m_item ? m_item->ItemSize() : QSize(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_item)
            return;
        QPainter painter(this);
        QColor background;
        QColor text;
        // StateColors chooses between disabled, pushed, hot, checked and plain colours, in that
        // order of priority.
        m_item->StateColors(background, text);
        painter.fillRect(rect(), background);

        // The caption starts at 8 px, or at 40 px when an icon takes its 32 px of room.
        int left = TextLeft;
        const QIcon icon = m_item->icon();
        if (!icon.isNull()) {
            const int size = 24;
            icon.paint(&painter, QRect(TextLeft, (height() - size) / 2, size, size),
                       Qt::AlignCenter, m_item->isEnabled() ? QIcon::Normal : QIcon::Disabled);
            left += IconRoom;
        }
        // The caption width is capped at CaptionWidth and kept at least 1. For example, a view 200
        // px wide with an icon leaves 200 - 40 - 24 = 136 px, unless CaptionWidth is smaller.
        const int textWidth =
            std::min(TQmMenuItem::CaptionWidth, std::max(width() - left - ArrowRoom, 1));
        // Half the margin goes above the caption and the whole margin comes off the height, which
        // centres the text band vertically.
        const QRect textRect(left, TQmMenuItem::CaptionMargin / 2, textWidth,
                             height() - TQmMenuItem::CaptionMargin);
        painter.setFont(m_item->CaptionFont());
        painter.setPen(text);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         m_item->text());

        // Items() is empty unless a submenu exists and holds items, so labels, plain items and
        // empty submenus get no arrow.
        if (m_item->Kind() != TQmMenuItemKind::Item && !m_item->Items().isEmpty()) {
            // The tip of the triangle sits ArrowRightMargin px from the right edge, its base lies
            // 4 px further left, and it is centred vertically.
            const int right = width() - TQmMenuItem::ArrowRightMargin;
            const int top = (height() - ArrowHeight) / 2;
            QPainterPath arrow;
            arrow.moveTo(right - ArrowWidth, top);
            arrow.lineTo(right, top + ArrowHeight / 2);
            arrow.lineTo(right - ArrowWidth, top + ArrowHeight);
            arrow.closeSubpath();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(arrow, text);
        }
    }

private:
    QPointer<TQmMenuItem> m_item;
};

} // namespace

// TQmMenu ----------------------------------------------------------------------

TQmMenu::TQmMenu(QWidget* Parent) : QMenu(Parent) {}

TQmMenu::~TQmMenu() = default;

// Only TQmMenuItem actions are counted, in menu order, so any other action added to the menu is
// skipped.
QList<TQmMenuItem*> TQmMenu::Items() const
{
    QList<TQmMenuItem*> items;
    for (QAction* action : actions()) {
        if (auto* item = qobject_cast<TQmMenuItem*>(action))
            items.append(item);
    }
    return items;
}

void TQmMenu::AddItem(TQmMenuItem* Item)
{
    InsertItem(Count(), Item);
}

void TQmMenu::InsertItem(int Index, TQmMenuItem* Item)
{
    if (!Item)
        return;
    // Index counts menu items, not all actions. For example, Index 2 with three items inserts
    // before the third item. A negative index or one past the last item appends.
    const QList<TQmMenuItem*> items = Items();
    // The menu becomes the item's QObject parent, and Menu(), Hot() and Pushed() find their menu
    // through that parent.
    Item->setParent(this);
    // Font properties the item leaves unset are taken from the menu's font.
    Item->setFont(Item->font().resolve(font()));
    insertAction(Index >= 0 && Index < items.size() ? items.at(Index) : nullptr, Item);
    // The owner item is refreshed so that the first item added attaches the submenu.
    if (m_owner)
        m_owner->UpdateSubMenu();
}

void TQmMenu::Clear()
{
    for (TQmMenuItem* item : Items()) {
        removeAction(item);
        // Freed once the running event is over: the item may be the one whose
        // click runs now. It stays this menu's child until then.
        item->deleteLater();
    }
    // m_pushed is cleared because the pressed item is no longer in the menu.
    m_pushed = nullptr;
    if (m_owner)
        m_owner->UpdateSubMenu();
}

// Only submenus that were actually created are visited, recursively to any depth.
void TQmMenu::UncheckAll()
{
    for (TQmMenuItem* item : Items()) {
        item->SetChecked(false);
        if (item->m_subMenu)
            item->m_subMenu->UncheckAll();
    }
}

namespace {

void CloseOpenSubmenus(TQmMenu* Menu)
{
    for (TQmMenuItem* item : Menu->Items()) {
        // menu() is set only while UpdateSubMenu has attached the submenu, and SubMenu() then
        // returns that same owned menu.
        TQmMenu* sub = item->menu() ? item->SubMenu() : nullptr;
        if (sub && sub->isVisible()) {
            // The deepest submenus are hidden before the menus that hold them.
            CloseOpenSubmenus(sub);
            sub->hide();
        }
    }
}

} // namespace

void TQmMenu::CloseAll()
{
    CloseOpenSubmenus(this);
    // Climbs from this menu through each owner item to the menu holding it, hiding each menu up to
    // the top one.
    for (TQmMenu* menu = this; menu;) {
        TQmMenuItem* owner = menu->OwnerItem();
        menu->hide();
        menu = owner ? owner->Menu() : nullptr;
    }
}

void TQmMenu::ClickItem(TQmMenuItem* Item)
{
    // The item is held through a QPointer: if closing the menus destroys it, trigger is skipped.
    const QPointer<TQmMenuItem> item(Item);
    CloseAll();
    if (item)
        item->trigger();
}

void TQmMenu::mousePressEvent(QMouseEvent* Event)
{
    QMenu::mousePressEvent(Event);
    m_pushed = nullptr;
    // Only a left press on an enabled item that is not a label, in a visible menu, counts as
    // pushed.
    if (Event->button() == Qt::LeftButton && isVisible()) {
        auto* item = qobject_cast<TQmMenuItem*>(actionAt(Event->position().toPoint()));
        if (item && item->isEnabled() && item->Kind() != TQmMenuItemKind::Label)
            m_pushed = item;
    }
    update();
}

void TQmMenu::mouseReleaseEvent(QMouseEvent* Event)
{
    auto* item = qobject_cast<TQmMenuItem*>(actionAt(Event->position().toPoint()));
    // A click counts only when the release lands on the same item that was pressed.
    const bool pushedHere = item && item == m_pushed;
    m_pushed = nullptr;
    update();
    // A menu item that opens a submenu is not clicked by the menu itself.
    if (Event->button() == Qt::LeftButton && pushedHere &&
        item->Kind() == TQmMenuItemKind::DropdownCombo && item->isEnabled()) {
        Event->accept();
        ClickItem(item);
        return;
    }
    // Every other release goes to QMenu, which triggers plain items and opens submenus.
    QMenu::mouseReleaseEvent(Event);
}

void TQmMenu::keyPressEvent(QKeyEvent* Event)
{
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // The keypad flag is masked out, so keypad Enter also counts. Enter with any other modifier
    // passes on to QMenu.
    if (enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* item = qobject_cast<TQmMenuItem*>(activeAction());
        if (item && item->Kind() == TQmMenuItemKind::DropdownCombo && item->isEnabled()) {
            Event->accept();
            ClickItem(item);
            return;
        }
    }
    QMenu::keyPressEvent(Event);
}

void TQmMenu::hideEvent(QHideEvent* Event)
{
    // A press that was never released must not leave the item pushed when the menu reopens.
    m_pushed = nullptr;
    QMenu::hideEvent(Event);
}

// TQmMenuItem ------------------------------------------------------------------

TQmMenuItem::TQmMenuItem(TQmMenuItemKind Kind, const QString& Caption, QObject* Parent)
    : QWidgetAction(Parent), m_kind(Kind)
{
    setText(Caption);
    // A header is a caption only: the menu neither highlights nor runs it.
    if (Kind == TQmMenuItemKind::Label)
        setEnabled(false);
    // Clicked is emitted only for Item and DropdownCombo kinds, so triggering a submenu entry or a
    // label emits nothing.
    connect(this, &QAction::triggered, this, [this] {
        if (m_kind == TQmMenuItemKind::Item || m_kind == TQmMenuItemKind::DropdownCombo)
            Q_EMIT Clicked(this);
    });
}

TQmMenuItem::~TQmMenuItem()
{
    // The action stops referring to the submenu before the owned menu is destroyed with the
    // member.
    setMenu(static_cast<QMenu*>(nullptr));
}

void TQmMenuItem::SetChecked(bool Value)
{
    // For example, with A, B and C in group 1 and A checked, checking B unchecks A. Group 0 never
    // unchecks others, and unchecking touches nobody.
    m_checked = Value;
    TQmMenu* holder = Menu();
    if (Value && GroupIndex != 0 && holder) {
        for (TQmMenuItem* item : holder->Items()) {
            if (item != this && item->GroupIndex == GroupIndex && item->m_checked) {
                item->m_checked = false;
                // The views are repainted so the change of colour shows at once.
                for (QWidget* widget : item->createdWidgets())
                    widget->update();
            }
        }
    }
    for (QWidget* widget : createdWidgets())
        widget->update();
}

TQmMenu* TQmMenuItem::Menu() const
{
    return qobject_cast<TQmMenu*>(parent());
}

TQmMenuItem* TQmMenuItem::ParentItem() const
{
    const TQmMenu* holder = Menu();
    return holder ? holder->OwnerItem() : nullptr;
}

TQmMenu* TQmMenuItem::SubMenu()
{
    // Labels and plain items never get a submenu, so AddItem and InsertItem do nothing for them.
    if (m_kind != TQmMenuItemKind::Submenu && m_kind != TQmMenuItemKind::DropdownCombo)
        return nullptr;
    if (!m_subMenu) {
        // The submenu has no QObject parent and is owned by the unique_ptr. It copies the holder's
        // font and palette only when it is created.
        m_subMenu = std::make_unique<TQmMenu>();
        m_subMenu->m_owner = this;
        m_subMenu->setObjectName(objectName() + QStringLiteral("Items"));
        if (const TQmMenu* holder = Menu()) {
            m_subMenu->setFont(holder->font());
            m_subMenu->setPalette(holder->palette());
        }
    }
    return m_subMenu.get();
}

QList<TQmMenuItem*> TQmMenuItem::Items() const
{
    return m_subMenu ? m_subMenu->Items() : QList<TQmMenuItem*>();
}

void TQmMenuItem::AddItem(TQmMenuItem* Item)
{
    if (TQmMenu* sub = SubMenu())
        sub->AddItem(Item);
}

void TQmMenuItem::InsertItem(int Index, TQmMenuItem* Item)
{
    if (TQmMenu* sub = SubMenu())
        sub->InsertItem(Index, Item);
}

void TQmMenuItem::UpdateSubMenu()
{
    // An empty submenu would open as an empty box: it opens only with items.
    QMenu* wanted = m_subMenu && m_subMenu->Count() > 0 ? m_subMenu.get() : nullptr;
    // setMenu is called only when the attached menu actually changes.
    if (menu() != wanted)
        setMenu(wanted);
    for (QWidget* widget : createdWidgets())
        widget->update();
}

QFont TQmMenuItem::CaptionFont() const
{
    QFont caption = font();
    caption.setPointSize(CaptionPointSize);
    return caption;
}

QSize TQmMenuItem::ItemSize() const
{
    const QFontMetrics metrics(CaptionFont());
    // The very tall rectangle leaves the height unbounded, so the wrapped caption's full height is
    // measured.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, CaptionWidth, 100000),
                                               Qt::AlignLeft | Qt::TextWordWrap, text());
    const int left = TextLeft + (icon().isNull() ? 0 : IconRoom);
    // A CustomWidth or CustomHeight above zero overrides the measured size. For example, with no
    // icon and a caption 100 px wide, the width is 8 + 100 + 24 = 132.
    const int width =
        CustomWidth > 0 ? CustomWidth : left + std::min(wrapped.width(), CaptionWidth) + ArrowRoom;
    const int height =
        CustomHeight > 0 ? CustomHeight : std::max(wrapped.height() + CaptionMargin, MinHeight);
    return QSize(width, height);
}

bool TQmMenuItem::Hot() const
{
    const TQmMenu* holder = Menu();
    // An item is hot while it is its menu's active action, but a label never is.
    return m_kind != TQmMenuItemKind::Label && holder && holder->activeAction() == this;
}

bool TQmMenuItem::Pushed() const
{
    const TQmMenu* holder = Menu();
    return holder && holder->PushedItem() == this;
}

void TQmMenuItem::StateColors(QColor& Background, QColor& Text) const
{
    const TQmMenu* holder = Menu();
    // The base background is the holder's button colour, or the application's when the item lies
    // in no menu.
    Background = (holder ? holder->palette() : QApplication::palette()).color(QPalette::Button);
    Text = Qt::black;
    if (m_kind == TQmMenuItemKind::Label)
        return;
    if (!isEnabled()) {
        Text = WinColorToQColor(DisabledColor);
    } else if (Pushed()) {
        Background = WinColorToQColor(CheckedColor);
    } else if (Hot()) {
        Background = WinColorToQColor(HotColor);
        Text = Qt::white;
    } else if (m_checked) {
        Background = WinColorToQColor(CheckedColor);
    }
}

QWidget* TQmMenuItem::View() const
{
    // Returns the first view Qt created for this action, or null when none exists.
    return createdWidgets().value(0);
}

QWidget* TQmMenuItem::createWidget(QWidget* Parent)
{
    return new TQmMenuItemView(this, Parent);
}
