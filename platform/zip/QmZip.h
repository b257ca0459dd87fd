#pragma once

// Zip archives in memory (the published PKZIP format, over libzip): packing
// one file entry and reading back the contents of every file entry.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace QmZip {

// MS-DOS file attribute "archive".
inline constexpr quint32 DosAttrArchive = 0x20;

// How the one entry of a packed archive is written.
struct TPackOptions
{
    QString EntryName;
    // Deflate level, 1 (fastest) to 9 (smallest).
    int Level = 5;
    // MS-DOS attributes of the entry.
    quint32 DosAttributes = DosAttrArchive;
    // Stored as the entry's MS-DOS time and, with the creation time, in an NTFS
    // time field; the current time when invalid.
    QDateTime ModificationTime;
    QDateTime CreationTime;
};

// Packs Content as the one Deflate entry of a new archive. False (Archive
// untouched, Error set when given) when anything fails.
bool PackOneEntry(const QByteArray& Content, const TPackOptions& Options, QByteArray& Archive,
                  QString* Error = nullptr);

enum class TUnpackResult
{
    Ok,
    // Not a readable archive, or an entry that cannot be read.
    Failed,
    // The contents would exceed the size limit.
    TooLarge,
};

// Appends to Content the contents of every entry that is not a folder, in
// archive order. Content is left as it was unless the result is Ok. MaxSize
// (0 or more) caps the total size of what is unpacked.
TUnpackResult UnpackFiles(const QByteArray& Archive, qint64 MaxSize, QByteArray& Content,
                          QString* Error = nullptr);

} // namespace QmZip
