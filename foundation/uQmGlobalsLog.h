#pragma once

// The program log and the one message box of the program. Part of the module
// uQmGlobals.

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QMessageBox;
class QCheckBox;
class QTimer;
class TQmDialog;

// Types of message boxes.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of message boxes (a set: combine with |).
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using TMsgDlgButtons = unsigned;

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 8;
inline constexpr int mrNoToAll = 9;
inline constexpr int mrYesToAll = 10;

// Shows message boxes. The program's presenter runs the box modally; tests
// install one that records what would have been shown and answers for the
// user, so no test ever blocks on a modal box.
class TQmMessagePresenter
{
public:
    virtual ~TQmMessagePresenter() = default;
    // Shows Box modally and returns the modal result of the button pressed
    // (mrCancel for the close box or a countdown). Dialog is the TQmDialog that
    // built the box, or nullptr for the plain boxes of the log.
    virtual int Present(QMessageBox& Box, TQmDialog* Dialog) = 0;
};

TQmMessagePresenter& QmMessagePresenter();
// Installs Presenter (borrowed; nullptr restores the program's own) and returns
// the previous one (nullptr when it was the program's own).
TQmMessagePresenter* SetQmMessagePresenter(TQmMessagePresenter* Presenter);

// The modal result a button of a box stands for (set on every button the
// program puts on a box).
int QmButtonModalResult(const QObject* Button);

// Where a log message goes.
enum TQmLogTarget : unsigned { ltFile = 1u << 0, ltMessageBox = 1u << 1, ltException = 1u << 2 };
using TQmLogTargets = unsigned;

// The program log: error lines in a file of the current program run, shown in
// a message box or raised as an exception.
class TQmLogger
{
public:
    // The log file is LogsDir + "yyyy.MM.dd/yyyy.MM.dd hh.mm.ss.log" of Start.
    explicit TQmLogger(const QString& LogsDir,
                       const QDateTime& Start = QDateTime::currentDateTime());

    bool ReplaceControlChars = true;
    bool WithTime = true;
    bool WithLevel = true;

    const QString& FileName() const { return m_fileName; }
    const QString& LastMessage() const { return m_lastMessage; }

    // Sends Msg to one target. ltException raises EQmError with the full line.
    void Log(const QString& Msg, quint8 Level, TQmLogTarget Target);
    // Log once for each target of the set, in the order file, box, exception.
    void LogTo(const QString& Msg, quint8 Level, TQmLogTargets Targets);
    QString FormatLine(const QString& Msg, quint8 Level, bool WithTime, bool WithLevel) const;
    static TMsgDlgType LevelToDlgType(quint8 Level);

private:
    void WriteToFile(const QString& Line);
    void ShowBox(const QString& Text, quint8 Level);

    QString m_fileName;
    QString m_lastMessage;
};

// The program log, created by the start-up of uQmGlobals.
extern TQmLogger* Logger;

// The one message box of the program: a standard message box with Russian
// captions that can carry a check box, close itself after a countdown and
// open at the mouse pointer.
class TQmDialog
{
public:
    TQmDialog();
    ~TQmDialog();

    // Shows the box modally and returns the modal result of the button pressed.
    // HelpCtx is accepted and not used; an empty CheckCaption means no check
    // box; CountdownSec 0 means no countdown.
    int Show(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0,
             const QString& CheckCaption = QString(), bool CheckState = false,
             int CountdownSec = 0, bool AtCursor = false);

    // The box while it is shown, and its check box (or nullptr).
    QMessageBox* Form = nullptr;
    QCheckBox* CheckBox = nullptr;
    int SecondsLeft = 0;
    QString CheckCaption;
    QString FormCaption;
    // The state of the check box when the box closed (false without one).
    bool CheckBoxState = false;

    // One step of the countdown (run by the box's timer every second, and once
    // when the box opens): shows the seconds left in the check box caption or
    // else the box caption, and closes the box with mrCancel at 0.
    void CountdownTick();

    // Caption of a box by its type.
    static QString CaptionOf(TMsgDlgType DlgType);
    // Top-left corner of a box of Size centred on Cursor and kept inside WorkArea.
    static QPoint PlaceAtCursor(const QSize& Size, const QPoint& Cursor, const QRect& WorkArea);

private:
    std::unique_ptr<QTimer> m_timer;
};

// The message box instance of the program.
extern TQmDialog QmDialog;
