#pragma once

// Live spelling: misspelled words of a document get a red wavy underline.
// The marks live in the layout only (the highlighter's extra formats): the
// document's text and formats, its modified flag, its stream and what is
// copied from it never carry them. Edited paragraphs are checked again as
// they change.

#include <QSyntaxHighlighter>
#include <QTextCursor>

class TQmSpeller;

class TQmSpellHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // Speller is borrowed and must outlive the highlighter.
    TQmSpellHighlighter(TQmSpeller& Speller, QObject* Parent = nullptr);

    // Starts live spelling on Doc (every misspelled word marked at once), or
    // stops it (every mark cleared) for nullptr.
    void SetDocumentChecked(QTextDocument* Doc);
    bool IsActive() const { return document() != nullptr; }
    // Looks at the whole document again (after the word lists changed).
    void Refresh();

    // The misspelled word at document position Pos (the cursor selects it);
    // a null cursor when there is none or live spelling is off.
    QTextCursor MisspelledWordAt(int Pos);

protected:
    void highlightBlock(const QString& Text) override;

private:
    TQmSpeller& m_speller;
};

// The first misspelled word of Doc from position From on (selected by the
// cursor), or a null cursor when none is left.
QTextCursor QmNextMisspelled(QTextDocument& Doc, int From, TQmSpeller& Speller);

// Puts By in place of the word Word selects, in the look of the word's first
// letter, as one undo step; Word then stands after the replacement.
void QmReplaceWord(QTextCursor& Word, const QString& By);
// Replaces every whole-word occurrence of Word in Doc by By, as one undo
// step; returns how many were replaced.
int QmReplaceWordEverywhere(QTextDocument& Doc, const QString& Word, const QString& By);
