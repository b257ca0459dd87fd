#pragma once

// The database layer under the SQL commands: the connections of the program
// (one of them the default database of every command), opening a connection
// from a section of the program INI, the base class of every SQL command and
// the routines the commands share: generator values, row copying into records
// and blob transfer through the two hooks.

#include "foundation/uQmGlobalsObject.h"
#include "foundation/uQmIBDatabaseHooks.h"
#include "platform/firebird/QmFirebird.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

// The generators of the schema; GenId takes no other name.
inline const QString GEN_D_SECTION_ID = QStringLiteral("GEN_D_SECTION_ID");
inline const QString GEN_D_QUALITY_ID = QStringLiteral("GEN_D_QUALITY_ID");
inline const QString GEN_D_CRIT_ID = QStringLiteral("GEN_D_CRIT_ID");
inline const QString GEN_D_QUEST_ID = QStringLiteral("GEN_D_QUEST_ID");
inline const QString GEN_D_QUEST_ANSWER_ID = QStringLiteral("GEN_D_QUEST_ANSWER_ID");
inline const QString GEN_D_SCALE_ID = QStringLiteral("GEN_D_SCALE_ID");
inline const QString GEN_D_GROUP_ID = QStringLiteral("GEN_D_GROUP_ID");
inline const QString GEN_D_PROFILE_ID = QStringLiteral("GEN_D_PROFILE_ID");
inline const QString GEN_D_CONTROL_ID = QStringLiteral("GEN_D_CONTROL_ID");

// The keys of a connection section of the program INI.
inline const QString DBNameKey = QStringLiteral("DBName");
inline const QString DBLoginKey = QStringLiteral("DBLogin");
inline const QString DBPasswordKey = QStringLiteral("DBPassword");
inline const QString DBCharSetKey = QStringLiteral("DBCharSet");
inline const QString UseCurrentDirKey = QStringLiteral("UseCurrentDir");
inline const QString CurrentDirDBNameKey = QStringLiteral("CurrentDirDBName");

// One connection of the program; it owns its database object.
class TQmIBDatabase
{
public:
    TQmIBDatabase();
    virtual ~TQmIBDatabase();
    TQmIBDatabase(const TQmIBDatabase&) = delete;
    TQmIBDatabase& operator=(const TQmIBDatabase&) = delete;

    std::unique_ptr<TFbDatabase> Database;

    // Disconnects, then opens the database from Section of the program INI;
    // true when it is open (failures are shown in the message box).
    bool Connect(const QString& Section);
    // Closes every query and transaction on the database, then the
    // connection.
    void Disconnect();
};

