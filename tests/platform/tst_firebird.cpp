// The Firebird access layer on real embedded databases: parameters, typed
// values both ways, conversions left to the server, prepared statements,
// transactions and their cursors, blobs, failures.

#include "platform/firebird/QmFirebird.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <cstdlib>
#include <exception>
#include <thread>

namespace {

// One column for each type the access layer handles, fourteen in all; their order is the order of
// the expected types in valuesRoundTrip, and every test runs this text in a database of its own.
const QString kValuesTable =
    QStringLiteral("CREATE TABLE t_values (id INTEGER NOT NULL PRIMARY KEY, i INTEGER, "
                   "s SMALLINT, big BIGINT, d DOUBLE PRECISION, n NUMERIC(18,4), "
                   "txt VARCHAR(20), ch CHAR(5), dt DATE, ts TIMESTAMP, tm TIME, "
                   "b BLOB SUB_TYPE 0, memo BLOB SUB_TYPE TEXT, flag BOOLEAN)");

// Bytes that follow a fixed pattern, so a read-back can be compared byte for byte: i*7 plus i/256,
// keeping the low 8 bits. For example, i = 300 gives 2100 + 1 = 2101, whose low byte is 53. The
// i/256 term shifts each following run of 256 bytes, so those runs differ from one another.
QByteArray BinaryBytes(int Size)
{
    QByteArray bytes(Size, '\0');
    for (int i = 0; i < Size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

} // namespace

// The child of processLeavesWithItsConnectionOpen: opens the database named
// by the variable and leaves the process the way the variable's value says,
// the connection still open.
const char* const kLeaveVariable = "QM_TEST_LEAVE_OPEN";
// Holds the path of the database file the child opens; the parent sets it to the file of its own
// test database.
const char* const kLeaveDatabase = "QM_TEST_LEAVE_DATABASE";

// Runs in the child process. It attaches with UTF8 text, then either calls std::terminate when the
// variable says "terminate" or exits with code 0 for any other value. The parent compares the
// child's exit status with this choice.
[[noreturn]] void LeaveWithConnectionOpen()
{
    static TFbDatabase database; // never closed by the program itself
    database.DatabaseName = qEnvironmentVariable(kLeaveDatabase);
    database.Params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
    database.Open();
    if (qEnvironmentVariable(kLeaveVariable) == QStringLiteral("terminate"))
        std::terminate();
    std::exit(0);
}

class TestFirebird : public QObject
{
    Q_OBJECT

public:
    // A child started with the leave variable set runs this same executable; the constructor then
    // never returns, so no test slot runs in the child.
    TestFirebird()
    {
        if (qEnvironmentVariableIsSet(kLeaveVariable))
            LeaveWithConnectionOpen();
    }

private Q_SLOTS:
    void parseParams_data();
    void parseParams();
    void valuesRoundTrip();
    void nullsReadAsEmpty();
    void valuesOfAnotherTypeGoToTheServer_data();
    void valuesOfAnotherTypeGoToTheServer();
    void serverRefusalsRaiseItsText();
    void writeFailuresAreToldApart();
    void rowDeletedWhileWaitedForIsAConflict();
    void parameterNamesAndFields();
    void statementsArePreparedOncePerText();
    void transactionsSideBySide();
    void closingTheConnectionEndsItsWork();
    void openFailsWithTheServersText();
    void processLeavesWithItsConnectionOpen_data();
    void processLeavesWithItsConnectionOpen();
};

// Each row gives a statement text, the text expected once named parameters become '?', and the
// parameter names in the order they occur. Text inside quoted literals, quoted identifiers,
// comments, procedure bodies and execute blocks is left as it is; a bare '?' is recorded under an
// empty name, and a colon with a space after it is not a parameter.
void TestFirebird::parseParams_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("positional");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("named") << "SELECT * FROM d_crit WHERE idc = :id AND x=:Other_1"
                           << "SELECT * FROM d_crit WHERE idc = ? AND x=?"
                           << QStringList{"id", "Other_1"};
    QTest::newRow("repeated") << "UPDATE t SET a = :v WHERE b = :v"
                              << "UPDATE t SET a = ? WHERE b = ?" << QStringList{"v", "v"};
    QTest::newRow("literal and quoted name")
        << "SELECT ':no', \"a:b\", 'it''s :no' FROM t WHERE c = :yes"
        << "SELECT ':no', \"a:b\", 'it''s :no' FROM t WHERE c = ?" << QStringList{"yes"};
    QTest::newRow("comments") << "SELECT 1 -- :no\nFROM t /* :no */ WHERE a = :a"
                              << "SELECT 1 -- :no\nFROM t /* :no */ WHERE a = ?"
                              << QStringList{"a"};
    QTest::newRow("plain question mark")
        << "SELECT 1 FROM t WHERE a = ? AND b = :b"
        << "SELECT 1 FROM t WHERE a = ? AND b = ?" << QStringList{"", "b"};
    QTest::newRow("psql body left alone")
        << "CREATE PROCEDURE p (x INTEGER) AS BEGIN x = :x + 1; END"
        << "CREATE PROCEDURE p (x INTEGER) AS BEGIN x = :x + 1; END" << QStringList();
    QTest::newRow("execute block left alone")
        << " /* c */ execute block as declare v int; begin select 1 from t into :v; end"
        << " /* c */ execute block as declare v int; begin select 1 from t into :v; end"
        << QStringList();
    QTest::newRow("colon without name") << "SELECT a : b FROM t"
                                        << "SELECT a : b FROM t" << QStringList();
}

void TestFirebird::parseParams()
{
    QFETCH(QString, sql);
    // FbParseParams works only on the text; no database is opened for it.
    const TFbSqlText parsed = FbParseParams(sql);
    QTEST(parsed.Sql, "positional");
    QTEST(parsed.Names, "names");
}

// Writes two rows of every type, each in its own committed transaction, then reads them back in id
// order, checking the reported type of each field and each value.
void TestFirebird::valuesRoundTrip()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    // Three whole blob segments plus 17 bytes, so both the write and the read go past segment
    // boundaries and end on a partial segment.
    const QByteArray blob = BinaryBytes(3 * FbBlobSegmentSize + 17);
    const QString cyrillic = QStringLiteral("Ёжик «в тумане»");
    // U+0416 takes two bytes in UTF-8, so the memo is over 80000 bytes of text.
    const QString memo = QStringLiteral("Длинный текст ") + QString(40000, QChar(0x0416));

