/*
 * Keeps the program's Firebird connections and the routines that run commands on them. A global
 * list owns each TQmIBDatabase, and DefaultDatabase points at the database used by transactions
 * made without one. Opening reads the path, login, password and character set from an INI section
 * and shows any failure in a message box. It then warns about a read-only database and brings an
 * earlier schema up to date. Errors that end all work (a damaged file, a lost connection) are
 * noted once in shared state by NoteDatabaseEnd; after that, the helpers and commands return
 * quietly or throw EQmReported. TDBCmd wraps a query with a borrowed transaction or one of its
 * own, and the read and write subclasses set that transaction's parameters.
 */
#include "foundation/uQmIBDatabase.h"

#include "foundation/uDBUpgradeChoiceIndex.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmIniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <cxxabi.h>
#include <typeinfo>

TQmIBDatabaseList* DatabaseList = nullptr;
TFbDatabase* DefaultDatabase = nullptr;

namespace {

// The list exists from the start of the program; FinalizeQmIBDatabase (also
// run when the application object goes) frees it while the database engine
// is still there.
std::unique_ptr<TQmIBDatabaseList> g_databaseList = [] {
    auto list = std::make_unique<TQmIBDatabaseList>();
    // Set together with the list, so DatabaseList is valid from then until FinalizeQmIBDatabase.
    DatabaseList = list.get();
    return list;
}();

// Makes Add register FinalizeQmIBDatabase with the application only once, and only after an
// application object exists.
bool g_postRoutineAdded = false;
// The first end met stays; only ResetDatabaseEnd clears it.
TDatabaseEnd g_end = TDatabaseEnd::None;
// Takes the place of the message box when set.
TDatabaseEndHandler g_endHandler;

// Goes to the file only, at level 7; nothing is written when no Logger exists.
void LogToFile(const QString& Text)
{
    if (Logger)
        Logger->LogTo(Text, 7, ltFile);
}

// A command's failure: "Ошибка в классе <Who> <Text>" to the log file and
// the message box.
void LogDBFailure(const QString& Who, const QString& Text)
{
    if (Logger)
        Logger->LogTo(QStringLiteral("Ошибка в классе ") + Who + QLatin1Char(' ') + Text, 7,
                      ltFile | ltMessageBox);
}

// Rolls Transaction back when it is active; a rollback that fails goes to the
// log file under Who, unless the database is damaged (every call is refused
// then, and that was said once already).
void RollbackLogged(TFbTransaction& Transaction, const QString& Who)
{
    if (!Transaction.InTransaction())
        return;
    try {
        Transaction.Rollback();
    } catch (const EQmError& e) {
        if (!DatabaseEnded())
            LogToFile(QStringLiteral("Ошибка в классе ") + Who + QLatin1Char(' ') + e.Message());
    }
}

} // namespace

// The end of all work on the database ----------------------------------------------

bool NoteDatabaseEnd(const std::exception& Error, TFbDatabase* Database)
{
    // Once work has ended, every error counts as part of that end: the result is true and nothing
    // is logged or shown again, so callers need not report it.
    if (g_end != TDatabaseEnd::None)
        return true;
    // Only engine errors can end the work; any other error returns false, and the caller reports
    // it.
    const auto* fbError = dynamic_cast<const EFbError*>(&Error);
    if (!fbError)
        return false;
    if (FbIsDamage(*fbError))
        g_end = TDatabaseEnd::Damaged;
    else if (FbIsConnectionLost(*fbError))
        g_end = TDatabaseEnd::ConnectionLost;
    else
        return false;
    const bool damaged = g_end == TDatabaseEnd::Damaged;
    LogToFile((damaged ? QStringLiteral("База данных повреждена: ")
                       : QStringLiteral("Соединение с сервером БД потеряно: ")) +
              fbError->Message());
    // Nothing more goes to the file, or to a server that may come back.
    if (TFbDatabase* database = Database ? Database : DefaultDatabase)
        database->Abandon();
    const QString& text = damaged ? DamagedDatabaseText : ConnectionLostText;
    // Example: a lost connection met first shows ConnectionLostText once, through the handler when
    // one is set; later errors return true silently.
    if (g_endHandler)
        g_endHandler(text);
    else
        QmMessageDlg(text, mtError, mbOK);
    return true;
}

