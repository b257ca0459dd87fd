/*
 * Sets the program's folder and file-name globals from the executable's path and creates the log,
 * then supplies shared text, number, date, file, environment and desktop routines. InitQmGlobals
 * (or SetAppFolder) must run before anything reads AppPath or Logger. FinalizeQmGlobals undoes it.
 * Between those calls, the rich-text layer's complaints go through Logger into the log file.
 * ShellExec hands the desktop only web and mail links or existing non-executable files under
 * AppPath.
 */
#include "foundation/uQmGlobals.h"

#include "foundation/uQmIniFile.h"
#include "platform/desktop/QmDesktop.h"
#include "platform/richtext/QmRichStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

QString AppPath;
QString ExeBaseName;
QString SettingsFileName;
QString GlobalIniFileName;
QString LogsDir;

namespace {
// Owns the logger; the global Logger is only a borrowed pointer to it.
std::unique_ptr<TQmLogger> g_logger;
} // namespace

const QStringList& GenitiveMonthNames()
{
    // Built once on first use. Index i holds month i + 1, which NormalizeDateStr relies on.
    static const QStringList names = {
        QStringLiteral("января"),   QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"),   QStringLiteral("мая"),     QStringLiteral("июня"),
        QStringLiteral("июля"),     QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"),  QStringLiteral("ноября"),  QStringLiteral("декабря")};
    return names;
}

void InitQmGlobals(const QString& ExeFilePath)
{
    const QFileInfo exe(ExeFilePath);
    // The trailing '/' lets the following names be plain concatenations: "/opt/app/diagnostika"
    // gives AppPath "/opt/app/" and SettingsFileName "/opt/app/diagnostika.ini".
    AppPath = IncludeBackslash(exe.absolutePath());
    ExeBaseName = exe.completeBaseName();
    SettingsFileName = AppPath + ExeBaseName + QStringLiteral(".ini");
    GlobalIniFileName = AppPath + QStringLiteral("Global.ini");
    LogsDir = AppPath + QStringLiteral("Logs/");
    // A second call replaces the logger, and its file name with it.
    g_logger = std::make_unique<TQmLogger>(LogsDir);
    Logger = g_logger.get();
    // The document layer reports unreadable stored documents to the log file.
    SetQmRichLogSink([](const QString& Line) {
        // Logger is checked on each call, so lines arriving after FinalizeQmGlobals are dropped
        // instead of written through a freed object.
        if (Logger)
            Logger->Log(Line, 6, ltFile);
    });
}

void SetAppFolder(const QString& Folder, const QString& BaseName)
{
    InitQmGlobals(IncludeBackslash(QDir(Folder).absolutePath()) + BaseName);
}

void FinalizeQmGlobals()
{
    // Logger is cleared before the object is destroyed, so the log sink sees nullptr rather than a
    // freed logger.
    Logger = nullptr;
    g_logger.reset();
}

// Text -----------------------------------------------------------------------

QString IncludeBackslash(const QString& Path)
{
    // Only '/' counts as a separator; a path ending in a backslash still gets '/' appended.
    if (Path.endsWith(QLatin1Char('/')))
        return Path;
    return Path + QLatin1Char('/');
}

QString TruncateStr(const QString& S, int MaxLen, const QString& Suffix)
{
    // Characters outside the basic plane (two UTF-16 units) count as one and
    // are never split, as the database counts them.
    auto prefixOf = [&S](int Count) {
        // The number of UTF-16 units taken by the first Count characters.
        qsizetype end = 0;
        for (int n = 0; n < Count && end < S.size(); ++n) {
            const bool pair = S.at(end).isHighSurrogate() && end + 1 < S.size() &&
                              S.at(end + 1).isLowSurrogate();
            end += pair ? 2 : 1;
        }
        return end;
    };
    // The second test keeps texts longer than MaxLen in units but not in characters: MaxLen 3 with
    // two surrogate-pair characters (4 units) gives prefixOf(3) = 4, so S is returned whole.
    if (S.size() <= MaxLen || prefixOf(MaxLen) >= S.size())
        return S;
    // "abcdefgh", MaxLen 5, Suffix "..." keeps 2 characters and gives "ab...". A Suffix longer
    // than MaxLen leaves only the Suffix, which then exceeds MaxLen.
    const int keep = std::max(0, MaxLen - static_cast<int>(Suffix.size()));
    return S.left(prefixOf(keep)) + Suffix;
}

int PosText(const QString& Sub, const QString& S, bool IgnoreCase)
{
    // An empty Sub counts as absent (0), not as found at 1.
    if (Sub.isEmpty())
        return 0;
    const int i = IgnoreCase ? LowerCase(S).indexOf(LowerCase(Sub)) : S.indexOf(Sub);
    return i + 1;
}

TStringDynArray SplitStr(const QString& Delimiter, const QString& S, int MaxCount)
{
    TStringDynArray parts;
    // An empty delimiter gives S as the single part, an empty S included.
    if (Delimiter.isEmpty()) {
        parts.append(S);
        return parts;
    }
    // Each search starts past the delimiter found before, so the loop ends
    // for every input, delimiters that overlap themselves ("aa" in "aaa")
    // included: they are taken from the left, one after the other.
    qsizetype start = 0;
    // Once MaxCount parts are collected the loop stops and the text after the last delimiter used
    // is not returned: "a,b,c" with MaxCount 2 gives "a" and "b".
    while (MaxCount <= 0 || parts.size() < MaxCount) {
        const qsizetype at = S.indexOf(Delimiter, start);
        if (at < 0) {
            parts.append(S.mid(start));
            break;
        }
        parts.append(S.mid(start, at - start));
        start = at + Delimiter.size();
    }
    return parts;
}

QString JoinStr(const QString& Separator, const QStringList& Items)
{
    return Items.join(Separator);
}

QString ReplaceMulti(const QStringList& Old, const QStringList& New, const QString& S,
                     bool IgnoreCase, const QString& Default)
{
    QString result = S;
    const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = 0; i < Old.size(); ++i) {
        const QString& from = Old[i];
        // An empty search text is skipped because indexOf would find it at every position.
        if (from.isEmpty())
            continue;
        const QString& to = i < New.size() ? New[i] : Default;
        qsizetype pos = 0;
        while ((pos = result.indexOf(from, pos, cs)) >= 0) {
            result.replace(pos, from.size(), to);
            // Searching resumes after the inserted text, so Old "a" and New "aa" turn "a" into
            // "aa" instead of looping. Later pairs still see the replacements of earlier ones.
            pos += to.size();
        }
    }
    return result;
}

