#pragma once

// The codec of the stored rich-text columns (module uDBObjects). A document is
// stored packed into a one-entry Zip archive ("dummy.txt", Deflate level 5)
// and then enciphered with XXTEA under the key text of the build; an empty
// document is stored as an empty blob. The database layer runs EncodeBlob on a
// copy of every stream it binds to a blob parameter and DecodeBlob on every
// blob it reads, so the rest of the program only sees plain documents. No
// routine here raises or reports to the user: a failing stage leaves the
// stream as it was, which keeps the two stages independent (a blob that was
// enciphered but not packed reads back as the document itself).

#include "foundation/uQmGlobalsObject.h"

#include <QByteArray>
#include <QString>

// The two stages; a stage switched off is skipped when writing and reading.
inline constexpr bool BlobZipEnabled = true;
inline constexpr bool BlobCipherEnabled = true;

// The entry name of the archive of a stored document.
inline const QString BlobEntryName = QStringLiteral("dummy.txt");

// A stored document that would unpack to more than this reads as empty (and a
// log line says so), so a damaged or hostile blob cannot exhaust memory.
inline constexpr qint64 MaxBlobDocumentSize = 64 * 1024 * 1024;

// The cipher's key text, a setting of the build. Only its first 16 bytes take
// part in the cipher.
QByteArray BlobKeyText();

// Archive routines ----------------------------------------------------------

// Writes to Dest the archive of Source's content under EntryName. False (Dest
// untouched) for an empty Source or a failure.
bool ZipToStream(const TQmMemoryStream& Source, TQmMemoryStream& Dest, const QString& EntryName);
// Replaces the content by its archive (entry "dummy.txt"); unchanged on failure.
bool ZipStream(TQmMemoryStream& Stream);
// Appends to Dest the content of every file entry of the archive in Source, in
// archive order. False (Dest untouched) for an empty Source, bytes that are no
// archive, or contents beyond MaxBlobDocumentSize.
bool UnzipToStream(const TQmMemoryStream& Source, TQmMemoryStream& Dest);
// Replaces the content by what the archive holds. Unchanged when it is no
// archive; emptied, with a log line, when it would unpack beyond
// MaxBlobDocumentSize.
bool UnzipStream(TQmMemoryStream& Stream, const QString& Sender = QString());

// Hooks -------------------------------------------------------------------------

// Sender names the blob parameter or field (used only in the log line).
void EncodeBlob(const QString& Sender, TQmMemoryStream& Stream);
void DecodeBlob(const QString& Sender, TQmMemoryStream& Stream);

// The same with the stages and the key given explicitly.
void EncodeBlobStages(TQmMemoryStream& Stream, bool ZipStage, bool CipherStage,
                      const QByteArray& Key);
void DecodeBlobStages(TQmMemoryStream& Stream, bool ZipStage, bool CipherStage,
                      const QByteArray& Key, const QString& Sender = QString());

// Installs DecodeBlob as the database layer's read hook and EncodeBlob as its
// write hook; run once at start-up.
void InstallBlobCodec();
