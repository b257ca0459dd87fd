#pragma once

// Writing the bytes of a file with the system's own calls, and the reason of
// a write that failed. Qt's buffered writes report a write cut short by a
// full disk as "Unknown error"; these name it.

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstring>
#include <unistd.h>

// The reason for the system's error Code: a full disk in Russian, else the
// system's own text (never a blank).
inline QString QmFileErrorText(int Code)
{
    if (Code == ENOSPC || Code == EDQUOT)
        return QStringLiteral("Нет места на диске");
    return QString::fromLocal8Bit(std::strerror(Code != 0 ? Code : EIO));
}

// Writes all of Bytes to the open file Fd; 0 when done, else the system's
// error (a write that takes no byte counts as a full disk).
inline int QmWriteAll(int Fd, const QByteArray& Bytes)
{
    const char* data = Bytes.constData();
    qint64 left = Bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(Fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno != 0 ? errno : EIO;
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}
