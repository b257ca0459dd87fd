#pragma once

// Our access layer over the Firebird client library (firebird/Interface.h):
// a database connection, transactions with their parameter lists, and queries
// with ":name" parameters, typed binding, rows read by field type and blobs.
//
// A local path opens the database with the embedded engine, in-process;
// "host:/path/file.fdb" goes to a Firebird server. Every failure of the client
// library becomes EQmError carrying the library's formatted status text.
//
// Dates and times are day counts since 30 December 1899 (the whole part is the
// day, counted towards zero; the fraction is the time of day, also for days
// before the base date), the program's TDateTime.

#include "platform/QmError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <vector>

class TFbDatabase;
class TFbTransaction;
class TFbQuery;

// Makes sure the embedded engine can keep its lock files: when FIREBIRD_LOCK is
// not set, it is set to a folder of the temporary folder that this user can
// write (the one scripts/create-db.sh uses). Runs by itself before the client
// library is first used; a process that wants a folder of its own sets
// FIREBIRD_LOCK before that.
void FbPrepareEnvironment();

// The lock folder the embedded engine of this process uses.
QString FbLockFolder();

// A failure reported by the client library: besides the formatted text, the
// library's error codes in the order it gave them (isc_... values of
// iberror.h), the texts they carry and the system's error number, so that a
// caller can tell one cause from another.
class EFbError : public EQmError
{
public:
    EFbError(QString Message, std::vector<long> Codes, QStringList Arguments, int OsError)
        : EQmError(std::move(Message)), m_codes(std::move(Codes)),
          m_arguments(std::move(Arguments)), m_osError(OsError)
    {}

    bool HasCode(long Code) const
    {
        return std::find(m_codes.begin(), m_codes.end(), Code) != m_codes.end();
    }
    // The string arguments of the codes, in order (an operation, a file name...).
    const QStringList& Arguments() const { return m_arguments; }
    // The system's error number (errno) the library gave, 0 when none.
    int OsError() const { return m_osError; }

private:
    std::vector<long> m_codes;
    QStringList m_arguments;
    int m_osError = 0;
};

// The classes the engine's failures fall into, by their codes (the table in
// QmFirebirdErrors.cpp holds every code the program tells apart, with its
// class). A failure that carries codes of several classes takes the first
// of this list.
enum class TFbErrorClass
{
    Damage,           // the file is damaged (a page of the wrong type, one that
                      // looks encrypted, a broken system table, a failed
                      // consistency check), cut short, unreadable or no
                      // database at all: nothing on it can be trusted any more
    Network,          // the connection to the server: none at open, lost in work
    Shutdown,         // the database or the connection was shut down on the server
    Incompatible,     // a database of another Firebird version (on-disk structure)
    InUse,            // another process has the database open
    NoPermission,     // the file or its folder may not be written (or read)
    Missing,          // there is no such file
    LoginRefused,     // the server refused the user name or the password
    Conflict,         // another transaction changes or holds the same row (no
                      // waiting: lock conflict, update conflict, deadlock), or
                      // deleted it meanwhile
    MissingReference, // a row the change refers to is gone (foreign key)
    DuplicateKey,     // a row with the same key or unique value is stored already
    Other             // anything else: the library's text says what
};

// One row of the table: an engine code (isc_... of iberror.h), the class it
// falls into and, for a code that means several things, the test that picks
// this row (null: always).
struct TFbCodeClass
{
    long Code;
    TFbErrorClass Class;
    bool (*Applies)(const EFbError& Error);
};
// The table, in no particular order.
const std::vector<TFbCodeClass>& FbErrorCodeTable();
// The class of Error: of all its codes the rows that apply, the first class
// of TFbErrorClass among them; Other when none.
TFbErrorClass FbErrorClassOf(const EFbError& Error);

// What kept a database from opening, as far as the library's codes tell.
enum class TFbOpenFailure
{
    Other,        // anything else: the library's text says what
    InUse,        // another process has the database open
    Damaged,      // the file is cut short, damaged or no database at all
    NoPermission, // the file or its folder may not be written (or read)
    Missing,      // there is no such file
    Unreachable,  // no server answers at the host and port of the name
    LoginRefused, // the server refused the user name or the password
    Incompatible, // a database of another Firebird version
    Shutdown      // the database is shut down on the server
};
TFbOpenFailure FbOpenFailureOf(const EFbError& Error);

// What made a statement or a commit fail, as far as the library's codes tell.
enum class TFbWriteFailure
{
    Other,            // anything else: the library's text says what
    Conflict,         // TFbErrorClass::Conflict
    MissingReference, // a row the change refers to is gone (foreign key)
    DuplicateKey      // a row with the same key or unique value is stored already
                      // (primary or unique key): what it means is the caller's to say
};
TFbWriteFailure FbWriteFailureOf(const EFbError& Error);

