// The direct reader of the archives this program writes: one Deflate entry,
// sizes and CRC in the headers, nothing before the entry or after the central
// directory. It reads the end record, the central and the local header itself
// and inflates with one zlib stream per thread, kept for the next archive.
// Anything it does not expect goes to libzip, so whatever it accepts libzip
// would accept with the same content, and every refusal is libzip's own.

#include "platform/zip/QmZip.h"

#include <zlib.h>

#include <QtEndian>
#include <cstring>
#include <sys/stat.h>

namespace QmZip {

namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr qsizetype LocalSize = 30;
constexpr qsizetype CentralSize = 46;
constexpr qsizetype EndSize = 22;
constexpr quint16 MethodDeflate = 8;
// Bits 1 and 2 only tell the Deflate level; any other bit (encryption, data
// descriptor, UTF-8 names, ...) leaves the archive to libzip.
constexpr quint16 PlainFlags = 0x0006;
constexpr quint16 Zip64ExtraId = 0x0001;
constexpr quint32 Zip64Marker = 0xFFFFFFFF;
// Deflate cannot expand its input more than about 1032 times.
constexpr quint64 MaxDeflateRatio = 1100;
constexpr quint8 HostDos = 0;
constexpr quint8 HostUnix = 3;
constexpr quint8 HostNtfs = 10;
constexpr quint8 HostVfat = 14;
constexpr quint32 DosDirectoryAttribute = 0x10;

quint16 U16(const uchar* P)
{
    return qFromLittleEndian<quint16>(P);
}

quint32 U32(const uchar* P)
{
    return qFromLittleEndian<quint32>(P);
}

// Extra fields made of whole records, none of them Zip64 sizes.
bool PlainExtraFields(const uchar* P, qsizetype Size)
{
    while (Size >= 4) {
        const quint16 id = U16(P);
        const qsizetype length = U16(P + 2);
        if (id == Zip64ExtraId || length > Size - 4)
            return false;
        P += 4 + length;
        Size -= 4 + length;
    }
    return Size == 0;
}

// Whether an end record or Zip64 locator signature starts in the Size bytes
// at Data.
bool HasEndSignature(const uchar* Data, qsizetype Size)
{
    const uchar* end = Data + Size;
    for (const uchar* p = Data; end - p >= 4;) {
        p = static_cast<const uchar*>(std::memchr(p, 'P', static_cast<size_t>(end - p - 3)));
        if (!p)
            return false;
        if (p[1] == 'K' && ((p[2] == 5 && p[3] == 6) || (p[2] == 6 && p[3] == 7)))
            return true;
        ++p;
    }
    return false;
}

bool IsFolderEntry(const uchar* Name, qsizetype NameSize, quint16 MadeBy, quint32 Attributes)
{
    const uchar last = Name[NameSize - 1];
    if (last == '/' || last == '\\')
        return true;
    const quint8 host = static_cast<quint8>(MadeBy >> 8);
    if (host == HostUnix)
        return ((Attributes >> 16) & S_IFMT) == S_IFDIR;
    if (host == HostDos || host == HostNtfs || host == HostVfat)
        return (Attributes & DosDirectoryAttribute) != 0;
    return false;
}

// One raw-Deflate stream per thread, reset for each archive.
class TInflater
{
public:
    TInflater()
    {
        std::memset(&m_stream, 0, sizeof m_stream);
        m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
    }
    ~TInflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    // Inflates Input into Output: true when the stream ends exactly with the
    // input and gives exactly Size bytes.
    bool InflateExactly(const uchar* Input, quint32 InputSize, quint32 Size, QByteArray& Output)
    {
        if (!m_ready || inflateReset(&m_stream) != Z_OK)
            return false;
        // One spare byte catches a stream that holds more than declared.
        QByteArray output(static_cast<qsizetype>(Size) + 1, Qt::Uninitialized);
        m_stream.next_in = const_cast<uchar*>(Input);
        m_stream.avail_in = InputSize;
        m_stream.next_out = reinterpret_cast<uchar*>(output.data());
        m_stream.avail_out = Size + 1;
        const int rc = inflate(&m_stream, Z_FINISH);
        if (rc != Z_STREAM_END || m_stream.avail_in != 0 || m_stream.total_out != Size)
            return false;
        output.truncate(static_cast<qsizetype>(Size));
        Output = std::move(output);
        return true;
    }

private:
    z_stream m_stream;
    bool m_ready = false;
};

TInflater& ThreadInflater()
{
    thread_local TInflater inflater;
    return inflater;
}

} // namespace

