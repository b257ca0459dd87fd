// The commands around the results on real embedded databases: chosen-answer
// links, clearing a level, the remembered results selection, and the two grade
// queries with their identifier lists.

#include "foundation/uDBObjectsResults.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QtTest>

namespace {

using TRows = QList<QVariantList>;

// A small catalogue with levels:
//   criterion 1: task 1 (answers 1 and 2, marks 1 and 3), task 2 (answers 3
//   and 4, marks 2 and 4); criterion 2: task 3 (answer 5, mark 5);
//   levels 10 and 20 at the top, 21 (position 100) and 22 (position 200)
//   under 20.
void BuildCatalogue(const TQmTestDatabase& Db)
{
    // The catalogue rows are inserted parent first (section, quality, criterion, task, answer), so
    // each row's parent identifier already exists when it is added.
    Db.Exec("INSERT INTO d_section (ids) VALUES (1)");
    Db.Exec("INSERT INTO d_quality (idq, section_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_crit (idc, quality_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_crit (idc, quality_id) VALUES (2, 1)");
    for (const QVariantList& quest : TRows{{1, 1}, {2, 1}, {3, 2}})
        Db.Exec("INSERT INTO d_quest (idq, crit_id) VALUES (:q, :c)", quest);
    for (const QVariantList& answer :
         TRows{{1, 1, 1.0}, {2, 1, 3.0}, {3, 2, 2.0}, {4, 2, 4.0}, {5, 3, 5.0}})
        Db.Exec("INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (:a, :q, :m)", answer);
    // Top-level levels carry parent 0. Levels 21 and 22 share parent 20 and are ordered by
    // position (100 before 200), which is how findCtrlWithMark picks 22 as the last of two levels.
    for (const QVariantList& level :
         TRows{{10, 0, 100}, {20, 0, 200}, {21, 20, 100}, {22, 20, 200}})
        Db.Exec("INSERT INTO d_control (idc, idc_parent, order_position) VALUES (:c, :p, :o)",
                level);
}

// Writes a link row straight into the table, bypassing the commands, so each test can set up
// choices that the commands then act on or must leave alone.
void Choose(const TQmTestDatabase& Db, int Control, int Profile, int Answer)
{
    Db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
            "VALUES (:c, :p, :a)",
            {Control, Profile, Answer});
}

// Sorting by all three columns makes the result independent of insertion order, so it can be
// compared with literal lists: for example {10, 7, 1} always comes before {10, 8, 1}.
TRows Links(const TQmTestDatabase& Db)
{
    return Db.Rows("SELECT control_id, profile_id, answer_id FROM d_ctrl_2_prof_2_answ "
                   "ORDER BY control_id, profile_id, answer_id");
}

// An answer with its level and child (an empty text leaves the property out).
std::unique_ptr<TQmQuestAnswer> Answer(const QString& Id, const QString& Control,
                                       const QString& Profile)
{
    auto answer = std::make_unique<TQmQuestAnswer>();
    answer->SetAsString(QStringLiteral("ID"), Id);
    answer->SetAsString(QStringLiteral("CONTROL_ID"), Control);
    answer->SetAsString(QStringLiteral("PROFILE_ID"), Profile);
    return answer;
}

// A list of objects with the given identifiers.
std::unique_ptr<TQmObjectList> IdList(const QList<int>& Ids)
{
    auto list = std::make_unique<TQmObjectList>();
    // Add returns the object it stored, which lets the identifier be set in the same statement.
    // The list keeps the order of Ids, which getIdListText and the criterion list in reportData
    // rely on.
    for (int id : Ids)
        list->Add(std::make_unique<TQmObject>())->SetAsInteger(QStringLiteral("ID"), id);
    return list;
}

// The single failure report of a command: its class and the message.
void VerifyReported(const TQmRecordingPresenter& Presenter, const QString& ClassName,
                    const QString& Message)
{
    // Exactly one report is expected. The text must start with the fixed prefix followed by the
    // class name and a space, so a report from a different command fails even if its message
    // matches.
    QCOMPARE(Presenter.Shown.size(), 1);
    const QString text = Presenter.Shown.first().Text;
    QVERIFY2(text.startsWith(QStringLiteral("Ошибка в классе ") + ClassName + QLatin1Char(' ')),
             qPrintable(text));
    QVERIFY2(text.endsWith(Message), qPrintable(text));
}

} // namespace

