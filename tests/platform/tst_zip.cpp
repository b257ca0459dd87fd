// One-entry Zip archives in memory.

#include "platform/zip/QmZip.h"
#include "tests/support/QmTestSupport.h"

#include <zip.h>

namespace {

struct TEntryInfo
{
    QString Name;
    int Method = -1;
    quint8 OpSys = 0xFF;
    quint32 Attributes = 0;
    qint64 MTime = 0;
    QByteArray Ntfs;
    QByteArray Content;
};

// Every entry of an archive as libzip reads it.
QList<TEntryInfo> ReadEntries(const QByteArray& Archive)
{
    QList<TEntryInfo> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The last-but-one argument 0 tells libzip not to free the buffer, which stays owned by the
    // QByteArray; Archive is a const reference, so it lives for the whole call.
    zip_source_t* source = zip_source_buffer_create(
        Archive.constData(), static_cast<zip_uint64_t>(Archive.size()), 0, &error);
    // ZIP_CHECKCONS makes libzip check that the central directory agrees with the local headers,
    // so an archive whose two copies of an entry's fields differ fails to open here.
    zip_t* za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!za) {
        // When the open fails the source has not passed to an archive, so it is freed here; after
        // a successful open zip_discard releases it instead.
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_index(za, index, 0, &st);
        TEntryInfo info;
        info.Name = QString::fromUtf8(st.name);
        info.Method = st.comp_method;
        info.MTime = st.mtime;
        // On failure this leaves OpSys at 0xFF and Attributes at 0, the struct's defaults, which
        // no passing comparison expects.
        zip_file_get_external_attributes(za, index, 0, &info.OpSys, &info.Attributes);
        zip_uint16_t length = 0;
        const zip_uint8_t* ntfs =
            zip_file_extra_field_get_by_id(za, index, 0x000A, 0, &length, ZIP_FL_LOCAL);
        if (ntfs)
            info.Ntfs = QByteArray(reinterpret_cast<const char*>(ntfs), length);
        if (zip_file_t* file = zip_fopen_index(za, index, 0)) {
            // st.size is the uncompressed size, so Content holds exactly the unpacked bytes; if
            // the entry cannot be opened Content stays empty.
            info.Content.resize(static_cast<qsizetype>(st.size));
            zip_fread(file, info.Content.data(), st.size);
            zip_fclose(file);
        }
        entries.append(info);
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(za);
    return entries;
}

// An archive of several entries written by libzip itself; a name ending in
// "/" is a folder.
QByteArray MakeArchive(const QList<QPair<QByteArray, QByteArray>>& Entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source serves as the output that zip_close writes the finished archive into.
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    // zip_source_keep adds a reference, so the release in zip_close leaves the source alive to be
    // read back below; zip_source_free drops that reference at the end.
    zip_source_keep(out);
    for (const auto& entry : Entries) {
        if (entry.first.endsWith('/')) {
            zip_dir_add(za, entry.first.constData(), 0);
        } else {
            // zip_source_buffer does not copy the bytes; they belong to Entries, which outlives
            // zip_close, where libzip reads them.
            zip_source_t* data = zip_source_buffer(
                za, entry.second.constData(), static_cast<zip_uint64_t>(entry.second.size()), 0);
            zip_file_add(za, entry.first.constData(), data, 0);
        }
    }
    zip_close(za);
    QByteArray bytes;
    zip_source_open(out);
    zip_stat_t st;
    zip_source_stat(out, &st);
    bytes.resize(static_cast<qsizetype>(st.size));
    zip_source_read(out, bytes.data(), st.size);
    zip_source_close(out);
    zip_source_free(out);
    return bytes;
}

// Reads eight bytes as a little-endian number: the loop starts with the byte at Offset + 7, which
// ends up in the highest bits, so bytes 01 00 00 00 00 00 00 00 give 1.
quint64 Le64(const QByteArray& Bytes, int Offset)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(Bytes.at(Offset + i));
    return v;
}

// Shifts milliseconds since the Unix epoch to the epoch NTFS times count from, then multiplies by
// 10000 to turn milliseconds into 100-nanosecond ticks.
quint64 FileTime(const QDateTime& Time)
{
    return static_cast<quint64>(Time.toMSecsSinceEpoch() + 11644473600000LL) * 10000u;
}

} // namespace

