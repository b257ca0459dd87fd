// Decoding stored documents: 50,000 documents of a few hundred bytes to a few
// kilobytes, as the catalogue holds them. The archives alone through libzip
// and through the direct reader, and the whole decoding (deciphering, then
// unpacking) the older way (word arrays and libzip) against the codec's.

#include "bench/QmBench.h"
#include "platform/QmError.h"
#include "foundation/uDBObjectsCodec.h"
#include "foundation/uXXTEA.h"
#include "platform/zip/QmZip.h"

#include <QRandomGenerator>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDocuments = 50000;

// Documents as the catalogue holds them, stored the way the program stores
// them; a few distinct ones repeated, since packing is not what is measured.
std::vector<QByteArray> StoredDocuments()
{
    QRandomGenerator random(5);
    std::vector<QByteArray> distinct;
    for (int i = 0; i < 64; ++i) {
        const QString text = QStringLiteral("Задание номер %1 для ребёнка, с пояснением. ").arg(i);
        TQmMemoryStream stream(text.repeated(1 + random.bounded(60)).toUtf8());
        EncodeBlob(QString(), stream);
        distinct.push_back(stream.Bytes());
    }
    std::vector<QByteArray> documents;
    documents.reserve(kDocuments);
    for (int i = 0; i < kDocuments; ++i)
        documents.push_back(distinct[static_cast<size_t>(i) % distinct.size()]);
    return documents;
}

void Expect(bool Condition, const char* What)
{
    if (!Condition)
        throw EQmError(QStringLiteral("unexpected result: ") + QString::fromLatin1(What));
}

} // namespace

QM_BENCHMARK(blob_decode)
{
    const std::vector<QByteArray> stored = StoredDocuments();
    const QByteArray key = BlobKeyText();
    std::vector<QByteArray> archives;
    archives.reserve(stored.size());
    for (const QByteArray& document : stored)
        archives.push_back(DecryptStr(document, key));
    qint64 total = 0;

    const double libzip = Context.Best(Context.Rounds, [&](int) {
        total = 0;
        for (const QByteArray& archive : archives) {
            QByteArray content;
            Expect(QmZip::UnpackFilesLibzip(archive, MaxBlobDocumentSize, content) ==
                       QmZip::TUnpackResult::Ok,
                   "libzip");
            total += content.size();
        }
    });
    const qint64 libzipTotal = total;
    const double direct = Context.Best(Context.Rounds, [&](int) {
        total = 0;
        for (const QByteArray& archive : archives) {
            QByteArray content;
            Expect(QmZip::UnpackOwnArchive(archive, MaxBlobDocumentSize, content), "direct");
            total += content.size();
        }
    });
    Expect(total == libzipTotal, "the same contents");

    const double older = Context.Best(Context.Rounds, [&](int) {
        for (const QByteArray& document : stored) {
            QByteArray content;
            QmZip::UnpackFilesLibzip(DecryptStr(document, key), MaxBlobDocumentSize, content);
        }
    });
    const double codec = Context.Best(Context.Rounds, [&](int) {
        total = 0;
        for (const QByteArray& document : stored) {
            TQmMemoryStream stream(document);
            DecodeBlob(QString(), stream);
            total += stream.Size();
        }
    });
    Expect(total == libzipTotal, "the codec's contents");

    std::printf("  %d documents, %.1f MB unpacked\n", kDocuments, libzipTotal / 1048576.0);
    std::printf("  %-36s libzip %9.1f ms   direct %8.1f ms   ratio %6.1f\n", "archives", libzip,
                direct, direct > 0 ? libzip / direct : 0.0);
    std::printf("  %-36s older  %9.1f ms   codec  %8.1f ms   ratio %6.1f\n",
                "deciphered and unpacked", older, codec, codec > 0 ? older / codec : 0.0);
    std::printf("blob_decode: libzip_ms=%.0f direct_ms=%.0f older_codec_ms=%.0f codec_ms=%.0f\n",
                libzip, direct, older, codec);
    std::fflush(stdout);
}
