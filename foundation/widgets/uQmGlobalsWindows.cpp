/*
 * Window helpers. They install the dialog-based box presenter for the core, switch a window's
 * stay-on-top flag, bring the main window to the front, and provide a guard that disables a window
 * for a scope.
 */
#include "foundation/widgets/uQmGlobalsWindows.h"

#include "foundation/uQmGlobalsLog.h"
#include "foundation/widgets/uQmGlobalsDialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

void InitQmGlobalsWindows()
{
    SetQmBoxPresenter(&QmBoxPresenter());
}

void SetWindowTopMost(QWidget* Window, bool TopMost)
{
    // Returning early when the flag already has the wanted value avoids hiding and showing the
    // window again for nothing.
    if (!Window || Window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == TopMost)
        return;
    const bool visible = Window->isVisible();
    const bool noActivate = Window->testAttribute(Qt::WA_ShowWithoutActivating);
    // Changing window flags hides a visible widget in Qt. It is shown again with
    // WA_ShowWithoutActivating set for that one show, and the attribute then gets its earlier
    // value back.
    Window->setWindowFlag(Qt::WindowStaysOnTopHint, TopMost);
    if (visible) {
        Window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        Window->show();
        Window->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    }
}

void ForceForegroundWindow()
{
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The first QMainWindow that is visible or minimised wins; without one, the active window
        // is used.
        if (qobject_cast<QMainWindow*>(w) && (w->isVisible() || w->isMinimized())) {
            main = w;
            break;
        }
    }
    if (!main)
        main = QApplication::activeWindow();
    if (!main)
        return;
    if (main->isMinimized())
        main->showNormal();
    main->show();
    main->raise();
    main->activateWindow();
}

TQmDisabledWhile::TQmDisabledWhile(QWidget* Window)
    : m_window(Window), m_focus(Window ? Window->focusWidget() : nullptr)
{
    if (m_window)
        m_window->setEnabled(false);
}

TQmDisabledWhile::~TQmDisabledWhile()
{
    if (!m_window)
        return;
    m_window->setEnabled(true);
    if (m_focus)
        m_focus->setFocus();
}
