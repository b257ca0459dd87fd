/*
 * Makes and reads the program's number, date and text forms with fixed Russian conventions,
 * whatever the process locale. Numbers go through Decompose15, which takes the 15 significant
 * digits of a double from Qt's exponent notation; FloatToStr and FloatToStrFixed then place the
 * decimal comma on that digit string themselves. Dates are doubles counting days from kDateBase,
 * and every conversion between them, QDate, QDateTime and text passes through QDateTimeToDateTime
 * or DateTimeToQDateTime. Case changes use the cached regional locale, and comparisons use a
 * collator kept per thread.
 */
#include "foundation/uQmRegional.h"

#include <QCollator>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace {

// Day zero of TDateTime: QDateToDateTime returns the days from this date, so the next day is 1 and
// the day before is -1.
const QDate kDateBase(1899, 12, 30);

QLocale MakeLocale()
{
    QLocale locale(QLocale::Russian, QLocale::Russia);
    // OmitGroupSeparator drops thousands separators when formatting, and RejectGroupSeparator
    // makes parsing through this locale fail on text that contains them.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// Digits and decimal exponent of Value with 15 significant digits:
// Value = 0.d1d2...d15 * 10^(Exponent). Digits has no sign.
void Decompose15(double Value, QString& Digits, int& Exponent)
{
    // "d.dddddddddddddde+XX"
    const QString e = QString::number(std::fabs(Value), 'e', 14);
    const int ePos = e.indexOf(QLatin1Char('e'));
    Digits = e.left(ePos);
    Digits.remove(QLatin1Char('.'));
    // The +1 moves from Qt's d.ddd form to the 0.ddd form of the contract: for 1234.5 the text is
    // 1.23450000000000e+03, so Digits is 123450000000000 and Exponent is 4.
    Exponent = e.mid(ePos + 1).toInt() + 1;
}

} // namespace

// After this, every default-constructed QLocale in the process carries the formats and number
// options of MakeLocale.
void PinRegionalSettings()
{
    QLocale::setDefault(MakeLocale());
}

QLocale RegionalLocale()
{
    // Built once, on the first call; the copy is independent of whatever default
    // PinRegionalSettings has set.
    static const QLocale locale = MakeLocale();
    return locale;
}

QChar DecimalSeparator()
{
    // A literal rather than a value read from a locale, so it holds even before
    // PinRegionalSettings has run.
    return QLatin1Char(',');
}

QChar DateSeparator()
{
    return QLatin1Char('.');
}

QString ShortDateFormat()
{
    return QStringLiteral("dd.MM.yyyy");
}

QString LongTimeFormat()
{
    return QStringLiteral("H:mm:ss");
}

QString ShortTimeFormat()
{
    return QStringLiteral("H:mm");
}

const QStringList& LongMonthNames()
{
    static const QStringList names = {
        QStringLiteral("Январь"),  QStringLiteral("Февраль"), QStringLiteral("Март"),
        QStringLiteral("Апрель"),  QStringLiteral("Май"),     QStringLiteral("Июнь"),
        QStringLiteral("Июль"),    QStringLiteral("Август"),  QStringLiteral("Сентябрь"),
        QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"),  QStringLiteral("Декабрь")};
    return names;
}

QString FloatToStr(double Value)
{
    // NaN and the infinities are answered first because Decompose15 expects Qt's exponent text,
    // which these values lack.
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Value == 0.0)
        return QStringLiteral("0");
    // A whole number within the precision reads as its digits: the integer
    // routine gives them at a fraction of the cost.
    if (std::fabs(Value) < 1e15 && std::trunc(Value) == Value)
        return QString::number(static_cast<qint64>(Value));

    QString digits;
    int exponent = 0;
    Decompose15(Value, digits, exponent);
    // Trailing zeros of the mantissa go, but one digit always stays: for 2.5, Digits
    // 250000000000000 becomes 25, with Exponent 1.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString result = Value < 0 ? QStringLiteral("-") : QString();
    // Plain notation unless the number is below 0.00001 or has more integer
    // digits than the precision.
    if (exponent > 15 || exponent < -4) {
        // Here the form is d,ddd, hence exponent - 1: 1e20 has digits 1 and exponent 21 and gives
        // 1E20, while 1.5e-7 has digits 15 and exponent -6 and gives 1,5E-7.
        result += digits.left(1);
        if (digits.size() > 1)
            result += DecimalSeparator() + digits.mid(1);
        result += QLatin1Char('E') + QString::number(exponent - 1);
        return result;
    }
    // Below 1 the comma is followed by -exponent zeros: 0.00123 has digits 123 and exponent -2,
    // giving 0,00123.
    if (exponent <= 0) {
        result += QLatin1Char('0') + QString(DecimalSeparator()) +
                  QString(-exponent, QLatin1Char('0')) + digits;
        return result;
    }
    // Reached when 15-digit rounding leaves no fraction: 123456789012345.6 becomes digits
    // 123456789012346 with exponent 15 and is printed as that integer.
    if (digits.size() <= exponent) {
        result += digits + QString(exponent - digits.size(), QLatin1Char('0'));
        return result;
    }
    // For 2.5: digits 25 and exponent 1 give 2, the comma, then 5.
    result += digits.left(exponent) + DecimalSeparator() + digits.mid(exponent);
    return result;
}

