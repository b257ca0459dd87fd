// Recording a task's answer on real databases: the old link and the new one
// change together, the answers in memory follow only what was stored, rows
// another workplace holds or deleted meanwhile stop the choice with a message
// in Russian, and the deletion callback keeps a value whose link could not be
// removed.

#include "foundation/uDBObjectsChoice.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>
#include <QtTest>

namespace {

using TRows = QList<QVariantList>;

// Task 1 with answers 1, 2, 3; task 2 with answer 4; children 7 and 8 in
// group 1; levels 10 and 20.
void BuildCatalogue(const TQmTestDatabase& Db)
{
    Db.Exec("INSERT INTO d_group (idg) VALUES (1)");
    for (int child : {7, 8}) {
        Db.Exec("INSERT INTO d_profile (idp) VALUES (:p)", {child});
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, :p)", {child});
    }
    Db.Exec("INSERT INTO d_control (idc, idc_parent) VALUES (10, 0)");
    Db.Exec("INSERT INTO d_control (idc, idc_parent) VALUES (20, 0)");
    Db.Exec("INSERT INTO d_section (ids) VALUES (1)");
    Db.Exec("INSERT INTO d_quality (idq, section_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_crit (idc, quality_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_quest (idq, crit_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_quest (idq, crit_id) VALUES (2, 1)");
    for (const QVariantList& answer : TRows{{1, 1}, {2, 1}, {3, 1}, {4, 2}})
        Db.Exec("INSERT INTO d_quest_answer (idqa, quest_id) VALUES (:a, :q)", answer);
}

void Link(const TQmTestDatabase& Db, int Control, int Profile, int Answer)
{
    Db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
            "VALUES (:c, :p, :a)",
            {Control, Profile, Answer});
}

TRows Links(const TQmTestDatabase& Db)
{
    return Db.Rows("SELECT control_id, profile_id, answer_id FROM d_ctrl_2_prof_2_answ "
                   "ORDER BY control_id, profile_id, answer_id");
}

// Task 1 as the results view holds it for level 10 and child 7, answers 1 to
// 3; the answers listed in Chosen hold CHECKED "1".
std::unique_ptr<TQmQuest> Task(const QList<int>& Chosen)
{
    auto quest = std::make_unique<TQmQuest>();
    quest->SetAsInteger(QStringLiteral("ID"), 1);
    for (int id = 1; id <= 3; ++id) {
        auto* answer = quest->Answers.Add(std::make_unique<TQmQuestAnswer>());
        answer->SetAsInteger(QStringLiteral("ID"), id);
        answer->SetAsInteger(QStringLiteral("CONTROL_ID"), 10);
        answer->SetAsInteger(QStringLiteral("PROFILE_ID"), 7);
        if (Chosen.contains(id))
            answer->SetAsBoolean(QStringLiteral("CHECKED"), true);
    }
    return quest;
}

// The CHECKED text of each answer of the task.
QStringList CheckedValues(const TQmQuest& Quest)
{
    QStringList values;
    for (const TQmQuestAnswer* answer : Quest.Answers)
        values << answer->GetAsString(QStringLiteral("CHECKED"));
    return values;
}

} // namespace

class TestDBObjectsChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choiceReplacesTheTasksLinks_data();
    void choiceReplacesTheTasksLinks();
    void failedChoiceKeepsTheOldOne();
    void missingRowsStopTheChoice_data();
    void missingRowsStopTheChoice();
    void conflictIsSaidInRussian();
    void refusedInputChangesNothing_data();
    void refusedInputChangesNothing();
    void deleteCallbackKeepsAValueItCouldNotClear();
};

void TestDBObjectsChoice::choiceReplacesTheTasksLinks_data()
{
    QTest::addColumn<QList<int>>("storedAnswers"); // task 1's links of level 10, child 7
    QTest::addColumn<QList<int>>("chosenInMemory");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QList<int>>("expectedLinks");
    QTest::addColumn<QStringList>("expectedChecked");

    QTest::newRow("first choice") << QList<int>{} << QList<int>{} << 2 << true << QList<int>{2}
                                  << QStringList{"", "1", ""};
    QTest::newRow("moves the choice")
        << QList<int>{1} << QList<int>{1} << 3 << true << QList<int>{3} << QStringList{"", "", "1"};
    QTest::newRow("second click clears")
        << QList<int>{1} << QList<int>{1} << 1 << false << QList<int>{} << QStringList{"0", "", ""};
    // A link written elsewhere meanwhile goes too: one answer per task stays.
    QTest::newRow("stale link of another workplace")
        << QList<int>{1, 2} << QList<int>{1} << 3 << true << QList<int>{3}
        << QStringList{"", "", "1"};
}

