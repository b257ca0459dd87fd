#pragma once

// A fresh database for one test: made from db/schema.sql in a temporary
// folder and opened as the default database of the SQL commands for the
// fixture's lifetime.
//
//     TQmTestDatabase db;                        // new, empty, open
//     db.Exec("INSERT INTO d_group (idg, title) VALUES (:id, :t)", {1, "A"});
//     QVERIFY(TDBGroupSaveCmd::Execute(&group, nullptr));
//     QCOMPARE(db.Value("SELECT title FROM d_group WHERE idg = 1").toString(), ...);
//
// Every test process keeps the embedded engine's lock files in a folder of
// its own (FIREBIRD_LOCK), so test processes run in parallel.
//
// With QM_TEST_SERVER set ("localhost/<port>", scripts/test-server.sh), the
// databases are opened through that Firebird server as "<server>:<file>",
// as SYSDBA with the password in QM_TEST_SERVER_PASSWORD.

#include "foundation/uQmIBDatabase.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class TQmTestDatabase
{
public:
    // Creates the database file and, when Open, opens it as DefaultDatabase.
    // Raises EQmError when the database cannot be made.
    explicit TQmTestDatabase(bool Open = true);
    // The sample database instead (scripts/create-sample-db.sh: schema, sample
    // rows, db/sample.d, ExtraScripts, generators moved past the keys), open;
    // without ExtraScripts it is made once per process, then copied.
    static std::unique_ptr<TQmTestDatabase> Sample(const QStringList& ExtraScripts = {});
    ~TQmTestDatabase();
    TQmTestDatabase(const TQmTestDatabase&) = delete;
    TQmTestDatabase& operator=(const TQmTestDatabase&) = delete;

    QString FileName() const { return m_fileName; }
    // What a connection opens: the file, or "<server>:<file>" on a server.
    QString ConnectionName() const { return ConnectionNameOf(m_fileName); }
    // The connection (DefaultDatabase while the fixture is open).
    TQmIBDatabase& Entry() const { return *m_entry; }
    TFbDatabase* Database() const { return m_entry->Database.get(); }

    void Open();
    void Close();

    // Runs one statement in a transaction of its own and commits it; the
    // parameters are bound in order of first appearance.
    void Exec(const QString& Sql, const QVariantList& Params = {}) const;
    // The rows of a SELECT, each field as a variant (NULL: an invalid
    // variant; dates as day counts; blobs as bytes).
    QList<QVariantList> Rows(const QString& Sql, const QVariantList& Params = {}) const;
    // The first field of the first row; an invalid variant when no row.
    QVariant Value(const QString& Sql, const QVariantList& Params = {}) const;

    // The server of the tests ("localhost/<port>"), empty for the embedded
    // engine.
    static QString Server();
    static QString ConnectionNameOf(const QString& FileName);
    // The connection parameters of the tests: SYSDBA, the server's password
    // when there is a server, UTF8.
    static QStringList ConnectionParams();
    // A connection of its own to Name (what ConnectionName gives), open, as
    // another copy of the program has; raises EQmError when it cannot be
    // opened.
    static std::unique_ptr<TFbDatabase> Connect(const QString& Name);
    // Connect to this database.
    std::unique_ptr<TFbDatabase> OtherConnection() const { return Connect(ConnectionName()); }
    // Runs Work with the SQL commands on a second connection to this
    // database, as another workplace; DefaultDatabase comes back on every
    // way out.
    void OnOtherWorkplace(const std::function<void()>& Work) const;

    // Removes the folders of the databases this process abandoned, and then
    // its lock and template folders; called last, when no database will be
    // opened any more.
    static void RemoveKeptFolders();
    // The lock folder of this test process (made on first use).
    static QString LockFolder();
    // A new database file from db/schema.sql at FileName (the schema is
    // applied once per process, then copied).
    static void CreateDatabaseFile(const QString& FileName);

    // Damages the closed database file FileName as a failing disk does: the
    // stored rows of the table with relation id RelationId (see RelationId)
    // are overwritten behind their headers, so the engine's first read of
    // such a row fails its consistency check ("wrong record length"). The
    // number of rows damaged.
    static int DamageRows(const QString& FileName, int RelationId);
    // The checksum (hex) of every page of the database file FileName, in page
    // order; empty when it cannot be read. Two lists differ where a page was
    // written between them.
    static QStringList PageSums(const QString& FileName);
    // The relation id of Table (upper case) in the open database.
    int RelationId(const QString& Table) const;

private:
    TQmTestDatabase(const std::function<void(const QString&)>& Create, bool Open);

    QTemporaryDir m_dir;
    QString m_fileName;
    std::unique_ptr<TQmIBDatabase> m_entry;
    TFbDatabase* m_previousDefault = nullptr;
};

// The value of a field as the fixture returns it.
QVariant QmFieldValue(TFbField& Field);
