// XXTEA over word arrays, byte strings and streams.

#include "foundation/uXXTEA.h"
#include "tests/support/QmTestSupport.h"

#include <QRandomGenerator>

namespace {

// Seeding with the given value gives the same bytes for a length on every run. bounded(256) yields
// values from 0 to 255.
QByteArray RandomBytes(int Length, quint32 Seed)
{
    QRandomGenerator random(Seed);
    QByteArray bytes(Length, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

} // namespace

class TestXXTEA : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void PublishedTestVector()
    {
        TLongWordDynArray v{0, 0};
        // XXTEAEncrypt changes the array in place, and the same values come back in the returned
        // array as well.
        XXTEAEncrypt(v, {0, 0, 0, 0});
        QCOMPARE(v, (TLongWordDynArray{0x053704ABu, 0x575D8C80u}));
        // A key shorter than four words is extended with zero words.
        TLongWordDynArray w{0, 0};
        XXTEAEncrypt(w, {});
        QCOMPARE(w, v);
        // A one-word key {0} decrypts what the empty key encrypted, since both are padded to four
        // words.
        XXTEADecrypt(v, {0});
        QCOMPARE(v, (TLongWordDynArray{0, 0}));
    }

    void SingleWordBlockIsLeftUnchanged()
    {
        TLongWordDynArray v{0x12345678u};
        // With a single word there is nothing to mix, so both directions return it unchanged.
        QCOMPARE(XXTEAEncrypt(v, {1, 2, 3, 4}), (TLongWordDynArray{0x12345678u}));
        QCOMPARE(XXTEADecrypt(v, {1, 2, 3, 4}), (TLongWordDynArray{0x12345678u}));
    }

    void WordLayout()
    {
        // Little-endian bytes, the last word zero-filled, then the length.
        QCOMPARE(StrToLongs("abcde", true), (TLongWordDynArray{0x64636261u, 0x65u, 5u}));
        QCOMPARE(StrToLongs("abcd", false), (TLongWordDynArray{0x64636261u}));
        QCOMPARE(StrToLongs(QByteArray(), true), (TLongWordDynArray{0u}));
        // Without the flag, all 4 × n bytes come back, zero padding included. With the flag, the
        // last word is read as the length.
        QCOMPARE(LongsToStr({0x64636261u, 0x65u}, false), QByteArray("abcde\0\0\0", 8));
        QCOMPARE(LongsToStr({0x64636261u, 0x65u, 5u}, true), QByteArray("abcde"));
    }

    void LengthWord_data()
    {
        QTest::addColumn<quint32>("length");
        QTest::addColumn<QByteArray>("expected");
        // Three words: up to 12 bytes can be taken.
        QTest::newRow("zero") << 0u << QByteArray();
        QTest::newRow("within the data") << 3u << QByteArray("abc");
        // "abcdefgh" plus the length word makes three words, or 12 bytes. A length of 12 takes the
        // length word's own bytes, 0x0C 0 0 0. A length above 12, up to 0xFFFFFFFF, gives an empty
        // result.
        QTest::newRow("all twelve") << 12u << QByteArray("abcdefgh\x0c\0\0\0", 12);
        QTest::newRow("beyond the words") << 13u << QByteArray();
        QTest::newRow("huge") << 0xFFFFFFFFu << QByteArray();
    }

    void LengthWord()
    {
        QFETCH(quint32, length);
        QFETCH(QByteArray, expected);
        TLongWordDynArray words = StrToLongs("abcdefgh", false);
        words.push_back(length);
        QCOMPARE(LongsToStr(words, true), expected);
    }

    void RoundTripOfManyLengths()
    {
        const QByteArray key = "{0D1E2F3A-6B7C-4D8E-9F01-A2B3C4D5E6F7}";
        QList<int> lengths;
        for (int l = 1; l <= 40; ++l)
            lengths << l;
        lengths << 255 << 1000 << 4097 << 65537;
        for (int l : lengths) {
            const QByteArray plain = RandomBytes(l, static_cast<quint32>(l));
            const QByteArray cipher = EncryptStr(plain, key);
            // The data is rounded up to whole words, plus one length word. For example, l = 5
            // gives 2 words plus 1, which is 12 bytes.
            QCOMPARE(cipher.size(), 4 * ((l + 3) / 4 + 1));
            QCOMPARE(DecryptStr(cipher, key), plain);
        }
        const QByteArray text = QStringLiteral("Речь и слух: «связная речь»").toUtf8();
        QCOMPARE(DecryptStr(EncryptStr(text, key), key), text);
        QCOMPARE(EncryptStr(QByteArray(), key), QByteArray());
        QCOMPARE(DecryptStr(QByteArray(), key), QByteArray());
    }

    void OnlyTheFirstSixteenKeyBytesCount()
    {
        const QByteArray key = "{0D1E2F3A-6B7C-4D8E-9F01-A2B3C4D5E6F7}";
        const QByteArray plain = "a document of some length";
        const QByteArray cipher = EncryptStr(plain, key);
        for (int i = 0; i < key.size(); ++i) {
            QByteArray other = key;
            // Swapping between 'X' and 'Y' always changes the byte. Changes below byte 16 alter
            // the decryption, and later bytes are ignored.
            other[i] = other[i] == 'X' ? 'Y' : 'X';
            if (i < 16)
                QVERIFY2(DecryptStr(cipher, other) != plain, qPrintable(QString::number(i)));
            else
                QCOMPARE(DecryptStr(cipher, other), plain);
        }
        // A short key counts as zero-filled.
        QCOMPARE(EncryptStr(plain, "abc"), EncryptStr(plain, QByteArray("abc\0\0\0\0\0", 8)));
    }

    void Streams()
    {
        const QByteArray key = "key";
        TQmMemoryStream empty;
        // An empty stream fails both ways and stays empty.
        QVERIFY(!EncryptStream(empty, key));
        QVERIFY(!DecryptStream(empty, key));
        QCOMPARE(empty.Size(), 0);

        TQmMemoryStream stream(QByteArray("plain text"));
        stream.SetPosition(5);
        // The position 5 does not limit what is encrypted; the whole content is replaced by its
        // cipher text.
        QVERIFY(EncryptStream(stream, key));
        QCOMPARE(stream.Bytes(), EncryptStr("plain text", key));
        QVERIFY(DecryptStream(stream, key));
        QCOMPARE(stream.Bytes(), QByteArray("plain text"));
    }

    // Deciphering in place gives what the word-array routines give, for
    // cipher texts and for any bytes (whole words or not, good or bad length
    // words), under short, exact and long keys.
    void InPlaceIsTheWordArrayRoutine()
    {
        // The keys cover empty, shorter than 16 bytes, exactly 16 bytes, and longer than 16 bytes.
        const QByteArray keys[] = {"", "k", "0123456789abcdef", "0123456789abcdef-and-more"};
        int emptied = 0;
        for (int length = 0; length < 80; ++length) {
            for (const QByteArray& key : keys) {
                const QByteArray plain = RandomBytes(length, 100 + static_cast<quint32>(length));
                for (const QByteArray& input :
                     {EncryptStr(plain, key), plain, EncryptStr(plain, "other key")}) {
                    QByteArray inPlace = input;
                    DecryptBytes(inPlace, key);
                    QCOMPARE(inPlace, DecryptStr(input, key));
                    // This counts non-empty inputs that decryption empties, which happens on a bad
                    // length word.
                    emptied += inPlace.isEmpty() && !input.isEmpty() ? 1 : 0;
                }
                QByteArray back = EncryptStr(plain, key);
                DecryptBytes(back, key);
                QCOMPARE(back, plain);
            }
        }
        // Bad length words were met.
        QVERIFY(emptied > 100);
    }
};

QM_TEST_MAIN(TestXXTEA)
#include "tst_uXXTEA.moc"
