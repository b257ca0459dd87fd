/*
 * Wraps the database engine's object interface. It prepares the lock folder before the library
 * loads, turns status vectors into EFbError, and converts text and date values. It also runs
 * connections and transactions. A TFbDatabase holds its attachment, a pool of prepared statements
 * grouped by key, and the sets of transactions and queries bound to it; a transaction registers
 * itself in its database's set. When an error reports damage or a lost link, the status marks the
 * connection Gone, and from then on closing and ending transactions forget engine handles instead
 * of calling the engine.
 */
#include "platform/firebird/QmFirebirdCore.h"

#include "platform/QmBusy.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iberror.h>
#include <set>
#include <unistd.h>

using namespace Firebird;

// Environment and library ------------------------------------------------------

void FbPrepareEnvironment()
{
    // Runs once per process. An existing FIREBIRD_LOCK is kept and its folder created; otherwise a
    // folder under the temp path, named with the user id, is made and exported, so different users
    // get different lock folders.
    static const bool prepared = [] {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            const QString folder = QDir::tempPath() + QStringLiteral("/diagnostika-fb-lock-") +
                                   QString::number(::getuid());
            QDir().mkpath(folder);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
        } else {
            QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
        }
        return true;
    }();
    (void)prepared;
}

QString FbLockFolder()
{
    FbPrepareEnvironment();
    return qEnvironmentVariable("FIREBIRD_LOCK");
}

namespace QmFb {

IMaster* Master()
{
    // The environment is prepared before the first call into the client library, so the lock
    // variable is already set when the engine loads.
    static IMaster* const master = [] {
        FbPrepareEnvironment();
        return fb_get_master_interface();
    }();
    return master;
}

IUtil* Util()
{
    static IUtil* const util = Master()->getUtilInterface();
    return util;
}

TStatus::TStatus() : m_status(Master()->getStatus()), m_wrapper(m_status) {}

TStatus::~TStatus()
{
    m_status->dispose();
}

QString TStatus::Text() const
{
    char buffer[4096];
    // The cast is needed because the wrapper is a const member here, while formatStatus takes a
    // non-const pointer.
    Util()->formatStatus(buffer, sizeof buffer, const_cast<CheckStatusWrapper*>(&m_wrapper));
    return QString::fromLocal8Bit(buffer).trimmed();
}

void TStatus::Raise() const
{
    std::vector<long> codes;
    QStringList arguments;
    int osError = 0;
    const ISC_STATUS* v = const_cast<CheckStatusWrapper&>(m_wrapper).getErrors();
    // The vector is a run of kind/value entries ended by isc_arg_end. A counted string takes three
    // slots (kind, length, pointer) and every other kind takes two, which is why the index steps
    // by 3 or 2. Codes, text arguments and only the first OS error are kept.
    for (int i = 0; v && v[i] != isc_arg_end;) {
        const ISC_STATUS kind = v[i];
        if (kind == isc_arg_cstring) {
            arguments << QString::fromLocal8Bit(reinterpret_cast<const char*>(v[i + 2]),
                                                static_cast<qsizetype>(v[i + 1]));
            i += 3;
            continue;
        }
        if (kind == isc_arg_gds)
            codes.push_back(static_cast<long>(v[i + 1]));
        else if (kind == isc_arg_string || kind == isc_arg_interpreted)
            arguments << QString::fromLocal8Bit(reinterpret_cast<const char*>(v[i + 1]));
        else if (kind == isc_arg_unix && osError == 0)
            osError = static_cast<int>(v[i + 1]);
        i += 2;
    }
    EFbError error(Text(), std::move(codes), std::move(arguments), osError);
    // Only the first damage or lost-link error is recorded on the connection; later ones do not
    // overwrite it.
    if (Connection && (FbIsDamage(error) || FbIsConnectionLost(error)))
        if (TFbDatabase::TImpl* connection = Connection(); connection && !connection->Gone)
            connection->Gone = error;
    throw error;
}

std::vector<TColumn> DescribeMessage(TStatus& Status, IMessageMetadata* Meta)
{
    std::vector<TColumn> columns;
    const unsigned count = Meta->getCount(Status.Call());
    Status.Check();
    columns.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        TColumn& c = columns[i];
        // The low bit of the engine's type is cleared so nullable and non-nullable columns of one
        // kind share a Type, e.g. 449 and 448 both become 448.
        c.Type = Meta->getType(Status.Call(), i) & ~1u;
        c.SubType = Meta->getSubType(Status.Call(), i);
        c.Scale = Meta->getScale(Status.Call(), i);
        c.Length = Meta->getLength(Status.Call(), i);
        c.CharSet = Meta->getCharSet(Status.Call(), i);
        c.Offset = Meta->getOffset(Status.Call(), i);
        c.NullOffset = Meta->getNullOffset(Status.Call(), i);
        const char* alias = Meta->getAlias(Status.Call(), i);
        Status.Check();
        // A null alias gives an empty name.
        c.Name = QString::fromUtf8(alias ? alias : "");
    }
    return columns;
}