class TestZip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void PackedEntryAsSpecified()
    {
        // The Cyrillic text takes several bytes per letter in UTF-8, and 500 repeats make it
        // compress well, which the size check below depends on.
        const QByteArray content = QByteArray("Связная речь. ").repeated(500);
        QmZip::TPackOptions options;
        options.EntryName = QStringLiteral("dummy.txt");
        options.ModificationTime = QDateTime(QDate(2023, 9, 1), QTime(10, 30, 20));
        options.CreationTime = QDateTime(QDate(2023, 8, 31), QTime(8, 0, 0));
        QByteArray archive;
        QVERIFY(QmZip::PackOneEntry(content, options, archive));
        // A local file header signature must open the archive, so the entry's header comes first
        // with nothing before it.
        QVERIFY(archive.startsWith("PK\x03\x04"));
        // Deflate on the repeated phrase must shrink it to under a quarter of its size; a stored
        // entry would fail this.
        QVERIFY(archive.size() < content.size() / 4);

        const auto entries = ReadEntries(archive);
        QCOMPARE(entries.size(), 1);
        const TEntryInfo& e = entries.first();
        QCOMPARE(e.Name, QStringLiteral("dummy.txt"));
        QCOMPARE(e.Method, ZIP_CM_DEFLATE);
        QCOMPARE(e.OpSys, quint8(ZIP_OPSYS_DOS));
        QCOMPARE(e.Attributes, QmZip::DosAttrArchive);
        // DOS times have a two-second resolution; the 20 seconds are even, so the packed time
        // converts back to the same second.
        QCOMPARE(e.MTime, options.ModificationTime.toSecsSinceEpoch());
        QCOMPARE(e.Content, content);
        // NTFS times: modification, access, creation.
        QCOMPARE(e.Ntfs.size(), 32);
        QCOMPARE(Le64(e.Ntfs, 8), FileTime(options.ModificationTime));
        QCOMPARE(Le64(e.Ntfs, 24), FileTime(options.CreationTime));
    }

    void RoundTrip_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("x");
        QTest::newRow("binary") << QByteArray("\0\x01\xff\x80PK\x03\x04", 8);
        // 300004 bytes, below the 1 << 20 limit used by the test, so only the size of the data
        // differs between rows, not the outcome.
        QTest::newRow("large") << QByteArray(300000, 'a') + QByteArray("tail");
    }

    void RoundTrip()
    {
        QFETCH(QByteArray, content);
        QmZip::TPackOptions options;
        options.EntryName = QStringLiteral("dummy.txt");
        QByteArray archive;
        QVERIFY(QmZip::PackOneEntry(content, options, archive));
        // The prefix shows UnpackFiles appends the entry's bytes to what the buffer held instead
        // of replacing it; for the empty row it stays "kept:" alone.
        QByteArray unpacked("kept:");
        QCOMPARE(QmZip::UnpackFiles(archive, 1 << 20, unpacked), QmZip::TUnpackResult::Ok);
        QCOMPARE(unpacked, QByteArray("kept:") + content);
    }

    void EveryFileEntryInOrder()
    {
        // The folder entry adds no bytes, and the files come out in the archive's order, so their
        // contents join into "one two three".
        const QByteArray archive = MakeArchive({{"first.txt", "one "},
                                                {"folder/", {}},
                                                {"folder/second.txt", "two "},
                                                {"third.bin", "three"}});
        QByteArray unpacked;
        QCOMPARE(QmZip::UnpackFiles(archive, 1 << 20, unpacked), QmZip::TUnpackResult::Ok);
        QCOMPARE(unpacked, QByteArray("one two three"));
    }

    void NotAnArchive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("just some text, no archive at all");
        // A local header signature and version with nothing after them: too short for libzip to
        // find an end record.
        QTest::newRow("signature only") << QByteArray("PK\x03\x04\x14\0\0\0", 8);
    }

    void NotAnArchive()
    {
        QFETCH(QByteArray, bytes);
        QByteArray content("unchanged");
        QString error;
        // On failure the content is left untouched and the optional error string is filled.
        QCOMPARE(QmZip::UnpackFiles(bytes, 1 << 20, content, &error), QmZip::TUnpackResult::Failed);
        QCOMPARE(content, QByteArray("unchanged"));
        QVERIFY(!error.isEmpty());
    }

    void TruncatedArchive()
    {
        QmZip::TPackOptions options;
        options.EntryName = QStringLiteral("dummy.txt");
        QByteArray archive;
        QVERIFY(QmZip::PackOneEntry(QByteArray(5000, 'z'), options, archive));
        QByteArray content;
        // Dropping the last 10 bytes cuts into the 22-byte end record, so the central directory
        // can no longer be found.
        QCOMPARE(QmZip::UnpackFiles(archive.left(archive.size() - 10), 1 << 20, content),
                 QmZip::TUnpackResult::Failed);
        // A damaged byte of the compressed data (after the 30-byte header, the
        // name and the 36-byte time field) fails the inflater or the check sum.
        QByteArray damaged = archive;
        // 30 + 9 for "dummy.txt" + 36 puts the data at offset 75, so byte 80 is the fifth byte of
        // the compressed stream.
        damaged[80] = static_cast<char>(damaged.at(80) ^ 0x55);
        QVERIFY(QmZip::UnpackFiles(damaged, 1 << 20, content) != QmZip::TUnpackResult::Ok);
        // content was still empty from the truncated case, and the damaged archive must not leave
        // partial output in it.
        QVERIFY(content.isEmpty());
    }

    void SizeLimit()
    {
        const QByteArray archive =
            MakeArchive({{"a", QByteArray(600, 'a')}, {"b", QByteArray(600, 'b')}});
        QByteArray content("unchanged");
        // Each entry fits alone, both together do not.
        QCOMPARE(QmZip::UnpackFiles(archive, 1000, content), QmZip::TUnpackResult::TooLarge);
        QCOMPARE(content, QByteArray("unchanged"));
        // 1200 is accepted, so the limit is inclusive.
        QCOMPARE(QmZip::UnpackFiles(archive, 1200, content), QmZip::TUnpackResult::Ok);
        // The 9 bytes of "unchanged" stay in front, as the output is appended.
        QCOMPARE(content.size(), 9 + 1200);
    }
};

QM_TEST_MAIN(TestZip)
#include "tst_zip.moc"
