/*
 * Applies the editor's character, paragraph, list, case, page-break and find-and-replace actions
 * to a QTextDocument through a QTextCursor. Changes that cover a selection go through two walkers:
 * ForEachRun visits each stretch of one character format the selection covers, and ForEachBlock
 * visits each paragraph it touches. Each action hands one of them a lambda that merges a format.
 * Without a selection, most actions fall back to the caret's typing format or its paragraph. No
 * state is kept between calls; each call reads the document's formats as they are at that moment.
 */
#include "reports/editor/uQmRVEFormatOps.h"

#include "reports/editor/ufrmRVEOps.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextList>
#include <algorithm>
#include <cmath>

namespace {

// The size in points a character format shows (the document's default font
// when it sets none).
double PointSizeOf(const QTextCharFormat& Format, const QTextDocument& Doc)
{
    // A size of 0 or less counts as unset, so a format that carries the property without a real
    // size falls through to the document's font.
    if (Format.hasProperty(QTextFormat::FontPointSize) && Format.fontPointSize() > 0)
        return Format.fontPointSize();
    // pointSizeF is -1 when the default font is sized in pixels, and 10 points is used then.
    const double size = Doc.defaultFont().pointSizeF();
    return size > 0 ? size : 10;
}

// The runs of the selection, each as a cursor selecting it.
void ForEachRun(const QTextCursor& Cursor, const std::function<void(QTextCursor&)>& Fn)
{
    QTextDocument* doc = Cursor.document();
    // Walks from the block holding the selection start to the last block starting before its end,
    // and clips each fragment to the selection. For example, a fragment at 5..12 in a selection of
    // 8..20 gives the run 8..12.
    const int start = Cursor.selectionStart();
    const int end = Cursor.selectionEnd();
    QTextCursor part(doc);
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end;
         block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            // Fragments wholly outside the selection clip to an empty or reversed range and are
            // skipped, so Fn never sees an empty run.
            if (from >= to)
                continue;
            // One cursor is reused: its anchor goes to from and its position to to, so Fn sees
            // exactly the clipped run.
            part.setPosition(from);
            part.setPosition(to, QTextCursor::KeepAnchor);
            Fn(part);
        }
}

// True when every letter that starts a word is upper case and every other letter is lower case,
// with at least one letter present. A digit does not start a new word, so "2nd" passes and "2Nd"
// fails.
bool IsTitle(const QString& Text)
{
    bool wordStart = true;
    bool letters = false;
    for (const QChar ch : Text) {
        if (ch.isLetter()) {
            letters = true;
            if (wordStart ? !ch.isUpper() : !ch.isLower())
                return false;
            wordStart = false;
        } else {
            wordStart = !ch.isDigit();
        }
    }
    return letters;
}

// Lower-cases everything, then capitalises each letter that comes at the start or after a
// character that is neither a letter nor a digit. For example, "hello world-wide" becomes "Hello
// World-Wide", while "3rd" stays as it is.
QString ToTitle(const QString& Text)
{
    QString result = Text.toLower();
    bool wordStart = true;
    for (QChar& ch : result) {
        if (ch.isLetter() && wordStart)
            ch = ch.toUpper();
        wordStart = !ch.isLetterOrNumber();
    }
    return result;
}

} // namespace

void MergeChars(QTextCursor& Cursor, const QTextCharFormat& Format)
{
    Cursor.mergeCharFormat(Format);
    // A paragraph of length 1 holds only its separator, so it is empty; it also gets the format as
    // its block character format, so the paragraph itself carries the format and not only the
    // typing position.
    if (!Cursor.hasSelection() && Cursor.block().length() == 1)
        Cursor.mergeBlockCharFormat(Format);
}

void ChangeFontSizes(QTextCursor& Cursor, const std::function<double(double)>& NewSize)
{
    const QTextDocument& doc = *Cursor.document();
    // Without a selection, the new size is computed from the caret's character format, which Qt
    // takes from the character before the caret.
    if (!Cursor.hasSelection()) {
        QTextCharFormat format;
        format.setFontPointSize(NewSize(PointSizeOf(Cursor.charFormat(), doc)));
        MergeChars(Cursor, format);
        return;
    }
    ForEachRun(Cursor, [&](QTextCursor& Run) {
        QTextCharFormat format;
        // The run's own format is the one after its first character.
        QTextCursor probe = Run;
        // charFormat reads the character before the cursor position, so start + 1 reads the run's
        // first character. This is safe from underflow because ForEachRun never passes an empty
        // run.
        probe.setPosition(Run.selectionStart() + 1);
        format.setFontPointSize(NewSize(PointSizeOf(probe.charFormat(), doc)));
        // Only the size is merged, so other properties of each run stay; with GrowFontSize, runs
        // of 10 and 13 points become 11 and 14.
        Run.mergeCharFormat(format);
    });
}

