// The database schema as the commands use it: its objects, the statements of
// the commands with texts at their limits, keys, what a delete takes with it,
// and the two selectable procedures.

#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QtTest>

namespace {

using TRows = QList<QVariantList>;

// Takes the first column of every row the query returns and trims it, since Firebird's system
// tables keep names in fixed-width columns padded with blanks, so a name compares equal to the
// plain literals below only after trimming.
QStringList Names(const TQmTestDatabase& Db, const QString& Sql)
{
    QStringList names;
    for (const QVariantList& row : Db.Rows(Sql))
        names << row.first().toString().trimmed();
    return names;
}

// A catalogue, a level tree and chosen answers for the two procedures:
//   criteria 1 (tasks 1 and 2), 2 (task 3), 3 (task 4);
//   answers 1..7 with marks 2, 3 (task 1), 1, 4 (task 2), 5, 0 (task 3), 9 (task 4);
//   levels 100 > {110, 120 > {121, 122}}, and 200 at the top;
//   children 11, 12, 13.
void BuildGradeFixture(const TQmTestDatabase& Db)
{
    // A section and a quality with key 1 are inserted first so that the criteria, tasks and
    // answers below each find the row they refer to.
    Db.Exec("INSERT INTO d_section (ids) VALUES (1)");
    Db.Exec("INSERT INTO d_quality (idq, section_id) VALUES (1, 1)");
    for (int crit = 1; crit <= 3; ++crit)
        Db.Exec("INSERT INTO d_crit (idc, quality_id) VALUES (:c, 1)", {crit});
    // Indexed by task number, with index 0 unused: tasks 1 and 2 go to criterion 1, task 3 to
    // criterion 2 and task 4 to criterion 3.
    const int questCrit[] = {0, 1, 1, 2, 3};
    for (int quest = 1; quest <= 4; ++quest)
        Db.Exec("INSERT INTO d_quest (idq, crit_id) VALUES (:q, :c)", {quest, questCrit[quest]});
    // Each row is answer key, task key and mark. Mark 0.0 on answer 6 is kept on purpose, so the
    // grade tests can tell a chosen zero from no choice.
    const QList<QVariantList> answers = {{1, 1, 2.0}, {2, 1, 3.0}, {3, 2, 1.0}, {4, 2, 4.0},
                                         {5, 3, 5.0}, {6, 3, 0.0}, {7, 4, 9.0}};
    for (const QVariantList& a : answers)
        Db.Exec("INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (:a, :q, :m)", a);
    // Each row is level key, parent key and order_position. Parent 0 marks a top level. Under 120,
    // level 122 (position 100) sorts before 121 (position 200), which fixes the order
    // find_ctrl_with_grade is expected to return.
    const QList<QVariantList> levels = {{100, 0, 100},   {110, 100, 100}, {120, 100, 200},
                                        {121, 120, 200}, {122, 120, 100}, {200, 0, 200}};
    for (const QVariantList& l : levels)
        Db.Exec("INSERT INTO d_control (idc, idc_parent, order_position) VALUES (:c, :p, :o)", l);
    // Each row is level, child and answer. For example, level 110 with child 11 holds answers 1, 3
    // and 5: marks 2 and 1 on criterion 1, and mark 5 on criterion 2.
    const QList<QVariantList> chosen = {{110, 11, 1}, {110, 11, 3}, {110, 11, 5}, {110, 12, 2},
                                        {110, 13, 1}, {121, 11, 2}, {121, 11, 4}, {121, 12, 6},
                                        {122, 11, 1}, {200, 12, 7}};
    for (const QVariantList& c : chosen)
        Db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
                "VALUES (:c, :p, :a)",
                c);
}

} // namespace

// Tests that drive the schema through plain SQL and the test database helpers, without the command
// classes. Each slot opens its own fresh TQmTestDatabase, so no rows carry over between slots or
// data rows.
class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsExactlyItsObjects();
    void commandStatementsKeepTheirValues_data();
    void commandStatementsKeepTheirValues();
    void keysAreAboveZero_data();
    void keysAreAboveZero();
    void deletesTakeTheRowsBelow();
    void topLevelsWithZeroOrNullParent();
    void grades_data();
    void grades();
    void gradesOfLongLists();
    void levelWithGrade_data();
    void levelWithGrade();
};

