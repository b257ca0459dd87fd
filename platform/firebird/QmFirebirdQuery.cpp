/*
 * Runs SQL statements on the engine and reads back their rows. TFbQuery keeps the SQL text and its
 * parsed parameters, where a name used more than once shares one TFbParam. Once the query runs, it
 * also holds a statement acquired from the database and one TFbField per output column. Run checks
 * the transaction and connection, prepares on first use, lets EncodeInputs fill the input message
 * (retyping parameters that do not fit their declared column), then opens a cursor for selects or
 * executes other statements directly. TFbField reads the current row straight from the statement's
 * output buffer through CurrentData, so its values change with each Fetch, and blobs are read on
 * demand in the row's transaction.
 */
#include "platform/firebird/QmFirebirdCore.h"

#include "platform/QmBusy.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <limits>

using namespace Firebird;
using namespace QmFb;

namespace {

// Largest byte count a string parameter is sent with as VARCHAR when it is retyped; longer strings
// go as a text blob (see SetNaturalType).
constexpr unsigned kMaxVarchar = 32765;

// 10^Exponent by repeated multiplication; zero or a negative exponent gives 1. Called with -Scale,
// so a scale of -2 gives 100.
qint64 Power10(int Exponent)
{
    qint64 p = 1;
    for (int i = 0; i < Exponent; ++i)
        p *= 10;
    return p;
}

template <class T> void Store(unsigned char* Data, T Value)
{
    // Copies bytewise into the message buffer, so the destination need not be aligned for T.
    std::memcpy(Data, &Value, sizeof(T));
}

[[noreturn]] void ConversionError(const QString& FieldName, const QString& Wanted)
{
    // Every As* reader ends here when no conversion applies to the column's type or text.
    throw EQmError(QStringLiteral("Поле \"") + FieldName +
                   QStringLiteral("\" нельзя прочитать как ") + Wanted);
}

} // namespace

// TFbField -------------------------------------------------------------------------

namespace {

// A located, non-null value of the current row; a null Column means there is no value to read.
struct TFieldData
{
    const TColumn* Column = nullptr;
    const unsigned char* Data = nullptr;
};

} // namespace

// Finds the Index-th output column's bytes in the shared output buffer. It returns an empty
// TFieldData when nothing is prepared, no row is current, or the column's null indicator is set,
// and every reader treats all three as NULL. Index is not range-checked here, so it must be a
// valid output position.
static TFieldData CurrentData(const TFbQuery::TImpl* Q, int Index)
{
    TFieldData d;
    if (!Q->Prepared || !Q->HasRow)
        return d;
    const TColumn& c = Q->Prepared->Outputs[static_cast<size_t>(Index)];
    const unsigned char* buffer = Q->Prepared->OutBuffer.Data();
    if (IsNullIn(buffer, c))
        return d;
    d.Column = &c;
    d.Data = buffer + c.Offset;
    return d;
}

bool TFbField::IsNull() const
{
    // True for SQL NULL but also whenever no row is current, for example once Eof is reached.
    return CurrentData(m_query->Impl(), m_index).Column == nullptr;
}

// The value of a numeric column as an integer count of 10^Scale units.
static bool IntegerValue(const TFieldData& D, qint64& Value)
{
    // Only exact integer storage types qualify; BOOLEAN counts as 0 or 1 so it can be read as a
    // number too.
    switch (D.Column->Type) {
    case SQL_SHORT:
        Value = Load<qint16>(D.Data);
        return true;
    case SQL_LONG:
        Value = Load<qint32>(D.Data);
        return true;
    case SQL_INT64:
        Value = Load<qint64>(D.Data);
        return true;
    case SQL_BOOLEAN:
        Value = Load<unsigned char>(D.Data) ? 1 : 0;
        return true;
    default:
        return false;
    }
}

static bool NumberValue(const TFieldData& D, double& Value)
{
    // Scaled integers are divided back: a value stored as 12345 with Scale -2 gives 123.45. A
    // scale of zero or above leaves the integer as it is. Floating columns are read as stored, and
    // any other type fails.
    qint64 i = 0;
    if (IntegerValue(D, i)) {
        Value = D.Column->Scale < 0 ? static_cast<double>(i) / Power10(-D.Column->Scale)
                                    : static_cast<double>(i);
        return true;
    }
    switch (D.Column->Type) {
    case SQL_FLOAT:
        Value = Load<float>(D.Data);
        return true;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        Value = Load<double>(D.Data);
        return true;
    default:
        return false;
    }
}

