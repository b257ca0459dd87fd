#pragma once

// The window routines of the module uQmGlobals and its start-up on the
// widgets side. Part of the module uQmGlobals.

#include <QPointer>
#include <QWidget>

// Makes the core (the log and QmMessageDlg) show its boxes through the
// program's message box (run once at start-up, after InitQmGlobals; tests run
// it in QmTestInit).
void InitQmGlobalsWindows();

// Keeps Window above the other windows (or lets it go back among them); a
// visible window stays visible and is not activated by the change.
void SetWindowTopMost(QWidget* Window, bool TopMost);
// Brings the application's main window to the front (restored when minimised).
void ForceForegroundWindow();

// Disables Window for the guard's lifetime (it takes no input while an
// operation runs), also when the guarded code throws; afterwards the control
// that had the focus gets it back (disabling took it away).
class TQmDisabledWhile
{
public:
    explicit TQmDisabledWhile(QWidget* Window);
    ~TQmDisabledWhile();
    TQmDisabledWhile(const TQmDisabledWhile&) = delete;
    TQmDisabledWhile& operator=(const TQmDisabledWhile&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};
