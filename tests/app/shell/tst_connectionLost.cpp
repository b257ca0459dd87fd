// The connection to the database server lost in the middle of work: the
// program, in a process of its own, reaches the tests' Firebird server
// through a relay of this test; once its main window is on the screen the
// relay drops every connection (as a server stopped or a cable pulled does)
// and the program goes on reading, as a teacher clicking through the tabs
// would. One box, in Russian, says the connection was lost, and the program
// ends by itself.

#include "app/shell/uQmProgram.h"
#include "app/shell/ufMain.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kRunVariable = "QM_TEST_RUN_LOST";

// Relays every connection to the server on a port of its own, in a thread
// of its own (the program's statements wait on the main thread).
class TRelay : public QObject
{
public:
    // Server: "host/port" of the tests' server.
    explicit TRelay(const QString& Server)
    {
        const qsizetype slash = Server.indexOf(QLatin1Char('/'));
        m_host = Server.left(slash);
        m_port = static_cast<quint16>(Server.mid(slash + 1).toUInt());
        moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(this, [this] { Listen(); }, Qt::BlockingQueuedConnection);
    }
    ~TRelay() override
    {
        QMetaObject::invokeMethod(this, [this] { Cut(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 Port() const { return m_listenPort; }
    // Drops every connection and takes no new one.
    void CutNow()
    {
        QMetaObject::invokeMethod(this, [this] { Cut(); }, Qt::BlockingQueuedConnection);
    }

private:
    void Listen()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        m_listenPort = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server->nextPendingConnection()) {
                auto* upstream = new QTcpSocket(this);
                m_sockets << client << upstream;
                connect(client, &QTcpSocket::readyRead, upstream,
                        [client, upstream] { upstream->write(client->readAll()); });
                connect(upstream, &QTcpSocket::readyRead, client,
                        [client, upstream] { client->write(upstream->readAll()); });
                connect(upstream, &QTcpSocket::connected, client,
                        [client, upstream] { upstream->write(client->readAll()); });
                upstream->connectToHost(m_host, m_port);
            }
        });
    }
    void Cut()
    {
        if (m_server)
            m_server->close();
        for (QTcpSocket* socket : m_sockets)
            socket->abort();
        m_sockets.clear();
    }

    QThread m_thread;
    QTcpServer* m_server = nullptr;
    QList<QTcpSocket*> m_sockets;
    QString m_host;
    quint16 m_port = 0;
    quint16 m_listenPort = 0;
};

// The child: the program through a relay; once its main window shows, the
// relay drops the connection and the program reads on. Prints the boxes,
// whether the program ended by itself and the exit code as JSON.
void RunChild()
{
    const QStringList parts = qEnvironmentVariable(kRunVariable).split(QLatin1Char('|'));
    const QString folder = parts.value(0);
    QJsonObject result;
    int exitCode = 0;
    {
        TRelay relay(TQmTestDatabase::Server());
        QFile file(folder + QStringLiteral("/diagnostika.ini"));
        if (file.open(QIODevice::WriteOnly))
            file.write((QStringLiteral("[Database]\nDBName=localhost/%1:%2\nDBLogin=SYSDBA\n"
                                       "DBPassword=%3\nDBCharSet=UTF8\n")
                            .arg(relay.Port())
                            .arg(parts.value(1), qEnvironmentVariable("QM_TEST_SERVER_PASSWORD")))
                           .toUtf8());
        file.close();
        TQmRecordingPresenter boxes;
        bool mainShown = false;
        bool closedByTest = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* main = qobject_cast<TfMain*>(widget);
                if (!main || !main->isVisible())
                    continue;
                mainShown = true;
                watch.stop();
                relay.CutNow();
                // The teacher goes on: the groups, the catalogue.
                TQmGroupList groups;
                TDBGroupsReadCmd::Execute(&groups, true);
                TQmSectionList sections;
                TDBSectionsReadCmd::Execute(&sections, nullptr);
                QTimer::singleShot(5000, main, [main, &closedByTest] {
                    closedByTest = true;
                    main->close();
                });
                return;
            }
        });
        watch.start();
        exitCode = RunProgram(folder + QStringLiteral("/diagnostika"));
        result[QStringLiteral("exitCode")] = exitCode;
        result[QStringLiteral("mainShown")] = mainShown;
        result[QStringLiteral("closedByTest")] = closedByTest;
        result[QStringLiteral("boxes")] = QJsonArray::fromStringList(boxes.Texts());
    }
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
    // The last step of the program's process: the connection abandoned,
    // the process ends here, asking nothing more of the server.
    EndProgram(exitCode);
    QmTestDone();
    std::_Exit(0);
}

} // namespace

class TestConnectionLost : public QObject
{
    Q_OBJECT

public:
    TestConnectionLost()
    {
        if (qEnvironmentVariableIsSet(kRunVariable))
            RunChild();
    }

private Q_SLOTS:
    void lostConnectionGivesOneBoxAndEnds();
};

void TestConnectionLost::lostConnectionGivesOneBoxAndEnds()
{
    if (TQmTestDatabase::Server().isEmpty())
        QSKIP("a connection to lose needs the tests' Firebird server (scripts/test-server.sh)");
    TQmTestDatabase db;
    TQmTestCatalogue()
        .Section(1, "Раздел")
        .Quality(1, "Качество")
        .Crit(1, "Критерий")
        .Group(1, "Солнышко")
        .Child(1, "Иванова", "Ольга");
    db.Close();
    TQmTestAppFolder folder;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRunVariable),
                       folder.Path() + QLatin1Char('|') + db.FileName());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QJsonObject result = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    QVERIFY(result.value(QStringLiteral("mainShown")).toBool());
    QStringList boxes;
    for (const QJsonValue& box : result.value(QStringLiteral("boxes")).toArray())
        boxes << box.toString();
    QCOMPARE(boxes, QStringList{ConnectionLostText});
    QVERIFY(!result.value(QStringLiteral("closedByTest")).toBool());
    QCOMPARE(result.value(QStringLiteral("exitCode")).toInt(), 0);
}

QM_TEST_MAIN(TestConnectionLost)
#include "tst_connectionLost.moc"
