// The codec of stored rich-text columns: Zip stage, cipher stage and the hooks
// of the database layer.

#include "foundation/uDBObjectsCodec.h"
#include "foundation/uQmIBDatabaseHooks.h"
#include "foundation/uXXTEA.h"
#include "platform/zip/QmZip.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

// Builds a test document of exactly Length bytes. The generator is seeded with Length, so a given
// length always yields the same bytes and a failing row can be repeated. Length 0 gives an empty
// array.
QByteArray Document(int Length)
{
    // Partly repetitive, partly random, like a real document stream.
    QRandomGenerator random(static_cast<quint32>(Length));
    QByteArray bytes;
    bytes.reserve(Length);
    // About one byte in four is random in 0..255 and the rest are 'p', so the stream compresses
    // but not to almost nothing.
    while (bytes.size() < Length)
        bytes.append(random.bounded(4) == 0 ? static_cast<char>(random.bounded(256)) : 'p');
    return bytes;
}

// Runs the write hook in place on a memory stream, as a save of the RV_TITLE column would, and
// returns the bytes that would be stored.
QByteArray Encoded(const QByteArray& Document)
{
    TQmMemoryStream stream(Document);
    BlobWriteHook(QStringLiteral("RV_TITLE"), stream);
    return stream.Bytes();
}

// The inverse of Encoded: runs the read hook in place on stored bytes and returns the document.
QByteArray Decoded(const QByteArray& Stored)
{
    TQmMemoryStream stream(Stored);
    BlobReadHook(QStringLiteral("RV_TITLE"), stream);
    return stream.Bytes();
}

