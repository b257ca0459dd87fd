// The direct reader of the program's own archives against libzip: the same
// bytes go to both ways of reading, which must give the same content or the
// same refusal, for the archives the program writes, for archives of other
// shapes and for every kind of damage.

#include "tests/support/QmTestSupport.h"
#include "platform/zip/QmZip.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <zip.h>

namespace {

// Large enough that no archive here hits the size cap unless a test passes its own limit.
constexpr qint64 MaxSize = 64 * 1024 * 1024;

// Packs Content as the single entry "dummy.txt" at the given level; qFatal ends the run, since no
// test can go on without its input.
QByteArray Pack(const QByteArray& Content, int Level = 5)
{
    QmZip::TPackOptions options;
    options.EntryName = QStringLiteral("dummy.txt");
    options.Level = Level;
    QByteArray archive;
    if (!QmZip::PackOneEntry(Content, options, archive))
        qFatal("the archive cannot be made");
    return archive;
}

// An archive of another shape, written by libzip: Setup adds the entries.
QByteArray WriteWithLibzip(const std::function<void(zip_t*)>& Setup)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* output = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(output, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    // The extra reference keeps output alive through zip_close, which writes the archive into it;
    // the bytes are then read back and the reference dropped.
    zip_source_keep(output);
    Setup(archive);
    QByteArray bytes;
    // If writing or reopening fails, the result is an empty byte array, which the tests then treat
    // as one more input.
    if (zip_close(archive) == 0 && zip_source_open(output) == 0) {
        zip_stat_t st;
        zip_source_stat(output, &st);
        bytes.resize(static_cast<qsizetype>(st.size));
        zip_source_read(output, bytes.data(), st.size);
        zip_source_close(output);
    }
    zip_source_free(output);
    return bytes;
}

// Content is not copied: it must stay until the archive is written.
zip_int64_t AddFile(zip_t* Archive, const char* Name, const QByteArray& Content)
{
    zip_source_t* data = zip_source_buffer(Archive, Content.constData(),
                                           static_cast<zip_uint64_t>(Content.size()), 0);
    // Returns the new entry's index, or -1 on failure; ZIP_FL_ENC_GUESS lets libzip decide from
    // the bytes whether the name is UTF-8.
    return zip_file_add(Archive, Name, data, ZIP_FL_ENC_GUESS);
}

// The result of an unpack together with the buffer after it, so two readers are compared on both
// at once.
struct TOutcome
{
    QmZip::TUnpackResult Result;
    QByteArray Content;
    bool operator==(const TOutcome& Other) const
    {
        return Result == Other.Result && Content == Other.Content;
    }
};

// The buffer starts as "before", so the outcome shows whether the reader appended, replaced or
// left the buffer alone.
TOutcome ThroughLibzip(const QByteArray& Archive, qint64 Max = MaxSize)
{
    TOutcome outcome;
    outcome.Content = "before";
    outcome.Result = QmZip::UnpackFilesLibzip(Archive, Max, outcome.Content);
    return outcome;
}

TOutcome ThroughUnpackFiles(const QByteArray& Archive, qint64 Max = MaxSize)
{
    TOutcome outcome;
    outcome.Content = "before";
    outcome.Result = QmZip::UnpackFiles(Archive, Max, outcome.Content);
    return outcome;
}

// Feeds Archive to both ways; counts the inputs the direct reader took.
class TDifferential
{
public:
    // Libzip's result is the reference: UnpackFiles must give the same result and buffer, and
    // whenever the direct reader accepts, libzip must also succeed with the same bytes.
    void Check(const QByteArray& Archive, qint64 Max = MaxSize)
    {
        const TOutcome expected = ThroughLibzip(Archive, Max);
        const TOutcome actual = ThroughUnpackFiles(Archive, Max);
        QByteArray direct;
        // The direct reader writes into an empty buffer, so its output is compared against
        // libzip's with the "before" prefix added.
        if (QmZip::UnpackOwnArchive(Archive, Max, direct)) {
            ++Direct;
            if (expected.Result != QmZip::TUnpackResult::Ok ||
                expected.Content != QByteArray("before") + direct)
                Failures << Archive.toHex();
        }
        // Checked for every input, whether or not the direct reader took it.
        if (!(expected == actual))
            Failures << Archive.toHex();
        // Inputs minus Direct counts the inputs left to libzip alone.
        ++Inputs;
    }

