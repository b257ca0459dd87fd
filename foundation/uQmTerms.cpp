/*
 * Loads the term dictionary from section "Terminus" of the settings file, adds lower- and
 * upper-case variants of each term, serves term lookups, builds the deletion question, and opens
 * help entries named in the help index. Terms is a non-owning alias of g_terms, so every lookup
 * checks it for null. OpenHelp does the opening for every help call: HelpByContext and HelpByKey
 * first check that Help.ini exists, and ShowHelp tries the "HelpContent" section quietly before
 * falling back to the "Help" section.
 */
#include "foundation/uQmTerms.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmIniFile.h"
#include "foundation/uQmSettings.h"

#include <QFileInfo>
#include <memory>
#include <utility>
#include <vector>

TQmObject* Terms = nullptr;
QString HelpIniFileName;

namespace {

// Owns the dictionary between InitQmTerms and FinalizeQmTerms.
std::unique_ptr<TQmObject> g_terms;
// Empty until RegisterHelpViewer installs a viewer; while it is empty, OpenHelp refuses rich-text
// help pages.
THelpViewer g_helpViewer;

// Written with backslashes; OpenHelp turns them into slashes after putting AppPath in front.
const QString DefaultHelpEntry = QStringLiteral("Help\\UserManual\\Index.htm");

void ShowHelpError(const QString& Text)
{
    QmMessageDlg(Text, mtError, mbOK);
}

} // namespace

void InitQmTerms()
{
    HelpIniFileName = AppPath + QStringLiteral("Help.ini");
    g_terms = std::make_unique<TQmObject>();
    Terms = g_terms.get();
    Terms->LoadFromIni(SettingsFileName, QStringLiteral("Terminus"));

    // The variants are made for the lines as they were loaded, in file order;
    // a variant the file holds already is overwritten, and an empty value
    // removes it.
    std::vector<std::pair<QString, QString>> loaded;
    const TQmValues& values = Terms->Values();
    for (int i = 0; i < values.Count(); ++i)
        loaded.emplace_back(values.Names(i), values.ValueFromIndex(i));
    // A key "K" whose value is "Фирма" gives "K_low" = "фирма" and "K_hi" = "ФИРМА".
    for (const auto& [key, value] : loaded) {
        Terms->SetAsString(key + QStringLiteral("_low"), LowerCase(value));
        Terms->SetAsString(key + QStringLiteral("_hi"), UpperCase(value));
    }
}

void FinalizeQmTerms()
{
    // The alias is cleared before the object is freed, so no later lookup reaches a freed
    // dictionary.
    Terms = nullptr;
    g_terms.reset();
}

QString Term(const QString& Key, const QString& Prefix, const QString& Suffix)
{
    QString term = Terms ? Terms->GetAsString(Key) : QString();
    // "A|B" becomes "A", CRLF, "B".
    term.replace(QLatin1Char('|'), CRLF);
    return Prefix + term + Suffix;
}

QString RawTerm(const QString& Key)
{
    return Terms ? Terms->GetAsString(Key) : QString();
}

bool ConfirmDelete(const QString& Name, const QString& Kind)
{
    QString text = QStringLiteral("Удалить ") + Kind + QLatin1Char(' ');
    // With an empty Kind, "Удалить " + "" + " " has two spaces, which this step turns into one.
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    QString quoted = Name;
    // Quotes inside Name are doubled: the name a"b is shown as "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    text += QLatin1Char('"') + quoted + QStringLiteral("\"?");
    return QmMessageDlg(text, mtConfirmation, mbYes | mbCancel) == mrYes;
}

void RegisterHelpViewer(THelpViewer Viewer)
{
    g_helpViewer = std::move(Viewer);
}

bool OpenHelp(const QString& Section, const QString& Key, const QString& IniFile, bool ShowErrors)
{
    // An absent key yields DefaultHelpEntry, which is then opened like any other entry.
    const QString entry = TQmIniFile(IniFile).ReadString(Section, Key, DefaultHelpEntry);
    QString path = AppPath + entry;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));

    // The match is case-insensitive and may fall anywhere in the path. The topic number comes from
    // Key, not from the entry.
    if (path.contains(QLatin1String(".rvf;"), Qt::CaseInsensitive)) {
        // A rich-text help page: the help window shows it, with the index's
        // table of contents, by the topic number Key.
        bool isNumber = false;
        // The key " 12 " gives 12. The key "ab" fails, and so does an empty key.
        const int code = Key.trimmed().toInt(&isNumber, 10);
        if (!isNumber || !g_helpViewer) {
            if (ShowErrors)
                ShowHelpError(QStringLiteral("Раздел помощи не может быть показан:") + CRLF + path);
            return false;
        }
        THelpViewerRequest request;
        request.Folder = AppPath;
        request.IniFileName = HelpIniFileName;
        request.ContentsSection = QStringLiteral("HelpContent");
        request.TopMost = false;
        request.LinkTranslator = ProductLink;
        request.Code = code;
        // True follows as soon as the request is handed over, because the viewer returns no
        // result.
        g_helpViewer(request);
        return true;
    }

    if (QFileInfo::exists(path))
        return ShellExec(nullptr, QStringLiteral("open"), path) > 32;

    if (ShowErrors)
        ShowHelpError(QStringLiteral("Файл раздела помощи не найден:") + CRLF + path);
    return false;
}

namespace {

bool HelpFromIndex(const QString& Section, const QString& Key, bool ShowErrors)
{
    if (QFileInfo::exists(HelpIniFileName))
        return OpenHelp(Section, Key, HelpIniFileName, true);
    if (ShowErrors)
        ShowHelpError(QStringLiteral("Файл с настройками помощи не найден:") + CRLF +
                      HelpIniFileName);
    return false;
}

} // namespace

bool HelpByContext(int Id, bool ShowErrors)
{
    return HelpFromIndex(QStringLiteral("HelpContent"), QString::number(Id), ShowErrors);
}

bool HelpByKey(const QString& Key, bool ShowErrors)
{
    return HelpFromIndex(QStringLiteral("Help"), Key, ShowErrors);
}

bool ShowHelp(const QString& Key, int ContextId, bool ShowErrors)
{
    // A false from the first lookup, for whatever reason, sends the call on to the "Help" section
    // under Key.
    if (HelpByContext(ContextId, false))
        return true;
    return HelpByKey(Key, ShowErrors);
}
