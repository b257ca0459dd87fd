#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Text files of the program (INI files, help pages, word lists) are UTF-8, or
// Windows-1251 when a file is not valid UTF-8.
enum class TQmTextEncoding { Utf8, Windows1251 };

// Decodes Bytes, telling which of the two encodings was found. A UTF-8 byte
// order mark is dropped (and reported through HadBom when asked).
QString DecodeQmText(const QByteArray& Bytes, TQmTextEncoding* Encoding = nullptr,
                     bool* HadBom = nullptr);
QByteArray EncodeQmText(const QString& Text, TQmTextEncoding Encoding);

// An INI file kept as its lines. Sections and keys match ignoring case;
// reading keeps file order; writing changes only the lines it touches, keeps
// comments, untouched keys and the order of everything else, and writes the
// file back in the encoding and line-break style it was read in (a new file:
// UTF-8). The whole file is replaced at once when written.
class TQmIniFile
{
public:
    explicit TQmIniFile(const QString& FileName);

    const QString& FileName() const { return m_fileName; }
    // True when the file existed and could be read when the object was made.
    bool Loaded() const { return m_loaded; }
    TQmTextEncoding Encoding() const { return m_encoding; }

    QStringList ReadSections() const;
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Key) const;
    // The keys of Section in file order (a key repeated in the file: first one).
    QStringList ReadSection(const QString& Section) const;
    // Key and value pairs of Section in file order.
    QList<QPair<QString, QString>> ReadSectionValues(const QString& Section) const;
    QString ReadString(const QString& Section, const QString& Key,
                       const QString& Default = QString()) const;

    // Sets Key in Section, appending the section and the key when absent.
    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void DeleteKey(const QString& Section, const QString& Key);
    void EraseSection(const QString& Section);

    // Writes the file; false when it cannot be written.
    bool UpdateFile();
    bool Modified() const { return m_modified; }

private:
    struct TLine
    {
        QString Raw;     // the line as read (or as last written)
        QString Section; // section header: its name; else empty
        QString Key;     // key line: the key as written; else empty
        QString Value;   // key line: the value
        bool IsSection = false;
        bool IsKey = false;
    };

    static TLine ParseLine(const QString& Raw);
    // Index of the header line of Section, -1 when absent.
    int FindSection(const QString& Section) const;
    // Index past the last line that belongs to the section whose header is at
    // Header (the next header or the end of the file).
    int SectionEnd(int Header) const;
    int FindKey(const QString& Section, const QString& Key) const;

    QString m_fileName;
    QList<TLine> m_lines;
    TQmTextEncoding m_encoding = TQmTextEncoding::Utf8;
    bool m_bom = false;
    QString m_lineBreak = QStringLiteral("\n");
    bool m_loaded = false;
    bool m_modified = false;
};
