/*
 * Turns named ":name" parameters of an SQL text into positional "?" and records their names in
 * order, leaving PSQL texts unchanged with no names. SkipBlanks and WordAt read the leading words
 * to spot PSQL. FbParseParams copies quoted literals, quoted identifiers and comments whole, so a
 * colon or "?" inside them is never taken as a parameter.
 */
#include "platform/firebird/QmFirebird.h"

namespace {

// Only ASCII letters and "_" start a name, so a colon before a digit, as in ":1", stays as text.
bool IsNameStart(QChar C)
{
    return (C >= QLatin1Char('a') && C <= QLatin1Char('z')) ||
           (C >= QLatin1Char('A') && C <= QLatin1Char('Z')) || C == QLatin1Char('_');
}

bool IsNameChar(QChar C)
{
    return IsNameStart(C) || (C >= QLatin1Char('0') && C <= QLatin1Char('9')) ||
           C == QLatin1Char('$');
}

// Index of the first character after blanks and comments from From on.
int SkipBlanks(const QString& S, int From)
{
    int i = From;
    const int n = S.size();
    while (i < n) {
        if (S[i].isSpace()) {
            ++i;
        } else if (S[i] == QLatin1Char('-') && i + 1 < n && S[i + 1] == QLatin1Char('-')) {
            while (i < n && S[i] != QLatin1Char('\n'))
                ++i;
        } else if (S[i] == QLatin1Char('/') && i + 1 < n && S[i + 1] == QLatin1Char('*')) {
            // An unclosed block comment runs to the end of the text.
            const int end = S.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

QString WordAt(const QString& S, int& I)
{
    I = SkipBlanks(S, I);
    const int start = I;
    while (I < S.size() && IsNameChar(S[I]))
        ++I;
    return S.mid(start, I - start).toUpper();
}

// Texts that carry PSQL code, where ":name" is a local variable.
bool HoldsPsql(const QString& Sql)
{
    // Only the first word decides, and for EXECUTE the second one too: "EXECUTE PROCEDURE p(:a)"
    // is not PSQL, so its parameters get rewritten.
    int i = 0;
    const QString first = WordAt(Sql, i);
    if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER") ||
        first == QLatin1String("RECREATE"))
        return true;
    if (first == QLatin1String("EXECUTE"))
        return WordAt(Sql, i) == QLatin1String("BLOCK");
    return false;
}

} // namespace

// Example: "SELECT * FROM t WHERE a = :id AND b = ?" becomes "... a = ? AND b = ?" with Names
// ["id", ""], one name per placeholder in order.
TFbSqlText FbParseParams(const QString& Sql)
{
    TFbSqlText result;
    if (HoldsPsql(Sql)) {
        result.Sql = Sql;
        return result;
    }
    QString& out = result.Sql;
    out.reserve(Sql.size());
    const int n = Sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = Sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted identifier; a doubled quote stays inside.
            int j = i + 1;
            // An unclosed quote takes the rest of the text.
            while (j < n) {
                if (Sql[j] == c) {
                    if (j + 1 < n && Sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out += QStringView(Sql).mid(i, j - i);
            i = j;
        } else if ((c == QLatin1Char('-') && i + 1 < n && Sql[i + 1] == QLatin1Char('-')) ||
                   (c == QLatin1Char('/') && i + 1 < n && Sql[i + 1] == QLatin1Char('*'))) {
            int j;
            if (c == QLatin1Char('-')) {
                j = Sql.indexOf(QLatin1Char('\n'), i);
                j = j < 0 ? n : j;
            } else {
                j = Sql.indexOf(QStringLiteral("*/"), i + 2);
                j = j < 0 ? n : j + 2;
            }
            out += QStringView(Sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameStart(Sql[i + 1])) {
            int j = i + 1;
            while (j < n && IsNameChar(Sql[j]))
                ++j;
            result.Names.append(Sql.mid(i + 1, j - i - 1));
            out += QLatin1Char('?');
            i = j;
        } else {
            // A "?" that is already positional gets an empty name, so Names stays aligned with the
            // placeholders.
            if (c == QLatin1Char('?'))
                result.Names.append(QString());
            out += c;
            ++i;
        }
    }
    return result;
}
