// Opening a file the user named: only a regular file is opened, and the
// open never waits. A FIFO (even one reached through a link), a folder and
// devices are refused with a Russian reason before a byte is read; a
// missing file gives the system's reason.

#include "platform/QmRegularFile.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// Each data row builds one kind of path in a fresh temporary folder, then checks whether
// QmOpenRegularFile accepts it and, when it refuses, which reason it gives.
class TestRegularFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyARegularFileOpens_data();
    void onlyARegularFileOpens();
};

// The column kind picks what the path names, and why holds the expected reason, left empty for a
// path that must open. Device rows carry their absolute path as the kind itself, and the setup
// uses that path unchanged.
void TestRegularFile::onlyARegularFileOpens_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("regular file") << "file"
                                  << "";
    QTest::newRow("link to a regular file") << "link to file"
                                            << "";
    QTest::newRow("FIFO") << "fifo"
                          << "это канал (FIFO), а не обычный файл";
    QTest::newRow("link to a FIFO") << "link to fifo"
                                    << "это канал (FIFO), а не обычный файл";
    QTest::newRow("folder") << "folder"
                            << "это папка, а не файл";
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "это устройство, а не обычный файл";
    QTest::newRow("/dev/null") << "/dev/null"
                               << "это устройство, а не обычный файл";
    // The missing-file reason comes from the C library at run time, so the expected text follows
    // the system's own wording and locale.
    QTest::newRow("missing") << "missing" << QString::fromLocal8Bit(std::strerror(ENOENT));
}

void TestRegularFile::onlyARegularFileOpens()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    // Every row gets the same setup: a regular file with known content and a FIFO, both in a
    // temporary folder that is removed when the row ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("файл.txt"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("содержимое");
    }
    const QString fifo = dir.filePath(QStringLiteral("канал"));
    // mkfifo returns 0 on success; if it fails, the row stops here before any path is chosen.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // No branch below matches the kind "missing", so for that row this name is left pointing at
    // nothing.
    QString name = dir.filePath(QStringLiteral("имя"));
    if (kind == QLatin1String("file"))
        name = file;
    else if (kind == QLatin1String("link to file"))
        QVERIFY(QFile::link(file, name));
    else if (kind == QLatin1String("fifo"))
        name = fifo;
    else if (kind == QLatin1String("link to fifo"))
        QVERIFY(QFile::link(fifo, name));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(name));
    else if (kind.startsWith(QLatin1Char('/')))
        name = kind;

    QFile opened;
    QString reason;
    const bool open = QmOpenRegularFile(opened, name, reason);
    // An empty expected reason means the open must succeed. Then the reason must stay empty and
    // the bytes read back must equal those written.
    QCOMPARE(open, why.isEmpty());
    if (open) {
        QVERIFY(reason.isEmpty());
        QCOMPARE(opened.readAll(), QStringLiteral("содержимое").toUtf8());
    } else {
        QCOMPARE(reason, why);
        // A refused open must leave the QFile closed.
        QVERIFY(!opened.isOpen());
    }
}

QM_TEST_MAIN(TestRegularFile)
#include "tst_regularFile.moc"