QString DecodeText(const char* Data, int Size, unsigned CharSet)
{
    switch (CharSet) {
    case kCsWin1251: {
        // When Qt lacks the windows-1251 codec, decoding falls through to UTF-8 below.
        QStringDecoder decoder("windows-1251");
        if (decoder.isValid())
            return decoder.decode(QByteArrayView(Data, Size));
        break;
    }
    case kCsOctets:
        // Latin-1 maps each byte to one character, so octets come back unchanged through
        // EncodeText.
        return QString::fromLatin1(Data, Size);
    default:
        break;
    }
    return QString::fromUtf8(Data, Size);
}

QByteArray EncodeText(const QString& Text, unsigned CharSet)
{
    switch (CharSet) {
    case kCsWin1251: {
        QStringEncoder encoder("windows-1251");
        if (encoder.isValid())
            return encoder.encode(Text);
        break;
    }
    case kCsOctets:
        return Text.toLatin1();
    default:
        break;
    }
    return Text.toUtf8();
}

namespace {
constexpr int kBaseDay = kServerBaseDay;
constexpr qint64 kTicksPerDay = 864000000; // ten-thousandths of a second
} // namespace

double DateTimeFromServer(ISC_DATE Date, ISC_TIME Time)
{
    // The result counts days from kBaseDay, with the time of day as a fraction whose sign follows
    // the whole value. E.g. the day before the base at a quarter day (216000000 ticks) gives -1 -
    // 0.25 = -1.25.
    const double days = static_cast<double>(Date) - kBaseDay;
    const double fraction = static_cast<double>(Time) / kTicksPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

void DateTimeToServer(double Value, ISC_DATE& Date, ISC_TIME& Time)
{
    // The fraction is rounded to whole ticks on its absolute value, and a round-up to a full day
    // carries away from zero. E.g. 2.9999999999 gives 864000000 ticks, which becomes tick 0 of day
    // 3; -1.25 gives day -1 and 216000000 ticks, matching DateTimeFromServer.
    const double whole = std::trunc(Value);
    qint64 ticks = std::llround(std::fabs(Value - whole) * kTicksPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (ticks >= kTicksPerDay) {
        ticks -= kTicksPerDay;
        days += Value >= 0 ? 1 : -1;
    }
    Date = static_cast<ISC_DATE>(days + kBaseDay);
    Time = static_cast<ISC_TIME>(ticks);
}

} // namespace QmFb

using namespace QmFb;

// TFbDatabase --------------------------------------------------------------------

namespace {

// A parameter name of a connection or transaction and its tag.
struct TXpbName
{
    const char* Name;
    unsigned char Tag;
};

// A linear search over a small table. Name must already be lower-case, as both callers make it.
template <size_t N> const TXpbName* FindXpbName(const TXpbName (&Names)[N], const QString& Name)
{
    for (const TXpbName& n : Names)
        if (Name == QLatin1String(n.Name))
            return &n;
    return nullptr;
}

// The connections that are open, so that every way out of the process can
// detach them before the engine shuts down: an embedded engine that finds an
// attachment still there at its own exit spins for minutes.
std::set<TFbDatabase*>& OpenDatabases()
{
    static std::set<TFbDatabase*> open;
    return open;
}

std::terminate_handler g_previousTerminate = nullptr;

// Runs after the engine's own exit handlers were registered (the engine is
// loaded by the first attachment), so it runs before them.
void WatchExit()
{
    // Guarded so the handlers are registered once, however many databases open. The terminate
    // handler detaches all, runs the handler it replaced, and aborts if that one returns.
    static bool done = false;
    if (done)
        return;
    done = true;
    std::atexit(FbDetachAll);
    g_previousTerminate = std::set_terminate([] {
        FbDetachAll();
        if (g_previousTerminate)
            g_previousTerminate();
        std::abort();
    });
}

const TXpbName kDpbNames[] = {
    {"user_name", isc_dpb_user_name},
    {"password", isc_dpb_password},
    {"lc_ctype", isc_dpb_lc_ctype},
    {"sql_role_name", isc_dpb_sql_role_name},
};

// Whether Name opens a file with the embedded engine: a path, where a server
// is named "host:path", "host/port:path" or by a protocol "xnet://...".
bool IsLocalName(const QString& Name)
{
    // E.g. "/data/x.fdb" and "x.fdb" are local, while "srv:/data/x.fdb" is not; a leading '/'
    // counts as local even when the name holds a colon.
    return Name.startsWith(QLatin1Char('/')) || !Name.contains(QLatin1Char(':'));
}

// The embedded engine's settings for a database of this program (one
// process at a time, one teacher): a transaction that meets the old versions
// of rows removes them itself, on the pages it writes anyway, where a
// background collector would write those pages once more after it.
const char* const kEmbeddedConfig = "GCPolicy = cooperative";

} // namespace

TFbDatabase::TFbDatabase() : m_impl(std::make_unique<TImpl>())
{
    m_impl->Owner = this;
    // Errors raised through this status reach this connection's TImpl, which the database object
    // owns.
    m_impl->Status.Connection = [impl = m_impl.get()] { return impl; };
}

TFbDatabase::~TFbDatabase()
{
    try {
        Close();
    } catch (const EQmError&) {
        // A connection that cannot be closed cleanly is dropped.
    }
    // Transactions still bound to this database are unbound, so none keeps a pointer to it.
    for (TFbTransaction::TImpl* t : std::set<TFbTransaction::TImpl*>(m_impl->Transactions))
        t->Database = nullptr;
}

bool TFbDatabase::Connected() const
{
    return static_cast<bool>(m_impl->Attachment);
}

bool TFbDatabase::ReadOnly() const
{
    if (!Connected())
        throw EQmError(QStringLiteral("База данных не открыта"));
    const unsigned char items[] = {isc_info_db_read_only, isc_info_end};
    unsigned char buffer[16] = {};
    TStatus& st = m_impl->Status;
    m_impl->Attachment->getInfo(st.Call(), sizeof items, items, sizeof buffer, buffer);
    st.Check();
    // The answer: the item, a two-byte little-endian length, the value.
    if (buffer[0] != isc_info_db_read_only)
        return false;
    // The length is two bytes, low byte first. E.g. the answer item, 1, 0, 1 gives length 1 and a
    // non-zero value, so the result is true.
    const int length = buffer[1] | (buffer[2] << 8);
    return length > 0 && length <= 4 && buffer[3] != 0;
}

int TFbDatabase::PreparedCount() const
{
    int count = 0;
    for (const auto& entry : m_impl->Pool)
        count += static_cast<int>(entry.second.size());
    return count;
}

void TFbDatabase::Open()
{
    if (Connected())
        throw EQmError(QStringLiteral("База данных уже открыта"));
    // A damage mark left from an earlier connection is cleared.
    m_impl->Gone.reset();
    TStatus& st = m_impl->Status;
    std::unique_ptr<IXpbBuilder, void (*)(IXpbBuilder*)> dpb(
        Util()->getXpbBuilder(st.Call(), IXpbBuilder::DPB, nullptr, 0),
        [](IXpbBuilder* b) { b->dispose(); });
    st.Check();
    // Each line is "name=value". The name is trimmed and lower-cased, and the value is taken as it
    // stands, e.g. " Password =x" adds password "x". A line with an empty name or value is
    // skipped, and an unknown name throws.
    for (const QString& line : Params) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (name.isEmpty() || value.isEmpty())
            continue;
        const TXpbName* known = FindXpbName(kDpbNames, name);
        if (!known)
            throw EQmError(QStringLiteral("Неизвестный параметр подключения: ") + name);
        dpb->insertString(st.Call(), known->Tag, value.toUtf8().constData());
        st.Check();
    }
    // Only a name opened by the embedded engine gets the config entry.
    if (IsLocalName(DatabaseName)) {
        dpb->insertString(st.Call(), isc_dpb_config, kEmbeddedConfig);
        st.Check();
    }
    m_impl->SqlCharSet = kCsUtf8;
    // Only a whole line equal to "lc_ctype=WIN1251" (case and outer blanks aside) selects
    // Windows-1251 for statement text; "lc_ctype = WIN1251" leaves UTF-8.
    for (const QString& line : Params)
        if (line.trimmed().compare(QStringLiteral("lc_ctype=WIN1251"), Qt::CaseInsensitive) == 0)
            m_impl->SqlCharSet = kCsWin1251;
    const QByteArray path = QFile::encodeName(DatabaseName);
    TRef<IProvider> provider(Master()->getDispatcher());
    const unsigned length = dpb->getBufferLength(st.Call());
    const unsigned char* buffer = dpb->getBuffer(st.Call());
    IAttachment* attachment = provider->attachDatabase(st.Call(), path.constData(), length, buffer);
    // Any attachment returned on failure is released before Raise throws.
    if (st.Failed()) {
        if (attachment)
            attachment->release();
        st.Raise();
    }
    // Only a successful attach is registered for detaching at exit; the exit hooks are installed
    // after the first one, once the engine is loaded.
    m_impl->Attachment.Reset(attachment);
    OpenDatabases().insert(this);
    WatchExit();
}

