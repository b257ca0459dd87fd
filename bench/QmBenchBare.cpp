/*
 * Drives the Firebird OO interface directly. The constructor attaches with a DPB of user and
 * character set. Start opens read-committed transactions. FetchAll prepares a SELECT, reads every
 * row and pulls every non-null blob through segments. Each step goes through the one shared status
 * wrapper and is followed by Check, which turns an error into EQmError.
 */
#include "bench/QmBenchBare.h"

#include <cstring>
#include <vector>

using namespace Firebird;

TQmBenchBare::TQmBenchBare(const QString& File)
{
    IUtil* util = Master->getUtilInterface();
    IXpbBuilder* dpb = util->getXpbBuilder(&Status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&Status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&Status, isc_dpb_lc_ctype, "UTF8");
    IProvider* provider = Master->getDispatcher();
    Attachment = provider->attachDatabase(&Status, File.toUtf8().constData(),
                                          dpb->getBufferLength(&Status), dpb->getBuffer(&Status));
    // The provider and the DPB builder are freed before Check, so they are also freed when the
    // attach failed and Check throws.
    provider->release();
    dpb->dispose();
    Check();
}

TQmBenchBare::~TQmBenchBare()
{
    if (Attachment) {
        Attachment->detach(&Status);
        // A successful detach also releases the interface; only when it fails is the reference
        // released here.
        if (Status.getState() & IStatus::STATE_ERRORS)
            Attachment->release();
    }
    Raw->dispose();
}

void TQmBenchBare::Check()
{
    if (Status.getState() & IStatus::STATE_ERRORS) {
        char text[1024];
        Master->getUtilInterface()->formatStatus(text, sizeof text, &Status);
        throw EQmError(QString::fromLocal8Bit(text));
    }
}

ITransaction* TQmBenchBare::Start(bool ReadOnly)
{
    // Both blocks ask for read committed with record versions and no wait, so a lock conflict
    // fails at once instead of blocking. The read-only one adds isc_tpb_read.
    const unsigned char write[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};
    const unsigned char read[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                                  isc_tpb_nowait, isc_tpb_read};
    ITransaction* t = ReadOnly ? Attachment->startTransaction(&Status, sizeof read, read)
                               : Attachment->startTransaction(&Status, sizeof write, write);
    Check();
    return t;
}

int TQmBenchBare::FetchAll(ITransaction* Transaction, const char* Sql)
{
    IStatement* statement = Attachment->prepare(&Status, Transaction, 0, Sql, SQL_DIALECT_V6, 0);
    Check();
    IMessageMetadata* meta = statement->getOutputMetadata(&Status);
    Check();
    std::vector<unsigned> blobs;
    std::vector<unsigned> blobNulls;
    const unsigned count = meta->getCount(&Status);
    for (unsigned i = 0; i < count; ++i) {
        // Masking the low bit drops the nullable flag of the SQL type, so both nullable and
        // non-null blob columns are found.
        if ((meta->getType(&Status, i) & ~1u) == SQL_BLOB) {
            blobs.push_back(meta->getOffset(&Status, i));
            blobNulls.push_back(meta->getNullOffset(&Status, i));
        }
    }
    Check();
    // The row buffer is counted in max_align_t units for alignment and rounded up by one unit, so
    // a 40-byte message with 16-byte units gets 48 bytes.
    std::vector<std::max_align_t> buffer(
        meta->getMessageLength(&Status) / sizeof(std::max_align_t) + 1);
    unsigned char* row = reinterpret_cast<unsigned char*>(buffer.data());
    IResultSet* cursor = statement->openCursor(&Status, Transaction, nullptr, nullptr, meta, 0);
    Check();
    char segment[32768];
    QByteArray bytes;
    int rows = 0;
    while (cursor->fetchNext(&Status, row) == IStatus::RESULT_OK) {
        ++rows;
        for (size_t b = 0; b < blobs.size(); ++b) {
            short null = 0;
            // The null indicator is a short at its own offset; a non-zero value means the blob is
            // null and has no id to open.
            std::memcpy(&null, row + blobNulls[b], sizeof null);
            if (null)
                continue;
            ISC_QUAD id;
            std::memcpy(&id, row + blobs[b], sizeof id);
            IBlob* blob = Attachment->openBlob(&Status, Transaction, &id, 0, nullptr);
            Check();
            bytes.clear();
            for (;;) {
                unsigned got = 0;
                // RESULT_SEGMENT means a partial segment, and more follows; any other result, the
                // end of the blob included, ends the read.
                const int rc = blob->getSegment(&Status, sizeof segment, segment, &got);
                if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
                    break;
                // The bytes are kept only so that the cost of copying them is part of the
                // measurement.
                bytes.append(segment, got);
            }
            blob->close(&Status);
            Check();
        }
    }
    // The fetch loop ends both at end of data and on error; Check tells them apart.
    Check();
    cursor->close(&Status);
    Check();
    meta->release();
    statement->free(&Status);
    Check();
    return rows;
}
