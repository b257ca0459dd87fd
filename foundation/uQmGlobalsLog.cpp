#include "foundation/uQmGlobalsLog.h"

#include "platform/QmError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/file.h>

TQmLogger* Logger = nullptr;

namespace {

TQmBoxPresenter* g_boxPresenter = nullptr;

void WriteToStdErr(const QString& Text)
{
    std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
}

} // namespace

TQmBoxPresenter* SetQmBoxPresenter(TQmBoxPresenter* Presenter)
{
    TQmBoxPresenter* previous = g_boxPresenter;
    g_boxPresenter = Presenter;
    return previous;
}

int QmMessageDlg(const QString& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons)
{
    if (g_boxPresenter)
        return g_boxPresenter->ShowMessage(Msg, Type, Buttons);
    WriteToStdErr(Msg);
    return mrCancel;
}

// TQmLogger ------------------------------------------------------------------

TQmLogger::TQmLogger(const QString& LogsDir, const QDateTime& Start)
{
    QString dir = LogsDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    m_fileName = dir + Start.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('/') +
                 Start.toString(QStringLiteral("yyyy.MM.dd hh.mm.ss")) + QStringLiteral(".log");
}

QString TQmLogger::FormatLine(const QString& Msg, quint8 Level, bool WithTime, bool WithLevel) const
{
    QString line;
    if (WithTime)
        line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss zzz"));
    if (WithLevel)
        line = (line + QLatin1Char('\t') + QString::number(Level)).trimmed();
    QString msg = Msg;
    if (ReplaceControlChars) {
        msg.replace(QLatin1Char('\r'), QLatin1Char(' '));
        msg.remove(QLatin1Char('\n'));
        msg.replace(QLatin1Char('\t'), QLatin1Char(' '));
    }
    if (!line.isEmpty())
        return line + QLatin1Char('\t') + msg;
    return msg;
}

TMsgDlgType TQmLogger::LevelToDlgType(quint8 Level)
{
    if (Level < 6)
        return mtInformation;
    if (Level == 6)
        return mtWarning;
    if (Level == 7)
        return mtError;
    return mtCustom;
}

namespace {

// Where the whole lines of File end: after its last line end. A line a full
// disk cut short (in this run or an earlier one) lies after it. A log almost
// always ends in a line end: its last byte is read first, the lines before
// only when it does not.
qint64 WholeLinesEnd(QFile& File)
{
    constexpr qint64 Chunk = 4096;
    qint64 end = File.size();
    if (end > 0) {
        char last = 0;
        if (!File.seek(end - 1) || File.read(&last, 1) != 1)
            return -1;
        if (last == '\n')
            return end;
    }
    while (end > 0) {
        const qint64 from = std::max<qint64>(0, end - Chunk);
        if (!File.seek(from))
            return -1;
        const QByteArray bytes = File.read(end - from);
        if (bytes.size() != end - from)
            return -1;
        const qsizetype newline = bytes.lastIndexOf('\n');
        if (newline >= 0)
            return from + newline + 1;
        end = from;
    }
    return 0;
}

} // namespace

void TQmLogger::WriteToFile(const QString& Line)
{
    // A log that cannot be written must not break the caller's own error
    // handling: the line goes to standard error instead. A line is written
    // whole or not at all: one that a full disk cuts is taken back, and a cut
    // line left before is removed before the next one is written.
    //
    // Two programs started in the same second write the same file: each
    // line is written under an exclusive lock of the whole file (released by
    // the system should the program die meanwhile), so neither writes over
    // nor cuts the other's lines, and the end it finds is the file's end.
    const QFileInfo info(m_fileName);
    QDir().mkpath(info.absolutePath());
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        const int handle = file.handle();
        int locked = -1;
        do {
            locked = ::flock(handle, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            const qint64 end = WholeLinesEnd(file);
            bool written = false;
            if (end >= 0 && (end == file.size() || file.resize(end)) && file.seek(end)) {
                const QByteArray bytes = (Line + QStringLiteral("\r\n")).toUtf8();
                written = file.write(bytes) == bytes.size();
                if (!written)
                    file.resize(end);
            }
            ::flock(handle, LOCK_UN);
            if (written)
                return;
        }
    }
    WriteToStdErr(Line);
}

void TQmLogger::ShowBox(const QString& Text, quint8 Level)
{
    if (g_boxPresenter)
        g_boxPresenter->ShowLogBox(Text, LevelToDlgType(Level));
    else
        WriteToStdErr(Text);
}

void TQmLogger::Log(const QString& Msg, quint8 Level, TQmLogTarget Target)
{
    m_lastMessage = Msg;
    const QString line = FormatLine(Msg, Level, WithTime, WithLevel);
    switch (Target) {
    case ltFile:
        WriteToFile(line);
        break;
    case ltMessageBox:
        ShowBox(FormatLine(Msg, Level, false, false), Level);
        break;
    case ltException:
        throw EQmError(line);
    }
}

void TQmLogger::LogTo(const QString& Msg, quint8 Level, TQmLogTargets Targets)
{
    if (Targets & ltFile)
        Log(Msg, Level, ltFile);
    if (Targets & ltMessageBox)
        Log(Msg, Level, ltMessageBox);
    if (Targets & ltException)
        Log(Msg, Level, ltException);
}
