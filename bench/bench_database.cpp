// The database layer against the bare Firebird interface, doing the same work:
// single-row saves each committed on its own, and reading rows with text,
// double and blob columns into records.

#include "bench/QmBench.h"
#include "bench/QmBenchBare.h"
#include "foundation/uQmIBDatabase.h"

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

// Number of single-row saves each side makes per round, and also the stride of the key ranges:
// round r gives the bare side keys (2r+1)*1000 to (2r+1)*1000+999 and the layer keys (2r+2)*1000
// upward, so round 0 uses 1000–1999 and 2000–2999, and round 1 uses 3000–3999 and 4000–4999.
constexpr int kSaves = 1000;
// Rows FillAnswers inserts, and the count both read sides must return in database_reads.
constexpr int kRows = 10000;
// Ratio of layer time to bare time handed to Context.Compare by both benchmarks.
constexpr double kLimit = 1.2;

// Positional parameters: index 0 is idg and index 1 is title, and BareSaves reads their offsets by
// these indexes.
const char* const kSaveSql =
    "UPDATE OR INSERT INTO d_group (idg, title) VALUES (?, ?) MATCHING (idg)";
// BareRead indexes the output columns 0 to 3 in this order, and the layer command runs the same
// text.
const char* const kReadSql = "SELECT idqa, title, mark, rv_title FROM d_quest_answer";

// The bare side ---------------------------------------------------------------

void BareSaves(const QString& File, int FirstKey)
{
    // The statement is prepared in a transaction of its own, committed before the loop, so that
    // each save below can commit separately.
    TQmBenchBare bare(File);
    ITransaction* prepareIn = bare.Start(false);
    IStatement* statement =
        bare.Attachment->prepare(&bare.Status, prepareIn, 0, kSaveSql, SQL_DIALECT_V6, 0);
    bare.Check();
    prepareIn->commit(&bare.Status);
    bare.Check();
    IMessageMetadata* meta = statement->getInputMetadata(&bare.Status);
    bare.Check();
    // Offsets and null-indicator offsets come from the input metadata, because the engine decides
    // the message layout.
    const unsigned length = meta->getMessageLength(&bare.Status);
    const unsigned keyOffset = meta->getOffset(&bare.Status, 0);
    const unsigned keyNull = meta->getNullOffset(&bare.Status, 0);
    const unsigned titleOffset = meta->getOffset(&bare.Status, 1);
    const unsigned titleNull = meta->getNullOffset(&bare.Status, 1);
    // Using max_align_t elements keeps the message aligned for any field, and the +1 rounds the
    // size up: a length of 20 with 16-byte alignment gives 2 elements, which is 32 bytes.
    std::vector<std::max_align_t> buffer(length / sizeof(std::max_align_t) + 1);
    unsigned char* message = reinterpret_cast<unsigned char*>(buffer.data());
    // A null indicator of 0 marks the parameter as present.
    const short notNull = 0;
    for (int i = 0; i < kSaves; ++i) {
        const int key = FirstKey + i;
        // A VARCHAR parameter is a two-byte length followed by the bytes, which is why the text
        // goes at titleOffset + 2. "Группа 1000" is 17 UTF-8 bytes: 12 for the six Cyrillic
        // letters, 1 for the space and 4 for the digits.
        const QByteArray title = (QStringLiteral("Группа ") + QString::number(key)).toUtf8();
        const unsigned short titleLength = static_cast<unsigned short>(title.size());
        std::memcpy(message + keyOffset, &key, sizeof key);
        std::memcpy(message + keyNull, &notNull, sizeof notNull);
        std::memcpy(message + titleOffset, &titleLength, sizeof titleLength);
        std::memcpy(message + titleOffset + 2, title.constData(), titleLength);
        std::memcpy(message + titleNull, &notNull, sizeof notNull);
        // A fresh transaction for each row, committed at once, so each save pays for its own
        // commit.
        ITransaction* t = bare.Start(false);
        statement->execute(&bare.Status, t, meta, message, nullptr, nullptr);
        bare.Check();
        t->commit(&bare.Status);
        bare.Check();
    }
    meta->release();
    statement->free(&bare.Status);
    bare.Check();
}

