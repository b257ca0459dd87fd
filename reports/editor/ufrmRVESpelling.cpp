// Spelling in the editor frame: the two spelling buttons, the dictionaries
// of the application's "Spell" folder with the user word list, live spelling
// (misspelled words underlined), the check of the whole document and the
// context menu on a misspelled word.

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/ufQmForm.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmSpellHighlighter.h"
#include "platform/richtext/QmSpeller.h"
#include "reports/editor/ufRVESpellCheck.h"
#include "reports/editor/ufrmRVE.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalBlocker>

namespace {

// The folder is joined by plain concatenation; no separator is added between AppPath and "Spell".
QString SpellFolder()
{
    return AppPath + QStringLiteral("Spell");
}

} // namespace

void TfrmRVE::CreateSpellingActions()
{
    // The speller is created first because the highlighter is built on a reference to it; HunSpell
    // holds it for as long as the frame holds HunSpell.
    HunSpell = std::make_unique<TQmSpeller>();
    m_spellMarks = new TQmSpellHighlighter(*HunSpell, this);
    m_spellMarks->setObjectName(QStringLiteral("HunSpellMarks"));

    btnSpellCheck = new QAction(QStringLiteral("Подчеркнуть ошибки"), this);
    btnSpellCheck->setObjectName(QStringLiteral("btnSpellCheck"));
    btnSpellCheck->setCheckable(true);
    btnSpellCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    btnSpellCheck->setStatusTip(QStringLiteral("Подчеркнуть слова с ошибками"));
    connect(btnSpellCheck, &QAction::toggled, this,
            [this](bool Checked) { RunFormHandler([&] { btnSpellCheckToggled(Checked); }); });

    btnSpellCheckFull = new QAction(QStringLiteral("Орфография"), this);
    btnSpellCheckFull->setObjectName(QStringLiteral("btnSpellCheckFull"));
    btnSpellCheckFull->setShortcut(QKeySequence(Qt::Key_F7));
    btnSpellCheckFull->setStatusTip(QStringLiteral("Проверить орфографию во всём документе"));
    connect(btnSpellCheckFull, &QAction::triggered, this,
            [this] { RunFormHandler([this] { CheckSpellingFull(); }); });

    // The keys work wherever the focus is inside the frame.
    for (QAction* action : {btnSpellCheck, btnSpellCheckFull}) {
        // The actions are added to the frame itself with a widget-with-children context, so
        // Ctrl+F7 and F7 fire while any child of the frame has focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    // InitSpelling has to run after both actions exist, because it shows or hides them.
    InitSpelling();
}

bool TfrmRVE::InitSpelling()
{
    // Only the folder's existence is checked here; the dictionaries themselves load on first use
    // in LoadCustomDictionary.
    SpellingAvailable = QDir(SpellFolder()).exists();
    for (QAction* action : {btnSpellCheck, btnSpellCheckFull}) {
        action->setVisible(SpellingAvailable);
        action->setEnabled(SpellingAvailable);
    }
    return SpellingAvailable;
}

bool TfrmRVE::LoadCustomDictionary()
{
    // Dictionaries load once, while none is loaded: the speller is cleared, then the folder and
    // customdic.txt are read. If the folder yields no dictionary, each later call tries again and
    // warns again.
    if (HunSpell->DictionaryCount() == 0) {
        HunSpell->Clear();
        const QString folder = SpellFolder();
        HunSpell->LoadDictionaries(folder);
        HunSpell->LoadUserWords(QDir(folder).filePath(QStringLiteral("customdic.txt")));
    }
    if (HunSpell->DictionaryCount() > 0)
        return true;
    QmDialog.Show(QStringLiteral("В папке \"Spell\" не найден словарь: проверка орфографии "
                                 "недоступна."),
                  mtWarning, mbOK);
    return false;
}

void TfrmRVE::SpellingAfterLoad()
{
    // After a load, the highlighter follows the new document only if the folder exists and the
    // toggle is on; otherwise nullptr detaches it.
    const bool live = InitSpelling() && btnSpellCheck->isChecked();
    m_spellMarks->SetDocumentChecked(live ? rve->document() : nullptr);
}

void TfrmRVE::btnSpellCheckToggled(bool Checked)
{
    if (Checked && !LoadCustomDictionary()) {
        // The blocker stops the uncheck from re-entering this handler, so the warning shows once
        // and the highlighter stays detached.
        const QSignalBlocker blocker(btnSpellCheck);
        btnSpellCheck->setChecked(false);
        return;
    }
    m_spellMarks->SetDocumentChecked(Checked ? rve->document() : nullptr);
}

void TfrmRVE::CheckSpellingFull()
{
    if (!SpellingAvailable || !LoadCustomDictionary())
        return;
    // If the toggle was off, this runs btnSpellCheckToggled, which cannot fail now because the
    // dictionaries are loaded; if it was already on, nothing changes.
    btnSpellCheck->setChecked(true);
    TfRVESpellCheck::Execute(this, rve, *HunSpell, [this] { SpellingWordsChanged(); });
}

void TfrmRVE::SpellingWordsChanged()
{
    m_spellMarks->WordsAccepted();
}

void TfrmRVE::AddSpellingItems(QMenu* Menu, const QPoint& Pos)
{
    // Nothing is added unless live spelling is active.
    if (!m_spellMarks->IsActive())
        return;
    // The click point is mapped to a document position; a null cursor means that no misspelled
    // word lies there.
    const QTextCursor word = m_spellMarks->MisspelledWordAt(rve->cursorForPosition(Pos).position());
    if (word.isNull())
        return;
    const QString text = word.selectedText();
    for (const QString& suggestion : HunSpell->Suggestions(text)) {
        QAction* item = Menu->addAction(suggestion);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        // The found word's cursor is captured by value, and the lambda's captured copy is const,
        // so a local copy is made to hand QmReplaceWord a modifiable cursor that still covers the
        // range found when the menu opened.
        connect(item, &QAction::triggered, this, [word, suggestion] {
            QTextCursor cursor(word);
            QmReplaceWord(cursor, suggestion);
        });
    }
    // A separator is added only when something precedes it, so the menu never starts with one.
    if (!Menu->isEmpty())
        Menu->addSeparator();
    connect(Menu->addAction(QStringLiteral("Пропустить все")), &QAction::triggered, this,
            [this, text] {
                // Ignoring changes only the speller; SpellingWordsChanged then lets the
                // highlighter drop the underlines it shows.
                HunSpell->IgnoreWord(text);
                SpellingWordsChanged();
            });
    connect(Menu->addAction(QStringLiteral("Добавить в словарь")), &QAction::triggered, this,
            [this, text] {
                // Accepted for the run even when the list cannot store it.
                RunFormHandler([&] { HunSpell->AddUserWord(text); });
                SpellingWordsChanged();
            });
    Menu->addSeparator();
}
