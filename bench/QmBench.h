#pragma once

// A small frame for measurements: each one is a function registered under a
// name with QM_BENCHMARK; it gets a context that makes fresh databases, times
// pieces of work and prints results.
//
//     QM_BENCHMARK(catalogue_read)
//     {
//         const QString file = Context.NewDatabase();
//         ...
//         const double ms = Context.Time([&] { ...the work... });
//         Context.Report(QStringLiteral("catalogue read"), ms);
//     }

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TFbDatabase;
class TFbQuery;

// Runs one statement of a fixture through Query, Values as its parameters
// in order.
void QmBenchExec(TFbQuery& Query, const QString& Sql, const QList<QVariant>& Values = {});

// Lets the event loop run until Done holds or TimeoutMs pass; whether Done
// came.
bool QmBenchWaitFor(const std::function<bool()>& Done, int TimeoutMs = 60000);

class TQmBenchContext
{
public:
    TQmBenchContext();

    // A new database file made from db/schema.sql (removed at the end).
    QString NewDatabase();
    // Milliseconds Work takes.
    double Time(const std::function<void()>& Work) const;
    // The fastest of Rounds runs of Work, in milliseconds (Round counts from 0).
    double Best(int Rounds, const std::function<void(int Round)>& Work) const;
    // Prints one timing.
    void Report(const QString& Label, double Ms) const;
    // Prints both timings of work done through our layer and through what it
    // stands on, and their ratio; false when the ratio is above Limit.
    bool Compare(const QString& Label, double LayerMs, double BareMs, double Limit) const;

    int Rounds = 3;

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

// Opens a database file as the default database of the commands for its
// lifetime: with the embedded engine, or through the Firebird server Server
// ("localhost/<port>", the password in QM_TEST_SERVER_PASSWORD).
class TQmBenchDatabase
{
public:
    explicit TQmBenchDatabase(const QString& File, const QString& Server = QString());
    ~TQmBenchDatabase();
    TQmBenchDatabase(const TQmBenchDatabase&) = delete;
    TQmBenchDatabase& operator=(const TQmBenchDatabase&) = delete;
    TFbDatabase* Get() { return m_database.get(); }

private:
    std::unique_ptr<TFbDatabase> m_database;
};

struct TQmBenchmark
{
    QString Name;
    std::function<void(TQmBenchContext& Context)> Run;
};

std::vector<TQmBenchmark>& QmBenchmarks();

struct TQmBenchRegistrar
{
    TQmBenchRegistrar(const char* Name, void (*Run)(TQmBenchContext&))
    {
        QmBenchmarks().push_back({QString::fromLatin1(Name), Run});
    }
};

// The body of "qm_bench --start-probe <program path>" (the program's start
// in a process of its own) and "qm_bench --attach-probe <database file>"
// (one attach in a fresh process), bench_start.cpp.
int QmBenchStartProbe(int argc, char** argv);

#define QM_BENCHMARK(Name)                                                                         \
    static void QmBench_##Name(TQmBenchContext& Context);                                          \
    static const TQmBenchRegistrar QmBenchRegistrar_##Name(#Name, &QmBench_##Name);                \
    static void QmBench_##Name(TQmBenchContext& Context)
