#pragma once

// The term dictionary, the vocabulary in which every user-visible noun of the
// program is shown, the deletion question built from it, and the opening of
// help topics through the help index Help.ini.
//
// Section "Terminus" of the program INI holds one line per key; for every key
// K the dictionary also holds K + "_low" (the value in lower case) and
// K + "_hi" (in upper case). A "|" inside a value stands for a line break. An
// absent or empty term tells forms and reports to hide what it names.

#include "foundation/uQmGlobalsObject.h"

#include <QString>
#include <functional>

// The dictionary; null before InitQmTerms and after FinalizeQmTerms.
extern TQmObject* Terms;
// AppPath + "Help.ini".
extern QString HelpIniFileName;

// Sets HelpIniFileName and loads the dictionary with its generated variants.
void InitQmTerms();
// Frees the dictionary (nothing is written).
void FinalizeQmTerms();

// Prefix + the term of Key with every "|" replaced by a line break + Suffix;
// an absent key gives Prefix + Suffix.
QString Term(const QString& Key, const QString& Prefix = QString(),
             const QString& Suffix = QString());
// The value of Key in the dictionary as it stands ("|" not replaced); empty
// when absent.
QString RawTerm(const QString& Key);

// Asks "Удалить <Kind> "<Name>"?" with the buttons Yes and Cancel; true only
// for Yes.
bool ConfirmDelete(const QString& Name, const QString& Kind);

// What the help window is asked to show: a rich-text help page of the help
// index.
struct THelpViewerRequest
{
    QString Folder;          // the folder the index's file names are relative to
    QString IniFileName;     // the help index
    QString ContentsSection; // its table of contents
    bool TopMost = false;
    std::function<QString(const QString&)> LinkTranslator; // applied to followed links
    int Code = 0;                                          // the topic to open
};
using THelpViewer = std::function<void(const THelpViewerRequest&)>;

// Installs the help window that shows rich-text help pages (the reports layer
// registers it at start); an empty Viewer removes it. Without one, a help
// entry that is such a page cannot be shown.
void RegisterHelpViewer(THelpViewer Viewer);

// Opens the entry Key of Section of IniFile ("Help/UserManual/Index.htm" when
// absent): a rich-text help page in the help window, anything else with the
// desktop. True when something was opened. With ShowErrors, a failure is
// reported in a message box.
bool OpenHelp(const QString& Section, const QString& Key, const QString& IniFile, bool ShowErrors);
// Opens topic Id of section "HelpContent" of the help index.
bool HelpByContext(int Id, bool ShowErrors);
// Opens topic Key of section "Help" of the help index.
bool HelpByKey(const QString& Key, bool ShowErrors);
// Topic ContextId of "HelpContent" when it opens, else topic Key of "Help".
bool ShowHelp(const QString& Key, int ContextId, bool ShowErrors);
