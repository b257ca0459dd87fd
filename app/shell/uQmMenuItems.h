#pragma once

// Menu items of the selection menus: each item may stand for a model object,
// may be at once clickable and the opener of a submenu, draws its own
// word-wrapped caption in the colours of its state (normal, hot, pushed,
// checked, disabled), and takes the height its caption needs. Items with a
// common group index in one menu are checked one at a time.
//
// A TQmMenu is a popup list of TQmMenuItem; an item of a submenu kind owns
// the TQmMenu of its subitems. The widgets that draw the items take no mouse
// input, so the menu's own hover, keyboard and submenu handling applies to
// every item.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>
#include <memory>

class TQmObject;
class TQmMenuItem;

// What an item does.
enum class TQmMenuItemKind
{
    Item,          // clicked: runs its Clicked signal
    Submenu,       // hovered or clicked: opens its subitems; a click runs nothing
    DropdownCombo, // clicked: runs Clicked; hovered: opens its subitems
    Label          // a caption only: neither hot nor clickable
};

class TQmMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TQmMenu(QWidget* Parent = nullptr);
    ~TQmMenu() override;

    // The item whose subitems this menu shows; nullptr for a menu of its own
    // (the menu of a toolbar button).
    TQmMenuItem* OwnerItem() const { return m_owner; }

    QList<TQmMenuItem*> Items() const;
    int Count() const { return static_cast<int>(Items().size()); }
    // Appends or inserts Item; the menu takes ownership of it.
    void AddItem(TQmMenuItem* Item);
    void InsertItem(int Index, TQmMenuItem* Item);
    // Removes and frees every item with its subitems.
    void Clear();
    // Unchecks every item, at all depths.
    void UncheckAll();

    // The item under the pressed mouse button, while it is held.
    TQmMenuItem* PushedItem() const { return m_pushed; }

    // Closes this menu, every submenu opened from it and every menu it was
    // opened from.
    void CloseAll();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    friend class TQmMenuItem;
    // Closes the menus and runs Item's click.
    void ClickItem(TQmMenuItem* Item);

    TQmMenuItem* m_owner = nullptr;
    QPointer<TQmMenuItem> m_pushed;
};

class TQmMenuItem : public QWidgetAction
{
    Q_OBJECT

public:
    TQmMenuItem(TQmMenuItemKind Kind, const QString& Caption, QObject* Parent = nullptr);
    ~TQmMenuItem() override;

    // Text area of an owner-drawn caption: 9-point text wrapped within
    // CaptionWidth pixels; the item is as high as the wrapped text plus
    // CaptionMargin, at least MinHeight.
    static constexpr int CaptionWidth = 265;
    static constexpr int CaptionMargin = 8;
    static constexpr int MinHeight = 32;
    static constexpr int CaptionPointSize = 9;
    // The arrow of an item with subitems stands this far from its right edge.
    static constexpr int ArrowRightMargin = 10;

    // Colours of the states (Windows colour values 0x00BBGGRR).
    static constexpr quint32 HotColor = 0x008000;     // green background
    static constexpr quint32 CheckedColor = 0x00FFFF; // yellow background
    static constexpr quint32 DisabledColor = 0xC0C0C0;

    TQmMenuItemKind Kind() const { return m_kind; }

    // The model object the item stands for (borrowed); nullptr for headers.
    TQmObject* Tag() const { return m_tag; }
    void SetTag(TQmObject* Object) { m_tag = Object; }

    // Items of one menu with the same non-zero index are checked one at a
    // time.
    int GroupIndex = 0;
    // Fixed sizes (0: as the caption needs).
    int CustomWidth = 0;
    int CustomHeight = 0;

    bool Checked() const { return m_checked; }
    // Checking unchecks the other items of the same group in the same menu.
    void SetChecked(bool Value);

    // The menu that holds the item, and the item whose subitems it is among.
    TQmMenu* Menu() const;
    TQmMenuItem* ParentItem() const;

    // The menu of the subitems (made on first use); nullptr for the kinds
    // without subitems.
    TQmMenu* SubMenu();
    QList<TQmMenuItem*> Items() const;
    // Appends or inserts a subitem (the item must be of a submenu kind).
    void AddItem(TQmMenuItem* Item);
    void InsertItem(int Index, TQmMenuItem* Item);

    // The font of the caption as drawn.
    QFont CaptionFont() const;
    // The size the item takes in its menu.
    QSize ItemSize() const;
    // The background and text colours of the item in its present state.
    void StateColors(QColor& Background, QColor& Text) const;
    bool Hot() const;
    bool Pushed() const;
    // The widget that draws the item in its menu; nullptr before the item is
    // in a menu.
    QWidget* View() const;

Q_SIGNALS:
    // A click on an item of a clickable kind (Item or DropdownCombo).
    void Clicked(TQmMenuItem* Item);

protected:
    QWidget* createWidget(QWidget* Parent) override;

private:
    friend class TQmMenu;
    // Shows the subitems' menu on hover exactly while there are subitems.
    void UpdateSubMenu();

    TQmMenuItemKind m_kind;
    TQmObject* m_tag = nullptr;
    bool m_checked = false;
    std::unique_ptr<TQmMenu> m_subMenu;
};