const QList<int>& FontSizeList()
{
    // Must stay in ascending order: GrowFontSize takes the first entry above the size and
    // ShrinkFontSize the last entry below it.
    static const QList<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

double GrowFontSize(double Size)
{
    for (const int size : FontSizeList())
        if (size > Size)
            return size;
    // Past the list's end the size steps by whole points, up to MaxFontSize: 72 becomes 73, and
    // 80.5 becomes 81.
    return std::min<double>(std::floor(Size) + 1, MaxFontSize);
}

double ShrinkFontSize(double Size)
{
    const QList<int>& sizes = FontSizeList();
    for (auto it = sizes.crbegin(); it != sizes.crend(); ++it)
        if (*it < Size)
            return *it;
    // Below the list's start the size steps down by whole points, not below MinFontSize: 8 becomes
    // 7, and 7.5 becomes ceil 8 - 1 = 7.
    return std::max<double>(std::ceil(Size) - 1, MinFontSize);
}

void ForEachBlock(const QTextCursor& Cursor, const std::function<void(QTextCursor& Block)>& Fn)
{
    QTextDocument* doc = Cursor.document();
    const int end = Cursor.selectionEnd();
    QTextCursor block(doc);
    for (QTextBlock b = doc->findBlock(Cursor.selectionStart()); b.isValid(); b = b.next()) {
        block.setPosition(b.position());
        Fn(block);
        // Block length includes the separator, so a selection ending exactly at the start of the
        // next paragraph includes that paragraph too. For example, a block at 0 with length 6 and
        // end 6 continues, while end 5 stops after it.
        if (b.position() + b.length() > end)
            break;
    }
}

void MergeBlocks(QTextCursor& Cursor, const QTextBlockFormat& Format)
{
    ForEachBlock(Cursor, [&Format](QTextCursor& Block) { Block.mergeBlockFormat(Format); });
}

void ChangeIndent(QTextCursor& Cursor, double Step)
{
    ForEachBlock(Cursor, [Step](QTextCursor& Block) {
        QTextBlockFormat format;
        // Clamped per paragraph: a margin of 190 with Step 24 becomes 200, and a margin of 10 with
        // Step -24 becomes 0.
        format.setLeftMargin(std::clamp(Block.blockFormat().leftMargin() + Step, 0.0, MaxIndent));
        Block.mergeBlockFormat(format);
    });
}

void SetLineSpacing(QTextCursor& Cursor, int Percent)
{
    QTextBlockFormat format;
    format.setLineHeight(Percent, QTextBlockFormat::ProportionalHeight);
    MergeBlocks(Cursor, format);
}

int LineSpacingOf(const QTextBlockFormat& Format)
{
    // Fixed, minimum and distance heights have no percentage, so they read as single spacing, the
    // same as an unset height; a stored 149.6 reads as 150.
    if (Format.lineHeightType() != QTextBlockFormat::ProportionalHeight)
        return 100;
    return static_cast<int>(std::lround(Format.lineHeight()));
}

void SetListStyle(QTextCursor& Cursor, QTextListFormat::Style Style)
{
    // Detaching a block from its list leaves list properties in its format, so its indent and
    // object index are reset as well.
    if (Style == QTextListFormat::ListStyleUndefined) {
        ForEachBlock(Cursor, [](QTextCursor& Block) {
            if (QTextList* list = Block.currentList()) {
                list->remove(Block.block());
                QTextBlockFormat format = Block.blockFormat();
                format.setIndent(0);
                format.setObjectIndex(-1);
                Block.setBlockFormat(format);
            }
        });
        return;
    }
    // When the caret is already in a list, that whole list changes style, including items outside
    // the selection; a new list is made only outside any list.
    if (QTextList* list = Cursor.currentList()) {
        QTextListFormat format = list->format();
        format.setStyle(Style);
        list->setFormat(format);
        return;
    }
    QTextListFormat format;
    format.setStyle(Style);
    format.setIndent(1);
    Cursor.createList(format);
}

QTextListFormat::Style ListStyleAt(const QTextCursor& Cursor)
{
    const QTextList* list = Cursor.currentList();
    return list ? list->format().style() : QTextListFormat::ListStyleUndefined;
}

QString NextCase(const QString& Text)
{
    // Works through the cycle lower to Title to UPPER to lower. The toUpper tests keep text with
    // no cased letters, such as "123", out of the first two branches. A single letter goes
    // straight between "a" and "A".
    if (Text == Text.toLower() && Text != Text.toUpper())
        return ToTitle(Text);
    if (IsTitle(Text) && Text != Text.toUpper())
        return Text.toUpper();
    return Text.toLower();
}

void ChangeCase(QTextCursor& Cursor)
{
    if (!Cursor.hasSelection())
        Cursor.select(QTextCursor::WordUnderCursor);
    // Selecting the word under the caret can yield nothing, for example between spaces, and then
    // nothing is changed.
    if (!Cursor.hasSelection() || SelectionHoldsTable(Cursor))
        return;
    const int start = Cursor.selectionStart();
    const int end = Cursor.selectionEnd();
    QTextCursor whole(Cursor);
    // selectedText gives one character per document position (a paragraph break comes as U+2029),
    // so next.mid(pos - start, 1) is the new form of the character at pos.
    const QString next = NextCase(whole.selectedText());
    // Character by character, so every one keeps its format (the case of a
    // letter never changes the length of its text here).
    QTextCursor ch(Cursor.document());
    for (int pos = start; pos < end; ++pos) {
        ch.setPosition(pos);
        ch.setPosition(pos + 1, QTextCursor::KeepAnchor);
        const QString old = ch.selectedText();
        const QString repl = next.mid(pos - start, 1);
        // Only letters that actually change are rewritten. Each one is replaced by insertText with
        // its own format, so objects and separators are never touched.
        if (old != repl && old.size() == 1 && repl.size() == 1 && old.at(0).isLetter()) {
            const QTextCharFormat format = ch.charFormat();
            ch.insertText(repl, format);
        }
    }
    // insertText collapsed the cursor, but the text length is unchanged, so start..end still spans
    // the text and is selected again.
    Cursor.setPosition(start);
    Cursor.setPosition(end, QTextCursor::KeepAnchor);
}

void InsertPageBreakAt(QTextCursor& Cursor)
{
    Cursor.clearSelection();
    // After the split the caret is at the start of the new paragraph, so the break falls before
    // the text after the caret. At a paragraph start, no empty paragraph is added.
    if (!Cursor.atBlockStart())
        Cursor.insertBlock();
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    Cursor.mergeBlockFormat(format);
}

bool HasPageBreak(const QTextCursor& Cursor)
{
    return Cursor.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

void RemovePageBreakAt(QTextCursor& Cursor)
{
    QTextBlockFormat format = Cursor.blockFormat();
    // Only the AlwaysBefore flag is cleared, so other policy flags such as AlwaysAfter stay.
    format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    Cursor.setBlockFormat(format);
}

QTextCursor FindFrom(const QTextDocument& Doc, const QTextCursor& From, const QString& Text,
                     QTextDocument::FindFlags Flags)
{
    if (Text.isEmpty())
        return QTextCursor();
    QTextCursor found = Doc.find(Text, From, Flags);
    // Wraps around: a forward search restarts at the document start and a backward one at its end.
    // A match that From already selects is found again when it is the only one.
    if (found.isNull()) {
        QTextCursor start(const_cast<QTextDocument*>(&Doc));
        if (Flags & QTextDocument::FindBackward)
            start.movePosition(QTextCursor::End);
        found = Doc.find(Text, start, Flags);
    }
    return found;
}

int ReplaceAll(QTextDocument& Doc, const QString& Text, const QString& Replacement,
               QTextDocument::FindFlags Flags)
{
    if (Text.isEmpty())
        return 0;
    // Dropping FindBackward keeps the loop moving forward from each replacement until no match is
    // left ahead.
    Flags &= ~QTextDocument::FindBackward;
    int count = 0;
    QTextCursor at(&Doc);
    for (;;) {
        QTextCursor found = Doc.find(Text, at, Flags);
        if (found.isNull())
            break;
        // For example, Text "a" and Replacement "aa" on "aaa" give "aaaaaa" with a count of 3,
        // because each search starts after the inserted "aa".
        found.insertText(Replacement);
        // Searching goes on after the replacement, never inside it.
        at = found;
        at.clearSelection();
        ++count;
    }
    return count;
}
