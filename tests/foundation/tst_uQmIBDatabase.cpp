// The database layer under the SQL commands on real embedded databases:
// opening from the program INI, the command base in its own and in a
// caller's transaction, failure reports, row copying, generators, row checks,
// column lists and blob hooks.

#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmIniFile.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs its statements in order inside the command protocol.
class TTestWriteCmd : public TDBWriteCmd
{
public:
    using TDBWriteCmd::TDBWriteCmd;
    // Run in list order, each text replacing the previous one on the same command.
    QStringList Statements;

    // A null Transaction makes the command work in a transaction of its own, while a caller's
    // transaction is borrowed, as the tests below show. The lambda copies the list into the
    // command before it runs.
    static bool Execute(const QStringList& Statements, TFbTransaction* Transaction)
    {
        return ExecuteCmd<TTestWriteCmd>(Transaction,
                                         [&](TTestWriteCmd& C) { C.Statements = Statements; });
    }

protected:
    // Wrapped in RunProtected, a failing statement turns into a false result from Execute and one
    // error box naming the class, as commandInItsOwnTransaction checks.
    bool DoExecute() override
    {
        return RunProtected([this] {
            for (const QString& s : Statements) {
                SetSQL(s);
                Run();
            }
        });
    }
};

// Runs one insert and ends without committing: the end of the command keeps
// the work.
class TTestUncommittedCmd : public TDBWriteCmd
{
public:
    using TDBWriteCmd::TDBWriteCmd;
    // The null transaction gives the command its own transaction, and the lambda sets nothing.
    static bool Execute()
    {
        return ExecuteCmd<TTestUncommittedCmd>(nullptr, [](auto&) {});
    }

protected:
    // Returns Run's result without committing; activeOwnTransactionIsCommittedAtTheEnd relies on
    // the end of the command keeping the inserted row.
    bool DoExecute() override
    {
        SetSQL(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (9, 'kept')"));
        return Run();
    }
};

// Saves a group from a record after checking its identifier.
class TTestGroupSaveCmd : public TDBWriteCmd
{
public:
    using TDBWriteCmd::TDBWriteCmd;
    // Not owned; Execute must be given a record that outlives the call.
    TQmObject* Group = nullptr;

    static bool Execute(TQmObject* Group, TFbTransaction* Transaction)
    {
        return ExecuteCmd<TTestGroupSaveCmd>(Transaction,
                                             [&](TTestGroupSaveCmd& C) { C.Group = Group; });
    }

protected:
    // Check comes before SetSQL and Run, so a record without an ID stops the command with nothing
    // written. UPDATE OR INSERT ... MATCHING (idg) updates a row with the same idg, so saving the
    // same group twice leaves one row.
    bool DoExecute() override
    {
        return RunProtected([this] {
            Check(!Group->GetAsString(QStringLiteral("ID")).isEmpty(),
                  QStringLiteral("TTestGroupSaveCmd. Не определен ID для группы"));
            SetSQL(QStringLiteral("UPDATE OR INSERT INTO d_group (idg, title) "
                                  "VALUES (:idg, :title) MATCHING (idg)"));
            ParamByName(QStringLiteral("idg")).SetAsInteger(Group->GetAsInteger("ID"));
            ParamByName(QStringLiteral("title")).SetAsString(Group->GetAsString("TITLE"));
            Run();
        });
    }
};

// Reads every group into records, one per row.
class TTestGroupsReadCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;
    // Not owned; receives one new record per row.
    TQmObjectList* Groups = nullptr;

    static bool Execute(TQmObjectList* Groups)
    {
        return ExecuteCmd<TTestGroupsReadCmd>(nullptr,
                                              [&](TTestGroupsReadCmd& C) { C.Groups = Groups; });
    }

protected:
    bool DoExecute() override
    {
        return RunProtected([this] {
            SetSQL(QStringLiteral("SELECT * FROM d_group ORDER BY idg"));
            // Run reports whether a first row is there. After each copy Next moves on, and the
            // loop continues while rows remain, so an empty table adds no record.
            for (bool row = Run(); row; row = !Query->Eof()) {
                // Field names come from the columns, in upper case as the later checks read them
                // (IDG, TITLE).
                RecordToObject(Groups->Add(std::make_unique<TQmObject>()), Query.get());
                Query->Next();
            }
        });
    }
};