// Each private slot is a Qt Test case. A slot ending in _data supplies named rows to the slot of
// the same name, which reads the current row with QFETCH or QTEST.
class TestDBObjectsResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosingKeepsOneAnswerPerTask();
    void linkCommandsRefuseMissingIdentifiers_data();
    void linkCommandsRefuseMissingIdentifiers();
    void controlDelGradesClearsOneLevel();
    void resultStateRoundTrip();
    void resultStateSurvivesAFailedSave();
    void getIdListText_data();
    void getIdListText();
    void reportData_data();
    void reportData();
    void reportDataFailureIsReported();
    void findCtrlWithMark_data();
    void findCtrlWithMark();
};

// The link key is level, child and answer. Child 8's row on level 10 survives every step, which
// shows that saving and deleting only touch the given child's links.
void TestDBObjectsResults::choosingKeepsOneAnswerPerTask()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    Choose(db, 10, 8, 1); // another child's choice on the same task stays
    TQmRecordingPresenter presenter;
    auto first = Answer("1", "10", "7");
    auto second = Answer("2", "10", "7");

    // The results view: the task's chosen answer loses its link, then the
    // clicked one is recorded; recording it again changes nothing.
    QVERIFY(TDBProfileQuestAnswerSaveCmd::Execute(first.get()));
    QVERIFY(TDBProfileQuestAnswerSaveCmd::Execute(first.get()));
    // Two saves of the same answer still leave a single row for child 7.
    QCOMPARE(Links(db), (TRows{{10, 7, 1}, {10, 8, 1}}));
    QVERIFY(TDBProfileQuestAnswerDelCmd::Execute(first.get()));
    QVERIFY(TDBProfileQuestAnswerSaveCmd::Execute(second.get()));
    QCOMPARE(Links(db), (TRows{{10, 7, 2}, {10, 8, 1}}));

    // A second click clears the choice; deleting a link that is gone is no error.
    QVERIFY(TDBProfileQuestAnswerDelCmd::Execute(second.get()));
    QVERIFY(TDBProfileQuestAnswerDelCmd::Execute(second.get()));
    QCOMPARE(Links(db), (TRows{{10, 8, 1}}));
    QVERIFY(presenter.Shown.isEmpty());
}

// Each message begins with the command's class name and a full stop. The test body recovers the
// class from it; for example, "TDBProfileQuestAnswerSaveCmd. Не определен ID" gives
// TDBProfileQuestAnswerSaveCmd.
void TestDBObjectsResults::linkCommandsRefuseMissingIdentifiers_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("message");

    const QString save = QStringLiteral("TDBProfileQuestAnswerSaveCmd");
    const QString del = QStringLiteral("TDBProfileQuestAnswerDelCmd");
    QTest::newRow("save without answer") << true << ""
                                         << "10"
                                         << "7" << save + ". Не определен ID";
    QTest::newRow("save without level") << true << "3"
                                        << ""
                                        << "7" << save + ". Не определен CONTROL_ID";
    QTest::newRow("save without child") << true << "3"
                                        << "10"
                                        << "" << save + ". Не определен PROFILE_ID";
    // For save, a level of 0 is refused with the same message as an empty level.
    QTest::newRow("save with level 0") << true << "3"
                                       << "0"
                                       << "7" << save + ". Не определен CONTROL_ID";
    QTest::newRow("delete without answer") << false << ""
                                           << "10"
                                           << "7" << del + ". Не определен ID";
    QTest::newRow("delete without level") << false << "1"
                                          << ""
                                          << "7" << del + ". Не определен CONTROL_ID";
    QTest::newRow("delete without child") << false << "1"
                                          << "10"
                                          << "" << del + ". Не определен PROFILE_ID";
}