static QString TextValue(const TFieldData& D)
{
    // VARCHAR bytes start with a 2-byte length; CHAR uses the column's full declared length. Both
    // are decoded with the column's character set.
    if (D.Column->Type == SQL_VARYING) {
        const unsigned short length = Load<unsigned short>(D.Data);
        return DecodeText(reinterpret_cast<const char*>(D.Data) + 2, length, D.Column->CharSet);
    }
    // CHAR values are padded with blanks to their length.
    int length = static_cast<int>(D.Column->Length);
    const char* text = reinterpret_cast<const char*>(D.Data);
    // Only trailing blanks go, and a value made only of blanks becomes an empty string.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return DecodeText(text, length, D.Column->CharSet);
}

QString TFbField::AsString() const
{
    // Text form of any column type: NULL gives an empty string, dates use dd.MM.yyyy, times
    // H:mm:ss, booleans True or False, and numbers follow the current locale.
    const TFieldData d = CurrentData(m_query->Impl(), m_index);
    if (!d.Column)
        return QString();
    switch (d.Column->Type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return TextValue(d);
    case SQL_BLOB: {
        // Text blobs (subtype 1) decode with the column's character set and other blobs as UTF-8;
        // AsBytes reads the whole blob from the server on each call.
        const QByteArray bytes = AsBytes();
        return DecodeText(bytes.constData(), static_cast<int>(bytes.size()),
                          d.Column->SubType == 1 ? d.Column->CharSet : kCsUtf8);
    }
    case SQL_BOOLEAN:
        return Load<unsigned char>(d.Data) ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_TYPE_DATE:
        return BaseDate.addDays(static_cast<qint64>(AsDateTime()))
            .toString(QStringLiteral("dd.MM.yyyy"));
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP: {
        const double v = AsDateTime();
        const double whole = std::trunc(v);
        // The day fraction becomes milliseconds; fabs covers values before BaseDate, whose time is
        // stored as a negative fraction. For 1.5, whole is 1 and ms is 43200000, which prints
        // 12:00:00.
        const int ms = static_cast<int>(std::llround(std::fabs(v - whole) * 86400000.0));
        // Rounding can reach a full day (86400000), which QTime cannot hold, so it is clamped to
        // the last millisecond of the day.
        const QTime time = QTime::fromMSecsSinceStartOfDay(std::min(ms, 86399999));
        const QString timeText = time.toString(QStringLiteral("H:mm:ss"));
        if (d.Column->Type == SQL_TYPE_TIME)
            return timeText;
        const QString dateText =
            BaseDate.addDays(static_cast<qint64>(whole)).toString(QStringLiteral("dd.MM.yyyy"));
        // A timestamp at exactly midnight prints only its date.
        return ms == 0 ? dateText : dateText + QLatin1Char(' ') + timeText;
    }
    default:
        break;
    }
    qint64 i = 0;
    // Unscaled integers print exactly, with no locale grouping and no pass through double.
    if (d.Column->Scale == 0 && IntegerValue(d, i))
        return QString::number(i);
    double v = 0;
    if (NumberValue(d, v)) {
        if (d.Column->Scale < 0)
            return QLocale().toString(v, 'f', -d.Column->Scale);
        // Floating values get up to 15 significant digits.
        return QLocale().toString(v, 'g', 15);
    }
    return QString();
}

qint64 TFbField::AsInt64() const
{
    // NULL reads as 0. Scaled and floating values are rounded by llrint, which under the default
    // rounding mode sends 2.5 to 2. Text columns are parsed after trimming; any other type, dates
    // and blobs included, throws.
    const TFieldData d = CurrentData(m_query->Impl(), m_index);
    if (!d.Column)
        return 0;
    qint64 i = 0;
    if (d.Column->Scale == 0 && IntegerValue(d, i))
        return i;
    double v = 0;
    if (NumberValue(d, v))
        return std::llrint(v);
    if (d.Column->Type == SQL_TEXT || d.Column->Type == SQL_VARYING) {
        bool ok = false;
        const qint64 parsed = TextValue(d).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    ConversionError(m_name, QStringLiteral("целое число"));
}

int TFbField::AsInteger() const
{
    // The 64-bit value is range-checked, so a BIGINT of 3000000000 throws rather than wrapping.
    const qint64 v = AsInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        ConversionError(m_name, QStringLiteral("целое число"));
    return static_cast<int>(v);
}

double TFbField::AsDouble() const
{
    // NULL reads as 0. For text, a comma is taken as the decimal point, so both 1,5 and 1.5 give
    // 1.5.
    const TFieldData d = CurrentData(m_query->Impl(), m_index);
    if (!d.Column)
        return 0;
    double v = 0;
    if (NumberValue(d, v))
        return v;
    if (d.Column->Type == SQL_TEXT || d.Column->Type == SQL_VARYING) {
        QString text = TextValue(d).trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        if (ok)
            return parsed;
    }
    ConversionError(m_name, QStringLiteral("число"));
}

bool TFbField::AsBoolean() const
{
    // NULL is false; otherwise any nonzero number is true, and a text value must parse as an
    // integer or AsInt64 throws.
    const TFieldData d = CurrentData(m_query->Impl(), m_index);
    if (!d.Column)
        return false;
    return AsInt64() != 0;
}

double TFbField::AsDateTime() const
{
    // Server dates and times become a day-count double through DateTimeFromServer, and a TIME is
    // paired with kServerBaseDay as its date. NULL gives 0, and any other type throws.
    const TFieldData d = CurrentData(m_query->Impl(), m_index);
    if (!d.Column)
        return 0;
    switch (d.Column->Type) {
    case SQL_TYPE_DATE:
        return DateTimeFromServer(Load<ISC_DATE>(d.Data), 0);
    case SQL_TYPE_TIME:
        return DateTimeFromServer(kServerBaseDay, Load<ISC_TIME>(d.Data));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = Load<ISC_TIMESTAMP>(d.Data);
        return DateTimeFromServer(ts.timestamp_date, ts.timestamp_time);
    }
    default:
        break;
    }
    ConversionError(m_name, QStringLiteral("дату"));
}

