// The direct reader of the program's own archives against libzip: an archive
// the direct reader accepts is one libzip accepts with the same content, a
// refusal leaves the content alone, and the reader in use (direct first,
// libzip for the rest) always gives libzip's result.

#include "fuzz/targets/QmFuzzTargets.h"

#include "platform/zip/QmZip.h"

int QmFuzzZipDirect(const uint8_t* Data, size_t Size)
{
    QmFuzzInit();
    const QByteArray archive(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    constexpr qint64 MaxSize = 1024 * 1024;

    QByteArray direct;
    const bool accepted = QmZip::UnpackOwnArchive(archive, MaxSize, direct);
    QByteArray libzip;
    const QmZip::TUnpackResult libzipResult =
        QmZip::UnpackFilesLibzip(archive, MaxSize, libzip);
    if (accepted) {
        QmFuzzCheck(libzipResult == QmZip::TUnpackResult::Ok,
                    "the direct reader accepted an archive libzip refuses");
        QmFuzzCheck(direct == libzip, "the direct reader and libzip unpacked different contents");
    } else {
        QmFuzzCheck(direct.isEmpty(), "a refusal of the direct reader set the content");
    }

    QByteArray content;
    QmFuzzCheck(QmZip::UnpackFiles(archive, MaxSize, content) == libzipResult && content == libzip,
                "unpacking gave another result than libzip");
    return 0;
}