void FbDetachAll()
{
    // The set is copied because Close erases each database from it.
    for (TFbDatabase* database : std::set<TFbDatabase*>(OpenDatabases())) {
        try {
            database->Close();
        } catch (const EQmError&) {
            // Dropped: the attachment is released all the same.
        }
    }
}

void TFbDatabase::Close()
{
    // Queries first (their cursors), then the statements, then the
    // transactions (committed), then the connection. A transaction the
    // engine refuses to end is dropped; a detach it refuses raises EQmError.
    OpenDatabases().erase(this);
    if (!Connected())
        return;
    TImpl& impl = *m_impl;
    // A connection the engine said is damaged or lost is not ended through
    // the engine: it is abandoned.
    if (impl.Gone) {
        Abandon();
        return;
    }
    for (TFbQuery::TImpl* q : std::set<TFbQuery::TImpl*>(impl.Queries))
        q->DropStatement();
    impl.FreeStatements();
    for (TFbTransaction::TImpl* t : std::set<TFbTransaction::TImpl*>(impl.Transactions)) {
        if (t->Handle) {
            try {
                // A transaction the engine will not end loses its handle, so the detach below
                // still runs.
                t->End(true);
            } catch (const EQmError&) {
                t->Handle.Reset();
            }
        }
    }
    TStatus& st = impl.Status;
    impl.Attachment->detach(st.Call());
    if (st.Failed()) {
        // The engine's text is taken before the attachment is let go, then thrown as EQmError.
        const QString text = st.Text();
        impl.Attachment.Reset();
        throw EQmError(text);
    }
    impl.Attachment.Forget();
}