    struct TCase
    {
        int Id;
        double Date;
        double Stamp;
    };
    // Dates before 30.12.1899 keep their time of day as a forward fraction;
    // -657434 is the program's "no date" (1 January 100).
    const TCase cases[] = {{1, 40241, 40241.75}, {2, -657434, -1.25}};

    for (const TCase& c : cases) {
        TFbTransaction t(db.Database());
        TFbQuery q(&t);
        q.SetSQL(QStringLiteral(
            "INSERT INTO t_values (id, i, s, big, d, n, txt, ch, dt, ts, tm, b, memo, flag) "
            "VALUES (:id, :i, :s, :big, :d, :n, :txt, :ch, :dt, :ts, :tm, :b, :memo, :flag)"));
        q.ParamByName("id").SetAsInteger(c.Id);
        q.ParamByName("i").SetAsInteger(-2147483647);
        q.ParamByName("s").SetAsInteger(-300);
        q.ParamByName("big").SetAsInt64(Q_INT64_C(12345678901234));
        q.ParamByName("d").SetAsDouble(1.23456789);
        q.ParamByName("n").SetAsDouble(2.5);
        q.ParamByName("txt").SetAsString(cyrillic);
        q.ParamByName("ch").SetAsString(QStringLiteral("аб"));
        // A date parameter keeps the day and drops the time of day.
        q.ParamByName("dt").SetAsDate(c.Date >= 0 ? c.Date + 0.9 : c.Date - 0.9);
        q.ParamByName("ts").SetAsDateTime(c.Stamp);
        // A TIME column gets only the fraction of the day; 0.5 is half a day and must read back as
        // exactly 0.5.
        q.ParamByName("tm").SetAsDateTime(0.5);
        q.ParamByName("b").SetAsBlob(blob);
        q.ParamByName("memo").SetAsString(memo);
        q.ParamByName("flag").SetAsBoolean(true);
        q.ExecSQL();
        // Exactly one row is inserted per case; a second row would mean the insert ran twice.
        QCOMPARE(q.RowsAffected(), 1);
        t.Commit();
    }

