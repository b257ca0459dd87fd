/*
 * Holds an INI file as sections of parsed lines that keep their raw text, so a rewrite keeps
 * comments, blank lines, order, encoding and line break. The constructor decodes the bytes through
 * DecodeQmText, splits them into lines, parses each with ParseLine and builds two indexes:
 * sections by the Folded header name, and within each section its keys by Folded name, each
 * pointing at the first occurrence. Reads go through those indexes. WriteString, DeleteKey and
 * EraseSection change the lines and indexes and set m_modified, and UpdateFile joins every Raw
 * back and writes it in an encoding that reads back to the same text.
 */
#include "foundation/uQmIniFile.h"

#include "foundation/uQmWholeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// INI files are small; anything larger is not one of ours.
constexpr qint64 kMaxIniBytes = 16 * 1024 * 1024;

// The marks DecodeQmText strips and QmTextBom prepends; Windows-1251 has no mark.
const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray Utf16LEBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BEBom = QByteArrayLiteral("\xFE\xFF");

} // namespace

// A leading mark picks the encoding, tried in the listed order; without one the bytes are taken as
// UTF-8, and when that decode reports an error, as Windows-1251 (Latin-1 when that codec is
// unavailable). UTF-16 without its mark is therefore never recognised. Encoding and HadBom may be
// null.
QString DecodeQmText(const QByteArray& Bytes, TQmTextEncoding* Encoding, bool* HadBom)
{
    TQmTextEncoding encoding = TQmTextEncoding::Utf8;
    QByteArray data = Bytes;
    bool bom = false;
    for (const auto& [mark, kind] : {std::pair{Utf8Bom, TQmTextEncoding::Utf8},
                                     std::pair{Utf16LEBom, TQmTextEncoding::Utf16LE},
                                     std::pair{Utf16BEBom, TQmTextEncoding::Utf16BE}}) {
        if (data.startsWith(mark)) {
            data.remove(0, mark.size());
            bom = true;
            encoding = kind;
            break;
        }
    }
    if (HadBom)
        *HadBom = bom;

    QString text;
    if (encoding != TQmTextEncoding::Utf8) {
        QStringDecoder utf16(encoding == TQmTextEncoding::Utf16LE ? QStringDecoder::Utf16LE
                                                                  : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        text = utf16.decode(data);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(data);
        // One malformed sequence anywhere sends the whole text to Windows-1251, not only the bad
        // bytes.
        if (utf8.hasError()) {
            encoding = TQmTextEncoding::Windows1251;
            QStringDecoder cp1251("windows-1251");
            text = cp1251.isValid() ? QString(cp1251.decode(data)) : QString::fromLatin1(data);
        }
    }
    if (Encoding)
        *Encoding = encoding;
    return text;
}

// Returns false only for Windows-1251, when the codec is missing or the text does not survive the
// encode-decode round trip; Bytes then holds UTF-8, which UpdateFile adopts as the file's new
// encoding. UTF-8 leaves the switch and reaches the final conversion.
bool EncodeQmText(const QString& Text, TQmTextEncoding Encoding, QByteArray& Bytes)
{
    switch (Encoding) {
    case TQmTextEncoding::Utf8:
        break;
    case TQmTextEncoding::Utf16LE:
    case TQmTextEncoding::Utf16BE: {
        QStringEncoder utf16(Encoding == TQmTextEncoding::Utf16LE ? QStringEncoder::Utf16LE
                                                                  : QStringEncoder::Utf16BE,
                             QStringEncoder::Flag::Stateless);
        Bytes = utf16.encode(Text);
        return true;
    }
    case TQmTextEncoding::Windows1251: {
        QStringEncoder cp1251("windows-1251");
        QStringDecoder back("windows-1251");
        if (cp1251.isValid() && back.isValid()) {
            Bytes = cp1251.encode(Text);
            // A character the code page lacks would come back as "?".
            if (QString(back.decode(Bytes)) == Text)
                return true;
        }
        Bytes = Text.toUtf8();
        return false;
    }
    }
    Bytes = Text.toUtf8();
    return true;
}

// Empty for Windows-1251, which has no mark.
QByteArray QmTextBom(TQmTextEncoding Encoding)
{
    switch (Encoding) {
    case TQmTextEncoding::Utf8:
        return Utf8Bom;
    case TQmTextEncoding::Utf16LE:
        return Utf16LEBom;
    case TQmTextEncoding::Utf16BE:
        return Utf16BEBom;
    case TQmTextEncoding::Windows1251:
        break;
    }
    return QByteArray();
}

void TQmIniFile::TSection::IndexKeys()
{
    // From the end, so that the first line of a key repeated in the file wins.
    Keys.clear();
    for (int i = static_cast<int>(Lines.size()) - 1; i >= 0; --i)
        if (Lines[i].IsKey)
            Keys.insert(Lines[i].Folded, i);
}

TQmIniFile::TQmIniFile(const QString& FileName) : m_fileName(FileName)
{
    // Section 0 has no header and takes every line before the first header, so it exists even when
    // the file does not.
    m_sections.append(TSection());
    QFile file(FileName);
    // A missing, oversized or unreadable file leaves only the empty section 0 and m_loaded false;
    // writes still work and UpdateFile can then write the file.
    if (!file.exists() || file.size() > kMaxIniBytes || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    m_loaded = true;
    const QString text = DecodeQmText(bytes, &m_encoding, &m_bom);
    // The rewrite keeps CRLF when any line used it, otherwise LF; a lone CR also splits lines
    // below. Example: "a\r\nb\rc" gives lines a, b and c with the break CRLF.
    m_lineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n")
                                                       : QStringLiteral("\n");
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList raw = normalised.split(QLatin1Char('\n'));
    // A final line break does not start another line.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    // A header starts a new section; every other line, comments and blanks included, goes to the
    // current one and is written back unchanged.
    for (const QString& rawLine : raw) {
        TLine line = ParseLine(rawLine);
        if (line.IsSection) {
            TSection section;
            section.HasHeader = true;
            section.Header = std::move(line);
            m_sections.append(std::move(section));
        } else {
            m_sections.last().Lines.append(std::move(line));
        }
    }
    for (TSection& section : m_sections)
        section.IndexKeys();
    IndexSections();
}

// A bracketed line is taken as a header before the comment and key tests, so "[a=b]" is the
// section "a=b". The key is the text before the first "=" and the value everything after it, both
// trimmed: "x = 1=2" gives key "x" and value "1=2". Because eq is searched in the untrimmed Raw, "
// =v" passes the eq test and is then turned away by the empty-key test.
TQmIniFile::TLine TQmIniFile::ParseLine(const QString& Raw)
{
    TLine line;
    line.Raw = Raw;
    const QStringView t = QStringView(Raw).trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        line.IsSection = true;
        line.Section = t.mid(1, t.size() - 2).trimmed().toString();
        return line;
    }
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return line;
    const qsizetype eq = Raw.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    const QStringView key = QStringView(Raw).left(eq).trimmed();
    if (key.isEmpty())
        return line;
    line.IsKey = true;
    line.Key = key.toString();
    line.Folded = Folded(line.Key);
    line.Value = QStringView(Raw).mid(eq + 1).trimmed().toString();
    return line;
}

void TQmIniFile::IndexSections()
{
    m_sectionIndex.clear();
    // The loop stops at 1, so section 0 is never found by name; walking downward leaves the first
    // of repeated headers in the index.
    for (int i = static_cast<int>(m_sections.size()) - 1; i >= 1; --i)
        m_sectionIndex.insert(Folded(m_sections[i].Header.Section), i);
}

const TQmIniFile::TSection* TQmIniFile::FindSection(const QString& Section) const
{
    const auto it = m_sectionIndex.constFind(Folded(Section));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[it.value()];
}

TQmIniFile::TSection* TQmIniFile::FindSection(const QString& Section)
{
    const auto it = m_sectionIndex.constFind(Folded(Section));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[it.value()];
}

const TQmIniFile::TLine* TQmIniFile::FindKey(const QString& Section, const QString& Key) const
{
    const TSection* section = FindSection(Section);
    if (!section)
        return nullptr;
    const auto it = section->Keys.constFind(Folded(Key));
    return it == section->Keys.cend() ? nullptr : &section->Lines[it.value()];
}

QStringList TQmIniFile::ReadSections() const
{
    QStringList result;
    for (const TSection& section : m_sections)
        if (section.HasHeader)
            result.append(section.Header.Section);
    return result;
}

bool TQmIniFile::SectionExists(const QString& Section) const
{
    return FindSection(Section) != nullptr;
}

bool TQmIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    return FindKey(Section, Key) != nullptr;
}

