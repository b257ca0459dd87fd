// Two workplaces editing the same objects: a save or a delete changes a row
// only while it is what this workplace read; a row another workplace changed
// or deleted meanwhile is refused with a message and never brought back.
//
// Every kind of stored object (section, quality, criterion, task, answer,
// scale gradation, group, child, level) meets the other workplace's change
// and delete, through a second connection. On the tests' Firebird server two
// processes edit the same task at once for a few hundred rounds, and one
// edits while the other deletes.

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uDBObjectsStoredRow.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRounds = 300;
constexpr int kQuest = 11;

// Section 1, quality 1 (scale gradation 4), criterion 1 (gradation 5), task 11
// with answers 111 and 112; group 1 with children 1 and 2; level 10 with the
// sub-levels 11 and 12.
void BuildFixture()
{
    TQmTestCatalogue()
        .Section(1, "Раздел")
        .Quality(1, "Качество")
        .QualityScale(4, 0, 1, "низкий")
        .Crit(1, "Критерий")
        .CritScale(5, 0, 2, "средний")
        .Quest(kQuest, "Задание")
        .Answer(111, "Ответ 1", 1)
        .Answer(112, "Ответ 2", 2)
        .Group(1, "Солнышко")
        .Child(1, "Иванова", "Ольга")
        .Child(2, "Петров", "Илья")
        .Level(10, "Год")
        .Level(11, "Осень", 10)
        .Level(12, "Весна", 10);
}

// One kind of stored object: how a workplace reads it (fresh from the
// database), saves and deletes it, the text key a teacher changes, and how
// the test finds what is stored.
struct TKind
{
    QString SaveClass;
    QString DelClass;
    QString TextKey;
    std::function<std::unique_ptr<TQmObject>()> Read;
    std::function<bool(TQmObject*)> Save;
    std::function<bool(TQmObject*)> Delete;
    // The stored text and how many rows make the object (0: deleted).
    QString TextSql;
    QString CountSql;
};

template <class T, class TRead> std::unique_ptr<TQmObject> ReadObject(int Id)
{
    auto obj = std::make_unique<T>();
    obj->SetAsInteger(KeyId, Id);
    if (!TRead::Execute(obj.get()))
        return nullptr;
    return obj;
}

template <class T, class TCmd> std::function<bool(TQmObject*)> Run()
{
    return [](TQmObject* Obj) { return TCmd::Execute(static_cast<T*>(Obj)); };
}

