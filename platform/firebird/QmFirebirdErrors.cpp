// The engine's error codes the program tells apart, each with its class.
//
// The damage rows were found by opening copies of a database whose pages
// were overwritten (whole pages, system pages, rows cut) or whose file was
// cut short: the engine says so at the open or at the first read of such a
// page, under these codes.

#include "platform/firebird/QmFirebird.h"

#include <QSet>
#include <cerrno>
#include <firebird/Interface.h>
#include <iberror.h>

namespace {

using C = TFbErrorClass;

// isc_io_error carries the operation, the file name and the system's error.
bool NoSuchFile(const EFbError& Error)
{
    if (Error.OsError() == ENOENT || Error.OsError() == ENOTDIR)
        return true;
    // Through a server the system's error arrives as its text only (a Linux
    // or a Windows server).
    static const QStringList texts = {QStringLiteral("No such file or directory"),
                                      QStringLiteral("Not a directory"),
                                      QStringLiteral("The system cannot find the file specified."),
                                      QStringLiteral("The system cannot find the path specified.")};
    for (const QString& argument : Error.Arguments())
        if (texts.contains(argument.trimmed(), Qt::CaseInsensitive))
            return true;
    return false;
}

bool AccessDenied(const EFbError& Error)
{
    return Error.OsError() == EACCES || Error.OsError() == EPERM || Error.OsError() == EROFS;
}

// A file shorter than its own header says it is: the read of a page past
// its end fails ("read", then "File size is less than expected").
bool ReadFailed(const EFbError& Error)
{
    return !Error.Arguments().isEmpty() && Error.Arguments().first() == QLatin1String("read");
}

bool HasArgument(const EFbError& Error, const char* Text)
{
    for (const QString& argument : Error.Arguments())
        if (argument.trimmed() == QLatin1String(Text))
            return true;
    return false;
}

// A row the statement changes was deleted by another transaction that
// committed meanwhile (read committed): said only in a text of the engine's
// own, under the code of a free-form message.
bool ErasedRecord(const EFbError& Error)
{
    return HasArgument(Error, "cannot update erased record");
}

bool FileTooShort(const EFbError& Error)
{
    return HasArgument(Error, "File size is less than expected");
}

// A character set every database has is missing: its system tables are
// damaged. (A name of the settings that no engine knows is a setting's
// fault, not the database's.)
bool BuiltInCharSet(const EFbError& Error)
{
    static const QSet<QString> builtIn = {
        QStringLiteral("NONE"),    QStringLiteral("OCTETS"),  QStringLiteral("ASCII"),
        QStringLiteral("UTF8"),    QStringLiteral("UNICODE_FSS"), QStringLiteral("WIN1250"),
        QStringLiteral("WIN1251"), QStringLiteral("WIN1252"), QStringLiteral("ISO8859_1"),
        QStringLiteral("ISO8859_5"), QStringLiteral("KOI8R"), QStringLiteral("KOI8U"),
        QStringLiteral("DOS866")};
    for (const QString& argument : Error.Arguments())
        if (builtIn.contains(argument.trimmed().toUpper()))
            return true;
    return false;
}

} // namespace