// Whole log file as UTF-8; empty when the file cannot be opened.
QString LogText()
{
    QFile file(Logger->FileName());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

using TIniKeys = QList<QPair<QString, QString>>;

// The Comment key is written first so the Database section exists even when Keys is empty, as the
// row with all keys absent needs.
void WriteDatabaseSection(const QString& FileName, const TIniKeys& Keys)
{
    TQmIniFile ini(FileName);
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Comment"), QStringLiteral("x"));
    for (const auto& key : Keys)
        ini.WriteString(QStringLiteral("Database"), key.first, key.second);
    QVERIFY(ini.UpdateFile());
}

// When this variable is set the test program runs as the second program, and the variable's value
// is the INI file it opens.
const char* const kChildVariable = "QM_TEST_OPEN_DB_INI";

// The second program of the two-process test: opens the database named in the
// INI file it was given (with the first program's lock folder, as two starts
// of the program share theirs), prints the boxes it would have shown and ends
// with 0 when it connected, 1 when not.
void RunSecondProgram()
{
    // The block ends before the process exits, so the connection and the presenter are destroyed
    // first. std::_Exit runs no destructors and does not flush stdio buffers, hence the explicit
    // fflush.
    bool opened = false;
    {
        TQmRecordingPresenter presenter;
        TFbDatabase database;
        opened = OpenFromIni(&database, qEnvironmentVariable(kChildVariable),
                             QStringLiteral("Database"));
        // One line per box; the first program reads this from standard output.
        std::fputs(presenter.Texts().join(QStringLiteral("\n")).toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    // Ends at once; its temporary application folder goes first.
    QDir(AppPath).removeRecursively();
    // The exit code is the first program's only record of whether the connection was made.
    std::_Exit(opened ? 0 : 1);
}

} // namespace

class TestIBDatabase : public QObject
{
    Q_OBJECT

public:
    // The check sits in the constructor, so a process started as the second program ends inside
    // RunSecondProgram before any test slot runs.
    TestIBDatabase()
    {
        if (qEnvironmentVariableIsSet(kChildVariable))
            RunSecondProgram();
    }

private Q_SLOTS:
    void openFromIniFailures_data();
    void openFromIniFailures();
    void openOverTheNetworkFailures_data();
    void openOverTheNetworkFailures();
    void openFromIniOpens_data();
    void openFromIniOpens();
    void connectOpensAgainWithCurrentSettings();
    void secondProgramGetsTheFailureBox();
    void databaseList();
    void commandInItsOwnTransaction();
    void commandInTheCallersTransaction();
    void activeOwnTransactionIsCommittedAtTheEnd();
    void checkedInputStopsBeforeAnyStatement();
    void commitAndRollbackLeaveTheCallersTransaction();
    void isSelect_data();
    void isSelect();
    void recordToObject();
    void genId();
    void genIdFailureIsReportedAndStops();
    void queryHasRows();
    void expandFields_data();
    void expandFields();
    void blobHooksWorkOnACopy();
};

// Placeholders stand for paths known only once the temporary folder exists. With no settings file,
// the box is short. With UseCurrentDir set and the file missing from the application folder,
// DBName is not used. An empty section still lists every connection line with empty values. A bad
// path given with a password gets a box listing user_name and lc_ctype but not the password.
void TestIBDatabase::openFromIniFailures_data()
{
    QTest::addColumn<bool>("writeIni");
    QTest::addColumn<TIniKeys>("keys");
    QTest::addColumn<QString>("expected"); // <ini>: the INI file, <app>: the application folder

    // Shared opening of the full failure text; lines end in CR LF and the database path follows
    // directly.
    const QString noConnection = QStringLiteral(
        "Отсутствует подключение к БД!\r\n\r\nФайл настроек: <ini>\r\nСекция для загрузки "
        "параметров: Database\r\nПараметры подключения:\r\nПуть к БД: ");

    QTest::newRow("no settings file")
        << false << TIniKeys() << QStringLiteral("Файл с настройками БД отсутсвует!\r\n<ini>");
    QTest::newRow("database file missing from the application folder")
        << true
        << TIniKeys{{"UseCurrentDir", "1"},
                    {"CurrentDirDBName", "missing.fdb"},
                    {"DBName", "ignored.fdb"}}
        << QStringLiteral("Файл БД отсутсвует!\r\n<app>missing.fdb");
    QTest::newRow("all keys absent")
        << true << TIniKeys()
        << noConnection + QStringLiteral("\r\nuser_name=\r\nlc_ctype=\r\n\r\n"
                                         "Причина: файл базы данных не найден.");
    QTest::newRow("no such database, password left out")
        << true
        << TIniKeys{{"DBName", "/no/such/folder/base.fdb"},
                    {"DBLogin", "SYSDBA"},
                    {"DBPassword", "Pa55word"},
                    {"DBCharSet", "UTF8"}}
        << noConnection +
               QStringLiteral("/no/such/folder/base.fdb\r\nuser_name=SYSDBA\r\nlc_ctype=UTF8\r\n"
                              "\r\nПричина: файл базы данных не найден.");
}

// Each row must fail with exactly one critical box offering only OK, leave the database
// unconnected and keep the password out of the log.
void TestIBDatabase::openFromIniFailures()
{
    QFETCH(bool, writeIni);
    QFETCH(TIniKeys, keys);
    QFETCH(QString, expected);
    TQmTestAppFolder folder;
    TQmRecordingPresenter presenter;
    TQmTestDatabase::LockFolder();
    if (writeIni)
        WriteDatabaseSection(SettingsFileName, keys);

    TQmIBDatabase entry;
    QVERIFY(!entry.Connect(QStringLiteral("Database")));
    QVERIFY(!entry.Database->Connected());
    QCOMPARE(presenter.Shown.size(), 1);
    expected.replace(QStringLiteral("<ini>"), SettingsFileName);
    expected.replace(QStringLiteral("<app>"), AppPath);
    QCOMPARE(presenter.Shown.first().Text, expected);
    QCOMPARE(presenter.Shown.first().Icon, QMessageBox::Critical);
    QCOMPARE(presenter.Shown.first().Buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(!LogText().contains(QStringLiteral("Pa55word")));
}

// <server> comes from TQmTestDatabase::Server and <password> from QM_TEST_SERVER_PASSWORD. Each
// row pairs a failure with the cause line that ends the box.
void TestIBDatabase::openOverTheNetworkFailures_data()
{
    QTest::addColumn<QString>("name");     // <server>: the tests' server, <db>: a database file
    QTest::addColumn<QString>("password"); // <password>: the server's own
    QTest::addColumn<QString>("cause");

    // Port 1 of this machine: nothing listens there.
    QTest::newRow("no server answers")
        << "localhost/1:/srv/diagnostika.fdb"
        << "Secret-77"
        << "сервер базы данных не отвечает: он не запущен, или неверно указаны имя "
           "компьютера или порт.";
    QTest::newRow("wrong password") << "<server>:<db>"
                                    << "Secret-77"
                                    << "сервер базы данных не принял имя пользователя или пароль.";
    QTest::newRow("wrong path") << "<server>:/no/such/folder/diagnostika.fdb"
                                << "<password>"
                                << "файл базы данных не найден.";
}

void TestIBDatabase::openOverTheNetworkFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, cause);
    const QString server = TQmTestDatabase::Server();
    // Rows naming <server> are skipped when no test server is set up; the first row needs none.
    if (name.contains(QStringLiteral("<server>")) && server.isEmpty())
        QSKIP("needs the tests' Firebird server (scripts/test-server.sh)");
    TQmTestDatabase db(false);
    TQmTestAppFolder folder;
    TQmRecordingPresenter presenter;
    // The wrong-password row names the real test database file, so only the password is wrong.
    name.replace(QStringLiteral("<server>"), server).replace(QStringLiteral("<db>"), db.FileName());
    password.replace(QStringLiteral("<password>"),
                     qEnvironmentVariable("QM_TEST_SERVER_PASSWORD"));
    WriteDatabaseSection(SettingsFileName, {{"DBName", name},
                                            {"DBLogin", "SYSDBA"},
                                            {"DBPassword", password},
                                            {"DBCharSet", "UTF8"}});

    TQmIBDatabase entry;
    QVERIFY(!entry.Connect(QStringLiteral("Database")));
    QCOMPARE(presenter.Shown.size(), 1);
    // The cause is compared on its own first, so a failing row shows the wrong cause plainly; then
    // the whole text is compared.
    QCOMPARE(presenter.Shown.first().Text.section(QStringLiteral("\r\n"), -1),
             QStringLiteral("Причина: ") + cause);
    QCOMPARE(presenter.Shown.first().Text,
             QStringLiteral("Отсутствует подключение к БД!\r\n\r\nФайл настроек: ") +
                 SettingsFileName +
                 QStringLiteral("\r\nСекция для загрузки параметров: Database\r\nПараметры "
                                "подключения:\r\nПуть к БД: ") +
                 name + QStringLiteral("\r\nuser_name=SYSDBA\r\nlc_ctype=UTF8\r\n\r\nПричина: ") +
                 cause);
    // The engine's reason is in the log; the password neither there nor in
    // the box.
    QVERIFY(LogText().contains(name));
    QVERIFY(!LogText().contains(password));
    QVERIFY(!presenter.Shown.first().Text.contains(password));
}

void TestIBDatabase::openFromIniOpens_data()
{
    QTest::addColumn<bool>("useCurrentDir");
    QTest::addColumn<QString>("charSet");
    QTest::newRow("path from DBName, UTF8") << false << "UTF8";
    QTest::newRow("file in the application folder, DBName ignored, WIN1251") << true << "WIN1251";
    QTest::newRow("no character set") << false << "";
}

// UseCurrentDir resolves CurrentDirDBName in the application folder to the same full path as file,
// while the DBName given there would fail if used. An empty character set must still open.
void TestIBDatabase::openFromIniOpens()
{
    QFETCH(bool, useCurrentDir);
    QFETCH(QString, charSet);
    TQmTestAppFolder folder;
    TQmRecordingPresenter presenter;
    const QString file = folder.File(QStringLiteral("base.fdb"));
    TQmTestDatabase::CreateDatabaseFile(file);
    TIniKeys keys{{"DBLogin", "SYSDBA"}, {"DBPassword", "x"}, {"DBCharSet", charSet}};
    if (useCurrentDir)
        keys += {{"UseCurrentDir", "1"}, {"CurrentDirDBName", "base.fdb"}, {"DBName", "/no.fdb"}};
    else
        keys += {{"DBName", file}};
    WriteDatabaseSection(SettingsFileName, keys);

    TFbDatabase database;
    QVERIFY(OpenDatabase(&database, QStringLiteral("Database")));
    QVERIFY(database.Connected());
    // DatabaseName ends up as the full path under either setting.
    QCOMPARE(database.DatabaseName, file);
    QVERIFY(presenter.Shown.isEmpty());

    // Russian text goes in and out unharmed whatever the connection's
    // character set, as a parameter and inside the statement text; the
    // database holds it as UTF-8 (two bytes a letter).
    TFbTransaction t(&database);
    TFbQuery q(&t);
    q.SetSQL(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (1, :title)"));
    q.ParamByName(QStringLiteral("title")).SetAsString(QStringLiteral("Ёлка"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (2, 'Ёлка')"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("SELECT title, OCTET_LENGTH(title) FROM d_group ORDER BY idg"));
    q.Open();
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(q.Fields(0).AsString(), QStringLiteral("Ёлка"));
        QCOMPARE(q.Fields(1).AsInteger(), 8);
        q.Next();
    }
}

// Connect reads the INI again on each call: after the section is rewritten to name second, the
// same entry moves to it without showing a box.
void TestIBDatabase::connectOpensAgainWithCurrentSettings()
{
    TQmTestAppFolder folder;
    TQmRecordingPresenter presenter;
    const QString first = folder.File(QStringLiteral("first.fdb"));
    const QString second = folder.File(QStringLiteral("second.fdb"));
    TQmTestDatabase::CreateDatabaseFile(first);
    TQmTestDatabase::CreateDatabaseFile(second);

    TQmIBDatabase entry;
    WriteDatabaseSection(SettingsFileName, {{"DBName", first}, {"DBLogin", "SYSDBA"}});
    QVERIFY(entry.Connect(QStringLiteral("Database")));
    WriteDatabaseSection(SettingsFileName, {{"DBName", second}});
    QVERIFY(entry.Connect(QStringLiteral("Database")));
    QCOMPARE(entry.Database->DatabaseName, second);
    QVERIFY(presenter.Shown.isEmpty());

    // The first file is free again: a connection of its own can open it.
    TFbDatabase other;
    other.DatabaseName = first;
    other.Params = QStringList{QStringLiteral("user_name=SYSDBA")};
    // Opening first from a separate connection shows that the entry let go of it when it switched.
    other.Open();
    QVERIFY(other.Connected());
}

// Starts this same test program again as the second program, with an INI naming the database db
// holds open. The child must fail to connect, exit with code 1 and print the failure box text,
// including the file name, on standard output.
void TestIBDatabase::secondProgramGetsTheFailureBox()
{
    TQmTestDatabase db;
    TQmTestAppFolder folder;
    const QString ini = folder.File(QStringLiteral("second.ini"));
    WriteDatabaseSection(ini,
                         {{"DBName", db.FileName()}, {"DBLogin", "SYSDBA"}, {"DBCharSet", "UTF8"}});

    QProcess second;
    // The child keeps the parent's environment and adds only the variable that sends it to
    // RunSecondProgram.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), ini);
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationFilePath(), {});
    // Waits up to 60 seconds for the child.
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    const QString shown = QString::fromUtf8(second.readAllStandardOutput());
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(shown.startsWith(QStringLiteral("Отсутствует подключение к БД!\r\n")),
             qPrintable(shown));
    QVERIFY(shown.contains(db.FileName()));

    // This program's own connection is unharmed.
    db.Exec(QStringLiteral("INSERT INTO d_group (idg) VALUES (1)"));
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM d_group")).toInt(), 1);
}

// Add(true) makes the new entry's database the program-wide default, while Add(false) leaves the
// default as it was. GetItem and SetItem throw EQmError outside 0..Count()-1 (here 2 and -1).
// Replacing the default entry clears DefaultDatabase. The previous default is put back at the end,
// since DefaultDatabase is global.
void TestIBDatabase::databaseList()
{
    TFbDatabase* const previous = DefaultDatabase;
    TQmIBDatabaseList list;
    TQmIBDatabase* plain = list.Add(false);
    QCOMPARE(DefaultDatabase, previous);
    TQmIBDatabase* main = list.Add(true);
    QCOMPARE(DefaultDatabase, main->Database.get());
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.Items(0), plain);
    QVERIFY_THROWS_EXCEPTION(EQmError, list.GetItem(2));
    QVERIFY_THROWS_EXCEPTION(EQmError, list.SetItem(-1, std::make_unique<TQmIBDatabase>()));

    // Freeing the default entry leaves no dangling default database.
    list.SetItem(1, std::make_unique<TQmIBDatabase>());
    QCOMPARE(DefaultDatabase, nullptr);
    DefaultDatabase = previous;
}

// In its own transaction the second batch inserts 3 and then a duplicate 1. The duplicate fails, 3
// is rolled back with it, and only 1 and 2 remain. The box starts with the command's class name
// and carries the engine's key-violation text.
void TestIBDatabase::commandInItsOwnTransaction()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    QVERIFY(TTestWriteCmd::Execute({QStringLiteral("INSERT INTO d_group (idg) VALUES (1)"),
                                    QStringLiteral("INSERT INTO d_group (idg) VALUES (2)")},
                                   nullptr));
    QVERIFY(presenter.Shown.isEmpty());

    // The second statement fails: the first one is rolled back with it.
    QVERIFY(!TTestWriteCmd::Execute({QStringLiteral("INSERT INTO d_group (idg) VALUES (3)"),
                                     QStringLiteral("INSERT INTO d_group (idg) VALUES (1)")},
                                    nullptr));
    QCOMPARE(db.Rows(QStringLiteral("SELECT idg FROM d_group ORDER BY idg")),
             (QList<QVariantList>{{1}, {2}}));
    QCOMPARE(presenter.Shown.size(), 1);
    const QString text = presenter.Shown.first().Text;
    QVERIFY2(text.startsWith(QStringLiteral("Ошибка в классе TTestWriteCmd ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("PRIMARY or UNIQUE KEY")), qPrintable(text));
    QCOMPARE(presenter.Shown.first().Icon, QMessageBox::Critical);
    QVERIFY(LogText().contains(QStringLiteral("\t7\tОшибка в классе TTestWriteCmd ")));
}

// The caller's transaction uses read_committed, rec_version and nowait. db.Value reads through
// another transaction, so it sees no row until the caller commits.
void TestIBDatabase::commandInTheCallersTransaction()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    TFbTransaction caller(DefaultDatabase);
    caller.Params = QStringList{"read_committed", "rec_version", "nowait"};

    QVERIFY(
        TTestWriteCmd::Execute({QStringLiteral("INSERT INTO d_group (idg) VALUES (5)")}, &caller));
    // Not committed by the command: others do not see the row yet.
    QVERIFY(caller.InTransaction());
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM d_group")).toInt(), 0);

    // A failure is reported, but the caller's transaction stays active and
    // keeps what the command did before the failure.
    QVERIFY(!TTestWriteCmd::Execute({QStringLiteral("INSERT INTO d_group (idg) VALUES (6)"),
                                     QStringLiteral("INSERT INTO d_group (idg) VALUES (5)")},
                                    &caller));
    QCOMPARE(presenter.Shown.size(), 1);
    QVERIFY(
        presenter.Shown.first().Text.startsWith(QStringLiteral("Ошибка в классе TTestWriteCmd ")));
    QVERIFY(caller.InTransaction());
    // Row 6, inserted before the duplicate 5 failed, is visible inside the caller's transaction.
    QVERIFY(QueryHasRows(QStringLiteral("SELECT 1 FROM d_group WHERE idg = :id"), {6}, &caller));

    caller.Commit();
    // After the caller's own commit both rows are there: 5 from the first call and 6 from the
    // failed one.
    QCOMPARE(db.Rows(QStringLiteral("SELECT idg FROM d_group ORDER BY idg")),
             (QList<QVariantList>{{5}, {6}}));
}

// The command leaves its own transaction active; reading the row back through db shows it was
// committed when the command ended.
void TestIBDatabase::activeOwnTransactionIsCommittedAtTheEnd()
{
    TQmTestDatabase db;
    QVERIFY(TTestUncommittedCmd::Execute());
    QCOMPARE(db.Value(QStringLiteral("SELECT title FROM d_group WHERE idg = 9")).toString(),
             QStringLiteral("kept"));
}

// Without an ID the Check fails before any statement, one box shows the raised text and the table
// stays empty. With ID 4 the save runs twice and still leaves one row, read back under the column
// name IDG.
void TestIBDatabase::checkedInputStopsBeforeAnyStatement()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    TQmObject group;
    group.SetAsString(QStringLiteral("TITLE"), QStringLiteral("Без ключа"));
    QVERIFY(!TTestGroupSaveCmd::Execute(&group, nullptr));
    QCOMPARE(presenter.Shown.size(), 1);
    const QString text = presenter.Shown.first().Text;
    QVERIFY2(text.startsWith(QStringLiteral("Ошибка в классе TTestGroupSaveCmd ")),
             qPrintable(text));
    // The raised line carries its time and level.
    QVERIFY2(text.endsWith(QStringLiteral(" 7 TTestGroupSaveCmd. Не определен ID для группы")),
             qPrintable(text));
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM d_group")).toInt(), 0);

    group.SetAsInteger(QStringLiteral("ID"), 4);
    QVERIFY(TTestGroupSaveCmd::Execute(&group, nullptr));
    QVERIFY(TTestGroupSaveCmd::Execute(&group, nullptr));
    TQmObjectList groups;
    QVERIFY(TTestGroupsReadCmd::Execute(&groups));
    QCOMPARE(groups.Count(), 1);
    QCOMPARE(groups.First()->GetAsString(QStringLiteral("TITLE")), QStringLiteral("Без ключа"));
    QCOMPARE(groups.First()->GetAsInteger(QStringLiteral("IDG")), 4);
}

// A command built on a caller's transaction does not own it and takes its database from it. Commit
// and Rollback through the command leave that transaction active, with the row still visible in
// it. Commands with transactions of their own get fixed parameters: read_committed, rec_version
// and nowait for a write command, and concurrency, nowait and read for a read command.
void TestIBDatabase::commitAndRollbackLeaveTheCallersTransaction()
{
    TQmTestDatabase db;
    TFbTransaction caller(DefaultDatabase);
    TTestWriteCmd cmd(&caller);
    QVERIFY(!cmd.OwnsTransaction);
    QCOMPARE(cmd.Database, DefaultDatabase);
    cmd.SetSQL(QStringLiteral("INSERT INTO d_group (idg) VALUES (1)"));
    QVERIFY(cmd.Run());
    QVERIFY(cmd.Commit());
    QVERIFY(!cmd.Rollback());
    QVERIFY(caller.InTransaction());
    QVERIFY(QueryHasRows(QStringLiteral("SELECT 1 FROM d_group"), {}, &caller));

    TTestWriteCmd own(nullptr);
    QVERIFY(own.OwnsTransaction);
    QCOMPARE(own.Transaction->Params, (QStringList{"read_committed", "rec_version", "nowait"}));
    TTestGroupsReadCmd reader(nullptr);
    QCOMPARE(reader.Transaction->Params, (QStringList{"concurrency", "nowait", "read"}));
    reader.SetSQL(QStringLiteral("SELECT idg FROM d_group"));
    QVERIFY(!reader.Run()); // the caller's row is not committed
    QVERIFY(!reader.Rollback());
    QVERIFY(!reader.Transaction->InTransaction());
}

// The match ignores case and looks anywhere in the text, so an INSERT fed by a SELECT counts as a
// select.
void TestIBDatabase::isSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("isSelect");
    QTest::newRow("upper") << "SELECT * FROM d_group" << true;
    QTest::newRow("lower, inside") << "insert into t (a) select 1 from rdb$database" << true;
    QTest::newRow("mixed") << "SeLeCt 1 FROM rdb$database" << true;
    QTest::newRow("delete") << "DELETE FROM d_result_state" << false;
}

