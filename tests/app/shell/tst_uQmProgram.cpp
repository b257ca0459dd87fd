// The program's start and shutdown, each run in a process of its own as a
// real start would be: a database that does not open gives its box and no
// main window and ends normally; a normal close writes the settings; a second
// start on a database another program has open gets the failure box.

#include "app/shell/uQmProgram.h"
#include "app/shell/ufMain.h"
#include "foundation/uQmIniFile.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <unistd.h>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kExeVariable = "QM_TEST_RUN_PROGRAM";
const char* const kFontVariable = "QM_TEST_SET_FONT_SIZE";
// Set: the child ends itself with this signal instead of closing the window.
const char* const kSignalVariable = "QM_TEST_SEND_SIGNAL";

// The program run by the child process: RunProgram for the executable path
// it was given. When the main window is on screen (placed and on its start
// tab) the font size is changed when asked and the window is closed, as a
// user would. Prints the boxes shown, whether a main window appeared and the
// exit code as JSON, then ends at once.
void RunChildProgram()
{
    QJsonObject result;
    {
        TQmRecordingPresenter presenter;
        bool mainShown = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* main = qobject_cast<TfMain*>(widget);
                if (!main || !main->isVisible() || !main->isMaximized())
                    continue;
                mainShown = true;
                watch.stop();
                if (qEnvironmentVariableIsSet(kFontVariable))
                    QmChild<QSpinBox>(main, "seFontSize")
                        ->setValue(qEnvironmentVariableIntValue(kFontVariable));
                if (qEnvironmentVariableIsSet(kSignalVariable))
                    ::kill(::getpid(), qEnvironmentVariableIntValue(kSignalVariable));
                else
                    main->close();
                return;
            }
        });
        watch.start();
        const int exitCode = RunProgram(qEnvironmentVariable(kExeVariable));
        result[QStringLiteral("exitCode")] = exitCode;
        result[QStringLiteral("mainShown")] = mainShown;
        result[QStringLiteral("boxes")] = QJsonArray::fromStringList(presenter.Texts());
    }
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
    // Ends at once, after the test run's own temporary folder has gone.
    QmTestDone();
    std::_Exit(0);
}

struct TRun
{
    bool Finished = false;
    int ExitCode = -1;
    bool MainShown = false;
    QStringList Boxes;
};

// Starts the program in a child process for the application folder Folder.
TRun RunInChild(const QString& Folder, int FontSize = 0, int Signal = 0)
{
    TRun run;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kExeVariable), Folder + QStringLiteral("/diagnostika"));
    if (FontSize > 0)
        environment.insert(QString::fromLatin1(kFontVariable), QString::number(FontSize));
    if (Signal > 0)
        environment.insert(QString::fromLatin1(kSignalVariable), QString::number(Signal));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    run.Finished = child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit &&
                   child.exitCode() == 0;
    const QJsonObject result = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    run.ExitCode = result.value(QStringLiteral("exitCode")).toInt(-1);
    run.MainShown = result.value(QStringLiteral("mainShown")).toBool();
    for (const QJsonValue& box : result.value(QStringLiteral("boxes")).toArray())
        run.Boxes << box.toString();
    return run;
}

QString IniMain(const QString& Folder, const QString& Key)
{
    return IniReadString(Folder + QStringLiteral("/diagnostika.ini"), QStringLiteral("Main"), Key);
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

public:
    TestProgram()
    {
        if (qEnvironmentVariableIsSet(kExeVariable))
            RunChildProgram();
    }

private Q_SLOTS:
    void databaseNotOpened_data();
    void databaseNotOpened();
    void normalRunWritesSettings_data();
    void normalRunWritesSettings();
    void secondStartGetsTheFailureBox();
};

void TestProgram::databaseNotOpened_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("box");
    QTest::newRow("file missing") << "[Database]\nUseCurrentDir=1\nCurrentDirDBName=absent.fdb\n"
                                  << "Файл БД отсутсвует!\r\n%1/absent.fdb";
    QTest::newRow("no section") << ""
                                << "Отсутствует подключение к БД!\r\n";
}

void TestProgram::databaseNotOpened()
{
    QFETCH(QString, section);
    QFETCH(QString, box);
    TQmTestAppFolder folder;
    folder.WriteFile(QStringLiteral("diagnostika.ini"),
                     QStringLiteral("; Настройки\n[Main]\nAccessMode=1\nDefaultFontSize=14\n\n") +
                         section);

    const TRun run = RunInChild(folder.Path());
    QVERIFY(run.Finished);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(!run.MainShown);
    QCOMPARE(run.Boxes.size(), 1);
    if (box.contains(QStringLiteral("%1")))
        QCOMPARE(run.Boxes[0], box.arg(folder.Path()));
    else
        QVERIFY2(run.Boxes[0].startsWith(box), qPrintable(run.Boxes[0]));
    // The settings were written back as they were.
    QCOMPARE(IniMain(folder.Path(), QStringLiteral("AccessMode")), QStringLiteral("1"));
    QCOMPARE(IniMain(folder.Path(), QStringLiteral("DefaultFontSize")), QStringLiteral("14"));
}

void TestProgram::normalRunWritesSettings_data()
{
    // A logout (SIGTERM) or Ctrl+C (SIGINT) once went to the database engine
    // and the program ran on; now it ends as a close of the window does.
    QTest::addColumn<int>("signal");
    QTest::newRow("window closed") << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestProgram::normalRunWritesSettings()
{
    QFETCH(int, signal);
    TQmTestAppFolder folder;
    TQmTestDatabase::CreateDatabaseFile(folder.File(QStringLiteral("diagnostika.fdb")));
    folder.WriteFile(
        QStringLiteral("diagnostika.ini"),
        QStringLiteral("[Main]\nDefaultFontSize=10\n"
                       "[Database]\nUseCurrentDir=1\nCurrentDirDBName=diagnostika.fdb\n"
                       "DBLogin=SYSDBA\nDBCharSet=UTF8\n"));

    const TRun run = RunInChild(folder.Path(), 12, signal);
    QVERIFY(run.Finished);
    QCOMPARE(run.Boxes, QStringList());
    QVERIFY(run.MainShown);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(IniMain(folder.Path(), QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
    // A run without an error leaves no log file.
    QVERIFY(QDir(folder.File(QStringLiteral("Logs")))
                .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty());
}

void TestProgram::secondStartGetsTheFailureBox()
{
    // This process has the database open, as a first start of the program
    // would; the child shares its lock folder, as two starts do.
    TQmTestDatabase db;
    TQmTestAppFolder folder;
    folder.WriteFile(QStringLiteral("diagnostika.ini"),
                     QStringLiteral("[Main]\nDefaultFontSize=9\n[Database]\nDBName=") +
                         db.FileName() + QStringLiteral("\nDBLogin=SYSDBA\nDBCharSet=UTF8\n"));

    const TRun run = RunInChild(folder.Path());
    QVERIFY(run.Finished);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(!run.MainShown);
    QCOMPARE(run.Boxes.size(), 1);
    QVERIFY2(run.Boxes[0].startsWith(QStringLiteral("Отсутствует подключение к БД!\r\n")),
             qPrintable(run.Boxes[0]));
    QVERIFY(run.Boxes[0].contains(db.FileName()));
    QCOMPARE(IniMain(folder.Path(), QStringLiteral("DefaultFontSize")), QStringLiteral("9"));

    // The first program's connection is unharmed.
    db.Exec(QStringLiteral("INSERT INTO d_group (idg) VALUES (1)"));
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM d_group")).toInt(), 1);
}

QM_TEST_MAIN(TestProgram)
#include "tst_uQmProgram.moc"
