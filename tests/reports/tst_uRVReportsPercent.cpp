// How the reports of the results tab write percentages, on the sample
// installation with the figures of levels with sub-levels shown: the
// dynamics of the summary card and the quality level of the group card with
// group averages are whole numbers followed by " %"; the summary cards 1 and
// 2 write their "Итого, % качества" figures and their dynamics with "%"
// right after the number. Every cell holding a percent sign is of its
// report's form and stands in the rows that carry percentages.

#include "foundation/uQmGlobals.h"
#include "tests/reports/support/QmReportTestLists.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QRegularExpression>

namespace {

// A cell of TQmReportTestDocument::Layout without its span mark.
QString CellText(const QString& Cell)
{
    static const QRegularExpression span(QStringLiteral("\\[\\d+x\\d+\\]$"));
    return QString(Cell).remove(span);
}

} // namespace

class TestRVReportsPercent : public QObject
{
    Q_OBJECT

    std::unique_ptr<TQmTestDatabase> m_db;
    std::unique_ptr<TQmSettingsScope> m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = TQmTestDatabase::Sample();
        m_settings = std::make_unique<TQmSettingsScope>();
        m_settings->User.SetAsBoolean(QStringLiteral("AvgShow"), true);
    }
    void cleanupTestCase()
    {
        m_settings.reset();
        m_db.reset();
    }

    void PercentForms_data()
    {
        QTest::addColumn<int>("kind");
        // What a percentage looks like, and the head of the rows holding
        // them (an empty pattern: any row).
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("rowHead");
        const QString blankPercent = QStringLiteral("^-?\\d+ %$");
        const QString percent = QStringLiteral("^-?\\d+(,\\d\\d?)?%$");
        QTest::newRow("summary card: dynamics") << 2 << blankPercent << QString();
        QTest::newRow("group card with group averages: quality level")
            << 3 << blankPercent << QStringLiteral("^Уровень качества по ");
        QTest::newRow("summary card 1: quality share and its dynamics")
            << 4 << percent << QStringLiteral("^Итого, % качества$");
        QTest::newRow("summary card 2: quality share, dynamics")
            << 5 << percent << QStringLiteral("^(Итого, % качества|Динамика)$");
    }
    void PercentForms()
    {
        QFETCH(int, kind);
        QFETCH(QString, form);
        QFETCH(QString, rowHead);
        const QByteArray stream = QmSampleReport(kind);
        QVERIFY(!stream.isEmpty());
        const QRegularExpression formPattern(form);
        const QRegularExpression headPattern(rowHead);
        int percentages = 0;
        for (const QStringList& table : QmDocContent(stream).Tables)
            for (const QString& row : table) {
                QStringList cells;
                for (const QString& cell : row.split(QLatin1Char('|')))
                    cells << CellText(cell);
                const bool percentRow =
                    rowHead.isEmpty() ||
                    std::any_of(cells.begin(), cells.end(), [&headPattern](const QString& Cell) {
                        return headPattern.match(Cell).hasMatch();
                    });
                for (const QString& cell : std::as_const(cells)) {
                    // The row heads themselves ("Итого, % качества").
                    if (!cell.contains(QLatin1Char('%')) ||
                        cell == QStringLiteral("Итого, % качества"))
                        continue;
                    QVERIFY2(percentRow && formPattern.match(cell).hasMatch(),
                             qPrintable(cell + QStringLiteral(" in ") + row));
                    ++percentages;
                }
            }
        // The sample gives each report percentages to look at.
        QVERIFY(percentages >= 4);
    }
};

QM_TEST_MAIN(TestRVReportsPercent)
#include "tst_uRVReportsPercent.moc"
