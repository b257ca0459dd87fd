#pragma once

// Zip archives in memory (the published PKZIP format, over libzip and zlib):
// packing one file entry and reading back the contents of every file entry.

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
// (0 or more) caps the total size of what is unpacked. An archive of the kind
// PackOneEntry writes is read directly (UnpackOwnArchive), any other through
// libzip (UnpackFilesLibzip): the result is the same either way.
TUnpackResult UnpackFiles(const QByteArray& Archive, qint64 MaxSize, QByteArray& Content,
                          QString* Error = nullptr);

// UnpackFiles through libzip alone.
TUnpackResult UnpackFilesLibzip(const QByteArray& Archive, qint64 MaxSize, QByteArray& Content,
                                QString* Error = nullptr);

// The direct reader of the archives PackOneEntry writes: one Deflate entry
// that is no folder, at the start, with its sizes and CRC in both headers,
// the central directory right after its data and the end record last, with no
// comment, encryption, data descriptor or Zip64 record, and an unpacked size
// within MaxSize. For such an archive whose data inflates to exactly the
// declared size and CRC it sets Content to the entry's content and returns
// true; for anything else it returns false and leaves Content alone (libzip
// then decides).
bool UnpackOwnArchive(const QByteArray& Archive, qint64 MaxSize, QByteArray& Content);

} // namespace QmZip