std::unique_ptr<TQmObjectList> BareRead(const QString& File)
{
    auto list = std::make_unique<TQmObjectList>();
    TQmBenchBare bare(File);
    // One transaction spans the prepare, the cursor and every blob opened, and it is committed
    // only after the statement is freed.
    ITransaction* t = bare.Start(true);
    IStatement* statement =
        bare.Attachment->prepare(&bare.Status, t, 0, kReadSql, SQL_DIALECT_V6, 0);
    bare.Check();
    IMessageMetadata* meta = statement->getOutputMetadata(&bare.Status);
    bare.Check();
    unsigned offsets[4];
    unsigned nulls[4];
    for (unsigned i = 0; i < 4; ++i) {
        offsets[i] = meta->getOffset(&bare.Status, i);
        nulls[i] = meta->getNullOffset(&bare.Status, i);
    }
    const QString names[4] = {QStringLiteral("IDQA"), QStringLiteral("TITLE"),
                              QStringLiteral("MARK"), QStringLiteral("RV_TITLE")};
    std::vector<std::max_align_t> buffer(
        meta->getMessageLength(&bare.Status) / sizeof(std::max_align_t) + 1);
    unsigned char* row = reinterpret_cast<unsigned char*>(buffer.data());
    IResultSet* cursor = statement->openCursor(&bare.Status, t, nullptr, nullptr, meta, 0);
    bare.Check();
    // Blob data is read in pieces of up to this many bytes.
    char segment[32768];
    // A non-zero null indicator means the column is NULL.
    auto isNull = [&](int i) {
        short flag;
        std::memcpy(&flag, row + nulls[i], sizeof flag);
        return flag != 0;
    };
    // Any result other than RESULT_OK ends the loop, the end of the data included; the Check after
    // the loop then surfaces an error status.
    while (cursor->fetchNext(&bare.Status, row) == IStatus::RESULT_OK) {
        TQmObject* obj = list->Add(std::make_unique<TQmObject>());
        // A NULL id is stored as 0.
        int id = 0;
        if (!isNull(0))
            std::memcpy(&id, row + offsets[0], sizeof id);
        obj->SetAsInteger(names[0], id);
        QString title;
        if (!isNull(1)) {
            unsigned short length;
            std::memcpy(&length, row + offsets[1], sizeof length);
            title = QString::fromUtf8(reinterpret_cast<const char*>(row + offsets[1] + 2), length);
        }
        obj->SetAsString(names[1], title);
        double mark = 0;
        if (!isNull(2))
            std::memcpy(&mark, row + offsets[2], sizeof mark);
        // Rounds the mark to four decimals: 3.123456 becomes rint(31234.56) / 10000, which is
        // 3.1235.
        obj->SetAsFloat(names[2], std::rint(mark * 10000.0) / 10000.0);
        // The stream field is added even for a NULL blob, and then it holds no bytes.
        auto* stream = static_cast<TQmMemoryStream*>(
            obj->AddObject(names[3], std::make_unique<TQmMemoryStream>()));
        QByteArray bytes;
        if (!isNull(3)) {
            ISC_QUAD id;
            std::memcpy(&id, row + offsets[3], sizeof id);
            IBlob* blob = bare.Attachment->openBlob(&bare.Status, t, &id, 0, nullptr);
            bare.Check();
            for (;;) {
                unsigned got = 0;
                // RESULT_SEGMENT means the buffer held only part of a segment, so those bytes are
                // kept and reading goes on. Any other result except RESULT_OK stops the reading.
                const int rc = blob->getSegment(&bare.Status, sizeof segment, segment, &got);
                if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
                    break;
                bytes.append(segment, got);
            }
            blob->close(&bare.Status);
            bare.Check();
        }
        stream->Clear();
        stream->Write(bytes);
    }
    bare.Check();
    cursor->close(&bare.Status);
    bare.Check();
    meta->release();
    statement->free(&bare.Status);
    bare.Check();
    t->commit(&bare.Status);
    bare.Check();
    return list;
}

// Our side: commands on the command base -----------------------------------------

class TBenchGroupSaveCmd : public TDBWriteCmd
{
public:
    using TDBWriteCmd::TDBWriteCmd;
    // Set by the lambda in Execute.
    int Key = 0;

    static bool Execute(int Key)
    {
        // A false result is turned into an exception by database_saves.
        return ExecuteCmd<TBenchGroupSaveCmd>(nullptr, [&](TBenchGroupSaveCmd& C) { C.Key = Key; });
    }

protected:
    bool DoExecute() override
    {
        return RunProtected([this] {
            // Same statement as kSaveSql, with named parameters.
            SetSQL(QStringLiteral(
                "UPDATE OR INSERT INTO d_group (idg, title) VALUES (:idg, :title) MATCHING (idg)"));
            ParamByName(QStringLiteral("idg")).SetAsInteger(Key);
            ParamByName(QStringLiteral("title"))
                .SetAsString(QStringLiteral("Группа ") + QString::number(Key));
            Run();
        });
    }
};

class TBenchAnswersReadCmd : public TDBReadCmd
{
public:
    using TDBReadCmd::TDBReadCmd;
    // The caller's list, which receives one record per row. The command does not own it.
    TQmObjectList* Answers = nullptr;

