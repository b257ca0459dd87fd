#pragma once

// The shared image module: the PNG images of toolbars, tabs and menus of all
// windows, in two sizes, each image at the index the actions name.

#include <QIcon>
#include <QList>
#include <QPixmap>

// A list of images of one size; an index without an image gives a null icon.
class TQmImageList
{
public:
    explicit TQmImageList(int Size) : m_size(Size) {}

    int Size() const { return m_size; }
    int Count() const { return static_cast<int>(m_icons.size()); }
    // The icon at Index (a null icon outside the list or in a gap).
    QIcon Icon(int Index) const;
    // All icons by index, for holders that keep the whole list.
    const QList<QIcon>& Icons() const { return m_icons; }
    // Puts Image, scaled to the list's size when it has another, at Index.
    void SetImage(int Index, const QPixmap& Image);

private:
    int m_size;
    QList<QIcon> m_icons;
};

class TdmRes
{
public:
    // Loads both lists from the program's resources.
    TdmRes();
    ~TdmRes();
    TdmRes(const TdmRes&) = delete;
    TdmRes& operator=(const TdmRes&) = delete;

    TQmImageList il32{32};
    TQmImageList il24{24};
};

// The module while it exists (created by the program's start after the
// database has opened); nullptr otherwise.
extern TdmRes* dmRes;

// The 24-pixel icon at Index, or a null icon without the module.
QIcon Image24(int Index);