QMap<QString, TKind> Kinds()
{
    QMap<QString, TKind> kinds;
    kinds["section"] = {"TDBSectionSaveCmd",
                        "TDBSectionDelCmd",
                        KeyTitle,
                        [] { return ReadObject<TQmSection, TDBSectionReadCmd>(1); },
                        Run<TQmSection, TDBSectionSaveCmd>(),
                        Run<TQmSection, TDBSectionDelCmd>(),
                        "SELECT title FROM d_section WHERE ids = 1",
                        "SELECT COUNT(*) FROM d_section WHERE ids = 1"};
    kinds["quality"] = {"TDBQualitySaveCmd",
                        "TDBQualityDelCmd",
                        KeyTitle,
                        [] { return ReadObject<TQmQuality, TDBQualityReadCmd>(1); },
                        Run<TQmQuality, TDBQualitySaveCmd>(),
                        Run<TQmQuality, TDBQualityDelCmd>(),
                        "SELECT title FROM d_quality WHERE idq = 1",
                        "SELECT COUNT(*) FROM d_quality WHERE idq = 1"};
    kinds["crit"] = {"TDBCritSaveCmd",
                     "TDBCritDelCmd",
                     KeyTitle,
                     [] { return ReadObject<TQmCrit, TDBCritReadCmd>(1); },
                     Run<TQmCrit, TDBCritSaveCmd>(),
                     Run<TQmCrit, TDBCritDelCmd>(),
                     "SELECT title FROM d_crit WHERE idc = 1",
                     "SELECT COUNT(*) FROM d_crit WHERE idc = 1"};
    kinds["quest"] = {"TDBQuestSaveCmd",
                      "TDBQuestDelCmd",
                      KeyTitle,
                      [] { return ReadObject<TQmQuest, TDBQuestReadCmd>(kQuest); },
                      Run<TQmQuest, TDBQuestSaveCmd>(),
                      Run<TQmQuest, TDBQuestDelCmd>(),
                      "SELECT title FROM d_quest WHERE idq = 11",
                      "SELECT COUNT(*) FROM d_quest WHERE idq = 11"};
    kinds["answer"] = {"TDBQuestAnswerSaveCmd",
                       "TDBQuestAnswerDelCmd",
                       KeyTitle,
                       [] { return ReadObject<TQmQuestAnswer, TDBQuestAnswerReadCmd>(111); },
                       Run<TQmQuestAnswer, TDBQuestAnswerSaveCmd>(),
                       Run<TQmQuestAnswer, TDBQuestAnswerDelCmd>(),
                       "SELECT title FROM d_quest_answer WHERE idqa = 111",
                       "SELECT COUNT(*) FROM d_quest_answer WHERE idqa = 111"};
    kinds["scale"] = {"TDBScaleSaveCmd",
                      "TDBScaleDelCmd",
                      KeyDescription,
                      [] { return ReadObject<TQmScale, TDBScaleReadCmd>(5); },
                      Run<TQmScale, TDBScaleSaveCmd>(),
                      Run<TQmScale, TDBScaleDelCmd>(),
                      "SELECT description FROM d_scale WHERE ids = 5",
                      "SELECT COUNT(*) FROM d_scale WHERE ids = 5"};
    kinds["group"] = {"TDBGroupSaveCmd",
                      "TDBGroupDelCmd",
                      KeyTitle,
                      [] { return ReadObject<TQmGroup, TDBGroupReadCmd>(1); },
                      Run<TQmGroup, TDBGroupSaveCmd>(),
                      Run<TQmGroup, TDBGroupDelCmd>(),
                      "SELECT title FROM d_group WHERE idg = 1",
                      "SELECT COUNT(*) FROM d_group WHERE idg = 1"};
    // A child as the profiles tab holds it: read through its group's link.
    // Deleting it takes it out of the group.
    kinds["child"] = {"TDBProfileSaveCmd",
                      "TDBProfileDelCmd",
                      KeyLastName,
                      [] {
                          TQmGroup group;
                          group.SetAsInteger(KeyId, 1);
                          group.SetAsBoolean(KeyReadProfiles, true);
                          if (!TDBGroupReadCmd::Execute(&group))
                              return std::unique_ptr<TQmObject>();
                          TQmProfile* child = group.Profiles.FindByValue(KeyId, "1");
                          return child ? group.Profiles.Extract(child) : nullptr;
                      },
                      Run<TQmProfile, TDBProfileSaveCmd>(),
                      Run<TQmProfile, TDBProfileDelCmd>(),
                      "SELECT last_name FROM d_profile WHERE idp = 1",
                      "SELECT COUNT(*) FROM d_group_2_profile WHERE group_id = 1 AND "
                      "profile_id = 1"};
    // A level with its sub-levels: the subtree is saved and deleted with it.
    kinds["level"] = {"TDBControlSaveCmd",
                      "TDBControlDelCmd",
                      KeyTitle,
                      [] { return ReadObject<TQmControl, TDBControlReadCmd>(10); },
                      Run<TQmControl, TDBControlSaveCmd>(),
                      Run<TQmControl, TDBControlDelCmd>(),
                      "SELECT title FROM d_control WHERE idc = 10",
                      "SELECT COUNT(*) FROM d_control WHERE idc IN (10, 11, 12)"};
    return kinds;
}