void TestSchema::holdsExactlyItsObjects()
{
    TQmTestDatabase db;
    // COALESCE treats a NULL system flag as 0, so user tables with an unset flag are still listed.
    // ORDER BY 1 makes the list comparable to a sorted literal.
    QStringList tables = Names(db, "SELECT rdb$relation_name FROM rdb$relations "
                                   "WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1");
    QCOMPARE(tables, (QStringList{"D_CONTROL", "D_CRIT", "D_CTRL_2_PROF_2_ANSW", "D_GROUP",
                                  "D_GROUP_2_PROFILE", "D_PROFILE", "D_QUALITY", "D_QUEST",
                                  "D_QUEST_ANSWER", "D_RESULT_STATE", "D_SCALE", "D_SECTION"}));
    // The same filter applies to generators. There is one generator per table with a surrogate
    // key; the link tables and d_result_state have none.
    QCOMPARE(Names(db, "SELECT rdb$generator_name FROM rdb$generators "
                       "WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"),
             (QStringList{"GEN_D_CONTROL_ID", "GEN_D_CRIT_ID", "GEN_D_GROUP_ID", "GEN_D_PROFILE_ID",
                          "GEN_D_QUALITY_ID", "GEN_D_QUEST_ANSWER_ID", "GEN_D_QUEST_ID",
                          "GEN_D_SCALE_ID", "GEN_D_SECTION_ID"}));
    // The procedures' inputs and outputs, in order.
    QCOMPARE(Names(db, "SELECT TRIM(p.rdb$procedure_name) || '.' || "
                       "TRIM(IIF(p.rdb$parameter_type = 0, 'in', 'out')) || '.' || "
                       "TRIM(p.rdb$parameter_name) FROM rdb$procedure_parameters p "
                       "ORDER BY p.rdb$procedure_name, p.rdb$parameter_type, "
                       "p.rdb$parameter_number"),
             (QStringList{"FIND_CTRL_WITH_GRADE.in.CRIT", "FIND_CTRL_WITH_GRADE.in.PARENT_CONTR",
                          "FIND_CTRL_WITH_GRADE.in.PROF", "FIND_CTRL_WITH_GRADE.out.CONTR",
                          "SP_GET_GRADES.in.CRITS", "SP_GET_GRADES.in.PROFILES",
                          "SP_GET_GRADES.in.CTRLS", "SP_GET_GRADES.in.CALC_TYPE",
                          "SP_GET_GRADES.out.PROFILE", "SP_GET_GRADES.out.CRIT",
                          "SP_GET_GRADES.out.CTRL", "SP_GET_GRADES.out.GRADE"}));
}