QByteArray TFbField::AsBytes() const
{
    // Raw bytes with no decoding: CHAR keeps its padding blanks here, unlike AsString, and blobs
    // come from ReadBlob. Other types fall back to the UTF-8 of their text form.
    TFbQuery::TImpl* q = m_query->Impl();
    const TFieldData d = CurrentData(q, m_index);
    if (!d.Column)
        return QByteArray();
    switch (d.Column->Type) {
    case SQL_BLOB:
        return q->ReadBlob(Load<ISC_QUAD>(d.Data));
    case SQL_VARYING:
        return QByteArray(reinterpret_cast<const char*>(d.Data) + 2, Load<unsigned short>(d.Data));
    case SQL_TEXT:
        return QByteArray(reinterpret_cast<const char*>(d.Data),
                          static_cast<qsizetype>(d.Column->Length));
    default:
        return AsString().toUtf8();
    }
}

// TFbQuery -------------------------------------------------------------------------

TFbQuery::TFbQuery(TFbTransaction* Transaction) : m_impl(std::make_unique<TImpl>())
{
    // Owner lets TImpl create fields that point back to this query.
    m_impl->Owner = this;
    // Picks the connection for Status: first the database the statement was prepared on, then the
    // transaction's default database, otherwise null.
    m_impl->Status.Connection = [impl = m_impl.get()]() -> TFbDatabase::TImpl* {
        if (impl->PreparedDb)
            return impl->PreparedDb;
        TFbDatabase* db = impl->Transaction ? impl->Transaction->DefaultDatabase() : nullptr;
        return db ? db->Impl() : nullptr;
    };
    m_impl->Bind(Transaction);
}

TFbQuery::~TFbQuery()
{
    // Releases the prepared statement before leaving the transaction; DropStatement also closes
    // any open cursor.
    m_impl->DropStatement();
    m_impl->Bind(nullptr);
}

void TFbQuery::TImpl::Bind(TFbTransaction* NewTransaction)
{
    // Rebinding to the same transaction returns at once and keeps an open cursor.
    if (NewTransaction == Transaction)
        return;
    // The cursor belongs to the old transaction, so it is closed before the query moves from one
    // transaction's Queries set to the other's.
    CloseCursor();
    if (Transaction)
        Transaction->Impl()->Queries.erase(this);
    Transaction = NewTransaction;
    if (Transaction)
        Transaction->Impl()->Queries.insert(this);
}

TFbTransaction* TFbQuery::Transaction() const
{
    return m_impl->Transaction;
}

void TFbQuery::SetTransaction(TFbTransaction* Transaction)
{
    m_impl->Bind(Transaction);
}

TFbDatabase* TFbQuery::Database() const
{
    // The transaction's default database; null when no transaction is set.
    return m_impl->Transaction ? m_impl->Transaction->DefaultDatabase() : nullptr;
}

void TFbQuery::SetDatabase(TFbDatabase* Database)
{
    // This changes the default database of the whole transaction, so every query bound to it now
    // reports the new database.
    if (!m_impl->Transaction)
        throw EQmError(QStringLiteral("Запросу не назначена транзакция"));
    m_impl->Transaction->SetDefaultDatabase(Database);
}

const QString& TFbQuery::SQL() const
{
    return m_impl->Sql;
}

