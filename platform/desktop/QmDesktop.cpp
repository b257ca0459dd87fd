/*
 * Implements the desktop services declared in the header: a link opener that tests can swap, the
 * work area of a screen, posting the private message as an event, and a keyboard layout id that is
 * remembered but never switched. The layout guard saves the remembered id when built and restores
 * it when destroyed.
 */
#include "platform/desktop/QmDesktop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace {

class TDesktopLinkOpener : public TQmLinkOpener
{
public:
    bool Open(const QString& Target) override
    {
        // StrictMode makes QUrl reject a malformed target instead of repairing it, so an odd
        // string is not opened as some other URL.
        return QDesktopServices::openUrl(QUrl(Target, QUrl::StrictMode));
    }
};

TDesktopLinkOpener g_desktopOpener;
TQmLinkOpener* g_opener = nullptr;

} // namespace

TQmLinkOpener& QmLinkOpener()
{
    return g_opener ? *g_opener : g_desktopOpener;
}

TQmLinkOpener* SetQmLinkOpener(TQmLinkOpener* Opener)
{
    // The desktop's opener is returned as nullptr, so passing the returned value back to
    // SetQmLinkOpener restores whatever was in use before.
    TQmLinkOpener* previous = g_opener ? g_opener : &g_desktopOpener;
    g_opener = Opener;
    return previous == &g_desktopOpener ? nullptr : previous;
}

void PostQmMessage2024(QWidget* Target)
{
    if (Target)
        QCoreApplication::postEvent(Target, new QEvent(QmMessage2024));
}

QRect QmWorkArea(const QPoint& Point)
{
    QScreen* screen = QGuiApplication::screenAt(Point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, a fixed 1024 by 768 area is used.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect QmWorkArea()
{
    return QmWorkArea(QCursor::pos());
}

namespace {
QString g_layout = QStringLiteral("00000419");
}

QString QmActiveKeyboardLayout()
{
    return g_layout;
}

void QmActivateKeyboardLayout(const QString& LayoutId)
{
    // Nothing to switch: text reaches the clipboard as Unicode. The id is
    // remembered so the guard can hand back what it found.
    g_layout = LayoutId;
}

TQmKeyboardLayoutGuard::TQmKeyboardLayoutGuard(const QString& LayoutId)
    : m_previous(QmActiveKeyboardLayout())
{
    QmActivateKeyboardLayout(LayoutId);
}

TQmKeyboardLayoutGuard::~TQmKeyboardLayoutGuard()
{
    QmActivateKeyboardLayout(m_previous);
}
