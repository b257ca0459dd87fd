// The catalogue commands on real embedded databases: the read chain (depth,
// order, one transaction handed down, column lists, chosen answers for a level
// and a child, appending, child failures), saves, the input checks, deletes
// with what the schema removes below them, saving by exact class, and stored
// documents through the blob codec.

#include "foundation/uDBObjects.h"
#include "foundation/uXXTEA.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QtTest>
#include <algorithm>

#include "foundation/uDBObjectsGroups.h"

namespace {

// The catalogue every test starts from:
//   section 1 (order 200): quality 11 (crits 111 order 200, 112 order 100)
//   section 2 (order 100): qualities 21 (order 200; crit 211) and 22 (order 100)
//   quality 11's scale: 1 [0; 2], 2 [5; 10], 3 [2; 5]
//   crit 111's scale: 4 [0; 1], 5 [1; 3]; gradation 6 belongs to a quality 111
//   tasks 1001, 1002 (crit 111), 1003 (crit 112)
//   answers 10011 (mark 0), 10012 (mark 2,5) of task 1001; 10021 of task 1002
//   chosen: level 7 child 8 -> 10012; level 7 child 9 -> 10011;
//           level 6 child 8 -> 10021; and two rows the program never writes,
//           level 0 child 8 -> 10011 and level 7 child 0 -> 10021, which a
//           read without a level or a child must not take for choices
void FillCatalogue(const TQmTestDatabase& Db)
{
    // Rows go in parent-first order: 2 sections, 3 qualities, 3 criteria, 6 scales, 3 tasks, 3
    // answers, 5 chosen-answer links. These are the counts the delete cases start from. Orders are
    // chosen so that reads by order_position reverse the key order: section 2 comes before 1,
    // quality 22 before 21, criterion 112 before 111.
    const QStringList statements = {
        "INSERT INTO d_section (ids, title, order_position) VALUES (1, 'Раздел Б', 200)",
        "INSERT INTO d_section (ids, title, order_position) VALUES (2, 'Раздел А', 100)",
        "INSERT INTO d_quality (idq, section_id, title, order_position) "
        "VALUES (11, 1, 'Качество 11', 100)",
        "INSERT INTO d_quality (idq, section_id, title, order_position) "
        "VALUES (21, 2, 'Качество 21', 200)",
        "INSERT INTO d_quality (idq, section_id, title, order_position) "
        "VALUES (22, 2, 'Качество 22', 100)",
        "INSERT INTO d_crit (idc, quality_id, title, description, order_position) "
        "VALUES (111, 11, 'Критерий 111', 'Описание 111', 200)",
        "INSERT INTO d_crit (idc, quality_id, title, description, order_position) "
        "VALUES (112, 11, 'Критерий 112', 'Описание 112', 100)",
        "INSERT INTO d_crit (idc, quality_id, title, order_position) "
        "VALUES (211, 21, 'Критерий 211', 100)",
        "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, description) "
        "VALUES (1, 11, 0, 0, 2, 'низкий')",
        "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, description) "
        "VALUES (2, 11, 0, 5, 10, 'высокий')",
        "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, description) "
        "VALUES (3, 11, 0, 2, 5, 'средний')",
        "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to) "
        "VALUES (4, 111, 1, 0, 1)",
        "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to) "
        "VALUES (5, 111, 1, 1, 3)",
        "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to) "
        "VALUES (6, 111, 0, 7, 9)",
        "INSERT INTO d_quest (idq, crit_id, title, order_position) "
        "VALUES (1001, 111, 'Задание 1001', 100)",
        "INSERT INTO d_quest (idq, crit_id, title, order_position) "
        "VALUES (1002, 111, 'Задание 1002', 200)",
        "INSERT INTO d_quest (idq, crit_id, title, order_position) "
        "VALUES (1003, 112, 'Задание 1003', 100)",
        "INSERT INTO d_quest_answer (idqa, quest_id, title, mark) "
        "VALUES (10011, 1001, 'Нет', 0)",
        "INSERT INTO d_quest_answer (idqa, quest_id, title, mark) "
        "VALUES (10012, 1001, 'Да', 2.5)",
        "INSERT INTO d_quest_answer (idqa, quest_id, title, mark) "
        "VALUES (10021, 1002, 'Иногда', 1)",
        "INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (7, 8, 10012)",
        "INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (7, 9, 10011)",
        "INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (6, 8, 10021)",
        "INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (0, 8, 10011)",
        "INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) VALUES (7, 0, 10021)",
    };
    // Each statement goes through Db.Exec on its own, so a failing insert shows up at the
    // statement that caused it.
    for (const QString& sql : statements)
        Db.Exec(sql);
}

// The property every command reads as the object's identifier. A read also puts the table's own
// key column under its name, such as IDC or IDQA.
const QString ID = QStringLiteral("ID");

// The identifiers of a list, in list order.
template <class TList> QList<int> Ids(const TList& List)
{
    // Keeps the list's order and its duplicates, so a read that appends the same rows twice shows
    // each key twice.
    QList<int> ids;
    for (const auto* item : List)
        ids.append(item->GetAsInteger(ID));
    return ids;
}

// Used where only the set of keys matters and the order of the read is not part of the check;
// duplicates stay, sorted next to each other.
template <class TList> QList<int> SortedIds(const TList& List)
{
    QList<int> ids = Ids(List);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The catalogue classes by a short name, for tables of cases.
struct TKind
{
    // The table name, pasted as it is into the SQL the tests build.
    QString Table;
    // The key column of that table, used in WHERE clauses and, upper-cased, as the property a read
    // fills.
    QString Key;
};

// A name not in the table yields a TKind with both strings empty, from QHash::value. "derived
// crit" and "record" point at d_crit because the exact-class test looks for their row among
// criteria.
TKind KindOf(const QString& Kind)
{
    static const QHash<QString, TKind> kinds = {
        {"section", {"d_section", "ids"}},
        {"quality", {"d_quality", "idq"}},
        {"crit", {"d_crit", "idc"}},
        {"quest", {"d_quest", "idq"}},
        {"answer", {"d_quest_answer", "idqa"}},
        {"scale", {"d_scale", "ids"}},
        {"group", {"d_group", "idg"}},
        {"level", {"d_control", "idc"}},
        // Objects of no catalogue class, looked for among criteria.
        {"derived crit", {"d_crit", "idc"}},
        {"record", {"d_crit", "idc"}},
    };
    return kinds.value(Kind);
}

// Five kinds get their own class; every other name, "scale" included, gets a TQmScale. A new kind
// must be added here and in Run alike, or it silently becomes a scale.
std::unique_ptr<TQmKorvinetObject> NewObject(const QString& Kind)
{
    if (Kind == "section")
        return std::make_unique<TQmSection>();
    if (Kind == "quality")
        return std::make_unique<TQmQuality>();
    if (Kind == "crit")
        return std::make_unique<TQmCrit>();
    if (Kind == "quest")
        return std::make_unique<TQmQuest>();
    if (Kind == "answer")
        return std::make_unique<TQmQuestAnswer>();
    return std::make_unique<TQmScale>();
}

// Which of the three commands of a kind RunOn calls.
enum class TOp
{
    Read,
    Save,
    Delete
};

// The static_cast is unchecked: Obj must really be a TObj. Passing nullptr as the transaction
// makes each command run in a transaction of its own.
template <class TObj, class TRead, class TSave, class TDel>
bool RunOn(TOp Op, TQmKorvinetObject* Obj)
{
    auto* obj = static_cast<TObj*>(Obj);
    switch (Op) {
    case TOp::Read:
        return TRead::Execute(obj, nullptr);
    case TOp::Save:
        return TSave::Execute(obj, nullptr);
    case TOp::Delete:
        return TDel::Execute(obj, nullptr);
    }
    // Reached only for a value outside the three enumerators; every listed case returns from
    // inside the switch.
    return false;
}

// Runs the read, save or delete command of Kind on Obj in its own transaction.
bool Run(const QString& Kind, TOp Op, TQmKorvinetObject* Obj)
{
    // Same dispatch as NewObject: any unlisted kind falls to the scale commands, so the kind given
    // here must match the object's class.
    if (Kind == "section")
        return RunOn<TQmSection, TDBSectionReadCmd, TDBSectionSaveCmd, TDBSectionDelCmd>(Op, Obj);
    if (Kind == "quality")
        return RunOn<TQmQuality, TDBQualityReadCmd, TDBQualitySaveCmd, TDBQualityDelCmd>(Op, Obj);
    if (Kind == "crit")
        return RunOn<TQmCrit, TDBCritReadCmd, TDBCritSaveCmd, TDBCritDelCmd>(Op, Obj);
    if (Kind == "quest")
        return RunOn<TQmQuest, TDBQuestReadCmd, TDBQuestSaveCmd, TDBQuestDelCmd>(Op, Obj);
    if (Kind == "answer")
        return RunOn<TQmQuestAnswer, TDBQuestAnswerReadCmd, TDBQuestAnswerSaveCmd,
                     TDBQuestAnswerDelCmd>(Op, Obj);
    return RunOn<TQmScale, TDBScaleReadCmd, TDBScaleSaveCmd, TDBScaleDelCmd>(Op, Obj);
}

// The setter is picked by the QVariant type. A double such as 2.5 goes to SetAsFloat, an int such
// as 300 or 0x004080FF to SetAsInteger, and everything else, Russian texts included, to
// SetAsString. QVariantMap walks its keys in sorted order.
void SetValues(TQmObject* Obj, const QVariantMap& Values)
{
    for (auto it = Values.begin(); it != Values.end(); ++it) {
        // Only these two numeric type ids are told apart; a bool or a long long value would be
        // stored as text.
        if (it.value().typeId() == QMetaType::Double)
            Obj->SetAsFloat(it.key(), it.value().toDouble());
        else if (it.value().typeId() == QMetaType::Int)
            Obj->SetAsInteger(it.key(), it.value().toInt());
        else
            Obj->SetAsString(it.key(), it.value().toString());
    }
}

// The table name is concatenated into the SQL, so only names from the tests themselves may come
// here.
int Count(const TQmTestDatabase& Db, const QString& Table)
{
    return Db.Value(QStringLiteral("SELECT COUNT(*) FROM ") + Table).toInt();
}

// The number of the transaction this probe runs in.
int ProbeTransaction(const TQmTestDatabase& Db)
{
    // The checks rely on each Db.Value running in a transaction of its own. With a probe before
    // and a probe after, a difference of 2 means exactly one transaction ran in between: the probe
    // gets N, the read N+1 and the second probe N+2.
    return Db.Value(QStringLiteral("SELECT CURRENT_TRANSACTION FROM rdb$database")).toInt();
}

// Parent keys that exist in the fixture, for the tables that need them.
void SetExistingParents(TQmObject* Obj)
{
    // One set of parents for every kind, so a test need not know which parent column a kind has.
    // Each of these keys exists in the fixture.
    Obj->SetAsInteger("SECTION_ID", 1);
    Obj->SetAsInteger("QUALITY_ID", 11);
    Obj->SetAsInteger("CRIT_ID", 111);
    Obj->SetAsInteger("QUEST_ID", 1001);
    // A scale gradation of quality 11.
    Obj->SetAsInteger("OWNER_ID", 11);
}

// A criterion class derived from the model's: not the exact class.
class TTestCrit : public TQmCrit
{};

} // namespace

// Every test builds a fresh database and refills the fixture, so no test sees another's writes.
class TestDBObjectsCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function. documentsGoThroughTheBlobCodec installs the codec without
    // removing it, and clearing both hooks keeps later tests storing documents without it.
    void init()
    {
        BlobReadHook = nullptr;
        BlobWriteHook = nullptr;
    }

