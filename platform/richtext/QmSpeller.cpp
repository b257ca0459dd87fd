#include "platform/richtext/QmSpeller.h"

#include "platform/QmError.h"
#include "platform/QmFileError.h"
#include "platform/QmRegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <hunspell.hxx>
#include <limits>
#include <new>

namespace {

// Suggestions offered at most.
constexpr int MaxSuggestions = 12;
// A word longer than this is no word (Hunspell is not asked).
constexpr int MaxWordLength = 100;

bool IsWordJoiner(QChar C)
{
    return C == u'-' || C == u'\'' || C == QChar(0x2019);
}

// The alphabet of the letters of Word: their one script, Script_Common when
// it holds no letter, Script_Unknown when its letters mix scripts.
QChar::Script WordScript(QStringView Word)
{
    QChar::Script found = QChar::Script_Common;
    for (const QChar c : Word) {
        if (!c.isLetter())
            continue;
        const QChar::Script script = c.script();
        if (script == QChar::Script_Common || script == QChar::Script_Inherited)
            continue;
        if (found == QChar::Script_Common)
            found = script;
        else if (found != script)
            return QChar::Script_Unknown;
    }
    return found;
}

// The alphabet a dictionary is written in: that of most letters of its
// first words (the head of its ".dic" file, one word a line after the count,
// flags after a "/").
QChar::Script DictionaryScript(const QString& DicPath, const QByteArray& Encoding)
{
    QFile file(DicPath);
    if (!file.open(QIODevice::ReadOnly))
        return QChar::Script_Unknown;
    QStringDecoder decoder(Encoding.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString head = decoder.decode(file.read(64 * 1024));
    QHash<int, int> letters;
    for (const QString& line : head.split(u'\n').mid(1)) {
        const QString word = line.section(u'/', 0, 0);
        for (const QChar c : word)
            if (c.isLetter() && c.script() != QChar::Script_Common &&
                c.script() != QChar::Script_Inherited)
                ++letters[c.script()];
    }
    int best = 0;
    QChar::Script script = QChar::Script_Unknown;
    for (auto it = letters.cbegin(); it != letters.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            script = static_cast<QChar::Script>(it.key());
        }
    return script;
}

} // namespace

struct TQmSpeller::TDictionary
{
    std::unique_ptr<Hunspell> Engine;
    QByteArray Encoding;
    QChar::Script Script = QChar::Script_Unknown;

    // Word in the dictionary's encoding; false when it cannot be written so.
    bool Encode(const QString& Word, std::string& Out) const
    {
        QStringEncoder encoder(Encoding.constData(), QStringEncoder::Flag::Stateless);
        if (!encoder.isValid())
            encoder = QStringEncoder(QStringEncoder::Utf8);
        const QByteArray bytes = encoder.encode(Word);
        if (encoder.hasError())
            return false;
        Out = bytes.toStdString();
        return true;
    }

