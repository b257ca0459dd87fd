#include "platform/richtext/QmSpellHighlighter.h"

#include "platform/richtext/QmSpeller.h"

#include <QTextBlock>
#include <QTextDocument>

TQmSpellHighlighter::TQmSpellHighlighter(TQmSpeller& Speller, QObject* Parent)
    : QSyntaxHighlighter(Parent), m_speller(Speller)
{}

void TQmSpellHighlighter::SetDocumentChecked(QTextDocument* Doc)
{
    // Letting go of a document clears its marks; a new one is checked at
    // once (which also drops the pass the highlighter would run later).
    if (document() != Doc)
        setDocument(Doc);
    Refresh();
}

void TQmSpellHighlighter::Refresh()
{
    if (document())
        rehighlight();
}

void TQmSpellHighlighter::highlightBlock(const QString& Text)
{
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    for (const TQmWordSpan& word : QmSpellWords(Text))
        if (!m_speller.IsAccepted(Text.mid(word.Start, word.Length)))
            setFormat(word.Start, word.Length, mark);
}

QTextCursor TQmSpellHighlighter::MisspelledWordAt(int Pos)
{
    QTextDocument* doc = document();
    if (!doc)
        return QTextCursor();
    const QTextBlock block = doc->findBlock(Pos);
    if (!block.isValid())
        return QTextCursor();
    const QString text = block.text();
    const int offset = Pos - block.position();
    for (const TQmWordSpan& word : QmSpellWords(text)) {
        if (offset < word.Start || offset > word.Start + word.Length)
            continue;
        if (m_speller.IsAccepted(text.mid(word.Start, word.Length)))
            return QTextCursor();
        QTextCursor cursor(doc);
        cursor.setPosition(block.position() + word.Start);
        cursor.setPosition(block.position() + word.Start + word.Length, QTextCursor::KeepAnchor);
        return cursor;
    }
    return QTextCursor();
}

QTextCursor QmNextMisspelled(QTextDocument& Doc, int From, TQmSpeller& Speller)
{
    for (QTextBlock block = Doc.findBlock(From); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (const TQmWordSpan& word : QmSpellWords(text)) {
            const int start = block.position() + word.Start;
            if (start < From || Speller.IsAccepted(text.mid(word.Start, word.Length)))
                continue;
            QTextCursor cursor(&Doc);
            cursor.setPosition(start);
            cursor.setPosition(start + word.Length, QTextCursor::KeepAnchor);
            return cursor;
        }
    }
    return QTextCursor();
}

void QmReplaceWord(QTextCursor& Word, const QString& By)
{
    QTextCursor first(Word.document());
    first.setPosition(Word.selectionStart() + 1);
    Word.beginEditBlock();
    Word.insertText(By, first.charFormat());
    Word.endEditBlock();
}

int QmReplaceWordEverywhere(QTextDocument& Doc, const QString& Word, const QString& By)
{
    if (Word.isEmpty())
        return 0;
    const auto whole = QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively;
    QList<QTextCursor> found;
    for (QTextCursor at = Doc.find(Word, 0, whole); !at.isNull(); at = Doc.find(Word, at, whole))
        found.append(at);
    if (found.isEmpty())
        return 0;
    QTextCursor block(&Doc);
    block.beginEditBlock();
    for (QTextCursor& at : found)
        at.insertText(By);
    block.endEditBlock();
    return static_cast<int>(found.size());
}
