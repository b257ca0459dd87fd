#pragma once

// The keyboard shortcut table of the views. Part of the module uQmGlobals.
//
// The shortcut file (AppPath + ExeBaseName + ".ShortCuts.ini") maps key
// combinations to action names: a section per window class ("TfQuality") for
// keys valid anywhere in that view, and a section per window class and
// control ("TfQuality.vstQuest") for keys valid while that control has the
// focus, which take precedence. Each line is a key text, "=" and an action
// name; action names match without regard to case.

#include <QString>
#include <QStringList>
#include <Qt>
#include <memory>

class TQmIniFile;

// The program's text of a key combination: the modifiers "Shift+", "Ctrl+",
// "Alt+" in this order, then the key: a letter or digit, F1 to F12, or one of
// "BkSp", "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn", "End", "Home",
// "Left", "Up", "Right", "Down", "Ins", "Del" (other printable keys as their
// character). Key is a Qt key code; letters typed with the Russian layout
// count as the Latin letters on the same keys, so a shortcut works in either
// layout. Empty for a key without a text (a modifier alone).
QString ShortCutToText(int Key, Qt::KeyboardModifiers Shift);

// The key of the Latin layout on the physical key that gave Key: Cyrillic
// letters of the standard Russian layout become the Latin key beside them,
// a shifted symbol becomes its unshifted key when Shift is held, Backtab
// becomes Tab. Other keys stay as they are.
int LatinKeyOf(int Key, Qt::KeyboardModifiers Shift);

class TQmShortCuts
{
public:
    TQmShortCuts();
    virtual ~TQmShortCuts();
    TQmShortCuts(const TQmShortCuts&) = delete;
    TQmShortCuts& operator=(const TQmShortCuts&) = delete;

    // Replaces the table by the content of FileName when the file exists;
    // otherwise nothing changes.
    void LoadFromFile(const QString& FileName);

    // The action bound to the key combination: in Section + "." + SubSection
    // first (when SubSection is not empty), then in Section. Empty when none
    // is bound or Section is empty. True when one was found.
    bool FindAction(int Key, Qt::KeyboardModifiers Shift, const QString& Section,
                    const QString& SubSection, QString& ActionName) const;

    // The key texts bound to ActionName, joined by ", ". Without All only the
    // first binding is given (the control's own before the view's); with All
    // the view's bindings come first, then the control's. True when any was
    // found.
    bool ShortCutsOf(const QString& Section, const QString& SubSection, const QString& ActionName,
                     bool All, QString& Text) const;

private:
    QStringList BindingsIn(const QString& Section, const QString& ActionName, bool All) const;
    std::unique_ptr<TQmIniFile> m_ini;
};

// The program's shortcut table, created on first use.
TQmShortCuts& ShortCuts();
// Frees the shortcut table (the next use creates an empty one).
void FreeShortCuts();