// The connections of the program; it frees its entries.
class TQmIBDatabaseList
{
public:
    TQmIBDatabaseList() = default;
    virtual ~TQmIBDatabaseList();
    TQmIBDatabaseList(const TQmIBDatabaseList&) = delete;
    TQmIBDatabaseList& operator=(const TQmIBDatabaseList&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    virtual TQmIBDatabase* GetItem(int Index) const;
    // Replaces entry Index (0..Count-1) and frees the one it held.
    virtual void SetItem(int Index, std::unique_ptr<TQmIBDatabase> Value);
    TQmIBDatabase* Items(int Index) const { return GetItem(Index); }

    // Appends a new entry; with IsDefault its database becomes DefaultDatabase.
    TQmIBDatabase* Add(bool IsDefault);
    // Frees every entry.
    void Clear();

private:
    std::vector<std::unique_ptr<TQmIBDatabase>> m_items;
};

// The connections of the program, created empty when the program starts.
extern TQmIBDatabaseList* DatabaseList;
// The database of every command that gets no transaction, of GenId and of
// QueryHasRows; set by TQmIBDatabaseList::Add (or by a test).
extern TFbDatabase* DefaultDatabase;

// Frees the connections (the program's end; also done when the process ends).
void FinalizeQmIBDatabase();

// The box shown when a database opens that is set read-only at the engine
// level: the program runs, but nothing it would write can be saved.
inline const QString ReadOnlyDatabaseText = QStringLiteral(
    "База данных открыта только для чтения: ответы и другие изменения не будут сохранены.");

// What the box of a failed command says, in place of the engine's text, when
// another workplace holds or changes the same rows at that moment (the
// transactions never wait), and when a row the change refers to was deleted
// meanwhile.
inline const QString WriteConflictText = QStringLiteral(
    "Эти данные в этот момент изменяются на другом рабочем месте, изменение не сохранено. "
    "Повторите его.");
inline const QString MissingReferenceText = QStringLiteral(
    "Данные, к которым относится изменение, удалены на другом рабочем месте, изменение не "
    "сохранено.");

// The one box of a database the engine has found damaged while the program
// works with it.
inline const QString DamagedDatabaseText = QStringLiteral(
    "База данных повреждена, работа с ней прекращена. Программа будет закрыта.\r\n\r\n"
    "Восстановите базу данных из последней резервной копии. Если копии нет, попросите "
    "специалиста проверить и исправить базу данных средствами Firebird (gfix, gbak).");
// The one box of a connection to the database server lost while the program
// works with it.
inline const QString ConnectionLostText = QStringLiteral(
    "Соединение с сервером базы данных потеряно, работа с базой данных прекращена. Программа "
    "будет закрыта.\r\n\r\n"
    "Изменение, которое сохранялось в этот момент, могло не сохраниться. Проверьте, работает "
    "ли сервер базы данных и есть ли связь с ним, и запустите программу снова.");

// Why all work on the database has ended.
enum class TDatabaseEnd
{
    None,
    Damaged,       // the engine found the database damaged (FbIsDamage)
    ConnectionLost // the connection to the server is gone (FbIsConnectionLost)
};

// The first failure of the engine that says the database is damaged or the
// connection to the server is lost ends all work on it: its text goes to the
// log file, the connection is abandoned at once (nothing more is asked of
// the engine, no rollback and no detach, so nothing more is written to the
// file: TFbDatabase::Abandon of Database, by default DefaultDatabase; the
// process ends through FbExitIfAbandoned), and the end handler runs once
// with the box's text, DamagedDatabaseText or ConnectionLostText (the
// program's shows it and closes the program; without a handler, the box is
// shown). From then on no
// command, GenId or QueryHasRows touches the database and no failure is said
// any more: each gives up at once without a word. True when the work has
// ended (by Error or before); false for any other failure, which its caller
// reports.
bool NoteDatabaseEnd(const std::exception& Error, TFbDatabase* Database = nullptr);
// Whether the work has ended, and why.
bool DatabaseEnded();
TDatabaseEnd DatabaseEndReason();
// Installs the end handler (empty: the box only) and returns the previous.
using TDatabaseEndHandler = std::function<void(const QString& Text)>;
TDatabaseEndHandler SetDatabaseEndHandler(TDatabaseEndHandler Handler);
// Forgets an end met (the tests' next database).
void ResetDatabaseEnd();

// The last line of the box of a database that did not open: "Причина: " and,
// in Russian, the cause (another copy of the program has it open; the file
// is damaged or no database; no permission to write the file or its folder;
// no such file; no server answering; user name or password refused; a
// database of another Firebird version; shut down on the server), else that
// the database could not be opened, the details in the log file: the
// engine's own words are never shown.
QString OpenFailureCause(const std::exception& Error);

// OpenFromIni with the program INI.
bool OpenDatabase(TFbDatabase* Database, const QString& Section);
// Opens Database with the settings of Section of FileName. Every failure is
// shown in the error box (the password never) with its cause and gives false.
// A database set read-only is opened, and a warning box says so.
bool OpenFromIni(TFbDatabase* Database, const QString& FileName, const QString& Section);

// The parameters of the commands' read transactions.
const QStringList& ReadTransactionParams();
// The parameters of the commands' write transactions.
const QStringList& WriteTransactionParams();

// The next value of the generator GeneratorName (one of the GEN_ constants) on
// DefaultDatabase, drawn in Transaction (nullptr: in one of its own, which
// costs a commit). A failure is written to the log and shown in the message
// box, then raised as EQmError: the caller's operation stops, and nothing is
// ever saved under a key it did not get.
int GenId(const QString& GeneratorName, TFbTransaction* Transaction = nullptr);

// A started write transaction on DefaultDatabase (the parameters every
// writing command uses), for work that saves many objects at once; EQmError
// when it cannot be started.
std::unique_ptr<TFbTransaction> StartWriteTransaction();

// A failure that a command run inside another one has reported already: the
// outer command rolls back and says nothing more.
class EQmReported : public EQmError
{
public:
    using EQmError::EQmError;
};

// One teacher's action that writes several rows: Body runs in one write
// transaction of its own on DefaultDatabase, whose commands it runs with
// that transaction; true from Body commits, false (the failing command has
// reported why) or any failure rolls back, so the action is stored whole or
// not at all. A failure of Body, of the start or of the commit is reported
// in the message box as a command's failure is, with Who in place of the
// class name.
bool RunInOneTransaction(const QString& Who, const std::function<bool(TFbTransaction*)>& Body);

// The text a failure is reported with: WriteConflictText or
// MissingReferenceText for those failures of the engine (whose own text then
// goes to the log file, after Who), else the failure's message.
QString DBFailureText(const EQmError& Error, const QString& Who);

// Runs the SELECT Sql, its parameters bound in order of first appearance to
// Values, in Transaction or (when empty) in a read transaction of its own on
// DefaultDatabase; true when a row came back. Any failure gives false and is
// not reported.
bool QueryHasRows(const QString& Sql, const QVariantList& Values, TFbTransaction* Transaction);

// Sql with its first "*" replaced by Fields (Sql itself when Fields is empty).
// Fields must be a plain column list (names, commas and blanks): anything else
// raises EQmError.
QString ExpandFields(const QString& Sql, const QString& Fields);

// Copies every field of the current row of Dataset into Obj, under the
// field's name, by field type (see the implementation for the rules), and
// notes the row's digest in Obj's StoredRow. The fields before FirstField are
// left out (a bulk read's routing columns).
void RecordToObject(TQmObject* Obj, TFbQuery* Dataset, int FirstField = 0);

// The blob Field into Stream, decoded by BlobReadHook when one is installed.
void ReadBlobField(TFbField& Field, TQmMemoryStream& Stream);
// Stream into the blob parameter Param, encoded by BlobWriteHook (on a copy,
// so Stream itself is unchanged) when one is installed.
void WriteBlobParam(TFbParam& Param, TQmMemoryStream& Stream);

// The base of every SQL command. A command lives for one class-level Execute:
// it runs in the caller's transaction or in one of its own. Only an own
// transaction is committed or rolled back by the command; one still active
// when the command ends is committed.
class TDBCmd
{
public:
    // ATransaction: the caller's, or nullptr for a transaction of the command's
    // own on DefaultDatabase (not started yet).
    explicit TDBCmd(TFbTransaction* ATransaction);
    virtual ~TDBCmd();
    TDBCmd(const TDBCmd&) = delete;
    TDBCmd& operator=(const TDBCmd&) = delete;