    TFbTransaction t(db.Database());
    TFbQuery q(&t);
    q.SetSQL(QStringLiteral("SELECT * FROM t_values ORDER BY id"));
    q.Open();
    QCOMPARE(q.FieldCount(), 14);
    // Listed in the column order of kValuesTable: NUMERIC reads as BCD, and both VARCHAR and CHAR
    // read as String.
    const QList<TFbFieldType> types = {
        TFbFieldType::Integer,   TFbFieldType::Integer, TFbFieldType::SmallInt,
        TFbFieldType::LargeInt,  TFbFieldType::Float,   TFbFieldType::BCD,
        TFbFieldType::String,    TFbFieldType::String,  TFbFieldType::Date,
        TFbFieldType::TimeStamp, TFbFieldType::Time,    TFbFieldType::Blob,
        TFbFieldType::Memo,      TFbFieldType::Boolean};
    for (int i = 0; i < q.FieldCount(); ++i)
        QCOMPARE(q.Fields(i).DataType(), types.at(i));
    QCOMPARE(q.Fields(0).Name(), QStringLiteral("ID"));

    for (const TCase& c : cases) {
        QVERIFY(!q.Eof());
        QCOMPARE(q.FieldByName("id").AsInteger(), c.Id);
        QCOMPARE(q.FieldByName("i").AsInteger(), -2147483647);
        QCOMPARE(q.FieldByName("s").AsInteger(), -300);
        QCOMPARE(q.FieldByName("big").AsInt64(), Q_INT64_C(12345678901234));
        QCOMPARE(q.FieldByName("d").AsDouble(), 1.23456789);
        QCOMPARE(q.FieldByName("n").AsDouble(), 2.5);
        // The scale comes from the NUMERIC(18,4) declaration, not from the value 2.5 that was
        // stored.
        QCOMPARE(q.FieldByName("n").Scale(), 4);
        QCOMPARE(q.FieldByName("txt").AsString(), cyrillic);
        // The CHAR(5) value must compare equal to the two letters that were written, with nothing
        // added after them.
        QCOMPARE(q.FieldByName("ch").AsString(), QStringLiteral("аб"));
        QCOMPARE(q.FieldByName("dt").AsDateTime(), c.Date);
        QCOMPARE(q.FieldByName("ts").AsDateTime(), c.Stamp);
        QCOMPARE(q.FieldByName("tm").AsDateTime(), 0.5);
        QCOMPARE(q.FieldByName("b").AsBytes(), blob);
        QCOMPARE(q.FieldByName("memo").AsString(), memo);
        QCOMPARE(q.FieldByName("flag").AsBoolean(), true);
        q.Next();
    }
    QVERIFY(q.Eof());
}