void TestDBObjectsResults::linkCommandsRefuseMissingIdentifiers()
{
    QFETCH(bool, save);
    QFETCH(QString, id);
    QFETCH(QString, control);
    QFETCH(QString, profile);
    QFETCH(QString, message);
    TQmTestDatabase db;
    BuildCatalogue(db);
    Choose(db, 10, 7, 1);
    // The rows that a delete binding a missing identifier as 0 would remove.
    Choose(db, 0, 7, 1);
    Choose(db, 10, 0, 1);
    // The snapshot is compared with the table after the refused command, which proves that no row
    // was added or removed, including the decoy rows with level 0 or child 0.
    const TRows before = Links(db);
    TQmRecordingPresenter presenter;
    auto answer = Answer(id, control, profile);
    QVERIFY(save ? !TDBProfileQuestAnswerSaveCmd::Execute(answer.get())
                 : !TDBProfileQuestAnswerDelCmd::Execute(answer.get()));
    VerifyReported(presenter, message.section(QLatin1Char('.'), 0, 0), message);
    QCOMPARE(Links(db), before);
}

// Every child's links on level 21 go, both child 7's two rows and child 8's row. The rows on level
// 22 and level 10 stay.
void TestDBObjectsResults::controlDelGradesClearsOneLevel()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    for (const QVariantList& link :
         TRows{{21, 7, 1}, {21, 7, 3}, {21, 8, 5}, {22, 7, 1}, {10, 8, 2}})
        Choose(db, link[0].toInt(), link[1].toInt(), link[2].toInt());
    TQmControl level;
    level.SetAsInteger(QStringLiteral("ID"), 21);
    QVERIFY(TDBControlDelGrades::Execute(&level));
    QCOMPARE(Links(db), (TRows{{10, 8, 2}, {22, 7, 1}}));
}

// A fresh database holds no stored selection, so the first read must succeed and leave the
// record's single value untouched.
void TestDBObjectsResults::resultStateRoundTrip()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    const QStringList names = {"GROUP_ID", "PROFILE_ID", "QUALITY_ID", "CRIT_ID", "CONTROL_ID"};

    // Nothing stored: the record stays as it was.
    TQmObject state;
    state.SetAsString(QStringLiteral("GROUP_ID"), QStringLiteral("3"));
    QVERIFY(TDBResultStateReadCmd::Execute(&state));
    QCOMPARE(state.Values().Count(), 1);
    QCOMPARE(state.GetAsString(QStringLiteral("GROUP_ID")), QStringLiteral("3"));

    TQmObject saved;
    // This gives GROUP_ID 11, PROFILE_ID 22, QUALITY_ID 33, CRIT_ID 44 and CONTROL_ID 55, so a
    // mix-up between any two columns would show in the comparison.
    for (int i = 0; i < names.size(); ++i)
        saved.SetAsInteger(names[i], 11 * (i + 1));
    QVERIFY(TDBResultStateSaveCmd::Execute(&saved));
    TQmObject read;
    QVERIFY(TDBResultStateReadCmd::Execute(&read));
    for (const QString& name : names)
        QCOMPARE(read.GetAsInteger(name), saved.GetAsInteger(name));

    // A new state replaces the old one; an absent identifier is stored as 0.
    saved.Delete(QStringLiteral("CRIT_ID"));
    QVERIFY(TDBResultStateSaveCmd::Execute(&saved));
    // Only one row is left after the second save, and the removed CRIT_ID (44) now reads as 0.
    QCOMPARE(db.Rows("SELECT group_id, profile_id, quality_id, crit_id, control_id "
                     "FROM d_result_state"),
             (TRows{{11, 22, 33, 0, 55}}));

    // The column list narrows what is read.
    TQmObject narrow;
    // DB_SEL_FIELDS names the columns to read. After the read, PROFILE_ID is not even present as a
    // property.
    narrow.SetAsString(QStringLiteral("DB_SEL_FIELDS"), QStringLiteral("GROUP_ID, CONTROL_ID"));
    QVERIFY(TDBResultStateReadCmd::Execute(&narrow));
    QCOMPARE(narrow.GetAsInteger(QStringLiteral("GROUP_ID")), 11);
    QCOMPARE(narrow.GetAsInteger(QStringLiteral("CONTROL_ID")), 55);
    QVERIFY(!narrow.HasName(QStringLiteral("PROFILE_ID")));
    QVERIFY(presenter.Shown.isEmpty());
}