// Each row gives statements that create the parent rows, one save statement, one read statement,
// and the values to bind and then read back.
void TestSchema::commandStatementsKeepTheirValues_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QVariantMap>("values"); // by parameter name = column name

    // The characters used here take two bytes each in UTF-8. That makes these 2500 characters 5000
    // bytes, and the 3500 below 7000 bytes, so multibyte texts are checked at the lengths the
    // columns must hold.
    const QString t2500(2500, QChar(0x0416));
    const QString t3500(3500, QChar(0x0451));
    // The explicit length of 7 keeps the leading zero byte. A C-string constructor would stop at
    // that byte and leave an empty array.
    const QByteArray rich("\x00\x01\xFFrich", 7);
    const QStringList none;
    // These setup lists build on one another: section, then quality, then criterion, then task,
    // each with key 1. That way every foreign key the saved row carries points at an existing
    // parent.
    const QStringList section{"INSERT INTO d_section (ids) VALUES (1)"};
    const QStringList quality = section + QStringList{"INSERT INTO d_quality (idq, section_id) "
                                                      "VALUES (1, 1)"};
    const QStringList crit =
        quality + QStringList{"INSERT INTO d_crit (idc, quality_id) VALUES (1, 1)"};
    const QStringList quest =
        crit + QStringList{"INSERT INTO d_quest (idq, crit_id) VALUES (1, 1)"};

    QTest::newRow("d_section")
        << none
        << "UPDATE OR INSERT INTO d_section (ids, title, order_position, rv_comment) VALUES "
           "(:ids, :title, :order_position, :rv_comment) MATCHING (ids)"
        << "SELECT * FROM d_section WHERE ids = :ids"
        << QVariantMap{{"ids", 7}, {"title", t2500}, {"order_position", 300}, {"rv_comment", rich}};
    QTest::newRow("d_quality")
        << section
        << "UPDATE OR INSERT INTO d_quality (idq, title, order_position, section_id, rv_comment) "
           "VALUES (:idq, :title, :order_position, :section_id, :rv_comment) MATCHING (idq)"
        << "SELECT * FROM d_quality WHERE idq = :idq"
        << QVariantMap{{"idq", 7},
                       {"title", t2500},
                       {"order_position", 100},
                       {"section_id", 1},
                       {"rv_comment", rich}};
    QTest::newRow("d_crit")
        << quality
        << "UPDATE OR INSERT INTO d_crit (idc, quality_id, title, description, order_position, "
           "rv_comment, recom_bound, recom_direct) VALUES (:idc, :quality_id, :title, "
           ":description, :order_position, :rv_comment, :recom_bound, :recom_direct) MATCHING "
           "(idc)"
        << "SELECT * FROM d_crit WHERE idc = :idc"
        << QVariantMap{{"idc", 7},
                       {"quality_id", 1},
                       {"title", t2500},
                       {"description", t2500},
                       {"order_position", 200},
                       {"rv_comment", rich},
                       {"recom_bound", 2.75},
                       {"recom_direct", 1}};
    QTest::newRow("d_quest")
        << crit
        << "UPDATE OR INSERT INTO d_quest (idq, crit_id, title, rv_title, rv_profile_title, "
           "order_position, order_in_quality, rv_comment) VALUES (:idq, :crit_id, :title, "
           ":rv_title, :rv_profile_title, :order_position, :order_in_quality, :rv_comment) "
           "MATCHING (idq)"
        << "SELECT * FROM d_quest WHERE idq = :idq"
        << QVariantMap{{"idq", 7},
                       {"crit_id", 1},
                       {"title", t3500},
                       {"rv_title", rich},
                       {"rv_profile_title", QByteArray()},
                       {"order_position", 100},
                       {"order_in_quality", 12},
                       {"rv_comment", rich + rich}};
    QTest::newRow("d_quest_answer")
        << quest
        << "UPDATE OR INSERT INTO d_quest_answer (idqa, quest_id, title, rv_title, mark, "
           "description, order_position) VALUES (:idqa, :quest_id, :title, :rv_title, :mark, "
           ":description, :order_position) MATCHING (idqa)"
        << "SELECT * FROM d_quest_answer WHERE idqa = :idqa"
        << QVariantMap{
               {"idqa", 7},    {"quest_id", 1},        {"title", t2500},       {"rv_title", rich},
               {"mark", -1.5}, {"description", t3500}, {"order_position", 100}};
    // The d_scale row needs no setup, even though owner_id 3 names no quality or criterion, so
    // nothing here checks the owner on a plain insert.
    QTest::newRow("d_scale")
        << none
        << "UPDATE OR INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, "
           "description) VALUES (:ids, :owner_id, :owner_kind, :mark_from, :mark_to, :color, "
           ":description) MATCHING (ids)"
        << "SELECT * FROM d_scale WHERE ids = :ids"
        << QVariantMap{
               {"ids", 7},        {"owner_id", 3},       {"owner_kind", 1},     {"mark_from", 0.5},
               {"mark_to", 2.25}, {"color", 0x00FF8040}, {"description", t3500}};
    QTest::newRow("d_group") << none
                             << "UPDATE OR INSERT INTO d_group (idg, title) VALUES (:idg, :title) "
                                "MATCHING (idg)"
                             << "SELECT * FROM d_group WHERE idg = :idg"
                             << QVariantMap{{"idg", 7}, {"title", t2500}};
    QTest::newRow("d_profile")
        << none
        << "UPDATE OR INSERT INTO d_profile (idp, first_name, middle_name, last_name, born, "
           "info, secret_key) VALUES (:idp, :first_name, :middle_name, :last_name, :born, :info, "
           ":secret_key) MATCHING (idp)"
        << "SELECT * FROM d_profile WHERE idp = :idp"
        << QVariantMap{{"idp", 7},
                       {"first_name", QString(50, QChar(0x0418))},
                       {"middle_name", QString(50, QChar(0x041F))},
                       {"last_name", QString(50, QChar(0x0424))},
                       {"born", QDate(100, 1, 1)},
                       {"info", t3500},
                       {"secret_key", QString(10, QChar(0x0416))}};
    // Only the group exists here; profile 5 is inserted without a d_profile row.
    QTest::newRow("d_group_2_profile")
        << QStringList{"INSERT INTO d_group (idg) VALUES (2)"}
        << "UPDATE OR INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (:group_id, "
           ":profile_id) MATCHING (group_id, profile_id)"
        << "SELECT * FROM d_group_2_profile WHERE group_id = :group_id"
        << QVariantMap{{"group_id", 2}, {"profile_id", 5}};
    QTest::newRow("d_control")
        << none
        << "UPDATE OR INSERT INTO d_control (idc, title, description, order_position, "
           "idc_parent) VALUES (:idc, :title, :description, :order_position, :idc_parent) "
           "MATCHING (idc)"
        << "SELECT * FROM d_control WHERE idc = :idc"
        << QVariantMap{{"idc", 7},
                       {"title", t2500},
                       {"description", t3500},
                       {"order_position", 100},
                       {"idc_parent", 0}};
    QTest::newRow("d_ctrl_2_prof_2_answ")
        << quest + QStringList{"INSERT INTO d_quest_answer (idqa, quest_id) VALUES (4, 1)"}
        << "UPDATE OR INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
           "VALUES (:control_id, :profile_id, :answer_id) MATCHING (control_id, profile_id, "
           "answer_id)"
        << "SELECT * FROM d_ctrl_2_prof_2_answ WHERE control_id = :control_id"
        << QVariantMap{{"control_id", 3}, {"profile_id", 5}, {"answer_id", 4}};
    // The table is emptied first so that the SELECT FIRST 1 in the read statement can only return
    // the row inserted here. Its save is a plain INSERT, so the test runs it once, and crit_id 0
    // must be stored as given.
    QTest::newRow("d_result_state")
        << QStringList{"DELETE FROM d_result_state"}
        << "INSERT INTO d_result_state (group_id, profile_id, quality_id, crit_id, control_id) "
           "VALUES (:group_id, :profile_id, :quality_id, :crit_id, :control_id)"
        << "SELECT FIRST 1 * FROM d_result_state"
        << QVariantMap{{"group_id", 1},
                       {"profile_id", 2},
                       {"quality_id", 3},
                       {"crit_id", 0},
                       {"control_id", 5}};
}