    int Inputs = 0;
    int Direct = 0;
    QStringList Failures;
};

// The archives the program writes.
QList<QByteArray> OwnArchives()
{
    // A fixed seed makes the noise, and so every archive built from it, the same on every run.
    QRandomGenerator random(7);
    QByteArray noise(3000, Qt::Uninitialized);
    for (char& c : noise)
        c = static_cast<char>(random.bounded(256));
    // Content of one byte, multi-byte UTF-8 text, incompressible noise, a long run of one byte,
    // levels 9 and 1 besides the default 5, and no content at all.
    return {Pack("x"),
            Pack(QByteArray("Текст документа. ").repeated(30)),
            Pack(noise),
            Pack(QByteArray(50000, 'a')),
            Pack(QByteArray("level nine ").repeated(50), 9),
            Pack(QByteArray("level one ").repeated(50), 1),
            Pack(QByteArray())};
}

} // namespace

class TestZipDirect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownArchivesAreReadDirectly()
    {
        for (const QByteArray& archive : OwnArchives()) {
            QByteArray direct;
            // The direct reader must accept every archive the program writes, and its content must
            // match libzip's.
            QVERIFY(QmZip::UnpackOwnArchive(archive, MaxSize, direct));
            const TOutcome expected = ThroughLibzip(archive);
            QCOMPARE(expected.Result, QmZip::TUnpackResult::Ok);
            QCOMPARE(QByteArray("before") + direct, expected.Content);
            QVERIFY(ThroughUnpackFiles(archive) == expected);
        }
    }

    void otherShapesGoToLibzip_data()
    {
        QTest::addColumn<QByteArray>("archive");
        // The contents stay until the archive is written.
        const QByteArray text = QByteArray("содержимое ").repeated(20);
        const QByteArray second = "второй";
        // The same content stored instead of deflated.
        QTest::newRow("stored") << WriteWithLibzip([&](zip_t* A) {
            zip_set_file_compression(A, static_cast<zip_uint64_t>(AddFile(A, "a.txt", text)),
                                     ZIP_CM_STORE, 0);
        });
        QTest::newRow("two entries") << WriteWithLibzip([&](zip_t* A) {
            AddFile(A, "a.txt", text);
            AddFile(A, "b.txt", second);
        });
        // A folder entry alone, with no file content.
        QTest::newRow("folder") << WriteWithLibzip([&](zip_t* A) { zip_dir_add(A, "folder", 0); });
        QTest::newRow("folder and file") << WriteWithLibzip([&](zip_t* A) {
            zip_dir_add(A, "folder", 0);
            AddFile(A, "folder/a.txt", text);
        });
        QTest::newRow("archive comment") << WriteWithLibzip([&](zip_t* A) {
            AddFile(A, "a.txt", text);
            zip_set_archive_comment(A, "comment", 7);
        });
        QTest::newRow("entry comment") << WriteWithLibzip([&](zip_t* A) {
            zip_file_set_comment(A, static_cast<zip_uint64_t>(AddFile(A, "a.txt", text)), "c", 1,
                                 0);
        });
        QTest::newRow("UTF-8 name")
            << WriteWithLibzip([&](zip_t* A) { AddFile(A, "документ.txt", text); });
        // An archive with no entries: just the end record.
        QTest::newRow("empty archive") << WriteWithLibzip([](zip_t*) {});
        // Starts with a local header signature but is otherwise text.
        QTest::newRow("no archive") << QByteArray("PK\x03\x04 not really an archive at all, no");
    }

    void otherShapesGoToLibzip()
    {
        QFETCH(QByteArray, archive);
        QByteArray direct;
        // A refusal must leave the buffer empty, so a caller can fall back to libzip without
        // clearing it.
        QVERIFY(!QmZip::UnpackOwnArchive(archive, MaxSize, direct));
        QVERIFY(direct.isEmpty());
        QVERIFY(ThroughUnpackFiles(archive) == ThroughLibzip(archive));
    }

    void sizeCapIsLibzips()
    {
        const QByteArray content(5000, 'z');
        const QByteArray archive = Pack(content);
        // 4999 and 5000 bracket the content's exact size of 5000 bytes, and 0 is the smallest
        // limit.
        for (const qint64 max : {qint64(0), qint64(4999), qint64(5000), qint64(5001)}) {
            const TOutcome expected = ThroughLibzip(archive, max);
            QVERIFY(ThroughUnpackFiles(archive, max) == expected);
            // TooLarge exactly when the limit is below 5000, so a limit equal to the content size
            // succeeds.
            QCOMPARE(expected.Result == QmZip::TUnpackResult::TooLarge, max < 5000);
        }
    }

    // Every header byte set to telling values, every cut, bytes around the
    // archive, and random damage anywhere.
    void damageGivesTheSameResultBothWays()
    {
        TDifferential diff;
        // A fixed seed makes the random damage repeat between runs, so a failure can be
        // reproduced.
        QRandomGenerator random(20240611);
        for (const QByteArray& archive : OwnArchives()) {
            const qsizetype size = archive.size();
            // The central directory's offset is the 4-byte field before the 2-byte comment length
            // that ends the 22-byte end record; that holds here because these archives have no
            // comment.
            const qsizetype directory = qFromLittleEndian<quint32>(archive.constData() + size - 6);
            // Header bytes: the local header with its name and extra field,
            // the central directory and the end record.
            const qsizetype localHeader = 30 +
                                          qFromLittleEndian<quint16>(archive.constData() + 26) +
                                          qFromLittleEndian<quint16>(archive.constData() + 28);
            // The local header is 30 fixed bytes plus the name length stored at offset 26 and the
            // extra-field length stored at offset 28.
            QList<qsizetype> headerBytes;
            for (qsizetype i = 0; i < std::min(localHeader, size); ++i)
                headerBytes << i;
            for (qsizetype i = directory; i < size; ++i)
                headerBytes << i;
            for (const qsizetype i : headerBytes) {
                const char original = archive.at(i);
                // Boundary values and small changes of each header byte; original is a char, so
                // original + 1 on 0x7F and the like wrap when cast back below.
                for (const int value :
                     {0, 1, 0x7F, 0xFF, original + 1, original - 1, original ^ 0x40}) {
                    QByteArray damaged = archive;
                    damaged[i] = static_cast<char>(value);
                    diff.Check(damaged);
                }
            }
            // The step is a three-hundredth of the size, at least 1, so every archive gives about
            // 300 cuts or fewer.
            for (qsizetype cut = 0; cut < size; cut += std::max<qsizetype>(1, size / 300))
                diff.Check(archive.left(cut));
            for (const QByteArray& extra : {QByteArray(1, '\0'), QByteArray("PK\x05\x06"),
                                            QByteArray(22, '\0'), QByteArray("garbage")}) {
                diff.Check(archive + extra);
                diff.Check(extra + archive);
                // Bytes inserted before the directory leave the stored directory offset pointing
                // at the wrong place.
                diff.Check(archive.left(directory) + extra + archive.mid(directory));
            }
            for (int round = 0; round < 800; ++round) {
                QByteArray damaged = archive;
                // bounded(4) gives 0 to 3, so each round flips 1 to 4 bits.
                const int flips = 1 + random.bounded(4);
                for (int f = 0; f < flips; ++f) {
                    const auto at = static_cast<qsizetype>(random.bounded(static_cast<int>(size)));
                    damaged[at] = static_cast<char>(damaged.at(at) ^ (1 << random.bounded(8)));
                }
                diff.Check(damaged);
            }
        }
        // Only the first failing input is printed, as hex.
        QVERIFY2(diff.Failures.isEmpty(), qPrintable(diff.Failures.value(0)));
        // The direct reader took a good part of the damaged inputs (damage to
        // the time fields changes nothing); libzip decided the rest.
        QVERIFY(diff.Direct > 1000);
        // Seven archives, each with header rewrites, cuts, extra bytes and 800 random rounds, give
        // well over 5000 inputs refused by the direct reader.
        QVERIFY(diff.Inputs - diff.Direct > 5000);
    }
};

QM_TEST_MAIN(TestZipDirect)
#include "tst_zipdirect.moc"
