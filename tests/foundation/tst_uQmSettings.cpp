// User and project settings, and the tagging of outgoing links.

#include "foundation/uQmGlobals.h"
#include "foundation/uQmIniFile.h"
#include "foundation/uQmSettings.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmSmallDisk.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The settings modules started in a fresh application folder and stopped at
// the end of the scope (as a normal end of the program would).
class TSettingsRun
{
public:
    // Taking the folder means a run can only start after a test folder exists, so the settings
    // always load from that folder.
    explicit TSettingsRun(const TQmTestAppFolder&) { InitQmSettings(); }
    // Leaving the scope ends the run, and FinalizeQmSettings is the point where changed settings
    // reach the files.
    ~TSettingsRun() { FinalizeQmSettings(); }
};

} // namespace

class TestQmSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row puts the project INI in a different place: beside the program, or only in Project.
    // In both cases GlobalIniFileName must resolve to that file.
    void SettingsReachTheFilesOnlyAtTheEnd_data()
    {
        QTest::addColumn<QString>("projectFile");
        QTest::newRow("Global.ini beside the program") << QStringLiteral("Global.ini");
        QTest::newRow("only Project/Global.ini") << QStringLiteral("Project/Global.ini");
    }
    void SettingsReachTheFilesOnlyAtTheEnd()
    {
        QFETCH(QString, projectFile);
        TQmTestAppFolder folder;
        folder.WriteFile(QStringLiteral("diagnostika.ini"),
                         QStringLiteral("[Main]\nAccessMode=1\nDefaultFontSize=10\n"
                                        "[Terminus]\nCrit=Критерий\n"));
        folder.WriteFile(projectFile,
                         QStringLiteral("; проект\n[Main]\nID=Demo\nTitle=Диагностика|детей\n"));
        const QString programIni = folder.File(QStringLiteral("diagnostika.ini"));
        const QString projectIni = folder.File(projectFile);

        // InitQmSettings loads diagnostika.ini into UserSettings and the project file into
        // ProjectSettings. The '|' in Title must come back unchanged.
        InitQmSettings();
        QCOMPARE(GlobalIniFileName, projectIni);
        QCOMPARE(UserSettings->GetAsInteger(QStringLiteral("AccessMode")), 1);
        QCOMPARE(ProjectSettings->GetAsString(QStringLiteral("Title")),
                 QStringLiteral("Диагностика|детей"));

        // Until FinalizeQmSettings these changes live only in memory. The next checks read the
        // files directly to prove it.
        UserSettings->SetAsInteger(QStringLiteral("DefaultFontSize"), 14);
        UserSettings->SetAsBoolean(QStringLiteral("AvgShow"), true);
        ProjectSettings->SetAsString(QStringLiteral("SmallTitle"), QStringLiteral("Диагностика"));
        // A run that is killed here leaves the files as they were.
        QCOMPARE(
            IniReadString(programIni, QStringLiteral("Main"), QStringLiteral("DefaultFontSize")),
            QStringLiteral("10"));
        QVERIFY(!TQmIniFile(projectIni)
                     .ValueExists(QStringLiteral("Main"), QStringLiteral("SmallTitle")));

        // FinalizeQmSettings writes both files and clears both globals, so no settings may be used
        // after it.
        FinalizeQmSettings();
        QVERIFY(UserSettings == nullptr && ProjectSettings == nullptr);
        const TQmIniFile program(programIni);
        QCOMPARE(program.ReadString(QStringLiteral("Main"), QStringLiteral("DefaultFontSize")),
                 QStringLiteral("14"));
        QCOMPARE(program.ReadString(QStringLiteral("Main"), QStringLiteral("AvgShow")),
                 QStringLiteral("1"));
        // The untouched Terminus section and its Cyrillic value survive the rewrite.
        QCOMPARE(program.ReadString(QStringLiteral("Terminus"), QStringLiteral("Crit")),
                 QStringLiteral("Критерий"));
        QCOMPARE(IniReadString(projectIni, QStringLiteral("Main"), QStringLiteral("SmallTitle")),
                 QStringLiteral("Диагностика"));
        // The comment line that stood before the first section is still the first line of the
        // project file.
        QCOMPARE(LoadTextFile(projectIni).split(CRLF).first(), QStringLiteral("; проект"));
    }

    // Settings that cannot be written at the end are not lost silently: the
    // caller learns which file failed, and the old file stays whole.
    void UnwritableSettingsAreReportedToTheCaller()
    {
        TQmTestAppFolder folder; // restores the application folder afterwards
        // A small file system lets the test run out of space. Where none can be mounted, the test
        // is skipped.
        TQmSmallDisk disk(64);
        if (!disk.Mounted())
            QSKIP(qPrintable("no small file system could be mounted: " + disk.Error()));
        // Pointing the application folder at the disk makes InitQmSettings use the diagnostika.ini
        // created there.
        SetAppFolder(disk.File(QString()));
        const QString programIni = disk.File(QStringLiteral("diagnostika.ini"));
        const QByteArray old = "[Main]\nDefaultFontSize=10\n";
        {
            QFile file(programIni);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        InitQmSettings();
        // 500 keys with 40-character values add about 24 KB of new text, more than can fit once
        // the disk is full.
        for (int i = 0; i < 500; ++i)
            UserSettings->SetAsString(QStringLiteral("Key") + QString::number(i), QString(40, u'x'));
        disk.LeaveFree(0);
        // FinalizeQmSettings returns the paths of the files it could not write; here that is
        // exactly the program INI.
        QCOMPARE(FinalizeQmSettings(), QStringList{programIni});
        QFile file(programIni);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }

    void MissingFilesLeaveEmptySettingsAndCreateNothing()
    {
        TQmTestAppFolder folder;
        {
            TSettingsRun run(folder);
            // With no Global.ini anywhere, the project settings file still resolves to
            // Project/Global.ini.
            QCOMPARE(GlobalIniFileName, folder.File(QStringLiteral("Project/Global.ini")));
            // Missing files give empty settings, and a missing integer reads as 0.
            QCOMPARE(UserSettings->Values().Count(), 0);
            QCOMPARE(ProjectSettings->Values().Count(), 0);
            QCOMPARE(UserSettings->GetAsInteger(QStringLiteral("AccessMode")), 0);
        }
        // A run that changed nothing writes nothing, so the program INI is not created.
        QVERIFY(!QFileInfo::exists(folder.File(QStringLiteral("diagnostika.ini"))));

        // A setting made during a run without a program INI creates it at the end.
        {
            TSettingsRun run(folder);
            UserSettings->SetAsInteger(QStringLiteral("DefaultFontSize"), 12);
        }
        QCOMPARE(IniReadString(folder.File(QStringLiteral("diagnostika.ini")),
                               QStringLiteral("Main"), QStringLiteral("DefaultFontSize")),
                 QStringLiteral("12"));
    }

    void TagUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("r3");
        QTest::addColumn<QString>("expected");

        // Tags are added in this order. r2 is the "Demo-01" passed to TagUrl, lower-cased, and r3
        // is lower-cased the same way ("RSS" becomes "rss").
        const QString tags = QStringLiteral("r1=product&r2=demo-01&r3=main&partner=45");
        // When a query exists, the tags join it with '&' and go before the anchor.
        QTest::newRow("query and anchor")
            << QStringLiteral("https://kavero-soft.example/page?x=1#top") << QStringLiteral("main")
            << QStringLiteral("https://kavero-soft.example/page?x=1&") + tags +
                   QStringLiteral("#top");
        QTest::newRow("no query") << QStringLiteral("http://kavero-izdat.example/")
                                  << QStringLiteral("main")
                                  << QStringLiteral("http://kavero-izdat.example/?") + tags;
        // An empty r3 drops the r3 tag entirely rather than leaving "r3=".
        QTest::newRow("empty r3 left out")
            << QStringLiteral("https://kavero-soft.example/a") << QString()
            << QStringLiteral("https://kavero-soft.example/a?r1=product&r2=demo-01&partner=45");
        // The host matches regardless of case, through a subdomain and with a port, while the URL
        // keeps its own case.
        QTest::newRow("subdomain and capitals")
            << QStringLiteral("HTTPS://WWW.Kavero-Soft.EXAMPLE:8080/Page") << QStringLiteral("RSS")
            << QStringLiteral("HTTPS://WWW.Kavero-Soft.EXAMPLE:8080/Page?r1=product&r2=demo-01&"
                              "r3=rss&partner=45");
        // An r1 already in the query is kept, and only the remaining tags are appended.
        QTest::newRow("own r1 kept")
            << QStringLiteral("https://kavero-soft.example/?r1=mine&q=2") << QStringLiteral("main")
            << QStringLiteral("https://kavero-soft.example/?r1=mine&q=2&r2=demo-01&r3=main&"
                              "partner=45");
        // Parameter names are matched whole, so attr1 does not count as r1.
        QTest::newRow("other parameter ending in r1")
            << QStringLiteral("https://kavero-soft.example/?attr1=5") << QString()
            << QStringLiteral("https://kavero-soft.example/?attr1=5&r1=product&r2=demo-01&"
                              "partner=45");
        // A '?' after '#' belongs to the anchor, so a new query is started before it.
        QTest::newRow("question mark only in the anchor")
            << QStringLiteral("https://kavero-soft.example/p#a?b") << QString()
            << QStringLiteral("https://kavero-soft.example/p?r1=product&r2=demo-01&partner=45#a?b");
        // From here on, only the host decides. The domain in a path, in a query, as the start or
        // the end of another host name, as a user name before '@' or in a mail address leaves the
        // URL untouched.
        QTest::newRow("other site")
            << QStringLiteral("https://example.org/kavero-soft.example") << QStringLiteral("main")
            << QStringLiteral("https://example.org/kavero-soft.example");
        QTest::newRow("domain only in the query")
            << QStringLiteral("https://example.org/?ref=https://kavero-soft.example/")
            << QStringLiteral("main")
            << QStringLiteral("https://example.org/?ref=https://kavero-soft.example/");
        QTest::newRow("look-alike host")
            << QStringLiteral("https://kavero-soft.example.evil.test/") << QStringLiteral("main")
            << QStringLiteral("https://kavero-soft.example.evil.test/");
        QTest::newRow("domain as a name suffix")
            << QStringLiteral("https://notkavero-soft.example/") << QStringLiteral("main")
            << QStringLiteral("https://notkavero-soft.example/");
        QTest::newRow("domain as user name")
            << QStringLiteral("https://kavero-soft.example@evil.test/") << QStringLiteral("main")
            << QStringLiteral("https://kavero-soft.example@evil.test/");
        QTest::newRow("mail address")
            << QStringLiteral("mailto:info@kavero-soft.example") << QStringLiteral("main")
            << QStringLiteral("mailto:info@kavero-soft.example");
        // Blank text comes back as it was.
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("main")
                               << QStringLiteral("  ");
    }
    void TagUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, r3);
        QFETCH(QString, expected);
        // AllowedDomains is a global. It is restored before QCOMPARE, because a failing compare
        // leaves the slot and would otherwise keep the test value for later tests.
        const QString saved = AllowedDomains;
        // The list may hold spaces after commas and a trailing comma.
        AllowedDomains = QStringLiteral("kavero-soft.example, kavero-izdat.example,");
        const QString tagged =
            ::TagUrl(url, QStringLiteral("product"), QStringLiteral("Demo-01"), r3);
        AllowedDomains = saved;
        QCOMPARE(tagged, expected);
    }

    void ProductLinksCarryTheProjectId()
    {
        TQmTestAppFolder folder;
        folder.WriteFile(QStringLiteral("Global.ini"), QStringLiteral("[Main]\nID=DOU-Demo\n"));
        TSettingsRun run(folder);
        // The opener collects the URLs handed on by OpenTagged in opener.Opened, which is checked
        // at the end.
        TQmRecordingLinkOpener opener;
        const QString saved = AllowedDomains;
        AllowedDomains = TaggedDomains;

        // r2 comes from the project ID DOU-Demo, lower-cased, and no r3 appears in product links.
        const QString expected =
            QStringLiteral("https://kavero-izdat.example/news?id=7&r1=product&r2=dou-demo&"
                           "partner=45#more");
        QCOMPARE(ProductLink(QStringLiteral("https://kavero-izdat.example/news?id=7#more")),
                 expected);
        QVERIFY(OpenTagged(QStringLiteral("https://kavero-izdat.example/news?id=7#more")));
        // A URL outside the tagged domains is still opened, unchanged.
        QVERIFY(OpenTagged(QStringLiteral("https://example.org/")));
        // Restored before the compare, for the same reason as in TagUrl.
        AllowedDomains = saved;
        QCOMPARE(opener.Opened, (QStringList{expected, QStringLiteral("https://example.org/")}));
    }
};

QM_TEST_MAIN(TestQmSettings)
#include "tst_uQmSettings.moc"