// Row 1 holds an empty blob and row 2 holds NULL in every column except id. Every NULL must read
// as the empty or zero value of each accessor.
void TestFirebird::nullsReadAsEmpty()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    // An empty QByteArray is bound as a zero-length blob, not as NULL, as the check after Open
    // shows.
    db.Exec(QStringLiteral("INSERT INTO t_values (id, b) VALUES (1, :b)"),
            {QVariant(QByteArray())});
    db.Exec(QStringLiteral("INSERT INTO t_values (id) VALUES (2)"));

    TFbTransaction t(db.Database());
    TFbQuery q(&t);
    q.SetSQL(QStringLiteral("SELECT * FROM t_values ORDER BY id"));
    q.Open();
    // An empty blob is a value, not NULL.
    QVERIFY(!q.FieldByName("b").IsNull());
    QCOMPARE(q.FieldByName("b").AsBytes(), QByteArray());
    q.Next();
    // Starts at 1 to skip id, the only column given a value in row 2.
    for (int i = 1; i < q.FieldCount(); ++i) {
        TFbField& f = q.Fields(i);
        QVERIFY2(f.IsNull(), qPrintable(f.Name()));
        QCOMPARE(f.AsString(), QString());
        QCOMPARE(f.AsInteger(), 0);
        QCOMPARE(f.AsDouble(), 0.0);
        QCOMPARE(f.AsDateTime(), 0.0);
        QCOMPARE(f.AsBytes(), QByteArray());
    }
}

// Each row binds a value whose type differs from the column's and expects the stored value the
// server makes from it. For example, 2.6 into INTEGER is stored as 3, and " 42 " loses its spaces
// to become 42.
void TestFirebird::valuesOfAnotherTypeGoToTheServer_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("text into integer") << "i" << QVariant(QStringLiteral(" 42 ")) << QVariant(42);
    QTest::newRow("integer into text") << "txt" << QVariant(7) << QVariant(QStringLiteral("7"));
    QTest::newRow("double into integer") << "i" << QVariant(2.6) << QVariant(3);
    QTest::newRow("integer into numeric") << "n" << QVariant(3) << QVariant(3.0);
    QTest::newRow("date text into date")
        << "dt" << QVariant(QStringLiteral("05.03.2010")) << QVariant(40242.0);
    QTest::newRow("bytes into text")
        << "txt" << QVariant(QByteArray("abc")) << QVariant(QStringLiteral("abc"));
    // Text bound to a binary blob is stored as its UTF-8 bytes.
    QTest::newRow("text into blob")
        << "b" << QVariant(QStringLiteral("Я")) << QVariant(QByteArray("\xD0\xAF"));
}

void TestFirebird::valuesOfAnotherTypeGoToTheServer()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    // The column name is pasted into the statement text; only the value goes through the
    // parameter.
    db.Exec(QStringLiteral("INSERT INTO t_values (id, ") + column +
                QStringLiteral(") VALUES (1, :v)"),
            {value});
    QTEST(db.Value(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM t_values")),
          "stored");
}

// Every case must fail in Open with an EQmError whose message contains the server's own words. The
// query is then inactive, and the transaction is rolled back so the next case starts fresh. The
// final count of 0 shows that no insert went through.
void TestFirebird::serverRefusalsRaiseItsText()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    struct TCase
    {
        QString Sql;
        QVariant Value;
        QString Expected; // a line of the server's own text
    };
    // Twenty-one characters overflow VARCHAR(20), 40000 is larger than the SMALLINT maximum of
    // 32767, "abc" is not an integer, and the server reports the unknown table name in upper case.
    const TCase cases[] = {
        {QStringLiteral("INSERT INTO t_values (id, txt) VALUES (1, :v)"),
         QVariant(QString(21, QLatin1Char('x'))), QStringLiteral("string right truncation")},
        {QStringLiteral("INSERT INTO t_values (id, s) VALUES (1, :v)"), QVariant(40000),
         QStringLiteral("numeric overflow")},
        {QStringLiteral("INSERT INTO t_values (id, i) VALUES (1, :v)"),
         QVariant(QStringLiteral("abc")), QStringLiteral("conversion error")},
        {QStringLiteral("SELECT * FROM no_such_table WHERE id = :v"), QVariant(1),
         QStringLiteral("NO_SUCH_TABLE")},
    };
    for (const TCase& c : cases) {
        TFbTransaction t(db.Database());
        TFbQuery q(&t);
        q.SetSQL(c.Sql);
        q.ParamByName("v").SetAsVariant(c.Value);
        try {
            q.Open();
            QFAIL(qPrintable(c.Sql));
        } catch (const EQmError& e) {
            QVERIFY2(e.Message().contains(c.Expected), qPrintable(e.Message()));
        }
        QVERIFY(!q.Active());
        t.Rollback();
    }
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM t_values")).toInt(), 0);
}