void PrintBoxes(const TQmRecordingPresenter& Boxes, qsizetype From)
{
    for (qsizetype b = From; b < Boxes.Shown.size(); ++b)
        std::printf("box %s\n", Boxes.Shown[b].Text.toUtf8().toBase64().constData());
}

// Reads task 11, gives it a title of its own and saves it, Rounds times, as
// a teacher opens the task, types and presses OK. One line per round:
// "save <title read> <title saved> <1: stored, 0: refused> <end ns>".
int RunEditor(int Seed, int Rounds)
{
    TQmRecordingPresenter boxes;
    if (!QmWorkplaceReady())
        return 3;
    for (int round = 0; round < Rounds; ++round) {
        TQmQuest quest;
        quest.SetAsInteger(KeyId, kQuest);
        const qsizetype before = boxes.Shown.size();
        if (!TDBQuestReadCmd::Execute(&quest) || boxes.Shown.size() != before) {
            for (qsizetype b = before; b < boxes.Shown.size(); ++b)
                std::fprintf(stderr, "read: %s\n", boxes.Shown[b].Text.toUtf8().constData());
            return 4;
        }
        const QString read = quest.GetAsString(KeyTitle);
        if (read.isEmpty()) { // deleted by the other workplace
            std::printf("gone %d\n", round);
            break;
        }
        const QString title = QStringLiteral("w%1-%2").arg(Seed).arg(round);
        quest.SetAsString(KeyTitle, title);
        const bool stored = TDBQuestSaveCmd::Execute(&quest);
        std::printf("save %s %s %d %lld\n", read.toUtf8().constData(), title.toUtf8().constData(),
                    stored ? 1 : 0, static_cast<long long>(QmMonotonicNs()));
        PrintBoxes(boxes, before);
    }
    std::fflush(stdout);
    return 0;
}

// Waits a little, reads task 11 and deletes it, reading again after each
// refusal. "deleted <end ns>".
int RunDeleter(int Seed)
{
    TQmRecordingPresenter boxes;
    if (!QmWorkplaceReady())
        return 3;
    QThread::msleep(QRandomGenerator(static_cast<quint32>(Seed)).bounded(20, 200));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        TQmQuest quest;
        quest.SetAsInteger(KeyId, kQuest);
        if (!TDBQuestReadCmd::Execute(&quest))
            return 4;
        const qsizetype before = boxes.Shown.size();
        if (TDBQuestDelCmd::Execute(&quest)) {
            std::printf("deleted %lld\n", static_cast<long long>(QmMonotonicNs()));
            std::fflush(stdout);
            return 0;
        }
        PrintBoxes(boxes, before);
    }
    return 6;
}

int RunWorkplace(const QStringList& Args)
{
    try {
        std::unique_ptr<TFbDatabase> database = TQmTestDatabase::Connect(Args.value(0));
        DefaultDatabase = database.get();
        int rc = 7;
        if (Args.value(1) == QLatin1String("editor"))
            rc = RunEditor(Args.value(2).toInt(), Args.value(3).toInt());
        else if (Args.value(1) == QLatin1String("deleter"))
            rc = RunDeleter(Args.value(2).toInt());
        DefaultDatabase = nullptr;
        return rc;
    } catch (const EQmError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 5;
    }
}

struct TSave
{
    QString Read;
    QString Saved;
    bool Stored = false;
    qint64 End = 0;
};

struct TWorkplaceLog
{
    QList<TSave> Saves;
    QStringList Boxes;
    qint64 Deleted = 0;
};

TWorkplaceLog ParseLog(const QByteArray& Output)
{
    TWorkplaceLog log;
    for (const QByteArray& line : Output.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.value(0) == "save" && parts.size() == 5)
            log.Saves.append({QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]),
                              parts[3] == "1", parts[4].toLongLong()});
        else if (parts.value(0) == "box" && parts.size() == 2)
            log.Boxes << QString::fromUtf8(QByteArray::fromBase64(parts[1]));
        else if (parts.value(0) == "deleted" && parts.size() == 2)
            log.Deleted = parts[1].toLongLong();
    }
    return log;
}

