/*
 * Provides test doubles and helpers around the program's globals. Recorders take the place of the
 * message presenter, the link opener or the rich-text log sink for their lifetime and put the
 * previous one back when destroyed. An event filter records wait windows, and scopes handle the
 * application folder and the settings. QmTestInit and QmTestDone set up and tear down the
 * process-wide state. The remaining helpers run this same test executable as child processes:
 * either one child killed at a random moment after it reports a marker, or several workplaces held
 * at a ready/go handshake so they start their work together.
 */
#include "tests/support/QmTestSupport.h"

#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmGlobalsWindows.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/support/QmTestDatabase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {
// Set by QmTestInit and reset by QmTestDone, so between them the globals point at a temporary
// folder.
std::unique_ptr<TQmTestAppFolder> g_appFolder;
} // namespace

TQmWaitRecorder::TQmWaitRecorder()
{
    // Installed on the application, so it sees the events of info windows whoever creates them.
    qApp->installEventFilter(this);
}

TQmWaitRecorder::~TQmWaitRecorder()
{
    qApp->removeEventFilter(this);
}

bool TQmWaitRecorder::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* window = qobject_cast<TQmFormInfoWindow*>(Watched);
    if (!window)
        return false;
    switch (Event->type()) {
    case QEvent::Show:
        // Each showing adds its text to Texts and an empty time line at the same index.
        Texts << window->Text();
        TimeLines.append(QStringList());
        m_window = window;
        // A negative Interval leaves the window's own interval.
        if (Interval >= 0)
            window->Interval = Interval;
        break;
    case QEvent::Paint:
    case QEvent::Hide:
        // The line of the paint before this one (a paint's own line is
        // known once it is done); the hiding gives the last one.
        if (window == m_window && window->Painted() && !TimeLines.isEmpty())
            TimeLines.last() << window->PaintedTimeLine();
        if (Event->type() == QEvent::Hide && window == m_window)
            m_window = nullptr;
        break;
    default:
        break;
    }
    // Events are only watched; returning false lets each one go on.
    return false;
}

TQmRecordingPresenter::TQmRecordingPresenter()
{
    m_previous = SetQmMessagePresenter(this);
}

TQmRecordingPresenter::~TQmRecordingPresenter()
{
    SetQmMessagePresenter(m_previous);
}

int TQmRecordingPresenter::Present(QMessageBox& Box, TQmDialog* Dialog)
{
    TShownBox shown;
    shown.Caption = Box.windowTitle();
    shown.Text = Box.text();
    shown.Icon = Box.icon();
    QList<QAbstractButton*> buttons = Box.buttons();
    // Sorting by modal result makes the recorded order independent of how the box laid out its
    // buttons; stable_sort keeps the box's order among equal results.
    std::stable_sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return QmButtonModalResult(a) < QmButtonModalResult(b);
    });
    for (QAbstractButton* b : buttons)
        shown.Buttons.append(b->text());
    if (Box.checkBox()) {
        shown.CheckCaption = Box.checkBox()->text();
        shown.CheckState = Box.checkBox()->isChecked();
    }
    shown.Position = Box.pos();
    shown.FromQmDialog = Dialog != nullptr;
    Shown.append(shown);
    if (OnShow)
        OnShow(Box);

    if (RunCountdown && Dialog) {
        // The box opened with the first tick done; tick on until it closes.
        for (int guard = 0; guard < 10000; ++guard) {
            CountdownCaptions.append(Box.checkBox() ? Box.checkBox()->text() : Box.windowTitle());
            if (Box.property("qmClosedByCountdown").toBool())
                break;
            Dialog->CountdownTick();
        }
        // A run countdown always ends as Cancel, without using SetCheck or Answers.
        return mrCancel;
    }

    if (SetCheck >= 0 && Box.checkBox())
        Box.checkBox()->setChecked(SetCheck != 0);
    // Queued answers are used first in, first out, one per box. When they run out, the default
    // button decides, and a box with none is cancelled.
    if (!Answers.isEmpty())
        return Answers.takeFirst();
    if (QPushButton* def = Box.defaultButton())
        return QmButtonModalResult(def);
    return mrCancel;
}

QStringList TQmRecordingPresenter::Texts() const
{
    QStringList texts;
    for (const TShownBox& box : Shown)
        texts.append(box.Text);
    return texts;
}

void TQmRecordingPresenter::Reset()
{
    Shown.clear();
    Answers.clear();
    CountdownCaptions.clear();
    RunCountdown = false;
    SetCheck = -1;
    OnShow = nullptr;
}

TQmRecordingLinkOpener::TQmRecordingLinkOpener()
{
    m_previous = SetQmLinkOpener(this);
}

TQmRecordingLinkOpener::~TQmRecordingLinkOpener()
{
    SetQmLinkOpener(m_previous);
}

bool TQmRecordingLinkOpener::Open(const QString& Target)
{
    Opened.append(Target);
    return Result;
}

TQmRichLogRecorder::TQmRichLogRecorder()
{
    m_previous = SetQmRichLogSink([this](const QString& Line) { Lines.append(Line); });
}

TQmRichLogRecorder::~TQmRichLogRecorder()
{
    SetQmRichLogSink(m_previous);
}

TQmTestAppFolder::TQmTestAppFolder(const QString& BaseName)
    : m_previousAppPath(AppPath), m_previousBaseName(ExeBaseName)
{
    SetAppFolder(m_dir.path(), BaseName);
}

TQmTestAppFolder::~TQmTestAppFolder()
{
    // Hand the globals back to the folder that was in use before.
    if (!m_previousAppPath.isEmpty())
        InitQmGlobals(m_previousAppPath + m_previousBaseName);
}