void TestDBObjectsResults::resultStateSurvivesAFailedSave()
{
    TQmTestDatabase db;
    // The trigger raises the exception before any insert with group 666, so the second save fails
    // inside the database rather than in the command's own checks.
    db.Exec("CREATE EXCEPTION e_refused 'refused'");
    db.Exec("CREATE TRIGGER d_result_state_bi FOR d_result_state ACTIVE BEFORE INSERT AS "
            "BEGIN IF (NEW.group_id = 666) THEN EXCEPTION e_refused; END");
    TQmRecordingPresenter presenter;
    TQmObject state;
    state.SetAsInteger(QStringLiteral("GROUP_ID"), 5);
    state.SetAsInteger(QStringLiteral("CONTROL_ID"), 6);
    QVERIFY(TDBResultStateSaveCmd::Execute(&state));

    state.SetAsInteger(QStringLiteral("GROUP_ID"), 666);
    QVERIFY(!TDBResultStateSaveCmd::Execute(&state));
    VerifyReported(presenter, QStringLiteral("TDBResultStateSaveCmd"), QString());
    // The database's exception text reaches the report, so the presenter shows why the save was
    // refused.
    QVERIFY2(presenter.Shown.first().Text.contains(QStringLiteral("refused")),
             qPrintable(presenter.Shown.first().Text));
    // The state saved first is still the only row, so a refused save leaves the previous selection
    // in place.
    QCOMPARE(db.Rows("SELECT group_id, control_id FROM d_result_state"), (TRows{{5, 6}}));
}

// The text starts with ";" and each identifier is followed by ";", in list order and without
// sorting: {5, 12, 7} gives ";5;12;7;", and an empty list gives just ";".
void TestDBObjectsResults::getIdListText_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QList<int>{} << ";";
    QTest::newRow("one") << QList<int>{42} << ";42;";
    QTest::newRow("three in list order") << QList<int>{5, 12, 7} << ";5;12;7;";
}

void TestDBObjectsResults::getIdListText()
{
    QFETCH(QList<int>, ids);
    QTEST(GetIdListText(IdList(ids).get()), "text");
}

// Worked grades. On level 10, child 7 chose answers 2 (mark 3) and 3 (mark 2), both under
// criterion 1: the sum is 5, and averaged over criterion 1's two tasks it is 2.5. Child 8 chose
// answer 1 (mark 1): the sum is 1, and the average over two tasks is 0.5. On level 21, child 7
// chose answer 5 (mark 5), and criterion 2 has one task, so both give 5. Calculation type 0 sums
// and 1 averages.
void TestDBObjectsResults::reportData_data()
{
    QTest::addColumn<QList<int>>("profiles");
    QTest::addColumn<int>("calcType");
    QTest::addColumn<TRows>("rows"); // profile, crit, ctrl, grade

    // On level 10 child 7 chose answers 2 and 3 (criterion 1, two tasks) and
    // child 8 answer 1; on level 21 child 7 chose answer 5 (criterion 2, one
    // task).
    QTest::newRow("sums") << QList<int>{8, 7} << 0
                          << TRows{{7, 1, 10, 5.0}, {7, 2, 21, 5.0}, {8, 1, 10, 1.0}};
    QTest::newRow("averages over the criterion's tasks")
        << QList<int>{8, 7} << 1 << TRows{{7, 1, 10, 2.5}, {7, 2, 21, 5.0}, {8, 1, 10, 0.5}};
    QTest::newRow("only the listed children") << QList<int>{8} << 0 << TRows{{8, 1, 10, 1.0}};
    QTest::newRow("no children") << QList<int>{} << 0 << TRows{};
}