// Starts this program as workplaces with Args each, lets them go at once and
// gives their logs.
QList<TWorkplaceLog> RunWorkplaces(const TQmTestDatabase& Db, const QList<QStringList>& Args)
{
    QList<TWorkplaceLog> logs;
    for (const QByteArray& output : QmRunWorkplaces(Db.ConnectionName(), Args))
        logs << ParseLog(output);
    return logs;
}

QString Box(const QString& Class, const QString& Text)
{
    return QStringLiteral("Ошибка в классе ") + Class + QLatin1Char(' ') + Text;
}

} // namespace

class TestEditWorkplaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedWhenChangedOrDeletedElsewhere_data();
    void refusedWhenChangedOrDeletedElsewhere();
    void newObjectNeverWritesOverARow();
    void childTakenOutOfItsGroupElsewhere();
    void levelTreeStoredWholeOrNotAtAll();
    void levelAddedElsewhereKeepsItsParent();
    void bothEditTheSameTask();
    void deletedTaskStaysDeleted();
};

void TestEditWorkplaces::refusedWhenChangedOrDeletedElsewhere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("other"); // what the other workplace does first
    QTest::addColumn<QString>("mine");  // then this one, on what it read before
    QTest::addColumn<QString>("refusal");
    for (const QString& kind : Kinds().keys()) {
        const QByteArray name = kind.toUtf8();
        QTest::newRow(name + ": changed, then saved here") << kind << "save"
                                                           << "save" << ChangedElsewhereText;
        QTest::newRow(name + ": deleted, then saved here") << kind << "delete"
                                                           << "save" << DeletedElsewhereText;
        QTest::newRow(name + ": changed, then deleted here") << kind << "save"
                                                             << "delete" << ChangedElsewhereText;
        QTest::newRow(name + ": deleted, then deleted here") << kind << "delete"
                                                             << "delete" << DeletedElsewhereText;
    }
}

void TestEditWorkplaces::refusedWhenChangedOrDeletedElsewhere()
{
    QFETCH(QString, kind);
    QFETCH(QString, other);
    QFETCH(QString, mine);
    QFETCH(QString, refusal);
    const TKind k = Kinds().value(kind);
    TQmTestDatabase db;
    BuildFixture();
    TQmRecordingPresenter boxes;

    // This workplace reads the object, saves it twice (its own saves never
    // stand in its way) and then opens it again in its dialog.
    std::unique_ptr<TQmObject> object = k.Read();
    QVERIFY(object);
    object->SetAsString(k.TextKey, QStringLiteral("Здесь 1"));
    QVERIFY(k.Save(object.get()));
    object->SetAsString(k.TextKey, QStringLiteral("Здесь 2"));
    QVERIFY(k.Save(object.get()));
    QCOMPARE(db.Value(k.TextSql).toString(), QStringLiteral("Здесь 2"));

    // The other workplace reads it and changes or deletes it.
    db.OnOtherWorkplace([&] {
        std::unique_ptr<TQmObject> theirs = k.Read();
        QVERIFY(theirs);
        theirs->SetAsString(k.TextKey, QStringLiteral("Там"));
        QVERIFY(other == QLatin1String("save") ? k.Save(theirs.get()) : k.Delete(theirs.get()));
    });
    QVERIFY(boxes.Shown.isEmpty());
    const QVariant storedText = db.Value(k.TextSql);
    const int storedCount = db.Value(k.CountSql).toInt();
    QCOMPARE(storedCount == 0, other == QLatin1String("delete"));

    // This workplace's OK: refused with the message, nothing written.
    object->SetAsString(k.TextKey, QStringLiteral("Здесь 3"));
    QVERIFY(!(mine == QLatin1String("save") ? k.Save(object.get()) : k.Delete(object.get())));
    QCOMPARE(boxes.Texts(),
             QStringList{Box(mine == QLatin1String("save") ? k.SaveClass : k.DelClass, refusal)});
    QCOMPARE(db.Value(k.TextSql), storedText);
    QCOMPARE(db.Value(k.CountSql).toInt(), storedCount);
    if (other == QLatin1String("delete")) {
        QCOMPARE(db.Value(k.CountSql).toInt(), 0);
        return;
    }
    // Read again, the object is saved: the teacher works on what is stored.
    boxes.Reset();
    std::unique_ptr<TQmObject> again = k.Read();
    QCOMPARE(again->GetAsString(k.TextKey), QStringLiteral("Там"));
    again->SetAsString(k.TextKey, QStringLiteral("Здесь 4"));
    QVERIFY(k.Save(again.get()));
    QCOMPARE(db.Value(k.TextSql).toString(), QStringLiteral("Здесь 4"));
    QVERIFY(k.Delete(again.get()));
    QVERIFY(boxes.Shown.isEmpty());
}

