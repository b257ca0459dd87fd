// The report table: one row per kind, and the rule that enables a report's
// action on the results tab.

#include "reports/uRVGenerators.h"
#include "reports/uRVReports.h"
#include "tests/support/QmTestSupport.h"

#include <QSet>

namespace {

// Only its address matters: enabledRule sets it as Generator for rows marked built and leaves
// Generator null for the others.
std::unique_ptr<TRVGenerator> NoGenerator(const TRVReportInputs&)
{
    return nullptr;
}

} // namespace

class TestRVReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneRowPerKind()
    {
        QSet<int> kinds;
        QSet<QString> names;
        for (const TRVReport& report : RVReports()) {
            // A kind or action name seen on an earlier row fails here, so each row must have its
            // own kind and its own action name.
            QVERIFY(!kinds.contains(report.Kind));
            QVERIFY(!names.contains(report.ActionName));
            kinds.insert(report.Kind);
            names.insert(report.ActionName);
            // Comparing addresses means FindRVReport must return the table's own row, not a copy
            // of it.
            QCOMPARE(FindRVReport(report.Kind), &report);
            QVERIFY(!report.TermKey.isEmpty() && !report.Caption.isEmpty());
        }
        // Together with the uniqueness checks, this pins the table at exactly six rows, kinds 0 to
        // 5.
        QCOMPARE(kinds, (QSet<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(FindRVReport(6), nullptr);
        QCOMPARE(FindRVReport(-1), nullptr);
    }

    void enabledRule_data()
    {
        QTest::addColumn<bool>("built");
        QTest::addColumn<bool>("childReport");
        QTest::addColumn<bool>("fullMode");
        QTest::addColumn<bool>("childFocused");
        QTest::addColumn<bool>("groupChosen");
        QTest::addColumn<bool>("enabled");
        // Each false row breaks one condition that a true row meets. Here the report lacks a
        // generator while every other condition holds.
        QTest::newRow("not built") << false << false << true << true << true << false;
        QTest::newRow("child report, child") << true << true << true << true << false << true;
        // A chosen group does not enable a report that needs a child.
        QTest::newRow("child report, no child") << true << true << true << false << true << false;
        QTest::newRow("group report, group") << true << false << true << false << true << true;
        QTest::newRow("group report, no group") << true << false << true << true << false << false;
        // A group report with its group chosen is still disabled when fullMode is off.
        QTest::newRow("results-only mode") << true << false << false << true << true << false;
    }

    void enabledRule()
    {
        QFETCH(bool, built);
        QFETCH(bool, childReport);
        QFETCH(bool, fullMode);
        QFETCH(bool, childFocused);
        QFETCH(bool, groupChosen);
        QFETCH(bool, enabled);
        TRVReport report;
        report.Generator = built ? &NoGenerator : nullptr;
        report.Needs = childReport ? TRVReportNeeds::Child : TRVReportNeeds::Group;
        QCOMPARE(RVReportEnabled(report, fullMode, childFocused, groupChosen), enabled);
    }
};

QM_TEST_MAIN(TestRVReports)
#include "tst_uRVReports.moc"