void TFbQuery::SetSQL(const QString& Sql)
{
    // Always closes the cursor. New text, or text never parsed yet, drops the prepared statement
    // and rebuilds the parameter list, while the same text only resets the values.
    TImpl& d = *m_impl;
    d.CloseCursor();
    if (Sql != d.Sql || d.Parsed.Sql.isEmpty()) {
        d.DropStatement();
        d.Sql = Sql;
        d.Parsed = FbParseParams(Sql);
        d.Params.clear();
        d.ParamIndex.clear();
        d.PositionParam.clear();
        for (const QString& name : d.Parsed.Names) {
            const QString key = name.toUpper();
            // Names merge case-insensitively: for "a = :X or b = :x" Parsed.Names has two entries,
            // Params one, and PositionParam is {0, 0}. An empty name gets -1 here, so unnamed
            // placeholders never merge.
            int index = name.isEmpty() ? -1 : d.ParamIndex.value(key, -1);
            if (index < 0) {
                index = static_cast<int>(d.Params.size());
                d.Params.push_back(std::unique_ptr<TFbParam>(new TFbParam(name)));
                if (!name.isEmpty())
                    d.ParamIndex.insert(key, index);
            }
            // PositionParam maps each placeholder position in the statement to its parameter;
            // EncodeInputs follows this map.
            d.PositionParam.push_back(index);
        }
    } else {
        // Same text: the statement stays prepared and every parameter goes back to NULL.
        for (auto& p : d.Params)
            p->Clear();
    }
}

int TFbQuery::ParamCount() const
{
    return static_cast<int>(m_impl->Params.size());
}

TFbParam& TFbQuery::Params(int Index)
{
    // The index counts distinct parameters, not placeholder positions.
    if (Index < 0 || Index >= ParamCount())
        throw EQmError(QStringLiteral("Нет параметра с номером ") + QString::number(Index));
    return *m_impl->Params[static_cast<size_t>(Index)];
}

TFbParam* TFbQuery::FindParam(const QString& Name)
{
    // The lookup ignores case, and unnamed parameters cannot be found by name; where ParamByName
    // throws, this returns null.
    const int index = m_impl->ParamIndex.value(Name.toUpper(), -1);
    return index < 0 ? nullptr : m_impl->Params[static_cast<size_t>(index)].get();
}

TFbParam& TFbQuery::ParamByName(const QString& Name)
{
    if (TFbParam* p = FindParam(Name))
        return *p;
    throw EQmError(QStringLiteral("Параметр \"") + Name + QStringLiteral("\" не найден"));
}

// A statement may keep the engine busy for a while (a procedure sorting its
// rows before the first, a delete of many rows): while a wait window is up,
// every statement runs on the busy worker beside the thread that keeps the
// window going (all of them there, so the engine does not hop between
// threads from one statement to the next).
void TFbQuery::ExecSQL()
{
    // Run(false) closes any cursor a select opens, so no rows are kept.
    QmBusyRun([this] { m_impl->Run(false); });
}

void TFbQuery::Open()
{
    // Run(true) leaves the first row, if there is one, as the current row.
    QmBusyRun([this] { m_impl->Run(true); });
}

bool TFbQuery::Active() const
{
    return m_impl->Active;
}

bool TFbQuery::Eof() const
{
    // True as well before any Open and after Close.
    return !m_impl->HasRow;
}

void TFbQuery::Next()
{
    if (!m_impl->Active)
        throw EQmError(QStringLiteral("Запрос не открыт"));
    // Past the last row the cursor is not asked again.
    if (m_impl->Cursor && m_impl->HasRow)
        m_impl->Fetch();
    else
        m_impl->HasRow = false;
    QmBusyTick();
}

void TFbQuery::Close()
{
    m_impl->CloseCursor();
}

int TFbQuery::RowsAffected() const
{
    return m_impl->RowsAffected;
}

int TFbQuery::FieldCount() const
{
    return static_cast<int>(m_impl->Fields.size());
}

TFbField& TFbQuery::Fields(int Index)
{
    if (Index < 0 || Index >= FieldCount())
        throw EQmError(QStringLiteral("Нет поля с номером ") + QString::number(Index));
    return *m_impl->Fields[static_cast<size_t>(Index)];
}

TFbField* TFbQuery::FindField(const QString& Name)
{
    // When two columns share a name, the first one is found (see Run).
    const int index = m_impl->FieldIndex.value(Name.toUpper(), -1);
    return index < 0 ? nullptr : m_impl->Fields[static_cast<size_t>(index)].get();
}

TFbField& TFbQuery::FieldByName(const QString& Name)
{
    if (TFbField* f = FindField(Name))
        return *f;
    throw EQmError(QStringLiteral("Поле \"") + Name + QStringLiteral("\" не найдено"));
}

// Running ---------------------------------------------------------------------------

