/*
 * Window-free helpers for the editor frame. DocumentLines walks the document block by block to
 * build CR LF text, which OneLineText can then flatten to a single line. GuillemetAt and
 * SelectionHoldsTable read a const cursor through a fresh cursor placed at the selection start, so
 * the caller's cursor is never moved. PreferredFontNames and FontSizeOfText filter what the user
 * may choose. The functions share no state and can be called in any order.
 */
#include "reports/editor/ufrmRVEOps.h"

#include "foundation/uQmGlobals.h"
#include "platform/richtext/QmRichContent.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

QString DocumentLines(const QTextDocument& Doc)
{
    QStringList lines;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next()) {
        // Blocks that QmRichIsReusableBlock accepts are dropped whole, so they add neither a line
        // nor a CR LF.
        if (QmRichIsReusableBlock(block))
            continue;
        QString text = block.text();
        text.remove(QChar::ObjectReplacementCharacter);
        // A soft line break inside a block becomes the same CR LF that the join puts between
        // blocks, so the result cannot tell the two apart.
        text.replace(QChar::LineSeparator, CRLF);
        lines.append(text);
    }
    return lines.join(CRLF);
}

QString OneLineText(const QString& Lines)
{
    const QString joined = ReplaceMulti({CRLF, QStringLiteral("  ")},
                                        {QStringLiteral(" "), QStringLiteral(" ")}, Lines);
    qsizetype from = 0;
    qsizetype to = joined.size();
    // Anything at or below U+0020 counts as blank, so tabs and control characters are trimmed as
    // well; an all-blank input yields an empty string.
    while (from < to && joined.at(from).unicode() <= ' ')
        ++from;
    while (to > from && joined.at(to - 1).unicode() <= ' ')
        --to;
    return joined.mid(from, to - from);
}

QChar GuillemetAt(const QTextCursor& Cursor)
{
    QTextCursor at(Cursor.document());
    at.setPosition(Cursor.selectionStart());
    if (at.atBlockStart())
        return OpeningGuillemet;
    // Reading position minus one is in range here: a cursor that is not at a block start sits at
    // position 1 or later.
    const QChar before = Cursor.document()->characterAt(at.position() - 1);
    const bool opens = before == QLatin1Char(' ') || before == NoBreakSpace ||
                       before == QLatin1Char('\t') || before == QChar::LineSeparator ||
                       before == QChar::ObjectReplacementCharacter;
    return opens ? OpeningGuillemet : ClosingGuillemet;
}

bool SelectionHoldsTable(const QTextCursor& Cursor)
{
    if (!Cursor.hasSelection())
        return false;
    if (Cursor.hasComplexSelection())
        return true;
    const QTextDocument* doc = Cursor.document();
    QTextCursor start(Cursor.document());
    start.setPosition(Cursor.selectionStart());
    const QTextTable* table = start.currentTable();
    const QTextBlock last = doc->findBlock(Cursor.selectionEnd());
    // Each block from the selection start to the block holding selectionEnd must share the start's
    // table, or the start's lack of one. For example, a selection that starts in plain text and
    // ends in a cell meets a block whose table is not null, so the function returns true.
    for (QTextBlock block = start.block(); block.isValid(); block = block.next()) {
        if (QTextCursor(block).currentTable() != table)
            return true;
        if (block == last)
            break;
    }
    return false;
}

QStringList PreferredFontNames(const QStringList& Installed)
{
    // Only the first name of each pair is ever listed; Installed = {"liberation serif"} gives
    // {"Times New Roman"} because the match ignores case.
    const std::pair<const char*, const char*> preferred[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Calibri", "Carlito"},
    };
    QStringList names;
    for (const auto& [name, twin] : preferred)
        if (Installed.contains(QLatin1String(name), Qt::CaseInsensitive) ||
            Installed.contains(QLatin1String(twin), Qt::CaseInsensitive))
            names.append(QLatin1String(name));
    return names;
}

int FontSizeOfText(const QString& Text, int Current)
{
    bool ok = false;
    // toInt rejects fractions and trailing text, so "12.5" and "12pt" keep Current, and " 14 "
    // gives 14. Both "0" and "2000" fall outside MinFontSize..MaxFontSize and also keep Current.
    const int size = Text.trimmed().toInt(&ok);
    return ok && size >= MinFontSize && size <= MaxFontSize ? size : Current;
}
