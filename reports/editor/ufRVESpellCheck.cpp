/*
 * A modal dialog that walks the editor's document from one misspelled word to the next. m_word, a
 * cursor selecting the current word in the editor's document, is the state every handler shares:
 * each button acts on it and then calls FindNext from a position it derives, and FindNext moves
 * m_word on, shows it with its suggestions, or accepts the dialog when none is left. Execute looks
 * for the first word before showing anything, so a document without one never opens the dialog.
 */
#include "reports/editor/ufRVESpellCheck.h"

#include "foundation/widgets/uQmGlobalsDialog.h"
#include "foundation/widgets/ufQmForm.h"
#include "platform/richtext/QmRichEdit.h"
#include "platform/richtext/QmSpellHighlighter.h"
#include "platform/richtext/QmSpeller.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

TfRVESpellCheck::TfRVESpellCheck(QWidget* Parent, TQmRichEdit* Editor, TQmSpeller& Speller,
                                 std::function<void()> WordsChanged)
    : QDialog(Parent), m_editor(Editor), m_speller(Speller), m_wordsChanged(std::move(WordsChanged))
{
    setObjectName(QStringLiteral("fRVESpellCheck"));
    setWindowTitle(QStringLiteral("Орфография"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Нет в словаре:"), this), 0, 0);
    edWord = new QLineEdit(this);
    edWord->setObjectName(QStringLiteral("edWord"));
    edWord->setReadOnly(true);
    grid->addWidget(edWord, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Заменить на:"), this), 2, 0);
    edReplace = new QLineEdit(this);
    edReplace->setObjectName(QStringLiteral("edReplace"));
    grid->addWidget(edReplace, 3, 0);
    lbSuggestions = new QListWidget(this);
    lbSuggestions->setObjectName(QStringLiteral("lbSuggestions"));
    grid->addWidget(lbSuggestions, 4, 0, 3, 1);
    // Picking a suggestion copies it into the replacement box; a double click also replaces with
    // it.
    connect(lbSuggestions, &QListWidget::currentTextChanged, edReplace, &QLineEdit::setText);
    connect(lbSuggestions, &QListWidget::itemDoubleClicked, this,
            [this] { RunFormHandler([this] { btnReplaceClick(); }); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(
        NewButton("btnSkip", QStringLiteral("Пропустить"), &TfRVESpellCheck::btnSkipClick));
    buttons->addWidget(NewButton("btnSkipAll", QStringLiteral("Пропустить все"),
                                 &TfRVESpellCheck::btnSkipAllClick));
    QPushButton* replace =
        NewButton("btnReplace", QStringLiteral("Заменить"), &TfRVESpellCheck::btnReplaceClick);
    // Enter (after typing the replacement) replaces.
    replace->setDefault(true);
    buttons->addWidget(replace);
    buttons->addWidget(NewButton("btnReplaceAll", QStringLiteral("Заменить все"),
                                 &TfRVESpellCheck::btnReplaceAllClick));
    buttons->addWidget(
        NewButton("btnAdd", QStringLiteral("Добавить"), &TfRVESpellCheck::btnAddClick));
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel and every button made by NewButton have autoDefault off, which leaves Replace as the
    // only default button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 0, 1, 7, 1);
    resize(420, 300);
}

QPushButton* TfRVESpellCheck::NewButton(const char* Name, const QString& Caption,
                                        void (TfRVESpellCheck::*Handler)())
{
    auto* button = new QPushButton(Caption, this);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, Handler] { RunFormHandler([&] { (this->*Handler)(); }); });
    return button;
}

bool TfRVESpellCheck::Execute(QWidget* Parent, TQmRichEdit* Editor, TQmSpeller& Speller,
                              std::function<void()> WordsChanged)
{
    TfRVESpellCheck dialog(Parent, Editor, Speller, std::move(WordsChanged));
    const bool found = dialog.FindNext(0);
    if (found)
        dialog.exec();
    // The closing message appears when the walk reached the end (FindNext accepted the dialog) or
    // found nothing; Cancel rejects the dialog and shows none.
    if (dialog.result() == QDialog::Accepted || !found)
        QmDialog.Show(QStringLiteral("Проверка орфографии завершена."), mtInformation, mbOK);
    return found;
}

bool TfRVESpellCheck::FindNext(int From)
{
    // A null cursor from QmNextMisspelled means no word is left from From onward.
    m_word = QmNextMisspelled(*m_editor->document(), From, m_speller);
    if (m_word.isNull()) {
        accept();
        return false;
    }
    m_editor->setTextCursor(m_word);
    m_editor->ensureCursorVisible();
    const QString word = m_word.selectedText();
    edWord->setText(word);
    lbSuggestions->clear();
    const QStringList suggestions = m_speller.Suggestions(word);
    lbSuggestions->addItems(suggestions);
    // With no suggestions the box holds the word itself, so Replace without typing writes the same
    // text back.
    edReplace->setText(suggestions.value(0, word));
    if (!suggestions.isEmpty())
        lbSuggestions->setCurrentRow(0);
    return true;
}

void TfRVESpellCheck::btnSkipClick()
{
    // Resumes after the word's end, so the same word is not found again.
    FindNext(m_word.selectionEnd());
}

void TfRVESpellCheck::btnSkipAllClick()
{
    m_speller.IgnoreWord(m_word.selectedText());
    if (m_wordsChanged)
        m_wordsChanged();
    FindNext(m_word.selectionEnd());
}

void TfRVESpellCheck::btnAddClick()
{
    // A word the list cannot store counts for the run all the same: the box
    // says why, then the check goes on.
    RunFormHandler([this] { m_speller.AddUserWord(m_word.selectedText()); });
    if (m_wordsChanged)
        m_wordsChanged();
    FindNext(m_word.selectionEnd());
}

void TfRVESpellCheck::btnReplaceClick()
{
    QmReplaceWord(m_word, edReplace->text());
    // Resumes from wherever QmReplaceWord left m_word's position.
    FindNext(m_word.position());
}

void TfRVESpellCheck::btnReplaceAllClick()
{
    // Taken before the replace-all rewrites the text that m_word selects; the walk resumes from
    // where the word began.
    const int start = m_word.selectionStart();
    QmReplaceWordEverywhere(*m_editor->document(), m_word.selectedText(), edReplace->text());
    FindNext(start);
}