    QString Decode(const std::string& Bytes) const
    {
        QStringDecoder decoder(Encoding.constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        return decoder.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    }
};

QStringList QmReadUserWords(const QByteArray& Bytes)
{
    QString text;
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        // The mark is taken off here; a second one is text (a decoder would
        // drop it, and the list would not read back as it was written).
        QStringDecoder decoder(Bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::ConvertInitialBom);
        // An odd last byte of a damaged file is left out.
        const qsizetype even = 2 + ((Bytes.size() - 2) & ~qsizetype(1));
        text = decoder.decode(QByteArrayView(Bytes).sliced(2, even - 2));
    } else {
        const bool bom = Bytes.startsWith("\xEF\xBB\xBF");
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text = decoder.decode(QByteArrayView(Bytes).sliced(bom ? 3 : 0));
    }
    // Lines split at a character, not a pattern: a pattern does not match on
    // text holding a lone surrogate, which damaged UTF-16 gives. The empty
    // lines between "\r" and "\n" hold no word.
    QStringList words;
    QSet<QString> seen; // a large list is read in linear time
    for (const QString& line : text.replace(u'\r', u'\n').split(u'\n')) {
        QString word = line.trimmed();
        // Damaged bytes read as replacement characters or lone surrogates:
        // such a line holds no word.
        if (word.isEmpty() || word.contains(QChar::ReplacementCharacter) || !word.isValidUtf16())
            continue;
        // The length is that of the word kept: composing can make a word
        // longer (a few letters have no composed form and come apart), and a
        // word over the limit must not come in only to drop out when the
        // list is read again.
        word = word.normalized(QString::NormalizationForm_C);
        if (word.size() > MaxWordLength)
            continue;
        if (!seen.contains(word)) {
            seen.insert(word);
            words.append(word);
        }
    }
    return words;
}

QByteArray QmUserWordsBytes(const QStringList& Words)
{
    QString text;
    for (const QString& word : Words)
        text += word + QStringLiteral("\r\n");
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

QList<TQmWordSpan> QmSpellWords(const QString& Text)
{
    QList<TQmWordSpan> words;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!Text.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool digit = false;
        while (i < n) {
            const QChar c = Text.at(i);
            if (c.isLetterOrNumber() || c.isMark()) {
                digit = digit || c.isDigit();
                ++i;
            } else if (IsWordJoiner(c) && i + 1 < n && Text.at(i + 1).isLetterOrNumber()) {
                ++i;
            } else {
                break;
            }
        }
        if (digit)
            continue;
        if (WordScript(QStringView(Text).mid(start, i - start)) != QChar::Script_Unknown) {
            words.append({static_cast<int>(start), static_cast<int>(i - start)});
            continue;
        }
        // Parts in different alphabets are words of their own.
        qsizetype part = start;
        for (qsizetype k = start; k <= i; ++k)
            if (k == i || IsWordJoiner(Text.at(k))) {
                words.append({static_cast<int>(part), static_cast<int>(k - part)});
                part = k + 1;
            }
    }
    return words;
}

TQmSpeller::TQmSpeller() = default;
TQmSpeller::~TQmSpeller() = default;

void TQmSpeller::Clear()
{
    m_dicts.clear();
    m_userPath.clear();
    m_userUnread.clear();
    m_userList.clear();
    m_userWords.clear();
    m_ignored.clear();
    m_cache.clear();
    ++m_revision;
}

int TQmSpeller::LoadDictionaries(const QString& Folder)
{
    const QDir dir(Folder);
    int loaded = 0;
    const QStringList names =
        dir.entryList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        const QString dic = dir.filePath(name);
        const QString aff =
            dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".aff"));
        if (!QFileInfo(aff).isFile())
            continue;
        auto dict = std::make_unique<TDictionary>();
        dict->Engine = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                  QFile::encodeName(dic).constData());
        dict->Encoding = QByteArray::fromStdString(dict->Engine->get_dict_encoding());
        dict->Script = DictionaryScript(dic, dict->Encoding);
        m_dicts.push_back(std::move(dict));
        ++loaded;
    }
    m_cache.clear();
    ++m_revision;
    return loaded;
}

namespace {

// The words of the user word list file Path, all of them; Unread says why
// not when the file is there but could not be read whole (then the words are
// none, or those of what was read).
QStringList ReadUserWordsFile(const QString& Path, QString& Unread)
{
    Unread.clear();
    const QFileInfo info(Path);
    if (!info.exists() && !info.isSymLink())
        return {};
    QFile file;
    if (!QmOpenRegularFile(file, Path, Unread))
        return {};
    try {
        const qint64 size = file.size();
        if (size > std::numeric_limits<qsizetype>::max() / 2)
            throw std::bad_alloc();
        QByteArray bytes;
        bytes.resize(static_cast<qsizetype>(size));
        qint64 got = 0;
        while (got < size) {
            const qint64 n = file.read(bytes.data() + got, size - got);
            if (n <= 0)
                break;
            got += n;
        }
        if (file.error() != QFileDevice::NoError)
            Unread = file.errorString();
        else if (got < size)
            Unread = QStringLiteral("файл прочитан не до конца");
        bytes.truncate(static_cast<qsizetype>(got));
        return QmReadUserWords(bytes);
    } catch (const std::bad_alloc&) {
        Unread = QStringLiteral("не хватило памяти");
        return {};
    }
}

} // namespace

void TQmSpeller::LoadUserWords(const QString& Path)
{
    m_userPath = Path;
    m_userList = ReadUserWordsFile(Path, m_userUnread);
    m_userWords = QSet<QString>(m_userList.cbegin(), m_userList.cend());
    ++m_revision;
}