void TestIBDatabase::isSelect()
{
    QFETCH(QString, sql);
    TTestWriteCmd cmd(nullptr);
    cmd.SetSQL(sql);
    QTEST(cmd.IsSelect(), "isSelect");
}

// One row holds every column kind RecordToObject handles. NULL text and dates remove a value set
// before, and NULL numbers read back as 0. A double reads back rounded to four places with a
// comma, 1.23456 as 1,2346, and NUMERIC(18,5) 2.71828 as 2.7183. Dates become day numbers:
// 2010-03-05 is 40242, and 18:00 adds 18/24 = 0.75 of a day. TRUE gives 1.
void TestIBDatabase::recordToObject()
{
    TQmTestDatabase db;
    // BlobReadHook is global: this hook records each sender and upper-cases the bytes, and the
    // previous hook is put back after the copy.
    const TQmBlobHook previous = BlobReadHook;
    QStringList senders;
    BlobReadHook = [&](const QString& Sender, TQmMemoryStream& Stream) {
        senders << Sender;
        Stream.SetBytes(Stream.Bytes().toUpper());
    };

    TFbTransaction t(DefaultDatabase);
    TFbQuery q(&t);
    q.SetSQL(QStringLiteral(
        "SELECT CAST(NULL AS VARCHAR(5)) AS s_null, CAST('Текст' AS VARCHAR(9)) AS s, "
        "CAST(NULL AS INTEGER) AS i_null, CAST(-7 AS SMALLINT) AS i, "
        "CAST(1.23456 AS DOUBLE PRECISION) AS f, CAST(2.71828 AS NUMERIC(18,5)) AS n, "
        "CAST(NULL AS DOUBLE PRECISION) AS f_null, CAST(12345678901 AS BIGINT) AS big, "
        "CAST('2010-03-05' AS DATE) AS d, CAST('2010-03-05 18:00' AS TIMESTAMP) AS ts, "
        "CAST(NULL AS DATE) AS d_null, CAST('abc' AS BLOB SUB_TYPE 0) AS rv_title, "
        "CAST(TRUE AS BOOLEAN) AS flag, CAST(NULL AS BLOB SUB_TYPE 0) AS rv_none, "
        "CAST('x' AS BLOB SUB_TYPE 0) AS rv_new, CAST(NULL AS BLOB SUB_TYPE 0) AS rv_emptied "
        "FROM rdb$database"));
    q.Open();

    TQmObject obj;
    // Raw pointers are kept only to compare identity; the streams belong to obj.
    auto* kept = new TQmMemoryStream(QByteArray("old"));
    obj.SetObject(QStringLiteral("RV_TITLE"), std::unique_ptr<TQmAttached>(kept));
    auto* emptied = new TQmMemoryStream(QByteArray("old"));
    obj.SetObject(QStringLiteral("RV_EMPTIED"), std::unique_ptr<TQmAttached>(emptied));
    obj.SetAsString(QStringLiteral("S_NULL"), QStringLiteral("before"));
    // Values preset so the NULL columns can be seen to remove them.
    obj.SetAsDateTime(QStringLiteral("D_NULL"), 40000.0);
    RecordToObject(&obj, &q);
    BlobReadHook = previous;

    QVERIFY(!obj.HasName(QStringLiteral("S_NULL")));
    QCOMPARE(obj.GetAsString(QStringLiteral("S")), QStringLiteral("Текст"));
    QCOMPARE(obj.GetAsString(QStringLiteral("I_NULL")), QStringLiteral("0"));
    QCOMPARE(obj.GetAsInteger(QStringLiteral("I")), -7);
    QCOMPARE(obj.GetAsString(QStringLiteral("F")), QStringLiteral("1,2346"));
    QCOMPARE(obj.GetAsFloat(QStringLiteral("N")), 2.7183);
    QCOMPARE(obj.GetAsString(QStringLiteral("F_NULL")), QStringLiteral("0"));
    QCOMPARE(obj.GetAsInt64(QStringLiteral("BIG")), Q_INT64_C(12345678901));
    QCOMPARE(obj.GetAsDateTime(QStringLiteral("D")), 40242.0);
    QCOMPARE(obj.GetAsDateTime(QStringLiteral("TS")), 40242.75);
    QVERIFY(!obj.HasName(QStringLiteral("D_NULL")));
    QCOMPARE(obj.GetAsDateTime(QStringLiteral("D_NULL")), NoDate);
    QCOMPARE(obj.GetAsInteger(QStringLiteral("FLAG")), 1);
    // The stream already attached is reused and filled through the hook.
    QCOMPARE(obj.GetStream(QStringLiteral("RV_TITLE")), kept);
    QCOMPARE(kept->Bytes(), QByteArray("ABC"));
    // A document gets a stream when the object has none; an empty one is an
    // empty stream, the one there is emptied; the codec gets the documents.
    QCOMPARE(obj.GetStream(QStringLiteral("RV_NEW"))->Bytes(), QByteArray("X"));
    QVERIFY(obj.GetStream(QStringLiteral("RV_NONE")));
    QCOMPARE(obj.GetStream(QStringLiteral("RV_NONE"))->Size(), 0);
    QCOMPARE(obj.GetStream(QStringLiteral("RV_EMPTIED")), emptied);
    QCOMPARE(emptied->Size(), 0);
    // The hook runs only for the non-NULL blobs, with the field name as sender.
    QCOMPARE(senders, (QStringList{QStringLiteral("RV_TITLE"), QStringLiteral("RV_NEW")}));
}

