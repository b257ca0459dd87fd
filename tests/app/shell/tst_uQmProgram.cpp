// The program's start and shutdown, each run in a process of its own as a
// real start would be: a database that does not open gives its box, naming
// the cause, and no main window and ends normally (a second start on a
// database another program has open, a file cut short, a file that is no
// database, a read-only folder); a read-only database opens with a warning; a
// normal close writes the settings, and settings that cannot be written are
// reported in one box at the end.

#include "app/catalogue/ufQuality.h"
#include "app/shell/uQmProgram.h"
#include "app/shell/ufMain.h"
#include "foundation/uQmIniFile.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <linux/capability.h>
#include <memory>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char* const kExeVariable = "QM_TEST_RUN_PROGRAM";
const char* const kFontVariable = "QM_TEST_SET_FONT_SIZE";
// Set: the child ends itself with this signal instead of closing the window.
const char* const kSignalVariable = "QM_TEST_SEND_SIGNAL";
const char* const kNoOverrideVariable = "QM_TEST_NO_PERMISSION_OVERRIDE";
// Set: boxes are real modal boxes; the child sends itself this signal while
// the first one is on the screen.
const char* const kBoxSignalVariable = "QM_TEST_SIGNAL_DURING_BOX";
// Set: once the main window is shown, the catalogue tab shows all tasks of
// quality 1 (a read under the wait window) instead of closing the window.
const char* const kAllTasksVariable = "QM_TEST_SHOW_ALL_TASKS";

// The process gives up the right to read and write files whatever their
// permissions say (which root has), so a read-only folder is read-only to it
// as it is to a teacher's account.
void DropPermissionOverride()
{
    // The engine run as root hands its lock files to the firebird group and
    // sets their modes (which needs the owner's right, kept): the process
    // joins that group so it can still open the ones made before.
    if (const group* firebird = getgrnam("firebird")) {
        gid_t groups[64];
        const int count = getgroups(63, groups);
        if (count >= 0) {
            groups[count] = firebird->gr_gid;
            setgroups(count + 1, groups);
        }
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    syscall(SYS_capset, &header, data);
}

// The program run by the child process: RunProgram for the executable path
// it was given. When the main window is on screen (placed and on its start
// tab) the font size is changed when asked and the window is closed, as a
// user would. Prints the boxes shown, whether a main window appeared and the
// exit code as JSON, then ends at once.
void RunChildProgram()
{
    QJsonObject result;
    {
        const bool realBoxes = qEnvironmentVariableIsSet(kBoxSignalVariable);
        std::optional<TQmRecordingPresenter> presenter;
        if (!realBoxes)
            presenter.emplace();
        // Whether a wait window was on the screen while a box was.
        bool waitWindowUnderBox = false;
        if (presenter)
            presenter->OnShow = [&](QMessageBox&) {
                if (const QWidget* wait = QmFormInfo().Window())
                    waitWindowUnderBox = waitWindowUnderBox || wait->isVisible();
            };
        QStringList realBoxTexts;
        bool mainShown = false;
        QTimer boxWatch;
        boxWatch.setInterval(20);
        QObject::connect(&boxWatch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !realBoxTexts.isEmpty())
                return;
            realBoxTexts << box->text();
            ::kill(::getpid(), qEnvironmentVariableIntValue(kBoxSignalVariable));
        });
        if (realBoxes)
            boxWatch.start();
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
                if (qEnvironmentVariableIsSet(kAllTasksVariable)) {
                    // The program is to end by itself; should it not, the
                    // window is closed after a while.
                    QTimer::singleShot(20000, main, &QWidget::close);
                    auto* view = main->findChild<TfQuality*>();
                    if (!view)
                        return;
                    view->LoadForm();
                    TQmTreeView* tree = QmChild<TQmTreeView>(view, "vstQuality");
                    SelectNode(tree, FindNodeOfKey(tree, {&typeid(TQmQuality), 1}));
                    view->ExecuteAction(qaQualityShowAllQuests);
                } else if (qEnvironmentVariableIsSet(kSignalVariable)) {
                    ::kill(::getpid(), qEnvironmentVariableIntValue(kSignalVariable));
                } else {
                    main->close();
                }
                return;
            }
        });
        watch.start();
        if (qEnvironmentVariableIsSet(kNoOverrideVariable))
            DropPermissionOverride();
        const int exitCode = RunProgram(qEnvironmentVariable(kExeVariable));
        result[QStringLiteral("exitCode")] = exitCode;
        result[QStringLiteral("mainShown")] = mainShown;
        result[QStringLiteral("boxes")] =
            QJsonArray::fromStringList(presenter ? presenter->Texts() : realBoxTexts);
        result[QStringLiteral("waitWindowUnderBox")] = waitWindowUnderBox;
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
    bool WaitWindowUnderBox = false;
    qint64 Milliseconds = 0;
};