namespace {

bool g_abandoned = false;

} // namespace

void TFbDatabase::Abandon()
{
    OpenDatabases().erase(this);
    if (!Connected())
        return;
    // The flag is process-wide and never cleared; FbExitIfAbandoned relies on it.
    g_abandoned = true;
    m_impl->ForgetAll();
}

void TFbDatabase::TImpl::ForgetAll()
{
    // Every engine handle (cursors, pooled statements, transactions, the attachment) is forgotten
    // without any call to the engine. Cursors are forgotten before CloseCursors runs, so it finds
    // none still held.
    for (TFbQuery::TImpl* q : std::set<TFbQuery::TImpl*>(Queries)) {
        q->Cursor.Forget();
        q->DropStatement();
    }
    for (auto& entry : Pool)
        for (auto& p : entry.second)
            p->Statement.Forget();
    Pool.clear();
    for (TFbTransaction::TImpl* t : Transactions)
        if (t->Handle) {
            for (TFbQuery::TImpl* q : t->Queries)
                q->Cursor.Forget();
            t->CloseCursors();
            t->Handle.Forget();
        }
    Attachment.Forget();
}

bool FbAnyAbandoned()
{
    return g_abandoned;
}

void FbExitIfAbandoned(int ExitCode)
{
    if (!g_abandoned)
        return;
    // _Exit skips the atexit handlers, FbDetachAll and the engine's own among them, so the process
    // ends without them. Streams are flushed first, since _Exit is not required to flush them.
    std::fflush(nullptr);
    std::_Exit(ExitCode);
}

