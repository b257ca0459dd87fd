#pragma once

// Shared test support: every test runs with pinned regional settings, in a
// temporary application folder, with message boxes and link opening recorded
// instead of shown.

#include "foundation/uQmGlobals.h"
#include "foundation/widgets/uQmGlobalsDialog.h"
#include "platform/desktop/QmDesktop.h"
#include "platform/firebird/QmFirebird.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <functional>

class QProcess;

// One message box as it would have been shown.
struct TShownBox
{
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;     // button texts, ordered by their modal results
    QString CheckCaption;    // empty without a check box
    bool CheckState = false; // check box state when it opened
    QPoint Position;         // top-left corner when placed explicitly
    bool FromQmDialog = false;
};

// Records the message of every wait window shown while it lives, in order,
// and the elapsed-time lines each one painted. With Interval set (0 and up),
// every wait window shown repaints that often (milliseconds) instead of its
// own interval, so that an operation shows its clock without running long.
class TQmWaitRecorder : public QObject
{
public:
    TQmWaitRecorder();
    ~TQmWaitRecorder() override;
    QStringList Texts;
    // Per window shown, its elapsed-time lines in the order painted.
    QList<QStringList> TimeLines;
    int Interval = -1;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPointer<QObject> m_window;
};

// Records every message box and answers it: with the queued answers in order
// (a modal result such as mrYes; mrCancel closes the box), else with the
// default button.
class TQmRecordingPresenter : public TQmMessagePresenter
{
public:
    TQmRecordingPresenter();
    ~TQmRecordingPresenter() override;

    int Present(QMessageBox& Box, TQmDialog* Dialog) override;

    QList<TShownBox> Shown;
    QList<int> Answers;
    // Ticks the countdown of a TQmDialog box to its end instead of answering;
    // the captions seen at each tick are recorded in CountdownCaptions.
    bool RunCountdown = false;
    QStringList CountdownCaptions;
    // Check box state to leave when answering (-1: leave it as it was).
    int SetCheck = -1;
    // Called with each box before it is answered (for inspecting it).
    std::function<void(QMessageBox&)> OnShow;

    QStringList Texts() const;
    void Reset();

private:
    TQmMessagePresenter* m_previous = nullptr;
};

// Records every link or document that would have been opened.
class TQmRecordingLinkOpener : public TQmLinkOpener
{
public:
    TQmRecordingLinkOpener();
    ~TQmRecordingLinkOpener() override;
    bool Open(const QString& Target) override;

    QStringList Opened;
    bool Result = true;

private:
    TQmLinkOpener* m_previous = nullptr;
};

// Records the log lines of the document layer while it lives.
class TQmRichLogRecorder
{
public:
    TQmRichLogRecorder();
    ~TQmRichLogRecorder();
    QStringList Lines;

private:
    std::function<void(const QString&)> m_previous;
};

// A temporary application folder made the program's AppPath for its lifetime;
// the folder in use before comes back afterwards.
class TQmTestAppFolder
{
public:
    explicit TQmTestAppFolder(const QString& BaseName = QStringLiteral("diagnostika"));
    ~TQmTestAppFolder();
    QString Path() const { return m_dir.path(); }
    // Full path of a file in the folder.
    QString File(const QString& Name) const { return m_dir.filePath(Name); }
    // Writes a UTF-8 text file into the folder (creating subfolders).
    void WriteFile(const QString& Name, const QString& Text) const;

private:
    QString m_previousAppPath;
    QString m_previousBaseName;
    QTemporaryDir m_dir;
};

// The descendant of Parent named Name of class T; raises EQmError (the test
// fails) when there is none. Tests reach the controls of a view this way, so
// views keep their widgets private.
template <class T> T* QmChild(const QObject* Parent, const QString& Name)
{
    T* child = Parent ? Parent->findChild<T*>(Name) : nullptr;
    if (!child)
        throw EQmError(QStringLiteral("No control named ") + Name);
    return child;
}

