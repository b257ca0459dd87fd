#pragma once

// The program log, the types and buttons of the program's message boxes and
// their modal results. Part of the module uQmGlobals; the box itself lives in
// the widgets library (foundation/widgets/uQmGlobalsDialog.h).

#include <QDateTime>
#include <QString>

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

// Shows the message boxes of the core, which has no windows of its own: the
// widgets library installs the program's box (InitQmGlobalsWindows in
// foundation/widgets/uQmGlobalsWindows.h), which goes through the replaceable
// message presenter, so tests record these boxes like every other. Without a
// presenter the text goes to standard error and nobody answers (mrCancel).
class TQmBoxPresenter
{
public:
    virtual ~TQmBoxPresenter() = default;
    // The log's box: Text with one OK button, captioned by Type.
    virtual void ShowLogBox(const QString& Text, TMsgDlgType Type) = 0;
    // The program's message box with Buttons; returns the modal result.
    virtual int ShowMessage(const QString& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) = 0;
};

// Installs Presenter (borrowed; nullptr: no boxes) and returns the previous one.
TQmBoxPresenter* SetQmBoxPresenter(TQmBoxPresenter* Presenter);

// The program's message box, shown from the core: the modal result of the
// button pressed.
int QmMessageDlg(const QString& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons);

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