void TestDBObjectsChoice::choiceReplacesTheTasksLinks()
{
    QFETCH(QList<int>, storedAnswers);
    QFETCH(QList<int>, chosenInMemory);
    QFETCH(int, clicked);
    QFETCH(bool, choose);
    QFETCH(QList<int>, expectedLinks);
    QFETCH(QStringList, expectedChecked);

    TQmTestDatabase db;
    BuildCatalogue(db);
    for (int answer : storedAnswers)
        Link(db, 10, 7, answer);
    // Other levels, children and tasks keep their links.
    Link(db, 10, 8, 1);
    Link(db, 20, 7, 1);
    Link(db, 10, 7, 4);
    TQmRecordingPresenter presenter;
    auto quest = Task(chosenInMemory);

    QVERIFY(TDBQuestChoiceSaveCmd::Execute(quest.get(), quest->Answers.Items(clicked - 1), choose));

    TRows expected;
    for (int answer : expectedLinks)
        expected << QVariantList{10, 7, answer};
    expected << QVariantList{10, 7, 4} << QVariantList{10, 8, 1} << QVariantList{20, 7, 1};
    std::sort(expected.begin(), expected.end(), [](const QVariantList& a, const QVariantList& b) {
        return std::tuple(a[0].toInt(), a[1].toInt(), a[2].toInt()) <
               std::tuple(b[0].toInt(), b[1].toInt(), b[2].toInt());
    });
    QCOMPARE(Links(db), expected);
    QCOMPARE(CheckedValues(*quest), expectedChecked);
    QVERIFY(presenter.Shown.isEmpty());
}

void TestDBObjectsChoice::failedChoiceKeepsTheOldOne()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    Link(db, 10, 7, 1);
    // Another workplace removed answer 2 from the catalogue: its link cannot
    // be written, and the delete of answer 1's link must not stay either.
    db.Exec("DELETE FROM d_quest_answer WHERE idqa = 2");
    TQmRecordingPresenter presenter;
    auto quest = Task({1});

    QVERIFY(!TDBQuestChoiceSaveCmd::Execute(quest.get(), quest->Answers.Items(1), true));

    QCOMPARE(Links(db), (TRows{{10, 7, 1}}));
    QCOMPARE(CheckedValues(*quest), (QStringList{"1", "", ""}));
    QCOMPARE(presenter.Texts(), QStringList{QStringLiteral("Ошибка в классе TDBQuestChoiceSaveCmd ") +
                                            MissingReferenceText});
}

void TestDBObjectsChoice::missingRowsStopTheChoice_data()
{
    QTest::addColumn<QString>("deletion"); // done by another workplace meanwhile
    QTest::addColumn<int>("groupId");
    QTest::addColumn<QString>("reason");

    QTest::newRow("child deleted") << "DELETE FROM d_profile WHERE idp = 7" << 1
                                   << TDBQuestChoiceSaveCmd::MissingChildText;
    QTest::newRow("group deleted") << "DELETE FROM d_group WHERE idg = 1" << 1
                                   << TDBQuestChoiceSaveCmd::MissingGroupPlaceText;
    QTest::newRow("child left the group")
        << "DELETE FROM d_group_2_profile WHERE profile_id = 7" << 1
        << TDBQuestChoiceSaveCmd::MissingGroupPlaceText;
    QTest::newRow("level deleted") << "DELETE FROM d_control WHERE idc = 10" << 0
                                   << TDBQuestChoiceSaveCmd::MissingLevelText;
}

void TestDBObjectsChoice::missingRowsStopTheChoice()
{
    QFETCH(QString, deletion);
    QFETCH(int, groupId);
    QFETCH(QString, reason);
    TQmTestDatabase db;
    BuildCatalogue(db);
    Link(db, 10, 7, 1);
    db.Exec(deletion);
    TQmRecordingPresenter presenter;
    auto quest = Task({1});

    QVERIFY(!TDBQuestChoiceSaveCmd::Execute(quest.get(), quest->Answers.Items(1), true, groupId));

    // Nothing written, nothing removed, the memory as stored.
    QCOMPARE(Links(db), (TRows{{10, 7, 1}}));
    QCOMPARE(CheckedValues(*quest), (QStringList{"1", "", ""}));
    QCOMPARE(presenter.Texts(),
             QStringList{QStringLiteral("Ошибка в классе TDBQuestChoiceSaveCmd ") + reason});
}