    TFbDatabase* Database = nullptr;
    std::unique_ptr<TFbQuery> Query;
    TFbTransaction* Transaction = nullptr;
    bool OwnsTransaction = false;

    virtual void ReadBlob(const QString& FieldName, TQmMemoryStream& Stream);
    virtual void SetDatabase(TFbDatabase* NewDatabase);
    virtual void SetTransactionParams() = 0;
    virtual void WriteBlob(const QString& ParamName, TQmMemoryStream& Stream);
    // The command's own work; true on success. Commands build it on
    // RunProtected, which reports every failure.
    virtual bool DoExecute() = 0;

    // Commits an own, active transaction; always true.
    bool Commit();
    // Rolls back an own, active transaction; always false.
    bool Rollback();
    // Rollback, then "Ошибка в классе <class> <Text>" to the log and the
    // message box; false.
    bool RollbackAndLog(const QString& Text);
    // A failure that ends the command: only Rollback when the work on the
    // database has ended (said once, by NoteDatabaseEnd), else
    // RollbackAndLog of its FailureText; false.
    bool RollbackAndReport(const EQmError& Error);

    TFbField& FieldByName(const QString& Name);
    TFbParam& ParamByName(const QString& Name);
    // The SQL text contains "SELECT" in any case.
    bool IsSelect() const;
    void SetSQL(const QString& Text);
    // Starts the transaction when it is not active; runs a statement (true)
    // or opens a SELECT on its first row (true when there is one).
    bool Run();