void TestEditWorkplaces::newObjectNeverWritesOverARow()
{
    TQmTestDatabase db;
    BuildFixture();
    TQmRecordingPresenter boxes;
    // A task never read, under the key of a stored one.
    TQmQuest quest;
    quest.SetAsInteger(KeyId, kQuest);
    quest.SetAsInteger(KeyCritId, 1);
    quest.SetAsString(KeyTitle, QStringLiteral("Чужое"));
    QVERIFY(!TDBQuestSaveCmd::Execute(&quest));
    QCOMPARE(boxes.Texts(), QStringList{Box("TDBQuestSaveCmd", ChangedElsewhereText)});
    QCOMPARE(db.Value("SELECT title FROM d_quest WHERE idq = 11").toString(),
             QStringLiteral("Задание"));
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 11").toInt(), 2);
}

void TestEditWorkplaces::childTakenOutOfItsGroupElsewhere()
{
    TQmTestDatabase db;
    BuildFixture();
    TQmRecordingPresenter boxes;
    const TKind k = Kinds().value("child");
    std::unique_ptr<TQmObject> child = k.Read();
    QVERIFY(child);

    // The other workplace takes the child out of group 1; the row stays.
    db.OnOtherWorkplace([&] {
        std::unique_ptr<TQmObject> theirs = k.Read();
        QVERIFY(theirs && k.Delete(theirs.get()));
    });
    child->SetAsString(KeyLastName, QStringLiteral("Иванова-Петрова"));
    QVERIFY(!k.Save(child.get()));
    QCOMPARE(boxes.Texts(), QStringList{Box("TDBProfileSaveCmd", DeletedElsewhereText)});
    QCOMPARE(db.Value(k.CountSql).toInt(), 0);
    QCOMPARE(db.Value(k.TextSql).toString(), QStringLiteral("Иванова"));

    // Linked to another group it is: that link is new.
    boxes.Reset();
    db.Exec("INSERT INTO d_group (idg, title) VALUES (2, 'Радуга')");
    child->SetAsInteger(KeyGroupId, 2);
    QVERIFY(k.Save(child.get()));
    QVERIFY(boxes.Shown.isEmpty());
    QCOMPARE(db.Rows("SELECT group_id FROM d_group_2_profile WHERE profile_id = 1"),
             QList<QVariantList>{{2}});
    QCOMPARE(db.Value(k.TextSql).toString(), QStringLiteral("Иванова-Петрова"));
}

