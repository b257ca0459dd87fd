/*
 * Mounts a tmpfs of a fixed size on a private temporary folder, so that tests can fill it and
 * watch writes fail for lack of space. The destructor unmounts it before the folder itself is
 * removed. LeaveFree fills the disk and then cuts whole pages off its filler file.
 */
#include "tests/support/QmSmallDisk.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

TQmSmallDisk::TQmSmallDisk(int KiloBytes)
{
    const QByteArray path = QFile::encodeName(m_dir.path());
    // With KiloBytes 64 the options read "size=64k,mode=0700", so only the owner can reach the
    // mount point.
    const QByteArray options = "size=" + QByteArray::number(KiloBytes) + "k,mode=0700";
    if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) == 0)
        m_mounted = true;
    else
        m_error = QString::fromLocal8Bit(std::strerror(errno));
}

TQmSmallDisk::~TQmSmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString TQmSmallDisk::File(const QString& Name) const
{
    return m_dir.filePath(Name);
}

qint64 TQmSmallDisk::FreeBytes() const
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &info) != 0)
        return -1;
    return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize);
}

void TQmSmallDisk::LeaveFree(qint64 Bytes)
{
    QFile filler(File(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray page(4096, 'f');
    while (filler.write(page) == page.size()) {
    }
    filler.close();
    const qint64 size = QFileInfo(filler).size();
    // The filler stops growing at its first short write. Bytes is rounded down to whole pages:
    // with Bytes 10000, only 8192 bytes are cut off the filler's end.
    filler.resize(std::max<qint64>(0, size - Bytes / 4096 * 4096));
}
