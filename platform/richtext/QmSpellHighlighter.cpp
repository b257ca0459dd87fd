#include "platform/richtext/QmSpellHighlighter.h"

#include "platform/richtext/QmSpeller.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

TQmSpellHighlighter::TQmSpellHighlighter(TQmSpeller& Speller, QObject* Parent)
    : QObject(Parent), m_speller(Speller)
{}

TQmSpellHighlighter::~TQmSpellHighlighter()
{
    SetDocumentChecked(nullptr);
}

void TQmSpellHighlighter::SetDocumentChecked(QTextDocument* Doc)
{
    if (m_doc != Doc) {
        if (m_doc) {
            disconnect(m_changes);
            MarkBlocks(0, m_doc->characterCount(), true);
        }
        m_doc = Doc;
        if (Doc)
            m_changes = connect(Doc, &QTextDocument::contentsChange, this,
                                &TQmSpellHighlighter::ContentsChange);
    }
    Refresh();
}

void TQmSpellHighlighter::Refresh()
{
    if (m_doc)
        MarkBlocks(0, m_doc->characterCount(), false);
}

void TQmSpellHighlighter::ContentsChange(int From, int Removed, int Added)
{
    Q_UNUSED(Removed);
    if (!m_marking)
        MarkBlocks(From, From + Added, false);
}

void TQmSpellHighlighter::MarkBlocks(int From, int To, bool Clear)
{
    QTextDocument* doc = m_doc;
    if (!doc)
        return;
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    int dirtyFrom = -1;
    int dirtyTo = -1;
    for (QTextBlock block = doc->findBlock(From); block.isValid() && block.position() <= To;
         block = block.next()) {
        QList<QTextLayout::FormatRange> ranges;
        if (!Clear) {
            const QString text = block.text();
            for (const TQmWordSpan& word : QmSpellWords(text))
                if (!m_speller.IsAccepted(text.mid(word.Start, word.Length)))
                    ranges.append({word.Start, word.Length, mark});
        }
        QTextLayout* layout = block.layout();
        if (layout->formats() == ranges)
            continue;
        layout->setFormats(ranges);
        if (dirtyFrom < 0)
            dirtyFrom = block.position();
        dirtyTo = block.position() + block.length();
    }
    // Laid out again once, from the first paragraph whose marks changed to
    // the last.
    if (dirtyFrom >= 0) {
        m_marking = true;
        doc->markContentsDirty(dirtyFrom, dirtyTo - dirtyFrom);
        m_marking = false;
    }
}

QTextCursor TQmSpellHighlighter::MisspelledWordAt(int Pos)
{
    QTextDocument* doc = m_doc;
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