// Each call advances the generator by one. On a fresh test database the control generator's first
// value equals the group generator's first.
void TestIBDatabase::genId()
{
    TQmTestDatabase db;
    const int first = GenId(GEN_D_GROUP_ID);
    QVERIFY(first > 0);
    QCOMPARE(GenId(GEN_D_GROUP_ID), first + 1);
    // Each generator counts on its own.
    QCOMPARE(GenId(GEN_D_CONTROL_ID), first);
}

// Four failures: a name carrying extra SQL, a generator that does not exist, one restarted at -5
// and a closed database. Each must throw EQmError and show one box naming the generator.
// presenter.Reset makes the box count per case, and the closed case comes last because Close is
// not undone.
void TestIBDatabase::genIdFailureIsReportedAndStops()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    db.Exec(QStringLiteral("ALTER SEQUENCE GEN_D_SCALE_ID RESTART WITH -5"));
    struct TCase
    {
        QString Generator;
        bool Open;
    };
    const TCase cases[] = {{QStringLiteral("GEN_D_GROUP_ID FROM rdb$database; --"), true},
                           {QStringLiteral("GEN_D_MISSING_ID"), true},
                           {GEN_D_SCALE_ID, true},
                           {GEN_D_GROUP_ID, false}};
    for (const TCase& c : cases) {
        if (!c.Open)
            db.Close();
        presenter.Reset();
        QVERIFY_THROWS_EXCEPTION(EQmError, GenId(c.Generator));
        QCOMPARE(presenter.Shown.size(), 1);
        QVERIFY2(presenter.Shown.first().Text.contains(c.Generator),
                 qPrintable(presenter.Shown.first().Text));
    }
    QVERIFY(LogText().contains(QStringLiteral("Не удалось получить новый идентификатор")));
}

