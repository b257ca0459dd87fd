#include "reports/editor/uQmRVETextEncoding.h"

#include "foundation/uQmIniFile.h"
#include "platform/richtext/QmRichHtml.h"

#include <QStringDecoder>
#include <array>

namespace {

// How often each letter of the Russian alphabet а..я (ё aside) comes in
// Russian text, in hundredths of a per cent.
constexpr std::array<int, 32> LetterFrequency = {
    801, 159, 454, 170, 298, 845, 94, 165, 735, 121, 349, 440, 321, 670, 1097, 281,
    473, 547, 626, 262, 26,  97,  48, 144, 73,  36,  4,   190, 174, 32,  64,   201};

// The letters of KOI8-R from 0xC0 on (lower case; the same from 0xE0 in
// upper case), as indexes into а..я.
constexpr std::array<int, 32> Koi8Letters = {30, 0,  1,  22, 4,  5,  20, 3,  21, 8,  9,
                                             10, 11, 12, 13, 14, 15, 31, 16, 17, 18, 19,
                                             6,  2,  28, 27, 7,  24, 29, 25, 23, 26};

// How much Bytes read as Russian text when the letters of the upper half
// of the code page are Letters: common letters score high, and lower case
// (most of any text) twice as high as upper case. Windows-1251 has its
// upper case from 0xC0 and its lower case from 0xE0, KOI8-R the reverse.
qint64 RussianScore(const QByteArray& Bytes, bool Koi8)
{
    qint64 score = 0;
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0xC0)
            continue;
        const int slot = b & 0x1F;
        const int letter = Koi8 ? Koi8Letters[static_cast<size_t>(slot)] : slot;
        const bool lower = (b >= 0xE0) != Koi8;
        score += LetterFrequency[static_cast<size_t>(letter)] * (lower ? 2 : 1);
    }
    return score;
}

QString Decode(const QByteArray& Bytes, const QByteArray& Encoding)
{
    QStringDecoder decoder(Encoding.constData());
    return decoder.isValid() ? QString(decoder.decode(Bytes)) : QString::fromLatin1(Bytes);
}

} // namespace

QByteArray QmRVERussianCodePage(const QByteArray& Bytes)
{
    return RussianScore(Bytes, true) > RussianScore(Bytes, false)
               ? QByteArrayLiteral("KOI8-R")
               : QByteArrayLiteral("windows-1251");
}

QString QmRVEDecodeText(const QByteArray& Bytes)
{
    TQmTextEncoding encoding = TQmTextEncoding::Utf8;
    const QString text = DecodeQmText(Bytes, &encoding);
    // Neither a byte order mark nor valid UTF-8: a single-byte code page.
    if (encoding != TQmTextEncoding::Windows1251)
        return text;
    const QByteArray codePage = QmRVERussianCodePage(Bytes);
    return codePage == "windows-1251" ? text : Decode(Bytes, codePage);
}

QString QmRVEDecodeHtml(const QByteArray& Bytes)
{
    const QByteArray declared = QmRichHtmlDeclaredEncoding(Bytes);
    if (declared.isEmpty())
        return QmRVEDecodeText(Bytes);
    // A byte order mark is not text.
    QStringDecoder decoder(declared.constData());
    return decoder.decode(Bytes);
}
