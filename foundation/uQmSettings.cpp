/*
 * Owns the two settings records, user and project, loading each from section Main of its INI file
 * and saving it back at shutdown, and builds tagged links to the program's own web domains.
 * InitQmSettings must run before any use of UserSettings or ProjectSettings; FinalizeQmSettings
 * saves both, then clears the public pointers and the owning unique_ptrs together, so both
 * pointers are null afterwards. TagUrl adds its query parameters only for hosts inside
 * AllowedDomains and keeps any anchor at the end; ProductLink and OpenTagged fill those parameters
 * from the project settings.
 */
#include "foundation/uQmSettings.h"

#include "foundation/uQmGlobals.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

// Plain views of the records owned by g_userSettings and g_projectSettings; null before
// InitQmSettings and after FinalizeQmSettings.
TQmObject* UserSettings = nullptr;
TQmObject* ProjectSettings = nullptr;

// A comma-separated list read by InAllowedDomain; blanks around an item and letter case do not
// matter.
QString AllowedDomains = QStringLiteral("kavero-soft.example");
const QString TaggedDomains = QStringLiteral(
    "kavero-soft.example,kavero-izdat.example,kavero-shop.example,pedsovet-kavero.example,"
    "detsad-partner.example");
const QString PartnerCode = QStringLiteral("45");
QString RSSFeedURL = QStringLiteral("https://kavero-izdat.example/upload/files/rss/");

namespace {

std::unique_ptr<TQmObject> g_userSettings;
std::unique_ptr<TQmObject> g_projectSettings;

const QString MainSection = QStringLiteral("Main");

// Writes Settings into section "Main" of FileName; false when the file could
// not be written (logged). A record that holds nothing creates no file that
// was not there.
bool SaveSettings(const TQmObject& Settings, const QString& FileName)
{
    // An empty file name means these settings have no file, which counts as success.
    if (FileName.isEmpty())
        return true;
    if (Settings.Values().Count() == 0 && !QFileInfo::exists(FileName))
        return true;
    if (Settings.SaveToIni(FileName, MainSection))
        return true;
    if (Logger)
        Logger->Log(QStringLiteral("Не удалось сохранить настройки в файл ") + FileName, 7, ltFile);
    return false;
}

// The host of a web address, lower-case, without user name and port; empty
// when the address names none (mailto:, a relative path).
QString HostOf(const QString& Url)
{
    QString rest = Url.trimmed();
    static const QRegularExpression schemeRe(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    const QRegularExpressionMatch scheme = schemeRe.match(rest);
    // A scheme is stripped only when // follows it; otherwise the address names no host and the
    // result is empty.
    if (scheme.hasMatch()) {
        rest = rest.mid(scheme.capturedLength());
        if (!rest.startsWith(QLatin1String("//")))
            return QString();
        rest = rest.mid(2);
    } else if (rest.startsWith(QLatin1String("//"))) {
        rest = rest.mid(2);
    }
    // The host ends at the first '/', '?', '#' or backslash, whichever comes first.
    qsizetype end = rest.size();
    for (const QChar c :
         {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#'), QLatin1Char('\\')}) {
        const qsizetype at = rest.indexOf(c);
        if (at >= 0 && at < end)
            end = at;
    }
    QString host = rest.left(end);
    // User info runs up to the last '@', and the port starts at the first ':' after it.
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        host = host.mid(at + 1);
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        host = host.left(colon);
    // Trailing dots are removed so that a host written with a final dot still compares equal to
    // its listed domain.
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host.toLower();
}

bool InAllowedDomain(const QString& Url)
{
    const QString host = HostOf(Url);
    if (host.isEmpty())
        return false;
    for (const QString& item : AllowedDomains.split(QLatin1Char(','))) {
        const QString domain = item.trimmed().toLower();
        if (domain.isEmpty())
            continue;
        // A subdomain matches only on a dot boundary: a host that merely ends in the same letters,
        // with no dot before them, does not.
        if (host == domain || host.endsWith(QLatin1Char('.') + domain))
            return true;
    }
    return false;
}

// True when the query part of Url (Url holds no anchor) already has a
// parameter called Name (case matters).
bool HasParameter(const QString& Url, const QString& Name)
{
    const qsizetype q = Url.indexOf(QLatin1Char('?'));
    if (q < 0)
        return false;
    for (const QString& pair : Url.mid(q + 1).split(QLatin1Char('&'))) {
        // A pair counts only when it holds an '='; a bare flag with the same name does not.
        if (pair.section(QLatin1Char('='), 0, 0) == Name && pair.contains(QLatin1Char('=')))
            return true;
    }
    return false;
}

} // namespace

void InitQmSettings()
{
    g_userSettings = std::make_unique<TQmObject>();
    g_projectSettings = std::make_unique<TQmObject>();
    UserSettings = g_userSettings.get();
    ProjectSettings = g_projectSettings.get();
    UserSettings->LoadFromIni(SettingsFileName, MainSection);
    // When the configured global file is absent, Project/Global.ini under AppPath is used, and
    // FinalizeQmSettings later saves to that path as well.
    if (!QFileInfo::exists(GlobalIniFileName))
        GlobalIniFileName = AppPath + QStringLiteral("Project/Global.ini");
    ProjectSettings->LoadFromIni(GlobalIniFileName, MainSection);
}

QStringList FinalizeQmSettings()
{
    QStringList failed;
    // Each record is saved on its own, so a failure on the user file still lets the project file
    // be saved.
    if (g_userSettings && !SaveSettings(*g_userSettings, SettingsFileName))
        failed.append(SettingsFileName);
    if (g_projectSettings && !SaveSettings(*g_projectSettings, GlobalIniFileName))
        failed.append(GlobalIniFileName);
    UserSettings = nullptr;
    ProjectSettings = nullptr;
    g_userSettings.reset();
    g_projectSettings.reset();
    return failed;
}

QString TagUrl(const QString& Url, const QString& R1, const QString& R2, const QString& R3)
{
    // Blank addresses and hosts outside AllowedDomains come back unchanged.
    if (Url.trimmed().isEmpty() || !InAllowedDomain(Url))
        return Url;

    QString url = Url;
    QString anchor;
    // The anchor is split off so the parameters go into the query, and it is put back at the very
    // end.
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        anchor = url.mid(hash);
        url.truncate(hash);
    }
    QString separator = url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    const std::pair<QString, QString> params[] = {{QStringLiteral("r1"), R1},
                                                  {QStringLiteral("r2"), R2},
                                                  {QStringLiteral("r3"), R3},
                                                  {QStringLiteral("partner"), PartnerCode}};
    for (const auto& [name, value] : params) {
        // Empty values and names already present in the query are skipped, so tagging the same
        // address twice adds nothing.
        if (value.isEmpty() || HasParameter(url, name))
            continue;
        url += separator + name + QLatin1Char('=') + LowerCase(value);
        // After the first parameter is added, the next ones join with '&'.
        separator = QStringLiteral("&");
    }
    return url + anchor;
}

QString ProductLink(const QString& Url)
{
    // Without project settings, before InitQmSettings or after FinalizeQmSettings, the id is empty
    // and TagUrl adds no r2.
    const QString id =
        ProjectSettings ? ProjectSettings->GetAsString(QStringLiteral("ID")) : QString();
    return TagUrl(Url, QStringLiteral("product"), id, QString());
}

bool OpenTagged(const QString& Url)
{
    return ShellExec(nullptr, QStringLiteral("open"), ProductLink(Url)) > 32;
}
