#pragma once

// Inside of the Firebird access layer: the client library's master interface,
// status vectors turned into EQmError, reference holders for the library's
// interfaces, and the shared parts of the connection, transaction and query.
// Only the layer's own sources include this header.

#include "platform/firebird/QmFirebird.h"

#include <firebird/Interface.h>

#include <QDate>
#include <QHash>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace QmFb {

// Day 0 of the program's date values (a date is the number of days since).
inline const QDate BaseDate(1899, 12, 30);

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// A status vector for calls into the client library. Call() gives a cleared
// status for one call; Check() raises EQmError with the library's formatted
// text when the call failed. A failure that says the database is damaged or
// the connection lost marks the connection the status works for (Connection)
// as gone before it is raised.
class TStatus
{
public:
    TStatus();
    ~TStatus();
    TStatus(const TStatus&) = delete;
    TStatus& operator=(const TStatus&) = delete;

    // The connection the calls of this status go to (none: nothing marked).
    std::function<TFbDatabase::TImpl*()> Connection;

    Firebird::CheckStatusWrapper* Call()
    {
        m_wrapper.init();
        return &m_wrapper;
    }
    bool Failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void Check() const
    {
        if (Failed())
            Raise();
    }
    [[noreturn]] void Raise() const;
    QString Text() const;

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Holds one reference to an interface of the client library and releases it.
// Operations that release the interface themselves when they succeed
// (detach, commit, rollback, close, free) are followed by Forget().
template <class T> class TRef
{
public:
    TRef() = default;
    explicit TRef(T* Ptr) : m_ptr(Ptr) {}
    ~TRef() { Reset(); }
    TRef(const TRef&) = delete;
    TRef& operator=(const TRef&) = delete;
    TRef(TRef&& Other) noexcept : m_ptr(Other.m_ptr) { Other.m_ptr = nullptr; }
    TRef& operator=(TRef&& Other) noexcept
    {
        if (this != &Other) {
            Reset();
            m_ptr = Other.m_ptr;
            Other.m_ptr = nullptr;
        }
        return *this;
    }

    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    void Reset(T* Ptr = nullptr)
    {
        if (m_ptr)
            m_ptr->release();
        m_ptr = Ptr;
    }
    void Forget() { m_ptr = nullptr; }

private:
    T* m_ptr = nullptr;
};

// How one value of a message (a row or the parameters) lies in its buffer.
struct TColumn
{
    unsigned Type = 0; // SQL_ type without the nullable bit
    int SubType = 0;
    int Scale = 0;
    unsigned Length = 0;
    unsigned CharSet = 0;
    unsigned Offset = 0;
    unsigned NullOffset = 0;
    QString Name; // alias of a result column, upper-case as the server gives it
};

// The value of type T at Data in a message buffer (where it need not be
// aligned for T).
template <class T> T Load(const unsigned char* Data)
{
    T value;
    std::memcpy(&value, Data, sizeof(T));
    return value;
}

// Whether the value of Column in the message Buffer is NULL.
inline bool IsNullIn(const unsigned char* Buffer, const TColumn& Column)
{
    return Load<short>(Buffer + Column.NullOffset) != 0;
}

std::vector<TColumn> DescribeMessage(TStatus& Status, Firebird::IMessageMetadata* Meta);

// A message buffer, aligned for every type a message holds.
class TBuffer
{
public:
    void Resize(unsigned Size)
    {
        if (Size > m_size) {
            m_data = std::make_unique<std::max_align_t[]>((Size + sizeof(std::max_align_t) - 1) /
                                                          sizeof(std::max_align_t));
            m_size = Size;
        }
        if (m_size > 0)
            std::memset(m_data.get(), 0, m_size);
    }
    unsigned char* Data() const { return reinterpret_cast<unsigned char*>(m_data.get()); }

private:
    std::unique_ptr<std::max_align_t[]> m_data;
    unsigned m_size = 0;
};

// Character set numbers of the server.
inline constexpr unsigned kCsOctets = 1;
inline constexpr unsigned kCsUtf8 = 4;
inline constexpr unsigned kCsWin1251 = 52;

// Text of a message value in the character set of the column.
QString DecodeText(const char* Data, int Size, unsigned CharSet);
QByteArray EncodeText(const QString& Text, unsigned CharSet);

// 30 December 1899 as a day number of the server.
inline constexpr int kServerBaseDay = 15018;

// Dates of the server (days since 17 November 1858 and ten-thousandths of a
// second) and the program's day counts since 30 December 1899.
double DateTimeFromServer(ISC_DATE Date, ISC_TIME Time);
void DateTimeToServer(double Value, ISC_DATE& Date, ISC_TIME& Time);

// One prepared statement of a connection, lent to one query at a time.
struct TPrepared
{
    QString Key; // the SQL text as the query holds it
    TRef<Firebird::IStatement> Statement;
    TRef<Firebird::IMessageMetadata> InMeta;
    TRef<Firebird::IMessageMetadata> OutMeta;
    std::vector<TColumn> Inputs;
    std::vector<TColumn> Outputs;
    unsigned InLength = 0;
    unsigned OutLength = 0;
    unsigned StatementType = 0;
    TBuffer InBuffer;
    TBuffer OutBuffer;
    bool InUse = false;
};

} // namespace QmFb

