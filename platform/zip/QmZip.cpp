/*
 * Builds and reads zip archives held wholly in memory through libzip. Packing opens an archive
 * over an empty growable buffer source that is kept alive past zip_close. It adds one Deflate
 * entry whose content buffer is borrowed, sets its level, MS-DOS attributes, MS-DOS time and an
 * NTFS time extra field, then reads the finished bytes back out of that buffer. Unpacking first
 * tries UnpackOwnArchive; otherwise it opens the bytes read-only, skips folder entries and appends
 * each file's bytes while counting them against the size limit. Error texts come from libzip and
 * reach the optional Error string only when one is given.
 */
#include "platform/zip/QmZip.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <sys/stat.h>

namespace QmZip {

namespace {

// Header ID under which the NTFS time extra field is stored, in both the local and the central
// header.
constexpr zip_uint16_t NtfsExtraFieldId = 0x000A;
// MS-DOS directory attribute bit, tested by IsFolder for DOS, NTFS and VFAT host systems.
constexpr quint32 DosAttrDirectory = 0x10;

// Writes Text only when the caller passed an Error pointer, so every failure path accepts a null
// Error.
void SetError(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
}

QString ErrorText(zip_error_t* Error)
{
    return QString::fromLocal8Bit(zip_error_strerror(Error));
}

QString ArchiveErrorText(zip_t* Archive)
{
    return QString::fromLocal8Bit(zip_strerror(Archive));
}

// 100-nanosecond intervals since 1 January 1601 (UTC).
quint64 ToFileTime(const QDateTime& Time)
{
    // Milliseconds from 1601 to 1970; for example, Unix time 0 gives (0 + 11644473600000) × 10000
    // = 116444736000000000 intervals.
    constexpr qint64 EpochDifferenceMs = 11644473600000LL;
    return static_cast<quint64>(Time.toMSecsSinceEpoch() + EpochDifferenceMs) * 10000u;
}

// Writes the low Bytes bytes of Value least significant first, the byte order of zip fields;
// Offset + Bytes must stay within 32.
void PutLe(std::array<zip_uint8_t, 32>& Buffer, size_t Offset, quint64 Value, int Bytes)
{
    for (int i = 0; i < Bytes; ++i)
        Buffer[Offset + static_cast<size_t>(i)] = static_cast<zip_uint8_t>(Value >> (8 * i));
}

// The NTFS time field: reserved word, then tag 1 with modification, access and
// creation time.
std::array<zip_uint8_t, 32> NtfsTimes(const QDateTime& Modified, const QDateTime& Created)
{
    // Layout: bytes 0–3 stay zero (reserved), 4–5 hold tag 1, 6–7 the tag size 24, then three
    // 8-byte times at 8, 16 and 24, so 4 + 2 + 2 + 24 = 32 bytes. The access time repeats the
    // modification time.
    std::array<zip_uint8_t, 32> field{};
    PutLe(field, 4, 1, 2);
    PutLe(field, 6, 24, 2);
    PutLe(field, 8, ToFileTime(Modified), 8);
    PutLe(field, 16, ToFileTime(Modified), 8);
    PutLe(field, 24, ToFileTime(Created), 8);
    return field;
}

// Reads the whole content of a closed buffer source.
bool ReadSource(zip_source_t* Source, QByteArray& Bytes, QString* Error)
{
    if (zip_source_open(Source) < 0) {
        SetError(Error, ErrorText(zip_source_error(Source)));
        return false;
    }
    QByteArray result;
    std::array<char, 65536> chunk{};
    bool ok = true;
    for (;;) {
        // Reads in 64 KiB chunks until a zero-length read marks the end; a negative count is an
        // error.
        const zip_int64_t n = zip_source_read(Source, chunk.data(), chunk.size());
        if (n < 0) {
            SetError(Error, ErrorText(zip_source_error(Source)));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        result.append(chunk.data(), static_cast<qsizetype>(n));
    }
    zip_source_close(Source);
    // Bytes is replaced only after a complete read, so a failed read leaves the caller's buffer as
    // it was.
    if (ok)
        Bytes = result;
    return ok;
}

bool IsFolder(zip_t* Archive, zip_uint64_t Index, const char* Name)
{
    // A null name counts as empty. A trailing slash or backslash marks a folder whatever the
    // attributes say.
    const QByteArray name(Name ? Name : "");
    if (name.endsWith('/') || name.endsWith('\\'))
        return true;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Without readable external attributes the entry is treated as a file.
    if (zip_file_get_external_attributes(Archive, Index, 0, &opsys, &attributes) < 0)
        return false;
    // Unix hosts keep the st_mode bits in the upper 16 bits of the external attributes.
    if (opsys == ZIP_OPSYS_UNIX)
        return ((attributes >> 16) & S_IFMT) == S_IFDIR;
    if (opsys == ZIP_OPSYS_DOS || opsys == ZIP_OPSYS_WINDOWS_NTFS || opsys == ZIP_OPSYS_VFAT)
        return (attributes & DosAttrDirectory) != 0;
    return false;
}

} // namespace

bool PackOneEntry(const QByteArray& Content, const TPackOptions& Options, QByteArray& Archive,
                  QString* Error)
{
    // Invalid times in Options fall back to one shared current time, so an entry given neither
    // time gets equal modification and creation times.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime modified = Options.ModificationTime.isValid() ? Options.ModificationTime : now;
    const QDateTime created = Options.CreationTime.isValid() ? Options.CreationTime : now;

    zip_error_t error;
    zip_error_init(&error);
    // An empty growable buffer with no initial data; ZIP_TRUNCATE then starts a new archive in it.
    zip_source_t* output = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!output) {
        SetError(Error, ErrorText(&error));
        zip_error_fini(&error);
        return false;
    }
    zip_t* archive = zip_open_from_source(output, ZIP_TRUNCATE, &error);
    if (!archive) {
        SetError(Error, ErrorText(&error));
        zip_error_fini(&error);
        // The archive was never created, so it never took ownership and the source is freed here.
        zip_source_free(output);
        return false;
    }
    zip_error_fini(&error);
    // The output buffer must outlive the archive object to be read afterwards.
    zip_source_keep(output);

