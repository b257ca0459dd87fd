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

// How Bytes read as Russian text when the letters of the upper half of the
// code page are those of KOI8-R (Koi8) or of Windows-1251: Windows-1251 has
// its capitals from 0xC0 and its small letters from 0xE0, KOI8-R the
// reverse, and the letters come in another order.
struct TReading
{
    // Words whose capitals and small letters mix as no word's do: "Привет"
    // read in the wrong code page comes out as "пРИВЕТ".
    qint64 OddWords = 0;
    // How common the letters read are in Russian.
    qint64 Frequency = 0;
};

TReading Read(const QByteArray& Bytes, bool Koi8)
{
    TReading reading;
    int capitals = 0;
    int small = 0;
    bool capitalFirst = false;
    const auto endWord = [&] {
        if (capitals > 0 && small > 0 && !(capitals == 1 && capitalFirst))
            ++reading.OddWords;
        capitals = small = 0;
    };
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0xC0) {
            endWord();
            continue;
        }
        const int slot = b & 0x1F;
        reading.Frequency += LetterFrequency[static_cast<size_t>(
            Koi8 ? Koi8Letters[static_cast<size_t>(slot)] : slot)];
        const bool capital = (b < 0xE0) != Koi8;
        if (capitals + small == 0)
            capitalFirst = capital;
        ++(capital ? capitals : small);
    }
    endWord();
    return reading;
}

QString Decode(const QByteArray& Bytes, const QByteArray& Encoding)
{
    QStringDecoder decoder(Encoding.constData());
    return decoder.isValid() ? QString(decoder.decode(Bytes)) : QString::fromLatin1(Bytes);
}

} // namespace

QByteArray QmRVERussianCodePage(const QByteArray& Bytes)
{
    // Fewer odd words first; the more common letters where they tell nothing
    // (text all in small letters, or all in capitals).
    const TReading windows = Read(Bytes, false);
    const TReading koi8 = Read(Bytes, true);
    const bool isKoi8 = koi8.OddWords != windows.OddWords ? koi8.OddWords < windows.OddWords
                                                          : koi8.Frequency > windows.Frequency;
    return isKoi8 ? QByteArrayLiteral("KOI8-R") : QByteArrayLiteral("windows-1251");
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
