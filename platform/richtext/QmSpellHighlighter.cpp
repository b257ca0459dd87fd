/*
 * Keeps each paragraph's misspelled words as TQmSpellMarks user data and draws them as wavy red
 * underlines from that data. Attaching to a document checks all of it; after that, contentsChange
 * checks again only the paragraphs an edit reaches. Each pass asks the layout only to repaint,
 * either everything or the rectangles of the changed paragraphs. WordsAccepted trims the existing
 * marks after the speller's lists grow. The free functions find and replace words by asking the
 * speller directly instead of reading the marks.
 */
#include "platform/richtext/QmSpellHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

QList<TQmWordSpan> QmSpellMarks(const QTextBlock& Block)
{
    // Blocks without user data, or with user data of another type, give an empty list.
    const auto* marks = dynamic_cast<const TQmSpellMarks*>(Block.userData());
    return marks ? marks->Words : QList<TQmWordSpan>();
}

void QmDrawSpellMarks(QPainter& Painter, const QTextBlock& Block, const QPointF& Origin)
{
    const QList<TQmWordSpan> words = QmSpellMarks(Block);
    const QTextLayout* layout = Block.layout();
    if (words.isEmpty() || !layout)
        return;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(Qt::red, 1));
    // A word that wraps is clipped to each line it crosses and underlined piece by piece.
    for (const TQmWordSpan& word : words)
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int from = std::max(word.Start, line.textStart());
            const int to = std::min(word.Start + word.Length, line.textStart() + line.textLength());
            if (from >= to)
                continue;
            const double left = Origin.x() + line.cursorToX(from);
            const double right = Origin.x() + line.cursorToX(to);
            // The wave runs 2 pixels below the baseline.
            const double y = Origin.y() + line.y() + line.ascent() + 2;
            // A wave of 2 pixels up and down, every 4 pixels.
            QPainterPath wave(QPointF(left, y));
            // From left 10 to right 15, the points fall at x 12, 14 and 15 (clamped), alternating
            // one pixel above and below y.
            for (double x = left + 2, up = -1; x < right + 2; x += 2, up = -up)
                wave.lineTo(QPointF(std::min(x, right), y + up));
            Painter.drawPath(wave);
        }
    Painter.restore();
}

TQmSpellHighlighter::TQmSpellHighlighter(TQmSpeller& Speller, QObject* Parent)
    : QObject(Parent), m_speller(Speller)
{}

TQmSpellHighlighter::~TQmSpellHighlighter()
{
    // Clears the marks from the document if it still exists, so none remain without a highlighter.
    SetDocumentChecked(nullptr);
}

void TQmSpellHighlighter::SetDocumentChecked(QTextDocument* Doc)
{
    if (m_doc != Doc) {
        if (m_doc) {
            disconnect(m_changes);
            // The old document's marks are cleared before the switch, since that document is no
            // longer watched.
            MarkBlocks(0, m_doc->characterCount(), true, true);
        }
        m_doc = Doc;
        if (Doc)
            m_changes = connect(Doc, &QTextDocument::contentsChange, this,
                                &TQmSpellHighlighter::ContentsChange);
    }
    // Runs even for the same document, so calling again checks it afresh.
    Refresh();
}

void TQmSpellHighlighter::Refresh()
{
    if (m_doc)
        MarkBlocks(0, m_doc->characterCount(), false, true);
}

void TQmSpellHighlighter::WordsAccepted()
{
    QTextDocument* doc = m_doc;
    if (!doc)
        return;
    bool any = false;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        auto* marks = dynamic_cast<TQmSpellMarks*>(block.userData());
        if (!marks)
            continue;
        const QString text = block.text();
        // Each text check runs against the paragraph's current text, since an accepted word may be
        // one that is followed by a full stop.
        const qsizetype removed = marks->Words.removeIf(
            [&](const TQmWordSpan& Word) { return m_speller.IsAcceptedIn(text, Word); });
        if (removed == 0)
            continue;
        any = true;
        // A paragraph left with no words loses its user data, as in MarkBlocks, so it reads as
        // unmarked.
        if (marks->Words.isEmpty())
            block.setUserData(nullptr);
    }
    if (any)
        Q_EMIT doc->documentLayout()->update();
}

void TQmSpellHighlighter::ContentsChange(int From, int Removed, int Added)
{
    Q_UNUSED(Removed);
    // Only the inserted range is passed. After a pure removal, To equals From and the paragraph
    // holding From is still checked.
    MarkBlocks(From, From + Added, false, false);
}

void TQmSpellHighlighter::MarkBlocks(int From, int To, bool Clear, bool All)
{
    QTextDocument* doc = m_doc;
    if (!doc)
        return;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QRectF changed;
    bool any = false;
    QList<TQmWordSpan> words;
    for (QTextBlock block = doc->findBlock(From); block.isValid() && block.position() <= To;
         block = block.next()) {
        words.clear();
        if (!Clear) {
            const QString text = block.text();
            for (const TQmWordSpan& word : QmSpellWords(text))
                if (!m_speller.IsAcceptedIn(text, word))
                    words.append(word);
        }
        auto* marks = dynamic_cast<TQmSpellMarks*>(block.userData());
        // An unchanged paragraph is skipped: its user data is left alone and nothing repaints for
        // it.
        if (marks ? marks->Words == words : words.isEmpty())
            continue;
        if (words.isEmpty()) {
            // Setting null replaces the old marks, which the block then no longer holds.
            block.setUserData(nullptr);
        } else if (marks) {
            marks->Words = words;
        } else {
            marks = new TQmSpellMarks;
            marks->Words = words;
            block.setUserData(marks);
        }
        any = true;
        // A whole pass repaints everything at once: asking each paragraph
        // where it lies would lay the whole document out.
        if (!All)
            changed |= layout->blockBoundingRect(block);
    }
    if (any) {
        if (All)
            Q_EMIT layout->update();
        else
            Q_EMIT layout->update(changed.adjusted(-1, -1, 1, 4));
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
        // An offset right after the last letter counts, so a caret at the word's end finds it.
        if (offset < word.Start || offset > word.Start + word.Length)
            continue;
        // An accepted word at Pos means there is no misspelling there, and the search stops.
        if (m_speller.IsAcceptedIn(text, word))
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
            // Words starting before From are skipped, so From inside a word moves on to the next
            // one.
            if (start < From || Speller.IsAcceptedIn(text, word))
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
    // A cursor's charFormat is that of the character before it, so this gives the format of the
    // word's first letter.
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
    // All matches are collected before any is replaced, so a By that contains Word is not found
    // again. The collected cursors move along with the earlier replacements.
    for (QTextCursor at = Doc.find(Word, 0, whole); !at.isNull(); at = Doc.find(Word, at, whole))
        found.append(at);
    if (found.isEmpty())
        return 0;
    QTextCursor block(&Doc);
    // This cursor only groups the replacements into one undo step.
    block.beginEditBlock();
    for (QTextCursor& at : found)
        at.insertText(By);
    block.endEditBlock();
    return static_cast<int>(found.size());
}