    // A whole-catalogue read is checked in several ways: by the transactions it starts, by the
    // statements it prepares, and by the order and depth of the objects it builds.
    void wholeCatalogueIsOneReadTransaction()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;
        TQmSectionList sections;
        // Section 99 is not in the database. It must stay first and untouched, which shows that
        // the read appends to the list.
        sections.Add(std::make_unique<TQmSection>())->SetAsInteger(ID, 99);

        const int before = ProbeTransaction(db);
        // PreparedCount is taken on both sides of the read, so the difference counts only the
        // statements this read prepared.
        const int preparedBefore = db.Database()->PreparedCount();
        QVERIFY(TDBSectionsReadCmd::Execute(&sections, nullptr));
        const int prepared = db.Database()->PreparedCount();
        const int after = ProbeTransaction(db);
        QVERIFY(presenter.Shown.isEmpty());
        // Between the two probes only the read's own transaction ran.
        QCOMPARE(after - before, 2);
        // One statement per table, whatever the number of rows: sections,
        // qualities, criteria and the qualities' gradations.
        QCOMPARE(prepared - preparedBefore, 4);

        // Appended after what the list held, by order_position.
        QCOMPARE(Ids(sections), (QList<int>{99, 2, 1}));
        // Index 1 is section 2: index 0 holds the pre-existing 99, and section 2 has the lower
        // order_position of 100.
        TQmSection* second = sections.Items(1);
        QCOMPARE(second->GetAsString("TITLE"), QStringLiteral("Раздел А"));
        // Quality 22 has order 100 and quality 21 has order 200.
        QCOMPARE(Ids(second->Qualities), (QList<int>{22, 21}));
        QCOMPARE(Ids(second->Qualities.Items(1)->Crits), (QList<int>{211}));

