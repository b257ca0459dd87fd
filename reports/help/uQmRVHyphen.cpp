/*
 * Splits Russian words into syllables and marks where a line may break. Both text variants turn
 * their characters into QChar letters and pass each word through one syllable routine, MarkWord,
 * so the 8-bit and UTF-16 paths give the same pattern for the same word. The classifiers add break
 * classes for the characters between words. The break finders walk those classes backwards, and
 * HyphSoftHyphenate turns the same classes into soft hyphens inside a document. HyphenMode is read
 * on every classification, so a change affects later results only.
 */
#include "reports/help/uQmRVHyphen.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

quint8 HyphenMode = 3;

namespace {

const QString Vowels = QStringLiteral("АЕЁИОУЫЭЮЯаеёиоуыэюя");
const QString Consonants =
    QStringLiteral("БВГДЖЗЙКЛМНПРСТФХЦЧШЩбвгджзйклмнпрстфхцчшщ");
const QString Signs = QStringLiteral("ЪЬъь");

constexpr QChar SoftHyphen(0x00AD);

// The letter a Windows-1251 byte stands for; bytes that are no Cyrillic
// letter stand for themselves below 128 and for nothing above.
QChar Cp1251Letter(char Byte)
{
    const auto b = static_cast<unsigned char>(Byte);
    if (b >= 192)
        return QChar(0x0410 + (b - 192));
    if (b == 168)
        return QChar(0x0401); // Ё
    if (b == 184)
        return QChar(0x0451); // ё
    return b < 128 ? QChar(b) : QChar();
}

// The syllable pattern of the letters W[0..n-1]. The steps follow the
// rules of Russian syllables: a break goes before a vowel group that
// follows a consonant, a sign stays with the consonant before it, and a
// word that begins with a vowel keeps its first two syllables together.
QByteArray MarkWord(const std::vector<QChar>& W)
{
    const int n = static_cast<int>(W.size());
    QByteArray p;
    if (n == 0)
        return p;
    p.reserve(n + 2);
    // The lambdas take 1-based positions: letter i is W[i - 1].
    auto vowel = [&W](int i) { return HyphCharInStr(W[i - 1], Vowels); };
    auto consonant = [&W](int i) { return HyphCharInStr(W[i - 1], Consonants); };
    auto sign = [&W](int i) { return HyphCharInStr(W[i - 1], Signs); };
    // Marks a break before the vowel group ahead when a syllable with a vowel
    // was seen; otherwise this is the first one.
    bool seen = false;
    auto breakBeforeVowel = [&p, &seen] {
        if (seen && p.size() > 1)
            p[p.size() - 1] = 'b';
        else
            seen = true;
    };

    // i is the 1-based position of the first letter not yet classified, and every step keeps
    // p.size() == i - 1; a 'b' is written over a class already in p. On молоко the steps append
    // мо, ло and ко as "aa" each, and the second and third put a 'b' before themselves, giving
    // ababaa.
    int i = 1;
    do {
        // Two vowels in a row, as in поэт: the break goes between them (по-эт, abaa).
        if (vowel(i) && !p.isEmpty()) {
            p[p.size() - 1] = 'b';
            seen = true;
        }
        // A run of consonants goes with the syllable before it, except the last one, which opens
        // the syllable of the vowel that follows.
        while (i < n && consonant(i + 1)) {
            p.append('a');
            ++i;
        }
        // The word ends in a consonant: the final append below gives it its class.
        if (i == n)
            break;
        // A consonant and a vowel start a syllable, with a break before them unless no vowel has
        // been seen yet. окно therefore stays whole (aaaa), because its first vowel opens the word
        // and is not counted.
        if (vowel(i + 1)) {
            breakBeforeVowel();
            p.append("aa");
            i += 2;
        } else if (sign(i + 1)) {
            if (i + 1 == n) {
                p.append("aa");
                i += 1;
            } else if (vowel(i + 2)) {
                breakBeforeVowel();
                p.append("aaa");
                i += 3;
            } else {
                p.append("aa");
                i += 2;
            }
        } else {
            // The next character is no Russian letter (a closing mark gathered in HyphenMode 1):
            // this letter gets 'a' and the loop moves on.
            p.append('a');
            i += 1;
        }
    } while (i < n);
    // Only when the loop stopped on the last letter, as in кот: aa plus a.
    if (p.size() != n)
        p.append('a');
    return p;
}

std::vector<QChar> LettersOf(const QString& Word)
{
    return std::vector<QChar>(Word.cbegin(), Word.cend());
}

std::vector<QChar> LettersOf(const QByteArray& Word)
{
    std::vector<QChar> letters;
    letters.reserve(Word.size());
    for (char b : Word)
        letters.push_back(Cp1251Letter(b));
    return letters;
}

bool IsBreakClass(char Class)
{
    return Class == 'b' || Class == 'c' || Class == 'o' || Class == 's';
}

// The class of a Windows-1251 byte outside a word.
char ClassA(unsigned char B)
{
    if (B == ' ')
        return 's';
    if (B == '-')
        return 'c';
    static const QByteArray Punctuation("\n\r#$%&*+,./:;<=>?@[\\^_`{|~");
    if (Punctuation.contains(static_cast<char>(B)))
        return 'o';
    static const QByteArray Closing("!\"')]}\xBB"); // » is 187
    if (Closing.contains(static_cast<char>(B)))
        return (HyphenMode & 1) ? 'a' : 'o';
    return 'a';
}

bool IsWordLetterW(QChar Ch)
{
    const char16_t u = Ch.unicode();
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

const QString ClosingW = QStringLiteral(")}]\"!'»");
const QString PunctuationW = QStringLiteral("\n\r#$%&*+/:;<=>?@`\\^_|~");
// Unlike the A classifier, the comma is no break here, while ( { [ and . are breaks unless
// HyphenMode is 1.
const QString OpeningW = QStringLiteral("({[.");

} // namespace

bool HyphCharInStr(QChar Ch, const QString& S)
{
    return S.contains(Ch);
}

QByteArray HyphMarkWordA(const QByteArray& Word)
{
    return MarkWord(LettersOf(Word));
}

QString HyphMarkWordW(const QString& Word)
{
    return QString::fromLatin1(MarkWord(LettersOf(Word)));
}

QByteArray HyphClassifyTextA(const QByteArray& Text)
{
    QByteArray classes;
    classes.reserve(Text.size());
    QByteArray word;
    for (char ch : Text) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes 192-255 are the Cyrillic letters; Ё (168) and ё (184) fall through to ClassA and
        // end the word.
        if (b >= 192) {
            word.append(ch);
            continue;
        }
        // The word before a non-letter is flushed first, so the classes keep the text's order and
        // length; an empty word adds nothing.
        classes.append(HyphMarkWordA(word));
        word.clear();
        classes.append(ClassA(b));
    }
    classes.append(HyphMarkWordA(word));
    return classes;
}