namespace {

TFbFieldType FieldTypeOf(const TColumn& C)
{
    // Integer columns with a negative scale are reported as BCD, and text blobs (subtype 1) as
    // Memo.
    switch (C.Type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return TFbFieldType::String;
    case SQL_SHORT:
        return C.Scale < 0 ? TFbFieldType::BCD : TFbFieldType::SmallInt;
    case SQL_LONG:
        return C.Scale < 0 ? TFbFieldType::BCD : TFbFieldType::Integer;
    case SQL_INT64:
        return C.Scale < 0 ? TFbFieldType::BCD : TFbFieldType::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return TFbFieldType::Float;
    case SQL_TYPE_DATE:
        return TFbFieldType::Date;
    case SQL_TYPE_TIME:
        return TFbFieldType::Time;
    case SQL_TIMESTAMP:
        return TFbFieldType::TimeStamp;
    case SQL_BLOB:
        return C.SubType == 1 ? TFbFieldType::Memo : TFbFieldType::Blob;
    case SQL_BOOLEAN:
        return TFbFieldType::Boolean;
    default:
        return TFbFieldType::Unknown;
    }
}

bool InRange(qint64 Value, qint64 Low, qint64 High)
{
    return Value >= Low && Value <= High;
}

// Whether the parameter's value goes into column C as it is declared; Text
// receives the encoded text of a string value.
bool Fits(const TColumn& C, const TFbParam& P, QByteArray& Text)
{
    using K = TFbParam::TKind;
    // A NULL value needs no room, and a column of type SQL_NULL takes nothing, so both fit.
    if (P.Kind() == K::Null || C.Type == SQL_NULL)
        return true;
    switch (P.Kind()) {
    case K::Integer:
    case K::Int64:
    case K::Boolean:
        switch (C.Type) {
        case SQL_SHORT:
            // Scaled integer columns never take integer values as declared, and those parameters
            // are retyped instead; 70000 does not fit a SMALLINT, so it goes as LONG.
            return C.Scale == 0 && InRange(P.IntValue(), -32768, 32767);
        case SQL_LONG:
            return C.Scale == 0 && InRange(P.IntValue(), std::numeric_limits<qint32>::min(),
                                           std::numeric_limits<qint32>::max());
        case SQL_INT64:
            return C.Scale == 0;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
        // Integers and booleans may also go into floating and boolean columns, and EncodeInputs
        // converts them when it writes.
        case SQL_BOOLEAN:
            return true;
        default:
            return false;
        }
    case K::Double:
        return C.Type == SQL_FLOAT || C.Type == SQL_DOUBLE || C.Type == SQL_D_FLOAT;
    case K::String:
        if (C.Type == SQL_BLOB)
            return true;
        if (C.Type != SQL_TEXT && C.Type != SQL_VARYING)
            return false;
        // The fit is measured in encoded bytes against C.Length, not in characters; in UTF-8, 10
        // Cyrillic letters take 20 bytes.
        Text = EncodeText(P.StringValue(), C.CharSet);
        return Text.size() <= static_cast<qsizetype>(C.Length);
    case K::Date:
    case K::DateTime:
        // Any date kind may fill a DATE, TIME or TIMESTAMP column, and EncodeInputs keeps the part
        // that column needs.
        return C.Type == SQL_TYPE_DATE || C.Type == SQL_TYPE_TIME || C.Type == SQL_TIMESTAMP;
    case K::Blob:
        return C.Type == SQL_BLOB;
    case K::Null:
        break;
    }
    return true;
}

// The type a value is sent in when its column's declared type cannot take it
// as it is: the server then converts it (or refuses with its own message).
void SetNaturalType(TStatus& St, IMetadataBuilder* B, unsigned Index, const TFbParam& P)
{
    using K = TFbParam::TKind;
    unsigned type = SQL_VARYING;
    unsigned length = 0;
    int subType = 0;
    unsigned charSet = 0;
    switch (P.Kind()) {
    case K::Integer:
        type = SQL_LONG;
        length = 4;
        break;
    case K::Int64:
        type = SQL_INT64;
        length = 8;
        break;
    case K::Boolean:
        type = SQL_BOOLEAN;
        length = 1;
        break;
    case K::Double:
        type = SQL_DOUBLE;
        length = 8;
        break;
    case K::Date:
        type = SQL_TYPE_DATE;
        length = 4;
        break;
    case K::DateTime:
        type = SQL_TIMESTAMP;
        length = 8;
        break;
    case K::Blob:
        type = SQL_BLOB;
        length = 8;
        break;
    case K::String: {
        // Strings go as UTF-8 with kCsUtf8; a 40000-byte text exceeds kMaxVarchar and goes as a
        // text blob instead.
        const qsizetype bytes = P.StringValue().toUtf8().size();
        charSet = kCsUtf8;
        if (bytes <= static_cast<qsizetype>(kMaxVarchar)) {
            type = SQL_VARYING;
            // An empty string still gets length 1.
            length = static_cast<unsigned>(std::max<qsizetype>(bytes, 1));
        } else {
            type = SQL_BLOB;
            subType = 1;
            length = 8;
        }
        break;
    }
    case K::Null:
        // NULL parameters never reach here, since Fits accepts them as they are.
        return;
    }
    // Setting the low bit of the type marks the field nullable, so the null indicator EncodeInputs
    // writes is honoured.
    B->setType(St.Call(), Index, type | 1u);
    St.Check();
    B->setSubType(St.Call(), Index, subType);
    St.Check();
    B->setLength(St.Call(), Index, length);
    St.Check();
    B->setCharSet(St.Call(), Index, charSet);
    St.Check();
    B->setScale(St.Call(), Index, 0);
    St.Check();
}

} // namespace

