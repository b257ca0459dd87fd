#pragma once

// A small file system of its own for tests of full disks: a tmpfs of a few
// pages mounted on a temporary folder for the fixture's lifetime. Mounting
// needs root (as in CI); elsewhere Mounted() is false and the test skips.

#include <QString>
#include <QTemporaryDir>

class TQmSmallDisk
{
public:
    explicit TQmSmallDisk(int KiloBytes);
    ~TQmSmallDisk();
    TQmSmallDisk(const TQmSmallDisk&) = delete;
    TQmSmallDisk& operator=(const TQmSmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // Why it could not be mounted.
    const QString& Error() const { return m_error; }
    QString File(const QString& Name) const;

    // Fills the disk with a file of its own, then frees all but about Bytes
    // of it (rounded down to whole pages): what a write may still take.
    void LeaveFree(qint64 Bytes);
    // Bytes still free.
    qint64 FreeBytes() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};
