#pragma once

// The bare Firebird interface, for measuring our database layer against what
// it stands on: one attachment with one status vector, every call checked.

#include "platform/QmError.h"

#include <firebird/Interface.h>

#include <QString>

struct TQmBenchBare
{
    Firebird::IMaster* Master = Firebird::fb_get_master_interface();
    Firebird::IStatus* Raw = Master->getStatus();
    Firebird::CheckStatusWrapper Status{Raw};
    Firebird::IAttachment* Attachment = nullptr;

    explicit TQmBenchBare(const QString& File);
    ~TQmBenchBare();
    TQmBenchBare(const TQmBenchBare&) = delete;
    TQmBenchBare& operator=(const TQmBenchBare&) = delete;

    // Raises EQmError with the library's text when the last call failed.
    void Check();
    // A read-committed transaction, read-only or read-write.
    Firebird::ITransaction* Start(bool ReadOnly);
    // Runs the SELECT Sql in Transaction and fetches every row, reading the
    // bytes of every blob in it; the number of rows.
    int FetchAll(Firebird::ITransaction* Transaction, const char* Sql);
};