void TFbQuery::TImpl::CloseCursor()
{
    // A successful close leaves nothing to release, so the reference is only forgotten; after a
    // failed close it is reset instead. The failure is not raised, and the flags below are cleared
    // either way.
    if (Cursor) {
        Cursor->close(Status.Call());
        if (Status.Failed())
            Cursor.Reset();
        else
            Cursor.Forget();
    }
    Active = false;
    HasRow = false;
    RowTransaction = nullptr;
}

void TFbQuery::TImpl::DropStatement()
{
    // Hands the statement back to its database (InUse false, removed from its Queries) and
    // discards the fields, which describe that statement's columns; the next Run acquires the
    // statement again and rebuilds them.
    CloseCursor();
    if (Prepared) {
        Prepared->InUse = false;
        PreparedDb->Queries.erase(this);
        Prepared = nullptr;
        PreparedDb = nullptr;
    }
    Fields.clear();
    FieldIndex.clear();
}

void TFbQuery::TImpl::Run(bool WantRows)
{
    // Order matters: checks come before any server work, the transaction starts on demand, the
    // statement is prepared or re-acquired, the placeholder count is checked, and only then are
    // inputs encoded and the statement run.
    CloseCursor();
    RowsAffected = 0;
    if (Sql.trimmed().isEmpty())
        throw EQmError(QStringLiteral("Текст запроса пуст"));
    if (!Transaction)
        throw EQmError(QStringLiteral("Запросу не назначена транзакция"));
    TFbDatabase* db = Transaction->DefaultDatabase();
    if (!db)
        throw EQmError(QStringLiteral("Транзакции не назначена база данных"));
    if (!db->Connected())
        throw EQmError(QStringLiteral("База данных не открыта"));
    db->Impl()->CheckNotGone();
    if (!Transaction->InTransaction())
        Transaction->StartTransaction();
    ITransaction* tra = Transaction->Impl()->Handle.Get();

    // A statement prepared on another database cannot run here, so a change of default database
    // prepares again.
    if (Prepared && PreparedDb != db->Impl())
        DropStatement();
    if (!Prepared) {
        Prepared = db->Impl()->Acquire(Sql, Parsed.Sql, tra);
        PreparedDb = db->Impl();
        PreparedDb->Queries.insert(this);
        for (size_t i = 0; i < Prepared->Outputs.size(); ++i) {
            const TColumn& c = Prepared->Outputs[i];
            const QString key = c.Name.toUpper();
            Fields.push_back(std::unique_ptr<TFbField>(
                new TFbField(Owner, static_cast<int>(i), c.Name, key, FieldTypeOf(c), -c.Scale)));
            // FieldIndex keeps the first column for each upper-cased name; later duplicates can be
            // reached only by number.
            if (!FieldIndex.contains(key))
                FieldIndex.insert(key, static_cast<int>(i));
        }
    }
    // PositionParam comes from the client-side parse, so a mismatch with the server's input count
    // means the two parses disagree.
    if (Prepared->Inputs.size() != PositionParam.size())
        throw EQmError(QStringLiteral("Число параметров запроса не совпадает с его текстом"));

    IMessageMetadata* inMeta = nullptr;
    unsigned char* inBuffer = nullptr;
    // OwnMeta and OwnBuffer hold a retyped input message for this call when EncodeInputs needs
    // one; otherwise the prepared InMeta and InBuffer are used.
    TRef<IMessageMetadata> ownMeta;
    TBuffer ownBuffer;
    EncodeInputs(tra, inMeta, inBuffer, ownMeta, ownBuffer);

    IStatement* statement = Prepared->Statement.Get();
    const bool select = Prepared->StatementType == isc_info_sql_stmt_select ||
                        Prepared->StatementType == isc_info_sql_stmt_select_for_upd;
    // Selects need a cursor. With ExecSQL (WantRows false) the cursor is opened and closed at
    // once, so the statement runs but no row is read.
    if (select) {
        IResultSet* cursor =
            statement->openCursor(Status.Call(), tra, inMeta, inBuffer, Prepared->OutMeta.Get(), 0);
        if (Status.Failed()) {
            // A cursor returned alongside a failure is released before raising.
            if (cursor)
                cursor->release();
            Status.Raise();
        }
        Cursor.Reset(cursor);
        Active = true;
        // ReadBlob opens blobs in this transaction, the one the rows came from.
        RowTransaction = tra;
        if (WantRows)
            Fetch();
        else
            CloseCursor();
        return;
    }
    // Other statements run in a single execute, and one with outputs writes its single result row
    // straight into OutBuffer.
    const bool hasOutput = !Prepared->Outputs.empty();
    statement->execute(Status.Call(), tra, inMeta, inBuffer,
                       hasOutput ? Prepared->OutMeta.Get() : nullptr,
                       hasOutput ? Prepared->OutBuffer.Data() : nullptr);
    Status.Check();
    const ISC_UINT64 affected = statement->getAffectedRecords(Status.Call());
    // A failure to read the count is not raised; RowsAffected stays 0.
    RowsAffected = Status.Failed() ? 0 : static_cast<int>(affected);
    Active = WantRows;
    // With Open, that single output row counts as current, and Next then ends it because there is
    // no cursor.
    HasRow = WantRows && hasOutput;
    RowTransaction = tra;
}

