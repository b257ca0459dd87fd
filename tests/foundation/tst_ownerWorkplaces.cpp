// Rows that hang under another one while another workplace deletes that one:
// scale gradations of a quality and of one of its criteria, saved one by one
// and pasted, while the quality is deleted (with its criteria). A gradation
// is stored only under an owner that is there: every save reported as done
// was stored before the delete (which took it along), every other one was
// refused with one message, and no gradation is ever left without its
// owner. A paste into an owner that is gone says so once, whatever it holds.
//
// The race runs between two processes on the tests' Firebird server; on the
// embedded engine the other workplace is a second connection of this
// process.

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uDBObjectsImport.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace {

constexpr int kRounds = 400;
constexpr int kQuality = 1;
constexpr int kCrit = 1;

// Quality 1 with criterion 1, each with a gradation; quality 2 beside them
// stays.
void BuildFixture()
{
    TQmTestCatalogue()
        .Section(1, "Раздел")
        .Quality(kQuality, "Качество")
        .QualityScale(1, 0, 1, "низкий")
        .Crit(kCrit, "Критерий")
        .CritScale(2, 0, 2, "средний")
        .Quality(2, "Другое качество")
        .QualityScale(3, 0, 3, "высокий");
}

const QString OrphansSql = QStringLiteral(
    "SELECT COUNT(*) FROM d_scale s WHERE NOT EXISTS (SELECT 1 FROM d_quality q WHERE "
    "s.owner_kind = 0 AND q.idq = s.owner_id) AND NOT EXISTS (SELECT 1 FROM d_crit c WHERE "
    "s.owner_kind = 1 AND c.idc = s.owner_id)");

// A scale text of one gradation, as the copy of a scale puts it on the
// clipboard.
QString ScaleText(int OwnerKind, int Round)
{
    TQmScaleList scales;
    TQmScale* scale = scales.Add(std::make_unique<TQmScale>());
    scale->SetAsInteger(KeyMarkFrom, 0);
    scale->SetAsInteger(KeyMarkTo, 5);
    scale->SetAsString(KeyDescription, QStringLiteral("вставка %1").arg(Round));
    return (OwnerKind == 0 ? SClipboardQualityScale : SClipboardCritScale) + ClipboardLineEnd +
           TQmKorvinetObject::GetListText(scales, TQmScale::ClassRef());
}

// Round by round a gradation of the quality, of the criterion, a pasted
// one of each: "<save|paste> <owner kind> <1: done, 0: refused> <end ns>",
// and "box <base64>" for each box.
int RunSaver()
{
    TQmRecordingPresenter boxes;
    if (!QmWorkplaceReady())
        return 3;
    for (int round = 0; round < kRounds; ++round) {
        const int kind = round % 2;
        const bool paste = round % 4 >= 2;
        const qsizetype before = boxes.Shown.size();
        bool done = false;
        if (paste) {
            done = TDBImportCmd::Import(ScaleText(kind, round), kind == 0 ? kQuality : kCrit,
                                        false) &&
                   boxes.Shown.size() == before;
        } else {
            TQmScale scale;
            scale.SetAsInteger(KeyId, GenId(GEN_D_SCALE_ID));
            scale.SetAsInteger(KeyOwnerKind, kind);
            scale.SetAsInteger(KeyOwnerId, kind == 0 ? kQuality : kCrit);
            scale.SetAsInteger(KeyMarkTo, 9);
            done = TDBScaleSaveCmd::Execute(&scale);
        }
        std::printf("%s %d %d %lld\n", paste ? "paste" : "save", kind, done ? 1 : 0,
                    static_cast<long long>(QmMonotonicNs()));
        for (qsizetype b = before; b < boxes.Shown.size(); ++b)
            std::printf("box %s\n", boxes.Shown[b].Text.toUtf8().toBase64().constData());
    }
    std::fflush(stdout);
    return 0;
}

// Waits a little, then deletes the quality, reading it again after each
// refusal: "deleted <end ns>".
int RunDeleter(int Seed)
{
    TQmRecordingPresenter boxes;
    if (!QmWorkplaceReady())
        return 3;
    QThread::msleep(QRandomGenerator(static_cast<quint32>(Seed)).bounded(200, 1500));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        TQmQuality quality;
        quality.SetAsInteger(KeyId, kQuality);
        if (!TDBQualityReadCmd::Execute(&quality))
            return 4;
        if (TDBQualityDelCmd::Execute(&quality)) {
            std::printf("deleted %lld\n", static_cast<long long>(QmMonotonicNs()));
            std::fflush(stdout);
            return 0;
        }
    }
    return 6;
}