QStringList TQmIniFile::ReadSection(const QString& Section) const
{
    QStringList keys;
    // Each key once, in file order, as ReadSectionValues lists them.
    for (const auto& pair : ReadSectionValues(Section))
        keys.append(pair.first);
    return keys;
}

QList<QPair<QString, QString>> TQmIniFile::ReadSectionValues(const QString& Section) const
{
    QList<QPair<QString, QString>> result;
    const TSection* section = FindSection(Section);
    if (!section)
        return result;
    // A key counts at its first line only: the index points there.
    for (int i = 0; i < section->Lines.size(); ++i) {
        const TLine& line = section->Lines[i];
        if (line.IsKey && section->Keys.value(line.Folded) == i)
            result.append({line.Key, line.Value});
    }
    return result;
}

QString TQmIniFile::ReadString(const QString& Section, const QString& Key,
                               const QString& Default) const
{
    const TLine* line = FindKey(Section, Key);
    return line ? line->Value : Default;
}

void TQmIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    // Line breaks inside a value would cut it into lines of their own.
    QString value = Value;
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const QString folded = Folded(Key);
    TSection* section = FindSection(Section);
    if (section) {
        const auto it = section->Keys.constFind(folded);
        if (it != section->Keys.cend()) {
            TLine& line = section->Lines[it.value()];
            // An unchanged value leaves m_modified as it was.
            if (line.Value == value)
                return;
            line.Value = value;
            // Raw is rebuilt without the original spacing around "=" and without any trailing
            // text, and the key keeps its spelling from the file rather than Key's.
            line.Raw = line.Key + QLatin1Char('=') + value;
            m_modified = true;
            return;
        }
    }
    TLine line;
    line.IsKey = true;
    line.Key = Key;
    line.Folded = folded;
    line.Value = value;
    line.Raw = Key + QLatin1Char('=') + value;
    m_modified = true;

    if (!section) {
        // A new section at the end, after a blank line.
        const TSection& last = m_sections.last();
        const TLine* lastLine = !last.Lines.isEmpty() ? &last.Lines.last()
                                : last.HasHeader     ? &last.Header
                                                     : nullptr;
        // The blank separator goes to the end of the previous section, and only when the file's
        // last line is not already blank; an empty file gets no separator.
        if (lastLine && !lastLine->Raw.trimmed().isEmpty())
            m_sections.last().Lines.append(ParseLine(QString()));
        TSection added;
        added.HasHeader = true;
        added.Header.IsSection = true;
        added.Header.Section = Section;
        added.Header.Raw = QLatin1Char('[') + Section + QLatin1Char(']');
        added.Keys.insert(line.Folded, 0);
        added.Lines.append(line);
        m_sections.append(std::move(added));
        // The new section is last, so no other index shifts and a direct insert suffices.
        m_sectionIndex.insert(Folded(Section), static_cast<int>(m_sections.size()) - 1);
        return;
    }
    // After the last key line of the section, before trailing blank lines
    // (which hold no keys, so the index stays right).
    int pos = static_cast<int>(section->Lines.size());
    while (pos > 0 && section->Lines[pos - 1].Raw.trimmed().isEmpty())
        --pos;
    // Example: for the lines "k=1", blank, blank, pos stops at 1, so the new key goes straight
    // after "k=1".
    section->Lines.insert(pos, line);
    section->Keys.insert(line.Folded, pos);
}