void TFbQuery::TImpl::Fetch()
{
    // Reads the next row into OutBuffer, which every field of the query reads. Any result other
    // than RESULT_OK ends the rows, and Status.Check raises only when the status holds an error.
    const int rc = Cursor->fetchNext(Status.Call(), Prepared->OutBuffer.Data());
    if (rc == IStatus::RESULT_OK) {
        HasRow = true;
        return;
    }
    HasRow = false;
    Status.Check();
}

void TFbQuery::TImpl::EncodeInputs(ITransaction* Tra, IMessageMetadata*& Meta,
                                   unsigned char*& Buffer, TRef<IMessageMetadata>& OwnMeta,
                                   TBuffer& OwnBuffer)
{
    // Writes every parameter into an input message in two passes. The first tests each placeholder
    // against its declared column and lists those that do not fit in others. When others is not
    // empty, a copy of the metadata is built with those fields retyped, then described into
    // ownColumns and given its own buffer. The second pass writes each value and its null flag at
    // the offsets of whichever layout was chosen.
    TPrepared& p = *Prepared;
    Meta = p.InMeta.Get();
    Buffer = p.InBuffer.Data();
    const size_t count = p.Inputs.size();
    // With no placeholders, the prepared buffers are passed on unchanged.
    if (count == 0)
        return;

    // Texts are encoded once when they go in as declared.
    std::vector<QByteArray> texts(count);
    // encoded[i] marks texts[i] as ready for the second pass.
    std::vector<char> encoded(count, 0);
    std::vector<unsigned> others;
    for (size_t i = 0; i < count; ++i) {
        const TFbParam& param = *Params[static_cast<size_t>(PositionParam[i])];
        if (!Fits(p.Inputs[i], param, texts[i]))
            others.push_back(static_cast<unsigned>(i));
        else
            encoded[i] = param.Kind() == TFbParam::TKind::String;
    }

    const std::vector<TColumn>* columns = &p.Inputs;
    std::vector<TColumn> ownColumns;
    if (!others.empty()) {
        // The builder starts from the prepared metadata, so fields not listed in others keep their
        // declared types.
        TRef<IMetadataBuilder> builder(p.InMeta->getBuilder(Status.Call()));
        Status.Check();
        for (unsigned i : others) {
            SetNaturalType(Status, builder.Get(), i,
                           *Params[static_cast<size_t>(PositionParam[i])]);
        }
        OwnMeta.Reset(builder->getMetadata(Status.Call()));
        Status.Check();
        ownColumns = DescribeMessage(Status, OwnMeta.Get());
        const unsigned length = OwnMeta->getMessageLength(Status.Call());
        Status.Check();
        OwnBuffer.Resize(length);
        Meta = OwnMeta.Get();
        Buffer = OwnBuffer.Data();
        columns = &ownColumns;
    }

    using K = TFbParam::TKind;
    for (size_t i = 0; i < count; ++i) {
        const TColumn& c = (*columns)[i];
        const TFbParam& param = *Params[static_cast<size_t>(PositionParam[i])];
        unsigned char* data = Buffer + c.Offset;
        // -1 marks NULL. The flag is written for every value, so a buffer reused from an earlier
        // run carries no stale flag.
        const short nullFlag = param.IsNull() ? -1 : 0;
        Store<short>(Buffer + c.NullOffset, nullFlag);
        if (param.IsNull() || c.Type == SQL_NULL)
            continue;
        // Integer kinds are converted to double as well, so they can fill a floating column.
        const bool isNumber = param.Kind() == K::Double;
        const double number =
            isNumber ? param.DoubleValue() : static_cast<double>(param.IntValue());
        switch (c.Type) {
        case SQL_SHORT:
            // Fits checked the range, or the column was retyped to the parameter's own width, so
            // the integer casts here lose no digits.
            Store<qint16>(data, static_cast<qint16>(param.IntValue()));
            break;
        case SQL_LONG:
            Store<qint32>(data, static_cast<qint32>(param.IntValue()));
            break;
        case SQL_INT64:
            Store<qint64>(data, param.IntValue());
            break;
        case SQL_FLOAT:
            Store<float>(data, static_cast<float>(number));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            Store<double>(data, number);
            break;
        case SQL_BOOLEAN:
            Store<unsigned char>(data, param.IntValue() != 0 ? 1 : 0);
            break;
        case SQL_TEXT: {
            const QByteArray text =
                encoded[i] ? texts[i] : EncodeText(param.StringValue(), c.CharSet);
            // CHAR is filled with blanks to its full length and then overwritten with the text,
            // which Fits has kept no longer than the column.
            std::memset(data, ' ', c.Length);
            std::memcpy(data, text.constData(), static_cast<size_t>(text.size()));
            break;
        }
        case SQL_VARYING: {
            const QByteArray text =
                encoded[i] ? texts[i] : EncodeText(param.StringValue(), c.CharSet);
            // VARCHAR takes a 2-byte length prefix followed by the bytes.
            Store<unsigned short>(data, static_cast<unsigned short>(text.size()));
            std::memcpy(data + 2, text.constData(), static_cast<size_t>(text.size()));
            break;
        }
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP: {
            ISC_DATE date = 0;
            ISC_TIME time = 0;
            // DateTimeToServer splits the day-count double; DATE keeps the date part, TIME the
            // time part, and TIMESTAMP both.
            DateTimeToServer(param.DoubleValue(), date, time);
            if (c.Type == SQL_TYPE_DATE) {
                Store<ISC_DATE>(data, date);
            } else if (c.Type == SQL_TYPE_TIME) {
                Store<ISC_TIME>(data, time);
            } else {
                ISC_TIMESTAMP ts;
                ts.timestamp_date = date;
                ts.timestamp_time = time;
                Store<ISC_TIMESTAMP>(data, ts);
            }
            break;
        }
        case SQL_BLOB: {
            // The contents are first written to a new server blob, and only its id goes into the
            // message; strings use the column's character set for text blobs and UTF-8 otherwise.
            ISC_QUAD id;
            if (param.Kind() == K::Blob)
                CreateBlob(Tra, param.BytesValue(), id);
            else
                CreateBlob(
                    Tra, EncodeText(param.StringValue(), c.SubType == 1 ? c.CharSet : kCsUtf8), id);
            Store<ISC_QUAD>(data, id);
            break;
        }
        default:
            // Any other declared type throws, naming the parameter.
            throw EQmError(QStringLiteral("Тип параметра \"") + param.Name() +
                           QStringLiteral("\" не поддерживается"));
        }
    }
}