QString FloatToStrFixed(double Value, int Decimals)
{
    // A negative count is treated as zero decimals.
    if (Decimals < 0)
        Decimals = 0;
    if (std::isnan(Value) || std::isinf(Value))
        return FloatToStr(Value);
    if (Value == 0.0)
        return Decimals > 0 ? QStringLiteral("0") + DecimalSeparator() +
                                  QString(Decimals, QLatin1Char('0'))
                            : QStringLiteral("0");
    QString digits;
    int exponent = 0;
    Decompose15(Value, digits, exponent);

    // The decimal digits as integer part + fraction, padded with zeros.
    QString intPart;
    QString fracPart;
    // The same split as in FloatToStr, but the mantissa keeps its trailing zeros because the
    // digits are rounded, not trimmed.
    if (exponent <= 0) {
        intPart = QStringLiteral("0");
        fracPart = QString(-exponent, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent) {
        intPart = digits + QString(exponent - digits.size(), QLatin1Char('0'));
    } else {
        intPart = digits.left(exponent);
        fracPart = digits.mid(exponent);
    }
    // Padding guarantees a digit at index Decimals, the one that decides the rounding.
    if (fracPart.size() < Decimals + 1)
        fracPart += QString(Decimals + 1 - fracPart.size(), QLatin1Char('0'));

    // Round half away from zero at the requested digit.
    QString kept = intPart + fracPart.left(Decimals);
    // For 1.005 with 2 decimals: digits 100500000000000, intPart 1, fracPart 00500000000000, kept
    // 100; the deciding digit is 5, so kept becomes 101 and the result is 1,01.
    const bool roundUp = fracPart.at(Decimals) >= QLatin1Char('5');
    if (roundUp) {
        // The carry runs leftwards through the nines: 9.996 with 2 decimals keeps 999, every digit
        // turns to 0, i ends at -1 and a 1 is prepended, giving 1000 and so 10,00.
        int i = kept.size() - 1;
        while (i >= 0) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
                --i;
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
    }
    QString whole = kept.left(kept.size() - Decimals);
    QString frac = kept.right(Decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);

    // A value rounded to nothing but zeros loses its sign: -0.004 with 2 decimals keeps 000 and
    // prints 0,00 rather than -0,00.
    bool allZero = true;
    for (QChar c : kept)
        if (c != QLatin1Char('0'))
            allZero = false;
    QString result = (Value < 0 && !allZero) ? QStringLiteral("-") : QString();
    result += whole;
    if (Decimals > 0)
        result += DecimalSeparator() + frac;
    return result;
}

bool TryStrToFloat(const QString& Text, double& Value)
{
    QString s = Text.trimmed();
    if (s.isEmpty())
        return false;
    // Only the comma is the decimal separator of the regional settings; a lone
    // point is read as one as well.
    if (s.count(QLatin1Char(',')) > 1 || s.contains(QLatin1Char('.')))
        return false;
    // With the comma turned into a point, the C locale parses the text the same way whatever the
    // process default is.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    // Accepts an optional sign, digits with an optional point, or a point followed by digits, then
    // an optional exponent: "3,", ",5" and "1,5e-3" pass, while inner blanks or words do not.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(s).hasMatch())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    // Text beyond the double range, such as 1e400, is refused here, either through ok or as an
    // infinity.
    if (!ok || std::isinf(v))
        return false;
    Value = v;
    return true;
}

double StrToFloatDef(const QString& Text, double Default)
{
    double v = 0;
    return TryStrToFloat(Text, v) ? v : Default;
}

// Only the first point becomes a comma, so "1.5" and "1,5" both read 1.5; a second point, or a
// point together with a comma, leaves text that TryStrToFloat refuses, and Default is returned.
double StrToFloatAnySep(const QString& Text, double Default)
{
    QString s = Text;
    const int point = s.indexOf(QLatin1Char('.'));
    if (point >= 0)
        s[point] = DecimalSeparator();
    return StrToFloatDef(s, Default);
}

int StrToIntDef(const QString& Text, int Default)
{
    bool ok = false;
    // Overflow beyond int makes ok false, so Default comes back rather than a clipped value.
    const int v = Text.trimmed().toInt(&ok, 10);
    return ok ? v : Default;
}

qint64 StrToInt64Def(const QString& Text, qint64 Default)
{
    bool ok = false;
    const qint64 v = Text.trimmed().toLongLong(&ok, 10);
    return ok ? v : Default;
}

TDateTime QDateToDateTime(const QDate& Value)
{
    return static_cast<double>(kDateBase.daysTo(Value));
}

TDateTime QDateTimeToDateTime(const QDateTime& Value)
{
    // Converted to local time first, so the day count and fraction are wall-clock values even for
    // a UTC QDateTime.
    const QDateTime local = Value.toLocalTime();
    const double days = static_cast<double>(kDateBase.daysTo(local.date()));
    const double frac = local.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the base date the day count is negative and the fraction still
    // counts forward from the start of the day: -1.25 is 29.12.1899 6:00.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime DateTimeToQDateTime(TDateTime Value)
{
    // The fraction is taken unsigned, mirroring QDateTimeToDateTime, where the time of day counts
    // forward for negative values too.
    const double whole = std::trunc(Value);
    double frac = std::fabs(Value - whole);
    qint64 ms = static_cast<qint64>(std::llround(frac * 86400000.0));
    qint64 days = static_cast<qint64>(whole);
    // A fraction that rounds to a full day, like 0.9999999999, becomes 0 ms on the next day, or
    // for a negative value on the day one further from zero.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += Value >= 0 ? 1 : -1;
    }
    const QDate date = kDateBase.addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDate DateTimeToQDate(TDateTime Value)
{
    return DateTimeToQDateTime(Value).date();
}

TDateTime NowDateTime()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

QString DateToStr(TDateTime Value)
{
    return DateTimeToQDate(Value).toString(ShortDateFormat());
}

QString TimeToStr(TDateTime Value)
{
    return DateTimeToQDateTime(Value).time().toString(LongTimeFormat());
}

QString ShortTimeToStr(TDateTime Value)
{
    return DateTimeToQDateTime(Value).time().toString(ShortTimeFormat());
}

QString DateTimeToStr(TDateTime Value)
{
    const QDateTime dt = DateTimeToQDateTime(Value);
    QString s = dt.date().toString(ShortDateFormat());
    // The time is left out only when, after millisecond rounding, the value falls exactly on
    // midnight.
    if (dt.time().msecsSinceStartOfDay() != 0)
        s += QLatin1Char(' ') + dt.time().toString(LongTimeFormat());
    return s;
}

bool TryStrToDateTime(const QString& Text, TDateTime& Value)
{
    // The groups are 1 day, 2 month, 3 year, 4 hour, 5 minute, 6 second and 7 fraction; the
    // separators may be '.', '-' or '/', and the lookbehind stops a time from starting directly
    // after a digit of the date.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:(\\d{1,2})[.\\-/](\\d{1,2})[.\\-/](\\d{4}|\\d{2}))?"
        "(?:\\s*(?<!\\d)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(Text);
    if (!m.hasMatch())
        return false;
    const bool hasDate = !m.captured(1).isEmpty();
    const bool hasTime = !m.captured(4).isEmpty();
    // Both parts are optional in the pattern, so blank text matches it and has to be refused here.
    if (!hasDate && !hasTime)
        return false;

    double result = 0;
    if (hasDate) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2) {
            // Two-digit years fall into the 100 years around today.
            const int current = QDate::currentDate().year();
            const int window = current - 50;
            // The year lands in the 100 years from window on: with a window of 1980, 85 gives
            // 1985, and 20 first gives 1920, which is below the window and so becomes 2020.
            year += window - window % 100;
            if (year < window)
                year += 100;
        }
        // QDate takes year, month, day; an impossible day such as the 31st of a 30-day month makes
        // it invalid.
        const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
        if (!date.isValid())
            return false;
        result = QDateToDateTime(date);
    }
    if (hasTime) {
        const int h = m.captured(4).toInt();
        const int mi = m.captured(5).toInt();
        const int s = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
        QString msText = m.captured(7);
        int ms = 0;
        if (!msText.isEmpty()) {
            // The fraction is padded on the right into milliseconds: ",5" is 500 ms and ",05" is
            // 50 ms.
            while (msText.size() < 3)
                msText += QLatin1Char('0');
            ms = msText.toInt();
        }
        const QTime time(h, mi, s, ms);
        if (!time.isValid())
            return false;
        const double frac = time.msecsSinceStartOfDay() / 86400000.0;
        // A time alone is a fraction of day 0; a date before the base subtracts the fraction, as
        // QDateTimeToDateTime does.
        result = result >= 0 ? result + frac : result - frac;
    }
    Value = result;
    return true;
}

QString UpperCase(const QString& Text)
{
    // The case mapping is the one of the Russian locale cached by RegionalLocale.
    return RegionalLocale().toUpper(Text);
}

QString LowerCase(const QString& Text)
{
    return RegionalLocale().toLower(Text);
}

int CompareText(const QString& A, const QString& B)
{
    // Each thread builds one collator on its first call and keeps it; its locale is set
    // explicitly, independent of the process default.
    static thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int r = collator.compare(A, B);
    // The raw result of QCollator::compare may be any negative or positive number, so it is
    // narrowed to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
