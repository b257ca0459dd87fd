// Every input that once made a fuzz target fail, replayed through the same
// target function (tests/data/fuzz/<folder>/, one folder per target). A
// target aborts on a broken rule, which ends this test with the input's name
// printed before it.

#include "tests/support/QmTestSupport.h"
#include "fuzz/targets/QmFuzzTargets.h"

#include <QDir>
#include <QFile>

namespace {

struct TTarget
{
    const char* Folder;
    int (*Run)(const uint8_t*, size_t);
};

const TTarget kTargets[] = {
    {"richstream", QmFuzzRichStream},
    {"blobcodec", QmFuzzBlobCodec},
    {"ini", QmFuzzIniFile},
    {"text", QmFuzzTextRoutines},
    {"import", QmFuzzClipboardImport},
    {"quick", QmFuzzQuickAnswers},
    {"zipdirect", QmFuzzZipDirect},
    {"docfiles", QmFuzzDocumentFiles},
    {"news", QmFuzzNewsFeed},
    {"help", QmFuzzHelp},
    {"words", QmFuzzUserWords},
};

} // namespace

class TestFuzzReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void KeptInputsPass_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("file");
        for (int t = 0; t < int(std::size(kTargets)); ++t) {
            const QString folder = QmTestDataDir() + QStringLiteral("/fuzz/") +
                                   QString::fromLatin1(kTargets[t].Folder);
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                QTest::newRow(qPrintable(QString::fromLatin1(kTargets[t].Folder) + '/' + name))
                    << t << folder + '/' + name;
        }
    }

    void KeptInputsPass()
    {
        QFETCH(int, target);
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        std::fprintf(stderr, "replaying %s\n", qPrintable(file));
        QCOMPARE(kTargets[target].Run(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      static_cast<size_t>(bytes.size())),
                 0);
    }

    // Every target holds its rules for empty input and for a few bytes of
    // each kind it reads.
    void EveryTargetTakesEmptyAndSmallInputs()
    {
        for (const TTarget& target : kTargets)
            for (const QByteArray& bytes :
                 {QByteArray(), QByteArray("\x01"), QByteArray("QMRT\xA0"),
                  QByteArray("[Main]\nA=1\n"), QByteArray("#KAVERO-CLIPBOARD-GROUP#\r\n")})
                QCOMPARE(target.Run(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                    static_cast<size_t>(bytes.size())),
                         0);
    }
};

QM_TEST_MAIN(TestFuzzReplay)
#include "tst_fuzzReplay.moc"
