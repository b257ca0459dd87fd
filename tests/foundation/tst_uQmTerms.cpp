// The term dictionary, the deletion question and the opening of help topics.

#include "foundation/uQmGlobals.h"
#include "foundation/uQmIniFile.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <optional>

namespace {

// The settings and terms modules started in the current application folder
// and stopped at the end of the scope.
class TTermsRun
{
public:
    // Settings start before terms because the terms are read from the settings file;
    // SampleVocabularyHoldsEveryTerm checks that SettingsFileName holds the Terminus section.
    TTermsRun()
    {
        InitQmSettings();
        InitQmTerms();
    }
    // Stops the modules in reverse order. Clearing the help viewer means a viewer registered by
    // one test never reaches the next, which then sees the "no help window" case again.
    ~TTermsRun()
    {
        FinalizeQmTerms();
        FinalizeQmSettings();
        RegisterHelpViewer({});
    }
};

// The canonical path makes the URL match what the opener records for the same file.
// QFileInfo::canonicalFilePath returns an empty string for a file that does not exist, so this is
// called only on files already written.
QString FileUrl(const QString& Path)
{
    return QUrl::fromLocalFile(QFileInfo(Path).canonicalFilePath()).toString();
}

} // namespace

// Each slot builds its own temporary application folder and writes every ini file before TTermsRun
// starts, because the modules read those files only when they start.
class TestQmTerms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every loaded non-empty term gets a _low and a _hi variant. A built variant replaces a line
    // of the same name from the file: Crit=Критерий turns Crit_low from старое into критерий.
    void TermsGetLowerAndUpperVariants()
    {
        TQmTestAppFolder folder;
        folder.WriteFile(QStringLiteral("diagnostika.ini"), QStringLiteral("[Terminus]\n"
                                                                           "Crit_low=старое\n"
                                                                           "Crit=Критерий\n"
                                                                           "Ctrl=Этап|диагностики\n"
                                                                           "Scales=\n"
                                                                           "Scales_low=лишнее\n"
                                                                           "Profile=Ёжик\n"));
        // Declared after the file is written, because InitQmTerms loads diagnostika.ini when it
        // runs.
        TTermsRun run;

        // The help index is Help.ini in the application folder, even though no such file was
        // written here.
        QCOMPARE(HelpIniFileName, folder.File(QStringLiteral("Help.ini")));
        QCOMPARE(Terms->GetAsString(QStringLiteral("Crit_low")), QStringLiteral("критерий"));
        QCOMPARE(Terms->GetAsString(QStringLiteral("Crit_hi")), QStringLiteral("КРИТЕРИЙ"));
        QCOMPARE(Terms->GetAsString(QStringLiteral("Profile_low")), QStringLiteral("ёжик"));
        QCOMPARE(Terms->GetAsString(QStringLiteral("Profile_hi")), QStringLiteral("ЁЖИК"));
        // Variants are made of the loaded lines only, the loaded variant too.
        QCOMPARE(Terms->GetAsString(QStringLiteral("Crit_low_hi")), QStringLiteral("СТАРОЕ"));
        // Variants are one level deep. Crit_low_hi comes from the loaded Crit_low, but no variant
        // is ever built from a built name.
        QVERIFY(!Terms->HasName(QStringLiteral("Crit_low_low_low")));
        // An empty term has no variants, not even one the file held.
        QVERIFY(!Terms->HasName(QStringLiteral("Scales_low")));
        // Scales= is empty, so the file's Scales_low=лишнее is dropped as well.
        QVERIFY(!Terms->HasName(QStringLiteral("Scales_hi")));

        // Term returns the prefix, then the value, then the suffix, and it finds names regardless
        // of case, as with "crit_LOW".
        QCOMPARE(Term(QStringLiteral("Crit"), QString(), QStringLiteral(":")),
                 QStringLiteral("Критерий:"));
        QCOMPARE(Term(QStringLiteral("crit_LOW"), QStringLiteral("Выберите ")),
                 QStringLiteral("Выберите критерий"));
        // A '|' in a term becomes a CRLF line break, and the upper-case variant keeps the break.
        QCOMPARE(Term(QStringLiteral("Ctrl")), QStringLiteral("Этап\r\nдиагностики"));
        QCOMPARE(Term(QStringLiteral("Ctrl_hi")), QStringLiteral("ЭТАП\r\nДИАГНОСТИКИ"));
        // An absent term and an empty term both give only the prefix followed by the suffix.
        QCOMPARE(Term(QStringLiteral("Absent"), QStringLiteral("("), QStringLiteral(")")),
                 QStringLiteral("()"));
        QCOMPARE(Term(QStringLiteral("Scales"), QStringLiteral("["), QStringLiteral("]")),
                 QStringLiteral("[]"));
    }

    // An empty program ini yields an empty dictionary, and the modules do not write anything into
    // it.
    void TermsAreEmptyWithoutTheProgramIniAndNothingIsWritten()
    {
        TQmTestAppFolder folder;
        folder.WriteFile(QStringLiteral("diagnostika.ini"), QString());
        {
            TTermsRun run;
            // The empty file gives no term, not even a built variant.
            QCOMPARE(Terms->Values().Count(), 0);
            QCOMPARE(Term(QStringLiteral("Crit"), QStringLiteral("Удалить ")),
                     QStringLiteral("Удалить "));
        }
        // The file is read back after the run's scope has closed, so the finalizers have already
        // run and still left it empty.
        QCOMPARE(LoadTextFile(folder.File(QStringLiteral("diagnostika.ini")), QStringLiteral("-")),
                 QString());
        // Term is still callable after the terms module is finalized, and it then gives just the
        // prefix and the suffix.
        QCOMPARE(Term(QStringLiteral("Crit"), QStringLiteral("a"), QStringLiteral("b")),
                 QStringLiteral("ab"));
    }

    // Only mrYes confirms; mrCancel and mrNone (the box closed) both give false. Each quote in the
    // name is doubled before the name is wrapped in quotes. An empty kind leaves a single blank
    // after "Удалить". A kind with three trailing blanks leaves two blanks before the quoted name.
    void ConfirmDelete_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("result");
        QTest::newRow("yes") << QStringLiteral("Осень") << QStringLiteral("этап") << mrYes
                             << QStringLiteral("Удалить этап \"Осень\"?") << true;
        QTest::newRow("cancel") << QStringLiteral("Осень") << QStringLiteral("этап") << mrCancel
                                << QStringLiteral("Удалить этап \"Осень\"?") << false;
        QTest::newRow("close box") << QStringLiteral("Осень") << QStringLiteral("этап") << mrNone
                                   << QStringLiteral("Удалить этап \"Осень\"?") << false;
        QTest::newRow("empty kind") << QStringLiteral("Осень") << QString() << mrYes
                                    << QStringLiteral("Удалить \"Осень\"?") << true;
        QTest::newRow("quotes in the name")
            << QStringLiteral("Группа \"Солнышко\"") << QStringLiteral("группу") << mrYes
            << QStringLiteral("Удалить группу \"Группа \"\"Солнышко\"\"\"?") << true;
        QTest::newRow("kind ending in blanks")
            << QStringLiteral("Ромашка") << QStringLiteral("группу   ") << mrYes
            << QStringLiteral("Удалить группу  \"Ромашка\"?") << true;
    }
    // The recording presenter returns the queued answer instead of showing a real box and keeps
    // what it was asked to show.
    void ConfirmDelete()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(bool, result);
        TQmRecordingPresenter boxes;
        boxes.Answers = {answer};

        // The global-scope qualifier calls the free ConfirmDelete, not this slot of the same name.
        QCOMPARE(::ConfirmDelete(name, kind), result);
        QCOMPARE(boxes.Shown.size(), 1);
        QCOMPARE(boxes.Shown[0].Text, question);
        QCOMPARE(boxes.Shown[0].Icon, QMessageBox::Question);
        // The buttons come in this order, "Отмена" before "&Да", and the box has no check-box
        // caption.
        QCOMPARE(boxes.Shown[0].Buttons,
                 (QStringList{QStringLiteral("Отмена"), QStringLiteral("&Да")}));
        QVERIFY(boxes.Shown[0].CheckCaption.isEmpty());
    }

    // Without Help.ini every help call fails, nothing is opened, and the failures are shown as a
    // box captioned "Ошибка" that names the missing index path.
    void HelpWithoutTheIndex()
    {
        TQmTestAppFolder folder;
        TTermsRun run;
        TQmRecordingPresenter boxes;
        TQmRecordingLinkOpener opener;
        const QString error = QStringLiteral("Файл с настройками помощи не найден:\r\n") +
                              folder.File(QStringLiteral("Help.ini"));

        QVERIFY(!HelpByContext(3, true));
        QVERIFY(!HelpByKey(QStringLiteral("Results"), false));
        // The two failing calls above show only one message between them.
        QCOMPARE(boxes.Texts(), QStringList{error});
        boxes.Reset();
        // The topic is tried silently; only the key's failure is reported.
        QVERIFY(!ShowHelp(QStringLiteral("Results"), 3, true));
        QCOMPARE(boxes.Texts(), QStringList{error});
        QCOMPARE(boxes.Shown[0].Caption, QStringLiteral("Ошибка"));
        QVERIFY(opener.Opened.isEmpty());
    }

    // Index entries use backslashes and are resolved against the application folder. [HelpContent]
    // maps topic numbers to files, and [Help] maps keys to files.
    void HelpOpensTopicsAndReportsMissingFiles()
    {
        TQmTestAppFolder folder;
        folder.WriteFile(QStringLiteral("Help.ini"),
                         QStringLiteral("[HelpContent]\n"
                                        "1=Help\\Video\\Intro.html\n"
                                        "2=Help\\Missing.pdf\n"
                                        "[Help]\n"
                                        "Results=Help\\Results.html\n"));
        folder.WriteFile(QStringLiteral("Help/Video/Intro.html"), QStringLiteral("<p>1</p>"));
        folder.WriteFile(QStringLiteral("Help/Results.html"), QStringLiteral("<p>2</p>"));
        TTermsRun run;
        TQmRecordingPresenter boxes;
        TQmRecordingLinkOpener opener;
        const QString manual = folder.File(QStringLiteral("Help/UserManual/Index.htm"));
        const QString missing = QStringLiteral("Файл раздела помощи не найден:\r\n");

        // Topic 1 opens through the link opener as the file URL of the file's canonical path.
        QVERIFY(HelpByContext(1, false));
        QCOMPARE(opener.Opened,
                 QStringList{FileUrl(folder.File(QStringLiteral("Help/Video/Intro.html")))});

        // A missing topic file is reported even when the caller asked for silence.
        QVERIFY(!HelpByContext(2, false));
        QCOMPARE(boxes.Texts(),
                 QStringList{missing + folder.File(QStringLiteral("Help/Missing.pdf"))});

        // Topic 12 is not in the index: the user manual is its entry, and
        // while the manual is missing the key of section "Help" is opened.
        boxes.Reset();
        opener.Opened.clear();
        // ShowHelp reports the missing manual, then opens the key's file and returns true because
        // the key succeeded.
        QVERIFY(ShowHelp(QStringLiteral("Results"), 12, true));
        QCOMPARE(boxes.Texts(), QStringList{missing + manual});
        QCOMPARE(opener.Opened,
                 QStringList{FileUrl(folder.File(QStringLiteral("Help/Results.html")))});

        folder.WriteFile(QStringLiteral("Help/UserManual/Index.htm"), QStringLiteral("<p>3</p>"));
        boxes.Reset();
        opener.Opened.clear();
        // With the manual present, the topic succeeds, so the key is not tried and no box appears.
        QVERIFY(ShowHelp(QStringLiteral("Results"), 12, true));
        QVERIFY(boxes.Shown.isEmpty());
        QCOMPARE(opener.Opened, QStringList{FileUrl(manual)});

        // The desktop refusing the file is told by the result alone.
        opener.Result = false;
        // A link the opener refuses makes the call return false, but unlike a missing file it
        // shows no message.
        QVERIFY(!HelpByKey(QStringLiteral("Results"), true));
        QVERIFY(boxes.Shown.isEmpty());
    }

    // An index entry of the form path;title is handed to a registered help window instead of the
    // link opener. The whole entry, title included, is resolved as one path in the error text.
    void HelpPagesGoToTheHelpWindow()
    {
        TQmTestAppFolder folder;
        folder.WriteFile(QStringLiteral("Help.ini"),
                         QStringLiteral("[HelpContent]\n"
                                        "5=Help\\Pages\\Results.RVF;Результаты\n"
                                        "[Help]\n"
                                        "Results=Help\\Pages\\Results.rvf;Результаты\n"));
        // Global.ini's [Main] section is written before the run, so its ID is in place when the
        // link check below runs.
        folder.WriteFile(QStringLiteral("Global.ini"), QStringLiteral("[Main]\nID=Demo\n"));
        TTermsRun run;
        TQmRecordingPresenter boxes;
        TQmRecordingLinkOpener opener;
        const QString notShown = QStringLiteral("Раздел помощи не может быть показан:\r\n") +
                                 folder.File(QStringLiteral("Help/Pages/Results.RVF;Результаты"));

        // No help window yet: the page cannot be shown.
        QVERIFY(!HelpByContext(5, false));
        QCOMPARE(boxes.Texts(), QStringList{notShown});

        std::optional<THelpViewerRequest> shown;
        // The viewer lambda only stores the request, so the test can inspect what would have been
        // shown.
        RegisterHelpViewer([&](const THelpViewerRequest& Request) { shown = Request; });
        boxes.Reset();
        // Once a viewer is registered, the same topic that failed above succeeds and shows no box.
        QVERIFY(HelpByContext(5, true));
        QVERIFY(shown.has_value());
        QCOMPARE(shown->Code, 5);
        // The request carries the topic code, the application folder, the index file and its
        // contents section name. TopMost is false here.
        QCOMPARE(shown->Folder, AppPath);
        QCOMPARE(shown->IniFileName, HelpIniFileName);
        QCOMPARE(shown->ContentsSection, QStringLiteral("HelpContent"));
        QVERIFY(!shown->TopMost);
        // AllowedDomains is a global, so it is changed only around the translator call and
        // restored before the comparison can fail. For an allowed domain, the translator appends
        // these query parameters to the link.
        const QString saved = AllowedDomains;
        AllowedDomains = QStringLiteral("kavero-soft.example");
        const QString link = shown->LinkTranslator(QStringLiteral("https://kavero-soft.example/"));
        AllowedDomains = saved;
        QCOMPARE(link,
                 QStringLiteral("https://kavero-soft.example/?r1=product&r2=demo&partner=45"));

        // A page entry under a name instead of a topic number is not opened.
        shown.reset();
        // The viewer is not called, and the message quotes the key's entry exactly as written,
        // with its lower-case extension.
        QVERIFY(!HelpByKey(QStringLiteral("Results"), true));
        QVERIFY(!shown.has_value());
        QCOMPARE(boxes.Texts(),
                 QStringList{QStringLiteral("Раздел помощи не может быть показан:\r\n") +
                             folder.File(QStringLiteral("Help/Pages/Results.rvf;Результаты"))});
        QVERIFY(opener.Opened.isEmpty());
    }
    void SampleVocabularyHoldsEveryTerm()
    {
        // Every term the program's windows and reports ask for, as they ask
        // for it: an empty one would hide a field, column or command.
        const QStringList used = {QStringLiteral("Birthday"),
                                  QStringLiteral("Birthday4_low"),
                                  QStringLiteral("BoundCaption"),
                                  QStringLiteral("Comments"),
                                  QStringLiteral("Comments_low"),
                                  QStringLiteral("Crit"),
                                  QStringLiteral("Crit_low"),
                                  QStringLiteral("Crit2_low"),
                                  QStringLiteral("Crit3_low"),
                                  QStringLiteral("Crit4_low"),
                                  QStringLiteral("Crits2_low"),
                                  QStringLiteral("Crits3_hi"),
                                  QStringLiteral("Crits4_low"),
                                  QStringLiteral("Ctrl"),
                                  QStringLiteral("Ctrl2_low"),
                                  QStringLiteral("Ctrl3_low"),
                                  QStringLiteral("Ctrl4_low"),
                                  QStringLiteral("Ctrls"),
                                  QStringLiteral("Ctrls4_low"),
                                  QStringLiteral("FirstName"),
                                  QStringLiteral("FirstName4_low"),
                                  QStringLiteral("Group"),
                                  QStringLiteral("Group2_hi"),
                                  QStringLiteral("Group2_low"),
                                  QStringLiteral("Group4_hi"),
                                  QStringLiteral("GroupDiagCard"),
                                  QStringLiteral("GroupDiagCard1"),
                                  QStringLiteral("LastName"),
                                  QStringLiteral("LastName2_low"),
                                  QStringLiteral("LastName4_low"),
                                  QStringLiteral("MiddleName"),
                                  QStringLiteral("MiddleName4_low"),
                                  QStringLiteral("Profile"),
                                  QStringLiteral("Profile2_low"),
                                  QStringLiteral("ProfileDiagCard"),
                                  QStringLiteral("ProfileID"),
                                  QStringLiteral("ProfileID4_low"),
                                  QStringLiteral("ProfileInfo"),
                                  QStringLiteral("ProfileInfo4_low"),
                                  QStringLiteral("Profiles"),
                                  QStringLiteral("Profiles_low"),
                                  QStringLiteral("Profiles2_low"),
                                  QStringLiteral("Profiles4_low"),
                                  QStringLiteral("Qualities"),
                                  QStringLiteral("Qualities2_low"),
                                  QStringLiteral("Quality"),
                                  QStringLiteral("Quality2_hi"),
                                  QStringLiteral("Quality2_low"),
                                  QStringLiteral("Quality3_hi"),
                                  QStringLiteral("Quality3_low"),
                                  QStringLiteral("Quality4_low"),
                                  QStringLiteral("Quality6Label_low"),
                                  QStringLiteral("Quest"),
                                  QStringLiteral("Quest2_low"),
                                  QStringLiteral("Quest4_low"),
                                  QStringLiteral("QuestAnswer"),
                                  QStringLiteral("QuestAnswer_low"),
                                  QStringLiteral("QuestAnswer4_low"),
                                  QStringLiteral("QuestAnswer5_low"),
                                  QStringLiteral("QuestAnswers_low"),
                                  QStringLiteral("QuestAnswers2_low"),
                                  QStringLiteral("QuestAnswers4_low"),
                                  QStringLiteral("QuestAnswerToolbar"),
                                  QStringLiteral("QuestProfileTitle"),
                                  QStringLiteral("QuestProfileTitle_low"),
                                  QStringLiteral("QuestTitle"),
                                  QStringLiteral("QuestTitle_low"),
                                  QStringLiteral("QuestToolbar"),
                                  QStringLiteral("Quests"),
                                  QStringLiteral("Quests2_low"),
                                  QStringLiteral("Quests4_low"),
                                  QStringLiteral("Results"),
                                  QStringLiteral("Scales"),
                                  QStringLiteral("Scales2_low"),
                                  QStringLiteral("Scales3_low"),
                                  QStringLiteral("Scales4_low"),
                                  QStringLiteral("Scales6"),
                                  QStringLiteral("Scales6_low"),
                                  QStringLiteral("Scaleses"),
                                  QStringLiteral("Scaleses3_low"),
                                  QStringLiteral("SecretKey"),
                                  QStringLiteral("SecretKey_low"),
                                  QStringLiteral("SecretKey4_low"),
                                  QStringLiteral("Section"),
                                  QStringLiteral("Section_low"),
                                  QStringLiteral("Section2_low"),
                                  QStringLiteral("Section4_low"),
                                  QStringLiteral("ShowRecommendsCaption"),
                                  QStringLiteral("SummaryDiagCard"),
                                  QStringLiteral("SummaryDiagCard1"),
                                  QStringLiteral("SummaryDiagCard2"),
                                  QStringLiteral("UseBoundCaption")};

        // The shipped sample ini from the source tree is copied into the temporary application
        // folder, so the test checks the real vocabulary file.
        TQmTestAppFolder folder;
        QVERIFY(QFile::copy(QmSourceDir() + QStringLiteral("/sample/diagnostika.ini"),
                            folder.File(QStringLiteral("diagnostika.ini"))));
        TTermsRun run;
        QStringList missing;
        // A term that is blank after trimming counts as missing, and the failure message lists
        // every missing key separated by commas.
        for (const QString& key : used)
            if (Terms->GetAsString(key).trimmed().isEmpty())
                missing.append(key);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));

        // The base keys are in the file itself; only the variants are made.
        const TQmIniFile ini(SettingsFileName);
        for (const QString& key : used) {
            // The base name is the text before the first '_'. For example, Crits3_hi gives Crits3
            // and Quality6Label_low gives Quality6Label, and each base must be a line of Terminus.
            const QString base = key.section(QLatin1Char('_'), 0, 0);
            QVERIFY2(ini.ValueExists(QStringLiteral("Terminus"), base), qPrintable(base));
        }
        // The direction of the recommendation bound is put into this caption.
        QCOMPARE(Terms->GetAsString(QStringLiteral("BoundCaption")).count(QStringLiteral("%s")), 1);
        QVERIFY(!Terms->GetAsString(QStringLiteral("BoundCaption"))
                     .remove(QStringLiteral("%s"))
                     .contains(QLatin1Char('%')));
    }
};

QM_TEST_MAIN(TestQmTerms)
#include "tst_uQmTerms.moc"
