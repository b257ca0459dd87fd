#pragma once

#include <QEvent>
#include <QRect>
#include <QString>

class QWidget;

// Desktop services the program takes from the operating system: opening links
// and documents, the work area of the screen, the private "bring to front"
// message and keyboard layouts.

// Opens a web link or a local document with the desktop's handler. Callers
// check what may be opened before they get here (only http, https and mailto
// links and documents inside the application folder); the service itself never
// runs a command. Tests replace it to record what would have been opened.
class TQmLinkOpener
{
public:
    virtual ~TQmLinkOpener() = default;
    // Target is an absolute URL (http, https, mailto or file). True when the
    // desktop accepted it.
    virtual bool Open(const QString& Target) = 0;
};

// The opener in use (the desktop's own unless a test installed another).
TQmLinkOpener& QmLinkOpener();
// Installs Opener (borrowed, nullptr restores the desktop's opener) and returns
// the previous one.
TQmLinkOpener* SetQmLinkOpener(TQmLinkOpener* Opener);

// The private message 2024 of the program: brings a form to the front and, in
// the main window, restarts the repaint timer. Posted as a custom event.
inline const QEvent::Type QmMessage2024 = static_cast<QEvent::Type>(QEvent::User + 2024);
void PostQmMessage2024(QWidget* Target);

// The usable area of the screen that holds Point (the primary screen when no
// screen holds it), without panels and docks.
QRect QmWorkArea(const QPoint& Point);
QRect QmWorkArea();

// Keyboard layouts. The clipboard carries Unicode text here, so switching to
// the Russian layout around a copy is not needed: these keep the calling
// code's shape and do nothing.
QString QmActiveKeyboardLayout();
void QmActivateKeyboardLayout(const QString& LayoutId);

// Switches the keyboard layout to LayoutId for the lifetime of the guard and
// back afterwards, also when the guarded code throws.
class TQmKeyboardLayoutGuard
{
public:
    explicit TQmKeyboardLayoutGuard(const QString& LayoutId);
    ~TQmKeyboardLayoutGuard();
    TQmKeyboardLayoutGuard(const TQmKeyboardLayoutGuard&) = delete;
    TQmKeyboardLayoutGuard& operator=(const TQmKeyboardLayoutGuard&) = delete;

private:
    QString m_previous;
};
