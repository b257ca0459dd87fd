/*
 * Fills two icon lists from PNG files in the resources, placing each at the index given by its
 * number-only file name. It publishes the module through dmRes for Image24 and other readers.
 */
#include "app/shell/udmRes.h"

#include <QDir>

TdmRes* dmRes = nullptr;

namespace {

void LoadList(TQmImageList& List, const QString& Folder)
{
    const QDir dir(Folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        bool isNumber = false;
        // "7.png" goes to index 7, while "logo.png" or "-1.png" is skipped.
        const int index = QFileInfo(name).completeBaseName().toInt(&isNumber);
        if (isNumber && index >= 0)
            List.SetImage(index, QPixmap(dir.filePath(name)));
    }
}

} // namespace

QIcon TQmImageList::Icon(int Index) const
{
    return Index >= 0 && Index < Count() ? m_icons[Index] : QIcon();
}

void TQmImageList::SetImage(int Index, const QPixmap& Image)
{
    if (Index < 0 || Image.isNull())
        return;
    // Any gaps before Index are filled with null icons.
    while (Count() <= Index)
        m_icons.append(QIcon());
    const QPixmap sized =
        Image.width() == m_size && Image.height() == m_size
            ? Image
            : Image.scaled(m_size, m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_icons[Index] = QIcon(sized);
}

TdmRes::TdmRes()
{
    // The images are compiled into the application library.
    Q_INIT_RESOURCE(icons);
    LoadList(il24, QStringLiteral(":/icons/24"));
    // The 48-pixel images are scaled down to the list's 32-pixel size by SetImage.
    LoadList(il32, QStringLiteral(":/icons/48"));
    dmRes = this;
}

TdmRes::~TdmRes()
{
    if (dmRes == this)
        dmRes = nullptr;
}

QIcon Image24(int Index)
{
    return dmRes ? dmRes->il24.Icon(Index) : QIcon();
}
