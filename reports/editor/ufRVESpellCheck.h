#pragma once

// The spelling dialog ("Орфография"): walks the document from its start and
// stops at each word the speller does not accept, selecting it in the
// editor. The teacher skips it, skips it everywhere for the run, replaces it
// (here or everywhere), adds it to the user word list, or stops. When the
// end is reached the dialog closes and says so.

#include <QDialog>
#include <QTextCursor>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TQmRichEdit;
class TQmSpeller;

class TfRVESpellCheck : public QDialog
{
    Q_OBJECT

public:
    // WordsChanged runs after "Пропустить все" and "Добавить" (the editor's
    // marks for the word go).
    TfRVESpellCheck(QWidget* Parent, TQmRichEdit* Editor, TQmSpeller& Speller,
                    std::function<void()> WordsChanged);

    // Runs the dialog modally on Editor's document; false when no misspelled
    // word was found at all (the dialog did not open).
    static bool Execute(QWidget* Parent, TQmRichEdit* Editor, TQmSpeller& Speller,
                        std::function<void()> WordsChanged);

    // Goes to the next misspelled word from position From; false (and the
    // dialog is accepted) when none is left.
    bool FindNext(int From);

private:
    void btnSkipClick();
    void btnSkipAllClick();
    void btnReplaceClick();
    void btnReplaceAllClick();
    void btnAddClick();
    QPushButton* NewButton(const char* Name, const QString& Caption,
                           void (TfRVESpellCheck::*Handler)());

    TQmRichEdit* m_editor;
    TQmSpeller& m_speller;
    std::function<void()> m_wordsChanged;
    QTextCursor m_word;

    QLineEdit* edWord = nullptr;
    QLineEdit* edReplace = nullptr;
    QListWidget* lbSuggestions = nullptr;
};
