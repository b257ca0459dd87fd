// The children's results passwords: the exact comparison and the drawing of
// new ones.

#include "foundation/uQmGlobalsSecret.h"
#include "tests/support/QmTestSupport.h"

#include <QSet>
#include <QtTest>

class TestQmGlobalsSecret : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesOnlyTheSameText_data();
    void matchesOnlyTheSameText();
    void randomKeysHaveTenDigitsAndVary();
};

void TestQmGlobalsSecret::matchesOnlyTheSameText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");

    QTest::newRow("same") << "Ключ42"
                          << "Ключ42" << true;
    QTest::newRow("letter case") << "Ключ42"
                                 << "ключ42" << false;
    QTest::newRow("trailing blank") << "1234"
                                    << "1234 " << false;
    QTest::newRow("leading blank") << "1234"
                                   << " 1234" << false;
    QTest::newRow("prefix") << "1234567890"
                            << "123456789" << false;
    QTest::newRow("longer") << "12345"
                            << "123456" << false;
    QTest::newRow("last character") << "1234567890"
                                    << "1234567891" << false;
    QTest::newRow("empty typed") << "1234"
                                 << "" << false;
    QTest::newRow("both empty") << ""
                                << "" << true;
    // A character beyond the shorter text must not be taken for a match.
    QTest::newRow("zero character") << "12" << QString("12") + QChar(0) << false;
}

void TestQmGlobalsSecret::matchesOnlyTheSameText()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(SecretKeyMatches(stored, typed), matches);
}

void TestQmGlobalsSecret::randomKeysHaveTenDigitsAndVary()
{
    QSet<QString> seen;
    const QRegularExpression tenDigits(QStringLiteral("^[1-9][0-9]{9}$"));
    for (int i = 0; i < 500; ++i) {
        const QString key = RandomSecretKey();
        QVERIFY2(tenDigits.match(key).hasMatch(), qPrintable(key));
        const qint64 value = key.toLongLong();
        QVERIFY(value >= SecretKeyMin && value <= SecretKeyMax);
        seen.insert(key);
    }
    // 500 draws from over a billion values: a repeat is all but impossible
    // for a sound generator, and a fixed or badly seeded one repeats at once.
    QVERIFY(seen.size() >= 499);
}

QM_TEST_MAIN(TestQmGlobalsSecret)
#include "tst_uQmGlobalsSecret.moc"