bool DatabaseEnded()
{
    return g_end != TDatabaseEnd::None;
}

TDatabaseEnd DatabaseEndReason()
{
    return g_end;
}

TDatabaseEndHandler SetDatabaseEndHandler(TDatabaseEndHandler Handler)
{
    // The handlers are swapped, so the caller gets the previous one back and can restore it.
    std::swap(Handler, g_endHandler);
    return Handler;
}

void ResetDatabaseEnd()
{
    // Only the state is cleared; a database abandoned meanwhile stays abandoned.
    g_end = TDatabaseEnd::None;
}

// Transactions ----------------------------------------------------------------------

const QStringList& WriteTransactionParams()
{
    // Firebird parameters: read committed seeing the latest committed version, and nowait, so a
    // lock conflict fails at once instead of waiting.
    static const QStringList params = {QStringLiteral("read_committed"),
                                       QStringLiteral("rec_version"), QStringLiteral("nowait")};
    return params;
}

const QStringList& ReadTransactionParams()
{
    // A snapshot: a read committed transaction keeps no older record
    // version alive, so the blob of a row it has just fetched can be gone
    // ("BLOB not found") when another workplace saves that row meanwhile.
    static const QStringList params = {QStringLiteral("concurrency"), QStringLiteral("nowait"),
                                       QStringLiteral("read")};
    return params;
}

// Connections -----------------------------------------------------------------------

TQmIBDatabase::TQmIBDatabase() : Database(std::make_unique<TFbDatabase>()) {}

// A default pointing at this entry's database is cleared before that database is freed with the
// entry.
TQmIBDatabase::~TQmIBDatabase()
{
    if (DefaultDatabase == Database.get())
        DefaultDatabase = nullptr;
}

bool TQmIBDatabase::Connect(const QString& Section)
{
    // Any open connection is closed first; errors while closing go only to the log.
    Disconnect();
    OpenDatabase(Database.get(), Section);
    // OpenDatabase shows its own messages; the caller learns only whether the connection is open.
    return Database->Connected();
}

void TQmIBDatabase::Disconnect()
{
    try {
        Database->Close();
    } catch (const EQmError& e) {
        LogToFile(QStringLiteral("Ошибка при закрытии БД: ") + e.Message());
    }
}

TQmIBDatabaseList::~TQmIBDatabaseList()
{
    Clear();
}

TQmIBDatabase* TQmIBDatabaseList::GetItem(int Index) const
{
    // An index out of range, such as -1 or Count, throws EQmError.
    if (Index < 0 || Index >= Count())
        throw EQmError(QStringLiteral("List index out of bounds (") + QString::number(Index) +
                       QLatin1Char(')'));
    return m_items[static_cast<size_t>(Index)].get();
}

void TQmIBDatabaseList::SetItem(int Index, std::unique_ptr<TQmIBDatabase> Value)
{
    if (Index < 0 || Index >= Count())
        throw EQmError(QStringLiteral("List index out of bounds (") + QString::number(Index) +
                       QLatin1Char(')'));
    // The old entry is freed; if it held the default database, its destructor clears
    // DefaultDatabase.
    m_items[static_cast<size_t>(Index)] = std::move(Value);
}

TQmIBDatabase* TQmIBDatabaseList::Add(bool IsDefault)
{
    // Registration happens on the first Add made after the application object exists; an Add made
    // before that does not register.
    if (!g_postRoutineAdded && QCoreApplication::instance()) {
        qAddPostRoutine(FinalizeQmIBDatabase);
        g_postRoutineAdded = true;
    }
    m_items.push_back(std::make_unique<TQmIBDatabase>());
    TQmIBDatabase* entry = m_items.back().get();
    // A new default replaces the old one, and the old entry stays in the list.
    if (IsDefault)
        DefaultDatabase = entry->Database.get();
    return entry;
}

void TQmIBDatabaseList::Clear()
{
    // The last entry first, each with its database object.
    while (!m_items.empty())
        m_items.pop_back();
}