    bool ok = false;
    // The content buffer is not copied: it stays valid until zip_close.
    zip_source_t* data = zip_source_buffer(archive, Content.constData(),
                                           static_cast<zip_uint64_t>(Content.size()), 0);
    if (data) {
        const QByteArray name = Options.EntryName.toUtf8();
        const zip_int64_t index = zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller and must be freed.
            zip_source_free(data);
        } else {
            const auto i = static_cast<zip_uint64_t>(index);
            const auto ntfs = NtfsTimes(modified, created);
            // The && chain stops at the first setter that fails, leaving ok false.
            ok = zip_set_file_compression(archive, i, ZIP_CM_DEFLATE,
                                          static_cast<zip_uint32_t>(Options.Level)) == 0 &&
                 zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_DOS,
                                                  Options.DosAttributes) == 0 &&
                 zip_file_set_mtime(archive, i, static_cast<time_t>(modified.toSecsSinceEpoch()),
                                    0) == 0 &&
                 zip_file_extra_field_set(archive, i, NtfsExtraFieldId, ZIP_EXTRA_FIELD_NEW,
                                          ntfs.data(), static_cast<zip_uint16_t>(ntfs.size()),
                                          ZIP_FL_LOCAL | ZIP_FL_CENTRAL) == 0;
        }
    }
    // zip_close writes the archive into output. On any failure before or during it, the error text
    // comes from the archive and the archive is discarded, so no partial bytes reach Archive.
    if (ok && zip_close(archive) == 0) {
        ok = ReadSource(output, Archive, Error);
    } else {
        SetError(Error, ArchiveErrorText(archive));
        zip_discard(archive);
        ok = false;
    }
    // Releases the reference taken by zip_source_keep on every path after the archive was opened.
    zip_source_free(output);
    return ok;
}

