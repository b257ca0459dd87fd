#pragma once

// Spelling with Hunspell: every "*.dic" dictionary of a folder (with its
// ".aff"), a user word list kept in a file and an ignore list for the run. A
// word is accepted when a dictionary, the user word list or the ignore list
// accepts it; suggestions come from every dictionary.
//
// Words reach Hunspell in the dictionary's own encoding, normalised to NFC,
// with the punctuation around them stripped. Answers are cached for the run;
// Revision changes whenever the word lists do, so views marking misspelled
// words know to look again.
//
// The user word list file: one word a line, UTF-16 little-endian with a
// byte-order mark. It is read whole, however long (a teacher's list grows
// for years), and defensively (UTF-16 and UTF-8 byte-order marks honoured,
// damaged lines left out), and written whole through QSaveFile. A list that
// could not be read whole (no regular file, unreadable, a read cut short,
// too large for the memory) is never written back: an added word then
// counts for the run only, and the add says why it was not stored.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The words of a user word list file's bytes (empty lines left out).
QStringList QmReadUserWords(const QByteArray& Bytes);
// The bytes of a user word list file holding Words.
QByteArray QmUserWordsBytes(const QStringList& Words);

// A word of a text: where it starts and how long it is.
struct TQmWordSpan
{
    int Start = 0;
    int Length = 0;

    bool operator==(const TQmWordSpan& Other) const = default;
};

// The words of Text a speller checks: runs of letters (with their combining
// marks), joined by inner hyphens or apostrophes; runs holding a digit are
// left out. A run whose parts are written in different alphabets
// ("HTML-документа") is a word per part.
QList<TQmWordSpan> QmSpellWords(const QString& Text);

class TQmSpeller
{
public:
    TQmSpeller();
    ~TQmSpeller();
    TQmSpeller(const TQmSpeller&) = delete;
    TQmSpeller& operator=(const TQmSpeller&) = delete;

    // Drops every dictionary, the user word list and the ignore list.
    void Clear();
    // Loads every "*.dic" of Folder that has its ".aff" beside it; returns
    // how many were loaded.
    int LoadDictionaries(const QString& Folder);
    int DictionaryCount() const { return static_cast<int>(m_dicts.size()); }

    // Reads the user word list from Path (a missing file is an empty list)
    // and keeps Path for AddUserWord.
    void LoadUserWords(const QString& Path);
    QStringList UserWords() const { return m_userList; }
    // Why the user word list file could not be read whole; empty when it
    // was (or is missing).
    QString UserWordsUnread() const { return m_userUnread; }
    // Adds Word to the user word list and writes the file (created when
    // missing); a word already there is not added again. An EQmError in
    // Russian when the file was not read whole (it is left as it is) or
    // cannot be written; the word stays accepted for the run either way.
    void AddUserWord(const QString& Word);
    // Accepts Word for the rest of the run.
    void IgnoreWord(const QString& Word);

    // A word is accepted by the lists, or by a dictionary written in its
    // alphabet; one in an alphabet none of the loaded dictionaries is
    // written in (a Latin word beside Russian dictionaries) is not checked.
    bool IsAccepted(const QString& Word);
    // Whether the word Word of Text (one QmSpellWords found) is spelled
    // right: accepted as above, or followed by a period and either a single
    // letter (an initial, "г.", "т.е.") or accepted with its period (an
    // abbreviation a dictionary or the lists know so).
    bool IsAcceptedIn(const QString& Text, const TQmWordSpan& Word);
    // Suggestions from every dictionary, without repeats.
    QStringList Suggestions(const QString& Word);

    // Changes whenever a word list does.
    int Revision() const { return m_revision; }

    // Word as the speller checks it: punctuation around it stripped, NFC.
    static QString NormalizedWord(const QString& Word);

private:
    struct TDictionary;
    bool InLists(const QString& Word) const;
    // Word normalised: accepted by the lists or a dictionary (cached).
    bool Check(const QString& Word);

    std::vector<std::unique_ptr<TDictionary>> m_dicts;
    QString m_userPath;
    QString m_userUnread;
    QStringList m_userList;
    QSet<QString> m_userWords;
    QSet<QString> m_ignored;
    QHash<QString, bool> m_cache;
    int m_revision = 0;
};