// Starts the program in a child process for the application folder Folder;
// Signal: the child ends itself with it instead of closing the window; with
// ReadOnlyRights it may write only where the permissions allow. Extra: more
// variables of the child's environment.
TRun RunInChild(const QString& Folder, int FontSize = 0, int Signal = 0,
                bool ReadOnlyRights = false, const QMap<QString, QString>& Extra = {})
{
    TRun run;
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = Extra.begin(); it != Extra.end(); ++it)
        environment.insert(it.key(), it.value());
    environment.insert(QString::fromLatin1(kExeVariable), Folder + QStringLiteral("/diagnostika"));
    if (FontSize > 0)
        environment.insert(QString::fromLatin1(kFontVariable), QString::number(FontSize));
    if (Signal > 0)
        environment.insert(QString::fromLatin1(kSignalVariable), QString::number(Signal));
    if (ReadOnlyRights)
        environment.insert(QString::fromLatin1(kNoOverrideVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    run.Finished = child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit &&
                   child.exitCode() == 0;
    run.Milliseconds = clock.elapsed();
    const QJsonObject result = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    run.WaitWindowUnderBox = result.value(QStringLiteral("waitWindowUnderBox")).toBool();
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

// The program INI of Folder with the database file Name of the folder.
void WriteIni(const TQmTestAppFolder& Folder, const QString& FontSize,
              const QString& DatabaseName = QStringLiteral("diagnostika.fdb"))
{
    Folder.WriteFile(QStringLiteral("diagnostika.ini"),
                     QStringLiteral("[Main]\nDefaultFontSize=") + FontSize +
                         QStringLiteral("\n[Database]\nDBName=") + Folder.File(DatabaseName) +
                         QStringLiteral("\nDBLogin=SYSDBA\nDBCharSet=UTF8\n"));
}

// Makes Folder and its files read-only until the guard goes.
class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString& Folder) : m_folder(Folder)
    {
        for (const QFileInfo& file : QDir(m_folder).entryInfoList(QDir::Files))
            QFile::setPermissions(file.filePath(), QFileDevice::ReadOwner);
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~TReadOnlyFolder()
    {
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
        for (const QFileInfo& file : QDir(m_folder).entryInfoList(QDir::Files))
            QFile::setPermissions(file.filePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

private:
    QString m_folder;
};

const QString NoConnection = QStringLiteral("Отсутствует подключение к БД!\r\n");

// The last line of a box.
QString LastLine(const QString& Box)
{
    return Box.section(QStringLiteral("\r\n"), -1);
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
    void failureBoxNamesTheCause_data();
    void failureBoxNamesTheCause();
    void readOnlyDatabaseIsSaidAtStart();
    void settingsNotWrittenAreReportedAtTheEnd();
    void damagedDatabaseEndsTheWork_data();
    void damagedDatabaseEndsTheWork();
    void signalDuringABox_data();
    void signalDuringABox();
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
    QCOMPARE(LastLine(run.Boxes[0]),
             QStringLiteral("Причина: база данных уже открыта другой копией программы."));
    QCOMPARE(IniMain(folder.Path(), QStringLiteral("DefaultFontSize")), QStringLiteral("9"));

    // The first program's connection is unharmed.
    db.Exec(QStringLiteral("INSERT INTO d_group (idg) VALUES (1)"));
    QCOMPARE(db.Value(QStringLiteral("SELECT COUNT(*) FROM d_group")).toInt(), 1);
}

void TestProgram::failureBoxNamesTheCause_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("cause");
    const QString damaged =
        QStringLiteral("Причина: файл базы данных поврежден или не является базой данных.");
    QTest::newRow("file cut short") << "cut" << damaged;
    QTest::newRow("a text file, no database") << "text" << damaged;
    QTest::newRow("a file of zeros, no database") << "zeros" << damaged;
    QTest::newRow("read-only folder")
        << "read-only"
        << QStringLiteral("Причина: нет прав на запись в файл базы данных или в его папку.");
    QTest::newRow("no such file") << "missing"
                                  << QStringLiteral("Причина: файл базы данных не найден.");
}

void TestProgram::failureBoxNamesTheCause()
{
    QFETCH(QString, damage);
    QFETCH(QString, cause);
    TQmTestAppFolder folder;
    const QString file = folder.File(QStringLiteral("diagnostika.fdb"));
    TQmTestDatabase::CreateDatabaseFile(file);
    WriteIni(folder, QStringLiteral("11"));
    QFile db(file);
    if (damage == QLatin1String("cut")) {
        QVERIFY(db.resize(db.size() / 2));
    } else if (damage == QLatin1String("text") || damage == QLatin1String("zeros")) {
        QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray line = damage == QLatin1String("text")
                                    ? QByteArray("Фамилия\tИмя\tОтчество\r\n")
                                    : QByteArray(64, '\0');
        for (int i = 0; i < 4096; ++i)
            db.write(line);
        db.close();
    } else if (damage == QLatin1String("missing")) {
        QVERIFY(db.remove());
    }
    std::unique_ptr<TReadOnlyFolder> readOnly;
    if (damage == QLatin1String("read-only"))
        readOnly = std::make_unique<TReadOnlyFolder>(folder.Path());

    const TRun run = RunInChild(folder.Path(), 0, 0, readOnly != nullptr);
    QVERIFY(run.Finished);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(!run.MainShown);
    // The settings were not changed, so nothing is written and nothing more
    // is said.
    QCOMPARE(run.Boxes.size(), 1);
    QVERIFY2(run.Boxes[0].startsWith(NoConnection), qPrintable(run.Boxes[0]));
    QVERIFY(run.Boxes[0].contains(QStringLiteral("Путь к БД: ") + file + QStringLiteral("\r\n")));
    QCOMPARE(LastLine(run.Boxes[0]), cause);
}

void TestProgram::readOnlyDatabaseIsSaidAtStart()
{
    TQmTestAppFolder folder;
    const QString file = folder.File(QStringLiteral("diagnostika.fdb"));
    TQmTestDatabase::CreateDatabaseFile(file);
    WriteIni(folder, QStringLiteral("10"));
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-mode"),
                QStringLiteral("read_only"), file});
    QVERIFY(gfix.waitForFinished(60000));
    QVERIFY2(gfix.exitCode() == 0, gfix.readAll().constData());

    const TRun run = RunInChild(folder.Path(), 12);
    QVERIFY(run.Finished);
    QVERIFY(run.MainShown);
    QCOMPARE(run.Boxes,
             QStringList{ReadOnlyDatabaseText + QStringLiteral("\r\nПуть к БД: ") + file});
    // The program ran on: its own settings were written at the end.
    QCOMPARE(IniMain(folder.Path(), QStringLiteral("DefaultFontSize")), QStringLiteral("12"));
}

