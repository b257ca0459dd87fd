// The program log file and the one message box.

#include "foundation/uQmGlobals.h"
#include "tests/support/QmSmallDisk.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <cstdlib>

namespace {

// A writer process: this test program started again with the log folder
// and its own name in this variable ("<folder>|<name>").
const char* const kWriterVariable = "QM_TEST_LOG_WRITER";
// Each writer process logs this many lines, so the shared file must hold exactly twice this count.
constexpr int kWriterLines = 3000;
// Both writers start their logs at the same second: one file.
const QDateTime kWriterStart(QDate(2024, 3, 1), QTime(9, 30, 0));

// Builds the text of line Index for writer Name. TwoProgramsShareOneFile rebuilds the same text to
// check that each line arrived, so both sides must produce it identically.
QString WriterLine(const QString& Name, int Index)
{
    // Longer than a pipe's atomic write, as long lines of the program are.
    return Name + QStringLiteral(" строка ") + QString::number(Index) + QLatin1Char(' ') +
           QString(300, QLatin1Char('x'));
}

// Reads "<folder>|<name>" from the variable and logs kWriterLines lines at level 7, to the file
// only. The logger is fixed at kWriterStart, so both writers work out the same file name.
[[noreturn]] void RunWriter()
{
    // QStringList::value returns an empty string for a missing part, so a malformed variable gives
    // an empty folder or name rather than a crash here.
    const QStringList parts = qEnvironmentVariable(kWriterVariable).split(QLatin1Char('|'));
    TQmLogger logger(parts.value(0), kWriterStart);
    for (int i = 0; i < kWriterLines; ++i)
        logger.Log(WriterLine(parts.value(1), i), 7, ltFile);
    // std::_Exit ends the process at once, without static destructors or atexit handlers, so the
    // test slots never run in a writer. The parent only checks for exit code 0.
    std::_Exit(0);
}

} // namespace

// Each private slot is one test case. The data slots (names ending in _data) feed rows to the slot
// of the same name.
class TestQmLog : public QObject
{
    Q_OBJECT

public:
    // When the variable is set, this process is a writer started by TwoProgramsShareOneFile. It
    // writes its lines and exits before any test can run.
    TestQmLog()
    {
        if (qEnvironmentVariableIsSet(kWriterVariable))
            RunWriter();
    }

private Q_SLOTS:
    // With folder "/app/Logs/" and start time 2016-01-29 10:11:12, the name is a day folder
    // "2016.01.29" plus "date time.log", with dots in the time. The trailing slash of the folder
    // is not doubled.
    void FileNameTakesTheStartTime()
    {
        TQmLogger logger(QStringLiteral("/app/Logs/"),
                         QDateTime(QDate(2016, 1, 29), QTime(10, 11, 12)));
        QCOMPARE(logger.FileName(), QStringLiteral("/app/Logs/2016.01.29/2016.01.29 10.11.12.log"));
    }

    // The third argument adds the timestamp and the fourth adds the level and a tab.
    void FormatLine()
    {
        TQmLogger logger(QStringLiteral("/x"));
        const QString msg = QStringLiteral("первая\r\nвторая\tтретья");
        // The "\r\n" pair becomes a single space and the tab becomes a space, so three words stay
        // separated by one space each.
        QCOMPARE(logger.FormatLine(msg, 7, false, false), QStringLiteral("первая вторая третья"));
        QCOMPARE(logger.FormatLine(msg, 7, false, true), QStringLiteral("7\tпервая вторая третья"));
        const QString full = logger.FormatLine(msg, 7, true, true);
        // A full line is "yyyy.MM.dd hh:mm:ss zzz", a tab, the level, a tab, then the message.
        QVERIFY2(QRegularExpression(QStringLiteral(
                     "^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{3}\\t7\\tпервая вторая третья$"))
                     .match(full)
                     .hasMatch(),
                 qPrintable(full));
        // With ReplaceControlChars off, the newline passes through unchanged.
        logger.ReplaceControlChars = false;
        QCOMPARE(logger.FormatLine(QStringLiteral("a\nb"), 1, false, false), QStringLiteral("a\nb"));
    }

    // Levels 0 to 5 give information, 6 a warning, 7 an error and 8 a custom box. Only these
    // points are checked.
    void LevelsChooseTheBoxType()
    {
        QCOMPARE(TQmLogger::LevelToDlgType(0), mtInformation);
        QCOMPARE(TQmLogger::LevelToDlgType(5), mtInformation);
        QCOMPARE(TQmLogger::LevelToDlgType(6), mtWarning);
        QCOMPARE(TQmLogger::LevelToDlgType(7), mtError);
        QCOMPARE(TQmLogger::LevelToDlgType(8), mtCustom);
    }

