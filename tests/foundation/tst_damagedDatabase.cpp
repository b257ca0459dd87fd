// A database damaged in its data pages (a copy whose criterion rows were
// overwritten, as a failing disk leaves them): the first consistency failure
// of the engine ends all work on it. One Russian box, the engine's English
// text in the log file only, and from then on no command, generator or
// query touches the database, none says anything more, and nothing is
// written to the file: not the work of a transaction the failure met, not
// at the end of the connection. (The whole program's end, in a process of
// its own, is tests/app/shell/tst_damagedCopies.cpp.)

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

namespace {

// Everything the log files of the application folder hold.
QString LogText()
{
    QString text;
    QDirIterator files(AppPath + QStringLiteral("Logs"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

} // namespace

class TestDamagedDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ResetDatabaseEnd(); }
    void firstDamageEndsAllWork();
    void otherFailuresAreNoDamage();
};

void TestDamagedDatabase::firstDamageEndsAllWork()
{
    TQmTestDatabase db;
    TQmTestCatalogue catalogue;
    catalogue.Section(1, "Раздел").Quality(1, "Качество");
    for (int crit = 1; crit <= 20; ++crit)
        catalogue.Crit(crit, QStringLiteral("Критерий номер %1 с длинным названием").arg(crit));
    const int crits = db.RelationId(QStringLiteral("D_CRIT"));
    db.Close();
    QVERIFY(TQmTestDatabase::DamageRows(db.FileName(), crits) >= 20);
    db.Open();

    TQmRecordingPresenter boxes;
    int handled = 0;
    const auto previous = SetDatabaseEndHandler([&](const QString& Text) {
        ++handled;
        QmMessageDlg(Text, mtError, mbOK);
    });

    // A transaction of the caller holds a change when the damage is met.
    TFbTransaction owned(DefaultDatabase);
    owned.Params = WriteTransactionParams();
    TQmGroup pending;
    pending.SetAsInteger(KeyId, 5);
    pending.SetAsString(KeyTitle, QStringLiteral("Не сохранять"));
    QVERIFY(TDBGroupSaveCmd::Execute(&pending, &owned));
    QVERIFY(owned.InTransaction());
    const QStringList pagesAtDamage = TQmTestDatabase::PageSums(db.FileName());
    QVERIFY(!pagesAtDamage.isEmpty());

    // The catalogue read meets the damage: one box, in Russian.
    TQmSectionList sections;
    QVERIFY(!TDBSectionsReadCmd::Execute(&sections, &owned));
    // The transaction is over without a word to the engine.
    QVERIFY(!owned.InTransaction());
    QCOMPARE(boxes.Texts(), QStringList{DamagedDatabaseText});
    QCOMPARE(handled, 1);
    QCOMPARE(DatabaseEndReason(), TDatabaseEnd::Damaged);
    // The engine's own words are in the log file only.
    QVERIFY2(LogText().contains(QStringLiteral("consistency check")), qPrintable(LogText()));

    // Nothing touches the database any more, and nothing more is said: a
    // read of the same rows, a save on an undamaged table, a generator, a
    // query.
    TQmCrit crit;
    crit.SetAsInteger(KeyId, 1);
    QVERIFY(!TDBCritReadCmd::Execute(&crit));
    TQmGroup group;
    group.SetAsInteger(KeyId, 7);
    group.SetAsString(KeyTitle, QStringLiteral("Новая"));
    QVERIFY(!TDBGroupSaveCmd::Execute(&group));
    QVERIFY_THROWS_EXCEPTION(EQmError, GenId(GEN_D_GROUP_ID));
    QVERIFY(!QueryHasRows(QStringLiteral("SELECT idg FROM d_group"), {}, nullptr));
    QVERIFY(!RunInOneTransaction(QStringLiteral("Test"), [](TFbTransaction*) { return true; }));
    QCOMPARE(boxes.Shown.size(), 1);
    QCOMPARE(handled, 1);
    SetDatabaseEndHandler(previous);
    // The connection's end as the program's closing makes it writes
    // nothing either: the file is page for page what it was when the damage
    // was met, the pending group not stored.
    db.Entry().Disconnect();
    QVERIFY(!db.Database()->Connected());
    QCOMPARE(TQmTestDatabase::PageSums(db.FileName()), pagesAtDamage);
}

void TestDamagedDatabase::otherFailuresAreNoDamage()
{
    // A refused statement is reported as before and ends nothing.
    TQmTestDatabase db;
    TQmRecordingPresenter boxes;
    TQmProfile child;
    child.SetAsInteger(KeyId, 1);
    child.SetAsInteger(KeyGroupId, 99); // no such group
    QVERIFY(!TDBProfileSaveCmd::Execute(&child));
    QCOMPARE(boxes.Shown.size(), 1);
    QVERIFY(!DatabaseEnded());
    TQmGroup group;
    group.SetAsInteger(KeyId, 99);
    QVERIFY(TDBGroupSaveCmd::Execute(&group));
}

QM_TEST_MAIN(TestDamagedDatabase)
#include "tst_damagedDatabase.moc"