// A writer that never waits must get each failure classified by FbWriteFailureOf: a row held by
// another transaction, an id that already exists, a reference to a missing row, and any other
// refusal.
void TestFirebird::writeFailuresAreToldApart()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    db.Exec("CREATE TABLE t_refs (id INTEGER NOT NULL PRIMARY KEY, value_id INTEGER "
            "REFERENCES t_values (id))");
    db.Exec("INSERT INTO t_values (id) VALUES (1)");
    db.Exec("INSERT INTO t_values (id) VALUES (3)");
    // Another transaction, never waiting, holds row 1 changed.
    const QStringList params = {"read_committed", "rec_version", "nowait"};
    TFbTransaction other(db.Database());
    other.Params = params;
    TFbQuery holding(&other);
    holding.SetSQL(QStringLiteral("UPDATE t_values SET i = 1 WHERE id = 1"));
    // The update is left uncommitted, so row 1 stays locked for every case below.
    holding.ExecSQL();

    const struct
    {
        const char* Sql;
        TFbWriteFailure Expected;
    } cases[] = {
        {"UPDATE t_values SET i = 2 WHERE id = 1", TFbWriteFailure::Conflict},
        {"DELETE FROM t_values WHERE id = 1", TFbWriteFailure::Conflict},
        {"INSERT INTO t_values (id) VALUES (3)", TFbWriteFailure::DuplicateKey},
        {"INSERT INTO t_refs (id, value_id) VALUES (1, 99)", TFbWriteFailure::MissingReference},
        {"INSERT INTO t_values (id, s) VALUES (2, 40000)", TFbWriteFailure::Other},
    };
    for (const auto& c : cases) {
        TFbTransaction t(db.Database());
        t.Params = params;
        TFbQuery q(&t);
        q.SetSQL(QString::fromLatin1(c.Sql));
        try {
            q.ExecSQL();
            QFAIL(c.Sql);
        } catch (const EFbError& e) {
            QVERIFY2(FbWriteFailureOf(e) == c.Expected, qPrintable(e.Message()));
        }
        t.Rollback();
    }
    // Releases row 1 before the database is torn down.
    other.Rollback();
}