    static bool Execute(TQmObjectList* Answers)
    {
        return ExecuteCmd<TBenchAnswersReadCmd>(
            nullptr, [&](TBenchAnswersReadCmd& C) { C.Answers = Answers; });
    }

protected:
    bool DoExecute() override
    {
        return RunProtected([this] {
            SetSQL(QString::fromLatin1(kReadSql));
            // Run reports whether a first row exists, and after each Next the loop goes on until
            // Eof.
            for (bool row = Run(); row; row = !Query->Eof()) {
                RecordToObject(Answers->Add(std::make_unique<TQmObject>()), Query.get());
                Query->Next();
            }
        });
    }
};

// Fills d_quest_answer with kRows answers of one task.
void FillAnswers(TFbDatabase* Database)
{
    // Every insert runs in one transaction, committed once at the end.
    TFbTransaction t(Database);
    TFbQuery q(&t);
    // A chain of parent rows, all with id 1, so that every answer can refer to quest 1.
    q.SetSQL(QStringLiteral("INSERT INTO d_section (ids) VALUES (1)"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("INSERT INTO d_quality (idq, section_id) VALUES (1, 1)"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("INSERT INTO d_crit (idc, quality_id) VALUES (1, 1)"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("INSERT INTO d_quest (idq, crit_id) VALUES (1, 1)"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("INSERT INTO d_quest_answer (idqa, quest_id, title, mark, rv_title) "
                            "VALUES (:id, 1, :title, :mark, :rv_title)"));
    // The same 600-byte blob goes into every row. Its bytes are i*31 truncated to char.
    QByteArray document(600, '\0');
    for (int i = 0; i < document.size(); ++i)
        document[i] = static_cast<char>(i * 31);
    for (int id = 1; id <= kRows; ++id) {
        q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("title"))
            .SetAsString(QStringLiteral("Ответ ребёнка номер ") + QString::number(id));
        // Marks cycle through 0.123456 to 6.123456. For example, id 10 gives 3.123456, which both
        // readers return as 3.1235.
        q.ParamByName(QStringLiteral("mark")).SetAsDouble(id % 7 + 0.123456);
        q.ParamByName(QStringLiteral("rv_title")).SetAsBlob(document);
        q.ExecSQL();
    }
    t.Commit();
}

// Opens the file as a database and points DefaultDatabase at it for the object's lifetime. The
// commands above are executed with nullptr only inside that lifetime.
class TDefaultDatabase
{
public:
    explicit TDefaultDatabase(const QString& File)
    {
        m_database.DatabaseName = File;
        m_database.Params =
            QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
        m_database.Open();
        DefaultDatabase = &m_database;
    }
    // Clears the global so it is not left pointing at the destroyed m_database.
    ~TDefaultDatabase() { DefaultDatabase = nullptr; }
    TFbDatabase* Get() { return &m_database; }

private:
    TFbDatabase m_database;
};

} // namespace

QM_BENCHMARK(database_saves)
{
    const QString file = Context.NewDatabase();
    // Each side keeps its fastest round, starting from the largest double.
    double layer = std::numeric_limits<double>::max();
    double bare = layer;
    // The two sides take turns, each on keys of its own, so neither profits
    // from running second.
    for (int round = 0; round < Context.Rounds; ++round) {
        bare = std::min(bare, Context.Time([&] { BareSaves(file, (2 * round + 1) * kSaves); }));
        layer = std::min(layer, Context.Time([&] {
            // Opening the database is inside the timed work, as constructing TQmBenchBare is
            // inside BareSaves.
            TDefaultDatabase database(file);
            for (int i = 0; i < kSaves; ++i)
                if (!TBenchGroupSaveCmd::Execute((2 * round + 2) * kSaves + i))
                    throw EQmError(QStringLiteral("a save failed"));
        }));
    }
    Context.Compare(QStringLiteral("1000 single-row UPDATE OR INSERT commits"), layer, bare,
                    kLimit);
}

QM_BENCHMARK(database_reads)
{
    const QString file = Context.NewDatabase();
    {
        TDefaultDatabase database(file);
        FillAnswers(database.Get());
    }
    int layerCount = 0;
    int bareCount = 0;
    double layer = std::numeric_limits<double>::max();
    double bare = layer;
    for (int round = 0; round < Context.Rounds; ++round) {
        // The returned list is counted and freed inside the timing.
        bare = std::min(bare, Context.Time([&] { bareCount = BareRead(file)->Count(); }));
        layer = std::min(layer, Context.Time([&] {
            TDefaultDatabase database(file);
            TQmObjectList answers;
            if (!TBenchAnswersReadCmd::Execute(&answers))
                throw EQmError(QStringLiteral("the read failed"));
            layerCount = answers.Count();
        }));
    }
    // Only the counts of the last round are checked, and both must equal kRows.
    if (layerCount != kRows || bareCount != kRows)
        throw EQmError(QStringLiteral("rows read: %1 and %2").arg(layerCount).arg(bareCount));
    Context.Compare(QStringLiteral("reading 10000 rows (text, double, blob) into records"), layer,
                    bare, kLimit);
}