        // Index 2 is section 1, whose only quality is 11.
        TQmQuality* quality = sections.Items(2)->Qualities.First();
        QCOMPARE(quality->GetAsString("TITLE"), QStringLiteral("Качество 11"));
        // The whole-catalogue read sets both flags on every quality it builds, which is how it
        // reaches their criteria and scales.
        QVERIFY(quality->GetAsBoolean("READ_CRITS"));
        QVERIFY(quality->GetAsBoolean("READ_SCALES"));
        // Highest MARK_FROM first.
        QCOMPARE(Ids(quality->Scales), (QList<int>{2, 3, 1}));
        QCOMPARE(quality->Scales.First()->GetAsFloat("MARK_TO"), 10.0);
        QCOMPARE(quality->Scales.First()->GetAsString("DESCRIPTION"), QStringLiteral("высокий"));
        // Criteria by order_position, their columns only.
        QCOMPARE(Ids(quality->Crits), (QList<int>{112, 111}));
        for (const TQmCrit* crit : quality->Crits) {
            QCOMPARE(crit->GetAsInteger("QUALITY_ID"), 11);
            QVERIFY(crit->GetAsString("DESCRIPTION").startsWith(QStringLiteral("Описание")));
            // The chain stops at criteria: no tasks and no criterion scales. That is why only four
            // statements were prepared.
            QVERIFY(crit->Quests.IsEmpty());
            QVERIFY(crit->Scales.IsEmpty());
        }

        // A second read prepares nothing again.
        TQmSectionList again;
        QVERIFY(TDBSectionsReadCmd::Execute(&again, nullptr));
        // The count is unchanged after the second read, so the statements prepared by the first
        // read are reused.
        QCOMPARE(db.Database()->PreparedCount(), prepared);