// Reads the whole log file. If the file cannot be opened the result is empty, so a before/after
// comparison still works when no log exists yet.
QByteArray LogText()
{
    QFile file(Logger->FileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDBObjectsCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Both hooks are cleared first, so the check below proves that InstallBlobCodec set them
        // and that no earlier test did.
        BlobReadHook = nullptr;
        BlobWriteHook = nullptr;
        InstallBlobCodec();
        QVERIFY(BlobReadHook && BlobWriteHook);
    }

    void RoundTripThroughTheHooks_data()
    {
        QTest::addColumn<int>("length");
        // Lengths 1 to 5 fall on both sides of the 4-byte unit in which the stored length grows
        // (see StoredLengthAndLayout). The two largest lengths give the packing stage real work.
        for (int length : {1, 2, 3, 4, 5, 17, 1000, 65536, 300001})
            QTest::newRow(qPrintable(QString::number(length))) << length;
    }

    void RoundTripThroughTheHooks()
    {
        QFETCH(int, length);
        const QByteArray document = Document(length);
        const QByteArray stored = Encoded(document);
        // Even a one-byte document must be stored as something other than itself.
        QVERIFY(stored != document);
        QCOMPARE(Decoded(stored), document);
    }

    void EmptyDocumentIsAnEmptyBlob()
    {
        // An empty document is stored as an empty blob, and an empty blob reads back empty, so
        // neither stage adds bytes of its own to nothing.
        QCOMPARE(Encoded(QByteArray()), QByteArray());
        QCOMPARE(Decoded(QByteArray()), QByteArray());
    }

    void StoredLengthAndLayout()
    {
        const QByteArray document = Document(5000);
        // The archive alone: the cipher stage switched off.
        TQmMemoryStream zipped(document);
        // The flags choose the stages. Here packing is on and the cipher is off, so the stream
        // holds the bare archive.
        EncodeBlobStages(zipped, true, false, BlobKeyText());
        const QByteArray archive = zipped.Bytes();
        // The archive starts with the ZIP local file header signature.
        QVERIFY(archive.startsWith("PK\x03\x04"));

        const QByteArray stored = Encoded(document);
        const qsizetype z = archive.size();
        // The cipher stage rounds the archive up to a multiple of 4 bytes and adds one more 4-byte
        // word. For example, z = 10 gives (13/4 + 1) * 4 = 16 stored bytes, and z = 12 also gives
        // (15/4 + 1) * 4 = 16.
        QCOMPARE(stored.size(), 4 * ((z + 3) / 4 + 1));
        // Deciphered, the blob is the archive (with its own save time).
        const QByteArray deciphered = DecryptStr(stored, BlobKeyText());
        // Deciphering gives back exactly z bytes, so the padding is dropped. The bytes are not
        // compared with the archive above, because each save stamps its own time.
        QCOMPARE(deciphered.size(), z);
        QVERIFY(deciphered.startsWith("PK\x03\x04"));
        TQmMemoryStream unpacked;
        // Unzipping the deciphered bytes yields the document, so under the cipher the blob is an
        // ordinary archive.
        QVERIFY(UnzipToStream(TQmMemoryStream(deciphered), unpacked));
        QCOMPARE(unpacked.Bytes(), document);
    }

    void EachSaveCarriesItsTime()
    {
        const QByteArray document = Document(300);
        const QByteArray first = Encoded(document);
        // QTRY_VERIFY encodes again until the output differs, which happens once the save time
        // recorded in the archive has moved on. Equal output within the same tick is allowed.
        QTRY_VERIFY(Encoded(document) != first);
        const QByteArray second = Encoded(document);
        // The two encodings differ, yet both read back to the same document.
        QCOMPARE(Decoded(first), document);
        QCOMPARE(Decoded(second), document);
    }

    void StagesSwitchedOff()
    {
        const QByteArray document = Document(777);
        const QByteArray key = BlobKeyText();

        TQmMemoryStream plainZip(document);
        EncodeBlobStages(plainZip, true, false, key);
        TQmMemoryStream unpacked;
        QVERIFY(UnzipToStream(plainZip, unpacked));
        QCOMPARE(unpacked.Bytes(), document);
        // Decoding with the same flags restores the document in place.
        DecodeBlobStages(plainZip, true, false, key);
        QCOMPARE(plainZip.Bytes(), document);

        TQmMemoryStream cipherOnly(document);
        EncodeBlobStages(cipherOnly, false, true, key);
        // With the cipher alone, the stored bytes equal EncryptStr of the document under the same
        // key.
        QCOMPARE(cipherOnly.Bytes(), EncryptStr(document, key));
        DecodeBlobStages(cipherOnly, false, true, key);
        QCOMPARE(cipherOnly.Bytes(), document);
    }

    void EncipheredButNotPackedReadsBack()
    {
        // What a save stores when packing fails: the document, enciphered.
        const QByteArray document = Document(2000);
        // The read hook also takes a blob that is enciphered but not packed and returns the
        // document unchanged.
        QCOMPARE(Decoded(EncryptStr(document, BlobKeyText())), document);
    }

    void ForeignBytesReadAsEmptyWithoutMessage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // These blobs do not have the codec's form: plain text, two bytes, zeros, and an archive
        // that uses the codec's entry name but was never enciphered.
        QTest::newRow("text") << QByteArray("{\\rtf1 not our document at all}");
        QTest::newRow("short") << QByteArray("ab");
        QTest::newRow("zeros") << QByteArray(64, '\0');
        QTest::newRow("plain archive") << [] {
            QmZip::TPackOptions options;
            options.EntryName = BlobEntryName;
            // Fixed times make this archive the same on every run.
            options.ModificationTime = QDateTime(QDate(2024, 1, 15), QTime(9, 0));
            options.CreationTime = options.ModificationTime;
            QByteArray archive;
            QmZip::PackOneEntry("a document packed but never enciphered", options, archive);
            return archive;
        }();
    }

    void ForeignBytesReadAsEmptyWithoutMessage()
    {
        QFETCH(QByteArray, bytes);
        TQmRecordingPresenter presenter;
        const QByteArray logBefore = LogText();
        // Each foreign blob reads as an empty document. No message is shown and nothing is added
        // to the log.
        QCOMPARE(Decoded(bytes), QByteArray());
        QVERIFY(presenter.Shown.isEmpty());
        QCOMPARE(LogText(), logBefore);
    }

    void KeyText()
    {
        const QByteArray key = BlobKeyText();
        const QByteArray document = Document(1500);
        TQmMemoryStream stored(document);
        EncodeBlobStages(stored, true, true, key);

        QByteArray early = key;
        // Toggles the character at index 15 between '0' and '1'. Decoding with this key must not
        // give the document back, so that character takes part in the cipher. The key text must be
        // at least 17 characters long for index 16 below.
        early[15] = early.at(15) == '0' ? '1' : '0';
        TQmMemoryStream unreadable(stored.Bytes());
        DecodeBlobStages(unreadable, true, true, early);
        QVERIFY(unreadable.Bytes() != document);

        QByteArray late = key;
        // Changing index 16 leaves decoding intact, so only the first 16 characters of the key
        // text are used.
        late[16] = late.at(16) == '0' ? '1' : '0';
        TQmMemoryStream readable(stored.Bytes());
        DecodeBlobStages(readable, true, true, late);
        QCOMPARE(readable.Bytes(), document);
    }

    void OversizedDocumentReadsEmptyAndIsLogged()
    {
        // One byte over the limit. A run of one repeated byte packs to under 1% of its size, so
        // the stored blob is small even though the document is not.
        const QByteArray huge(MaxBlobDocumentSize + 1, 'x');
        TQmMemoryStream stream(huge);
        EncodeBlobStages(stream, true, true, BlobKeyText());
        QVERIFY(stream.Size() < huge.size() / 100);
        // The read hook empties the stream for a document over MaxBlobDocumentSize and writes a
        // log line naming the column.
        BlobReadHook(QStringLiteral("RV_COMMENT"), stream);
        QCOMPARE(stream.Size(), 0);
        QVERIFY(LogText().contains("RV_COMMENT"));

        // At the limit it still reads back.
        TQmMemoryStream atLimit(QByteArray(MaxBlobDocumentSize, 'y'));
        EncodeBlobStages(atLimit, true, true, BlobKeyText());
        BlobReadHook(QStringLiteral("RV_COMMENT"), atLimit);
        // A document of exactly MaxBlobDocumentSize bytes reads back whole, so the limit is
        // inclusive.
        QCOMPARE(atLimit.Size(), MaxBlobDocumentSize);
    }

    void ArchiveRoutinesLeaveTheStreamOnFailure()
    {
        TQmMemoryStream empty;
        TQmMemoryStream dest(QByteArray("dest"));
        // An empty source is refused by packing and by unpacking alike, and it stays empty.
        QVERIFY(!ZipToStream(empty, dest, BlobEntryName));
        QVERIFY(!UnzipToStream(empty, dest));
        QVERIFY(!ZipStream(empty));
        QCOMPARE(empty.Size(), 0);

        TQmMemoryStream text(QByteArray("no archive"));
        // Bytes that are not an archive make both unpack routines fail, and neither the source nor
        // the destination changes.
        QVERIFY(!UnzipToStream(text, dest));
        QVERIFY(!UnzipStream(text));
        QCOMPARE(text.Bytes(), QByteArray("no archive"));
        QCOMPARE(dest.Bytes(), QByteArray("dest"));

        // Unpacking appends to what Dest holds.
        TQmMemoryStream archive(QByteArray("content"));
        QVERIFY(ZipStream(archive));
        // ZipStream replaces the stream's content with its archive. UnzipToStream then adds the
        // unpacked content after the bytes the destination already holds.
        QVERIFY(UnzipToStream(archive, dest));
        QCOMPARE(dest.Bytes(), QByteArray("destcontent"));
    }
};

QM_TEST_MAIN(TestDBObjectsCodec)
#include "tst_uDBObjectsCodec.moc"