struct TFbTransaction::TImpl
{
    TFbTransaction* Owner = nullptr;
    TFbDatabase* Database = nullptr;
    QmFb::TRef<Firebird::ITransaction> Handle;
    QmFb::TStatus Status;
    // Queries that run in this transaction (their cursors close when it ends).
    std::set<TFbQuery::TImpl*> Queries;

    void CloseCursors();
    void End(bool Commit);
};

struct TFbDatabase::TImpl
{
    TFbDatabase* Owner = nullptr;
    QmFb::TRef<Firebird::IAttachment> Attachment;
    QmFb::TStatus Status;
    // The failure by which the engine said the database is damaged or the
    // connection lost: from then on nothing more is asked of the engine on
    // this connection (no commit, rollback, start, statement or detach), and
    // what would ask raises this failure again.
    std::optional<EFbError> Gone;
    // The character set statement texts are written in (the connection's).
    unsigned SqlCharSet = 0;
    // Transactions bound to this database, and queries that hold one of its
    // prepared statements.
    std::set<TFbTransaction::TImpl*> Transactions;
    std::set<TFbQuery::TImpl*> Queries;
    // Prepared statements by SQL text; several for one text when queries
    // with that text are open at once (nested reads).
    std::unordered_map<QString, std::vector<std::unique_ptr<QmFb::TPrepared>>> Pool;

    QmFb::TPrepared* Acquire(const QString& Key, const QString& Sql,
                             Firebird::ITransaction* Transaction);
    void FreeStatements();
    // Raises Gone when it is set.
    void CheckNotGone() const
    {
        if (Gone)
            throw *Gone;
    }
    // Every handle of the engine on this connection forgotten, never
    // released (releasing an active transaction rolls it back, releasing the
    // attachment detaches it); the connection is no longer open.
    void ForgetAll();
};

struct TFbQuery::TImpl
{
    TFbQuery* Owner = nullptr;
    TFbTransaction* Transaction = nullptr;
    QString Sql;
    TFbSqlText Parsed;
    QmFb::TStatus Status;
    std::vector<std::unique_ptr<TFbParam>> Params;
    QHash<QString, int> ParamIndex; // upper-cased name -> index in Params
    std::vector<int> PositionParam; // each "?" of the text -> index in Params
    QmFb::TPrepared* Prepared = nullptr;
    TFbDatabase::TImpl* PreparedDb = nullptr;
    QmFb::TRef<Firebird::IResultSet> Cursor;
    Firebird::ITransaction* RowTransaction = nullptr; // where the current row came from
    std::vector<std::unique_ptr<TFbField>> Fields;
    QHash<QString, int> FieldIndex; // upper-cased name -> first field of that name
    bool Active = false;
    bool HasRow = false;
    int RowsAffected = 0;

    void Bind(TFbTransaction* NewTransaction);
    void Run(bool WantRows);
    void Fetch();
    void CloseCursor();
    void DropStatement();
    void EncodeInputs(Firebird::ITransaction* Tra, Firebird::IMessageMetadata*& Meta,
                      unsigned char*& Buffer, QmFb::TRef<Firebird::IMessageMetadata>& OwnMeta,
                      QmFb::TBuffer& OwnBuffer);
    QByteArray ReadBlob(const ISC_QUAD& Id);
    void CreateBlob(Firebird::ITransaction* Tra, const QByteArray& Bytes, ISC_QUAD& Id);
};
