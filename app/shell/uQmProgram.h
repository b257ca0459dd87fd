#pragma once

// The program's main block: the start-up of the modules in their order, the
// default database, the shared image module, the rich-text action module, the
// document window as the presenter of generated documents and the main
// window, the message loop, and the shutdown of the modules in reverse order,
// which writes the settings back.

#include <QString>
#include <QStringList>

// The start-up of the program's modules, in link order: the globals and the
// log (with its message box), the settings, the terms, the blob codec of the database layer,
// the help window as the help viewer and the hyphenation of print previews.
void StartModules(const QString& ExeFilePath);
// Their shutdown in reverse order: the help window, the wait window, the terms,
// the settings (written back to their INI files; a file that could not be
// written is reported in one message box), the database list, the shortcut
// table and the control helpers, the log.
void StopModules();
// The text of that box for the files not written.
QString SettingsNotSavedText(const QStringList& Files);

// Tool tips appear 150 ms after the pointer rests on a control and stay
// 20000 ms.
inline constexpr int ToolTipWakeUpDelay = 150;
inline constexpr int ToolTipShowTime = 20000;
void SetupToolTips();

// Runs the program for the executable ExeFilePath (its folder is the
// application folder) inside the running QApplication: the modules start,
// the default database opens from section "Database" of the program INI, and
// only when it opened is the main window created and the message loop run
// until the main window closes. The modules stop in every case. Returns the
// program's exit code (0 for a normal end, also when the database did not
// open).
int RunProgram(const QString& ExeFilePath);
// The last step of the program's process once RunProgram returned
// ExitCode: after a database abandoned in the work (damaged, or its server
// lost) the process ends here, leaving the engine's cache unwritten
// (FbExitIfAbandoned); else it returns and the process ends as usual.
void EndProgram(int ExitCode);
