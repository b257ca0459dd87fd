// Folders, start-up globals and the common text, number, date and file routines.

#include "foundation/uQmGlobals.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QFile>

// Checks the globals built from the executable's path and the shared string, number, date, file,
// environment and shell helpers.
class TestQmGlobals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The test folder sets the globals as for an executable of that name inside it. AppPath ends
    // in a separator, the settings file is the base name plus .ini, and Global.ini and Logs/ sit
    // in the same folder. A later InitQmGlobals call with a full .exe path replaces them, and the
    // extension does not carry into the .ini name.
    void FileNamesComeFromTheExecutable()
    {
        TQmTestAppFolder folder(QStringLiteral("Диагностика"));
        const QString root = IncludeBackslash(QDir(folder.Path()).absolutePath());
        QCOMPARE(AppPath, root);
        QCOMPARE(ExeBaseName, QStringLiteral("Диагностика"));
        QCOMPARE(SettingsFileName, root + QStringLiteral("Диагностика.ini"));
        QCOMPARE(GlobalIniFileName, root + QStringLiteral("Global.ini"));
        QCOMPARE(LogsDir, root + QStringLiteral("Logs/"));

        InitQmGlobals(QStringLiteral("/opt/prog/Диагностика.exe"));
        QCOMPARE(SettingsFileName, QStringLiteral("/opt/prog/Диагностика.ini"));
    }

    // A maxCount of 0 keeps every part, and 1 keeps only the first part. Empty parts between or
    // after delimiters are kept, and empty text gives one empty part. A maxCount above the number
    // of parts changes nothing.
    void SplitStr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("two parts") << "a,b" << 0 << QStringList{"a", "b"};
        QTest::newRow("max count 1") << "a,b" << 1 << QStringList{"a"};
        QTest::newRow("empty between") << "a,,b" << 0 << QStringList{"a", "", "b"};
        QTest::newRow("trailing delimiter") << "a," << 0 << QStringList{"a", ""};
        QTest::newRow("empty text") << "" << 0 << QStringList{""};
        QTest::newRow("no delimiter") << "abc" << 5 << QStringList{"abc"};
    }

    // A delimiter that overlaps itself once looped for ever (memory grew by
    // gigabytes): every split ends, and the parts joined give the text back.
    void SplitStrEndsForOverlappingDelimiters_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("xa by aa") << "aa" << "xa" << QStringList{"xa"};
        QTest::newRow("aa by xa") << "xa" << "aa" << QStringList{"aa"};
        // Matches are taken left to right without overlap. For "aaa" by "aa", the match at 0
        // leaves "a", so the parts are "" and "a". For "ababa" by "aba", the match at 0 leaves
        // "ba".
        QTest::newRow("aaa by aa") << "aa" << "aaa" << QStringList{"", "a"};
        QTest::newRow("aaaa by aa") << "aa" << "aaaa" << QStringList{"", "", ""};
        QTest::newRow("ababa by aba") << "aba" << "ababa" << QStringList{"", "ba"};
        // A text that ends in only the first character of the delimiter comes back whole, as one
        // part.
        QTest::newRow("tail overlaps") << "ab" << "xa" << QStringList{"xa"};
    }

    void SplitStrEndsForOverlappingDelimiters()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        const QStringList got = ::SplitStr(delimiter, text);
        QCOMPARE(got, parts);
        QCOMPARE(got.join(delimiter), text);
    }

    void SplitStr()
    {
        QFETCH(QString, text);
        QFETCH(int, maxCount);
        QFETCH(QStringList, parts);
        QCOMPARE(::SplitStr(QStringLiteral(","), text, maxCount), parts);
    }

    // Text put in by a replacement is not searched again, so "a" to "aa" on "aa" gives "aaaa" and
    // stops. A from entry with no matching to entry is replaced by an empty string: "xyx" gives
    // "1" + "" + "1". With ignoreCase, Cyrillic letters also match in any case.
    void ReplaceMulti_data()
    {
        QTest::addColumn<QStringList>("from");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("result");
        QTest::newRow("bars") << QStringList{"|"} << QStringList{" "} << "A|B|C" << false
                              << "A B C";
        QTest::newRow("no endless loop") << QStringList{"a"} << QStringList{"aa"} << "aa" << false
                                         << "aaaa";
        QTest::newRow("default for missing new") << QStringList{"x", "y"} << QStringList{"1"}
                                                 << "xyx" << false << "11";
        QTest::newRow("ignore case cyrillic") << QStringList{"дом"} << QStringList{"сад"}
                                              << "Дом ДОМ дом" << true << "сад сад сад";
        QTest::newRow("case kept") << QStringList{"дом"} << QStringList{"сад"} << "Дом дом"
                                   << false << "Дом сад";
    }

    void ReplaceMulti()
    {
        QFETCH(QStringList, from);
        QFETCH(QStringList, to);
        QFETCH(QString, text);
        QFETCH(bool, ignoreCase);
        QFETCH(QString, result);
        QCOMPARE(::ReplaceMulti(from, to, text, ignoreCase), result);
    }

    // A day is 86400000 ms and a year is 365 days, so 366 days give one year and one day. Once a
    // larger unit appears, every smaller unit is shown, even when it is zero.
    void DurationToStr_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("ms only") << qint64(999) << "0,999 сек.";
        QTest::newRow("minute") << qint64(65030) << "1 мин. 5,30 сек.";
        QTest::newRow("hours") << qint64(3600000 + 2 * 60000 + 3000 + 4) << "1 ч. 2 мин. 3,4 сек.";
        QTest::newRow("one day") << qint64(86400000) << "1 дн. 0 ч. 0 мин. 0,0 сек.";
        QTest::newRow("a year and a day") << qint64(366) * 86400000 << "1 лет 1 дн. 0 ч. 0 мин. 0,0 сек.";
        QTest::newRow("59 seconds") << qint64(59999) << "59,999 сек.";
    }

    void DurationToStr()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(::DurationToStr(ms), text);
    }

    // Month names, genitive or nominative and in any case, become their numbers, and blanks after
    // the dots are dropped. Without a day the result begins with a dot, and the test then skips
    // the parse check.
    void NormalizeDateStr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("genitive") << "5 марта 2010" << "5.3.2010";
        QTest::newRow("capitals") << "1 ДЕКАБРЯ 2020" << "1.12.2020";
        QTest::newRow("nominative") << "Май 2011" << ".5.2011";
        QTest::newRow("digits") << "05. 03. 2010" << "05.03.2010";
    }

    void NormalizeDateStr()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(::NormalizeDateStr(text), result);
        TDateTime d = 0;
        if (result.startsWith(QLatin1Char('.')))
            return;
        // Only a result with a day, month and year must parse as a date.
        QVERIFY(TryStrToDateTime(::NormalizeDateStr(text), d));
    }

    // Values are rounded to two places with halves going up, and trailing zeros and an empty
    // fraction are dropped. 1.005 gives 1,01 even though the nearest double lies just below it.
    // -0.001 gives 0 without a minus sign, and 9.999 carries to 10.
    void FloatToStrTrim_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.50") << 12.5 << "12,5";
        QTest::newRow("3.00") << 3.0 << "3";
        QTest::newRow("two thirds") << 2.0 / 3.0 << "0,67";
        QTest::newRow("half up") << 0.125 << "0,13";
        QTest::newRow("decimal half") << 1.005 << "1,01";
        QTest::newRow("to zero") << 0.001 << "0";
        QTest::newRow("negative to zero") << -0.001 << "0";
        QTest::newRow("negative") << -2.25 << "-2,25";
        QTest::newRow("carry") << 9.999 << "10";
    }

    void FloatToStrTrim()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::FloatToStrTrim(value, 2), text);
    }

    // Lines of at most 10 characters ("|" stands for CR LF in the expected text).
    void WrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        QTest::newRow("short") << "short" << "short";
        QTest::newRow("exactly the width") << "abcde fghi" << "abcde fghi";
        // A line may hold exactly 10 characters; an 11th forces a break at the last blank in
        // reach. A break may also fall after a hyphen, which stays on the first line, or at a tab,
        // which is dropped. Blanks at a break are removed. A word longer than the width stays
        // whole on a line of its own, and a CR LF already in the text starts a fresh count.
        QTest::newRow("one past the width") << "abcde fghij" << "abcde|fghij";
        QTest::newRow("last blank in reach") << "aaa bbb ccc ddd" << "aaa bbb|ccc ddd";
        QTest::newRow("three lines") << "aaaa bbbb cccc dddd eeee" << "aaaa bbbb|cccc dddd|eeee";
        QTest::newRow("after a hyphen") << "один-два-три" << "один-два-|три";
        QTest::newRow("at a tab") << "aaaaa\tbbbbbb" << "aaaaa|bbbbbb";
        QTest::newRow("blanks at the break go") << "aaaa      bbbb" << "aaaa|bbbb";
        QTest::newRow("long word whole") << "abcdefghijklmn xy" << "abcdefghijklmn|xy";
        QTest::newRow("long word alone") << "abcdefghijklmn" << "abcdefghijklmn";
        QTest::newRow("breaks kept") << "aaa\r\nbbb bbb bbb" << "aaa|bbb bbb|bbb";
        QTest::newRow("empty") << "" << "";
    }

    void WrapText()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        QCOMPARE(::WrapText(text, 10), lines.replace(QLatin1Char('|'), CRLF));
    }

    void TruncateAndSearch()
    {
        const QString sixty(60, QChar(0x044F));
        // Sixty copies of one Cyrillic letter are cut to 50, and text already at the limit comes
        // back unchanged. A third argument counts within the limit: "abcdef" to 5 with ".." gives
        // "abc..".
        QCOMPARE(TruncateStr(sixty, 50), sixty.left(50));
        QCOMPARE(TruncateStr(sixty.left(50), 50), sixty.left(50));
        QCOMPARE(TruncateStr(QStringLiteral("abcdef"), 5, QStringLiteral("..")),
                 QStringLiteral("abc.."));
        // A character outside the basic plane counts as one and stays whole.
        const QString clef = QString::fromUcs4(U"\U0001D11E");
        QCOMPARE(TruncateStr(QStringLiteral("a") + clef + clef, 2), QStringLiteral("a") + clef);
        // Two such characters fit a limit of 2, though each takes two UTF-16 units.
        QCOMPARE(TruncateStr(clef + clef, 2), clef + clef);
        // PosText returns a 1-based position, so the match after "Моя " is at 5. With false, case
        // is not ignored and nothing is found, giving 0.
        QCOMPARE(PosText(QStringLiteral("ГРУП"), QStringLiteral("Моя группа"), true), 5);
        QCOMPARE(PosText(QStringLiteral("ГРУП"), QStringLiteral("Моя группа"), false), 0);
        QVERIFY(StrInArray(QStringLiteral("дом"), {QStringLiteral("ДОМ")}, true));
        QVERIFY(!StrInArray(QStringLiteral("дом"), {QStringLiteral("ДОМ")}, false));
        // JoinStr of an empty list gives an empty string, and a list of two puts one delimiter
        // between them.
        QCOMPARE(JoinStr(QStringLiteral(";"), {}), QString());
        QCOMPARE(JoinStr(QStringLiteral(";"), {QStringLiteral("1"), QStringLiteral("2")}),
                 QStringLiteral("1;2"));
    }

    // A missing file gives the default. A single trailing LF is dropped, and each inner LF becomes
    // CR LF.
    void LoadTextFile()
    {
        TQmTestAppFolder folder;
        QCOMPARE(::LoadTextFile(folder.File(QStringLiteral("none.txt")), QStringLiteral("def")),
                 QStringLiteral("def"));
        folder.WriteFile(QStringLiteral("one.txt"), QStringLiteral("строка\n"));
        QCOMPARE(::LoadTextFile(folder.File(QStringLiteral("one.txt"))), QStringLiteral("строка"));
        folder.WriteFile(QStringLiteral("two.txt"), QStringLiteral("a\nb"));
        QCOMPARE(::LoadTextFile(folder.File(QStringLiteral("two.txt"))), QStringLiteral("a\r\nb"));
    }

    // With true, %NAME% references in the value are expanded from other variables; with false the
    // raw value comes back. An unset variable returns false and clears the output.
    void EnvironmentVariables()
    {
        qputenv("QM_TEST_INNER", "inner");
        qputenv("QM_TEST_OUTER", "a-%QM_TEST_INNER%-b");
        QString v;
        QVERIFY(GetEnvVar(QStringLiteral("QM_TEST_OUTER"), true, v));
        QCOMPARE(v, QStringLiteral("a-inner-b"));
        QVERIFY(GetEnvVar(QStringLiteral("QM_TEST_OUTER"), false, v));
        QCOMPARE(v, QStringLiteral("a-%QM_TEST_INNER%-b"));
        QVERIFY(!GetEnvVar(QStringLiteral("QM_TEST_NOT_SET"), true, v));
        QVERIFY(v.isEmpty());
    }

    void ShellExecOpensOnlySafeTargets()
    {
        TQmTestAppFolder folder;
        TQmRecordingLinkOpener opener;
        folder.WriteFile(QStringLiteral("Документы/card.rtf"), QStringLiteral("{}"));

        QCOMPARE(ShellExec(nullptr, QStringLiteral("open"), QStringLiteral("https://example.org/a")),
                 SE_OK);
        QCOMPARE(ShellExec(nullptr, QStringLiteral("open"), QStringLiteral("mailto:a@example.org")),
                 SE_OK);
        QCOMPARE(ShellExec(nullptr, QStringLiteral("open"), QStringLiteral("Документы/card.rtf")),
                 SE_OK);
        QCOMPARE(opener.Opened.size(), 3);
        QVERIFY(opener.Opened[2].startsWith(QStringLiteral("file://")));

        // Anything else is refused without reaching the desktop.
        QCOMPARE(ShellExec(nullptr, QStringLiteral("open"), QStringLiteral("javascript:alert(1)")),
                 SE_ERR_ACCESSDENIED);
        // An absolute path returns SE_ERR_ACCESSDENIED. A relative path that leads out of the
        // folder, or to a file that does not exist, returns SE_ERR_FNF.
        QCOMPARE(ShellExec(nullptr, QStringLiteral("open"), QStringLiteral("/etc/passwd")),
                 SE_ERR_ACCESSDENIED);
        QCOMPARE(ShellExec(nullptr, QStringLiteral("open"), QStringLiteral("../outside.txt")),
                 SE_ERR_FNF);
        QCOMPARE(ShellExec(nullptr, QStringLiteral("open"), QStringLiteral("missing.rtf")),
                 SE_ERR_FNF);
        // An existing file with the owner's execute bit set is refused with SE_ERR_ACCESSDENIED.
        // The count still being 3 shows that none of the refused targets reached the opener.
        QFile script(folder.File(QStringLiteral("run.sh")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(ShellExec(nullptr, QStringLiteral("open"), QStringLiteral("run.sh")),
                 SE_ERR_ACCESSDENIED);
        QCOMPARE(opener.Opened.size(), 3);
    }

    // AllAssigned is false as soon as any pointer is null. FloatInRange includes both ends, so 2
    // is in the range 2 to 3 but 3.01 is not. IsWow64 is false here, and StreamToStr gives back
    // the same text that was put into the stream.
    void SmallHelpers()
    {
        int a = 1;
        QVERIFY(AllAssigned({&a, &a}));
        QVERIFY(!AllAssigned({&a, nullptr}));
        QVERIFY(FloatInRange(2, 2, 3));
        QVERIFY(!FloatInRange(3.01, 2, 3));
        QVERIFY(!IsWow64());
        TQmMemoryStream s(QByteArray("текст"));
        QCOMPARE(StreamToStr(s), QStringLiteral("текст"));
    }
};

QM_TEST_MAIN(TestQmGlobals)
#include "tst_uQmGlobals.moc"
