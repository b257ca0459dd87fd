#pragma once

// The rich-text editor frame (module ufrmRVE): the editor of every document
// of the program, in the document window and inside the dialogs that edit
// rich-text fields. It holds the editor, toolbars with the menus, the font
// boxes, a context menu and a status bar; the editing commands are the shared
// actions of the action module, which act on the frame that loaded a
// document last.
//
// A host binds the frame to its memory stream (LoadFromStream), takes the
// document back with SaveAndGetText, asks QuerySaveChanges when it closes,
// and calls UnbindActions when it goes (the frame's destruction does too).
// Keys typed in the editor: the actions' shortcuts (while the frame is
// bound); Ctrl+2 types « or », Ctrl and the keypad minus an en dash,
// Ctrl+Shift+Space a non-breaking space; a web address typed before Enter, a
// tab, a blank, "," or ";" becomes a link and the text after it is plain.
// Ctrl+click on a link opens it.
// Spelling (ufrmRVESpelling.cpp): with the dictionaries of the application's
// "Spell" folder, misspelled words are underlined (btnSpellCheck, Ctrl+F7),
// the whole document is checked in a dialog (btnSpellCheckFull, F7) and the
// context menu offers suggestions. The ruler (ufrmRVERuler.cpp) shows while
// btnShowRuler is checked.

#include "foundation/widgets/ufQmForm.h"
#include "platform/richtext/QmRichStyles.h"

#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTextCharFormat;
class QToolBar;
class QToolButton;
class TQmMemoryStream;
class TQmRichEdit;
class TQmRuler;
class TQmSpellHighlighter;
class TQmSpeller;

class TfrmRVE : public QWidget
{
    Q_OBJECT

public:
    // Needs the action module (dmQmRvActions); an EQmError without it.
    explicit TfrmRVE(QWidget* Parent = nullptr);
    ~TfrmRVE() override;

    // Binds the frame to Stream (borrowed, never freed here) and shows the
    // document it holds, read from its start. The shared actions then act on
    // this frame and actPrint prints its document. May be called again with
    // another stream.
    void LoadFromStream(TQmMemoryStream* Stream);
    // Writes the document back into the bound stream (emptied first) and
    // returns its text on one line (see OneLineText).
    void SaveAndGetText(QString& Text);
    // The question when the host closes with ModalResult: mrIgnore (asking
    // nothing) when it closes with OK; otherwise, when the document was
    // changed, "Сохранить изменения?" with Yes, No and Cancel, whose answer is
    // returned (Cancel also sets CloseAction to caNone, keeping the host
    // open); mrNo when nothing was changed.
    int QuerySaveChanges(TCloseAction& CloseAction, int ModalResult);
    // Unbinds the shared actions and clears actPrint's handler, when this
    // frame holds the binding; otherwise nothing changes.
    void UnbindActions();
    // Runs the shared action bound to Key when this frame holds the binding
    // and the action is enabled; true when it ran. Hosts call it from their
    // key handling so the editor's keys work wherever the focus is.
    bool IsActionShortCut(const QKeyEvent* Key);
    // actPrint's handler while the frame is bound: the document, and the
    // selection when there is one, go to the print preview.
    void PrintHook();
    // Unchecks btnShowRuler: the ruler is hidden and detached from the
    // editor (the dialogs that edit short texts call it).
    void HideRuler();

    // Finds the spelling folder (the application folder + "Spell"): both
    // spelling buttons are visible and enabled exactly when it exists.
    // Returns SpellingAvailable.
    bool InitSpelling();
    // Loads the folder's dictionaries and the user word list
    // ("customdic.txt") unless a dictionary is loaded already; true when at
    // least one is.
    bool LoadCustomDictionary();
    // Checks the whole document in the spelling dialog (btnSpellCheckFull).
    void CheckSpellingFull();
    // The speller (dictionaries, user word list, ignore list).
    TQmSpeller& Speller() { return *HunSpell; }

    // The editor (for the hosts and the tests).
    TQmRichEdit* Editor() const { return rve; }
    TQmRuler* Ruler() const { return rvr; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void CreateToolBars();
    void CreateMenus(QMenuBar* Bar);
    void CreateFontBoxes();
    QToolBar* NewToolBar(const char* Name, const QString& Title);
    // A menu of the menu bar, or a submenu of a menu (Parent).
    QMenu* NewMenu(QWidget* Parent, const char* Name, const QString& Title);
    // The hint of the item under the mouse in Menu shows in the status bar.
    void ShowHintsOf(QMenu* Menu);
    void AddActions(QWidget* To, const QStringList& Names);
    void HideEmptyBars();
    void CreateRulerButton();
    // The ruler follows btnShowRuler.
    void btnShowRulerToggled(bool Checked);
    void CreateSpellingActions();
    void btnSpellCheckToggled(bool Checked);
    // The spelling step of loading: live spelling follows the new document.
    void SpellingAfterLoad();
    // Suggestions for the misspelled word at Pos (of the viewport), ignore
    // all and add to the dictionary, at the top of the context menu.
    void AddSpellingItems(QMenu* Menu, const QPoint& Pos);
    // A word accepted from now on: its marks go everywhere.
    void SpellingWordsChanged();

    // Keys typed in the editor: true when the key was used here.
    bool rveKeyDown(QKeyEvent* Key);
    // The character Ctrl+2, Ctrl+keypad minus and Ctrl+Shift+Space type;
    // null for any other key.
    QChar TypedCharOf(const QKeyEvent* Key) const;
    // A web address just before the caret becomes a link, and typing after a
    // link goes on in plain text.
    void EndLinkBeforeCaret();
    void rvePopup(const QPoint& Pos);

    void FillFontList();
    void cbFontApply();
    void cbFontSizeApply();
    // The font boxes show the font at the caret (Updating set).
    void CurrentFormatChanged(const QTextCharFormat& Format);
    int CurrentFontSize() const;

    TQmRichEdit* rve = nullptr;
    TQmRuler* rvr = nullptr;
    TQmStyleSheet rvs;
    QWidget* dock = nullptr;
    QToolBar* tbMenu = nullptr;
    QToolBar* tbMain = nullptr;
    QToolBar* tbFormat = nullptr;
    QToolBar* tbFont = nullptr;
    QToolBar* tbTable = nullptr;
    QComboBox* cbFont = nullptr;
    QComboBox* cbFontSize = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExportToWord = nullptr;
    QToolButton* btnHelp = nullptr;
    // Checked: the ruler shows above the editor.
    QAction* btnShowRuler = nullptr;
    // Checked: misspelled words are underlined (live spelling).
    QAction* btnSpellCheck = nullptr;
    // Checks the whole document in the spelling dialog.
    QAction* btnSpellCheckFull = nullptr;
    std::unique_ptr<TQmSpeller> HunSpell;
    TQmSpellHighlighter* m_spellMarks = nullptr;
    // The spelling folder exists.
    bool SpellingAvailable = false;
    QStatusBar* sb = nullptr;
    QMenu* RVAPopupMenu = nullptr;
    QMenu* pmFakeDropDown = nullptr;

    // The host's stream the document is written back into; borrowed.
    TQmMemoryStream* BoundStream = nullptr;
    // Set while the frame itself changes the font boxes, so that their
    // change handlers apply nothing.
    bool Updating = false;
    // The size the size box showed last.
    int m_shownSize = 0;
};