// A waiting update on a row that a concurrent delete then commits must be reported as a Conflict,
// not as some other failure.
void TestFirebird::rowDeletedWhileWaitedForIsAConflict()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    db.Exec("INSERT INTO t_values (id) VALUES (1)");
    TFbTransaction deleting(db.Database());
    deleting.Params = QStringList{"read_committed", "rec_version", "nowait"};
    TFbQuery erase(&deleting);
    erase.SetSQL(QStringLiteral("DELETE FROM t_values WHERE id = 1"));
    erase.ExecSQL();

    // Another connection changes the same row, waiting for the delete to
    // end; the delete is committed meanwhile.
    QString failure;
    TFbWriteFailure kind = TFbWriteFailure::Other;
    // The second writer needs its own connection, and it must run on its own thread, because its
    // update blocks until the delete ends.
    std::thread other([&] {
        try {
            TFbDatabase database;
            database.DatabaseName = db.ConnectionName();
            database.Params = TQmTestDatabase::ConnectionParams();
            database.Open();
            TFbTransaction t(&database);
            t.Params = QStringList{"read_committed", "rec_version", "wait"};
            TFbQuery update(&t);
            update.SetSQL(QStringLiteral("UPDATE t_values SET i = 2 WHERE id = 1"));
            try {
                update.ExecSQL();
                failure = QStringLiteral("none");
            } catch (const EFbError& e) {
                failure = e.Message();
                kind = FbWriteFailureOf(e);
            }
            t.Rollback();
            database.Close();
        } catch (const EQmError& e) {
            failure = QStringLiteral("no connection: ") + e.Message();
        }
    });
    // Runs even when the wait below fails. It commits the delete so the blocked update can return,
    // and joins the thread, because destroying a joinable std::thread calls std::terminate.
    const auto done = qScopeGuard([&] {
        if (deleting.InTransaction())
            deleting.Commit();
        if (other.joinable())
            other.join();
    });
    // Polls the monitoring table until exactly one matching UPDATE statement is listed with state
    // 1. Only after that does the commit reach an update that is already waiting.
    QTRY_VERIFY(db.Value("SELECT COUNT(*) FROM mon$statements WHERE mon$state = 1 AND "
                         "mon$sql_text STARTING WITH 'UPDATE t_values'")
                    .toInt() == 1);
    deleting.Commit();
    other.join();
    // The failure text is shown when the kind differs, including "none" when the update succeeded
    // or a message when the connection failed.
    QVERIFY2(kind == TFbWriteFailure::Conflict, qPrintable(failure));
}

void TestFirebird::parameterNamesAndFields()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    db.Exec(QStringLiteral("INSERT INTO t_values (id, i) VALUES (1, 10)"));
    db.Exec(QStringLiteral("INSERT INTO t_values (id, i) VALUES (2, 20)"));

    TFbTransaction t(db.Database());
    TFbQuery q(&t);
    // One name used twice is one parameter with one value.
    q.SetSQL(QStringLiteral("SELECT id AS Key_Id, i FROM t_values WHERE id = :ID OR i = :id * 10 "
                            "ORDER BY id"));
    // Names match without regard to case, so :ID and :id count as one parameter.
    QCOMPARE(q.ParamCount(), 1);
    q.ParamByName("Id").SetAsInteger(2);
    // Only row 2 matches, since id = 2 and i = 20 both point to it, so Next reaches Eof after one
    // row.
    q.Open();
    QCOMPARE(q.FieldByName("key_id").AsInteger(), 2);
    // Column i holds an integer, and reading it as a date is refused with EQmError.
    QVERIFY_THROWS_EXCEPTION(EQmError, q.FieldByName("i").AsDateTime());
    q.Next();
    QVERIFY(q.Eof());

    // FindParam returns nothing for an unknown name, while ParamByName and FieldByName throw.
    QVERIFY(!q.FindParam("nope"));
    QVERIFY_THROWS_EXCEPTION(EQmError, q.ParamByName("nope"));
    QVERIFY_THROWS_EXCEPTION(EQmError, q.FieldByName("nope"));

    // A new text starts with new, empty parameters.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM t_values WHERE i = :i OR :i IS NULL"));
    // No value is set, so :i is NULL and ":i IS NULL" is true for both rows, giving 2.
    q.Open();
    QCOMPARE(q.Fields(0).AsInteger(), 2);
}

