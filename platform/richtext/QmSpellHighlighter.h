#pragma once

// Live spelling: misspelled words of a document get a red wavy underline.
// The marks live in the layout only (its paragraphs' extra formats): the
// document's text and formats, its modified flag, its stream and what is
// copied from it never carry them. Edited paragraphs are checked again as
// they change.

#include <QObject>
#include <QPointer>
#include <QTextCursor>

class QTextBlock;
class QTextDocument;
class TQmSpeller;

// Works as a syntax highlighter does, with one difference that matters for
// long reports: a whole pass marks the document dirty once, not paragraph by
// paragraph (each of which would lay a large table out again).
class TQmSpellHighlighter : public QObject
{
    Q_OBJECT

public:
    // Speller is borrowed and must outlive the highlighter.
    TQmSpellHighlighter(TQmSpeller& Speller, QObject* Parent = nullptr);
    ~TQmSpellHighlighter() override;

    // Starts live spelling on Doc (every misspelled word marked at once), or
    // stops it (every mark cleared) for nullptr.
    void SetDocumentChecked(QTextDocument* Doc);
    QTextDocument* document() const { return m_doc; }
    bool IsActive() const { return m_doc != nullptr; }
    // Looks at the whole document again (after the word lists changed).
    void Refresh();

    // The misspelled word at document position Pos (the cursor selects it);
    // a null cursor when there is none or live spelling is off.
    QTextCursor MisspelledWordAt(int Pos);

private:
    // Marks the paragraphs from the one holding From to the one holding To
    // (Clear: takes their marks away).
    void MarkBlocks(int From, int To, bool Clear);
    void ContentsChange(int From, int Removed, int Added);

    TQmSpeller& m_speller;
    QPointer<QTextDocument> m_doc;
    QMetaObject::Connection m_changes;
    bool m_marking = false;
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
