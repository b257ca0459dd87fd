// The engine's failures by class, as the table of codes gives them (codes,
// texts and system errors as the engine sends them: found on damaged copies
// of a database, a server stopped in the middle of work, files missing or
// locked), and a connection abandoned after such a failure, or met by one:
// from then on nothing more is asked of the engine, so nothing more is
// written to the file.

#include "platform/firebird/QmFirebird.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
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

constexpr qsizetype PageSize = 8192;

// Marks every data page of the relation RelationId of the closed database
// file Name as encrypted, as a page overwritten by a failing disk may read:
// the engine refuses to read such a page ("page appears encrypted") and,
// unlike a failed consistency check, goes on working. The pages marked.
int MarkPagesEncrypted(const QString& Name, int RelationId)
{
    QFile file(Name);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray data = file.readAll();
    constexpr char DataPage = 5;
    constexpr char Encrypted = '\x80'; // the page head's flag byte
    int marked = 0;
    for (qsizetype at = 0; at + PageSize <= data.size(); at += PageSize) {
        const int relation =
            static_cast<uchar>(data[at + 20]) | (static_cast<uchar>(data[at + 21]) << 8);
        if (data[at] == DataPage && relation == RelationId) {
            data[at + 1] = static_cast<char>(data[at + 1] | Encrypted);
            ++marked;
        }
    }
    file.seek(0);
    file.write(data);
    return marked;
}

} // namespace

class TestFirebirdErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classOfAFailure_data();
    void classOfAFailure();
    void openAndWriteViews();
    void abandonAsksNothingMoreOfTheEngine();
    void damageMetGuardsTheConnection();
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

void TestFirebirdErrors::abandonAsksNothingMoreOfTheEngine()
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
    const QStringList pages = TQmTestDatabase::PageSums(db.FileName());

    connection.Abandon();
    QVERIFY(!connection.Connected());
    QVERIFY(!transaction.InTransaction());
    QVERIFY(!reading.InTransaction());
    QVERIFY(!open.Active());
    // The objects stay usable: a statement says the database is not open.
    QVERIFY_THROWS_EXCEPTION(EQmError, insert.ExecSQL());
    connection.Abandon();
    connection.Close();
    QVERIFY(FbAnyAbandoned());

    // Nothing was written: no rollback, no detach (a server writes its file
    // on its own terms).
    if (TQmTestDatabase::Server().isEmpty())
        QCOMPARE(TQmTestDatabase::PageSums(db.FileName()), pages);
    // Nothing of the transaction was kept: another connection does not see
    // it.
    db.Open();
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM d_group")).toInt(), 0);
}

void TestFirebirdErrors::damageMetGuardsTheConnection()
{
    if (!TQmTestDatabase::Server().isEmpty())
        QSKIP("the pages of the file are looked at where the engine runs in this process");
    TQmTestDatabase db;
    for (int id = 1; id <= 40; ++id)
        db.Exec(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (:id, :t)"),
                {id, QStringLiteral("Группа с длинным названием номер %1").arg(id)});
    const int groups = db.RelationId(QStringLiteral("D_GROUP"));
    db.Close();
    QVERIFY(MarkPagesEncrypted(db.FileName(), groups) > 0);

    TFbDatabase connection;
    connection.DatabaseName = db.ConnectionName();
    connection.Params = TQmTestDatabase::ConnectionParams();
    connection.Open();
    // A change waits in a transaction when another read meets the damage.
    TFbTransaction writing(&connection);
    TFbQuery insert(&writing);
    insert.SetSQL(QStringLiteral("INSERT INTO d_section (ids, title) VALUES (1, 'Не сохранять')"));
    insert.ExecSQL();
    TFbTransaction reading(&connection);
    reading.StartTransaction();
    TFbQuery select(&reading);
    select.SetSQL(QStringLiteral("SELECT title FROM d_group"));
    const QStringList pages = TQmTestDatabase::PageSums(db.FileName());
    bool damage = false;
    try {
        select.Open();
        while (!select.Eof())
            select.Next();
    } catch (const EFbError& e) {
        damage = FbIsDamage(e);
    }
    QVERIFY(damage);
    // The connection is still open, but nothing more goes to the engine: a
    // rollback forgets its transaction, a commit, a start or a statement
    // gives the damage again, and the close abandons the connection.
    QVERIFY(connection.Connected());
    QVERIFY(writing.InTransaction());
    writing.Rollback();
    QVERIFY(!writing.InTransaction());
    TFbTransaction later(&connection);
    bool again = false;
    try {
        later.StartTransaction();
    } catch (const EFbError& e) {
        again = FbIsDamage(e);
    }
    QVERIFY(again);
    TFbQuery statement(&reading);
    statement.SetSQL(QStringLiteral("SELECT ids FROM d_section"));
    QVERIFY_THROWS_EXCEPTION(EFbError, statement.Open());
    connection.Close();
    QVERIFY(!connection.Connected());
    QCOMPARE(TQmTestDatabase::PageSums(db.FileName()), pages);
    QVERIFY(FbAnyAbandoned());
}

QM_TEST_MAIN(TestFirebirdErrors)
#include "tst_firebirdErrors.moc"