int RunWorkplace(const QStringList& Args)
{
    try {
        std::unique_ptr<TFbDatabase> database = TQmTestDatabase::Connect(Args.value(0));
        DefaultDatabase = database.get();
        int rc = 7;
        if (Args.value(1) == QLatin1String("saver"))
            rc = RunSaver();
        else if (Args.value(1) == QLatin1String("deleter"))
            rc = RunDeleter(Args.value(2).toInt());
        DefaultDatabase = nullptr;
        return rc;
    } catch (const EQmError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 5;
    }
}

QString Box(const char* Class, const QString& Text)
{
    return QStringLiteral("Ошибка в классе ") + QLatin1String(Class) + QLatin1Char(' ') + Text;
}

} // namespace

class TestOwnerWorkplaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gradationNeedsItsOwner_data();
    void gradationNeedsItsOwner();
    void pasteIntoADeletedOwnerSaysSoOnce();
    void gradationsRaceTheDeleteOfTheirOwner();
};

void TestOwnerWorkplaces::gradationNeedsItsOwner_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("paste");
    QTest::newRow("quality's, saved") << 0 << false;
    QTest::newRow("criterion's, saved") << 1 << false;
    QTest::newRow("quality's, pasted") << 0 << true;
    QTest::newRow("criterion's, pasted") << 1 << true;
}

void TestOwnerWorkplaces::gradationNeedsItsOwner()
{
    QFETCH(int, kind);
    QFETCH(bool, paste);
    TQmTestDatabase db;
    BuildFixture();
    TQmRecordingPresenter boxes;
    // The other workplace deletes the owner; here it is still shown.
    db.OnOtherWorkplace([&] {
        if (kind == 0) {
            TQmQuality quality;
            quality.SetAsInteger(KeyId, kQuality);
            QVERIFY(TDBQualityReadCmd::Execute(&quality) && TDBQualityDelCmd::Execute(&quality));
        } else {
            TQmCrit crit;
            crit.SetAsInteger(KeyId, kCrit);
            QVERIFY(TDBCritReadCmd::Execute(&crit) && TDBCritDelCmd::Execute(&crit));
        }
    });
    const int owner = kind == 0 ? kQuality : kCrit;
    if (paste) {
        QVERIFY(!TDBImportCmd::Import(ScaleText(kind, 1), owner, false));
        QCOMPARE(boxes.Texts(), QStringList{Box("TDBImportCmd", MissingReferenceText)});
    } else {
        TQmScale scale;
        scale.SetAsInteger(KeyId, 50);
        scale.SetAsInteger(KeyOwnerKind, kind);
        scale.SetAsInteger(KeyOwnerId, owner);
        QVERIFY(!TDBScaleSaveCmd::Execute(&scale));
        QCOMPARE(boxes.Texts(), QStringList{Box("TDBScaleSaveCmd", MissingReferenceText)});
    }
    QCOMPARE(db.Value(OrphansSql).toInt(), 0);
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_scale").toInt(), kind == 0 ? 1 : 2);
}

