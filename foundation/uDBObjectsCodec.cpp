/*
 * Packs and enciphers blob streams on write, and undoes the two stages in reverse order on read.
 * EncodeBlob and DecodeBlob apply the build's stage switches and key through EncodeBlobStages and
 * DecodeBlobStages, and InstallBlobCodec hands them to the database layer as hooks. The archive
 * routines return false on failure, catching allocation failure rather than raising. A failed
 * stage leaves the stream as it was, except that an archive too large to unpack empties it.
 */
#include "foundation/uDBObjectsCodec.h"

#include "foundation/uQmGlobalsLog.h"
#include "foundation/uQmIBDatabaseHooks.h"
#include "foundation/uXXTEA.h"
#include "platform/zip/QmZip.h"

#include <new>

#ifndef QM_BLOB_KEY_TEXT
#error "QM_BLOB_KEY_TEXT (the cipher's key text) must be defined by the build"
#endif

namespace {

// What the archive in Source holds, in Content.
QmZip::TUnpackResult Unzip(const TQmMemoryStream& Source, QByteArray& Content)
{
    // An empty stream is never treated as an archive, so UnzipStream leaves an empty blob empty.
    if (Source.Size() == 0)
        return QmZip::TUnpackResult::Failed;
    try {
        // The unpacker gets the size limit, so an oversize archive comes back as TooLarge.
        return QmZip::UnpackFiles(Source.Bytes(), MaxBlobDocumentSize, Content);
    } catch (const std::bad_alloc&) {
        return QmZip::TUnpackResult::Failed;
    }
}

} // namespace

QByteArray BlobKeyText()
{
    return QByteArrayLiteral(QM_BLOB_KEY_TEXT);
}

bool ZipToStream(const TQmMemoryStream& Source, TQmMemoryStream& Dest, const QString& EntryName)
{
    // An empty document skips packing, so it is stored as an empty blob.
    if (Source.Size() == 0)
        return false;
    try {
        QmZip::TPackOptions options;
        options.EntryName = EntryName;
        options.Level = 5;
        options.DosAttributes = QmZip::DosAttrArchive;
        options.ModificationTime = QDateTime::currentDateTime();
        options.CreationTime = options.ModificationTime;
        QByteArray archive;
        // Dest is set only after the whole archive is built, so a failed pack leaves it untouched.
        if (!QmZip::PackOneEntry(Source.Bytes(), options, archive))
            return false;
        Dest.SetBytes(archive);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ZipStream(TQmMemoryStream& Stream)
{
    TQmMemoryStream archive;
    if (!ZipToStream(Stream, archive, BlobEntryName))
        return false;
    Stream.SetBytes(archive.Bytes());
    return true;
}

bool UnzipToStream(const TQmMemoryStream& Source, TQmMemoryStream& Dest)
{
    QByteArray content;
    if (Unzip(Source, content) != QmZip::TUnpackResult::Ok)
        return false;
    try {
        // Moving to the end makes the write append after what Dest already holds.
        Dest.SetPosition(Dest.Size());
        Dest.Write(content);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool UnzipStream(TQmMemoryStream& Stream, const QString& Sender)
{
    QByteArray content;
    switch (Unzip(Stream, content)) {
    case QmZip::TUnpackResult::Ok:
        Stream.SetBytes(content);
        return true;
    case QmZip::TUnpackResult::TooLarge:
        // The packed bytes are dropped, so the caller reads an empty document.
        Stream.Clear();
        if (Logger)
            Logger->Log(QStringLiteral("Документ из поля %1 больше %2 МБ после распаковки "
                                       "и прочитан пустым")
                            .arg(Sender, QString::number(MaxBlobDocumentSize / (1024 * 1024))),
                        6, ltFile);
        return false;
    case QmZip::TUnpackResult::Failed:
        // Bytes that are no archive stay as read, so a blob that was never packed reads back as
        // itself.
        break;
    }
    return false;
}

void EncodeBlobStages(TQmMemoryStream& Stream, bool ZipStage, bool CipherStage,
                      const QByteArray& Key)
{
    if (ZipStage)
        ZipStream(Stream);
    if (CipherStage)
        EncryptStream(Stream, Key);
}

void DecodeBlobStages(TQmMemoryStream& Stream, bool ZipStage, bool CipherStage,
                      const QByteArray& Key, const QString& Sender)
{
    // Packing comes before enciphering on write, so reading deciphers first and unpacks second.
    if (CipherStage)
        DecryptStream(Stream, Key);
    if (ZipStage)
        UnzipStream(Stream, Sender);
}

void EncodeBlob(const QString& Sender, TQmMemoryStream& Stream)
{
    Q_UNUSED(Sender);
    EncodeBlobStages(Stream, BlobZipEnabled, BlobCipherEnabled, BlobKeyText());
}

void DecodeBlob(const QString& Sender, TQmMemoryStream& Stream)
{
    DecodeBlobStages(Stream, BlobZipEnabled, BlobCipherEnabled, BlobKeyText(), Sender);
}

void InstallBlobCodec()
{
    BlobReadHook = DecodeBlob;
    BlobWriteHook = EncodeBlob;
}
