// The parameters of a query (module QmFirebird): the values a statement is
// run with.

#include "platform/firebird/QmFirebirdCore.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace QmFb;

// TFbParam -------------------------------------------------------------------------

void TFbParam::Clear()
{
    // Resets every slot, not only the one the current kind uses, so no value from an earlier kind
    // stays behind; the kind becomes Null.
    m_kind = TKind::Null;
    m_int = 0;
    m_double = 0;
    m_string.clear();
    m_bytes.clear();
}

// Each setter clears first, so setting a value replaces both the kind and any older value of
// another kind.
void TFbParam::SetAsInteger(int Value)
{
    Clear();
    m_kind = TKind::Integer;
    m_int = Value;
}

void TFbParam::SetAsInt64(qint64 Value)
{
    Clear();
    m_kind = TKind::Int64;
    m_int = Value;
}

void TFbParam::SetAsDouble(double Value)
{
    Clear();
    m_kind = TKind::Double;
    m_double = Value;
}

void TFbParam::SetAsString(const QString& Value)
{
    Clear();
    m_kind = TKind::String;
    m_string = Value;
}

void TFbParam::SetAsDate(double Value)
{
    Clear();
    m_kind = TKind::Date;
    // Only whole days are kept: 45000.75 is stored as 45000.
    m_double = std::trunc(Value);
}

void TFbParam::SetAsDateTime(double Value)
{
    Clear();
    m_kind = TKind::DateTime;
    m_double = Value;
}

void TFbParam::SetAsBoolean(bool Value)
{
    Clear();
    m_kind = TKind::Boolean;
    m_int = Value ? 1 : 0;
}

void TFbParam::SetAsBlob(const QByteArray& Value)
{
    Clear();
    m_kind = TKind::Blob;
    m_bytes = Value;
}

void TFbParam::SetAsVariant(const QVariant& Value)
{
    // Invalid or null variants become a NULL parameter; types with no case below, such as QString,
    // go as text.
    if (!Value.isValid() || Value.isNull()) {
        Clear();
        return;
    }
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        SetAsInteger(Value.toInt());
        break;
    // UInt joins the 64-bit group because its values above the int maximum would not fit an int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        SetAsInt64(Value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        SetAsDouble(Value.toDouble());
        break;
    case QMetaType::Bool:
        SetAsBoolean(Value.toBool());
        break;
    case QMetaType::QByteArray:
        SetAsBlob(Value.toByteArray());
        break;
    case QMetaType::QDate:
        // Dates become a day count from BaseDate, the same origin AsString adds back when it
        // prints a date.
        SetAsDate(static_cast<double>(BaseDate.daysTo(Value.toDate())));
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = Value.toDateTime();
        const double days = static_cast<double>(BaseDate.daysTo(dt.date()));
        const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
        // Before BaseDate the time is subtracted, so the fraction always points away from zero:
        // one day before BaseDate at 06:00 gives -1 - 0.25 = -1.25.
        SetAsDateTime(days >= 0 ? days + frac : days - frac);
        break;
    }
    default:
        SetAsString(Value.toString());
        break;
    }
}