void TestSchema::commandStatementsKeepTheirValues()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, save);
    QFETCH(QString, read);
    QFETCH(QVariantMap, values);
    TQmTestDatabase db;
    for (const QString& s : setup)
        db.Exec(s);

    // The save and the read share one transaction, so the read sees the saved row without a
    // commit.
    TFbTransaction t(db.Database());
    TFbQuery q(&t);
    // An UPDATE OR INSERT run twice keeps one row.
    const int runs = save.startsWith(QStringLiteral("UPDATE OR INSERT")) ? 2 : 1;
    // When the save is an UPDATE OR INSERT, the second pass must update the row matched on its
    // keys instead of adding a second one.
    for (int run = 0; run < runs; ++run) {
        q.SetSQL(save);
        // ParamByName is used for every map entry, so each key in the map must name a parameter of
        // the save statement.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.ParamByName(it.key()).SetAsVariant(it.value());
        q.ExecSQL();
    }
    q.SetSQL(read);
    // Read statements name only the key parameters. FindParam returns null for any other entry,
    // such as a title, and that entry is skipped.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (TFbParam* p = q.FindParam(it.key()))
            p->SetAsVariant(it.value());
    q.Open();
    QVERIFY(!q.Eof());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        TFbField& field = q.FieldByName(it.key());
        QVariant expected = it.value();
        // The check expects a date field to come back as a day count from 1899-12-30 held in a
        // double, so the expected QDate is turned into the same number. For year 100 this count is
        // far below zero.
        if (expected.typeId() == QMetaType::QDate)
            expected = static_cast<double>(QDate(1899, 12, 30).daysTo(expected.toDate()));
        QCOMPARE(QmFieldValue(field), expected);
    }
    // A second row after the first would mean the double UPDATE OR INSERT stored a duplicate.
    q.Next();
    QVERIFY(q.Eof());
}