// Whether the engine says the database itself is damaged (TFbErrorClass::
// Damage): no statement can be trusted to work on it any more.
bool FbIsDamage(const EFbError& Error);
// Whether an open connection is gone: the server cannot be reached any more,
// or it shut the database or the connection down.
bool FbIsConnectionLost(const EFbError& Error);

// Closes every open connection. Runs by itself on every way out of a process
// that opened one (a normal end, exit(), std::terminate), before the embedded
// engine's own shutdown, which would otherwise wait for minutes on an
// attachment left open.
void FbDetachAll();

// Whether this process abandoned a connection (TFbDatabase::Abandon).
bool FbAnyAbandoned();
// When this process abandoned a connection, ends it at once with ExitCode
// (the C streams flushed first), without the engine's own shutdown: that
// would end the abandoned connection's transactions and write the engine's
// cache to a file no longer trusted. Else returns. The last step of a
// program after its own closing work.
void FbExitIfAbandoned(int ExitCode);

// Types of result fields.
enum class TFbFieldType
{
    Unknown,
    String,    // CHAR, VARCHAR
    SmallInt,  // SMALLINT
    Integer,   // INTEGER
    LargeInt,  // BIGINT
    Float,     // FLOAT, DOUBLE PRECISION
    BCD,       // NUMERIC and DECIMAL with decimals
    Date,      // DATE
    Time,      // TIME
    TimeStamp, // TIMESTAMP
    Blob,      // BLOB of raw bytes (and every sub-type but text)
    Memo,      // BLOB SUB_TYPE TEXT
    Boolean,   // BOOLEAN
};

// One connection to a database. Prepared statements are kept per connection
// and reused by every query that runs the same SQL text.
class TFbDatabase
{
public:
    TFbDatabase();
    ~TFbDatabase();
    TFbDatabase(const TFbDatabase&) = delete;
    TFbDatabase& operator=(const TFbDatabase&) = delete;

    // The database path or connection string.
    QString DatabaseName;
    // Connection parameters, one "name=value" per line: user_name, password,
    // lc_ctype, sql_role_name. A line with an empty value is left out.
    QStringList Params;

    // Opens the connection (EQmError on failure; already open: EQmError).
    void Open();
    // Closes every open query and ends every active transaction on it
    // (committed, as a transaction ends when its owner frees it), then
    // detaches. Nothing when not connected.
    void Close();
    // Ends the connection after a failure that leaves nothing to keep (a
    // damaged database, a lost connection) without asking anything more of
    // the engine: no transaction is ended, no statement freed and no detach
    // made, since each of those writes to the file (a rollback marks its
    // transaction in the inventory page, a detach writes out the engine's
    // cache) or talks to a server that may come back. The engine keeps the
    // connection until the process ends; the process then ends through
    // FbExitIfAbandoned. The queries and transactions stay usable objects,
    // not connected. Nothing when not connected.
    //
    // The connection guards itself the same way from the engine's first
    // failure that says the database is damaged or the connection lost
    // (FbIsDamage, FbIsConnectionLost), whoever meets it: from then on a
    // commit, a start or a statement raises that failure again without
    // asking the engine, a rollback only forgets the transaction, and Close
    // abandons the connection.
    void Abandon();
    bool Connected() const;
    // Whether the database is set read-only at the engine level (EQmError
    // when not connected).
    bool ReadOnly() const;

    // Number of prepared statements kept for reuse (for tests and the
    // benchmark).
    int PreparedCount() const;

    struct TImpl;
    TImpl* Impl() const { return m_impl.get(); }

private:
    std::unique_ptr<TImpl> m_impl;
};

// A transaction. Several can be active on one connection at once. It is
// started explicitly or by the first query that runs in it; one that is still
// active when it is destroyed is committed.
class TFbTransaction
{
public:
    explicit TFbTransaction(TFbDatabase* DefaultDatabase = nullptr);
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    // Transaction parameters, one name per line: read_committed,
    // rec_version, no_rec_version, concurrency, consistency, nowait, wait,
    // read, write. Empty: the server's defaults.
    QStringList Params;

    TFbDatabase* DefaultDatabase() const;
    // Binds the transaction to another database (EQmError while active).
    void SetDefaultDatabase(TFbDatabase* Database);

    bool InTransaction() const;
    void StartTransaction();
    // Commit and Rollback end an active transaction (EQmError when it is
    // not active or the server refuses).
    void Commit();
    void Rollback();

    struct TImpl;
    TImpl* Impl() const { return m_impl.get(); }

private:
    std::unique_ptr<TImpl> m_impl;
};

// A parameter of a query, found by its name. Values are converted to the type
// the statement declares when the query runs; an unset parameter is NULL.
class TFbParam
{
public:
    enum class TKind
    {
        Null,
        Integer,
        Int64,
        Double,
        String,
        Date,
        DateTime,
        Boolean,
        Blob
    };

    const QString& Name() const { return m_name; }
    TKind Kind() const { return m_kind; }
    bool IsNull() const { return m_kind == TKind::Null; }

