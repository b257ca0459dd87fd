/*
 * Converts byte strings to little-endian 32-bit word arrays and back, runs XXTEA over a whole word
 * array, and builds string, in-place byte and stream ciphers on top of that. EncryptStr adds a
 * length word before enciphering, so decryption can cut the zero padding off again. DecryptBytes
 * repeats XXTEADecrypt and LongsToStr directly on the QByteArray's storage, which avoids a
 * separate word array. The stream routines replace a TQmMemoryStream's content and turn an
 * allocation failure into false.
 */
#include "foundation/uXXTEA.h"

#include <QtEndian>
#include <array>
#include <new>

namespace {

constexpr quint32 Delta = 0x9E3779B9u;

// A key of fewer than four words gets zero words up to four. Longer keys keep their extra words,
// but Mx never reads them.
void ExtendKey(TLongWordDynArray& K)
{
    if (K.size() < 4)
        K.resize(4, 0);
}

// Used by both directions. The index (P & 3) ^ E always lies in 0..3, so only the first four key
// words ever count.
quint32 Mx(quint32 Sum, quint32 Y, quint32 Z, size_t P, quint32 E, const TLongWordDynArray& K)
{
    return (((Z >> 5) ^ (Y << 2)) + ((Y >> 3) ^ (Z << 4))) ^ ((Sum ^ Y) + (K[(P & 3) ^ E] ^ Z));
}

} // namespace

TLongWordDynArray StrToLongs(const QByteArray& S, bool IncludeLength)
{
    const size_t length = static_cast<size_t>(S.size());
    // Five bytes give two data words, or three words with the length word. Byte 4 sits in the low
    // byte of word 1, and the rest of that word is zero.
    const size_t dataWords = (length + 3) / 4;
    TLongWordDynArray result(dataWords + (IncludeLength ? 1 : 0), 0);
    const auto* bytes = reinterpret_cast<const uchar*>(S.constData());
    for (size_t i = 0; i < length; ++i)
        result[i / 4] |= static_cast<quint32>(bytes[i]) << (8 * (i % 4));
    if (IncludeLength)
        result.back() = static_cast<quint32>(length);
    return result;
}

QByteArray LongsToStr(const TLongWordDynArray& Words, bool IncludeLength)
{
    const qsizetype full = static_cast<qsizetype>(Words.size()) * 4;
    qsizetype length = full;
    if (IncludeLength) {
        if (Words.empty())
            return QByteArray();
        const quint32 stored = Words.back();
        // With three words, full is 12, so a stored length of 13 yields an empty result.
        if (stored > static_cast<quint64>(full))
            return QByteArray();
        length = static_cast<qsizetype>(stored);
    }
    QByteArray result(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        result[i] = static_cast<char>((Words[static_cast<size_t>(i / 4)] >> (8 * (i % 4))) & 0xFF);
    return result;
}

TLongWordDynArray& XXTEAEncrypt(TLongWordDynArray& V, TLongWordDynArray K)
{
    const size_t n = V.size();
    if (n < 2)
        return V;
    ExtendKey(K);
    // Two words give 6 + 26 = 32 rounds, three words give 23, and 53 words or more give 6.
    quint32 rounds = 6 + 52 / static_cast<quint32>(n);
    quint32 sum = 0;
    quint32 z = V[n - 1];
    quint32 y = 0;
    while (rounds-- > 0) {
        sum += Delta;
        const quint32 e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = V[p + 1];
            z = V[p] += Mx(sum, y, z, p, e, K);
        }
        y = V[0];
        // After the loop p is n - 1, and the last word is mixed with V[0] as its neighbour, which
        // closes the ring.
        z = V[n - 1] += Mx(sum, y, z, p, e, K);
    }
    return V;
}

TLongWordDynArray& XXTEADecrypt(TLongWordDynArray& V, TLongWordDynArray K)
{
    const size_t n = V.size();
    if (n < 2)
        return V;
    ExtendKey(K);
    quint32 rounds = 6 + 52 / static_cast<quint32>(n);
    // The sum starts where encryption ended, modulo 2^32, and steps back one Delta per round, so
    // the rounds run in reverse order.
    quint32 sum = rounds * Delta;
    quint32 y = V[0];
    quint32 z = 0;
    while (rounds-- > 0) {
        const quint32 e = (sum >> 2) & 3;
        size_t p = n - 1;
        for (; p > 0; --p) {
            z = V[p - 1];
            y = V[p] -= Mx(sum, y, z, p, e, K);
        }
        z = V[n - 1];
        // p is 0 here, and word 0 is mixed with the already deciphered last word as its neighbour.
        y = V[0] -= Mx(sum, y, z, p, e, K);
        sum -= Delta;
    }
    return V;
}

