#include "platform/QmRegularFile.h"

#include "platform/QmFileError.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString QmNotRegularFileText(unsigned Mode)
{
    if (S_ISREG(Mode))
        return QString();
    if (S_ISDIR(Mode))
        return QStringLiteral("это папка, а не файл");
    if (S_ISFIFO(Mode))
        return QStringLiteral("это канал (FIFO), а не обычный файл");
    if (S_ISCHR(Mode) || S_ISBLK(Mode))
        return QStringLiteral("это устройство, а не обычный файл");
    if (S_ISSOCK(Mode))
        return QStringLiteral("это сокет, а не обычный файл");
    return QStringLiteral("это не обычный файл");
}

bool QmOpenRegularFile(QFile& File, const QString& FileName, QString& Why)
{
    const QByteArray path = QFile::encodeName(FileName);
    // The name is looked at first, so that a device is not even opened
    // (opening some has effects of its own).
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        Why = QmFileErrorText(errno);
        return false;
    }
    Why = QmNotRegularFileText(info.st_mode);
    if (!Why.isEmpty())
        return false;
    // The name may have been replaced meanwhile: the open does not wait (a
    // FIFO's would), and what it opened is looked at again.
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Why = QmFileErrorText(errno);
        return false;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        Why = S_ISREG(info.st_mode) ? QmFileErrorText(error) : QmNotRegularFileText(info.st_mode);
        ::close(fd);
        return false;
    }
    // Reads of a regular file never wait on the flag; it goes, so the
    // descriptor is an ordinary one.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (File.isOpen())
        File.close();
    if (!File.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        Why = File.errorString();
        ::close(fd);
        return false;
    }
    return true;
}
