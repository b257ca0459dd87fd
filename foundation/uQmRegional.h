#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// Regional settings of the program. The program pins Russian formats for the
// whole run, whatever the machine's locale: decimal comma, no group separator,
// dates dd.MM.yyyy (d.M.yyyy is read too), time H:mm:ss (short: H:mm), Russian collation
// ignoring case. Every number and date text of the program is made and read
// here.

// A date and time as a day count since 30 December 1899; the fraction is the
// time of day (for negative values the fraction still counts forward).
using TDateTime = double;

// Sets the Russian locale as the default of the process. Called once at start
// (and by the tests before anything else).
void PinRegionalSettings();

QLocale RegionalLocale();
QChar DecimalSeparator(); // ','
QChar DateSeparator();    // '.'
QString ShortDateFormat(); // "dd.MM.yyyy"
QString LongTimeFormat();  // "H:mm:ss"
QString ShortTimeFormat(); // "H:mm"

// The twelve month names of the regional settings (nominative, "Январь" ...).
const QStringList& LongMonthNames();

// Numbers ------------------------------------------------------------------

// Shortest general text of up to 15 significant digits with the decimal comma:
// 2.5 gives "2,5", 0.1 + 0.2 gives "0,3", 1e20 gives "1E20".
QString FloatToStr(double Value);
// Value with exactly Decimals digits after the comma, rounded half away from
// zero on its 15-digit decimal form (so 1.005 gives "1,01").
QString FloatToStrFixed(double Value, int Decimals);
// Reads a number written with the decimal comma; Default when the text is not
// a number.
double StrToFloatDef(const QString& Text, double Default);
// The same, but the first point of the text counts as the decimal separator
// too, so numbers written on a machine with either separator read alike.
double StrToFloatAnySep(const QString& Text, double Default);
bool TryStrToFloat(const QString& Text, double& Value);
// Reads a decimal integer (optional sign, blanks around it); Default otherwise.
int StrToIntDef(const QString& Text, int Default);
qint64 StrToInt64Def(const QString& Text, qint64 Default);

// Dates --------------------------------------------------------------------

TDateTime QDateTimeToDateTime(const QDateTime& Value);
TDateTime QDateToDateTime(const QDate& Value);
QDateTime DateTimeToQDateTime(TDateTime Value);
QDate DateTimeToQDate(TDateTime Value);
TDateTime NowDateTime();

// "dd.MM.yyyy"
QString DateToStr(TDateTime Value);
// "H:mm:ss"
QString TimeToStr(TDateTime Value);
// "H:mm"
QString ShortTimeToStr(TDateTime Value);
// Short date, a blank and the long time; the time is left out at midnight.
QString DateTimeToStr(TDateTime Value);
// Reads d.M.yyyy (two-digit years too) with an optional time H:mm[:ss[,zzz]],
// or a time alone. False when the text is not a date.
bool TryStrToDateTime(const QString& Text, TDateTime& Value);

// Text ---------------------------------------------------------------------

QString UpperCase(const QString& Text);
QString LowerCase(const QString& Text);
// Compares two texts by the Russian collation, ignoring case: -1, 0 or 1.
int CompareText(const QString& A, const QString& B);
