/*
 * Makes a database file for each test, connects to it and gives tests small query helpers, plus
 * tools that checksum or damage closed database files. Process-wide state lives in ProcessFiles:
 * the lock folder, set as FIREBIRD_LOCK by LockFolder before any database is used, and the
 * template folder. There, scripts build the schema and plain sample databases once, and each
 * fixture gets a copy. Each fixture keeps its file in its own temporary folder and puts its
 * connection into DefaultDatabase until its destructor restores the previous one. Folders of
 * abandoned databases stay until RemoveKeptFolders runs.
 */
#include "tests/support/QmTestDatabase.h"

#include "tests/support/QmTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

// The embedded engine's thread-local storage confuses the leak checker's scan
// of dynamic TLS blocks (it crashes at exit); the leak check itself stays on.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

namespace {

// Shared by every fixture of the process; TemplateFile and SampleFile stay empty until their
// database is first built in Template.
struct TProcessFiles
{
    QTemporaryDir Lock;
    QTemporaryDir Template;
    QString TemplateFile;
    QString SampleFile;
};

TProcessFiles& ProcessFiles()
{
    // Made on the first call, so the temporary folders appear only when a database is first
    // needed.
    static TProcessFiles files;
    return files;
}

// Runs one of the database scripts of scripts/ in the lock folder of the
// process; raises EQmError with its output when it fails.
void RunDatabaseScript(const QString& Script, const QStringList& Args)
{
    QProcess process;
    // Merged channels put the script's error messages into the text of the EQmError.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), QStringList{QmSourceDir() + Script} + Args);
    // Fails on a two-minute timeout, on a crash or on a non-zero exit code.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw EQmError(QStringLiteral("The test database cannot be made: ") +
                       QString::fromLocal8Bit(process.readAll()));
}

} // namespace

QString TQmTestDatabase::Server()
{
    return qEnvironmentVariable("QM_TEST_SERVER");
}

QString TQmTestDatabase::ConnectionNameOf(const QString& FileName)
{
    const QString server = Server();
    // With QM_TEST_SERVER "localhost/3050", the file /tmp/a/test.fdb becomes
    // "localhost/3050:/tmp/a/test.fdb"; without a server the plain path is used.
    return server.isEmpty() ? FileName : server + QLatin1Char(':') + FileName;
}

QStringList TQmTestDatabase::ConnectionParams()
{
    QStringList params{QStringLiteral("user_name=SYSDBA")};
    if (!Server().isEmpty())
        params << QStringLiteral("password=") + qEnvironmentVariable("QM_TEST_SERVER_PASSWORD");
    params << QStringLiteral("lc_ctype=UTF8");
    return params;
}

std::unique_ptr<TFbDatabase> TQmTestDatabase::Connect(const QString& Name)
{
    auto database = std::make_unique<TFbDatabase>();
    database->DatabaseName = Name;
    database->Params = ConnectionParams();
    database->Open();
    return database;
}

void TQmTestDatabase::OnOtherWorkplace(const std::function<void()>& Work) const
{
    TFbDatabase* const own = DefaultDatabase;
    const std::unique_ptr<TFbDatabase> other = OtherConnection();
    DefaultDatabase = other.get();
    // The guard is declared after other, so on every way out DefaultDatabase is restored before
    // the second connection is destroyed and never points at a freed one.
    const auto restore = qScopeGuard([own] { DefaultDatabase = own; });
    Work();
}

QString TQmTestDatabase::LockFolder()
{
    // A function-local static is initialised once per process, so the variable is set and the
    // environment prepared only on the first call.
    static const QString folder = [] {
        // Set before the client library is first used in this process.
        const QString path = ProcessFiles().Lock.path();
        qputenv("FIREBIRD_LOCK", QFile::encodeName(path));
        FbPrepareEnvironment();
        return path;
    }();
    return folder;
}