void FinalizeQmIBDatabase()
{
    // The entries are freed with the list, and the globals are set to null so nothing refers to
    // freed objects; a second call does nothing more.
    g_databaseList.reset();
    DatabaseList = nullptr;
    DefaultDatabase = nullptr;
}

// Opening ---------------------------------------------------------------------------

namespace {

void ShowError(const QString& Text)
{
    QmMessageDlg(Text, mtError, mbOK);
}

// An INI Boolean: an integer, true when not 0; anything else is Default.
bool ReadIniBool(const TQmIniFile& Ini, const QString& Section, const QString& Key, bool Default)
{
    bool ok = false;
    // Example: " 1 " gives true, "0" gives false, and "yes" or an empty value give Default.
    const int value = Ini.ReadString(Section, Key).trimmed().toInt(&ok);
    return ok ? value != 0 : Default;
}

// An open database set read-only at the engine level is said so at once, not
// by the engine's English text at the first answer stored.
void WarnWhenReadOnly(TFbDatabase& Database)
{
    bool readOnly = false;
    try {
        readOnly = Database.ReadOnly();
    } catch (const EQmError& e) {
        // When the mode cannot be read, readOnly stays false and no warning is shown.
        if (!NoteDatabaseEnd(e, &Database))
            LogToFile(QStringLiteral("Не удалось узнать режим БД ") + Database.DatabaseName +
                      QStringLiteral(": ") + e.Message());
    }
    if (readOnly)
        QmMessageDlg(ReadOnlyDatabaseText + CRLF + QStringLiteral("Путь к БД: ") +
                         Database.DatabaseName,
                     mtWarning, mbOK);
}

bool IsPasswordLine(const QString& Line)
{
    // Leading spaces and letter case do not matter: " Password=x" counts.
    return Line.trimmed().startsWith(QStringLiteral("password="), Qt::CaseInsensitive);
}

} // namespace

QString OpenFailureCause(const std::exception& Error)
{
    QString cause;
    // Engine errors get a fixed Russian cause for each kind of open failure.
    if (const auto* fbError = dynamic_cast<const EFbError*>(&Error)) {
        switch (FbOpenFailureOf(*fbError)) {
        case TFbOpenFailure::InUse:
            cause = QStringLiteral("база данных уже открыта другой копией программы.");
            break;
        case TFbOpenFailure::Damaged:
            cause = QStringLiteral("файл базы данных поврежден или не является базой данных.");
            break;
        case TFbOpenFailure::NoPermission:
            cause = QStringLiteral("нет прав на запись в файл базы данных или в его папку.");
            break;
        case TFbOpenFailure::Missing:
            cause = QStringLiteral("файл базы данных не найден.");
            break;
        case TFbOpenFailure::Unreachable:
            cause = QStringLiteral("сервер базы данных не отвечает: он не запущен, или неверно "
                                   "указаны имя компьютера или порт.");
            break;
        case TFbOpenFailure::LoginRefused:
            cause = QStringLiteral("сервер базы данных не принял имя пользователя или пароль.");
            break;
        case TFbOpenFailure::Incompatible:
            cause = QStringLiteral("файл базы данных создан другой версией Firebird.");
            break;
        case TFbOpenFailure::Shutdown:
            cause = QStringLiteral("база данных закрыта на сервере для обслуживания.");
            break;
        case TFbOpenFailure::Other:
            // The engine's own words (English) stay in the log file.
            cause = QStringLiteral("база данных не открылась, подробности записаны в журнал "
                                   "программы.");
            break;
        }
    }
    // Without an engine cause, the error's own message is used, with runs of whitespace made
    // single spaces. Every result begins with "Причина: ".
    if (cause.isEmpty()) {
        const auto* qmError = dynamic_cast<const EQmError*>(&Error);
        cause = (qmError ? qmError->Message() : QString::fromLocal8Bit(Error.what())).simplified();
    }
    return QStringLiteral("Причина: ") + cause;
}

bool OpenDatabase(TFbDatabase* Database, const QString& Section)
{
    // Always reads the program's settings file.
    return OpenFromIni(Database, SettingsFileName, Section);
}