void TestProgram::settingsNotWrittenAreReportedAtTheEnd()
{
    // The database lies elsewhere; the application folder is read-only.
    TQmTestAppFolder dataFolder;
    TQmTestDatabase::CreateDatabaseFile(dataFolder.File(QStringLiteral("base.fdb")));
    TQmTestAppFolder folder;
    folder.WriteFile(QStringLiteral("diagnostika.ini"),
                     QStringLiteral("[Main]\nDefaultFontSize=10\n[Database]\nDBName=") +
                         dataFolder.File(QStringLiteral("base.fdb")) +
                         QStringLiteral("\nDBLogin=SYSDBA\nDBCharSet=UTF8\n"));
    TRun run;
    {
        const TReadOnlyFolder readOnly(folder.Path());
        run = RunInChild(folder.Path(), 14, 0, true);
    }
    QVERIFY(run.Finished);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(run.MainShown);
    const QString ini = folder.File(QStringLiteral("diagnostika.ini"));
    QCOMPARE(run.Boxes, QStringList{SettingsNotSavedText({ini})});
    QVERIFY(run.Boxes[0].contains(ini));
    QCOMPARE(IniMain(folder.Path(), QStringLiteral("DefaultFontSize")), QStringLiteral("10"));
}

void TestProgram::damagedDatabaseEndsTheWork_data()
{
    // The damaged rows: read when the catalogue tab opens (criteria), or
    // when it shows all tasks of a quality under the wait window.
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("allTasks");
    QTest::newRow("groups read at the start") << "D_GROUP" << false;
    QTest::newRow("tasks read under the wait window") << "D_QUEST" << true;
}

