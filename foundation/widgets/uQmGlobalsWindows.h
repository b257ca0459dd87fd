#pragma once

// The window routines of the module uQmGlobals and its start-up on the
// widgets side. Part of the module uQmGlobals.

class QWidget;

// Makes the core (the log and QmMessageDlg) show its boxes through the
// program's message box (run once at start-up, after InitQmGlobals; tests run
// it in QmTestInit).
void InitQmGlobalsWindows();

// Keeps Window above the other windows (or lets it go back among them); a
// visible window stays visible and is not activated by the change.
void SetWindowTopMost(QWidget* Window, bool TopMost);
// Brings the application's main window to the front (restored when minimised).
void ForceForegroundWindow();