bool OpenFromIni(TFbDatabase* Database, const QString& FileName, const QString& Section)
{
    // A missing settings file is shown, and false is returned before the database is touched.
    if (!QFileInfo::exists(FileName)) {
        ShowError(QStringLiteral("Файл с настройками БД отсутсвует!") + CRLF + FileName);
        return false;
    }
    try {
        // Thrown into the catch below, so it is reported like any other failure, with an empty
        // database name.
        if (!Database)
            throw EQmError(QStringLiteral("Не задан объект БД"));
        QString path;
        QString login;
        QString password;
        QString charSet;
        {
            // The INI object lives only in this block, so it is released before the connection is
            // made.
            const TQmIniFile ini(FileName);
            // With UseCurrentDir set, the database name is taken relative to the program folder
            // and must exist there; otherwise the name is used as written and is not checked.
            if (ReadIniBool(ini, Section, UseCurrentDirKey, false)) {
                path = AppPath + ini.ReadString(Section, CurrentDirDBNameKey);
                if (!QFileInfo::exists(path)) {
                    ShowError(QStringLiteral("Файл БД отсутсвует!") + CRLF + path);
                    return false;
                }
            } else {
                path = ini.ReadString(Section, DBNameKey);
            }
            login = ini.ReadString(Section, DBLoginKey);
            password = ini.ReadString(Section, DBPasswordKey);
            charSet = ini.ReadString(Section, DBCharSetKey);
        }
        if (Database->Connected())
            Database->Close();
        Database->DatabaseName = path;
        // The whole parameter list is replaced, so nothing from an earlier Open remains.
        Database->Params = QStringList{QStringLiteral("user_name=") + login,
                                       QStringLiteral("password=") + password,
                                       QStringLiteral("lc_ctype=") + charSet};
        Database->Open();
    } catch (const std::exception& e) {
        // The connection parameters are shown without the password line.
        QString params;
        // This is the name set so far: the new path when Open failed, the earlier one when the
        // failure came before the new path was set.
        const QString name = Database ? Database->DatabaseName : QString();
        if (Database) {
            for (const QString& line : Database->Params)
                if (!IsPasswordLine(line))
                    params += line + CRLF;
        }
        const EQmError* qmError = dynamic_cast<const EQmError*>(&e);
        // The log gets the full error text; the dialog gets the cause from OpenFailureCause.
        LogToFile(QStringLiteral("Не удалось открыть БД ") + name + QStringLiteral(": ") +
                  (qmError ? qmError->Message() : QString::fromLocal8Bit(e.what())));
        ShowError(QStringLiteral("Отсутствует подключение к БД!\r\n\r\n"
                                 "Файл настроек: %1\r\n"
                                 "Секция для загрузки параметров: %2\r\n"
                                 "Параметры подключения:\r\n"
                                 "Путь к БД: %3\r\n"
                                 "%4")
                      .arg(FileName, Section, name, params) +
                  CRLF + OpenFailureCause(e));
        return false;
    }
    WarnWhenReadOnly(*Database);
    // A database of an earlier version of the program is brought up to the
    // present schema.
    DropChoiceProfileIndex(Database);
    // A damaged database or a lost connection met on the way has ended the
    // connection (and said so): the database did not open.
    return Database->Connected();
}

// Shared routines -------------------------------------------------------------------