TUnpackResult UnpackFiles(const QByteArray& Archive, qint64 MaxSize, QByteArray& Content,
                          QString* Error)
{
    QByteArray content;
    // A separate buffer keeps Content untouched when the direct reader refuses the archive and
    // libzip has to try.
    if (UnpackOwnArchive(Archive, MaxSize, content)) {
        Content.append(content);
        return TUnpackResult::Ok;
    }
    return UnpackFilesLibzip(Archive, MaxSize, Content, Error);
}

TUnpackResult UnpackFilesLibzip(const QByteArray& Archive, qint64 MaxSize, QByteArray& Content,
                                QString* Error)
{
    // A negative limit is treated as 0, which lets only empty entries through.
    MaxSize = std::max<qint64>(MaxSize, 0);
    if (Archive.isEmpty()) {
        SetError(Error, QStringLiteral("empty archive"));
        return TUnpackResult::Failed;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The caller's bytes are read in place without copying, so Archive must stay unchanged until
    // zip_discard.
    zip_source_t* source = zip_source_buffer_create(
        Archive.constData(), static_cast<zip_uint64_t>(Archive.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        SetError(Error, ErrorText(&error));
        zip_error_fini(&error);
        if (source)
            zip_source_free(source);
        return TUnpackResult::Failed;
    }
    zip_error_fini(&error);

    TUnpackResult result = TUnpackResult::Ok;
    QString failure;
    QByteArray unpacked;
    std::array<char, 65536> chunk{};
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Stops at the first entry that fails or exceeds the limit; later entries are not read.
    for (zip_int64_t e = 0; e < count && result == TUnpackResult::Ok; ++e) {
        const auto index = static_cast<zip_uint64_t>(e);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) < 0) {
            result = TUnpackResult::Failed;
            failure = ArchiveErrorText(archive);
            break;
        }
        if (IsFolder(archive, index, stat.name))
            continue;
        // The declared size is checked first; the bytes actually read are
        // counted as well, in case the declaration lies.
        if ((stat.valid & ZIP_STAT_SIZE) &&
            stat.size > static_cast<zip_uint64_t>(MaxSize - unpacked.size())) {
            // Example: MaxSize 100 with 60 bytes already unpacked rejects an entry declaring 50
            // bytes before it is opened.
            result = TUnpackResult::TooLarge;
            break;
        }
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (!file) {
            result = TUnpackResult::Failed;
            failure = ArchiveErrorText(archive);
            break;
        }
        for (;;) {
            const zip_int64_t n = zip_fread(file, chunk.data(), chunk.size());
            if (n < 0) {
                result = TUnpackResult::Failed;
                failure = QString::fromLocal8Bit(zip_file_strerror(file));
                break;
            }
            if (n == 0)
                break;
            // Checked before appending, so unpacked never grows past MaxSize even when an entry's
            // declared size was missing or too small.
            if (n > MaxSize - unpacked.size()) {
                result = TUnpackResult::TooLarge;
                break;
            }
            unpacked.append(chunk.data(), static_cast<qsizetype>(n));
        }
        zip_fclose(file);
    }
    if (result == TUnpackResult::Failed)
        SetError(Error, failure);
    else if (result == TUnpackResult::TooLarge)
        SetError(Error, QStringLiteral("unpacked size exceeds %1 bytes").arg(MaxSize));
    // Discarding the archive also frees its source.
    zip_discard(archive);
    // Content gets the bytes only on Ok; otherwise the partly filled unpacked buffer is dropped.
    if (result == TUnpackResult::Ok)
        Content.append(unpacked);
    return result;
}

} // namespace QmZip