// Records of its own in place of the user settings and the term dictionary
// while it lives (empty at first); the ones in use before come back
// afterwards.
class TQmSettingsScope
{
public:
    TQmSettingsScope();
    ~TQmSettingsScope();
    TQmSettingsScope(const TQmSettingsScope&) = delete;
    TQmSettingsScope& operator=(const TQmSettingsScope&) = delete;
    TQmObject User;
    TQmObject Terms;

private:
    TQmObject* m_previousUser;
    TQmObject* m_previousTerms;
};

// A kill test's child: this test program started again with Variable set to
// Value in its environment. Once its output holds Started, it works for a
// random MinMs..MaxMs more and is killed with SIGKILL. Its whole output;
// Killed tells whether the kill ended it (false: it had ended by itself).
QByteArray RunChildUntilKilled(const char* Variable, const QString& Value,
                               const QByteArray& Started, int MinMs, int MaxMs, bool* Killed);
// Writes Line and a line break straight to the standard output of a kill
// test's child (nothing buffered is lost to the kill); ends the child with
// exit code 3 when it cannot.
void QmChildSay(const QByteArray& Line);

// The source tree and the test data folder.
QString QmSourceDir();
QString QmTestDataDir();

// Prepares the process for a test run: offscreen platform unless told
// otherwise, pinned regional settings, a temporary application folder.
void QmTestInit();
// Ends a test run: removes the folders of abandoned test databases and the
// temporary application folder, and frees the program's log
// (FinalizeQmGlobals).
void QmTestDone();

// The body of a test program's main: the offscreen platform unless told
// otherwise, a QApplication, QmTestInit, then Body, whose result is the
// program's, and QmTestDone. A test process that abandoned a connection to
// a database (a damaged one, a lost server) ends then as the program does,
// without the engine's own shutdown (FbExitIfAbandoned).
inline int QmRunTestMain(int& argc, char** argv, const std::function<int()>& Body)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QmTestInit();
    const int rc = Body();
    QmTestDone();
    FbExitIfAbandoned(rc);
    return rc;
}

// The QtTest run of TestClass, with the test's own source path.
#define QM_TEST_EXEC(TestClass)                                                                    \
    TestClass test;                                                                                \
    QTEST_SET_MAIN_SOURCE_PATH                                                                     \
    return QTest::qExec(&test, argc, argv);

// main() of a test executable: a QApplication and the QtTest run of TestClass.
#define QM_TEST_MAIN(TestClass)                                                                    \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return QmRunTestMain(argc, argv, [&]() -> int { QM_TEST_EXEC(TestClass) });                \
    }

// The main function of a test whose program also plays a second workplace:
// started with QmWorkplaceArg and its arguments (by the test itself, in a
// process of its own, see QmStartWorkplace), it runs RunWorkplace(arguments)
// instead of the tests.
inline constexpr char QmWorkplaceArg[] = "--workplace";
#define QM_WORKPLACE_TEST_MAIN(TestClass, RunWorkplace)                                            \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return QmRunTestMain(argc, argv, [&]() -> int {                                            \
            if (argc > 1 && qstrcmp(argv[1], QmWorkplaceArg) == 0)                                 \
                return RunWorkplace(QCoreApplication::arguments().mid(2));                         \
            QM_TEST_EXEC(TestClass)                                                                \
        });                                                                                        \
    }

// Starts this test program as a second workplace on the database
// ConnectionName: its RunWorkplace gets ConnectionName and Args. Its errors
// go to this program's; the process belongs to Parent.
QProcess* QmStartWorkplace(QObject* Parent, const QString& ConnectionName, const QStringList& Args);

// Workplaces started at once: this test program started with Args each (as
// QmStartWorkplace does) on ConnectionName. Each says "ready" on a line when
// it has prepared (QmWorkplaceReady), then all are let go together. Their
// whole outputs, in the order of Args; empty when one failed to start, to
// become ready or to end with exit code 0 (said in a warning).
QList<QByteArray> QmRunWorkplaces(const QString& ConnectionName, const QList<QStringList>& Args);
// In a workplace: says "ready" and waits until it is let go; false when it
// is not.
bool QmWorkplaceReady();

// Nanoseconds of the steady clock, the same clock for every process of the
// machine (the workplaces' logs are compared by it).
inline qint64 QmMonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