    void Clear();
    void SetAsInteger(int Value);
    void SetAsInt64(qint64 Value);
    void SetAsDouble(double Value);
    void SetAsString(const QString& Value);
    // The day of Value (the time is dropped).
    void SetAsDate(double Value);
    void SetAsDateTime(double Value);
    void SetAsBoolean(bool Value);
    // Raw bytes for a blob parameter.
    void SetAsBlob(const QByteArray& Value);
    // Sets the value by the variant's type (null or invalid: NULL).
    void SetAsVariant(const QVariant& Value);

    qint64 IntValue() const { return m_int; }
    double DoubleValue() const { return m_double; }
    const QString& StringValue() const { return m_string; }
    const QByteArray& BytesValue() const { return m_bytes; }

private:
    friend class TFbQuery;
    explicit TFbParam(QString Name) : m_name(std::move(Name)) {}
    QString m_name;
    TKind m_kind = TKind::Null;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    QByteArray m_bytes;
};

// A field of the current row of a query. A NULL field reads as "", 0, false,
// date 0 or empty bytes.
class TFbField
{
public:
    const QString& Name() const { return m_name; }
    // The name upper-cased (FieldByName ignores case), made once per
    // statement.
    const QString& Key() const { return m_key; }
    TFbFieldType DataType() const { return m_type; }
    // Decimals of a BCD field.
    int Scale() const { return m_scale; }

    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    bool AsBoolean() const;
    double AsDateTime() const;
    // The raw bytes of a blob (read from the server when asked), or the
    // encoded bytes of a text.
    QByteArray AsBytes() const;

private:
    friend class TFbQuery;
    TFbField(TFbQuery* Query, int Index, QString Name, QString Key, TFbFieldType Type, int Scale)
        : m_query(Query), m_index(Index), m_name(std::move(Name)), m_key(std::move(Key)),
          m_type(Type), m_scale(Scale)
    {}
    TFbQuery* m_query;
    int m_index;
    QString m_name;
    QString m_key;
    TFbFieldType m_type;
    int m_scale;
};

// A query: one SQL text at a time, run in a transaction. ":name" in the text
// (outside string literals, quoted identifiers and comments) is a parameter;
// a name used twice is one parameter. Texts that define PSQL code (CREATE,
// ALTER, RECREATE, EXECUTE BLOCK) are passed on unchanged.
class TFbQuery
{
public:
    explicit TFbQuery(TFbTransaction* Transaction = nullptr);
    ~TFbQuery();
    TFbQuery(const TFbQuery&) = delete;
    TFbQuery& operator=(const TFbQuery&) = delete;

    TFbTransaction* Transaction() const;
    void SetTransaction(TFbTransaction* Transaction);
    // The database the query runs on: the one set here, else the
    // transaction's default database.
    TFbDatabase* Database() const;
    void SetDatabase(TFbDatabase* Database);

    const QString& SQL() const;
    // Closes the query when open and replaces the text; the parameters are
    // those of the new text, all NULL.
    void SetSQL(const QString& Sql);

    int ParamCount() const;
    TFbParam& Params(int Index);
    // EQmError when the text has no such parameter (names ignore case).
    TFbParam& ParamByName(const QString& Name);
    TFbParam* FindParam(const QString& Name);

    // Runs a statement that returns no rows. The transaction is started when
    // it is not active.
    void ExecSQL();
    // Runs a statement and moves to its first row (Eof when none). The
    // transaction is started when it is not active.
    void Open();
    bool Active() const;
    bool Eof() const;
    void Next();
    void Close();
    // Rows changed by the last ExecSQL.
    int RowsAffected() const;

    int FieldCount() const;
    TFbField& Fields(int Index);
    // EQmError when the row has no such field (names ignore case).
    TFbField& FieldByName(const QString& Name);
    TFbField* FindField(const QString& Name);
    // A digest of the current row's values from field FirstField on, as the
    // engine gives them: texts, numbers and dates by their bytes, blobs by
    // their identifiers (a stored blob keeps its identifier until its row is
    // written again), NULL apart from every value. Two reads of a row that
    // nobody wrote in between give the same digest, whatever the transaction
    // or the connection; 0 when there is no current row.
    quint64 RowDigest(int FirstField = 0) const;

    struct TImpl;
    TImpl* Impl() const { return m_impl.get(); }

private:
    friend class TFbField;
    std::unique_ptr<TImpl> m_impl;
};

// The SQL text with ":name" parameters turned into "?" and the name of each
// "?" in order, as written (a "?" of the text itself has an empty name). Used
// by TFbQuery; exposed for tests.
struct TFbSqlText
{
    QString Sql;
    QStringList Names;
};
TFbSqlText FbParseParams(const QString& Sql);

// Blob segments are written in chunks of this size.
inline constexpr int FbBlobSegmentSize = 32768;
