// The readable listing of a document stream, for tests and diagnostics.

#include "platform/richtext/QmRichStream.h"

#include "platform/QmError.h"
#include "platform/richtext/QmRichStreamFormat.h"

#include <QCborArray>
#include <QCryptographicHash>

using namespace QmRichStreamDetail;

namespace {

// The readable listing.

QString Scalar(const QCborValue& Value)
{
    // Formats one value that is not a container on one line: doubles with 12 significant digits,
    // strings quoted, byte strings as kind, size and the first 12 hex digits of their SHA-1, and
    // any other type as its number in angle brackets.
    switch (Value.type()) {
    case QCborValue::Integer:
        return QString::number(Value.toInteger());
    case QCborValue::Double:
        return QString::number(Value.toDouble(), 'g', 12);
    case QCborValue::True:
        return QStringLiteral("true");
    case QCborValue::False:
        return QStringLiteral("false");
    case QCborValue::String: {
        QString s = Value.toString();
        // Backslashes are escaped before quotes, so the backslash added in front of each quote is
        // not itself doubled.
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    case QCborValue::ByteArray: {
        const QByteArray bytes = Value.toByteArray();
        const QString kind = QmRichImageKind(bytes);
        return QStringLiteral("<%1 %2 bytes sha1 %3>")
            .arg(kind.isEmpty() ? QStringLiteral("bytes") : kind)
            .arg(bytes.size())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12)));
    }
    default:
        return QStringLiteral("<") + QString::number(static_cast<int>(Value.type())) +
               QStringLiteral(">");
    }
}

// A map is flat when no value is a map or a non-flat array; an array is flat when it holds no map
// and only flat arrays. Scalars are flat.
bool IsFlat(const QCborValue& Value)
{
    if (Value.isMap()) {
        for (auto it = Value.toMap().constBegin(); it != Value.toMap().constEnd(); ++it)
            if (!IsFlat(it.value()) || it.value().isMap())
                return false;
        return true;
    }
    if (Value.isArray()) {
        for (const QCborValue& item : Value.toArray())
            if (item.isMap() || (item.isArray() && !IsFlat(item)))
                return false;
        return true;
    }
    return true;
}

// Writes a value on one line: a map {x: 1, y: [2, 3]} gives {x=1 y=[2, 3]}.
QString Inline(const QCborValue& Value)
{
    if (Value.isMap()) {
        QStringList parts;
        const QCborMap map = Value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            parts.append(it.key().toString() + QLatin1Char('=') + Inline(it.value()));
        return QLatin1Char('{') + parts.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    if (Value.isArray()) {
        QStringList parts;
        for (const QCborValue& item : Value.toArray())
            parts.append(Inline(item));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return Scalar(Value);
}

// Flat values go on the line of their key or dash; others open a line of their own and are printed
// one level deeper, two spaces per level. The map {a: 1, b: {c: 2}} gives a: 1, then b:, then c: 2
// indented by two.
void Print(const QCborValue& Value, int Indent, QString& Out)
{
    const QString pad(Indent * 2, QLatin1Char(' '));
    if (Value.isMap()) {
        const QCborMap map = Value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (IsFlat(it.value())) {
                Out += pad + it.key().toString() + QStringLiteral(": ") + Inline(it.value()) +
                       QLatin1Char('\n');
            } else {
                Out += pad + it.key().toString() + QStringLiteral(":\n");
                Print(it.value(), Indent + 1, Out);
            }
        }
    } else if (Value.isArray()) {
        for (const QCborValue& item : Value.toArray()) {
            if (IsFlat(item)) {
                Out += pad + QStringLiteral("- ") + Inline(item) + QLatin1Char('\n');
            } else {
                Out += pad + QStringLiteral("-\n");
                Print(item, Indent + 1, Out);
            }
        }
    } else {
        Out += pad + Scalar(Value) + QLatin1Char('\n');
    }
}

} // namespace

QString QmRichDump(const QByteArray& Bytes)
{
    // An empty stream lists as an empty document, not as an error.
    if (Bytes.isEmpty())
        return QStringLiteral("(empty document)\n");
    TQmRichContent content;
    QString error;
    // The stream is fully decoded first, so only a stream that passes every check is listed; the
    // listing itself shows the raw CBOR tree, parsed a second time.
    if (!QmRichDecode(Bytes, content, error))
        return QStringLiteral("(unreadable: ") + error + QStringLiteral(")\n");
    try {
        const QCborMap top = ParseTop(Bytes);
        QString out;
        Print(top, 0, out);
        return out;
    } catch (const EQmError& e) {
        return QStringLiteral("(unreadable: ") + e.Message() + QStringLiteral(")\n");
    }
}