bool StrInArray(const QString& S, const QStringList& Items, bool IgnoreCase)
{
    const QString wanted = IgnoreCase ? UpperCase(S) : S;
    for (const QString& item : Items)
        if ((IgnoreCase ? UpperCase(item) : item) == wanted)
            return true;
    return false;
}

namespace {

bool IsWrapBlank(QChar C)
{
    return C == QLatin1Char(' ') || C == QLatin1Char('\t');
}

// Whether a line may end before P[I]: at a blank or tab, or after a hyphen.
bool IsWrapPoint(const QString& P, int I)
{
    return IsWrapBlank(P[I]) || P[I - 1] == QLatin1Char('-');
}

// Appends the lines of the paragraph P (a text without line breaks).
void WrapParagraph(const QString& P, int MaxCol, QStringList& Lines)
{
    const int n = static_cast<int>(P.size());
    const qsizetype before = Lines.size();
    int pos = 0;
    // "aaa bbb ccc" with MaxCol 5 breaks before positions 3 and 7 and yields "aaa", "bbb", "ccc".
    while (n - pos > MaxCol) {
        // The last break within reach; a line ending before P[i] is i - pos
        // characters long.
        int end = -1;
        for (int i = pos + MaxCol; i > pos && end < 0; --i)
            if (IsWrapPoint(P, i))
                end = i;
        // None: the long word runs on to its first break.
        for (int i = pos + MaxCol + 1; i < n && end < 0; ++i)
            if (IsWrapPoint(P, i))
                end = i;
        // No break point anywhere after pos, so the remainder becomes one line.
        if (end < 0)
            break;
        int len = end - pos;
        // Blanks before the break are dropped; a piece made only of blanks adds no line.
        while (len > 0 && IsWrapBlank(P[pos + len - 1]))
            --len;
        if (len > 0)
            Lines << P.mid(pos, len);
        pos = end;
        while (pos < n && IsWrapBlank(P[pos]))
            ++pos;
    }
    // An empty paragraph still adds one empty line, so blank lines of Text survive. Blanks at the
    // very end add nothing once lines were added.
    if (pos < n || Lines.size() == before)
        Lines << P.mid(pos);
}

} // namespace

QString WrapText(const QString& Text, int MaxCol)
{
    if (MaxCol < 1)
        MaxCol = 1;
    QStringList lines;
    // Only CR LF separates paragraphs; a lone LF stays inside one.
    for (const QString& paragraph : Text.split(CRLF))
        WrapParagraph(paragraph, MaxCol, lines);
    return lines.join(CRLF);
}