void TQmTestDatabase::CreateDatabaseFile(const QString& FileName)
{
    // Called first so that FIREBIRD_LOCK is already in the environment the script's process
    // inherits.
    LockFolder();
    TProcessFiles& files = ProcessFiles();
    // The schema script runs only for the first database of the process; later fixtures copy its
    // file.
    if (files.TemplateFile.isEmpty()) {
        const QString target = files.Template.filePath(QStringLiteral("schema.fdb"));
        RunDatabaseScript(QStringLiteral("/scripts/create-db.sh"),
                          {target, QmSourceDir() + QStringLiteral("/db/schema.sql")});
        files.TemplateFile = target;
    }
    // QFile::copy does not overwrite an existing file, so any old file at FileName is removed
    // first.
    QFile::remove(FileName);
    if (!QFile::copy(files.TemplateFile, FileName))
        throw EQmError(QStringLiteral("The test database cannot be copied to ") + FileName);
    QFile::setPermissions(FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TQmTestDatabase::TQmTestDatabase(bool Open) : TQmTestDatabase(&CreateDatabaseFile, Open) {}

std::unique_ptr<TQmTestDatabase> TQmTestDatabase::Sample(const QStringList& ExtraScripts)
{
    // ExtraScripts is captured by reference; the lambda runs only inside the constructor call
    // below, while the argument still exists.
    const auto create = [&ExtraScripts](const QString& FileName) {
        LockFolder();
        QFile::remove(FileName);
        // With extra scripts each sample may differ, so it is built anew at FileName and never
        // cached.
        if (!ExtraScripts.isEmpty()) {
            RunDatabaseScript(QStringLiteral("/scripts/create-sample-db.sh"),
                              QStringList{FileName} + ExtraScripts);
            return;
        }
        // The plain sample is made once per process, then copied.
        TProcessFiles& files = ProcessFiles();
        if (files.SampleFile.isEmpty()) {
            const QString target = files.Template.filePath(QStringLiteral("sample.fdb"));
            RunDatabaseScript(QStringLiteral("/scripts/create-sample-db.sh"), {target});
            files.SampleFile = target;
        }
        if (!QFile::copy(files.SampleFile, FileName))
            throw EQmError(QStringLiteral("The sample database cannot be copied to ") + FileName);
        QFile::setPermissions(FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    // The constructor is private, so std::make_unique could not call it; new is used instead.
    return std::unique_ptr<TQmTestDatabase>(new TQmTestDatabase(create, true));
}

TQmTestDatabase::TQmTestDatabase(const std::function<void(const QString&)>& Create, bool Open)
    : m_fileName(m_dir.filePath(QStringLiteral("test.fdb"))),
      m_entry(std::make_unique<TQmIBDatabase>())
{
    // The file is made before DefaultDatabase is touched, so a Create that throws leaves the
    // global as it was.
    Create(m_fileName);
    m_entry->Database->DatabaseName = ConnectionName();
    m_entry->Database->Params = ConnectionParams();
    m_previousDefault = DefaultDatabase;
    DefaultDatabase = m_entry->Database.get();
    if (Open)
        this->Open();
}

namespace {

// The folders of databases this process abandoned (see ~TQmTestDatabase).
QStringList& KeptFolders()
{
    static QStringList folders;
    return folders;
}

} // namespace

TQmTestDatabase::~TQmTestDatabase()
{
    m_entry->Disconnect();
    // Restored only while the default is still this fixture's connection, since a fixture made
    // later may have replaced it.
    if (DefaultDatabase == m_entry->Database.get())
        DefaultDatabase = m_previousDefault;
    // The engine keeps an abandoned database for the rest of the process,
    // known by the file's identity (device and inode), and refuses to attach
    // to it again; a later test's new file could get the freed inode. So the
    // file stays until the process ends (RemoveKeptFolders).
    if (FbAnyAbandoned()) {
        m_dir.setAutoRemove(false);
        KeptFolders() << m_dir.path();
    }
}

void TQmTestDatabase::RemoveKeptFolders()
{
    // std::as_const keeps the loop from detaching the shared list.
    for (const QString& folder : std::as_const(KeptFolders()))
        QDir(folder).removeRecursively();
    KeptFolders().clear();
    // A process that abandoned a database ends without static destructors
    // (FbExitIfAbandoned): its lock and template folders go now.
    if (FbAnyAbandoned()) {
        ProcessFiles().Lock.remove();
        ProcessFiles().Template.remove();
    }
}

void TQmTestDatabase::Open()
{
    if (!Database()->Connected())
        Database()->Open();
}

void TQmTestDatabase::Close()
{
    Database()->Close();
}

namespace {

void BindAll(TFbQuery& Query, const QVariantList& Params)
{
    // Binds only as many values as both sides have: extra values are ignored and extra parameters
    // stay unbound.
    for (int i = 0; i < Query.ParamCount() && i < Params.size(); ++i)
        Query.Params(i).SetAsVariant(Params.at(i));
}

} // namespace

void TQmTestDatabase::Exec(const QString& Sql, const QVariantList& Params) const
{
    TFbTransaction transaction(Database());
    TFbQuery query(&transaction);
    query.SetSQL(Sql);
    BindAll(query, Params);
    // If ExecSQL raises, Commit is skipped and the exception leaves the function.
    query.ExecSQL();
    transaction.Commit();
}

QVariant QmFieldValue(TFbField& Field)
{
    // NULL is checked before the type, so a NULL of any type gives an invalid variant.
    if (Field.IsNull())
        return QVariant();
    switch (Field.DataType()) {
    case TFbFieldType::String:
    case TFbFieldType::Memo:
        return Field.AsString();
    case TFbFieldType::SmallInt:
    case TFbFieldType::Integer:
        return Field.AsInteger();
    case TFbFieldType::LargeInt:
        return Field.AsInt64();
    case TFbFieldType::Float:
    case TFbFieldType::BCD:
        return Field.AsDouble();
    case TFbFieldType::Date:
    case TFbFieldType::Time:
    case TFbFieldType::TimeStamp:
        return Field.AsDateTime();
    case TFbFieldType::Boolean:
        return Field.AsBoolean();
    case TFbFieldType::Blob:
        return Field.AsBytes();
    // Unknown, like any type not listed, ends in an invalid variant.
    case TFbFieldType::Unknown:
        break;
    }
    return QVariant();
}

QList<QVariantList> TQmTestDatabase::Rows(const QString& Sql, const QVariantList& Params) const
{
    TFbTransaction transaction(Database());
    TFbQuery query(&transaction);
    query.SetSQL(Sql);
    BindAll(query, Params);
    query.Open();
    QList<QVariantList> rows;
    // Each row gets one value per field of the query, in field order.
    while (!query.Eof()) {
        QVariantList row;
        for (int i = 0; i < query.FieldCount(); ++i)
            row.append(QmFieldValue(query.Fields(i)));
        rows.append(row);
        query.Next();
    }
    query.Close();
    transaction.Commit();
    return rows;
}

QVariant TQmTestDatabase::Value(const QString& Sql, const QVariantList& Params) const
{
    const QList<QVariantList> rows = Rows(Sql, Params);
    // An invalid variant both when no row comes back and when the first row has no field.
    if (rows.isEmpty() || rows.first().isEmpty())
        return QVariant();
    return rows.first().first();
}

int TQmTestDatabase::RelationId(const QString& Table) const
{
    // For a table that is not found the value is invalid, and toInt gives 0.
    return Value(QStringLiteral("SELECT rdb$relation_id FROM rdb$relations WHERE "
                                "rdb$relation_name = :t"),
                 {Table})
        .toInt();
}

QStringList TQmTestDatabase::PageSums(const QString& FileName)
{
    // The page size is fixed here, not read from the file. A short last page still gets its own
    // sum, so 20000 bytes give three sums.
    constexpr qsizetype PageSize = 8192;
    QStringList sums;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return sums;
    const QByteArray data = file.readAll();
    for (qsizetype at = 0; at < data.size(); at += PageSize)
        sums << QString::fromLatin1(
            QCryptographicHash::hash(data.mid(at, PageSize), QCryptographicHash::Sha1).toHex());
    return sums;
}

int TQmTestDatabase::DamageRows(const QString& FileName, int RelationId)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray data = file.readAll();
    // Reads two bytes little-endian: the bytes 0x00 then 0x20 give 8192.
    const auto u16 = [&data](qsizetype At) {
        return static_cast<int>(static_cast<uchar>(data[At]) |
                                (static_cast<uchar>(data[At + 1]) << 8));
    };
    // The page size is in the header page; a data page (type 5) names its
    // relation and lists its rows (offset and length) after a 24-byte head.
    const int pageSize = u16(16);
    constexpr int DataPage = 5;
    constexpr int RecordHeader = 16;
    int damaged = 0;
    // A page size of 0 ends the loop at once, and a partial page at the end of the file is never
    // read.
    for (qsizetype page = 0; pageSize > 0 && page + pageSize <= data.size(); page += pageSize) {
        if (data[page] != DataPage || u16(page + 20) != RelationId)
            continue;
        const int count = u16(page + 22);
        for (int row = 0; row < count; ++row) {
            const int offset = u16(page + 24 + 4 * row);
            const int length = u16(page + 26 + 4 * row);
            // Rows with no data behind their header, or reaching past the end of the page, are
            // left alone.
            if (length <= RecordHeader || offset + length > pageSize)
                continue;
            // 0x7F starts a run of 127 literal bytes: the row no longer fits.
            for (int k = offset + RecordHeader; k < offset + length; ++k)
                data[page + k] = '\x7f';
            ++damaged;
        }
    }
    // The whole buffer is written back from the start, so the file keeps its size.
    file.seek(0);
    file.write(data);
    return damaged;
}