void TestSchema::keysAreAboveZero_data()
{
    QTest::addColumn<QString>("insert");
    // Each entry pairs a table with its key column, and each row inserts only that key, so the
    // table's other columns must accept being left out.
    const char* const tables[][2] = {
        {"d_section", "ids"}, {"d_quality", "idq"},       {"d_crit", "idc"},
        {"d_quest", "idq"},   {"d_quest_answer", "idqa"}, {"d_scale", "ids"},
        {"d_group", "idg"},   {"d_profile", "idp"},       {"d_control", "idc"}};
    for (const auto& t : tables)
        QTest::newRow(t[0]) << QStringLiteral("INSERT INTO %1 (%2) VALUES (:id)")
                                   .arg(QLatin1String(t[0]), QLatin1String(t[1]));
}

void TestSchema::keysAreAboveZero()
{
    QFETCH(QString, insert);
    TQmTestDatabase db;
    // Both 0 and -1 must be refused with EQmError.
    for (int key : {0, -1})
        QVERIFY_THROWS_EXCEPTION(EQmError, db.Exec(insert, {key}));
    // Key 1 then succeeds with the same statement, which shows the refusals came from the key
    // value alone.
    db.Exec(insert, {1});
}

void TestSchema::deletesTakeTheRowsBelow()
{
    TQmTestDatabase db;
    // The base counts are 1 quality, 3 criteria, 4 tasks, 7 answers, 10 chosen answers and 6
    // levels.
    BuildGradeFixture(db);
    // Gradations of quality 1 and of criterion 1 share the owner number.
    db.Exec("INSERT INTO d_scale (ids, owner_id, owner_kind) VALUES (1, 1, 0)");
    db.Exec("INSERT INTO d_scale (ids, owner_id, owner_kind) VALUES (2, 1, 1)");
    db.Exec("INSERT INTO d_scale (ids, owner_id, owner_kind) VALUES (3, 2, 1)");
    db.Exec("INSERT INTO d_group (idg) VALUES (1)");
    db.Exec("INSERT INTO d_profile (idp) VALUES (11)");
    db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 11)");
    // The columns, in order, are: qualities, criteria, tasks, answers, chosen answers, quality
    // gradations, criterion gradations, levels, group memberships and profiles.
    const QString counts = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM d_quality), (SELECT COUNT(*) FROM d_crit), "
        "(SELECT COUNT(*) FROM d_quest), (SELECT COUNT(*) FROM d_quest_answer), "
        "(SELECT COUNT(*) FROM d_ctrl_2_prof_2_answ), "
        "(SELECT COUNT(*) FROM d_scale WHERE owner_kind = 0), "
        "(SELECT COUNT(*) FROM d_scale WHERE owner_kind = 1), "
        "(SELECT COUNT(*) FROM d_control), (SELECT COUNT(*) FROM d_group_2_profile), "
        "(SELECT COUNT(*) FROM d_profile) FROM rdb$database");

    // A criterion takes its tasks, answers, chosen answers and gradations;
    // the quality's gradation with the same owner number stays.
    db.Exec("DELETE FROM d_crit WHERE idc = 1");
    // Deleting criterion 1 removes tasks 1 and 2 and answers 1 to 4. That leaves 3 chosen answers
    // (those using answers 5, 6 and 7), and criterion 2 keeps its gradation 3.
    QCOMPARE(db.Rows(counts).first(), (QVariantList{1, 2, 2, 3, 3, 1, 1, 6, 1, 1}));

    // A level leaves the answers recorded on it; a group leaves its children.
    db.Exec("DELETE FROM d_control WHERE idc = 200");
    db.Exec("DELETE FROM d_group WHERE idg = 1");
    // The level count drops from 6 to 5 while chosen answers stay at 3, even though one of them
    // was recorded on level 200. The group's membership goes, but profile 11 stays.
    QCOMPARE(db.Rows(counts).first(), (QVariantList{1, 2, 2, 3, 3, 1, 1, 5, 0, 1}));

    // A section takes the whole catalogue below it.
    db.Exec("DELETE FROM d_section");
    // The quality's gradation and the remaining chosen answers go along with the section. Levels
    // and the profile sit outside the catalogue and remain.
    QCOMPARE(db.Rows(counts).first(), (QVariantList{0, 0, 0, 0, 0, 0, 0, 5, 0, 1}));
}

