#pragma once

// Links of rich-text documents. A link is text whose format is an anchor; its
// target is the raw text kept in the anchor (never parsed as a URL, so
// targets such as "HelpFile://123" stay as written).

#include <QString>
#include <QTextCharFormat>

class QTextCursor;

// Whether Text is a web address: it begins, ignoring case, with one of
// "http://", "https://", "ftp://", "file://", "gopher://", "mailto:", "news:",
// "telnet:", "wais:", "www.", "ftp." and has more characters after it.
bool QmRichIsWebAddress(const QString& Text);

// The address to hand to the desktop for a link target: "www." gains
// "http://" in front; every other target stays as it is.
QString QmRichOpenableTarget(const QString& Target);

// The look of a link made from a web address: Format with the anchor to
// Target, blue and underlined.
QTextCharFormat QmRichLinkFormat(QTextCharFormat Format, const QString& Target);
// Format without the anchor, the target and the look of a link, for the text
// typed after a link.
QTextCharFormat QmRichWithoutLink(QTextCharFormat Format);

// Makes the word just before Cursor (back to a blank, a tab, a non-breaking
// space or the start of the paragraph) a link when it is a web address and no
// link yet. Cursor (without a selection) stays where it is. One undo step.
// True when a link was made.
bool QmRichLinkWordBefore(const QTextCursor& Cursor);
