#include "foundation/uQmWholeFile.h"

#include "platform/QmFileError.h"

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

// The reason Qt gives for a failed step, unless it has none to give.
QString QtError(const QFileDevice& File, int Code)
{
    if (Code == ENOSPC || Code == EDQUOT || File.error() == QFileDevice::NoError ||
        File.error() == QFileDevice::UnspecifiedError)
        return QmFileErrorText(Code);
    const QString text = File.errorString();
    return text.isEmpty() || text == QLatin1String("Unknown error") ? QmFileErrorText(Code) : text;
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
    // The bytes go to the temporary file by the system's own writes, so that
    // a write cut short by a full disk gives its reason (Qt's buffered write
    // reports such a cut as "Unknown error").
    QSaveFile file(FileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return Fail(Error, QtError(file, errno));
    if (const int failed = QmWriteAll(file.handle(), Data))
        return Fail(Error, QmFileErrorText(failed)); // the temporary file goes
    if (::fsync(file.handle()) != 0)
        return Fail(Error, QmFileErrorText(errno));
    errno = 0;
    if (!file.commit())
        return Fail(Error, QtError(file, errno));
    SyncFolder(FileName);
    return true;
}
