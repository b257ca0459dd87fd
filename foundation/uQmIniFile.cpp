#include "foundation/uQmIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// INI files are small; anything larger is not one of ours.
constexpr qint64 kMaxIniBytes = 16 * 1024 * 1024;

bool SameName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

QString DecodeQmText(const QByteArray& Bytes, TQmTextEncoding* Encoding, bool* HadBom)
{
    QByteArray data = Bytes;
    bool bom = false;
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        bom = true;
    }
    if (HadBom)
        *HadBom = bom;

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) {
        if (Encoding)
            *Encoding = TQmTextEncoding::Utf8;
        return text;
    }
    QStringDecoder cp1251("windows-1251");
    if (Encoding)
        *Encoding = TQmTextEncoding::Windows1251;
    if (!cp1251.isValid())
        return QString::fromLatin1(data);
    return cp1251.decode(data);
}

QByteArray EncodeQmText(const QString& Text, TQmTextEncoding Encoding)
{
    if (Encoding == TQmTextEncoding::Windows1251) {
        QStringEncoder cp1251("windows-1251");
        if (cp1251.isValid())
            return cp1251.encode(Text);
    }
    return Text.toUtf8();
}

TQmIniFile::TQmIniFile(const QString& FileName) : m_fileName(FileName)
{
    QFile file(FileName);
    if (!file.exists() || file.size() > kMaxIniBytes || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    m_loaded = true;
    const QString text = DecodeQmText(bytes, &m_encoding, &m_bom);
    m_lineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n")
                                                       : QStringLiteral("\n");
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList raw = normalised.split(QLatin1Char('\n'));
    // A final line break does not start another line.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    m_lines.reserve(raw.size());
    for (const QString& line : raw)
        m_lines.append(ParseLine(line));
}

TQmIniFile::TLine TQmIniFile::ParseLine(const QString& Raw)
{
    TLine line;
    line.Raw = Raw;
    const QString t = Raw.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        line.IsSection = true;
        line.Section = t.mid(1, t.size() - 2).trimmed();
        return line;
    }
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return line;
    const int eq = Raw.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    line.Key = Raw.left(eq).trimmed();
    if (line.Key.isEmpty())
        return line;
    line.IsKey = true;
    line.Value = Raw.mid(eq + 1).trimmed();
    return line;
}

int TQmIniFile::FindSection(const QString& Section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].IsSection && SameName(m_lines[i].Section, Section))
            return i;
    return -1;
}

int TQmIniFile::SectionEnd(int Header) const
{
    int i = Header + 1;
    while (i < m_lines.size() && !m_lines[i].IsSection)
        ++i;
    return i;
}

int TQmIniFile::FindKey(const QString& Section, const QString& Key) const
{
    const int header = FindSection(Section);
    if (header < 0)
        return -1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].IsKey && SameName(m_lines[i].Key, Key))
            return i;
    return -1;
}

QStringList TQmIniFile::ReadSections() const
{
    QStringList result;
    for (const TLine& line : m_lines)
        if (line.IsSection)
            result.append(line.Section);
    return result;
}

bool TQmIniFile::SectionExists(const QString& Section) const
{
    return FindSection(Section) >= 0;
}

bool TQmIniFile::ValueExists(const QString& Section, const QString& Key) const
{
    return FindKey(Section, Key) >= 0;
}

QStringList TQmIniFile::ReadSection(const QString& Section) const
{
    QStringList keys;
    for (const auto& pair : ReadSectionValues(Section))
        keys.append(pair.first);
    return keys;
}

QList<QPair<QString, QString>> TQmIniFile::ReadSectionValues(const QString& Section) const
{
    QList<QPair<QString, QString>> result;
    const int header = FindSection(Section);
    if (header < 0)
        return result;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (!m_lines[i].IsKey)
            continue;
        bool seen = false;
        for (const auto& pair : result)
            if (SameName(pair.first, m_lines[i].Key))
                seen = true;
        if (!seen)
            result.append({m_lines[i].Key, m_lines[i].Value});
    }
    return result;
}

QString TQmIniFile::ReadString(const QString& Section, const QString& Key,
                               const QString& Default) const
{
    const int i = FindKey(Section, Key);
    return i >= 0 ? m_lines[i].Value : Default;
}

void TQmIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    // Line breaks inside a value would cut it into lines of their own.
    QString value = Value;
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const int existing = FindKey(Section, Key);
    if (existing >= 0) {
        TLine& line = m_lines[existing];
        if (line.Value == value)
            return;
        line.Value = value;
        line.Raw = line.Key + QLatin1Char('=') + value;
        m_modified = true;
        return;
    }
    TLine line;
    line.IsKey = true;
    line.Key = Key;
    line.Value = value;
    line.Raw = Key + QLatin1Char('=') + value;

    int header = FindSection(Section);
    if (header < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().Raw.trimmed().isEmpty())
            m_lines.append(ParseLine(QString()));
        TLine head;
        head.IsSection = true;
        head.Section = Section;
        head.Raw = QLatin1Char('[') + Section + QLatin1Char(']');
        m_lines.append(head);
        m_lines.append(line);
        m_modified = true;
        return;
    }
    // After the last key line of the section, before trailing blank lines.
    int pos = SectionEnd(header);
    while (pos > header + 1 && m_lines[pos - 1].Raw.trimmed().isEmpty())
        --pos;
    m_lines.insert(pos, line);
    m_modified = true;
}

void TQmIniFile::DeleteKey(const QString& Section, const QString& Key)
{
    const int i = FindKey(Section, Key);
    if (i >= 0) {
        m_lines.removeAt(i);
        m_modified = true;
    }
}

void TQmIniFile::EraseSection(const QString& Section)
{
    const int header = FindSection(Section);
    if (header < 0)
        return;
    m_lines.remove(header, SectionEnd(header) - header);
    m_modified = true;
}

bool TQmIniFile::UpdateFile()
{
    QString text;
    for (const TLine& line : m_lines) {
        text += line.Raw;
        text += m_lineBreak;
    }
    QByteArray bytes = EncodeQmText(text, m_encoding);
    if (m_bom && m_encoding == TQmTextEncoding::Utf8)
        bytes.prepend("\xEF\xBB\xBF");

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    m_modified = false;
    m_loaded = true;
    return true;
}