void TestOwnerWorkplaces::pasteIntoADeletedOwnerSaysSoOnce()
{
    // Children pasted into a group deleted on another workplace, tasks into
    // a criterion deleted there: one box for the paste, nothing stored.
    TQmTestDatabase db;
    BuildFixture();
    TQmTestCatalogue().Group(7, "Солнышко").Child(70, "Иванова", "Ольга").Child(71, "Петров",
                                                                               "Илья");
    TQmGroup group;
    group.SetAsInteger(KeyId, 7);
    group.SetAsBoolean(KeyReadProfiles, true);
    QVERIFY(TDBGroupReadCmd::Execute(&group));
    const QString children = SClipboardGroup + ClipboardLineEnd + group.GetClipboardText(true);
    TQmCrit crit;
    crit.SetAsInteger(KeyId, kCrit);
    QVERIFY(TDBCritReadCmd::Execute(&crit));
    TQmTestCatalogue other;
    other.Section(5, "Раздел 5").Quality(5, "Качество 5").Crit(5, "Критерий 5");
    for (int quest = 51; quest <= 53; ++quest)
        other.Quest(quest, QStringLiteral("Задание %1").arg(quest));
    TQmCrit source;
    source.SetAsInteger(KeyId, 5);
    source.SetAsBoolean(KeyReadQuests, true);
    QVERIFY(TDBCritReadCmd::Execute(&source));
    QString tasks = SClipboardQuest + ClipboardLineEnd;
    for (TQmQuest* quest : source.Quests)
        tasks += quest->GetClipboardText(true);

    TQmRecordingPresenter boxes;
    db.OnOtherWorkplace([&] {
        QVERIFY(TDBGroupDelCmd::Execute(&group));
        QVERIFY(TDBCritDelCmd::Execute(&crit));
    });
    const int profilesBefore = db.Value("SELECT COUNT(*) FROM d_profile").toInt();
    QVERIFY(!TDBImportCmd::Import(children, 7, false));
    QVERIFY(!TDBImportCmd::Import(tasks, kCrit, true));
    QCOMPARE(boxes.Texts(), QStringList(2, Box("TDBImportCmd", MissingReferenceText)));
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile").toInt(), profilesBefore);
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_group_2_profile").toInt(), 0);
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_quest WHERE crit_id = 1").toInt(), 0);
}

void TestOwnerWorkplaces::gradationsRaceTheDeleteOfTheirOwner()
{
    if (TQmTestDatabase::Server().isEmpty())
        QSKIP("two processes on one database need the tests' Firebird server "
              "(scripts/test-server.sh)");
    TQmTestDatabase db;
    BuildFixture();
    db.Exec(QStringLiteral("ALTER SEQUENCE ") + GEN_D_SCALE_ID + QStringLiteral(" RESTART WITH 100"));
    const QString seed = QString::number(QRandomGenerator::global()->bounded(1000));
    const QList<QByteArray> outputs =
        QmRunWorkplaces(db.ConnectionName(), {{"saver"}, {"deleter", seed}});
    QCOMPARE(outputs.size(), 2);

    qint64 deleted = 0;
    for (const QByteArray& line : outputs[1].split('\n'))
        if (line.startsWith("deleted "))
            deleted = line.mid(8).trimmed().toLongLong();
    QVERIFY(deleted > 0);

    int done = 0;
    int refused = 0;
    QStringList boxes;
    for (const QByteArray& line : outputs[0].split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.value(0) == "box") {
            boxes << QString::fromUtf8(QByteArray::fromBase64(parts.value(1)));
            continue;
        }
        if (parts.size() != 4)
            continue;
        if (parts[2] == "1") {
            ++done;
            // Done only before the owner went: the delete took it along.
            QVERIFY2(parts[3].toLongLong() < deleted, line.constData());
        } else {
            ++refused;
        }
    }
    qInfo("%d gradations stored, %d refused", done, refused);
    QCOMPARE(done + refused, kRounds);
    QVERIFY(done > 0);
    QVERIFY(refused > 0);
    // One box for each refusal, saying the owner is gone (or was being
    // deleted at that moment).
    QCOMPARE(boxes.size(), refused);
    for (const QString& box : boxes)
        QVERIFY2(box == Box("TDBScaleSaveCmd", MissingReferenceText) ||
                     box == Box("TDBScaleSaveCmd", WriteConflictText) ||
                     box == Box("TDBImportCmd", MissingReferenceText) ||
                     box == Box("TDBImportCmd", WriteConflictText),
                 qPrintable(box));
    // No gradation without its owner; the other quality's is there.
    QCOMPARE(db.Value(OrphansSql).toInt(), 0);
    QCOMPARE(db.Rows("SELECT ids FROM d_scale"), QList<QVariantList>{{3}});
}

QM_WORKPLACE_TEST_MAIN(TestOwnerWorkplaces, RunWorkplace)
#include "tst_ownerWorkplaces.moc"
