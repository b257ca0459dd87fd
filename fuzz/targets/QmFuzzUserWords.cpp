// The user word list of the spelling check: whatever the file holds, reading
// it ends with words that are not empty and hold no line break, and writing
// those words and reading them back gives the same words.

#include "fuzz/targets/QmFuzzTargets.h"

#include "platform/richtext/QmSpeller.h"

int QmFuzzUserWords(const uint8_t* Data, size_t Size)
{
    QmFuzzInit();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    const QStringList words = QmReadUserWords(bytes);
    for (const QString& word : words)
        QmFuzzCheck(!word.isEmpty() && !word.contains(QLatin1Char('\n')) &&
                        !word.contains(QLatin1Char('\r')),
                    "an empty word or one with a line break was read");
    QmFuzzCheck(QmReadUserWords(QmUserWordsBytes(words)) == words,
                "the words written do not read back the same");
    return 0;
}
