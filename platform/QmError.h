#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The program's one exception type: a failure inside a unit of work. Commands
// and dialogs catch it at their boundary and report its message.
class EQmError : public std::exception
{
public:
    explicit EQmError(QString Message) : m_message(std::move(Message)), m_utf8(m_message.toUtf8()) {}

    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
