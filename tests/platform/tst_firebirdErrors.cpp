// The engine's failures by class, as the table of codes gives them (codes,
// texts and system errors as the engine sends them: found on damaged copies
// of a database, a server stopped in the middle of work, files missing or
// locked), and a connection abandoned after such a failure.

#include "platform/firebird/QmFirebird.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QtTest>
#include <cerrno>
#include <ibase.h>
#include <iberror.h>

Q_DECLARE_METATYPE(TFbErrorClass)

namespace {

EFbError Failure(std::vector<long> Codes, QStringList Arguments = {}, int OsError = 0)
{
    return EFbError(QStringLiteral("engine text"), std::move(Codes), std::move(Arguments),
                    OsError);
}

} // namespace

class TestFirebirdErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classOfAFailure_data();
    void classOfAFailure();
    void openAndWriteViews();
    void abandonRollsBackAndDetaches();
};

void TestFirebirdErrors::classOfAFailure_data()
{
    QTest::addColumn<QList<long>>("codes");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("osError");
    QTest::addColumn<TFbErrorClass>("expected");
    using C = TFbErrorClass;
    const auto row = [](const char* Name, QList<long> Codes, QStringList Arguments, int OsError,
                        C Expected) {
        QTest::newRow(Name) << Codes << Arguments << OsError << Expected;
    };
    // Damage, as damaged copies of a database gave it.
    row("page that looks encrypted", {isc_decrypt_error}, {}, 0, C::Damage);
    row("page of the wrong type", {isc_db_corrupt, isc_page_type_err, isc_badpagtyp},
        {"/x/base.fdb", "data", "unknown (164)"}, 0, C::Damage);
    row("consistency check", {isc_bug_check}, {"wrong record length (183)"}, 0, C::Damage);
    row("corrupt system table", {isc_invalid_blr, isc_metadata_corrupt}, {}, 0, C::Damage);
    row("no database", {isc_bad_db_format}, {"/x/base.fdb"}, 0, C::Damage);
    row("system tables lost their character set", {isc_bad_dpb_content, isc_charset_not_found},
        {"UTF8"}, 0, C::Damage);
    row("file cut short", {isc_io_error, isc_random},
        {"read", "/x/base.fdb", "File size is less than expected"}, 0, C::Damage);
    // The same codes in other circumstances.
    row("character set no engine knows", {isc_bad_dpb_content, isc_charset_not_found}, {"KLINGON"},
        0, C::Other);
    row("file missing", {isc_io_error, isc_io_open_err}, {"open", "/x/base.fdb"}, ENOENT,
        C::Missing);
    row("file missing on a Windows server", {isc_io_error},
        {"CreateFile (open)", "C:\\base.fdb", "The system cannot find the file specified."}, 0,
        C::Missing);
    row("no right to the file", {isc_io_error}, {"open", "/x/base.fdb"}, EACCES, C::NoPermission);
    row("row deleted meanwhile", {isc_random}, {"cannot update erased record"}, 0, C::Conflict);
    // The connection to the server.
    row("server gone while reading", {isc_net_read_err}, {}, 0, C::Network);
    row("server gone while writing", {isc_net_write_err}, {}, 0, C::Network);
    row("no server at all", {isc_network_error, isc_net_connect_err}, {"localhost"}, ECONNREFUSED,
        C::Network);
    row("connection shut down", {isc_att_shutdown}, {}, 0, C::Shutdown);
    // Opening and writing.
    row("open in another program", {isc_already_opened}, {}, 0, C::InUse);
    row("lock conflict", {isc_lock_conflict, isc_concurrent_transaction}, {}, 0, C::Conflict);
    row("parent gone", {isc_foreign_key}, {"FK_X", "D_QUEST"}, 0, C::MissingReference);
    row("key taken", {isc_unique_key_violation}, {"PK_X", "D_QUEST"}, 0, C::DuplicateKey);
    row("login refused", {isc_login}, {}, 0, C::LoginRefused);
    row("another version's database", {isc_wrong_ods}, {"/x/base.fdb"}, 0, C::Incompatible);
    row("anything else", {isc_arith_except}, {}, 0, C::Other);
}

void TestFirebirdErrors::classOfAFailure()
{
    QFETCH(QList<long>, codes);
    QFETCH(QStringList, arguments);
    QFETCH(int, osError);
    QFETCH(TFbErrorClass, expected);
    const EFbError error = Failure(std::vector<long>(codes.begin(), codes.end()), arguments,
                                   osError);
    QCOMPARE(FbErrorClassOf(error), expected);
    QCOMPARE(FbIsDamage(error), expected == TFbErrorClass::Damage);
    QCOMPARE(FbIsConnectionLost(error),
             expected == TFbErrorClass::Network || expected == TFbErrorClass::Shutdown);
}

void TestFirebirdErrors::openAndWriteViews()
{
    // One failure, two readings: at the open and in a statement.
    const EFbError lost = Failure({isc_network_error, isc_net_read_err});
    QCOMPARE(FbOpenFailureOf(lost), TFbOpenFailure::Unreachable);
    QCOMPARE(FbWriteFailureOf(lost), TFbWriteFailure::Other);
    const EFbError locked = Failure({isc_lock_timeout});
    QCOMPARE(FbOpenFailureOf(locked), TFbOpenFailure::InUse);
    QCOMPARE(FbWriteFailureOf(locked), TFbWriteFailure::Conflict);
    const EFbError cut = Failure({isc_io_error, isc_random}, {"read", "/x", "File size is less "
                                                                           "than expected"});
    QCOMPARE(FbOpenFailureOf(cut), TFbOpenFailure::Damaged);
    // Damage outranks whatever else the engine adds to it.
    const EFbError both = Failure({isc_lock_conflict, isc_decrypt_error});
    QCOMPARE(FbErrorClassOf(both), TFbErrorClass::Damage);
}

void TestFirebirdErrors::abandonRollsBackAndDetaches()
{
    TQmTestDatabase db(false);
    TFbDatabase connection;
    connection.DatabaseName = db.ConnectionName();
    connection.Params = TQmTestDatabase::ConnectionParams();
    connection.Open();
    TFbTransaction transaction(&connection);
    TFbQuery insert(&transaction);
    insert.SetSQL(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (1, 'Не сохранять')"));
    insert.ExecSQL();
    TFbTransaction reading(&connection);
    TFbQuery open(&reading);
    open.SetSQL(QStringLiteral("SELECT rdb$relation_name FROM rdb$relations"));
    open.Open();
    QVERIFY(!open.Eof());

    connection.Abandon();
    QVERIFY(!connection.Connected());
    QVERIFY(!transaction.InTransaction());
    QVERIFY(!reading.InTransaction());
    QVERIFY(!open.Active());
    // The objects stay usable: a statement says the database is not open.
    QVERIFY_THROWS_EXCEPTION(EQmError, insert.ExecSQL());
    connection.Abandon();
    connection.Close();

    // Nothing of the transaction was kept.
    db.Open();
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM d_group")).toInt(), 0);
}

QM_TEST_MAIN(TestFirebirdErrors)
#include "tst_firebirdErrors.moc"