void TFbQuery::TImpl::CreateBlob(ITransaction* Tra, const QByteArray& Bytes, ISC_QUAD& Id)
{
    // The blob is created on the statement's database within Tra, and createBlob fills Id.
    TRef<IBlob> blob(PreparedDb->Attachment->createBlob(Status.Call(), Tra, &Id, 0, nullptr));
    Status.Check();
    qsizetype done = 0;
    while (done < Bytes.size()) {
        // Bytes are written in chunks of at most FbBlobSegmentSize; an empty array makes an empty
        // blob.
        const unsigned chunk =
            static_cast<unsigned>(std::min<qsizetype>(Bytes.size() - done, FbBlobSegmentSize));
        blob->putSegment(Status.Call(), chunk, Bytes.constData() + done);
        Status.Check();
        done += chunk;
    }
    blob->close(Status.Call());
    Status.Check();
    blob.Forget();
}

QByteArray TFbQuery::TImpl::ReadBlob(const ISC_QUAD& Id)
{
    // Blobs are read in the transaction the rows came from, so this throws once the query is
    // closed.
    if (!PreparedDb || !RowTransaction)
        throw EQmError(QStringLiteral("Запрос не открыт"));
    // openBlob takes a non-const id pointer, so a local copy is passed.
    ISC_QUAD id = Id;
    TRef<IBlob> blob(
        PreparedDb->Attachment->openBlob(Status.Call(), RowTransaction, &id, 0, nullptr));
    Status.Check();
    QByteArray bytes;
    char segment[FbBlobSegmentSize];
    for (;;) {
        unsigned length = 0;
        const int rc = blob->getSegment(Status.Call(), sizeof segment, segment, &length);
        // RESULT_SEGMENT signals a partial segment, which is appended like a full one; reading
        // stops at RESULT_NO_DATA.
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            bytes.append(segment, length);
            continue;
        }
        if (rc == IStatus::RESULT_NO_DATA)
            break;
        // Any other result is an error, raised by Check.
        Status.Check();
        break;
    }
    blob->close(Status.Call());
    Status.Check();
    blob.Forget();
    return bytes;
}