        // In the caller's transaction the read leaves it to the caller.
        TFbTransaction caller(db.Database());
        TQmSectionList inCaller;
        QVERIFY(TDBSectionsReadCmd::Execute(&inCaller, &caller));
        QCOMPARE(inCaller.Count(), 2);
        // Still open after the read; ending it is the caller's job.
        QVERIFY(caller.InTransaction());
        caller.Commit();
    }

    void sectionAndQualityReadDepth()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmSection section;
        section.SetAsInteger(ID, 1);
        // A section read goes two levels down: its qualities, and under each quality 3 scales and
        // 2 criteria.
        QVERIFY(TDBSectionReadCmd::Execute(&section, nullptr));
        QCOMPARE(section.GetAsInteger("ORDER_POSITION"), 200);
        QCOMPARE(Ids(section.Qualities), (QList<int>{11}));
        QCOMPARE(section.Qualities.First()->Scales.Count(), 3);
        QCOMPARE(section.Qualities.First()->Crits.Count(), 2);

        // A quality read without READ_SCALES reads no scale.
        TQmQuality quality;
        quality.SetAsInteger(ID, 11);
        quality.SetAsBoolean("READ_CRITS", true);
        QVERIFY(TDBQualityReadCmd::Execute(&quality, nullptr));
        QCOMPARE(Ids(quality.Crits), (QList<int>{112, 111}));
        QVERIFY(quality.Scales.IsEmpty());
        // Last() is criterion 111. Criteria here are read without READ_QUESTS, so it has no tasks
        // although 1001 and 1002 belong to it.
        QVERIFY(quality.Crits.Last()->Quests.IsEmpty());

        // Only the scale.
        TQmQuality scaleOnly;
        scaleOnly.SetAsInteger(ID, 11);
        scaleOnly.SetAsBoolean("READ_SCALES", true);
        QVERIFY(TDBQualityReadCmd::Execute(&scaleOnly, nullptr));
        QVERIFY(scaleOnly.Crits.IsEmpty());
        QCOMPARE(Ids(scaleOnly.Scales), (QList<int>{2, 3, 1}));
    }

    // Level and child are given as texts, and an empty cell leaves one unset. The fixture's links
    // with level 0 or child 0 (10011 for child 8, 10021 for level 7) must never show up as chosen
    // in the one-sided rows.
    void critReadWithTasksAndChosenAnswers_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QList<int>>("checked");
        QTest::newRow("no level, no child") << QString() << QString() << QList<int>{};
        QTest::newRow("level only") << "7" << QString() << QList<int>{};
        QTest::newRow("child only") << QString() << "8" << QList<int>{};
        QTest::newRow("level 7, child 8") << "7"
                                          << "8" << QList<int>{10012};
        QTest::newRow("level 7, child 9") << "7"
                                          << "9" << QList<int>{10011};
        QTest::newRow("level 6, child 8") << "6"
                                          << "8" << QList<int>{10021};
        QTest::newRow("nothing chosen") << "5"
                                        << "8" << QList<int>{};
    }

    // Criterion 111 is read with tasks, scales and the given level and child. The test checks what
    // is passed down to tasks and answers and which answers come back marked.
    void critReadWithTasksAndChosenAnswers()
    {
        QFETCH(QString, control);
        QFETCH(QString, profile);
        QFETCH(QList<int>, checked);
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmCrit crit;
        crit.SetAsInteger(ID, 111);
        crit.SetAsBoolean("READ_QUESTS", true);
        crit.SetAsBoolean("READ_SCALES", true);
        // Set as strings so that the empty cells of the table reach the read unchanged.
        crit.SetAsString("CONTROL_ID", control);
        crit.SetAsString("PROFILE_ID", profile);
        QVERIFY(TDBCritReadCmd::Execute(&crit, nullptr));

        QCOMPARE(crit.GetAsString("TITLE"), QStringLiteral("Критерий 111"));
        // Gradation 6 has the same owner number but belongs to a quality.
        QCOMPARE(Ids(crit.Scales), (QList<int>{5, 4}));
        QCOMPARE(SortedIds(crit.Quests), (QList<int>{1001, 1002}));
        QList<int> found;
        int answers = 0;
        for (const TQmQuest* quest : crit.Quests) {
            QVERIFY(quest->GetAsBoolean("READ_ANSWERS"));
            QCOMPARE(quest->GetAsInteger("CRIT_ID"), 111);
            // The criterion's level and child reach every task and answer exactly as given, empty
            // ones too.
            QCOMPARE(quest->GetAsString("CONTROL_ID"), control);
            QCOMPARE(quest->GetAsString("PROFILE_ID"), profile);
            for (const TQmQuestAnswer* answer : quest->Answers) {
                ++answers;
                QCOMPARE(answer->GetAsInteger("QUEST_ID"), quest->GetAsInteger(ID));
                QCOMPARE(answer->GetAsString("CONTROL_ID"), control);
                QCOMPARE(answer->GetAsString("PROFILE_ID"), profile);
                // CHECKED is set on a chosen answer and absent on the others.
                if (answer->HasName("CHECKED")) {
                    QVERIFY(answer->GetAsBoolean("CHECKED"));
                    found.append(answer->GetAsInteger(ID));
                }
            }
        }
        // Two answers belong to task 1001 and one to task 1002; task 1003 belongs to criterion
        // 112.
        QCOMPARE(answers, 3);
        QCOMPARE(found, checked);
        // FindByValue compares against the text form of the identifier, hence "1001".
        const TQmQuest* first = crit.Quests.FindByValue(ID, "1001");
        QCOMPARE(first->Answers.FindByValue(ID, "10012")->GetAsFloat("MARK"), 2.5);
    }

    void answerReadKeepsCheckedAndSetsItOnlyWithLevelAndChild()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        // Arrives chosen, is not chosen on level 7 for child 8: stays chosen.
        TQmQuestAnswer chosen;
        chosen.SetAsInteger(ID, 10011);
        chosen.SetAsInteger("CONTROL_ID", 7);
        chosen.SetAsInteger("PROFILE_ID", 8);
        chosen.SetAsBoolean("CHECKED", true);
        // The link for level 7 and child 8 points at 10012, not 10011. The answer still arrives
        // checked, which shows the read sets CHECKED but does not clear it.
        QVERIFY(TDBQuestAnswerReadCmd::Execute(&chosen, nullptr));
        QCOMPARE(chosen.GetAsString("TITLE"), QStringLiteral("Нет"));
        QVERIFY(chosen.GetAsBoolean("CHECKED"));

        // Arrives not chosen without a child: the link is not asked.
        TQmQuestAnswer plain;
        plain.SetAsInteger(ID, 10012);
        plain.SetAsInteger("CONTROL_ID", 7);
        plain.SetAsBoolean("CHECKED", false);
        // With no PROFILE_ID the read leaves CHECKED as it came; a false boolean reads back as the
        // text "0".
        QVERIFY(TDBQuestAnswerReadCmd::Execute(&plain, nullptr));
        QCOMPARE(plain.GetAsString("CHECKED"), QStringLiteral("0"));
    }

    void columnListsNarrowTheSelects()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmCrit narrow;
        narrow.SetAsInteger(ID, 111);
        narrow.SetAsBoolean("READ_QUESTS", true);
        narrow.SetAsString("DB_SEL_FIELDS", "IDC, QUALITY_ID, TITLE");
        narrow.SetAsString("QUEST_DB_SEL_FIELDS", "IDQ, CRIT_ID");
        narrow.SetAsString("QUEST_ANSWER_DB_SEL_FIELDS", "IDQA, QUEST_ID, MARK");
        // The three lists go to criterion, tasks and answers in turn, and each read selects only
        // the columns in its own list.
        QVERIFY(TDBCritReadCmd::Execute(&narrow, nullptr));
        QCOMPARE(narrow.GetAsString("TITLE"), QStringLiteral("Критерий 111"));
        QCOMPARE(narrow.GetAsInteger("IDC"), 111);
        // DESCRIPTION and ORDER_POSITION are not in the criterion's list, so those properties are
        // never created.
        QVERIFY(!narrow.HasName("DESCRIPTION"));
        QVERIFY(!narrow.HasName("ORDER_POSITION"));
        QCOMPARE(narrow.Quests.Count(), 2);
        for (const TQmQuest* quest : narrow.Quests) {
            // The criterion's QUEST_DB_SEL_FIELDS becomes each task's DB_SEL_FIELDS, and the
            // answer list is handed on unchanged for the next level down.
            QCOMPARE(quest->GetAsString("DB_SEL_FIELDS"), QStringLiteral("IDQ, CRIT_ID"));
            QCOMPARE(quest->GetAsString("QUEST_ANSWER_DB_SEL_FIELDS"),
                     QStringLiteral("IDQA, QUEST_ID, MARK"));
            QCOMPARE(quest->GetAsInteger("CRIT_ID"), 111);
            QVERIFY(!quest->HasName("TITLE"));
            QVERIFY(!quest->HasName("ORDER_POSITION"));
            for (const TQmQuestAnswer* answer : quest->Answers) {
                // Each answer gets the answer list as its own DB_SEL_FIELDS, so the narrowing
                // holds at the third level.
                QCOMPARE(answer->GetAsString("DB_SEL_FIELDS"),
                         QStringLiteral("IDQA, QUEST_ID, MARK"));
                QVERIFY(answer->HasName("MARK"));
                QVERIFY(!answer->HasName("TITLE"));
            }
        }

        // Without lists every column comes.
        TQmCrit full;
        full.SetAsInteger(ID, 111);
        full.SetAsBoolean("READ_QUESTS", true);
        QVERIFY(TDBCritReadCmd::Execute(&full, nullptr));
        QCOMPARE(full.GetAsString("DESCRIPTION"), QStringLiteral("Описание 111"));
        for (const TQmQuest* quest : full.Quests) {
            // Without lists the children get no DB_SEL_FIELDS property at all, not an empty one.
            QVERIFY(!quest->HasName("DB_SEL_FIELDS"));
            QVERIFY(quest->GetAsString("TITLE").startsWith(QStringLiteral("Задание")));
            for (const TQmQuestAnswer* answer : quest->Answers)
                QVERIFY(answer->HasName("TITLE"));
        }
    }

    void readsAppendAndKeepWhatAMissingRowLeaves()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;
        TQmCrit crit;
        crit.SetAsInteger(ID, 111);
        crit.SetAsBoolean("READ_QUESTS", true);
        QVERIFY(TDBCritReadCmd::Execute(&crit, nullptr));
        // The second read appends the same two tasks again instead of replacing them, which gives
        // 1001, 1001, 1002, 1002.
        QVERIFY(TDBCritReadCmd::Execute(&crit, nullptr));
        QCOMPARE(SortedIds(crit.Quests), (QList<int>{1001, 1001, 1002, 1002}));

        TQmQuest missing;
        missing.SetAsInteger(ID, 999);
        missing.SetAsString("TITLE", QStringLiteral("своё"));
        missing.SetAsBoolean("READ_ANSWERS", true);
        // Task 999 has no row: the read still succeeds, keeps the title set beforehand, finds no
        // answers and shows no message.
        QVERIFY(TDBQuestReadCmd::Execute(&missing, nullptr));
        QCOMPARE(missing.GetAsString("TITLE"), QStringLiteral("своё"));
        QVERIFY(missing.Answers.IsEmpty());
        QVERIFY(presenter.Shown.isEmpty());
    }

    void childFailureLeavesTheParentGoingOn()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;
        TQmCrit crit;
        crit.SetAsInteger(ID, 111);
        crit.SetAsBoolean("READ_QUESTS", true);
        crit.SetAsBoolean("READ_SCALES", true);
        // The unknown column makes every task read fail, yet the criterion read itself still
        // reports success.
        crit.SetAsString("QUEST_DB_SEL_FIELDS", "IDQ, NO_SUCH_COLUMN");
        QVERIFY(TDBCritReadCmd::Execute(&crit, nullptr));

        // Each task read failed and said so; the tasks keep their identifiers.
        QCOMPARE(presenter.Shown.size(), 2);
        for (const TShownBox& box : presenter.Shown)
            QVERIFY2(box.Text.startsWith(QStringLiteral("Ошибка в классе TDBQuestReadCmd ")),
                     qPrintable(box.Text));
        // The task objects were built from the criterion's rows before their own reads failed, so
        // they exist with their keys but without answers.
        QCOMPARE(SortedIds(crit.Quests), (QList<int>{1001, 1002}));
        for (const TQmQuest* quest : crit.Quests)
            QVERIFY(quest->Answers.IsEmpty());
        // The shared transaction still served the scale after the failures.
        QCOMPARE(Ids(crit.Scales), (QList<int>{5, 4}));
    }

    // The streams column names each kind's document properties: three for a task, one for most
    // kinds, none for a scale.
    void saveStoresEveryColumnAndUpdatesOneRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("streams");
        QTest::newRow("section") << "section"
                                 << QVariantMap{{"TITLE", "Раздел"}, {"ORDER_POSITION", 300}}
                                 << QStringList{"RV_COMMENT"};
        QTest::newRow("quality") << "quality"
                                 << QVariantMap{{"TITLE", "Качество"},
                                                {"SECTION_ID", 2},
                                                {"ORDER_POSITION", 300}}
                                 << QStringList{"RV_COMMENT"};
        // RECOM_BOUND is a double and RECOM_DIRECT an int, so SetValues uses SetAsFloat and
        // SetAsInteger for them.
        QTest::newRow("crit") << "crit"
                              << QVariantMap{{"TITLE", "Критерий"},       {"QUALITY_ID", 11},
                                             {"DESCRIPTION", "Описание"}, {"ORDER_POSITION", 300},
                                             {"RECOM_BOUND", 2.5},        {"RECOM_DIRECT", -1}}
                              << QStringList{"RV_COMMENT"};
        QTest::newRow("quest") << "quest"
                               << QVariantMap{{"TITLE", "Задание"},
                                              {"CRIT_ID", 112},
                                              {"ORDER_POSITION", 300},
                                              {"ORDER_IN_QUALITY", 7}}
                               << QStringList{"RV_TITLE", "RV_PROFILE_TITLE", "RV_COMMENT"};
        QTest::newRow("answer") << "answer"
                                << QVariantMap{{"TITLE", "Ответ"},
                                               {"QUEST_ID", 1003},
                                               {"DESCRIPTION", "Пояснение"},
                                               {"MARK", -1.25},
                                               {"ORDER_POSITION", 300}}
                                << QStringList{"RV_TITLE"};
        QTest::newRow("scale") << "scale"
                               << QVariantMap{{"OWNER_ID", 112},     {"OWNER_KIND", 1},
                                              {"MARK_FROM", 1.5},    {"MARK_TO", 3.75},
                                              {"COLOR", 0x004080FF}, {"DESCRIPTION", "Уровень"}}
                               << QStringList{};
    }

    // Each kind is saved twice with key 50 and read back into a new object. This checks that every
    // column and document round-trips and that the second save updates the row instead of adding
    // one.
    void saveStoresEveryColumnAndUpdatesOneRow()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, streams);
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;
        const TKind k = KindOf(kind);
        const int rows = Count(db, k.Table);

        auto obj = NewObject(kind);
        // Key 50 is not in the fixture, so the first save must insert.
        obj->SetAsInteger(ID, 50);
        SetValues(obj.get(), values);
        for (const QString& name : streams)
            obj->Stream(name)->SetBytes(QByteArray("документ ") + name.toUtf8());
        QVERIFY(Run(kind, TOp::Save, obj.get()));
        // The second save with a changed text updates the same row.
        const QString changed = values.contains("TITLE") ? "TITLE" : "DESCRIPTION";
        obj->SetAsString(changed, QStringLiteral("Второе сохранение"));
        values.insert(changed, QStringLiteral("Второе сохранение"));
        QVERIFY(Run(kind, TOp::Save, obj.get()));
        QVERIFY(presenter.Shown.isEmpty());
        // Two saves with the same key leave exactly one more row than the fixture had.
        QCOMPARE(Count(db, k.Table), rows + 1);

        auto back = NewObject(kind);
        back->SetAsInteger(ID, 50);
        QVERIFY(Run(kind, TOp::Read, back.get()));
        // The read fills the key column under its own name, such as IDQA for an answer or IDS for
        // a scale.
        QCOMPARE(back->GetAsInteger(k.Key.toUpper()), 50);
        for (auto it = values.begin(); it != values.end(); ++it) {
            // Doubles are compared as floats; the rest, ints included, by text, so ORDER_POSITION
            // 300 must read back as "300".
            if (it.value().typeId() == QMetaType::Double)
                QCOMPARE(back->GetAsFloat(it.key()), it.value().toDouble());
            else
                QCOMPARE(back->GetAsString(it.key()), it.value().toString());
        }
        for (const QString& name : streams)
            QCOMPARE(back->Stream(name)->Bytes(), QByteArray("документ ") + name.toUtf8());
    }

    // The limit is the number of characters each text column keeps: 2500 or 3500 depending on the
    // column.
    void textsAreCutToTheirColumns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("limit");
        const struct
        {
            const char* Name;
            const char* Kind;
            const char* Key;
            int Limit;
        } cases[] = {
            {"section title", "section", "TITLE", 2500},
            {"quality title", "quality", "TITLE", 2500},
            {"crit title", "crit", "TITLE", 2500},
            {"crit description", "crit", "DESCRIPTION", 2500},
            {"quest title", "quest", "TITLE", 3500},
            {"answer title", "answer", "TITLE", 2500},
            {"answer description", "answer", "DESCRIPTION", 3500},
            {"scale description", "scale", "DESCRIPTION", 3500},
        };
        for (const auto& c : cases)
            QTest::newRow(c.Name) << QString::fromLatin1(c.Kind) << QString::fromLatin1(c.Key)
                                  << c.Limit;
    }

    // Each text property is saved longer than its column and read back straight from the table.
    // This checks where the save cuts it.
    void textsAreCutToTheirColumns()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(int, limit);
        TQmTestDatabase db;
        FillCatalogue(db);
        const TKind k = KindOf(kind);
        const QString select = QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") +
                               k.Table + QStringLiteral(" WHERE ") + k.Key +
                               QStringLiteral(" = 50");
        const QString alphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        QString text;
        // The text is limit + 40 letters cycling through the alphabet, so the cut point is easy to
        // see.
        for (int i = 0; i < limit + 40; ++i)
            text += alphabet.at(i % alphabet.size());

        auto obj = NewObject(kind);
        obj->SetAsInteger(ID, 50);
        SetExistingParents(obj.get());
        obj->SetAsString(key, text);
        QVERIFY(Run(kind, TOp::Save, obj.get()));
        // The save keeps the first limit UTF-16 units and drops the 40 extra letters.
        QCOMPARE(db.Value(select).toString(), text.left(limit));

        // A character of two UTF-16 units at the limit is kept whole.
        const QString wide = QString(limit - 1, QChar(0x0436)) + QString::fromUcs4(U"\U0001F600") +
                             QStringLiteral("хвост");
        obj->SetAsString(key, wide);
        QVERIFY(Run(kind, TOp::Save, obj.get()));
        QCOMPARE(db.Value(select).toString(), wide.left(limit + 1));

        // A text at the limit is kept as it is.
        obj->SetAsString(key, text.left(limit));
        QVERIFY(Run(kind, TOp::Save, obj.get()));
        QCOMPARE(db.Value(select).toString(), text.left(limit));
    }

    // The message is what the shown box must end with, and its part before the first '.' is the
    // class that box must name. Answers have a save case but no delete case here.
    void objectWithoutIdIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("message");
        QTest::newRow("section save") << "section" << true << "TDBSectionSaveCmd. Не определен ID";
        QTest::newRow("quality save") << "quality" << true << "TDBQualitySaveCmd. Не определен ID";
        QTest::newRow("crit save")
            << "crit" << true << "TDBCritSaveCmd. Не определен ID для объекта";
        QTest::newRow("quest save") << "quest" << true << "TDBQuestSaveCmd. Не определен ID";
        QTest::newRow("answer save")
            << "answer" << true << "TDBQuestAnswerSaveCmd. Не определен ID";
        QTest::newRow("scale save") << "scale" << true << "TDBScaleSaveCmd. Не определен ID";
        QTest::newRow("section delete")
            << "section" << false << "TDBSectionDelCmd. Не определен ID";
        QTest::newRow("quality delete")
            << "quality" << false << "TDBQualityDelCmd. Не определен ID";
        QTest::newRow("crit delete")
            << "crit" << false << "TDBCritDelCmd. Не определен ID для объекта";
        QTest::newRow("quest delete")
            << "quest" << false << "TDBQuestDelCmd. Не определен ID для объекта";
        QTest::newRow("scale delete")
            << "scale" << false << "TDBScaleDelCmd. Не определен ID для объекта";
    }

    // An object with a title but no ID is saved or deleted. The command must refuse with one
    // message and leave the table as it was.
    void objectWithoutIdIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, save);
        QFETCH(QString, message);
        TQmTestDatabase db;
        FillCatalogue(db);
        const TKind k = KindOf(kind);
        const int rows = Count(db, k.Table);
        TQmRecordingPresenter presenter;
        auto obj = NewObject(kind);
        obj->SetAsString("TITLE", QStringLiteral("без ключа"));
        // Each row tests either the save or the delete; both run through Run, in the command's own
        // transaction.
        QVERIFY(!(save ? Run(kind, TOp::Save, obj.get()) : Run(kind, TOp::Delete, obj.get())));

        QCOMPARE(presenter.Shown.size(), 1);
        const QString text = presenter.Shown.first().Text;
        // For example, "TDBCritSaveCmd. Не определен ID для объекта" gives the class name
        // "TDBCritSaveCmd".
        const QString className = message.left(message.indexOf('.'));
        QVERIFY2(text.startsWith(QStringLiteral("Ошибка в классе ") + className + ' '),
                 qPrintable(text));
        QVERIFY2(text.endsWith(' ' + message), qPrintable(text));
        // No row was written or removed.
        QCOMPARE(Count(db, k.Table), rows);
    }

    // For answer 10012 only that answer and its link (7, 8) go. For quest 1001 its two answers go
    // too, along with the three links to them, leaving 2. For crit 111 the tasks, answers, links
    // and scales 4 and 5 go; scale 6 stays because its owner kind is 0. For quality 11 its
    // criteria go and scales 1, 2 and 3 go, leaving only scale 6.
    void deleteRemovesTheRowAndTheSchemaWhatLiesBelow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("id");
        // Rows left in: sections, qualities, crits, quests, answers, scales,
        // chosen answers (the fixture holds 2, 3, 3, 3, 3, 6, 5).
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("answer") << "answer" << 10012 << QList<int>{2, 3, 3, 3, 2, 6, 4};
        QTest::newRow("quest") << "quest" << 1001 << QList<int>{2, 3, 3, 2, 1, 6, 2};
        QTest::newRow("crit") << "crit" << 111 << QList<int>{2, 3, 2, 1, 0, 4, 0};
        QTest::newRow("quality") << "quality" << 11 << QList<int>{2, 2, 1, 0, 0, 1, 0};
        QTest::newRow("section") << "section" << 1 << QList<int>{1, 2, 1, 0, 0, 1, 0};
        QTest::newRow("scale") << "scale" << 2 << QList<int>{2, 3, 3, 3, 3, 5, 5};
        // A key that has no row still counts as a successful delete that changes nothing.
        QTest::newRow("no such row") << "crit" << 999 << QList<int>{2, 3, 3, 3, 3, 6, 5};
    }

    void deleteRemovesTheRowAndTheSchemaWhatLiesBelow()
    {
        QFETCH(QString, kind);
        QFETCH(int, id);
        QFETCH(QList<int>, left);
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;
        auto obj = NewObject(kind);
        obj->SetAsInteger(ID, id);
        // Every case, the missing row included, must succeed without a message.
        QVERIFY(Run(kind, TOp::Delete, obj.get()));
        QVERIFY(presenter.Shown.isEmpty());

        const QStringList tables = {
            "d_section", "d_quality",           "d_crit", "d_quest", "d_quest_answer",
            "d_scale",   "d_ctrl_2_prof_2_answ"};
        QList<int> counts;
        for (const QString& table : tables)
            counts.append(Count(db, table));
        QCOMPARE(counts, left);
        const TKind k = KindOf(kind);
        // Db.Value returns a null variant when the query yields no row, which shows the deleted
        // row is gone.
        QVERIFY(db.Value(QStringLiteral("SELECT 1 FROM ") + k.Table + QStringLiteral(" WHERE ") +
                             k.Key + QStringLiteral(" = ?"),
                         {id})
                    .isNull());
    }

    // Objects of the five catalogue classes and a TQmControl are saved. A TQmScale, a TQmGroup,
    // the derived TTestCrit and a plain TQmObject are not.
    void saveObjectByClassTakesTheExactClass_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saved");
        for (const char* kind : {"section", "quality", "crit", "quest", "answer"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << true;
        for (const char* kind : {"scale", "group", "derived crit", "record"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << false;
        QTest::newRow("level") << "level" << true;
    }

    // SaveObjectByClass is only checked through the database: a row with key 50 exists or it does
    // not.
    void saveObjectByClassTakesTheExactClass()
    {
        QFETCH(QString, kind);
        QFETCH(bool, saved);
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;
        std::unique_ptr<TQmObject> obj;
        if (kind == "group")
            obj = std::make_unique<TQmGroup>();
        else if (kind == "level")
            obj = std::make_unique<TQmControl>();
        else if (kind == "derived crit")
            obj = std::make_unique<TTestCrit>();
        else if (kind == "record")
            obj = std::make_unique<TQmObject>();
        else
            obj = NewObject(kind);
        obj->SetAsInteger(ID, 50);
        SetExistingParents(obj.get());
        // The return value is not used; the check is on the table and on the absence of a message,
        // even for kinds that are not saved.
        SaveObjectByClass(obj.get());
        QVERIFY(presenter.Shown.isEmpty());
        const TKind k = KindOf(kind);
        const QVariant row =
            db.Value(QStringLiteral("SELECT ") + k.Key + QStringLiteral(" FROM ") + k.Table +
                     QStringLiteral(" WHERE ") + k.Key + QStringLiteral(" = 50"));
        // Db.Value gives an invalid variant when no row matches.
        QCOMPARE(row.isValid(), saved);
    }

    // The large document is mostly one repeated byte, with every fifth byte computed from its
    // position. At 200000 bytes it still spans several blob segments after compression.
    void documentsGoThroughTheBlobCodec_data()
    {
        QTest::addColumn<QByteArray>("document");
        QByteArray large;
        for (int i = 0; i < 200000; ++i)
            large.append(i % 5 == 0 ? static_cast<char>((i * 7919) % 256) : 'r');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("x");
        QTest::newRow("text") << QStringLiteral("Документ с текстом задания").toUtf8();
        QTest::newRow("large, several blob segments") << large;
    }

    // A task document is saved through the codec installed for this test, then inspected raw,
    // unpacked by hand and read back through the task command.
    void documentsGoThroughTheBlobCodec()
    {
        QFETCH(QByteArray, document);
        // Stays installed until init clears the hooks before the next test.
        InstallBlobCodec();
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmQuest quest;
        quest.SetAsInteger(ID, 50);
        quest.SetAsInteger("CRIT_ID", 111);
        quest.Stream("RV_TITLE")->SetBytes(document);
        QVERIFY(TDBQuestSaveCmd::Execute(&quest, nullptr));
        // Saving encodes a copy: the object's own stream still holds the plain document.
        QCOMPARE(quest.Stream("RV_TITLE")->Bytes(), document);

        const QByteArray stored =
            db.Value(QStringLiteral("SELECT rv_title FROM d_quest WHERE idq = 50")).toByteArray();
        // An empty document is stored empty, with no cipher or archive around it.
        if (document.isEmpty()) {
            QVERIFY(stored.isEmpty());
        } else {
            // Enciphered words around a Zip archive that holds the document.
            QVERIFY(stored != document);
            // The stored form is a whole number of 4-byte words.
            QCOMPARE(stored.size() % 4, 0);
            TQmMemoryStream archive(stored);
            // Deciphers the stored bytes in place with the program's blob key, which leaves the
            // archive in the stream.
            QVERIFY(DecryptStream(archive, BlobKeyText()));
            // The archive starts with the Zip local file header signature.
            QVERIFY(archive.Bytes().startsWith("PK\x03\x04"));
            // The enciphered form is 4 to 7 bytes longer than the archive it carries.
            QVERIFY(stored.size() - archive.Size() >= 4 && stored.size() - archive.Size() <= 7);
            TQmMemoryStream content;
            QVERIFY(UnzipToStream(archive, content));
            QCOMPARE(content.Bytes(), document);
        }

        TQmQuest back;
        back.SetAsInteger(ID, 50);
        // The read undoes both layers and gives back the exact bytes that were saved.
        QVERIFY(TDBQuestReadCmd::Execute(&back, nullptr));
        QCOMPARE(back.Stream("RV_TITLE")->Bytes(), document);
        // RV_COMMENT was never set, and it reads back as an empty stream.
        QCOMPARE(back.Stream("RV_COMMENT")->Size(), 0);
    }
};

// The moc output is included because the test class with Q_OBJECT is declared in this .cpp file.
QM_TEST_MAIN(TestDBObjectsCatalogue)
#include "tst_uDBObjectsCatalogue.moc"
