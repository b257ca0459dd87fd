#pragma once

// The first of the program's own modules: the record type and its list, the
// folders and file names the program finds its settings and logs by, the
// program log, and the small text, number, date and file routines the other
// modules share. No widgets here: the message box, the control helpers and the
// window routines of the module are in the widgets library
// (foundation/widgets/uQmGlobalsDialog.h, uQmGlobalsControls.h,
// uQmGlobalsWindows.h).

#include "foundation/uQmGlobalsLog.h"
#include "foundation/uQmGlobalsObject.h"
#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/uQmRegional.h"
#include "platform/QmError.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

class QThread;
class QWidget;

// Line breaks of messages and generated text.
inline const QString CRLF = QStringLiteral("\r\n");
inline const QString CRLF2 = QStringLiteral("\r\n\r\n");

// Start-up globals, set once by InitQmGlobals (or by a test through
// SetAppFolder) and read-only afterwards.
extern QString AppPath;           // folder of the executable, with a trailing separator
extern QString ExeBaseName;       // executable file name without folder and extension
extern QString SettingsFileName;  // AppPath + ExeBaseName + ".ini": the program INI
extern QString GlobalIniFileName; // AppPath + "Global.ini": the project settings
extern QString LogsDir;           // AppPath + "Logs/"

// The twelve Russian month names in the genitive case ("января" ...).
const QStringList& GenitiveMonthNames();

// Computes the globals from the executable's full path and creates the log.
void InitQmGlobals(const QString& ExeFilePath);
// The same for a given application folder (tests use a temporary folder and
// never write beside the test binary).
void SetAppFolder(const QString& Folder, const QString& BaseName = QStringLiteral("diagnostika"));
// Frees the log (the last thing the program does).
void FinalizeQmGlobals();

// Text -----------------------------------------------------------------------

// Path with a trailing path separator added when missing.
QString IncludeBackslash(const QString& Path);
// S cut to MaxLen characters, the last Suffix.size() of them replaced by Suffix;
// a character outside the basic plane counts as one and is never split.
QString TruncateStr(const QString& S, int MaxLen, const QString& Suffix = QString());
// 1-based position of the first Sub in S, 0 when absent.
int PosText(const QString& Sub, const QString& S, bool IgnoreCase);
// The parts of S between Delimiters, found from the left without overlap (a
// trailing delimiter gives an empty last part), at most MaxCount of them
// (MaxCount <= 0: all).
TStringDynArray SplitStr(const QString& Delimiter, const QString& S, int MaxCount = 0);
QString JoinStr(const QString& Separator, const QStringList& Items);
// For each i in order every Old[i] is replaced by New[i] (or Default when New
// has no entry i); the search goes on after the inserted text.
QString ReplaceMulti(const QStringList& Old, const QStringList& New, const QString& S,
                     bool IgnoreCase = false, const QString& Default = QString());
bool StrInArray(const QString& S, const QStringList& Items, bool IgnoreCase);
// Text broken into lines of at most MaxCol characters joined by CR LF. A line
// breaks after a blank, a tab or a hyphen: the hyphen stays at the end of its
// line, the blanks and tabs at a break are dropped. A word longer than MaxCol
// stays whole on a line of its own; the line breaks Text has are kept.
QString WrapText(const QString& Text, int MaxCol = 80);
// Value with Decimals digits after the comma, then trailing zeros and a
// trailing separator removed: 12.50 gives "12,5", 3.00 gives "3".
QString FloatToStrTrim(double Value, int Decimals);
// The whole content of the stream, as text.
QString StreamToStr(const TQmMemoryStream& Stream);
// The file's lines joined by CRLF without a final line break; Default when the
// file does not exist.
QString LoadTextFile(const QString& FileName, const QString& Default = QString());
// Russian text of a duration: "1 мин. 5,30 сек.".
QString DurationToStr(qint64 Milliseconds);
// Date text prepared for the regional date reader: "5 марта 2010" gives
// "5.3.2010".
QString NormalizeDateStr(const QString& S);

// Files and environment ----------------------------------------------------

TDateTime FileTimeToDateTime(const QDateTime& FileTime);
bool GetFileTimes(const QString& FileName, TDateTime& Creation, TDateTime& LastWrite,
                  TDateTime& LastAccess);
QString IniReadString(const QString& FileName, const QString& Section, const QString& Key,
                      const QString& Default = QString());
// The environment variable Name (with %OTHER% references expanded when
// Expand); false with an empty Value when it is not set.
bool GetEnvVar(const QString& Name, bool Expand, QString& Value);

// Windows and the desktop ----------------------------------------------------

// Lets pending repaints and input run once.
void ProcessMessages();
// Always false: there is no 32-bit emulation layer to detect here.
bool IsWow64();

// Results of ShellExec: above 32 is success.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;
inline constexpr int SE_OK = 42;
// Opens FileName (a web link or a document) with the desktop's handler. Only
// http, https and mailto links and existing documents inside the application
// folder are opened; nothing is ever run. Parameters and ShowCmd are accepted
// for the callers' sake and not used.
int ShellExec(QWidget* Window, const QString& Operation, const QString& FileName,
              const QString& Parameters = QString(), int ShowCmd = 1);

// Misc -----------------------------------------------------------------------

bool AllAssigned(std::initializer_list<const void*> Items);
bool FloatInRange(double Value, double Low, double High);
// Sleeps StepMs at a time until TimeoutMs have passed or Thread was asked to
// stop (run on that thread).
void WaitWhileNotTerminated(QThread* Thread, int TimeoutMs, int StepMs);