void TestFirebird::statementsArePreparedOncePerText()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    for (int id = 1; id <= 3; ++id)
        db.Exec(QStringLiteral("INSERT INTO t_values (id, i) VALUES (:id, :id)"), {id});
    const QString select = QStringLiteral("SELECT i FROM t_values WHERE id >= :id ORDER BY id");

    TFbTransaction t(db.Database());
    // The count is read after the transaction exists, so only the preparations made by the queries
    // below add to it.
    const int before = db.Database()->PreparedCount();
    // Each round creates and destroys its own query with the same text. The count grows by one, so
    // the prepared statement is kept per text and reused.
    for (int round = 0; round < 5; ++round) {
        TFbQuery q(&t);
        q.SetSQL(select);
        q.ParamByName("id").SetAsInteger(1);
        q.Open();
        QCOMPARE(q.Fields(0).AsInteger(), 1);
    }
    QCOMPARE(db.Database()->PreparedCount(), before + 1);

    // The same text open twice at once (a nested read) runs on two statements
    // whose rows do not disturb each other.
    TFbQuery outer(&t);
    outer.SetSQL(select);
    outer.ParamByName("id").SetAsInteger(1);
    outer.Open();
    QList<int> pairs;
    while (!outer.Eof()) {
        TFbQuery inner(&t);
        inner.SetSQL(select);
        inner.ParamByName("id").SetAsInteger(outer.Fields(0).AsInteger());
        inner.Open();
        while (!inner.Eof()) {
            pairs.append(outer.Fields(0).AsInteger() * 10 + inner.Fields(0).AsInteger());
            inner.Next();
        }
        outer.Next();
    }
    // Worked pairs: outer 1 finds inner 1, 2, 3, giving 11, 12, 13; outer 2 gives 22, 23; outer 3
    // gives 33.
    QCOMPARE(pairs, (QList<int>{11, 12, 13, 22, 23, 33}));
    // The first inner query needs a second statement while the outer one is open; the later inner
    // queries reuse it, so there is one extra preparation in all.
    QCOMPARE(db.Database()->PreparedCount(), before + 2);
}

void TestFirebird::transactionsSideBySide()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM t_values");
    const QStringList readCommitted = {"read_committed", "rec_version", "nowait"};

    TFbTransaction writer(db.Database());
    writer.Params = readCommitted;
    TFbTransaction reader(db.Database());
    // "read" makes the reader read-only while it keeps read committed.
    reader.Params = readCommitted + QStringList{"read"};
    TFbQuery insert(&writer);
    insert.SetSQL(QStringLiteral("INSERT INTO t_values (id) VALUES (:id)"));
    insert.ParamByName("id").SetAsInteger(1);
    insert.ExecSQL();
    QVERIFY(writer.InTransaction());

    TFbQuery read(&reader);
    read.SetSQL(count);
    read.Open();
    // The writer has not committed yet, so the reader sees 0 rows. After the commit, opening the
    // query again sees 1.
    QCOMPARE(read.Fields(0).AsInteger(), 0);
    writer.Commit();
    read.Open();
    QCOMPARE(read.Fields(0).AsInteger(), 1);

    // Ending a transaction closes the cursors that run in it.
    reader.Commit();
    QVERIFY(!read.Active());
    QVERIFY(!reader.InTransaction());

    // A read-only transaction refuses to write.
    TFbQuery write(&reader);
    write.SetSQL(QStringLiteral("INSERT INTO t_values (id) VALUES (2)"));
    QVERIFY_THROWS_EXCEPTION(EQmError, write.ExecSQL());
    // The refused write leaves the reader in a transaction, and this rollback ends it.
    reader.Rollback();

    {
        // A rolled back insert is gone; an active transaction is committed
        // when it is destroyed.
        TFbTransaction undone(db.Database());
        TFbQuery q(&undone);
        q.SetSQL(QStringLiteral("INSERT INTO t_values (id) VALUES (3)"));
        q.ExecSQL();
        undone.Rollback();
        TFbTransaction kept(db.Database());
        TFbQuery k(&kept);
        k.SetSQL(QStringLiteral("INSERT INTO t_values (id) VALUES (4)"));
        k.ExecSQL();
    }
    // Row 1 came from the writer, row 3 was rolled back, and row 4 was committed when its
    // transaction went out of scope at the end of the block.
    QCOMPARE(db.Rows(QStringLiteral("SELECT id FROM t_values ORDER BY id")),
             (QList<QVariantList>{{1}, {4}}));
    // The reader's transaction has already ended, so a second Commit is refused.
    QVERIFY_THROWS_EXCEPTION(EQmError, reader.Commit());
}