int GenId(const QString& GeneratorName, TFbTransaction* Transaction)
{
    // The name is written into the SQL text, so only these generators are run; any other fails
    // with "неизвестный генератор".
    static const QStringList known = {GEN_D_SECTION_ID, GEN_D_QUALITY_ID,      GEN_D_CRIT_ID,
                                      GEN_D_QUEST_ID,   GEN_D_QUEST_ANSWER_ID, GEN_D_SCALE_ID,
                                      GEN_D_GROUP_ID,   GEN_D_PROFILE_ID,      GEN_D_CONTROL_ID};
    QString error;
    // After the end of work, EQmReported signals a failure that has already been shown.
    if (DatabaseEnded())
        throw EQmReported(GeneratorName);
    if (!known.contains(GeneratorName)) {
        error = QStringLiteral("неизвестный генератор");
    } else {
        // A value drawn stays drawn whatever becomes of the transaction, so
        // the caller's one serves as well as one of our own.
        TFbTransaction own(DefaultDatabase);
        own.Params = ReadTransactionParams();
        // Uses the caller's transaction when one is given, otherwise the local one with read
        // parameters.
        TFbTransaction& transaction = Transaction ? *Transaction : own;
        try {
            TFbQuery query(&transaction);
            query.SetSQL(QStringLiteral("SELECT GEN_ID(") + GeneratorName +
                         QStringLiteral(", 1) AS id FROM rdb$database"));
            // A caller's transaction may already be active; the local one is started here.
            if (!transaction.InTransaction())
                transaction.StartTransaction();
            query.Open();
            // The field is read as upper-case "ID" because Firebird stores the unquoted alias "id"
            // in upper case.
            const int id = query.FieldByName(QStringLiteral("ID")).AsInteger();
            query.Close();
            // The caller's transaction is left for the caller to end.
            if (!Transaction)
                own.Commit();
            // Zero or a negative value is a failure, reported for example as "генератор выдал 0".
            if (id > 0)
                return id;
            error = QStringLiteral("генератор выдал ") + QString::number(id);
        } catch (const EQmError& e) {
            error = e.Message();
            // Only the local transaction is rolled back, and errors from that rollback are
            // dropped; the first error is the one reported.
            if (own.InTransaction()) {
                try {
                    own.Rollback();
                } catch (const EQmError&) {
                }
            }
            if (NoteDatabaseEnd(e))
                throw EQmReported(GeneratorName);
        }
    }
    // Every failure not already shown is logged to the file and the message box, then thrown.
    const QString message = QStringLiteral("Не удалось получить новый идентификатор (") +
                            GeneratorName + QStringLiteral("): ") + error;
    if (Logger)
        Logger->LogTo(message, 7, ltFile | ltMessageBox);
    throw EQmError(message);
}

// The caller owns the started transaction; a failure to start throws.
std::unique_ptr<TFbTransaction> StartWriteTransaction()
{
    auto transaction = std::make_unique<TFbTransaction>(DefaultDatabase);
    transaction->Params = WriteTransactionParams();
    transaction->StartTransaction();
    return transaction;
}

bool RunInOneTransaction(const QString& Who, const std::function<bool(TFbTransaction*)>& Body)
{
    if (DatabaseEnded())
        return false;
    // An error that ends the work has already been shown; any other is logged under Who, with a
    // message box.
    const auto report = [&Who](const EQmError& Error) {
        if (!NoteDatabaseEnd(Error))
            LogDBFailure(Who, DBFailureText(Error, Who));
    };
    std::unique_ptr<TFbTransaction> transaction;
    try {
        transaction = StartWriteTransaction();
    } catch (const EQmError& e) {
        report(e);
        return false;
    }
    bool done = false;
    try {
        // Body returns true to commit; false leaves the work to be rolled back below.
        done = Body(transaction.get());
        if (done)
            transaction->Commit();
    } catch (const EQmReported&) {
        done = false;
    } catch (const EQmError& e) {
        report(e);
        done = false;
    }
    // A transaction still active when it is freed would be committed.
    RollbackLogged(*transaction, Who);
    return done;
}

// True when the query yields at least one row. Any failure, including the end of work, gives
// false, the same as no rows; only an error that ends the work is noted.
bool QueryHasRows(const QString& Sql, const QVariantList& Values, TFbTransaction* Transaction)
{
    if (DatabaseEnded())
        return false;
    std::unique_ptr<TFbTransaction> own;
    try {
        TFbTransaction* transaction = Transaction;
        if (!transaction) {
            own = std::make_unique<TFbTransaction>(DefaultDatabase);
            own->Params = ReadTransactionParams();
            own->StartTransaction();
            transaction = own.get();
        }
        bool hasRows = false;
        {
            // The query lives in this block, so it is freed before the local transaction commits.
            TFbQuery query(transaction);
            query.SetSQL(Sql);
            // Values bind by position; extra values are ignored, and parameters past the last
            // value stay unset. With two parameters and three values, the first two values are
            // bound.
            const int count = std::min<int>(query.ParamCount(), static_cast<int>(Values.size()));
            for (int i = 0; i < count; ++i)
                query.Params(i).SetAsVariant(Values.at(i));
            query.Open();
            hasRows = !query.Eof();
        }
        if (own)
            own->Commit();
        return hasRows;
    } catch (const EQmError& e) {
        if (own && own->InTransaction()) {
            try {
                own->Rollback();
            } catch (const EQmError&) {
            }
        }
        NoteDatabaseEnd(e);
        return false;
    }
}