void TestDBObjectsResults::reportData()
{
    QFETCH(QList<int>, profiles);
    QFETCH(int, calcType);
    QFETCH(TRows, rows);
    TQmTestDatabase db;
    BuildCatalogue(db);
    Choose(db, 10, 7, 2);
    Choose(db, 10, 7, 3);
    Choose(db, 10, 8, 1);
    Choose(db, 21, 7, 5);
    // Answer 4 (mark 4) would change child 7's criterion 1 grade if level 22 were not filtered
    // out.
    Choose(db, 22, 7, 4); // a level that is not asked for

    TQmObjectList results;
    // This row, which is there before the call, proves that the command appends to the list and
    // does not clear it.
    results.Add(std::make_unique<TQmObject>())->SetAsString("KEPT", "1");
    // The arguments are criteria, children, levels, calculation type and the output list. Criteria
    // (2, 1) and children (8, 7) are passed out of order, yet the rows come back sorted.
    QVERIFY(TDBReportData::Execute(IdList({2, 1}).get(), IdList(profiles).get(),
                                   IdList({10, 21}).get(), calcType, &results));
    // The rows come after what the list held, by child, then criterion.
    QCOMPARE(results.Count(), rows.size() + 1);
    QCOMPARE(results.First()->GetAsString("KEPT"), QStringLiteral("1"));
    for (int i = 0; i < rows.size(); ++i) {
        const TQmObject* row = results.Items(i + 1);
        QCOMPARE(row->GetAsInteger("PROFILE"), rows[i][0].toInt());
        QCOMPARE(row->GetAsInteger("CRIT"), rows[i][1].toInt());
        QCOMPARE(row->GetAsInteger("CTRL"), rows[i][2].toInt());
        QCOMPARE(row->GetAsFloat("GRADE"), rows[i][3].toDouble());
    }
}

void TestDBObjectsResults::reportDataFailureIsReported()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    Choose(db, 10, 7, 1);
    // A criterion list longer than the procedure takes.
    QList<int> crits;
    // There are 5000 six-digit identifiers, so GetIdListText of this list would be 5000 × 7 + 1 =
    // 35001 characters long.
    for (int id = 100000; id < 105000; ++id)
        crits << id;
    TQmRecordingPresenter presenter;
    TQmObjectList results;
    QVERIFY(!TDBReportData::Execute(IdList(crits).get(), IdList({7}).get(), IdList({10}).get(), 0,
                                    &results));
    VerifyReported(presenter, QStringLiteral("TDBReportData"), QString());
    // A failed call appends no rows, so callers never see partial results.
    QCOMPARE(results.Count(), 0);
}

// The links used are: child 7 has answer 1 (criterion 1) and answer 5 (criterion 2) on level 21,
// and answer 3 (criterion 1) on level 22. Child 8 has answer 1 on level 10 and answer 2 (criterion
// 1) on level 21. Level 10 is not under parent 20, so child 8 on criterion 1 finds only 21.
void TestDBObjectsResults::findCtrlWithMark_data()
{
    QTest::addColumn<int>("crit");
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("found"); // 99: Result kept its level

    QTest::newRow("the last of two levels") << 1 << 7 << 22;
    QTest::newRow("one level") << 2 << 7 << 21;
    QTest::newRow("only child levels of the parent") << 1 << 8 << 21;
    QTest::newRow("none for the criterion") << 2 << 8 << 99;
    QTest::newRow("none for the child") << 1 << 9 << 99;
}

void TestDBObjectsResults::findCtrlWithMark()
{
    QFETCH(int, crit);
    QFETCH(int, profile);
    TQmTestDatabase db;
    BuildCatalogue(db);
    for (const QVariantList& link :
         TRows{{21, 7, 1}, {21, 7, 5}, {22, 7, 3}, {10, 8, 1}, {21, 8, 2}})
        Choose(db, link[0].toInt(), link[1].toInt(), link[2].toInt());
    TQmControl parent;
    parent.SetAsInteger("ID", 20);
    TQmCrit criterion;
    criterion.SetAsInteger("ID", crit);
    TQmProfile child;
    child.SetAsInteger("ID", profile);
    TQmControl result;
    result.SetAsInteger("ID", 99);
    result.SetAsString("TITLE", "kept");
    // The command reports success even when nothing matches. In that case Result keeps ID 99, and
    // in every case only its ID changes, so TITLE stays "kept".
    QVERIFY(TDBFindCtrlWithMarkCmd::Execute(&parent, &criterion, &child, &result));
    QTEST(result.GetAsInteger("ID"), "found");
    QCOMPARE(result.GetAsString("TITLE"), QStringLiteral("kept"));
}

// The Q_OBJECT class is declared in this source file, so its moc output has to be included after
// it.
QM_TEST_MAIN(TestDBObjectsResults)
#include "tst_uDBObjectsResults.moc"
