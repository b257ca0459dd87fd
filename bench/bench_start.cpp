// The program's start as the teacher sees it, and the attach under it.
//
//   start_paint  starts the program 10 times on a copy of the sample
//                installation (db/schema.sql and the sample rows, the
//                sample INI files) on the X display of the run (Xvfb:
//                xvfb-run -a -s "-screen 0 1024x768x24" qm_bench start_paint)
//                and takes the time from starting the process to the end
//                of the main window's first paint. The program is this
//                executable started again with "--start-probe": it runs
//                the program's own start (RunProgram, as main.cpp does),
//                notes when the main window is shown and when its first
//                paint is done, and closes it. With QM_BENCH_APP_DIR set to
//                an application folder (scripts/run.sh's build/run/app),
//                the program starts on that installation instead (its INI
//                files and database, which no other program may have open).
//   attach       opens the sample database 10 times, each in a fresh
//                process (the engine starts with the first attach of a
//                process): the time of the attach alone.
//
// Each prints the min and the median and one line for scripts:
// "start_paint: min_ms=.. median_ms=.. shown_median_ms=..",
// "attach: min_ms=.. median_ms=..".

#include "app/shell/uQmProgram.h"
#include "app/shell/uQmTermSignals.h"
#include "app/shell/ufMain.h"
#include "bench/QmBench.h"
#include "foundation/uQmRegional.h"
#include "platform/firebird/QmFirebird.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kStarts = 10;

void Expect(bool Condition, const QString& What)
{
    if (!Condition)
        throw EQmError(QStringLiteral("start bench: ") + What);
}

// Notes the first Show of the main window and the end of its first paint,
// in milliseconds since the probe's main began, then closes the windows.
class TFirstPaint : public QObject
{
public:
    explicit TFirstPaint(const QElapsedTimer& Since) : m_since(Since) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (!Watched->isWidgetType() || m_painted)
            return false;
        auto* widget = static_cast<QWidget*>(Watched);
        if (!qobject_cast<TfMain*>(widget->window()))
            return false;
        if (Event->type() == QEvent::Show && widget->isWindow() && m_shownMs < 0)
            m_shownMs = static_cast<double>(m_since.nsecsElapsed()) / 1e6;
        if (Event->type() == QEvent::Paint) {
            m_painted = true;
            // The paint of the whole window and its flush end before the
            // next turn of the event loop.
            QTimer::singleShot(0, [this] {
                std::printf("painted %.1f shown %.1f\n",
                            static_cast<double>(m_since.nsecsElapsed()) / 1e6, m_shownMs);
                std::fflush(stdout);
                QApplication::closeAllWindows();
            });
        }
        return false;
    }

private:
    const QElapsedTimer& m_since;
    double m_shownMs = -1;
    bool m_painted = false;
};

std::pair<double, double> MinMedian(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return {Values.front(), Values[Values.size() / 2]};
}

// A copy of the sample installation in Folder, as scripts/run.sh makes it:
// the INI files of sample/, the Russian dictionary in Spell, and a database
// made from the schema and the sample rows, with the catalogue's rich texts
// when the build's qm_sampledoc is found (QM_SAMPLEDOC, else bin/ of the
// build beside this executable).
QString MakeInstallation(const QString& Folder)
{
    const QDir sample(QStringLiteral(QM_SOURCE_DIR "/sample"));
    for (const QString& name : sample.entryList(QDir::Files))
        Expect(QFile::copy(sample.filePath(name), QDir(Folder).filePath(name)),
               QStringLiteral("copying ") + name);
    QDir(Folder).mkpath(QStringLiteral("Spell"));
    for (const char* name : {"ru_RU.aff", "ru_RU.dic"})
        QFile::copy(QStringLiteral("/usr/share/hunspell/") + QLatin1String(name),
                    QDir(Folder).filePath(QStringLiteral("Spell/") + QLatin1String(name)));
    QString sampledoc = qEnvironmentVariable("QM_SAMPLEDOC");
    if (sampledoc.isEmpty())
        sampledoc = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/qm_sampledoc");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (QFile::exists(sampledoc))
        environment.insert(QStringLiteral("QM_SAMPLEDOC"), QFileInfo(sampledoc).absoluteFilePath());
    QProcess make;
    make.setProcessEnvironment(environment);
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("bash"),
               {QStringLiteral(QM_SOURCE_DIR "/scripts/create-sample-db.sh"),
                QDir(Folder).filePath(QStringLiteral("diagnostika.fdb"))});
    Expect(make.waitForFinished(180000) && make.exitCode() == 0,
           QStringLiteral("the sample database: ") + QString::fromLocal8Bit(make.readAll()));
    return QDir(Folder).filePath(QStringLiteral("diagnostika"));
}