// Replaces the first '*' of Sql with Fields: "SELECT * FROM T" with "ID, NAME" gives "SELECT ID,
// NAME FROM T". A blank Fields, or a Sql without '*', leaves Sql as it is.
QString ExpandFields(const QString& Sql, const QString& Fields)
{
    if (Fields.trimmed().isEmpty())
        return Sql;
    // Only comma-separated names made of letters, digits, '_' and '$' (not first) pass; anything
    // else throws before Sql is touched.
    static const QRegularExpression columnList(
        QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_$]*(\\s*,\\s*[A-Za-z_][A-Za-z0-9_$]*)*\\s*$"));
    if (!columnList.match(Fields).hasMatch())
        throw EQmError(QStringLiteral("Недопустимый список полей: ") + Fields);
    const qsizetype star = Sql.indexOf(QLatin1Char('*'));
    if (star < 0)
        return Sql;
    return Sql.left(star) + Fields + Sql.mid(star + 1);
}

namespace {

// The bytes of a blob field, as read, into Stream, its position after them.
void ReadBlobBytes(const TFbField& Field, const QByteArray& Bytes, TQmMemoryStream& Stream)
{
    // The bytes as they came (no copy), the position after them.
    Stream.SetBytes(Bytes);
    // The stream is positioned after the bytes, as if they had just been written; the hook gets
    // the field name and may change the stream.
    Stream.SetPosition(Stream.Size());
    if (BlobReadHook)
        BlobReadHook(Field.Name(), Stream);
}

} // namespace

void RecordToObject(TQmObject* Obj, TFbQuery* Dataset, int FirstField)
{
    // The record is sized once for the row, with room for the few lines the
    // readers add after it. Each line is found by its column's key, made
    // once for the statement.
    Obj->ReserveLines(Obj->Values().Count() + Dataset->FieldCount() - FirstField + 2);
    // A digest of the row's columns from FirstField on is kept with the object.
    Obj->StoredRow = Dataset->RowDigest(FirstField);
    for (int i = FirstField; i < Dataset->FieldCount(); ++i) {
        TFbField& field = Dataset->Fields(i);
        const QString& name = field.Name();
        const QString& key = field.Key();
        switch (field.DataType()) {
        case TFbFieldType::String:
            // An empty or NULL text removes the property.
            Obj->SetKeyedString(name, key, field.AsString());
            break;
        case TFbFieldType::SmallInt:
        case TFbFieldType::Integer:
        case TFbFieldType::Boolean:
            Obj->SetKeyedString(name, key, QString::number(field.AsInteger()));
            break;
        // Example: 2.71828 becomes 27182.8, which is rounded to 27183, then divided to 2.7183.
        case TFbFieldType::Float:
        case TFbFieldType::BCD:
            // Read as a fixed-point value of four decimals (halves to even).
            Obj->SetKeyedString(name, key,
                                FloatToStr(std::rint(field.AsDouble() * 10000.0) / 10000.0));
            break;
        case TFbFieldType::Date:
        case TFbFieldType::Time:
        case TFbFieldType::TimeStamp:
            // A NULL date is no date: it must not read as the day zero
            // (30.12.1899) that a plain conversion gives.
            if (field.IsNull())
                Obj->Delete(name);
            else
                Obj->SetKeyedString(name, key, DateTimeToStr(field.AsDateTime()));
            break;
        case TFbFieldType::LargeInt:
            Obj->SetKeyedString(name, key, QString::number(field.AsInt64()));
            break;
        case TFbFieldType::Blob:
        case TFbFieldType::Memo: {
            // Into the stream the object has under the name, else a new one;
            // nothing in place of another kind of object. An empty blob is
            // an empty document, whose stream is made only when asked for.
            const QByteArray bytes = field.AsBytes();
            if (bytes.isEmpty())
                Obj->SetEmptyDocument(name);
            else if (TQmMemoryStream* stream = Obj->Stream(name))
                ReadBlobBytes(field, bytes, *stream);
            break;
        }
        // A column of unknown type leaves the property as it was.
        case TFbFieldType::Unknown:
            break;
        }
    }
}