    // The command's class name as the reports show it.
    QString ClassName() const;
    // The text a failure is reported with: WriteConflictText or
    // MissingReferenceText for those failures of the engine (whose own text
    // then goes to the log file), else the failure's message.
    QString FailureText(const EQmError& Error) const;

protected:
    // The body of DoExecute: runs Body; then Commit's result. Any failure is
    // caught: RollbackAndLog of its message, false (EQmReported: rolled back
    // without a word, its command has spoken). A command that checks its
    // input raises through Check first.
    bool RunProtected(const std::function<void()>& Body);
    // Raises Message through the log (level 7, exception) when Condition is
    // false: the check of a command's input.
    static void Check(bool Condition, const QString& Message);

    // The class-level Execute of a command class TCmd: creates the command in
    // Transaction (nullptr: its own), lets Setup store the inputs, runs
    // DoExecute and frees the command on every way out. The own transaction
    // still active at the end is committed; when that commit fails, the
    // failure is reported and the result is false.
    template <class TCmd, class TSetup>
    static bool ExecuteCmd(TFbTransaction* Transaction, TSetup&& Setup)
    {
        // A database whose work has ended is touched no more.
        if (DatabaseEnded())
            return false;
        TCmd cmd(Transaction);
        Setup(cmd);
        bool result = static_cast<TDBCmd&>(cmd).DoExecute();
        if (!cmd.FinishOwnTransaction())
            result = false;
        return result;
    }

private:
    bool FinishOwnTransaction();
    std::unique_ptr<TFbTransaction> m_ownTransaction;
};

// Base of every command that only reads: a snapshot (what one read sees
// holds together, and a row's blobs stay readable while another workplace
// saves the row), no waiting, read only.
class TDBReadCmd : public TDBCmd
{
public:
    explicit TDBReadCmd(TFbTransaction* ATransaction);
    void SetTransactionParams() override;
};

// Base of every command that writes: the same, read-write.
class TDBWriteCmd : public TDBCmd
{
public:
    explicit TDBWriteCmd(TFbTransaction* ATransaction);
    void SetTransactionParams() override;
};

// The command template of every command on one object: TBase is TDBReadCmd or
// TDBWriteCmd, TObj the class of the object, TSelf the command class itself.
//
//     class TDBGroupSaveCmd : public TDBObjectCmd<TDBWriteCmd, TQmGroup, TDBGroupSaveCmd>
//     {
//     public:
//         using TDBObjectCmd::TDBObjectCmd;
//
//     protected:
//         bool DoExecute() override; // works on Object
//     };
//
//     TDBGroupSaveCmd::Execute(&group);              // in a transaction of its own
//     TDBGroupSaveCmd::Execute(&group, transaction); // in the caller's
template <class TBase, class TObj, class TSelf> class TDBObjectCmd : public TBase
{
public:
    using TBase::TBase;

    // The object read, saved or deleted; never freed by the command.
    TObj* Object = nullptr;

    static bool Execute(TObj* Object, TFbTransaction* Transaction = nullptr)
    {
        return TBase::template ExecuteCmd<TSelf>(Transaction,
                                                 [&](TSelf& Cmd) { Cmd.Object = Object; });
    }
};
