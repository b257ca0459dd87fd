// INI files: encodings, case-insensitive names, untouched lines kept.

#include "foundation/uQmGlobalsObject.h"
#include "foundation/uQmIniFile.h"
#include "tests/support/QmTestSupport.h"
#include "tests/support/QmSmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

    // A UTF-16 file (with its byte order mark) once read as no sections at
    // all, and new lines went into it in another encoding.
    void Utf16IsReadAndWrittenBack_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::newRow("little endian") << int(QStringConverter::Utf16LE);
        QTest::newRow("big endian") << int(QStringConverter::Utf16BE);
    }

    void Utf16IsReadAndWrittenBack()
    {
        QFETCH(int, encoding);
        QStringEncoder utf16(QStringConverter::Encoding(encoding),
                             QStringConverter::Flag::WriteBom);
        TQmTestAppFolder folder;
        const QString path = folder.File(QStringLiteral("u16.ini"));
        WriteAll(path, utf16.encode(QStringLiteral("[Terminus]\r\nGroup=Группа\r\n")));

        TQmIniFile ini(path);
        QCOMPARE(ini.ReadSections(), QStringList{QStringLiteral("Terminus")});
        QCOMPARE(ini.ReadString(QStringLiteral("Terminus"), QStringLiteral("Group")),
                 QStringLiteral("Группа"));
        ini.WriteString(QStringLiteral("Terminus"), QStringLiteral("Profile"), QStringLiteral("Ребёнок"));
        QVERIFY(ini.UpdateFile());
        QStringEncoder again(QStringConverter::Encoding(encoding), QStringConverter::Flag::WriteBom);
        QCOMPARE(ReadAll(path),
                 QByteArray(again.encode(
                     QStringLiteral("[Terminus]\r\nGroup=Группа\r\nProfile=Ребёнок\r\n"))));
    }

    // A file is written in one encoding: a Windows-1251 file that must hold
    // a character the code page lacks becomes UTF-8 as a whole, nothing lost.
    void Windows1251GivesWayToUtf8AsAWhole()
    {
        TQmTestAppFolder folder;
        const QString path = folder.File(QStringLiteral("old.ini"));
        QStringEncoder cp1251("windows-1251");
        WriteAll(path, cp1251.encode(QStringLiteral("[Main]\r\nA=Группа\r\n")));
        TQmIniFile ini(path);
        QCOMPARE(ini.Encoding(), TQmTextEncoding::Windows1251);
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("B"), QStringLiteral("日本 €"));
        QVERIFY(ini.UpdateFile());
        QCOMPARE(ReadAll(path), QStringLiteral("[Main]\r\nA=Группа\r\nB=日本 €\r\n").toUtf8());
        QCOMPARE(TQmIniFile(path).Encoding(), TQmTextEncoding::Utf8);
    }

    // Windows-1251 bytes that would read back as another encoding (a UTF-16
    // mark at the start once a UTF-8 mark before it is dropped, letter pairs
    // that are valid UTF-8 once the one invalid byte is gone) are written as
    // UTF-8 with its mark instead.
    void AmbiguousWindows1251IsWrittenSoItReadsBack_data()
    {
        QStringEncoder cp1251("windows-1251");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("changedKey");
        QTest::newRow("UTF-16 mark")
            << QByteArray("\xEF\xBB\xBF" + QByteArray(cp1251.encode(QStringLiteral("яю\r\n[Main]\r\nA=я\r\n"))))
            << QStringLiteral("A");
        QTest::newRow("UTF-8 letters")
            << QByteArray(cp1251.encode(QStringLiteral("[Main]\r\nA=Р°\r\nB=я\r\n"))) << QStringLiteral("B");
    }

    void AmbiguousWindows1251IsWrittenSoItReadsBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, changedKey);
        TQmTestAppFolder folder;
        const QString path = folder.File(QStringLiteral("old.ini"));
        WriteAll(path, bytes);
        TQmIniFile ini(path);
        QCOMPARE(ini.Encoding(), TQmTextEncoding::Windows1251);
        ini.WriteString(QStringLiteral("Main"), changedKey, QStringLiteral("b"));
        QVERIFY(ini.UpdateFile());

        const TQmIniFile again(path);
        QCOMPARE(again.ReadSections(), ini.ReadSections());
        QCOMPARE(again.ReadSectionValues(QStringLiteral("Main")), ini.ReadSectionValues(QStringLiteral("Main")));
        QCOMPARE(again.ReadString(QStringLiteral("Main"), changedKey), QStringLiteral("b"));
    }

    // A section of 40,000 keys (about 350 KB) is read whole, the first of two
    // lines of a key counts, and the record loads it and writes it back with
    // one key changed. Its time is measured in bench/ (it once took 8 s).
    void LargeSectionIsReadWhole()
    {
        TQmTestAppFolder folder;
        const QString path = folder.File(QStringLiteral("big.ini"));
        constexpr int keys = 40000;
        QByteArray bytes = "[Main]\n";
        for (int i = 0; i < keys; ++i)
            bytes += "Key" + QByteArray::number(i) + "=value of key " + QByteArray::number(i) + "\n";
        bytes += "KEY7=second line of key 7\n";
        WriteAll(path, bytes);

        const QList<QPair<QString, QString>> values =
            TQmIniFile(path).ReadSectionValues(QStringLiteral("main"));
        QCOMPARE(values.size(), keys);
        QCOMPARE(values.at(7).second, QStringLiteral("value of key 7"));

        TQmObject record;
        QVERIFY(record.LoadFromIni(path, QStringLiteral("Main")));
        QCOMPARE(record.GetAsString(QStringLiteral("key7")), QStringLiteral("value of key 7"));
        record.SetAsString(QStringLiteral("Key39999"), QStringLiteral("new"));
        QVERIFY(record.SaveToIni(path, QStringLiteral("Main")));
        const TQmIniFile written(path);
        QCOMPARE(written.ReadString(QStringLiteral("Main"), QStringLiteral("Key39999")),
                 QStringLiteral("new"));
        QCOMPARE(written.ReadSection(QStringLiteral("Main")).size(), keys);
    }

    // With no room left on the disk the file once came out empty (or, with
    // 4 KB free, cut) while the write reported success. Now the write fails,
    // says why, and the old file stays whole; no temporary file is left.
    void FullDiskKeepsTheOldFile_data()
    {
        // Files of a few KB, as settings are: Qt keeps them in its buffer
        // until the commit, whose failing last write it ignored.
        QTest::addColumn<int>("freeBytes");
        QTest::addColumn<int>("newKeys");
        QTest::newRow("no space") << 0 << 50;
        QTest::newRow("4 KB free") << 4096 << 300;
    }

    void FullDiskKeepsTheOldFile()
    {
        QFETCH(int, freeBytes);
        QFETCH(int, newKeys);
        TQmSmallDisk disk(128);
        if (!disk.Mounted())
            QSKIP(qPrintable("no small file system could be mounted: " + disk.Error()));
        const QString path = disk.File(QStringLiteral("diagnostika.ini"));
        QByteArray old = "[Main]\nFontSize=10\n\n[Last]\n";
        for (int i = 0; i < 200; ++i)
            old += "Key" + QByteArray::number(i) + "=" + QByteArray(20, 'v') + "\n";
        WriteAll(path, old);
        QCOMPARE(ReadAll(path), old);
        disk.LeaveFree(freeBytes);

        TQmIniFile ini(path);
        for (int i = 0; i < newKeys; ++i)
            ini.WriteString(QStringLiteral("Main"), QStringLiteral("New") + QString::number(i),
                            QString(20, u'n'));
        QVERIFY(!ini.UpdateFile());
        QVERIFY(!ini.ErrorString().isEmpty());
        QCOMPARE(ReadAll(path), old);
        QCOMPARE(QFileInfo(path).dir().entryList(QDir::Files),
                 QStringList{QStringLiteral("diagnostika.ini")});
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
