#pragma once

// The data of the help window (module ufQmRVHelp), testable without a
// window: the table of topics read from the help index, the history of
// topics shown, and what a link in a help page asks for.

#include <QHash>
#include <QString>
#include <QStringList>

// The table of help topics: one line per topic, in the index's order, each a
// code (a whole number) and its value "file name;title". File names are
// relative to Folder.
class TQmRVHelpContent
{
public:
    // Folder with a trailing "/" added when missing (an empty folder stays
    // empty); put before every file name.
    void SetFolder(const QString& Folder);
    const QString& Folder() const { return m_folder; }

    // Reads every key of Section of IniFile, in the file's order, as a topic
    // code; a code already present gets the new value in its place, other
    // lines stay. False, with the table untouched, when the file does not
    // exist. A key that is no whole number stops the reading there with an
    // error message naming it (logged); the lines before it are kept and the
    // result is false.
    bool Load(const QString& IniFile, const QString& Section);

    int Count() const { return static_cast<int>(m_codes.size()); }
    bool Exists(int Code) const { return m_values.contains(Code); }
    // Folder + the value's part before the first ";" (the whole value when it
    // holds none); "\" is read as "/".
    QString FileName(int Code) const;
    // The value's parts after the first ";" joined without a separator;
    // empty when the value has no ";".
    QString Title(int Code) const;
    // The code of line Index; -1 outside 0 .. Count() - 1.
    int CodeAt(int Index) const;

private:
    QString m_folder;
    QList<int> m_codes;
    QHash<int, QString> m_values;
};

// The history of the topics shown, with the entry shown now at Index (-1
// when nothing is shown).
class TQmRVHelpCursor
{
public:
    int Index() const { return m_index; }
    int Count() const { return static_cast<int>(m_codes.size()); }
    const QList<int>& Codes() const { return m_codes; }
    // The code at Index; -1 when Index is outside the list.
    int Current() const;
    // The code before (after) Index, -1 when there is none; with Move, Index
    // moves onto it.
    int Back(bool Move) { return Step(-1, Move); }
    int Forward(bool Move) { return Step(1, Move); }
    // Makes Code the current entry: nothing when it is current already; the
    // next entry when that is Code; otherwise the entries after Index are
    // dropped and Code appended.
    void Push(int Code);
    void Clear();
    bool CanGoBack() const { return m_index >= 1; }
    bool CanGoForward() const { return m_index + 1 < Count(); }

private:
    int Step(int Delta, bool Move);

    QList<int> m_codes;
    int m_index = -1;
};

// What following a link of a help page does.
enum class THelpLinkKind
{
    WebAddress, // opened by the desktop (http, https, mailto only)
    Topic,      // another help page; Code holds its topic
    BadTopic,   // a help page link whose code is no whole number
    Document    // anything else: a document inside the application folder at most
};

struct THelpLink
{
    THelpLinkKind Kind = THelpLinkKind::Document;
    QString Target; // the web address as it is opened, or the target as given
    int Code = -1;
};

// The link target "HelpFile://" followed by a topic code.
inline constexpr char HelpFileLinkPrefix[] = "HelpFile://";

// Sorts a link target (already through the caller's link translator): a web
// address by the editor's rule ("www." opened as http), a help page link, or
// anything else.
THelpLink ClassifyHelpLink(const QString& Target);

// The message for a text that should have been a whole number.
QString NotAWholeNumberMessage(const QString& Text);