void TestSchema::topLevelsWithZeroOrNullParent()
{
    TQmTestDatabase db;
    db.Exec("INSERT INTO d_control (idc, idc_parent, order_position) VALUES (1, 0, 200)");
    db.Exec("INSERT INTO d_control (idc, idc_parent, order_position) VALUES (2, NULL, 100)");
    db.Exec("INSERT INTO d_control (idc, idc_parent, order_position) VALUES (3, 1, 100)");
    // COALESCE maps a NULL parent to 0, so level 2 (parent NULL) and level 1 (parent 0) both come
    // back for parent 0. They are returned in order_position order, which puts 2 (100) before 1
    // (200).
    const QString children = QStringLiteral("SELECT idc FROM d_control WHERE "
                                            "COALESCE(idc_parent, 0) = :parent_id "
                                            "ORDER BY order_position");
    QCOMPARE(db.Rows(children, {0}), (TRows{{2}, {1}}));
    QCOMPARE(db.Rows(children, {1}), (TRows{{3}}));
}

void TestSchema::grades_data()
{
    // Criteria and levels are passed as semicolon-delimited lists that open and close with a
    // semicolon, in the form the procedure's tests use throughout.
    QTest::addColumn<QString>("crits");
    QTest::addColumn<QString>("ctrls");
    QTest::addColumn<int>("calcType");
    QTest::addColumn<TRows>("rows"); // profile, crit, ctrl, grade

    // At level 110 child 11 gets 2+1=3 on criterion 1 and 5 on criterion 2, and child 12 gets 3.
    // Child 13 is left out of the profile list passed in.
    QTest::newRow("elementary level, sums")
        << ";1;2;"
        << ";110;" << 0 << TRows{{11, 1, 110, 3.0}, {11, 2, 110, 5.0}, {12, 1, 110, 3.0}};
    // calcType 1 divides the sum by the criterion's task count. Criterion 1 has two tasks, so 3
    // becomes 1.5; criterion 2 has one task, so 5 stays 5.
    QTest::newRow("elementary level, divided by the criterion's tasks")
        << ";1;2;"
        << ";110;" << 1 << TRows{{11, 1, 110, 1.5}, {11, 2, 110, 5.0}, {12, 1, 110, 1.5}};
    QTest::newRow("a chosen mark 0 is a grade")
        << ";1;2;"
        << ";121;" << 0 << TRows{{11, 1, 121, 7.0}, {12, 2, 121, 0.0}};
    // Child 11 on criterion 1 gets the mean of 7 (level 121, marks 3+4) and 2 (level 122), which
    // is 4.5. Child 12 has a grade only on level 121, so its 0 stands alone.
    QTest::newRow("parent level, average of its elementary levels")
        << ";1;2;"
        << ";120;" << 0 << TRows{{11, 1, 120, 4.5}, {12, 2, 120, 0.0}};
    // Level 100 averages the elementary levels at every depth, each counted once. For child 11 on
    // criterion 1 that is (1.5+3.5+1.0)/3=2.0, taken from 110, 121 and 122; averaging 110 with
    // 120's own mean would give a different value.
    QTest::newRow("top level over every depth")
        << ";1;2;"
        << ";100;" << 1
        << TRows{{11, 1, 100, 2.0}, {11, 2, 100, 5.0}, {12, 1, 100, 1.5}, {12, 2, 100, 0.0}};
    QTest::newRow("levels side by side")
        << ";2;"
        << ";121;110;120;" << 0 << TRows{{11, 2, 110, 5.0}, {12, 2, 120, 0.0}, {12, 2, 121, 0.0}};
    // Level 200's only chosen answer belongs to task 4, which is on criterion 3, and criterion 3
    // is not in the list.
    QTest::newRow("unlisted criterion and children give nothing") << ";1;2;"
                                                                  << ";200;" << 0 << TRows{};
    // Neither ';11;' nor ';1100;' matches 1 or 110, which shows the lists are compared as whole
    // delimited keys and never by substring.
    QTest::newRow("identifiers match whole") << ";11;"
                                             << ";1100;11;" << 0 << TRows{};
    QTest::newRow("empty criterion list") << ";"
                                          << ";110;" << 0 << TRows{};
}

