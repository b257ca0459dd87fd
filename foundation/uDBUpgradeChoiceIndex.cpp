/*
 * Drops the choice-profile index when the open database still has it. A committed read transaction
 * first looks the name up in rdb$indices, then a write transaction runs DROP INDEX and commits,
 * rolling back and rethrowing on failure. An error that ends the database's work is left to
 * NoteDatabaseEnd; any other failure is logged and returns false, so the drop is tried again at
 * the next open.
 */
#include "foundation/uDBUpgradeChoiceIndex.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmIBDatabase.h"

namespace {

void Log(const QString& Text)
{
    if (Logger)
        Logger->LogTo(Text, 7, ltFile);
}

bool HasIndex(TFbDatabase* Database)
{
    TFbTransaction read(Database);
    read.Params = ReadTransactionParams();
    TFbQuery query(&read);
    query.SetSQL(QStringLiteral("SELECT 1 FROM rdb$indices WHERE rdb$index_name = :name"));
    query.ParamByName(QStringLiteral("name")).SetAsString(ChoiceProfileIndexName);
    query.Open();
    const bool found = !query.Eof();
    query.Close();
    read.Commit();
    return found;
}

} // namespace

bool DropChoiceProfileIndex(TFbDatabase* Database)
{
    try {
        // No database or no connection gives false; a connected database that already lacks the
        // index gives true without opening a write transaction.
        if (!Database || !Database->Connected() || !HasIndex(Database))
            return Database && Database->Connected();
        TFbTransaction change(Database);
        change.Params = WriteTransactionParams();
        try {
            TFbQuery query(&change);
            query.SetSQL(QStringLiteral("DROP INDEX ") + ChoiceProfileIndexName);
            query.ExecSQL();
            query.Close();
            change.Commit();
        } catch (const EQmError&) {
            // The rollback runs only while the transaction is still open, and the error is
            // rethrown to the outer handler either way.
            if (change.InTransaction())
                change.Rollback();
            throw;
        }
        // Done as it should be: nothing to write (the log is for errors).
        return true;
    } catch (const EQmError& e) {
        // A damaged database or a lost connection ends the work (said once).
        if (NoteDatabaseEnd(e, Database))
            return false;
        Log(QStringLiteral("Индекс ") + ChoiceProfileIndexName +
            QStringLiteral(" не удален, он будет удален при следующем открытии БД: ") +
            e.Message());
        return false;
    }
}