void TestProgram::damagedDatabaseEndsTheWork()
{
    QFETCH(QString, table);
    QFETCH(bool, allTasks);
    TQmTestAppFolder folder;
    const QString file = folder.File(QStringLiteral("diagnostika.fdb"));
    int relation = 0;
    {
        TQmTestDatabase::CreateDatabaseFile(file);
        TQmIBDatabase connection;
        connection.Database->DatabaseName = TQmTestDatabase::ConnectionNameOf(file);
        connection.Database->Params = TQmTestDatabase::ConnectionParams();
        connection.Database->Open();
        TFbDatabase* previous = DefaultDatabase;
        DefaultDatabase = connection.Database.get();
        TQmTestCatalogue catalogue;
        catalogue.Section(1, "Раздел").Quality(1, "Качество");
        for (int crit = 1; crit <= 4; ++crit) {
            catalogue.Crit(crit, QStringLiteral("Критерий с длинным названием %1").arg(crit));
            for (int quest = 1; quest <= 5; ++quest)
                catalogue.Quest(crit * 10 + quest,
                                QStringLiteral("Задание с длинным названием %1").arg(quest));
            catalogue.Group(crit, QStringLiteral("Группа с длинным названием %1").arg(crit));
        }
        TFbQuery query(nullptr);
        TFbTransaction read(DefaultDatabase);
        query.SetTransaction(&read);
        query.SetSQL(QStringLiteral("SELECT rdb$relation_id FROM rdb$relations WHERE "
                                    "rdb$relation_name = '") +
                     table + QLatin1Char('\''));
        query.Open();
        relation = query.Fields(0).AsInteger();
        query.Close();
        read.Commit();
        DefaultDatabase = previous;
        connection.Disconnect();
    }
    QVERIFY(TQmTestDatabase::DamageRows(file, relation) >= 4);
    WriteIni(folder, QStringLiteral("11"));

    QMap<QString, QString> extra;
    if (allTasks)
        extra.insert(QString::fromLatin1(kAllTasksVariable), QStringLiteral("1"));
    const TRun run = RunInChild(folder.Path(), 0, 0, false, extra);
    QVERIFY(run.Finished);
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(run.MainShown || !allTasks);
    // One box, in Russian, with nothing over or under it; the program ended
    // by itself (nobody closed its window).
    QCOMPARE(run.Boxes, QStringList{DamagedDatabaseText});
    QVERIFY(!run.WaitWindowUnderBox);
    // The engine's text went to the log file only.
    QString log;
    QDirIterator logs(folder.File(QStringLiteral("Logs")), QDir::Files,
                      QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile logFile(logs.next());
        if (logFile.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(logFile.readAll());
    }
    QVERIFY2(log.contains(QStringLiteral("consistency check")), qPrintable(log));
    QVERIFY(!run.Boxes[0].contains(QStringLiteral("consistency")));
}

void TestProgram::signalDuringABox_data()
{
    // A box at the start (the database file is missing) and at the end (the
    // settings cannot be written), each with SIGTERM or SIGINT.
    QTest::addColumn<bool>("atTheEnd");
    QTest::addColumn<int>("signal");
    QTest::newRow("start box, SIGTERM") << false << int(SIGTERM);
    QTest::newRow("start box, SIGINT") << false << int(SIGINT);
    QTest::newRow("end box, SIGTERM") << true << int(SIGTERM);
}

void TestProgram::signalDuringABox()
{
    QFETCH(bool, atTheEnd);
    QFETCH(int, signal);
    TQmTestAppFolder dataFolder;
    TQmTestDatabase::CreateDatabaseFile(dataFolder.File(QStringLiteral("base.fdb")));
    TQmTestAppFolder folder;
    const QString database = atTheEnd ? dataFolder.File(QStringLiteral("base.fdb"))
                                      : folder.File(QStringLiteral("absent.fdb"));
    folder.WriteFile(QStringLiteral("diagnostika.ini"),
                     QStringLiteral("[Main]\nDefaultFontSize=10\n[Database]\nDBName=") + database +
                         QStringLiteral("\nDBLogin=SYSDBA\nDBCharSet=UTF8\n"));
    const QMap<QString, QString> extra{
        {QString::fromLatin1(kBoxSignalVariable), QString::number(signal)}};
    TRun run;
    {
        std::unique_ptr<TReadOnlyFolder> readOnly;
        if (atTheEnd)
            readOnly = std::make_unique<TReadOnlyFolder>(folder.Path());
        run = RunInChild(folder.Path(), atTheEnd ? 14 : 0, 0, atTheEnd, extra);
    }
    // The box was on the screen, and the signal ended the program (a box
    // left waiting would have kept it running until the test's timeout).
    QVERIFY(run.Finished);
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(run.Boxes.size(), 1);
    QVERIFY2(run.Boxes[0].startsWith(atTheEnd ? QStringLiteral("Не удалось сохранить настройки")
                                              : QStringLiteral("Отсутствует подключение к БД!")),
             qPrintable(run.Boxes[0]));
    QVERIFY2(run.Milliseconds < 60000, qPrintable(QString::number(run.Milliseconds)));
    QCOMPARE(run.MainShown, atTheEnd);
    // What could be kept was: the settings of a run that could not write them
    // stay as they were, those of the start were written.
    QCOMPARE(IniMain(folder.Path(), QStringLiteral("DefaultFontSize")), QStringLiteral("10"));
}

QM_TEST_MAIN(TestProgram)
#include "tst_uQmProgram.moc"
