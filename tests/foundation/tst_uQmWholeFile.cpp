// Whole-file writes on a full disk (a small file system of the test's own,
// skipped where none can be mounted): the old file stays whole, no
// temporary file is left, and the failure names its reason in Russian,
// whatever the size of the file and however little room is left.

#include "foundation/uQmWholeFile.h"
#include "tests/support/QmSmallDisk.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class TestWholeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullDiskNamesTheReason_data();
    void fullDiskNamesTheReason();
    void writesAndReplaces();
};

void TestWholeFile::fullDiskNamesTheReason_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("freeBytes");
    for (const int size : {100, 5000, 70000, 300000})
        for (const int freeBytes : {0, 4096, 65536}) {
            if (size <= freeBytes)
                continue;
            QTest::addRow("%d bytes, %d free", size, freeBytes) << size << freeBytes;
        }
}

void TestWholeFile::fullDiskNamesTheReason()
{
    QFETCH(int, size);
    QFETCH(int, freeBytes);
    TQmSmallDisk disk(512);
    if (!disk.Mounted())
        QSKIP(qPrintable("no small file system could be mounted: " + disk.Error()));
    const QString path = disk.File(QStringLiteral("Отчёт.odt"));
    const QByteArray old(2000, 'o');
    QVERIFY(WriteWholeFile(path, old));
    disk.LeaveFree(freeBytes);

    QString error;
    QVERIFY(!WriteWholeFile(path, QByteArray(size, 'n'), &error));
    QCOMPARE(error, QStringLiteral("Нет места на диске"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
             QStringList{QStringLiteral("Отчёт.odt")});
}

void TestWholeFile::writesAndReplaces()
{
    TQmTestAppFolder folder;
    const QString path = folder.File(QStringLiteral("a.txt"));
    QVERIFY(WriteWholeFile(path, "first"));
    QVERIFY(WriteWholeFile(path, "second"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second"));
    // A folder that does not exist: the system's reason, not a blank.
    QString error;
    QVERIFY(!WriteWholeFile(folder.File(QStringLiteral("absent/b.txt")), "x", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(error != QStringLiteral("Unknown error"));
}

QM_TEST_MAIN(TestWholeFile)
#include "tst_uQmWholeFile.moc"