void TFbDatabase::TImpl::FreeStatements()
{
    for (auto& entry : Pool) {
        for (auto& p : entry.second) {
            // A statement the engine fails to free is reset and one it freed is forgotten. The
            // failure is not raised, and the pool always ends empty.
            if (p->Statement) {
                p->Statement->free(Status.Call());
                if (Status.Failed())
                    p->Statement.Reset();
                else
                    p->Statement.Forget();
            }
        }
    }
    Pool.clear();
}

TPrepared* TFbDatabase::TImpl::Acquire(const QString& Key, const QString& Sql,
                                       ITransaction* Transaction)
{
    // Statements are pooled per key. A free entry is reused, otherwise a new one is prepared, so
    // two uses of one key at once get two statements.
    std::vector<std::unique_ptr<TPrepared>>& list = Pool[Key];
    for (auto& p : list) {
        if (!p->InUse) {
            p->InUse = true;
            return p.get();
        }
    }
    auto p = std::make_unique<TPrepared>();
    p->Key = Key;
    const QByteArray text = EncodeText(Sql, SqlCharSet);
    TStatus& st = Status;
    IStatement* statement = Attachment->prepare(
        st.Call(), Transaction, static_cast<unsigned>(text.size()), text.constData(),
        SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    if (st.Failed()) {
        if (statement)
            statement->release();
        // A key whose list is still empty is removed, so a failed prepare leaves no empty pool
        // entry.
        if (list.empty())
            Pool.erase(Key);
        st.Raise();
    }
    p->Statement.Reset(statement);
    // After prepare, the statement type, both metadata objects, the column descriptions and the
    // message lengths are read, and the buffers are sized to those lengths.
    p->StatementType = statement->getType(st.Call());
    st.Check();
    p->InMeta.Reset(statement->getInputMetadata(st.Call()));
    st.Check();
    p->OutMeta.Reset(statement->getOutputMetadata(st.Call()));
    st.Check();
    p->Inputs = DescribeMessage(st, p->InMeta.Get());
    p->Outputs = DescribeMessage(st, p->OutMeta.Get());
    p->InLength = p->InMeta->getMessageLength(st.Call());
    st.Check();
    p->OutLength = p->OutMeta->getMessageLength(st.Call());
    st.Check();
    p->InBuffer.Resize(p->InLength);
    p->OutBuffer.Resize(p->OutLength);
    p->InUse = true;
    list.push_back(std::move(p));
    return list.back().get();
}

// TFbTransaction -----------------------------------------------------------------

namespace {

const TXpbName kTpbNames[] = {
    {"read_committed", isc_tpb_read_committed},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"concurrency", isc_tpb_concurrency},
    {"consistency", isc_tpb_consistency},
    {"nowait", isc_tpb_nowait},
    {"wait", isc_tpb_wait},
    {"read", isc_tpb_read},
    {"write", isc_tpb_write},
};

} // namespace

TFbTransaction::TFbTransaction(TFbDatabase* DefaultDatabase) : m_impl(std::make_unique<TImpl>())
{
    m_impl->Owner = this;
    // A transaction's errors mark whichever database it is bound to at that moment, or none while
    // it is unbound.
    m_impl->Status.Connection = [impl = m_impl.get()] {
        return impl->Database ? impl->Database->Impl() : nullptr;
    };
    SetDefaultDatabase(DefaultDatabase);
}

TFbTransaction::~TFbTransaction()
{
    if (m_impl->Handle) {
        // An active transaction ends with a commit when its owner frees it; a
        // commit the server refuses leaves nothing behind.
        try {
            m_impl->End(true);
        } catch (const EQmError&) {
            try {
                m_impl->End(false);
            } catch (const EQmError&) {
                m_impl->Handle.Reset();
            }
        }
    }
    // Queries are unbound and the transaction leaves its database's set, so neither side keeps a
    // pointer to it.
    for (TFbQuery::TImpl* q : std::set<TFbQuery::TImpl*>(m_impl->Queries))
        q->Transaction = nullptr;
    if (m_impl->Database)
        m_impl->Database->Impl()->Transactions.erase(m_impl.get());
}

