#include "foundation/uQmWholeFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool Fail(QString* Error, const QString& Why)
{
    if (Error)
        *Error = Why;
    return false;
}

QString SystemError(int Code)
{
    return QString::fromLocal8Bit(std::strerror(Code));
}

// Makes the rename that put the new file in place last across a power cut;
// a folder that cannot be synced does not undo a write that succeeded.
void SyncFolder(const QString& FileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(FileName).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool WriteWholeFile(const QString& FileName, const QByteArray& Data, QString* Error)
{
    // QSaveFile::commit() alone is not enough: it ignores a failure of the
    // last flush and of the sync to disk, and then puts a cut file in place.
    // Every step is checked here before the commit.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(Error, file.errorString());
    const char* data = Data.constData();
    qint64 left = Data.size();
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0)
            return Fail(Error, file.errorString()); // the temporary file is removed
        data += written;
        left -= written;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return Fail(Error, file.errorString());
    if (::fsync(file.handle()) != 0)
        return Fail(Error, SystemError(errno));
    if (!file.commit())
        return Fail(Error, file.errorString());
    SyncFolder(FileName);
    return true;
}
