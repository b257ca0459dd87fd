/*
 * Recognises web addresses by their prefix, builds or strips the character format of a link, and
 * turns the word typed before the cursor into a link. QmRichLinkWordBefore ties these together: it
 * finds the word with EndsWord, tests it with QmRichIsWebAddress, and merges QmRichLinkFormat onto
 * it.
 */
#include "platform/richtext/QmRichLinks.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>

namespace {

const char* const WebPrefixes[] = {"http://",   "https://", "ftp://", "file://",
                                   "gopher://", "mailto:",  "news:",  "telnet:",
                                   "wais:",     "www.",     "ftp."};

// Characters that end a word when links are looked for: blanks, tabs,
// non-breaking spaces, line breaks inside a paragraph, pictures.
bool EndsWord(QChar Ch)
{
    // The object replacement character stands where a picture sits in the block's text, so a
    // picture ends a word.
    return Ch == QLatin1Char(' ') || Ch == QLatin1Char('\t') || Ch == QChar::Nbsp ||
           Ch == QChar::LineSeparator || Ch == QChar::ObjectReplacementCharacter;
}

} // namespace

bool QmRichIsWebAddress(const QString& Text)
{
    for (const char* prefix : WebPrefixes) {
        const QLatin1String p(prefix);
        if (Text.size() > p.size() && Text.startsWith(p, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString QmRichOpenableTarget(const QString& Target)
{
    if (Target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("http://") + Target;
    return Target;
}

QTextCharFormat QmRichLinkFormat(QTextCharFormat Format, const QString& Target)
{
    Format.setAnchor(true);
    Format.setAnchorHref(Target);
    Format.setForeground(QColor(0, 0, 255));
    Format.setFontUnderline(true);
    return Format;
}

QTextCharFormat QmRichWithoutLink(QTextCharFormat Format)
{
    Format.clearProperty(QTextFormat::IsAnchor);
    Format.clearProperty(QTextFormat::AnchorHref);
    Format.clearProperty(QTextFormat::AnchorName);
    Format.clearProperty(QTextFormat::ForegroundBrush);
    Format.clearProperty(QTextFormat::TextUnderlineStyle);
    // Both underline properties are cleared, since a format may carry either one.
    Format.clearProperty(QTextFormat::FontUnderline);
    return Format;
}

bool QmRichLinkWordBefore(const QTextCursor& Cursor)
{
    if (Cursor.hasSelection())
        return false;
    const QTextBlock block = Cursor.block();
    const QString text = block.text();
    const int end = Cursor.positionInBlock();
    int start = end;
    // Walks back from the cursor. A cursor right after a blank yields an empty word, which matches
    // no prefix.
    while (start > 0 && !EndsWord(text.at(start - 1)))
        --start;
    const QString word = text.mid(start, end - start);
    if (!QmRichIsWebAddress(word))
        return false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = fragment.position() - block.position();
        // Any fragment that overlaps [start, end) and is already an anchor blocks the link, even
        // when only part of the word is linked.
        if (from < end && from + fragment.length() > start && fragment.charFormat().isAnchor())
            return false; // a link already, or part of one
    }
    QTextCursor range(Cursor);
    range.setPosition(block.position() + start);
    range.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    // Merging a fresh link format keeps the word's font and size and adds only the anchor, the
    // colour and the underline.
    range.mergeCharFormat(QmRichLinkFormat(QTextCharFormat(), word));
    return true;
}