bool UnpackOwnArchive(const QByteArray& Archive, qint64 MaxSize, QByteArray& Content)
{
    const auto* data = reinterpret_cast<const uchar*>(Archive.constData());
    const qsizetype size = Archive.size();
    if (size < LocalSize + CentralSize + EndSize)
        return false;

    // The end record closes the archive, without a comment; no other end
    // record signature anywhere before it, which libzip might take instead,
    // and no Zip64 locator.
    const qsizetype endOffset = size - EndSize;
    const uchar* end = data + endOffset;
    if (U32(end) != EndSignature || U16(end + 4) != 0 || U16(end + 6) != 0 || U16(end + 8) != 1 ||
        U16(end + 10) != 1 || U16(end + 20) != 0)
        return false;
    if (HasEndSignature(data, endOffset))
        return false;
    const quint32 directorySize = U32(end + 12);
    const quint32 directoryOffset = U32(end + 16);
    if (static_cast<quint64>(directoryOffset) + directorySize != static_cast<quint64>(endOffset))
        return false;

    // The one central header fills the directory.
    const uchar* central = data + directoryOffset;
    if (directorySize < CentralSize || U32(central) != CentralSignature)
        return false;
    const quint16 madeBy = U16(central + 4);
    const quint16 flags = U16(central + 8);
    const quint16 method = U16(central + 10);
    const quint32 crc = U32(central + 16);
    const quint32 packedSize = U32(central + 20);
    const quint32 unpackedSize = U32(central + 24);
    const quint16 nameSize = U16(central + 28);
    const quint16 extraSize = U16(central + 30);
    const quint16 commentSize = U16(central + 32);
    const quint16 disk = U16(central + 34);
    const quint32 attributes = U32(central + 38);
    const quint32 localOffset = U32(central + 42);
    if ((flags & ~PlainFlags) != 0 || method != MethodDeflate || commentSize != 0 || disk != 0 ||
        nameSize == 0 || localOffset != 0 || packedSize == Zip64Marker ||
        unpackedSize == Zip64Marker ||
        CentralSize + nameSize + extraSize != static_cast<qsizetype>(directorySize))
        return false;
    const uchar* name = central + CentralSize;
    if (!PlainExtraFields(name + nameSize, extraSize) ||
        IsFolderEntry(name, nameSize, madeBy, attributes))
        return false;
    if (unpackedSize > static_cast<quint64>(std::max<qint64>(MaxSize, 0)) ||
        unpackedSize > static_cast<quint64>(packedSize) * MaxDeflateRatio + 1024)
        return false;

    // The local header repeats the central one; the data fills the space up
    // to the directory.
    const uchar* local = data;
    const quint16 localNameSize = U16(local + 26);
    const quint16 localExtraSize = U16(local + 28);
    const qsizetype dataOffset = LocalSize + localNameSize + localExtraSize;
    if (U32(local) != LocalSignature || U16(local + 6) != flags || U16(local + 8) != method ||
        U32(local + 14) != crc || U32(local + 18) != packedSize ||
        U32(local + 22) != unpackedSize || localNameSize != nameSize ||
        dataOffset + static_cast<qsizetype>(packedSize) !=
            static_cast<qsizetype>(directoryOffset) ||
        std::memcmp(local + LocalSize, name, nameSize) != 0 ||
        !PlainExtraFields(local + LocalSize + nameSize, localExtraSize))
        return false;

    QByteArray unpacked;
    if (!ThreadInflater().InflateExactly(data + dataOffset, packedSize, unpackedSize, unpacked))
        return false;
    const auto* bytes = reinterpret_cast<const Bytef*>(unpacked.constData());
    if (crc32(crc32(0L, Z_NULL, 0), bytes, unpackedSize) != crc)
        return false;
    Content = std::move(unpacked);
    return true;
}

} // namespace QmZip