void TestEditWorkplaces::levelTreeStoredWholeOrNotAtAll()
{
    TQmTestDatabase db;
    BuildFixture();
    TQmRecordingPresenter boxes;
    auto year = ReadObject<TQmControl, TDBControlReadCmd>(10);
    auto* level = static_cast<TQmControl*>(year.get());
    QCOMPARE(level->Controls.Count(), 2);

    // The other workplace renames sub-level 12; this one renames all three:
    // the whole save is refused, the first two rows included.
    db.OnOtherWorkplace([] {
        auto spring = ReadObject<TQmControl, TDBControlReadCmd>(12);
        spring->SetAsString(KeyTitle, QStringLiteral("Весна (там)"));
        QVERIFY(TDBControlSaveCmd::Execute(static_cast<TQmControl*>(spring.get())));
    });
    level->SetAsString(KeyTitle, QStringLiteral("Год (здесь)"));
    for (TQmControl* child : level->Controls)
        child->SetAsString(KeyTitle, child->GetAsString(KeyTitle) + QStringLiteral(" (здесь)"));
    QVERIFY(!TDBControlSaveCmd::Execute(level));
    QCOMPARE(boxes.Texts(), QStringList{Box("TDBControlSaveCmd", ChangedElsewhereText)});
    const QList<QVariantList> stored = {{10, QStringLiteral("Год")},
                                        {11, QStringLiteral("Осень")},
                                        {12, QStringLiteral("Весна (там)")}};
    QCOMPARE(db.Rows("SELECT idc, title FROM d_control ORDER BY idc"), stored);

    // A delete refused the same way removes no sub-level either.
    boxes.Reset();
    QVERIFY(!TDBControlDelCmd::Execute(level));
    QCOMPARE(boxes.Texts(), QStringList{Box("TDBControlDelCmd", ChangedElsewhereText)});
    QCOMPARE(db.Rows("SELECT idc, title FROM d_control ORDER BY idc"), stored);

    // Read again, the tree is saved and deleted whole.
    boxes.Reset();
    year = ReadObject<TQmControl, TDBControlReadCmd>(10);
    level = static_cast<TQmControl*>(year.get());
    for (TQmControl* child : level->Controls)
        child->SetAsString(KeyTitle, QStringLiteral("Четверть"));
    QVERIFY(TDBControlSaveCmd::Execute(level));
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_control WHERE title = 'Четверть'").toInt(), 2);
    QVERIFY(TDBControlDelCmd::Execute(level));
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_control").toInt(), 0);
    QVERIFY(boxes.Shown.isEmpty());
}

void TestEditWorkplaces::levelAddedElsewhereKeepsItsParent()
{
    TQmTestDatabase db;
    BuildFixture();
    TQmRecordingPresenter boxes;
    auto year = ReadObject<TQmControl, TDBControlReadCmd>(10);

    // The other workplace adds a sub-level under 10: deleting 10 here would
    // leave it without its parent, so the delete is refused.
    db.OnOtherWorkplace([] {
        TQmControl winter;
        winter.SetAsInteger(KeyId, 13);
        winter.SetAsInteger(KeyIdcParent, 10);
        winter.SetAsString(KeyTitle, QStringLiteral("Зима"));
        QVERIFY(TDBControlSaveCmd::Execute(&winter));
    });
    QVERIFY(!TDBControlDelCmd::Execute(static_cast<TQmControl*>(year.get())));
    QCOMPARE(boxes.Texts(), QStringList{Box("TDBControlDelCmd", ChangedElsewhereText)});
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_control").toInt(), 4);

    // A sub-level added under a level deleted elsewhere is refused too.
    boxes.Reset();
    db.OnOtherWorkplace([] {
        auto fresh = ReadObject<TQmControl, TDBControlReadCmd>(10);
        QVERIFY(TDBControlDelCmd::Execute(static_cast<TQmControl*>(fresh.get())));
    });
    TQmControl late;
    late.SetAsInteger(KeyId, 14);
    late.SetAsInteger(KeyIdcParent, 10);
    QVERIFY(!TDBControlSaveCmd::Execute(&late));
    QCOMPARE(boxes.Texts(), QStringList{Box("TDBControlSaveCmd", DeletedElsewhereText)});
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_control").toInt(), 0);
}

