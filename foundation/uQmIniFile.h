#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Text files of the program (INI files, help pages, word lists) are UTF-8, or
// Windows-1251 when a file is not valid UTF-8, or UTF-16 when they begin with
// its byte order mark.
enum class TQmTextEncoding { Utf8, Windows1251, Utf16LE, Utf16BE };

// Decodes Bytes, telling which encoding was found. A byte order mark is
// dropped (and reported through HadBom when asked); UTF-16 is only recognised
// by its mark.
QString DecodeQmText(const QByteArray& Bytes, TQmTextEncoding* Encoding = nullptr,
                     bool* HadBom = nullptr);
// Text in Encoding, without a byte order mark. False (Bytes then in UTF-8)
// when Windows-1251 cannot hold every character of Text.
bool EncodeQmText(const QString& Text, TQmTextEncoding Encoding, QByteArray& Bytes);
// The byte order mark of Encoding.
QByteArray QmTextBom(TQmTextEncoding Encoding);

// An INI file kept as its lines. Sections and keys match ignoring case;
// reading keeps file order; writing changes only the lines it touches, keeps
// comments, untouched keys and the order of everything else, and writes the
// file back in the encoding and line-break style it was read in (a new file:
// UTF-8; a Windows-1251 file that has to hold a character Windows-1251 does
// not know is written in UTF-8 as a whole). The whole file is replaced at once
// when written, through WriteWholeFile. Reads and writes by name go through an
// index: reading or writing a whole section takes time linear in its size.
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

    // Writes the file; false when it cannot be written (the old file is then
    // left whole, and ErrorString says why).
    bool UpdateFile();
    const QString& ErrorString() const { return m_error; }
    bool Modified() const { return m_modified; }

private:
    struct TLine
    {
        QString Raw;     // the line as read (or as last written)
        QString Section; // section header: its name; else empty
        QString Key;     // key line: the key as written; else empty
        QString Folded;  // key line: the key folded to one case, for the index
        QString Value;   // key line: the value
        bool IsSection = false;
        bool IsKey = false;
    };

    // A section: its header line (none for the lines before the first
    // header), the lines up to the next header, and the index of the first
    // line of each key (by key name folded to one case).
    struct TSection
    {
        bool HasHeader = false;
        TLine Header;
        QList<TLine> Lines;
        QHash<QString, int> Keys;

        void IndexKeys();
    };

    static TLine ParseLine(const QString& Raw);
    static QString Folded(const QString& Name) { return Name.toCaseFolded(); }
    // The first section called Section; nullptr when absent.
    TSection* FindSection(const QString& Section);
    const TSection* FindSection(const QString& Section) const;
    void IndexSections();
    const TLine* FindKey(const QString& Section, const QString& Key) const;

    QString m_fileName;
    QList<TSection> m_sections; // the first one holds the lines before any header
    QHash<QString, int> m_sectionIndex;
    TQmTextEncoding m_encoding = TQmTextEncoding::Utf8;
    bool m_bom = false;
    QString m_lineBreak = QStringLiteral("\n");
    QString m_error;
    bool m_loaded = false;
    bool m_modified = false;
};
