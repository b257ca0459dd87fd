// Pinned Russian number and date formats.

#include "foundation/uQmRegional.h"
#include "tests/support/QmTestSupport.h"

class TestQmRegional : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a double with the exact text FloatToStr must give: a comma as the decimal
    // separator, no group separators, plain notation down to 0,00001 and exponent form from 1E-6
    // on, with a capital E and no plus sign or leading zeros in the exponent.
    void FloatToStr_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // In binary 0.1 + 0.2 is 0.30000000000000004, so the expected "0,3" shows that the last
        // binary digits are rounded away before printing.
        QTest::newRow("sum") << 0.1 + 0.2 << "0,3";
        QTest::newRow("big fraction") << 1234567.25 << "1234567,25";
        QTest::newRow("half") << 2.5 << "2,5";
        QTest::newRow("integer") << 100.0 << "100";
        QTest::newRow("negative") << -0.75 << "-0,75";
        QTest::newRow("small plain") << 0.00001 << "0,00001";
        QTest::newRow("smaller scientific") << 0.000001 << "1E-6";
        QTest::newRow("large scientific") << 1.5e20 << "1,5E20";
        QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("zero") << 0.0 << "0";
    }

    void FloatToStr()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::FloatToStr(value), text);
        // Only plain-notation texts are read back. StrToFloatDef must return the value again, with
        // -1 as the fallback that would expose a failed parse. The sum row compares with 0.3
        // because its text no longer holds the binary error.
        if (!text.contains(QLatin1Char('E')))
            QCOMPARE(StrToFloatDef(text, -1), value == 0.1 + 0.2 ? 0.3 : value);
    }

    void StrictReading()
    {
        double v = 0;
        // Surrounding spaces are accepted, but a point, a space between digit groups or an empty
        // text make TryStrToFloat fail. StrToFloatAnySep is the reader that also takes a point.
        QVERIFY(TryStrToFloat(QStringLiteral(" 2,5 "), v));
        QCOMPARE(v, 2.5);
        QVERIFY(!TryStrToFloat(QStringLiteral("2.5"), v));
        QVERIFY(!TryStrToFloat(QStringLiteral("1 000"), v));
        QVERIFY(!TryStrToFloat(QString(), v));
        QCOMPARE(StrToFloatAnySep(QStringLiteral("2.5"), 0), 2.5);
        // StrToIntDef also trims spaces, and it returns the default when letters follow the
        // digits.
        QCOMPARE(StrToIntDef(QStringLiteral(" 42 "), -1), 42);
        QCOMPARE(StrToIntDef(QStringLiteral("4x"), -1), -1);
        QCOMPARE(RegionalLocale().toString(1234567), QStringLiteral("1234567"));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }

    void Dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("short") << "5.3.2010" << QDateTime(QDate(2010, 3, 5), QTime(0, 0));
        QTest::newRow("padded") << "05.03.2010" << QDateTime(QDate(2010, 3, 5), QTime(0, 0));
        QTest::newRow("with time") << "29.01.2016 10:11:12"
                                   << QDateTime(QDate(2016, 1, 29), QTime(10, 11, 12));
        // The two-digit year 10 must read as 2010.
        QTest::newRow("two-digit year") << "5.3.10" << QDateTime(QDate(2010, 3, 5), QTime(0, 0));
        // Dates far before day 0 of the count must parse too; see DayCountEncoding for the number
        // this one maps to.
        QTest::newRow("before 1899") << "01.01.0100 06:00"
                                     << QDateTime(QDate(100, 1, 1), QTime(6, 0));
    }

    void Dates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, value);
        TDateTime d = 0;
        QVERIFY(TryStrToDateTime(text, d));
        QCOMPARE(DateTimeToQDateTime(d), value);
    }

    void BadDates()
    {
        TDateTime d = 0;
        // Each text must be rejected: empty, not a date, day 32, month 13, no year, and a time
        // with no date whose hour is past 23.
        for (const char* text : {"", "abc", "32.01.2010", "1.13.2010", "5.3", "25:00"})
            QVERIFY2(!TryStrToDateTime(QString::fromUtf8(text), d), text);
    }

    void DayCountEncoding()
    {
        // TDateTime counts days from 30 Dec 1899 as 0, and the fraction of a value is the time of
        // day.
        QCOMPARE(QDateToDateTime(QDate(1899, 12, 30)), 0.0);
        QCOMPARE(QDateToDateTime(QDate(100, 1, 1)), -657434.0);
        // In a negative value the fraction still runs forward: -1.25 is 29 Dec at 06:00, not 28
        // Dec at 18:00.
        QCOMPARE(DateTimeToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        QCOMPARE(DateTimeToStr(QDateToDateTime(QDate(2016, 1, 29)) + 0.5),
                 QStringLiteral("29.01.2016 12:00:00"));
        // The short time has no leading zero in the hour and no seconds.
        QCOMPARE(ShortTimeToStr(QDateToDateTime(QDate(2016, 1, 29)) + 0.375 + 30.0 / 86400),
                 QStringLiteral("9:00"));
        // 0.5 + 1/24 + 5/1440 is 12 h + 1 h + 5 min, which gives 13:05. In the line above, 0.375
        // of a day is 9 h, and the extra 30 s are dropped.
        QCOMPARE(ShortTimeToStr(0.5 + 1.0 / 24 + 5.0 / 1440), QStringLiteral("13:05"));
    }

    void CollationIgnoresCase()
    {
        QCOMPARE(CompareText(QStringLiteral("а"), QStringLiteral("А")), 0);
        QCOMPARE(CompareText(QStringLiteral("А"), QStringLiteral("б")), -1);
        // In code point order ё (U+0451) comes after ж (U+0436), so -1 here shows that CompareText
        // uses the alphabet order instead.
        QCOMPARE(CompareText(QStringLiteral("ё"), QStringLiteral("ж")), -1);
        QCOMPARE(UpperCase(QStringLiteral("ёж")), QStringLiteral("ЁЖ"));
    }
};

QM_TEST_MAIN(TestQmRegional)
#include "tst_uQmRegional.moc"