// Values fill the parameters in the order they appear: 1 for :id, then the title. A missing table
// and a closed database give false with no box shown.
void TestIBDatabase::queryHasRows()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    db.Exec(QStringLiteral("INSERT INTO d_group (idg, title) VALUES (1, 'А')"));
    const QString sql = QStringLiteral("SELECT 1 FROM d_group WHERE idg = :id AND title = :t");
    QVERIFY(QueryHasRows(sql, {1, QStringLiteral("А")}, nullptr));
    QVERIFY(!QueryHasRows(sql, {1, QStringLiteral("Б")}, nullptr));
    QVERIFY(!QueryHasRows(QStringLiteral("SELECT 1 FROM no_table"), {}, nullptr));
    db.Close();
    QVERIFY(!QueryHasRows(sql, {1, QStringLiteral("А")}, nullptr));
    QVERIFY(presenter.Shown.isEmpty());
}

// ExpandFields replaces only the first star with the list, and leaves the text unchanged for an
// empty list. A list holding a second statement or a subquery throws EQmError.
void TestIBDatabase::expandFields_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("expanded"); // empty: refused

    QTest::newRow("column list") << "SELECT * FROM d_crit WHERE idc = :id"
                                 << "IDC, QUALITY_ID, TITLE"
                                 << "SELECT IDC, QUALITY_ID, TITLE FROM d_crit WHERE idc = :id";
    QTest::newRow("first star only") << "SELECT * FROM t WHERE a = 2 * 3"
                                     << "A"
                                     << "SELECT A FROM t WHERE a = 2 * 3";
    QTest::newRow("no list") << "SELECT * FROM t"
                             << ""
                             << "SELECT * FROM t";
    QTest::newRow("statement in the list") << "SELECT * FROM t"
                                           << "A FROM t; DELETE FROM d_group --"
                                           << "";
    QTest::newRow("expression in the list") << "SELECT * FROM t"
                                            << "(SELECT 1)"
                                            << "";
}