const std::vector<TFbCodeClass>& FbErrorCodeTable()
{
    static const std::vector<TFbCodeClass> table = {
        // Damage: the file cannot be trusted any more.
        {isc_bug_check, C::Damage, nullptr},         // internal consistency check
        {isc_db_corrupt, C::Damage, nullptr},        // database file appears corrupt
        {isc_badpage, C::Damage, nullptr},           // page is damaged
        {isc_badpagtyp, C::Damage, nullptr},         // page is of wrong type
        {isc_page_type_err, C::Damage, nullptr},     // wrong page type
        {isc_bad_checksum, C::Damage, nullptr},      // checksum error on a page
        {isc_badblk, C::Damage, nullptr},            // bad block
        {isc_relbadblk, C::Damage, nullptr},         // bad block of a table
        {isc_metadata_corrupt, C::Damage, nullptr},  // corrupt system table
        {isc_bad_db_format, C::Damage, nullptr},     // not a valid database
        {isc_io_read_err, C::Damage, nullptr},       // the file cannot be read
        {isc_decrypt_error, C::Damage, nullptr},     // a page appears encrypted
        {isc_no_crypt_plugin, C::Damage, nullptr},   // encrypted, no plugin to read it
        {isc_bad_crypt_key, C::Damage, nullptr},     // encrypted with an unknown key
        {isc_io_error, C::Damage, &ReadFailed},      // a read past the file's end
        {isc_random, C::Damage, &FileTooShort},      // the file is cut short
        {isc_charset_not_found, C::Damage, &BuiltInCharSet}, // system tables broken
        // The connection to the server.
        {isc_network_error, C::Network, nullptr},
        {isc_net_read_err, C::Network, nullptr},
        {isc_net_write_err, C::Network, nullptr},
        {isc_net_connect_err, C::Network, nullptr},
        {isc_net_lookup_err, C::Network, nullptr},
        {isc_conn_lost, C::Network, nullptr},
        {isc_lost_db_connection, C::Network, nullptr},
        {isc_net_server_shutdown, C::Network, nullptr},
        // Shut down on the server.
        {isc_shutdown, C::Shutdown, nullptr},
        {isc_att_shutdown, C::Shutdown, nullptr},
        {isc_shutinprog, C::Shutdown, nullptr},
        // Another Firebird version's database.
        {isc_wrong_ods, C::Incompatible, nullptr},
        {isc_badodsver, C::Incompatible, nullptr},
        // Opening.
        {isc_already_opened, C::InUse, nullptr},
        {isc_no_priv, C::NoPermission, nullptr},
        {isc_io_error, C::NoPermission, &AccessDenied},
        {isc_io_error, C::Missing, &NoSuchFile},
        {isc_login, C::LoginRefused, nullptr},
        // Writing beside another workplace.
        {isc_lock_conflict, C::Conflict, nullptr},
        {isc_update_conflict, C::Conflict, nullptr},
        {isc_deadlock, C::Conflict, nullptr},
        {isc_lock_timeout, C::Conflict, nullptr},
        {isc_random, C::Conflict, &ErasedRecord},
        {isc_foreign_key, C::MissingReference, nullptr},
        {isc_unique_key_violation, C::DuplicateKey, nullptr},
        {isc_no_dup, C::DuplicateKey, nullptr},
    };
    return table;
}

TFbErrorClass FbErrorClassOf(const EFbError& Error)
{
    TFbErrorClass found = C::Other;
    for (const TFbCodeClass& row : FbErrorCodeTable())
        if (row.Class < found && Error.HasCode(row.Code) && (!row.Applies || row.Applies(Error)))
            found = row.Class;
    return found;
}

TFbOpenFailure FbOpenFailureOf(const EFbError& Error)
{
    switch (FbErrorClassOf(Error)) {
    case C::Damage:
        return TFbOpenFailure::Damaged;
    case C::Network:
        return TFbOpenFailure::Unreachable;
    case C::Shutdown:
        return TFbOpenFailure::Shutdown;
    case C::Incompatible:
        return TFbOpenFailure::Incompatible;
    case C::InUse:
    case C::Conflict: // the locks of a database another process holds
        return TFbOpenFailure::InUse;
    case C::NoPermission:
        return TFbOpenFailure::NoPermission;
    case C::Missing:
        return TFbOpenFailure::Missing;
    case C::LoginRefused:
        return TFbOpenFailure::LoginRefused;
    case C::MissingReference:
    case C::DuplicateKey:
    case C::Other:
        break;
    }
    return TFbOpenFailure::Other;
}

TFbWriteFailure FbWriteFailureOf(const EFbError& Error)
{
    switch (FbErrorClassOf(Error)) {
    case C::Conflict:
        return TFbWriteFailure::Conflict;
    case C::MissingReference:
        return TFbWriteFailure::MissingReference;
    case C::DuplicateKey:
        return TFbWriteFailure::DuplicateKey;
    default:
        return TFbWriteFailure::Other;
    }
}

bool FbIsDamage(const EFbError& Error)
{
    return FbErrorClassOf(Error) == C::Damage;
}

bool FbIsConnectionLost(const EFbError& Error)
{
    const TFbErrorClass cls = FbErrorClassOf(Error);
    return cls == C::Network || cls == C::Shutdown;
}