void ReadBlobField(TFbField& Field, TQmMemoryStream& Stream)
{
    ReadBlobBytes(Field, Field.AsBytes(), Stream);
}

// When a hook is set, it works on a copy, so the caller's stream is not changed; the position is
// reset to 0 before the bytes are taken.
void WriteBlobParam(TFbParam& Param, TQmMemoryStream& Stream)
{
    std::unique_ptr<TQmMemoryStream> copy;
    TQmMemoryStream* used = &Stream;
    if (BlobWriteHook) {
        copy = std::make_unique<TQmMemoryStream>();
        copy->CopyFrom(Stream);
        BlobWriteHook(Param.Name(), *copy);
        used = copy.get();
    }
    used->SetPosition(0);
    Param.SetAsBlob(used->Bytes());
}

// TDBCmd ------------------------------------------------------------------------------

TDBCmd::TDBCmd(TFbTransaction* ATransaction) : Transaction(ATransaction)
{
    // With no transaction given, the command makes its own on DefaultDatabase and does not start
    // it; Run starts it.
    OwnsTransaction = Transaction == nullptr;
    if (OwnsTransaction) {
        m_ownTransaction = std::make_unique<TFbTransaction>(DefaultDatabase);
        Transaction = m_ownTransaction.get();
    }
    Query = std::make_unique<TFbQuery>(Transaction);
    // The database follows the transaction, whether borrowed or owned.
    Database = Transaction->DefaultDatabase();
}

TDBCmd::~TDBCmd()
{
    // The query is freed before the transaction it uses.
    Query.reset();
    if (m_ownTransaction && m_ownTransaction->InTransaction()) {
        // The work of a command that was not ended is kept.
        try {
            m_ownTransaction->Commit();
        } catch (const EQmError& e) {
            // A failed commit is noted or logged, then rolled back; errors from that rollback are
            // dropped.
            if (!NoteDatabaseEnd(e))
                LogToFile(QStringLiteral("Ошибка в классе TDBCmd ") + e.Message());
            try {
                m_ownTransaction->Rollback();
            } catch (const EQmError&) {
            }
        }
    }
}

QString TDBCmd::ClassName() const
{
    // Uses the dynamic type, so a subclass reports its own name: "ns::TFoo" gives "TFoo". When
    // demangling fails, the mangled name is used.
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
    // The class name without namespaces.
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"));
    return scope < 0 ? name : name.mid(scope + 2);
}

void TDBCmd::ReadBlob(const QString& FieldName, TQmMemoryStream& Stream)
{
    ReadBlobField(FieldByName(FieldName), Stream);
}

void TDBCmd::SetDatabase(TFbDatabase* NewDatabase)
{
    // This also changes the default database of a borrowed transaction.
    if (NewDatabase == Database)
        return;
    Database = NewDatabase;
    Transaction->SetDefaultDatabase(NewDatabase);
}

void TDBCmd::WriteBlob(const QString& ParamName, TQmMemoryStream& Stream)
{
    WriteBlobParam(ParamByName(ParamName), Stream);
}

bool TDBCmd::Commit()
{
    // Only an owned transaction is committed; a borrowed one is left for its owner to end. Always
    // true, so RunProtected can return it as success.
    if (OwnsTransaction && Transaction->InTransaction())
        Transaction->Commit();
    return true;
}

bool TDBCmd::Rollback()
{
    // Always false, so failure paths can return it directly.
    if (OwnsTransaction && Transaction->InTransaction())
        RollbackLogged(*Transaction, ClassName());
    return false;
}

bool TDBCmd::RollbackAndLog(const QString& Text)
{
    Rollback();
    // Logged under the subclass's name to the file and the message box.
    LogDBFailure(ClassName(), Text);
    return false;
}

