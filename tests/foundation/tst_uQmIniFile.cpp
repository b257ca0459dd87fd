// INI files: encodings, case-insensitive names, untouched lines kept.

#include "foundation/uQmIniFile.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QStringEncoder>

namespace {

QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(Bytes);
}

} // namespace

class TestQmIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Windows1251IsReadAndWrittenBack()
    {
        TQmTestAppFolder folder;
        const QString path = folder.File(QStringLiteral("old.ini"));
        QStringEncoder cp1251("windows-1251");
        QVERIFY(cp1251.isValid());
        WriteAll(path, cp1251.encode(QStringLiteral("[Terminus]\r\nGroup=Группа\r\n")));

        TQmIniFile ini(path);
        QCOMPARE(ini.Encoding(), TQmTextEncoding::Windows1251);
        QCOMPARE(ini.ReadString(QStringLiteral("terminus"), QStringLiteral("GROUP")),
                 QStringLiteral("Группа"));
        ini.WriteString(QStringLiteral("Terminus"), QStringLiteral("Profile"), QStringLiteral("Ребёнок"));
        QVERIFY(ini.UpdateFile());
        QCOMPARE(ReadAll(path),
                 cp1251.encode(QStringLiteral("[Terminus]\r\nGroup=Группа\r\nProfile=Ребёнок\r\n")));
    }

    void EditsTouchOnlyTheirLines()
    {
        TQmTestAppFolder folder;
        const QString path = folder.File(QStringLiteral("a.ini"));
        WriteAll(path, "\xEF\xBB\xBF; comment\n[Main]\nA=1\n\n[Database]\nDBName = /x.fdb \n");
        TQmIniFile ini(path);
        QCOMPARE(ini.Encoding(), TQmTextEncoding::Utf8);
        QCOMPARE(ini.ReadString(QStringLiteral("DATABASE"), QStringLiteral("dbname")),
                 QStringLiteral("/x.fdb"));
        QCOMPARE(ini.ReadSections(), (QStringList{QStringLiteral("Main"), QStringLiteral("Database")}));
        ini.WriteString(QStringLiteral("main"), QStringLiteral("B"), QStringLiteral("2"));
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("a"), QStringLiteral("3"));
        ini.WriteString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("line\r\nbreak"));
        QVERIFY(ini.UpdateFile());
        QCOMPARE(ReadAll(path), QByteArray("\xEF\xBB\xBF; comment\n[Main]\nA=3\nB=2\n\n[Database]\n"
                                           "DBName = /x.fdb \n\n[New]\nK=line break\n"));
        ini.DeleteKey(QStringLiteral("MAIN"), QStringLiteral("b"));
        ini.EraseSection(QStringLiteral("new"));
        QVERIFY(!ini.ValueExists(QStringLiteral("Main"), QStringLiteral("B")));
        QVERIFY(!ini.SectionExists(QStringLiteral("New")));
    }

    void MissingFileIsCreatedOnWrite()
    {
        TQmTestAppFolder folder;
        TQmIniFile ini(folder.File(QStringLiteral("new.ini")));
        QVERIFY(!ini.Loaded());
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
                 QStringLiteral("d"));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
        QVERIFY(ini.UpdateFile());
        QCOMPARE(ReadAll(folder.File(QStringLiteral("new.ini"))), QByteArray("[S]\nK=v\n"));
        TQmIniFile bad(folder.File(QStringLiteral("no/such/dir/x.ini")));
        bad.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
        QVERIFY(!bad.UpdateFile());
    }
};

QM_TEST_MAIN(TestQmIniFile)
#include "tst_uQmIniFile.moc"