QString FloatToStrTrim(double Value, int Decimals)
{
    QString s = FloatToStrFixed(Value, Decimals);
    // Zeros are stripped only after a separator, so "100" stays "100".
    if (s.contains(DecimalSeparator())) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
    }
    if (s.endsWith(QLatin1Char(',')) || s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A small negative value that rounds to zero would otherwise print as "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString StreamToStr(const TQmMemoryStream& Stream)
{
    return QString::fromUtf8(Stream.Bytes());
}

QString LoadTextFile(const QString& FileName, const QString& Default)
{
    QFile file(FileName);
    // An existing file that cannot be opened also gives Default.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return Default;
    QString text = DecodeQmText(file.readAll());
    // CR LF and lone CR become LF, one final break is dropped, and then every LF becomes CR LF:
    // "a\rb\n" gives "a\r\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.replace(QLatin1Char('\n'), CRLF);
}

QString DurationToStr(qint64 Milliseconds)
{
    // 3725300 ms gives 300 ms and 3725 s, then 62 min and 5 s, then 1 h 2 min, shown as "1 ч. 2
    // мин. 5,300 сек.". Milliseconds are not zero-padded, so 5005 ms shows "5,5 сек.".
    const qint64 ms = Milliseconds % 1000;
    qint64 seconds = Milliseconds / 1000;
    qint64 minutes = 0;
    qint64 hours = 0;
    qint64 days = 0;
    qint64 years = 0;
    if (seconds >= 60) {
        minutes = seconds / 60;
        seconds %= 60;
        if (minutes >= 60) {
            hours = minutes / 60;
            minutes %= 60;
            if (hours >= 24) {
                days = hours / 24;
                hours %= 24;
                // A year is counted as 365 days.
                if (days >= 365) {
                    years = days / 365;
                    days %= 365;
                }
            }
        }
    }
    const QString secs = QString::number(seconds) + QLatin1Char(',') + QString::number(ms) +
                         QStringLiteral(" сек.");
    if (years > 0)
        return QStringLiteral("%1 лет %2 дн. %3 ч. %4 мин. ")
                   .arg(years)
                   .arg(days)
                   .arg(hours)
                   .arg(minutes) +
               secs;
    if (days > 0)
        return QStringLiteral("%1 дн. %2 ч. %3 мин. ").arg(days).arg(hours).arg(minutes) + secs;
    if (hours > 0)
        return QStringLiteral("%1 ч. %2 мин. ").arg(hours).arg(minutes) + secs;
    if (minutes > 0)
        return QStringLiteral("%1 мин. ").arg(minutes) + secs;
    return secs;
}

QString NormalizeDateStr(const QString& S)
{
    // Upper case makes the month search case-insensitive. Only the first occurrence of each name
    // is replaced, genitive names before LongMonthNames. With separator '.', "5 марта 2010"
    // becomes "5 .3. 2010" and then "5.3.2010" once blanks are removed.
    QString result = UpperCase(S);
    const QString sep = QString(DateSeparator());
    auto replaceFirst = [&](const QStringList& names) {
        for (int i = 0; i < names.size(); ++i) {
            const QString name = UpperCase(names[i]);
            const qsizetype at = result.indexOf(name);
            if (at >= 0)
                result.replace(at, name.size(), sep + QString::number(i + 1) + sep);
        }
    };
    replaceFirst(GenitiveMonthNames());
    replaceFirst(LongMonthNames());
    result.remove(QLatin1Char(' '));
    result.replace(QLatin1Char('.'), DateSeparator());
    return result;
}

// Files and environment ----------------------------------------------------

TDateTime FileTimeToDateTime(const QDateTime& FileTime)
{
    return QDateTimeToDateTime(FileTime.toLocalTime());
}

bool GetFileTimes(const QString& FileName, TDateTime& Creation, TDateTime& LastWrite,
                  TDateTime& LastAccess)
{
    QFile file(FileName);
    // The file is opened only to prove it is readable; otherwise false and the outputs are
    // untouched.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo info(FileName);
    QDateTime created = info.birthTime();
    // birthTime is invalid where the file system keeps no creation time; the metadata change time
    // stands in.
    if (!created.isValid())
        created = info.metadataChangeTime();
    Creation = FileTimeToDateTime(created);
    LastWrite = FileTimeToDateTime(info.lastModified());
    LastAccess = FileTimeToDateTime(info.lastRead());
    return true;
}

QString IniReadString(const QString& FileName, const QString& Section, const QString& Key,
                      const QString& Default)
{
    return TQmIniFile(FileName).ReadString(Section, Key, Default);
}

bool GetEnvVar(const QString& Name, bool Expand, QString& Value)
{
    Value.clear();
    // A variable that is set but empty returns true with an empty Value.
    if (Name.isEmpty() || !qEnvironmentVariableIsSet(Name.toLocal8Bit().constData()))
        return false;
    Value = qEnvironmentVariable(Name.toLocal8Bit().constData());
    if (Expand) {
        // A reference to an unset variable is kept as written. Expansion is a single pass, so
        // inserted values are not expanded again.
        static const QRegularExpression ref(QStringLiteral("%([^%]+)%"));
        QString expanded;
        qsizetype last = 0;
        auto it = ref.globalMatch(Value);
        while (it.hasNext()) {
            const auto m = it.next();
            expanded += Value.mid(last, m.capturedStart() - last);
            const QByteArray other = m.captured(1).toLocal8Bit();
            expanded += qEnvironmentVariableIsSet(other.constData())
                            ? qEnvironmentVariable(other.constData())
                            : m.captured(0);
            last = m.capturedEnd();
        }
        expanded += Value.mid(last);
        Value = expanded;
    }
    return true;
}

// Windows and the desktop ----------------------------------------------------

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

bool IsWow64()
{
    return false;
}

int ShellExec(QWidget* Window, const QString& Operation, const QString& FileName,
              const QString& Parameters, int ShowCmd)
{
    static_cast<void>(Window);
    static_cast<void>(Parameters);
    static_cast<void>(ShowCmd);
    // An empty Operation or "open" in any case is accepted; every other operation is refused.
    if (!Operation.isEmpty() && Operation.compare(QLatin1String("open"), Qt::CaseInsensitive))
        return SE_ERR_NOASSOC;
    const QString target = FileName.trimmed();
    if (target.isEmpty())
        return SE_ERR_FNF;

    // The scheme needs at least two characters, so a drive letter such as "C:" is read as a path,
    // not a scheme.
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]+):"));
    const QRegularExpressionMatch m = schemeRe.match(target);
    QString path = target;
    if (m.hasMatch()) {
        const QString scheme = m.captured(1).toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("mailto"))
            return QmLinkOpener().Open(target) ? SE_OK : SE_ERR_NOASSOC;
        if (scheme != QLatin1String("file"))
            return SE_ERR_ACCESSDENIED;
        path = QUrl(target).toLocalFile();
    }

    // A document: only inside the application folder, and never a program.
    QFileInfo info(path);
    // Relative paths are taken from the application folder.
    if (info.isRelative())
        info = QFileInfo(AppPath + path);
    // Empty when the file does not exist. Links and ".." are resolved, so the check below sees the
    // real location.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return SE_ERR_FNF;
    const QString root = QFileInfo(AppPath).canonicalFilePath();
    // The trailing '/' on both sides lets the folder itself match while "/opt/app2/x" is not taken
    // as inside "/opt/app".
    if (root.isEmpty() || !(canonical + QLatin1Char('/')).startsWith(IncludeBackslash(root)))
        return SE_ERR_ACCESSDENIED;
    const QFileInfo real(canonical);
    // Executable files are refused; folders and other files go on to the desktop handler.
    if (real.isFile() && real.isExecutable())
        return SE_ERR_ACCESSDENIED;
    return QmLinkOpener().Open(QUrl::fromLocalFile(canonical).toString()) ? SE_OK : SE_ERR_NOASSOC;
}

// Misc -----------------------------------------------------------------------

bool AllAssigned(std::initializer_list<const void*> Items)
{
    // An empty list gives true.
    for (const void* item : Items)
        if (!item)
            return false;
    return true;
}

bool FloatInRange(double Value, double Low, double High)
{
    // Both bounds are inclusive; a NaN Value gives false.
    return Low <= Value && Value <= High;
}

void WaitWhileNotTerminated(QThread* Thread, int TimeoutMs, int StepMs)
{
    QElapsedTimer timer;
    timer.start();
    // The time is checked before each sleep, so the wait can exceed TimeoutMs by up to one step. A
    // null Thread waits the full time, and a StepMs below 1 sleeps 1 ms.
    while (timer.elapsed() < TimeoutMs) {
        if (Thread && Thread->isInterruptionRequested())
            return;
        QThread::msleep(static_cast<unsigned long>(std::max(1, StepMs)));
    }
}