void TQmSpeller::AddUserWord(const QString& Word)
{
    const QString word = NormalizedWord(Word);
    if (word.isEmpty() || m_userWords.contains(word))
        return;
    m_userWords.insert(word);
    m_userList.append(word);
    ++m_revision;
    if (m_userPath.isEmpty())
        return;
    // A list not read whole is not written: its words would be lost.
    if (!m_userUnread.isEmpty())
        throw EQmError(QStringLiteral("Слово «") + word +
                       QStringLiteral("» не добавлено в словарь пользователя: файл ") + m_userPath +
                       QStringLiteral(" не удалось прочитать целиком (") + m_userUnread +
                       QStringLiteral("). Файл не перезаписан, чтобы не потерять его слова; "
                                      "до конца работы слово считается написанным верно."));
    // The words go to the file by the system's own writes, so that a full
    // disk is named as such.
    QSaveFile file(m_userPath);
    errno = 0;
    int failed = file.open(QIODevice::WriteOnly)
                     ? QmWriteAll(file.handle(), QmUserWordsBytes(m_userList))
                     : (errno != 0 ? errno : EACCES);
    if (!failed) {
        errno = 0;
        if (!file.commit())
            failed = errno != 0 ? errno : EIO;
    }
    if (failed)
        throw EQmError(QStringLiteral("Не удалось записать словарь пользователя ") + m_userPath +
                       QStringLiteral(": ") + QmFileErrorText(failed));
}

void TQmSpeller::IgnoreWord(const QString& Word)
{
    const QString word = NormalizedWord(Word);
    if (word.isEmpty() || m_ignored.contains(word))
        return;
    m_ignored.insert(word);
    ++m_revision;
}

QString TQmSpeller::NormalizedWord(const QString& Word)
{
    qsizetype from = 0;
    qsizetype to = Word.size();
    auto strip = [](QChar C) { return C.isPunct() || C.isSpace() || C.isSymbol(); };
    while (from < to && strip(Word.at(from)))
        ++from;
    while (to > from && strip(Word.at(to - 1)))
        --to;
    return Word.mid(from, to - from).normalized(QString::NormalizationForm_C);
}

bool TQmSpeller::InLists(const QString& Word) const
{
    // A word of the lists counts with a capital first letter too (at the
    // start of a sentence).
    const QString lower = Word.left(1).toLower() + Word.mid(1);
    return m_userWords.contains(Word) || m_ignored.contains(Word) || m_userWords.contains(lower) ||
           m_ignored.contains(lower);
}

bool TQmSpeller::IsAccepted(const QString& Word)
{
    return Check(NormalizedWord(Word));
}

bool TQmSpeller::IsAcceptedIn(const QString& Text, const TQmWordSpan& Word)
{
    const QString word = Text.mid(Word.Start, Word.Length);
    if (IsAccepted(word))
        return true;
    const qsizetype after = qsizetype(Word.Start) + Word.Length;
    if (after >= Text.size() || Text.at(after) != u'.')
        return false;
    return Word.Length == 1 || Check(NormalizedWord(word) + u'.');
}

bool TQmSpeller::Check(const QString& Word)
{
    if (Word.isEmpty() || InLists(Word))
        return true;
    const auto cached = m_cache.constFind(Word);
    if (cached != m_cache.cend())
        return *cached;
    // A word of one alphabet goes to the dictionaries written in it; a word
    // mixing alphabets, to every one.
    const QChar::Script script = WordScript(Word);
    const auto checks = [&](const TDictionary& Dict) {
        return script == QChar::Script_Unknown || script == QChar::Script_Common ||
               Dict.Script == script;
    };
    bool accepted = !m_dicts.empty() && std::none_of(m_dicts.cbegin(), m_dicts.cend(),
                                                     [&](const auto& D) { return checks(*D); });
    if (!accepted && Word.size() <= MaxWordLength) {
        std::string bytes;
        for (const auto& dict : m_dicts)
            if (checks(*dict) && dict->Encode(Word, bytes) && dict->Engine->spell(bytes)) {
                accepted = true;
                break;
            }
    }
    m_cache.insert(Word, accepted);
    return accepted;
}

QStringList TQmSpeller::Suggestions(const QString& Word)
{
    const QString word = NormalizedWord(Word);
    QStringList result;
    if (word.isEmpty() || word.size() > MaxWordLength)
        return result;
    std::string bytes;
    for (const auto& dict : m_dicts) {
        if (!dict->Encode(word, bytes))
            continue;
        for (const std::string& suggestion : dict->Engine->suggest(bytes)) {
            const QString text = dict->Decode(suggestion);
            if (!text.isEmpty() && !result.contains(text) && result.size() < MaxSuggestions)
                result.append(text);
        }
    }
    return result;
}