TFbDatabase* TFbTransaction::DefaultDatabase() const
{
    return m_impl->Database;
}

void TFbTransaction::SetDefaultDatabase(TFbDatabase* Database)
{
    // Setting the same database does nothing. A change is refused only while a transaction is
    // active, and the old and new databases' sets follow the change.
    if (Database == m_impl->Database)
        return;
    if (m_impl->Handle)
        throw EQmError(QStringLiteral("Нельзя сменить базу данных активной транзакции"));
    if (m_impl->Database)
        m_impl->Database->Impl()->Transactions.erase(m_impl.get());
    m_impl->Database = Database;
    if (Database)
        Database->Impl()->Transactions.insert(m_impl.get());
}

bool TFbTransaction::InTransaction() const
{
    return static_cast<bool>(m_impl->Handle);
}

void TFbTransaction::StartTransaction()
{
    if (m_impl->Handle)
        throw EQmError(QStringLiteral("Транзакция уже активна"));
    if (!m_impl->Database)
        throw EQmError(QStringLiteral("Транзакции не назначена база данных"));
    if (!m_impl->Database->Connected())
        throw EQmError(QStringLiteral("База данных не открыта"));
    // A connection marked damaged or lost is checked before anything is sent to the engine.
    m_impl->Database->Impl()->CheckNotGone();
    std::vector<unsigned char> tpb;
    // With no parameters, no block is passed and the engine's defaults apply. Otherwise the block
    // holds the version tag and then one tag per line, e.g. "read_committed", "rec_version",
    // "nowait" give version3 followed by those three tags.
    if (!Params.isEmpty()) {
        tpb.push_back(isc_tpb_version3);
        for (const QString& line : Params) {
            const QString name = line.trimmed().toLower();
            if (name.isEmpty())
                continue;
            const TXpbName* known = FindXpbName(kTpbNames, name);
            if (!known)
                throw EQmError(QStringLiteral("Неизвестный параметр транзакции: ") + name);
            tpb.push_back(known->Tag);
        }
    }
    TStatus& st = m_impl->Status;
    ITransaction* handle = m_impl->Database->Impl()->Attachment->startTransaction(
        st.Call(), static_cast<unsigned>(tpb.size()), tpb.empty() ? nullptr : tpb.data());
    if (st.Failed()) {
        if (handle)
            handle->release();
        st.Raise();
    }
    m_impl->Handle.Reset(handle);
}

void TFbTransaction::Commit()
{
    if (!m_impl->Handle)
        throw EQmError(QStringLiteral("Транзакция не активна"));
    m_impl->End(true);
}

void TFbTransaction::Rollback()
{
    if (!m_impl->Handle)
        throw EQmError(QStringLiteral("Транзакция не активна"));
    m_impl->End(false);
}

void TFbTransaction::TImpl::CloseCursors()
{
    for (TFbQuery::TImpl* q : std::set<TFbQuery::TImpl*>(Queries))
        q->CloseCursor();
}

void TFbTransaction::TImpl::End(bool Commit)
{
    // With Gone set, the handle is dropped unsent. A commit still fails through CheckNotGone, so
    // the caller learns nothing was committed, while a rollback returns quietly.
    if (Database && Database->Impl()->Gone) {
        // Nothing of it is kept, and the engine is not asked: a rollback
        // would write to a file that is no longer trusted.
        for (TFbQuery::TImpl* q : Queries)
            q->Cursor.Forget();
        CloseCursors();
        Handle.Forget();
        if (Commit)
            Database->Impl()->CheckNotGone();
        return;
    }
    CloseCursors();
    // A commit waits for the disk; it runs beside a wait window's thread.
    QmBusyRun([this, Commit] {
        if (Commit)
            Handle->commit(Status.Call());
        else
            Handle->rollback(Status.Call());
    });
    if (Status.Failed()) {
        // A failed commit leaves the transaction active: the caller may
        // still roll it back.
        Status.Raise();
    }
    // The handle is forgotten only after a successful end; after Raise it stays, and InTransaction
    // remains true.
    Handle.Forget();
}