void TQmTestAppFolder::WriteFile(const QString& Name, const QString& Text) const
{
    const QString path = File(Name);
    // Missing parent folders are made; a file that cannot be opened is skipped silently.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(Text.toUtf8());
}

QString QmSourceDir()
{
    // Both folders are fixed when the tests are built.
    return QStringLiteral(QM_SOURCE_DIR);
}

QString QmTestDataDir()
{
    return QStringLiteral(QM_TEST_DATA_DIR);
}

void QmTestInit()
{
    PinRegionalSettings();
    QCoreApplication::setApplicationName(QStringLiteral("diagnostika-tests"));
    InitQmGlobalsWindows();
    // No test reaches the network: a main window's news reader finds no feed
    // address of the program to download from.
    RSSFeedURL.clear();
    // Made after the globals are initialised, since its constructor points them at its own
    // temporary folder.
    g_appFolder = std::make_unique<TQmTestAppFolder>();
}

void QmTestDone()
{
    // Kept database folders go first, then the application folder is restored and the globals are
    // finalised.
    TQmTestDatabase::RemoveKeptFolders();
    g_appFolder.reset();
    FinalizeQmGlobals();
}

TQmSettingsScope::TQmSettingsScope() : m_previousUser(UserSettings), m_previousTerms(::Terms)
{
    // The scope's own User and Terms serve as the globals until the destructor puts the previous
    // ones back.
    UserSettings = &User;
    ::Terms = &Terms;
}

TQmSettingsScope::~TQmSettingsScope()
{
    UserSettings = m_previousUser;
    ::Terms = m_previousTerms;
}

QByteArray RunChildUntilKilled(const char* Variable, const QString& Value,
                               const QByteArray& Started, int MinMs, int MaxMs, bool* Killed)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Variable), Value);
    child.setProcessEnvironment(environment);
    // The child is this same test executable, started with Variable set to Value in its
    // environment.
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray output;
    if (!child.waitForStarted()) {
        *Killed = false;
        return output;
    }
    // Output is collected until the Started marker appears or the child stops running.
    while (!output.contains(Started) && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    // The upper bound of bounded is excluded, so the wait lasts from MinMs to MaxMs - 1
    // milliseconds.
    QThread::msleep(QRandomGenerator::global()->bounded(MinMs, MaxMs));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished(30000);
    output += child.readAllStandardOutput();
    *Killed = child.exitStatus() == QProcess::CrashExit;
    return output;
}

void QmChildSay(const QByteArray& Line)
{
    const QByteArray text = Line + '\n';
    // The line is written straight to the descriptor, without stdio buffering, so the parent has
    // it even if the child is killed right after. A failed write exits with 3.
    if (::write(STDOUT_FILENO, text.constData(), static_cast<size_t>(text.size())) < 0)
        std::_Exit(3);
}

QProcess* QmStartWorkplace(QObject* Parent, const QString& ConnectionName, const QStringList& Args)
{
    auto* process = new QProcess(Parent);
    // Standard error goes to the test's own; standard output is captured for the handshake and the
    // result.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(),
                   QStringList{QString::fromLatin1(QmWorkplaceArg), ConnectionName} + Args);
    return process;
}

QList<QByteArray> QmRunWorkplaces(const QString& ConnectionName, const QList<QStringList>& Args)
{
    // Every process is a child of owner and is deleted with it on any return.
    QObject owner;
    QList<QProcess*> processes;
    for (const QStringList& args : Args)
        processes << QmStartWorkplace(&owner, ConnectionName, args);
    // A workplace that does not start within 30 s, or whose first line is not "ready", makes the
    // whole run return an empty list.
    for (QProcess* process : processes) {
        if (!process->waitForStarted(30000))
            return {};
        while (!process->canReadLine() && process->state() == QProcess::Running)
            process->waitForReadyRead(1000);
        if (process->readLine().trimmed() != "ready")
            return {};
    }
    // "go" is sent only after every workplace is ready, so they begin together; closing the write
    // channel ends each child's input.
    for (QProcess* process : processes) {
        process->write("go\n");
        process->closeWriteChannel();
    }
    QList<QByteArray> outputs(processes.size());
    // Each process is polled for 50 ms at a time, its output drained, until none is running.
    for (bool running = true; running;) {
        running = false;
        for (qsizetype i = 0; i < processes.size(); ++i) {
            processes[i]->waitForReadyRead(50);
            outputs[i] += processes[i]->readAllStandardOutput();
            running = running || processes[i]->state() != QProcess::NotRunning;
        }
    }
    for (qsizetype i = 0; i < processes.size(); ++i) {
        outputs[i] += processes[i]->readAllStandardOutput();
        // One crashed or failing workplace makes the result empty, after the last 400 bytes of its
        // output are logged.
        if (processes[i]->exitStatus() != QProcess::NormalExit || processes[i]->exitCode() != 0) {
            qWarning("workplace %d ended with %d: %s", static_cast<int>(i),
                     processes[i]->exitCode(), outputs[i].right(400).constData());
            return {};
        }
    }
    return outputs;
}

bool QmWorkplaceReady()
{
    std::printf("ready\n");
    // The flush lets the parent read the line at once; otherwise stdout to a pipe may stay in the
    // buffer.
    std::fflush(stdout);
    QFile input;
    // True only for a line reading "go"; a closed or unreadable stdin gives false.
    return input.open(stdin, QIODevice::ReadOnly) && input.readLine().trimmed() == "go";
}