void TestSchema::grades()
{
    QFETCH(QString, crits);
    QFETCH(QString, ctrls);
    QFETCH(int, calcType);
    TQmTestDatabase db;
    BuildGradeFixture(db);
    // The profile list is fixed to children 11 and 12. ORDER BY makes the rows comparable to the
    // expected lists.
    QTEST(db.Rows("SELECT profile, crit, ctrl, grade FROM sp_get_grades(:crits, :profiles, "
                  ":ctrls, :calc_type) ORDER BY profile, crit, ctrl",
                  {crits, QStringLiteral(";11;12;"), ctrls, calcType}),
          "rows");
}

void TestSchema::gradesOfLongLists()
{
    TQmTestDatabase db;
    BuildGradeFixture(db);
    // Lists far longer than a UTF8 VARCHAR parameter of the same byte size.
    QString crits = QStringLiteral(";");
    // Four thousand keys of four digits plus a separator give 20000 characters, and with the
    // leading ';' and the final '1;' the total is 20003.
    for (int id = 1000; id < 5000; ++id)
        crits += QString::number(id) + QLatin1Char(';');
    crits += QStringLiteral("1;");
    QVERIFY(crits.size() > 20000);
    // Only criterion 1 in the long list exists, so the result is the same single sum, 3, that
    // child 11 gets at level 110.
    QCOMPARE(
        db.Rows("SELECT profile, grade FROM sp_get_grades(:crits, ';11;', ';110;', 0)", {crits}),
        (TRows{{11, 3.0}}));
}

void TestSchema::levelWithGrade_data()
{
    QTest::addColumn<int>("crit");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("profile");
    QTest::addColumn<TRows>("levels");

    // The arguments are criterion, parent level and child. Levels 121 and 122 under 120 both hold
    // criterion-1 answers for child 11, and they come back by order_position.
    QTest::newRow("in the order of the levels") << 1 << 120 << 11 << TRows{{122}, {121}};
    // On criterion 2, child 12's answer 6 lies on level 121 only.
    QTest::newRow("only that criterion") << 2 << 120 << 12 << TRows{{121}};
    // Child 12's only answer under 120 belongs to criterion 2.
    QTest::newRow("only that child") << 1 << 120 << 12 << TRows{};
    // Under level 100, level 120 holds no answers of its own, only through its children, so only
    // level 110 is returned.
    QTest::newRow("only direct children") << 1 << 100 << 11 << TRows{{110}};
    // Criterion 3's only answer is child 12's answer on level 200, which does not sit under level
    // 120.
    QTest::newRow("none") << 3 << 120 << 11 << TRows{};
}

void TestSchema::levelWithGrade()
{
    QFETCH(int, crit);
    QFETCH(int, parent);
    QFETCH(int, profile);
    TQmTestDatabase db;
    BuildGradeFixture(db);
    // The output column is renamed to ID. Each expected row holds only the level key.
    QTEST(db.Rows("SELECT contr AS ID FROM find_ctrl_with_grade(:crit, :parent_contr, :prof)",
                  {crit, parent, profile}),
          "levels");
}

QM_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