// Runs this executable with Args and returns its output, and the
// milliseconds from starting it to the line that begins with Marker.
QByteArray RunProbe(const QStringList& Args, const QByteArray& Marker, double& ToMarkerMs)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    probe.start(QCoreApplication::applicationFilePath(), Args);
    Expect(probe.waitForStarted(30000), QStringLiteral("the probe started"));
    QByteArray output;
    ToMarkerMs = -1;
    while (ToMarkerMs < 0 && probe.waitForReadyRead(60000)) {
        while (probe.canReadLine()) {
            const QByteArray line = probe.readLine();
            output += line;
            if (line.startsWith(Marker) && ToMarkerMs < 0)
                ToMarkerMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        }
    }
    Expect(probe.waitForFinished(60000) && probe.exitCode() == 0,
           QStringLiteral("the probe ended well: ") + QString::fromLocal8Bit(output));
    output += probe.readAll();
    Expect(ToMarkerMs >= 0, QStringLiteral("the probe said ") + QString::fromLatin1(Marker));
    return output;
}

} // namespace

int QmBenchStartProbe(int argc, char** argv)
{
    QElapsedTimer since;
    since.start();
    if (argc >= 3 && std::strcmp(argv[1], "--attach-probe") == 0) {
        QCoreApplication app(argc, argv);
        TFbDatabase database;
        database.DatabaseName = QString::fromLocal8Bit(argv[2]);
        database.Params =
            QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
        QElapsedTimer attach;
        attach.start();
        database.Open();
        std::printf("attached %.2f\n", static_cast<double>(attach.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
        database.Close();
        return 0;
    }
    // As main.cpp starts the program.
    BlockTermSignals();
    QApplication app(argc, argv);
    PinRegionalSettings();
    TFirstPaint watch(since);
    app.installEventFilter(&watch);
    return RunProgram(QString::fromLocal8Bit(argv[2]));
}

QM_BENCHMARK(start_paint)
{
    (void)Context;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("  no X display: not measured (run under xvfb-run)\n");
        return;
    }
    QTemporaryDir folder;
    const QString appDir = qEnvironmentVariable("QM_BENCH_APP_DIR");
    const QString exe = appDir.isEmpty()
                            ? MakeInstallation(folder.path())
                            : QDir(appDir).absoluteFilePath(QStringLiteral("diagnostika"));
    if (!appDir.isEmpty())
        std::printf("  the installation of %s\n", qPrintable(QDir(appDir).absolutePath()));
    std::vector<double> painted;
    std::vector<double> shown;
    std::vector<double> inside;
    qputenv("QT_QPA_PLATFORM", "xcb");
    for (int start = 0; start < kStarts; ++start) {
        double ms = 0;
        const QByteArray out = RunProbe({QStringLiteral("--start-probe"), exe}, "painted", ms);
        const QList<QByteArray> words = out.mid(out.indexOf("painted")).split(' ');
        painted.push_back(ms);
        inside.push_back(words.value(1).toDouble());
        shown.push_back(words.value(3).toDouble());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto [paintMin, paintMedian] = MinMedian(painted);
    const auto [shownMin, shownMedian] = MinMedian(shown);
    const auto [insideMin, insideMedian] = MinMedian(inside);
    std::printf("  %d starts on the sample installation, min / median\n", kStarts);
    std::printf("    start to first paint           %8.1f / %8.1f ms\n", paintMin, paintMedian);
    std::printf("    main() to main window shown    %8.1f / %8.1f ms\n", shownMin, shownMedian);
    std::printf("    main() to first paint          %8.1f / %8.1f ms\n", insideMin, insideMedian);
    std::printf("start_paint: min_ms=%.1f median_ms=%.1f shown_median_ms=%.1f\n", paintMin,
                paintMedian, shownMedian);
    std::fflush(stdout);
}

QM_BENCHMARK(attach)
{
    (void)Context;
    QTemporaryDir folder;
    MakeInstallation(folder.path());
    const QString file = QDir(folder.path()).filePath(QStringLiteral("diagnostika.fdb"));
    std::vector<double> attach;
    for (int start = 0; start < kStarts; ++start) {
        double ms = 0;
        const QByteArray out = RunProbe({QStringLiteral("--attach-probe"), file}, "attached", ms);
        attach.push_back(out.mid(out.indexOf("attached") + 9).trimmed().toDouble());
    }
    const auto [min, median] = MinMedian(attach);
    std::printf("  %d attaches of the sample database, each in a new process: min %.1f ms, "
                "median %.1f ms\n",
                kStarts, min, median);
    std::printf("attach: min_ms=%.1f median_ms=%.1f\n", min, median);
    std::fflush(stdout);
}
