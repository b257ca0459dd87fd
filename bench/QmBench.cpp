/*
 * Runs the registered measurements. main picks them by name and gives each a fresh context. The
 * context makes numbered database files from the schema script, times work with QElapsedTimer and
 * prints timings or ratios. TQmBenchDatabase installs a Firebird database as the commands' default
 * for its scope. A message presenter that only prints keeps any dialog from blocking a run.
 */
#include "bench/QmBench.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "platform/firebird/QmFirebird.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <cstdio>
#include <cstring>
#include <limits>

std::vector<TQmBenchmark>& QmBenchmarks()
{
    // A function-local static, so that registrars running during static initialisation in other
    // files find the vector already constructed.
    static std::vector<TQmBenchmark> benchmarks;
    return benchmarks;
}

void QmBenchExec(TFbQuery& Query, const QString& Sql, const QList<QVariant>& Values)
{
    Query.SetSQL(Sql);
    // Parameters are bound by position: Values[0] goes to the first parameter of Sql, and so on.
    for (int i = 0; i < Values.size(); ++i)
        Query.Params(i).SetAsVariant(Values.at(i));
    Query.ExecSQL();
}

bool QmBenchWaitFor(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // Events are processed in slices of at most 10 ms, so Done is checked again at least that
    // often.
    while (!Done() && waited.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Done is asked once more, so a condition met during the last slice still counts as reached.
    return Done();
}

TQmBenchContext::TQmBenchContext() = default;

QString TQmBenchContext::NewDatabase()
{
    // The counter is pre-incremented, so the files are bench1.fdb, bench2.fdb and so on, all in
    // this context's temporary directory.
    const QString file = m_dir.filePath(QStringLiteral("bench%1.fdb").arg(++m_count));
    FbPrepareEnvironment();
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("bash"), {QStringLiteral(QM_SOURCE_DIR "/scripts/create-db.sh"), file,
                                        QStringLiteral(QM_SOURCE_DIR "/db/schema.sql")});
    // The script gets two minutes. A timeout or a non-zero exit throws with the merged stdout and
    // stderr, so the script's own message is reported.
    if (!isql.waitForFinished(120000) || isql.exitCode() != 0)
        throw EQmError(QStringLiteral("The database cannot be made: ") +
                       QString::fromLocal8Bit(isql.readAll()));
    return file;
}

double TQmBenchContext::Time(const std::function<void()>& Work) const
{
    QElapsedTimer timer;
    timer.start();
    Work();
    // Nanoseconds turned into milliseconds: 2 500 000 ns gives 2.5.
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double TQmBenchContext::Best(int Count, const std::function<void(int Round)>& Work) const
{
    // With Count 0 the loop never runs and the largest double is returned.
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < Count; ++round)
        best = std::min(best, Time([&] { Work(round); }));
    return best;
}

void TQmBenchContext::Report(const QString& Label, double Ms) const
{
    std::printf("  %-44s %10.1f ms\n", Label.toUtf8().constData(), Ms);
    std::fflush(stdout);
}

bool TQmBenchContext::Compare(const QString& Label, double LayerMs, double BareMs,
                              double Limit) const
{
    // A bare time of zero or less gives ratio 0, which always counts as within the limit. For
    // example, 12 ms against 10 ms gives 1.2, within a limit of 1.5.
    const double ratio = BareMs > 0 ? LayerMs / BareMs : 0;
    const bool within = ratio <= Limit;
    std::printf("  %s\n    our layer %10.1f ms\n    bare      %10.1f ms\n"
                "    ratio     %10.3f (limit %.2f: %s)\n",
                Label.toUtf8().constData(), LayerMs, BareMs, ratio, Limit,
                within ? "within" : "ABOVE");
    std::fflush(stdout);
    return within;
}

namespace {

// Message boxes are printed, never shown: a measurement must not wait for a
// click.
class TPrintingPresenter : public TQmMessagePresenter
{
public:
    int Present(QMessageBox& Box, TQmDialog*) override
    {
        std::fprintf(stderr, "message: %s\n", Box.text().toUtf8().constData());
        // Answers as if OK were pressed, so code waiting on a reply goes on.
        return mrOk;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The program's start, run in a process of its own (bench_start.cpp).
    if (argc >= 3 &&
        (std::strcmp(argv[1], "--start-probe") == 0 || std::strcmp(argv[1], "--attach-probe") == 0))
        return QmBenchStartProbe(argc, argv);
    // Without a platform set, the offscreen one lets the benchmarks run with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PinRegionalSettings();
    QTemporaryDir appFolder;
    SetAppFolder(appFolder.path(), QStringLiteral("qm_bench"));
    TPrintingPresenter presenter;
    SetQmMessagePresenter(&presenter);

    // With no names on the command line every benchmark runs; otherwise only those whose names are
    // listed.
    const QStringList wanted = app.arguments().mid(1);
    int failed = 0;
    for (const TQmBenchmark& b : QmBenchmarks()) {
        if (!wanted.isEmpty() && !wanted.contains(b.Name))
            continue;
        std::printf("%s\n", b.Name.toUtf8().constData());
        try {
            // Each benchmark gets its own context, so its temporary directory and database files
            // go away when it ends.
            TQmBenchContext context;
            b.Run(context);
        } catch (const EQmError& e) {
            std::printf("  failed: %s\n", e.Message().toUtf8().constData());
            ++failed;
        }
    }
    // The presenter is unhooked before the local object is destroyed, then the database and global
    // layers are finalised.
    SetQmMessagePresenter(nullptr);
    FinalizeQmIBDatabase();
    FinalizeQmGlobals();
    return failed == 0 ? 0 : 1;
}

TQmBenchDatabase::TQmBenchDatabase(const QString& File, const QString& Server)
    : m_database(std::make_unique<TFbDatabase>())
{
    // With a server the name is "<Server>:<File>", for example "localhost/<port>:<File>"; without
    // one the file is opened by the embedded engine.
    m_database->DatabaseName = Server.isEmpty() ? File : Server + QLatin1Char(':') + File;
    m_database->Params = QStringList{QStringLiteral("user_name=SYSDBA")};
    if (!Server.isEmpty())
        m_database->Params << QStringLiteral("password=") +
                                  qEnvironmentVariable("QM_TEST_SERVER_PASSWORD");
    m_database->Params << QStringLiteral("lc_ctype=UTF8");
    m_database->Open();
    DefaultDatabase = m_database.get();
}

TQmBenchDatabase::~TQmBenchDatabase()
{
    // Cleared in the destructor body, which runs before the unique_ptr member destroys the
    // database, so the global never points at a destroyed object.
    DefaultDatabase = nullptr;
}
