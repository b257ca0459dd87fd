#pragma once

// Live spelling: misspelled words of a document get a red wavy underline.
// The marks are kept with the paragraphs (their user data) and drawn over
// the text by the editor: the document's text and formats, its layout, its
// modified flag, its stream and what is copied or printed from it never
// carry them. Edited paragraphs are checked again as they change; marking
// and clearing only repaint, they lay nothing out again.

#include "platform/richtext/QmSpeller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTextObject>

class QPainter;
class QTextBlock;
class QTextDocument;

// The misspelled words of one paragraph while live spelling is on.
class TQmSpellMarks : public QTextBlockUserData
{
public:
    QList<TQmWordSpan> Words;
};

// The marked words of Block: none while live spelling is off.
QList<TQmWordSpan> QmSpellMarks(const QTextBlock& Block);
// Draws the marks of Block (laid out, its layout's origin at Origin in
// Painter's coordinates) as red wavy lines under its misspelled words.
void QmDrawSpellMarks(QPainter& Painter, const QTextBlock& Block, const QPointF& Origin);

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
    // Looks at the whole document again (after the dictionaries changed).
    void Refresh();
    // After words were added to the lists (skip all, add to the dictionary):
    // takes away the marks of the words now accepted. Accepting words never
    // marks one, so only the marked paragraphs are looked at.
    void WordsAccepted();

    // The misspelled word at document position Pos (the cursor selects it);
    // a null cursor when there is none or live spelling is off.
    QTextCursor MisspelledWordAt(int Pos);

private:
    // Marks the paragraphs from the one holding From to the one holding To
    // (Clear: takes their marks away), and has the editors showing the
    // document repaint those whose marks changed (All: everything).
    void MarkBlocks(int From, int To, bool Clear, bool All);
    void ContentsChange(int From, int Removed, int Added);

    TQmSpeller& m_speller;
    QPointer<QTextDocument> m_doc;
    QMetaObject::Connection m_changes;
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