void TestIBDatabase::expandFields()
{
    QFETCH(QString, sql);
    QFETCH(QString, fields);
    QFETCH(QString, expanded);
    if (expanded.isEmpty())
        QVERIFY_THROWS_EXCEPTION(EQmError, ExpandFields(sql, fields));
    else
        QCOMPARE(ExpandFields(sql, fields), expanded);
}

// Both hooks are global and are put back at the end. The write hook appends an exclamation mark
// and the read hook drops the last byte, so their effect can be traced. The stored value is
// document!, the document itself keeps its bytes and position 3, and reading it back gives
// document again.
void TestIBDatabase::blobHooksWorkOnACopy()
{
    TQmTestDatabase db;
    const TQmBlobHook previousRead = BlobReadHook;
    const TQmBlobHook previousWrite = BlobWriteHook;
    QStringList calls;
    BlobWriteHook = [&](const QString& Sender, TQmMemoryStream& Stream) {
        calls << QStringLiteral("write ") + Sender;
        Stream.SetBytes(Stream.Bytes() + "!");
    };
    BlobReadHook = [&](const QString& Sender, TQmMemoryStream& Stream) {
        calls << QStringLiteral("read ") + Sender;
        Stream.SetBytes(Stream.Bytes().chopped(1));
    };

    TQmMemoryStream document(QByteArray("document"));
    // A non-zero position shows that the write works on a copy and leaves the caller's position
    // alone.
    document.SetPosition(3);
    {
        TFbTransaction t(DefaultDatabase);
        TFbQuery q(&t);
        q.SetSQL(QStringLiteral("INSERT INTO d_section (ids, rv_comment) VALUES (1, :rv_comment)"));
        WriteBlobParam(q.ParamByName(QStringLiteral("rv_comment")), document);
        q.ExecSQL();
        t.Commit();
    }
    QCOMPARE(document.Bytes(), QByteArray("document"));
    QCOMPARE(document.Position(), 3);
    QCOMPARE(db.Value(QStringLiteral("SELECT rv_comment FROM d_section")).toByteArray(),
             QByteArray("document!"));

    TFbTransaction t(DefaultDatabase);
    TFbQuery q(&t);
    q.SetSQL(QStringLiteral("SELECT rv_comment FROM d_section"));
    q.Open();
    // Preset content shows that the read replaces what the stream held.
    TQmMemoryStream read(QByteArray("left over"));
    ReadBlobField(q.FieldByName(QStringLiteral("RV_COMMENT")), read);
    QCOMPARE(read.Bytes(), QByteArray("document"));
    // The sender is the parameter name as written, rv_comment, on write, and the field name,
    // RV_COMMENT, on read.
    QCOMPARE(calls, (QStringList{"write rv_comment", "read RV_COMMENT"}));

    // Without hooks the bytes go as they are.
    BlobReadHook = nullptr;
    ReadBlobField(q.FieldByName(QStringLiteral("RV_COMMENT")), read);
    QCOMPARE(read.Bytes(), QByteArray("document!"));
    BlobReadHook = previousRead;
    BlobWriteHook = previousWrite;
}

QM_TEST_MAIN(TestIBDatabase)
#include "tst_uQmIBDatabase.moc"