void TestEditWorkplaces::bothEditTheSameTask()
{
    if (TQmTestDatabase::Server().isEmpty())
        QSKIP("two processes on one database need the tests' Firebird server "
              "(scripts/test-server.sh)");
    TQmTestDatabase db;
    BuildFixture();
    const QList<TWorkplaceLog> logs = RunWorkplaces(
        db, {{"editor", "1", QString::number(kRounds)}, {"editor", "2", QString::number(kRounds)}});
    QCOMPARE(logs.size(), 2);

    // Each save is either stored or refused with one box that says why.
    QHash<QString, QString> storedAfter; // title read -> title stored over it
    int stored = 0;
    int refused = 0;
    for (const TWorkplaceLog& log : logs) {
        QCOMPARE(log.Saves.size(), kRounds);
        int refusedHere = 0;
        for (const TSave& save : log.Saves) {
            if (!save.Stored) {
                ++refusedHere;
                continue;
            }
            ++stored;
            // Two stored saves over the same title: one overwrote the other.
            QVERIFY2(!storedAfter.contains(save.Read),
                     qPrintable(save.Saved + " and " + storedAfter.value(save.Read) +
                                " were both stored over " + save.Read));
            storedAfter.insert(save.Read, save.Saved);
        }
        QCOMPARE(log.Boxes.size(), refusedHere);
        for (const QString& box : log.Boxes)
            QVERIFY2(box == Box("TDBQuestSaveCmd", ChangedElsewhereText) ||
                         box == Box("TDBQuestSaveCmd", WriteConflictText),
                     qPrintable(box));
        refused += refusedHere;
    }
    qInfo("%d saves stored, %d refused", stored, refused);
    QVERIFY(refused > 0);
    QVERIFY(stored > 0);

    // The stored saves make one chain from the first title to the one
    // stored at the end: every save reported as done was stored, in turn.
    QString title = QStringLiteral("Задание");
    int chain = 0;
    while (storedAfter.contains(title) && chain <= stored) {
        title = storedAfter.value(title);
        ++chain;
    }
    QCOMPARE(chain, stored);
    QCOMPARE(db.Value("SELECT title FROM d_quest WHERE idq = 11").toString(), title);
}

void TestEditWorkplaces::deletedTaskStaysDeleted()
{
    if (TQmTestDatabase::Server().isEmpty())
        QSKIP("two processes on one database need the tests' Firebird server "
              "(scripts/test-server.sh)");
    TQmTestDatabase db;
    BuildFixture();
    const QList<TWorkplaceLog> logs =
        RunWorkplaces(db, {{"editor", "3", QString::number(kRounds)}, {"deleter", "3"}});
    QCOMPARE(logs.size(), 2);
    const TWorkplaceLog& editor = logs[0];
    QVERIFY(logs[1].Deleted > 0);

    // No save after the delete was stored: the task and its answers stay
    // deleted; the saves refused say so.
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_quest WHERE idq = 11").toInt(), 0);
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 11").toInt(), 0);
    int refused = 0;
    for (const TSave& save : editor.Saves) {
        if (save.Stored)
            QVERIFY(save.End < logs[1].Deleted);
        else
            ++refused;
    }
    QCOMPARE(editor.Boxes.size(), refused);
    for (const QString& box : editor.Boxes)
        QVERIFY2(box == Box("TDBQuestSaveCmd", ChangedElsewhereText) ||
                     box == Box("TDBQuestSaveCmd", DeletedElsewhereText) ||
                     box == Box("TDBQuestSaveCmd", WriteConflictText),
                 qPrintable(box));
    // The deleter's refusals (the task changed after it read it) said so.
    for (const QString& box : logs[1].Boxes)
        QVERIFY2(box == Box("TDBQuestDelCmd", ChangedElsewhereText) ||
                     box == Box("TDBQuestDelCmd", WriteConflictText),
                 qPrintable(box));
}

QM_WORKPLACE_TEST_MAIN(TestEditWorkplaces, RunWorkplace)

#include "tst_editWorkplaces.moc"