void TQmIniFile::DeleteKey(const QString& Section, const QString& Key)
{
    TSection* section = FindSection(Section);
    if (!section)
        return;
    const auto it = section->Keys.constFind(Folded(Key));
    if (it == section->Keys.cend())
        return;
    // Only the indexed (first) line of the key is removed; a repeated line of the same key then
    // becomes the one read. With "k=1" then "k=2", ReadString afterwards returns 2.
    section->Lines.removeAt(it.value());
    // The removal shifts every later line, so the whole index is rebuilt.
    section->IndexKeys();
    m_modified = true;
}

void TQmIniFile::EraseSection(const QString& Section)
{
    const auto it = m_sectionIndex.constFind(Folded(Section));
    if (it == m_sectionIndex.cend())
        return;
    // The header and all its lines go together; with repeated headers only the first is removed,
    // and IndexSections makes the next one the found one.
    m_sections.removeAt(it.value());
    IndexSections();
    m_modified = true;
}

// Every header and line is written from its Raw followed by m_lineBreak, so the file ends with a
// line break. When the write fails, m_error holds the reason and the encoding, mark and m_modified
// stay as they were.
bool TQmIniFile::UpdateFile()
{
    QString text;
    const auto add = [&](const TLine& Line) {
        text += Line.Raw;
        text += m_lineBreak;
    };
    for (const TSection& section : m_sections) {
        if (section.HasHeader)
            add(section.Header);
        for (const TLine& line : section.Lines)
            add(line);
    }
    // One encoding for the whole file; Windows-1251 gives way to UTF-8 when
    // it cannot hold a character (nothing is lost, the reader knows both).
    QByteArray bytes;
    TQmTextEncoding encoding = m_encoding;
    if (!EncodeQmText(text, encoding, bytes))
        encoding = TQmTextEncoding::Utf8;
    // UTF-16 always gets its mark, since DecodeQmText recognises UTF-16 only by it.
    bool bom = m_bom || encoding == TQmTextEncoding::Utf16LE || encoding == TQmTextEncoding::Utf16BE;
    if (bom)
        bytes.prepend(QmTextBom(encoding));
    // Bytes without a byte order mark are told apart by their content, so a
    // Windows-1251 text can look like another encoding ("яю" is the bytes of
    // a UTF-16 mark, some letter pairs are valid UTF-8). Whatever would read
    // back otherwise is written as UTF-8 with its mark, which reads back as is.
    if (DecodeQmText(bytes) != text) {
        encoding = TQmTextEncoding::Utf8;
        bom = true;
        bytes = QmTextBom(encoding) + text.toUtf8();
    }

    m_error.clear();
    if (!WriteWholeFile(m_fileName, bytes, &m_error))
        return false;
    // The encoding and mark are adopted only after a successful write, so the next write starts
    // from them; m_loaded becomes true now that the file exists.
    m_encoding = encoding;
    m_bom = bom;
    m_modified = false;
    m_loaded = true;
    return true;
}