QByteArray EncryptStr(const QByteArray& S, const QByteArray& Key)
{
    if (S.isEmpty())
        return QByteArray();
    // Any non-empty S gives at least two words (one data word plus the length word), so the block
    // is always enciphered.
    TLongWordDynArray v = StrToLongs(S, true);
    return LongsToStr(XXTEAEncrypt(v, StrToLongs(Key, false)), false);
}

QByteArray DecryptStr(const QByteArray& S, const QByteArray& Key)
{
    if (S.isEmpty())
        return QByteArray();
    // Cipher text of four bytes or fewer becomes one word. XXTEADecrypt leaves it as it is, and
    // that word is then read as the length.
    TLongWordDynArray v = StrToLongs(S, false);
    return LongsToStr(XXTEADecrypt(v, StrToLongs(Key, false)), true);
}

void DecryptBytes(QByteArray& Data, const QByteArray& Key)
{
    if (Data.isEmpty())
        return;
    // The key's first 16 bytes as four little-endian words, zero-filled.
    std::array<quint32, 4> k{};
    for (qsizetype i = 0; i < std::min<qsizetype>(Key.size(), 16); ++i)
        k[static_cast<size_t>(i / 4)] |= static_cast<quint32>(static_cast<uchar>(Key[i]))
                                         << (8 * (i % 4));

    const size_t n = static_cast<size_t>((Data.size() + 3) / 4);
    // Ten bytes give n = 3 and are padded to 12 bytes.
    Data.resize(static_cast<qsizetype>(n * 4), '\0');
    uchar* words = reinterpret_cast<uchar*>(Data.data());
    // Each call reads the buffer afresh, so words already deciphered in this round are seen by the
    // next step.
    const auto word = [words](size_t I) { return qFromLittleEndian<quint32>(words + 4 * I); };
    const auto mx = [&k](quint32 Sum, quint32 Y, quint32 Z, size_t P, quint32 E) {
        return (((Z >> 5) ^ (Y << 2)) + ((Y >> 3) ^ (Z << 4))) ^ ((Sum ^ Y) + (k[(P & 3) ^ E] ^ Z));
    };
    if (n >= 2) {
        quint32 rounds = 6 + 52 / static_cast<quint32>(n);
        quint32 sum = rounds * Delta;
        quint32 y = word(0);
        while (rounds-- > 0) {
            const quint32 e = (sum >> 2) & 3;
            size_t p = n - 1;
            for (; p > 0; --p) {
                y = word(p) - mx(sum, y, word(p - 1), p, e);
                qToLittleEndian(y, words + 4 * p);
            }
            y = word(0) - mx(sum, y, word(n - 1), p, e);
            qToLittleEndian(y, words);
            sum -= Delta;
        }
    }
    // With n = 1 nothing is deciphered, and the single word itself is taken as the length.
    const quint32 stored = word(n - 1);
    if (stored > n * 4)
        Data.clear();
    else
        Data.truncate(static_cast<qsizetype>(stored));
}

namespace {

bool TransformStream(TQmMemoryStream& Stream, const QByteArray& Key,
                     QByteArray (*Transform)(const QByteArray&, const QByteArray&))
{
    if (Stream.Size() == 0)
        return false;
    try {
        // The stream is replaced only after Transform has returned, so an allocation failure
        // leaves the old content in place.
        Stream.SetBytes(Transform(Stream.Bytes(), Key));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool EncryptStream(TQmMemoryStream& Stream, const QByteArray& Key)
{
    return TransformStream(Stream, Key, EncryptStr);
}

bool DecryptStream(TQmMemoryStream& Stream, const QByteArray& Key)
{
    if (Stream.Size() == 0)
        return false;
    // The stream lets go of its bytes first, so that they are deciphered
    // where they lie, without a copy. Only the zero bytes up to a whole word
    // can fail to be allocated, before anything is deciphered.
    QByteArray bytes = Stream.Bytes();
    Stream.Clear();
    try {
        DecryptBytes(bytes, Key);
        Stream.SetBytes(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        Stream.SetBytes(bytes);
        return false;
    }
}