void TestDBObjectsChoice::conflictIsSaidInRussian()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    Link(db, 10, 7, 1);
    // Another workplace records the same child at this moment: its
    // transaction holds the child's row.
    TFbDatabase other;
    other.DatabaseName = db.ConnectionName();
    other.Params = TQmTestDatabase::ConnectionParams();
    other.Open();
    TFbTransaction open(&other);
    TFbQuery lock(&open);
    lock.SetSQL(QStringLiteral("SELECT idp FROM d_profile WHERE idp = 7 WITH LOCK"));
    lock.Open();
    TQmRecordingPresenter presenter;
    auto quest = Task({1});

    QVERIFY(!TDBQuestChoiceSaveCmd::Execute(quest.get(), quest->Answers.Items(1), true, 1));

    QCOMPARE(Links(db), (TRows{{10, 7, 1}}));
    QCOMPARE(CheckedValues(*quest), (QStringList{"1", "", ""}));
    QCOMPARE(presenter.Texts(), QStringList{QStringLiteral("Ошибка в классе TDBQuestChoiceSaveCmd ") +
                                            WriteConflictText});
    // The engine's own words only in the log file.
    QFile log(Logger->FileName());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(log.readAll());
    QVERIFY(logText.contains(WriteConflictText));
    QVERIFY(logText.contains(QStringLiteral("conflicts with concurrent update")));

    // Once the other is done, the same click is stored.
    lock.Close();
    open.Rollback();
    QVERIFY(TDBQuestChoiceSaveCmd::Execute(quest.get(), quest->Answers.Items(1), true, 1));
    QCOMPARE(Links(db), (TRows{{10, 7, 2}}));
}

void TestDBObjectsChoice::refusedInputChangesNothing_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("answer of another task") << QString();
    QTest::newRow("no level") << QStringLiteral("CONTROL_ID");
    QTest::newRow("no child") << QStringLiteral("PROFILE_ID");
    QTest::newRow("no answer key") << QStringLiteral("ID");
}

void TestDBObjectsChoice::refusedInputChangesNothing()
{
    QFETCH(QString, missing);
    TQmTestDatabase db;
    BuildCatalogue(db);
    Link(db, 10, 7, 1);
    TQmRecordingPresenter presenter;
    auto quest = Task({1});
    auto stranger = Task({});
    TQmQuestAnswer* clicked = quest->Answers.Items(1);
    if (missing.isEmpty())
        clicked = stranger->Answers.Items(1);
    else
        clicked->Delete(missing);

    QVERIFY(!TDBQuestChoiceSaveCmd::Execute(quest.get(), clicked, true));

    QCOMPARE(Links(db), (TRows{{10, 7, 1}}));
    QCOMPARE(CheckedValues(*quest), (QStringList{"1", "", ""}));
    QCOMPARE(presenter.Shown.size(), 1);
    const QString reason = missing.isEmpty() ? QStringLiteral("Ответ не принадлежит заданию")
                                             : QStringLiteral("Не определен ") + missing;
    QVERIFY2(
        presenter.Shown.first().Text.endsWith(QStringLiteral("TDBQuestChoiceSaveCmd. ") + reason),
        qPrintable(presenter.Shown.first().Text));
}

void TestDBObjectsChoice::deleteCallbackKeepsAValueItCouldNotClear()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    Link(db, 10, 7, 1);
    Link(db, 10, 7, 2);
    TQmRecordingPresenter presenter;
    auto quest = Task({1, 2});
    quest->Answers.Items(2)->SetAsBoolean(QStringLiteral("CHECKED"), false);

    // A chosen answer loses its link and its value; one that is not chosen
    // only its value.
    quest->Answers.Items(0)->Delete(QStringLiteral("CHECKED"), DeleteCheckedAnswerLink);
    quest->Answers.Items(2)->Delete(QStringLiteral("CHECKED"), DeleteCheckedAnswerLink);
    QCOMPARE(Links(db), (TRows{{10, 7, 2}}));
    QCOMPARE(CheckedValues(*quest), (QStringList{"", "1", ""}));

    // A link that cannot be removed: the value stays and the caller learns it.
    quest->Answers.Items(1)->Delete(QStringLiteral("PROFILE_ID"));
    QVERIFY_THROWS_EXCEPTION(EQmError, quest->Answers.Items(1)->Delete(QStringLiteral("CHECKED"),
                                                                       DeleteCheckedAnswerLink));
    QCOMPARE(CheckedValues(*quest), (QStringList{"", "1", ""}));
    QCOMPARE(Links(db), (TRows{{10, 7, 2}}));
    QCOMPARE(presenter.Shown.size(), 1);
}

QM_TEST_MAIN(TestDBObjectsChoice)
#include "tst_uDBObjectsChoice.moc"