bool TDBCmd::RollbackAndReport(const EQmError& Error)
{
    // An error that ends the work has been shown already, so it is only rolled back.
    if (NoteDatabaseEnd(Error))
        return Rollback();
    return RollbackAndLog(FailureText(Error));
}

TFbField& TDBCmd::FieldByName(const QString& Name)
{
    return Query->FieldByName(Name);
}

TFbParam& TDBCmd::ParamByName(const QString& Name)
{
    return Query->ParamByName(Name);
}

bool TDBCmd::IsSelect() const
{
    // True when "SELECT" appears anywhere in the upper-cased text.
    return UpperCase(Query->SQL()).contains(QStringLiteral("SELECT"));
}

void TDBCmd::SetSQL(const QString& Text)
{
    // An open result set is closed before the text changes.
    if (Query->Active())
        Query->Close();
    Query->SetSQL(Text);
}

bool TDBCmd::Run()
{
    if (!Transaction->InTransaction())
        Transaction->StartTransaction();
    // A statement other than SELECT is executed and counts as done; a SELECT is true only when it
    // returns a row.
    if (!IsSelect()) {
        Query->ExecSQL();
        return true;
    }
    Query->Open();
    return !Query->Eof();
}

QString TDBCmd::FailureText(const EQmError& Error) const
{
    return DBFailureText(Error, ClassName());
}

QString DBFailureText(const EQmError& Error, const QString& Who)
{
    const auto* fbError = dynamic_cast<const EFbError*>(&Error);
    QString text;
    // An error that is not an engine error counts as Other.
    switch (fbError ? FbWriteFailureOf(*fbError) : TFbWriteFailure::Other) {
    case TFbWriteFailure::Conflict:
        text = WriteConflictText;
        break;
    case TFbWriteFailure::MissingReference:
        text = MissingReferenceText;
        break;
    case TFbWriteFailure::DuplicateKey:
    case TFbWriteFailure::Other:
        // Duplicate keys and other errors give the engine's message unchanged, and it is not
        // logged here.
        return Error.Message();
    }
    // The engine's own words stay in the log file for whoever looks into it.
    LogToFile(Who + QStringLiteral(": ") + Error.Message());
    return text;
}

bool TDBCmd::RunProtected(const std::function<void()>& Body)
{
    try {
        // Body signals failure by throwing; returning counts as success and commits an owned
        // transaction.
        Body();
        return Commit();
    } catch (const EQmReported&) {
        return Rollback();
    } catch (const EQmError& e) {
        return RollbackAndReport(e);
    } catch (const std::exception& e) {
        // Any other exception is logged, unless the end of work explains it.
        if (DatabaseEnded())
            return Rollback();
        return RollbackAndLog(QString::fromLocal8Bit(e.what()));
    }
}

void TDBCmd::Check(bool Condition, const QString& Message)
{
    if (Condition)
        return;
    // Logged with ltException and thrown as EQmError, which RunProtected reports before rolling
    // back.
    if (Logger)
        Logger->Log(Message, 7, ltException);
    throw EQmError(Message);
}

bool TDBCmd::FinishOwnTransaction()
{
    // Having nothing to finish counts as success.
    if (!OwnsTransaction || !Transaction->InTransaction())
        return true;
    try {
        Query->Close();
        Transaction->Commit();
        return true;
    } catch (const EQmError& e) {
        return RollbackAndReport(e);
    }
}

TDBReadCmd::TDBReadCmd(TFbTransaction* ATransaction) : TDBCmd(ATransaction)
{
    // Only an owned transaction gets read parameters; a borrowed one keeps its own.
    if (OwnsTransaction)
        SetTransactionParams();
}

void TDBReadCmd::SetTransactionParams()
{
    if (OwnsTransaction)
        Transaction->Params = ReadTransactionParams();
}

TDBWriteCmd::TDBWriteCmd(TFbTransaction* ATransaction) : TDBCmd(ATransaction)
{
    // Likewise, only an owned transaction gets write parameters.
    if (OwnsTransaction)
        SetTransactionParams();
}

void TDBWriteCmd::SetTransactionParams()
{
    if (OwnsTransaction)
        Transaction->Params = WriteTransactionParams();
}