    // With ltFile|ltMessageBox, the line must be in the file before the box appears. OnShow runs
    // while the box is shown and records whether the file already exists.
    void LogToWritesTheFileThenShowsTheBox()
    {
        TQmTestAppFolder folder;
        TQmRecordingPresenter boxes;
        QStringList order;
        boxes.OnShow = [&](QMessageBox&) {
            order.append(QFileInfo::exists(Logger->FileName()) ? QStringLiteral("box after file")
                                                              : QStringLiteral("box first"));
        };
        // The log folder does not exist yet, so the first write has to create it.
        QVERIFY(!QDir(LogsDir).exists());

        // The box shows the message with its control characters replaced, without timestamp or
        // level, under the error caption that level 7 selects.
        Logger->LogTo(QStringLiteral("Ошибка в классе TX\r\nстрока"), 7, ltFile | ltMessageBox);
        Logger->LogTo(QStringLiteral("вторая"), 7, ltFile);

        QCOMPARE(order, QStringList{QStringLiteral("box after file")});
        QCOMPARE(boxes.Shown.size(), 1);
        QCOMPARE(boxes.Shown[0].Text, QStringLiteral("Ошибка в классе TX строка"));
        QCOMPARE(boxes.Shown[0].Caption, QStringLiteral("Ошибка"));
        QCOMPARE(boxes.Shown[0].Buttons, QStringList{QStringLiteral("OK")});
        // LastMessage follows file-only calls too: it holds the text of the second call.
        QCOMPARE(Logger->LastMessage(), QStringLiteral("вторая"));

        // The day folder is named from today's date, because the global Logger was started at the
        // current time.
        const QString dayFolder = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
        QVERIFY(Logger->FileName().startsWith(LogsDir + dayFolder + QLatin1Char('/')));
        QFile file(Logger->FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines end in CR LF and the file is UTF-8. SkipEmptyParts drops the empty piece after the
        // last line end.
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral("\t7\tОшибка в классе TX строка")));
        QVERIFY(lines[1].endsWith(QStringLiteral("\t7\tвторая")));
    }

    // ltException throws EQmError carrying the whole formatted line instead of writing it. The
    // Logs folder stays absent, so nothing reaches the disk.
    void ExceptionCarriesTheWholeLine()
    {
        TQmTestAppFolder folder;
        try {
            Logger->Log(QStringLiteral("TDBGroupSaveCmd. Не определен ID для группы"), 7, ltException);
            QFAIL("no exception");
        } catch (const EQmError& e) {
            QVERIFY(e.Message().endsWith(QStringLiteral("\t7\tTDBGroupSaveCmd. Не определен ID для группы")));
        }
        QVERIFY(!QDir(LogsDir).exists());
    }

    // A plain file named Logs stops the folder from being created. LogTo must swallow the failure
    // and still show the box with the message.
    void UnwritableLogDoesNotEscape()
    {
        TQmTestAppFolder folder;
        TQmRecordingPresenter boxes;
        // A file where the log's folder should be.
        folder.WriteFile(QStringLiteral("Logs"), QStringLiteral("x"));
        Logger->LogTo(QStringLiteral("сбой"), 7, ltFile | ltMessageBox);
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("сбой")});
    }

    void ShowReturnsTheButtonPressed_data()
    {
        // The answers are mrYes and mrCancel, stored as int so that they compare with Show's
        // result.
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << mrYes;
        QTest::newRow("cancel") << mrCancel;
    }

    // The presenter returns the queued answer, and Show passes it back unchanged. Buttons are
    // recorded in the box's own order, Cancel before Yes, whatever the flag order; "&" marks the
    // accelerator letter.
    void ShowReturnsTheButtonPressed()
    {
        QFETCH(int, answer);
        TQmRecordingPresenter boxes;
        boxes.Answers = {answer};
        QCOMPARE(QmDialog.Show(QStringLiteral("Удалить?"), mtConfirmation, mbYes | mbCancel), answer);
        QCOMPARE(boxes.Shown[0].Caption, QStringLiteral("Подтверждение"));
        QCOMPARE(boxes.Shown[0].Icon, QMessageBox::Question);
        QCOMPARE(boxes.Shown[0].Buttons,
                 (QStringList{QStringLiteral("Отмена"), QStringLiteral("&Да")}));
    }

    // Each message type selects its caption. Button order comes from the box, not from the flag
    // expression: the No/All/No to all/Yes to all row shows No first.
    void CaptionsAndButtonTexts()
    {
        TQmRecordingPresenter boxes;
        QmDialog.Show(QStringLiteral("a"), mtWarning, mbOK);
        QmDialog.Show(QStringLiteral("b"), mtError, mbAbort | mbRetry | mbIgnore);
        QmDialog.Show(QStringLiteral("c"), mtInformation, mbAll | mbNoToAll | mbYesToAll | mbNo);
        QCOMPARE(boxes.Shown[0].Caption, QStringLiteral("Внимание"));
        QCOMPARE(boxes.Shown[1].Caption, QStringLiteral("Ошибка"));
        QCOMPARE(boxes.Shown[2].Caption, QStringLiteral("Информация"));
        QCOMPARE(boxes.Shown[1].Buttons, (QStringList{QStringLiteral("П&рервать"),
                                                      QStringLiteral("&Повторить"),
                                                      QStringLiteral("Про&должить")}));
        QCOMPARE(boxes.Shown[2].Buttons, (QStringList{QStringLiteral("&Нет"), QStringLiteral("&Все"),
                                                      QStringLiteral("Н&ет для всех"),
                                                      QStringLiteral("Д&а для всех")}));
    }

    // SetCheck=1 makes the presenter tick the box. Shown[0].CheckState keeps the initial state
    // passed (false), while CheckBoxState reports the state after closing. A later Show without a
    // check caption resets CheckBoxState to false.
    void CheckBoxStateIsReported()
    {
        TQmRecordingPresenter boxes;
        boxes.SetCheck = 1;
        QmDialog.Show(QStringLiteral("Скопировано"), mtInformation, mbOK, 0,
                      QStringLiteral("Не показывать больше это окно"), false);
        QCOMPARE(boxes.Shown[0].CheckCaption, QStringLiteral("Не показывать больше это окно"));
        QVERIFY(!boxes.Shown[0].CheckState);
        QVERIFY(QmDialog.CheckBoxState);
        QmDialog.Show(QStringLiteral("Без флажка"), mtInformation, mbOK);
        QVERIFY(!QmDialog.CheckBoxState);
    }

    // A countdown of 3 appends " (3)" to the check box caption and counts down once per tick. The
    // recorded captions 3, 2, 1, 1 show that "(1)" repeats before the box closes. Closing by
    // timeout returns mrCancel and leaves SecondsLeft at 0, and the initial check state true is
    // reported.
    void CountdownRunsDownAndCancels()
    {
        TQmRecordingPresenter boxes;
        boxes.RunCountdown = true;
        const int r = QmDialog.Show(QStringLiteral("Закроется сам"), mtInformation, mbOK, 0,
                                    QStringLiteral("Флажок"), true, 3);
        QCOMPARE(r, mrCancel);
        QCOMPARE(boxes.Shown[0].CheckCaption, QStringLiteral("Флажок (3)"));
        QCOMPARE(boxes.CountdownCaptions,
                 (QStringList{QStringLiteral("Флажок (3)"), QStringLiteral("Флажок (2)"),
                              QStringLiteral("Флажок (1)"), QStringLiteral("Флажок (1)")}));
        QVERIFY(QmDialog.CheckBoxState);
        QCOMPARE(QmDialog.SecondsLeft, 0);

        // Reset clears the recorded boxes. With no check caption, the countdown goes on the window
        // caption instead, e.g. "Внимание (2)".
        boxes.Reset();
        boxes.RunCountdown = true;
        QmDialog.Show(QStringLiteral("Без флажка"), mtWarning, mbOK, 0, QString(), false, 2);
        QCOMPARE(boxes.CountdownCaptions.first(), QStringLiteral("Внимание (2)"));
        QCOMPARE(boxes.CountdownCaptions.at(1), QStringLiteral("Внимание (1)"));
    }

    // The box is centred on the cursor, then pushed inside the work area. For 400x200 at (960,500)
    // the result is 960-200=760 and 500-100=400. At x=1900 the left edge 1700 gives a right edge
    // of 2100, past 1920, so x becomes 1920-400=1520. At (10,1030), x=-190 is clamped to 0 and
    // y=930 is moved up to 1040-200=840.
    void PlacementAtTheCursor()
    {
        const QRect work(0, 0, 1920, 1040);
        const QSize size(400, 200);
        QCOMPARE(TQmDialog::PlaceAtCursor(size, QPoint(960, 500), work), QPoint(760, 400));
        QCOMPARE(TQmDialog::PlaceAtCursor(size, QPoint(1900, 500), work), QPoint(1520, 400));
        QCOMPARE(TQmDialog::PlaceAtCursor(size, QPoint(10, 1030), work), QPoint(0, 840));
        QCOMPARE(TQmDialog::PlaceAtCursor(size, QPoint(10, 10), work), QPoint(0, 0));
    }

    void FullDiskKeepsWholeLines()
    {
        // The test is skipped when no small file system can be mounted, for example without the
        // needed permissions.
        TQmSmallDisk disk(64);
        if (!disk.Mounted())
            QSKIP(qPrintable("no small file system could be mounted: " + disk.Error()));
        TQmLogger logger(disk.File(QStringLiteral("Logs")));
        // A line cut by an earlier run (a full disk, a power cut) goes first.
        logger.Log(QStringLiteral("первая"), 7, ltFile);
        {
            QFile file(logger.FileName());
            QVERIFY(file.open(QIODevice::Append));
            // This fragment has no line end. Since "обрез" must be absent later and the first line
            // must be "первая", the logger has to drop the unfinished tail before its next write.
            file.write("2020.01.01 00:00:00 000\t7\tобрез");
        }
        // The disk fills up while lines of about 100 bytes are written.
        disk.LeaveFree(4096);
        // 200 such lines need far more than the 4096 bytes left free, so writes fail part way
        // through the loop.
        const QString text = QStringLiteral("строка журнала, которой не хватает места на диске ");
        int written = 0;
        for (int i = 0; i < 200; ++i) {
            logger.Log(text + QString::number(i), 7, ltFile);
            written = i;
        }
        QVERIFY(written > 0);
        // Room again: the next line follows the whole ones.
        QFile::remove(disk.File(QStringLiteral(".filler")));
        logger.Log(QStringLiteral("после"), 7, ltFile);

        QFile file(logger.FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        QVERIFY(all.endsWith("\r\n"));
        // The final CR LF is cut off and the rest is split on LF, so every piece but the last
        // keeps its CR; the pattern therefore allows "\r?".
        const QList<QByteArray> lines = all.left(all.size() - 2).split('\n');
        QVERIFY(lines.size() > 2);
        const QRegularExpression whole(
            QStringLiteral(
                "^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{3}\\t7\\t(первая|после|") +
            QRegularExpression::escape(text) + QStringLiteral("\\d+)\\r?$"));
        for (const QByteArray& line : lines)
            QVERIFY2(whole.match(QString::fromUtf8(line)).hasMatch(), line.constData());
        QVERIFY(!all.contains("обрез"));
        QVERIFY(lines.first().contains("первая"));
        QVERIFY(lines.last().contains("после"));
        // Some lines did not fit: the disk was full for a while.
        QVERIFY(lines.size() < 202);
    }

    void TwoProgramsShareOneFile()
    {
        // Two programs started in the same second write one log file at
        // once: every line of both is there, whole, once.
        TQmTestAppFolder folder;
        // Both writers get this folder through the environment and compute the same file name from
        // kWriterStart.
        const QString logs = folder.File(QStringLiteral("Logs"));
        QList<QProcess*> writers;
        // owner is the parent of both QProcess objects, so they are deleted when the test returns.
        QObject owner;
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")}) {
            auto* process = new QProcess(&owner);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kWriterVariable), logs + QLatin1Char('|') + name);
            process->setProcessEnvironment(environment);
            // ForwardedChannels sends the writers' output to this process's console.
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            writers << process;
        }
        for (QProcess* process : writers)
            process->start(QCoreApplication::applicationFilePath(), {});
        for (QProcess* process : writers) {
            // Each writer gets up to 120000 ms, which is two minutes.
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitCode(), 0);
        }

        // A temporary logger with the same folder and start time only yields the file name and
        // writes nothing.
        QFile file(TQmLogger(logs, kWriterStart).FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        // Zero bytes inside the file would mean that pieces of lines landed at wrong offsets.
        QVERIFY(!all.contains('\0'));
        QVERIFY(all.endsWith("\r\n"));
        QList<QByteArray> lines = all.split('\n');
        // Splitting on LF leaves one empty piece after the final CR LF.
        lines.removeLast(); // after the last line end
        QCOMPARE(lines.size(), 2 * kWriterLines);
        const QRegularExpression shape(QStringLiteral(
            "^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{3}\\t7\\t(.*)\\r$"));
        QSet<QString> seen;
        for (const QByteArray& line : lines) {
            const QRegularExpressionMatch match = shape.match(QString::fromUtf8(line));
            // Only the first 120 bytes of a bad line go into the failure message.
            QVERIFY2(match.hasMatch(), line.left(120).constData());
            seen.insert(match.captured(1));
        }
        // The count is exactly 2 × kWriterLines and every one of these distinct texts is present,
        // so each line appears once.
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")})
            for (int i = 0; i < kWriterLines; ++i)
                QVERIFY2(seen.contains(WriterLine(name, i)), qPrintable(name + QString::number(i)));
    }
};

QM_TEST_MAIN(TestQmLog)
#include "tst_uQmGlobalsLog.moc"