QString HyphClassifyTextW(const QString& Text)
{
    QByteArray classes;
    classes.reserve(Text.size());
    std::vector<QChar> word;
    auto endWord = [&] {
        classes.append(MarkWord(word));
        word.clear();
    };
    for (QChar ch : Text) {
        if (IsWordLetterW(ch)) {
            word.push_back(ch);
            continue;
        }
        const bool closing = HyphCharInStr(ch, ClosingW);
        // In mode 1 a closing mark joins the word being gathered and goes through MarkWord with
        // it.
        if (closing && HyphenMode == 1) {
            word.push_back(ch);
            continue;
        }
        endWord();
        if (ch == QLatin1Char('-'))
            classes.append('c');
        else if (closing)
            classes.append(HyphenMode == 3 ? 'a' : 'o');
        else if (ch == QLatin1Char(' '))
            classes.append('s');
        else if (HyphCharInStr(ch, PunctuationW) ||
                 (HyphenMode != 1 && HyphCharInStr(ch, OpeningW)))
            classes.append('o');
        else
            classes.append('a');
    }
    endWord();
    return QString::fromLatin1(classes);
}

int HyphFindBreakA(const QByteArray& Text, int Len, bool& Hyphen)
{
    const QByteArray classes = HyphClassifyTextA(Text);
    const int last = std::min<qsizetype>(Len, classes.size()) - 1;
    for (int i = last; i >= 1; --i) {
        const char c = classes.at(i - 1);
        if (IsBreakClass(c)) {
            if (c == 'b')
                Hyphen = true;
            return i + 1;
        }
    }
    return 0;
}

int HyphFindBreakW(const QString& Text, int Len, bool& Hyphen)
{
    const QString classes = HyphClassifyTextW(Text);
    const int last = std::min<qsizetype>(Len, classes.size());
    // On "ко ты" with Len 4, character 4 (т, class 'a') allows no break, but the blank at 3 does,
    // so 3 is returned: "ко " fits, and Hyphen is untouched.
    for (int i = last; i >= 1; --i) {
        const char c = classes.at(i - 1).toLatin1();
        if (IsBreakClass(c)) {
            if (c == 'b')
                Hyphen = true;
            return i;
        }
    }
    return 0;
}

void HyphSoftHyphenate(QTextDocument& Doc)
{
    const QString shy(SoftHyphen);
    QTextCursor cursor(&Doc);
    // One edit: the layout hears of the change once, not per hyphen.
    cursor.beginEditBlock();
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
        const QString classes = HyphClassifyTextW(block.text());
        // From the end, so the positions ahead stay where they were.
        for (qsizetype i = classes.size() - 1; i >= 0; --i) {
            if (classes.at(i) != QLatin1Char('b'))
                continue;
            // Position i + 1 puts the soft hyphen right after the character that may break.
            cursor.setPosition(block.position() + static_cast<int>(i) + 1);
            cursor.insertText(shy);
        }
    }
    cursor.endEditBlock();
}

QString HyphWithoutSoftHyphens(QString Text)
{
    return Text.remove(SoftHyphen);
}