void TestFirebird::closingTheConnectionEndsItsWork()
{
    TQmTestDatabase db;
    db.Exec(kValuesTable);
    db.Exec(QStringLiteral("INSERT INTO t_values (id) VALUES (1)"));

    // Held by pointer so the transaction can be destroyed after the connection has been closed and
    // opened again.
    auto transaction = std::make_unique<TFbTransaction>(db.Database());
    TFbQuery insert(transaction.get());
    insert.SetSQL(QStringLiteral("INSERT INTO t_values (id) VALUES (2)"));
    insert.ExecSQL();
    TFbQuery select(transaction.get());
    select.SetSQL(QStringLiteral("SELECT id FROM t_values"));
    select.Open();
    QVERIFY(select.Active());

    // Closing ends the open cursor and the transaction and drops every prepared statement, as the
    // checks below show.
    db.Close();
    QVERIFY(!db.Database()->Connected());
    QVERIFY(!select.Active());
    QVERIFY(!transaction->InTransaction());
    QCOMPARE(db.Database()->PreparedCount(), 0);
    // Running on a closed connection is refused, not a crash.
    QVERIFY_THROWS_EXCEPTION(EQmError, select.Open());

    db.Open();
    // Row 2 was inserted in the transaction that was still open at close, and it is present after
    // reopening.
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM t_values")).toInt(), 2);
    // The queries and transactions of a connection may outlive it.
    transaction.reset();
    // Destroying the transaction clears the query's link to it.
    QVERIFY(!select.Transaction());
}

void TestFirebird::openFailsWithTheServersText()
{
    QTemporaryDir folder;
    TQmTestDatabase::LockFolder();
    TFbDatabase database;
    database.DatabaseName = folder.filePath(QStringLiteral("missing.fdb"));
    database.Params =
        QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=secret"),
                    QStringLiteral("lc_ctype=UTF8")};
    try {
        database.Open();
        QFAIL("a missing file was opened");
    } catch (const EQmError& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("missing.fdb")), qPrintable(e.Message()));
        // The password passed in Params must not appear in the error text.
        QVERIFY(!e.Message().contains(QStringLiteral("secret")));
    }
    QVERIFY(!database.Connected());

    // A parameter the layer does not know makes Open throw.
    database.Params = QStringList{QStringLiteral("no_such_parameter=1")};
    QVERIFY_THROWS_EXCEPTION(EQmError, database.Open());
}

void TestFirebird::processLeavesWithItsConnectionOpen_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("exit") << QStringLiteral("exit");
    QTest::newRow("terminate") << QStringLiteral("terminate");
}

// A process that left with its embedded database attached once spun in the
// engine's shutdown for minutes: every way out detaches first, so the
// process ends at once and the database opens again.
void TestFirebird::processLeavesWithItsConnectionOpen()
{
    QFETCH(QString, way);
    TQmTestDatabase db(false);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child finds its instructions and the database path in its environment; see
    // LeaveWithConnectionOpen.
    environment.insert(QString::fromLatin1(kLeaveVariable), way);
    environment.insert(QString::fromLatin1(kLeaveDatabase), db.FileName());
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    // Starts this same test executable with no arguments; its constructor acts on the variables
    // instead of running tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    // The child must end well within 30 s; the 60 s wait above only keeps a hung child from
    // blocking forever.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed()) + " ms"));
    // Only "exit" may end normally; std::terminate has to show as an abnormal end.
    QCOMPARE(child.exitStatus() == QProcess::NormalExit, way == QStringLiteral("exit"));
    // The file must open again after the child has left with its connection attached.
    db.Open();
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM rdb$database")).toInt(), 1);
}

QM_TEST_MAIN(TestFirebird)
#include "tst_firebird.moc"
