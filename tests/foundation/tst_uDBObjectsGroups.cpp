// The commands of groups, children's profiles and diagnostic levels on real
// embedded databases: reading with and without children, saving children with
// their group links, removing a child from a group, the level tree read, saved
// and deleted level by level, and the checks of each command.

#include "foundation/uDBObjectsGroups.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QtTest>

namespace {

using TRows = QList<QVariantList>;

// The key field name shared by groups, profiles and levels.
const QString kId = QStringLiteral("ID");

// One answer (1) of one task, for chosen-answer rows.
void BuildAnswer(const TQmTestDatabase& Db)
{
    // A full chain of section, quality, crit, task and answer, each with id 1, so chosen-answer
    // rows can name answer 1.
    Db.Exec("INSERT INTO d_section (ids) VALUES (1)");
    Db.Exec("INSERT INTO d_quality (idq, section_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_crit (idc, quality_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_quest (idq, crit_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (1, 1, 2)");
}

// Inserts a profile and one d_group_2_profile link for each entry of Groups. An empty Groups
// leaves the profile in no group.
void AddProfile(const TQmTestDatabase& Db, int Id, const QString& Last, const QString& First,
                const QList<int>& Groups)
{
    Db.Exec("INSERT INTO d_profile (idp, last_name, first_name) VALUES (:p, :l, :f)",
            {Id, Last, First});
    for (int group : Groups)
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (:g, :p)",
                {group, Id});
}

// Adds a profile owned by List. Id 0 leaves ID unset, which is how a test builds a profile that
// the save must refuse.
TQmProfile* NewProfile(TQmProfileList& List, int Id, const QString& Last)
{
    TQmProfile* profile = List.Add(std::make_unique<TQmProfile>());
    if (Id)
        profile->SetAsInteger(kId, Id);
    profile->SetAsString(QStringLiteral("LAST_NAME"), Last);
    return profile;
}

// The level tree as text: "ID(children),ID...", in list order. Each child must
// point back at its level through Parent and carry its ID in IDC_PARENT.
QString TreeText(const TQmControlList& List, const TQmControl* Parent)
{
    // Gives, for example, "2(4(5),3),1" for top levels 2 and 1, where level 2 holds levels 4 and 3
    // and level 4 holds level 5.
    QStringList parts;
    for (const TQmControl* level : List) {
        // At the first level whose links are wrong, the text names that level instead of the tree,
        // so a failed comparison shows what broke.
        if (level->Parent != Parent)
            return QStringLiteral("wrong Parent of ") + level->GetAsString(kId);
        // For a top level, IDC_PARENT is expected to be 0.
        if (level->GetAsInteger(QStringLiteral("IDC_PARENT")) !=
            (Parent ? Parent->GetAsInteger(kId) : 0))
            return QStringLiteral("wrong IDC_PARENT of ") + level->GetAsString(kId);
        QString part = level->GetAsString(kId);
        // Child levels follow their level's ID in brackets, built by the same function one level
        // down.
        if (!level->Controls.IsEmpty())
            part += QLatin1Char('(') + TreeText(level->Controls, level) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// Adds a level owned by List. A child gets both links that TreeText checks: the Parent pointer,
// and IDC_PARENT copied from the parent's ID. A top level gets neither.
TQmControl* NewLevel(TQmControlList& List, TQmControl* Parent, int Id)
{
    TQmControl* level = List.Add(std::make_unique<TQmControl>());
    level->SetAsInteger(kId, Id);
    if (Parent) {
        level->Parent = Parent;
        level->SetAsString(QStringLiteral("IDC_PARENT"), Parent->GetAsString(kId));
    }
    return level;
}

} // namespace

class TestDBObjectsGroups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The slots are defined below. QtTest runs them in the order declared here, each once per row
    // of its _data function.
    void groupsRead_data();
    void groupsRead();
    void groupSaveWithProfiles();
    void groupSaveInTheCallersTransaction();
    void groupDeleteKeepsTheChildren();
    void profileSaveAndRead_data();
    void profileSaveAndRead();
    void profileWithAFailingLinkIsNotStored();
    void profileDeleteRemovesOnlyTheLink();
    void checksRefuseBeforeAnyStatement_data();
    void checksRefuseBeforeAnyStatement();
    void levelTreeRead();
    void levelSave();
    void levelDeleteTakesTheSubtree();
};

void TestDBObjectsGroups::groupsRead_data()
{
    QTest::addColumn<bool>("readProfiles");
    QTest::newRow("with children") << true;
    QTest::newRow("without children") << false;
}

// Runs once with children read and once without.
void TestDBObjectsGroups::groupsRead()
{
    QFETCH(bool, readProfiles);
    TQmTestDatabase db;
    db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'Звёздочки')");
    db.Exec("INSERT INTO d_group (idg, title) VALUES (2, 'Солнышко')");
    AddProfile(db, 11, QStringLiteral("Иванова"), QStringLiteral("Маша"), {1, 2});
    AddProfile(db, 12, QStringLiteral("Петров"), QStringLiteral("Петя"), {1});
    TQmRecordingPresenter presenter;

    TQmGroupList groups;
    // A group already in the list before the read shows that the read appends to the list and does
    // not replace it.
    groups.Add(std::make_unique<TQmGroup>())->SetAsString(QStringLiteral("TITLE"), "kept");
    QVERIFY(TDBGroupsReadCmd::Execute(&groups, readProfiles));
    // Three groups: the kept one and the two stored ones.
    QCOMPARE(groups.Count(), 3);
    QCOMPARE(groups.First()->GetAsString(QStringLiteral("TITLE")), QStringLiteral("kept"));

    const QList<QPair<int, QString>> expected = {{1, QStringLiteral("Звёздочки")},
                                                 {2, QStringLiteral("Солнышко")}};
    for (const auto& [id, title] : expected) {
        // Groups are looked up by ID, because the order in which they are read is not checked.
        const TQmGroup* group = groups.FindByValue(kId, QString::number(id));
        QVERIFY(group);
        QCOMPARE(group->GetAsString(QStringLiteral("TITLE")), title);
        // Each group that is read records whether its children were read.
        QCOMPARE(group->GetAsBoolean(QStringLiteral("READ_PROFILES")), readProfiles);
        QStringList children;
        for (const TQmProfile* child : group->Profiles) {
            // Each child carries the ID of the group it was read through, and its TITLE is the
            // name that FullName builds.
            QCOMPARE(child->GetAsInteger(QStringLiteral("GROUP_ID")), id);
            QCOMPARE(child->GetAsString(QStringLiteral("TITLE")), child->FullName());
            children << child->GetAsString(kId) + QLatin1Char(' ') +
                            child->GetAsString(QStringLiteral("FIRST_NAME"));
        }
        // Sorted, because the order in which children come back is not checked.
        children.sort();
        // Child 11 is in both groups, and child 12 only in group 1.
        const QStringList all =
            id == 1 ? QStringList{"11 Маша", "12 Петя"} : QStringList{"11 Маша"};
        QCOMPARE(children, readProfiles ? all : QStringList{});
    }
    QVERIFY(presenter.Shown.isEmpty());
}

void TestDBObjectsGroups::groupSaveWithProfiles()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    TQmGroup group;
    group.SetAsInteger(kId, 5);
    // 2600 characters. The check below shows that the save keeps 2500 of them.
    group.SetAsString(QStringLiteral("TITLE"), QString(2600, QChar(0x0416)));
    // With SAVE_PROFILES set, the group save also saves every profile in Profiles through
    // TDBProfileSaveCmd.
    group.SetAsBoolean(QStringLiteral("SAVE_PROFILES"), true);
    // Child 23 links to a group that does not exist.
    for (const auto& [id, groupId] : QList<QPair<int, int>>{{21, 5}, {0, 5}, {23, 999}, {22, 5}})
        NewProfile(group.Profiles, id, QStringLiteral("Ребёнок"))
            ->SetAsInteger(QStringLiteral("GROUP_ID"), groupId);

    // The group and its children are one action: the child without ID is
    // refused by its own save (one box), and nothing of the group is stored.
    QVERIFY(!TDBGroupSaveCmd::Execute(&group));
    // Only one message is shown, although child 23 is invalid too, so the save stops at the first
    // child that fails.
    QCOMPARE(presenter.Shown.size(), 1);
    QVERIFY(
        presenter.Shown[0].Text.startsWith(QStringLiteral("Ошибка в классе TDBProfileSaveCmd ")));
    QVERIFY(presenter.Shown[0].Text.endsWith(QStringLiteral("Не задан ID для профайла")));
    // Adds the row counts of the three tables in one query over the single-row rdb$database. A sum
    // of 0 means the group, child 21 and all links were undone.
    QCOMPARE(db.Value("SELECT (SELECT COUNT(*) FROM d_group) + (SELECT COUNT(*) FROM d_profile) "
                      "+ (SELECT COUNT(*) FROM d_group_2_profile) FROM rdb$database")
                 .toInt(),
             0);
    // Without it, the child whose link names no group fails the same way.
    group.Profiles.Delete(1);
    // Reset clears the recorded boxes, so the next check counts only this save.
    presenter.Reset();
    QVERIFY(!TDBGroupSaveCmd::Execute(&group));
    // A link to a group that does not exist gives MissingReferenceText after the command's prefix.
    QCOMPARE(presenter.Texts(), QStringList{QStringLiteral("Ошибка в классе TDBProfileSaveCmd ") +
                                            MissingReferenceText});
    // No profile remains, not even child 21, which comes before the failing child.
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 0);
    // Without both, the group is stored with its two children.
    group.Profiles.Delete(1);
    // Children 21 and 22 remain. The second Delete(1) removed child 23, which had moved to index 1
    // after the first.
    QVERIFY(TDBGroupSaveCmd::Execute(&group));
    // The stored title is 2500 characters long.
    QCOMPARE(db.Rows("SELECT idg, CHAR_LENGTH(title) FROM d_group"), (TRows{{5, 2500}}));
    QCOMPARE(db.Rows("SELECT group_id, profile_id FROM d_group_2_profile ORDER BY profile_id"),
             (TRows{{5, 21}, {5, 22}}));
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 2);

    TQmGroup read;
    read.SetAsInteger(kId, 5);
    read.SetAsBoolean(QStringLiteral("READ_PROFILES"), true);
    // The read returns both children and the shortened title.
    QVERIFY(TDBGroupReadCmd::Execute(&read));
    QCOMPARE(read.Profiles.Count(), 2);
    QCOMPARE(read.GetAsString(QStringLiteral("TITLE")), QString(2500, QChar(0x0416)));
}

void TestDBObjectsGroups::groupSaveInTheCallersTransaction()
{
    TQmTestDatabase db;
    TQmGroup group;
    group.SetAsInteger(kId, 5);
    group.SetAsBoolean(QStringLiteral("SAVE_PROFILES"), true);
    NewProfile(group.Profiles, 21, QStringLiteral("Ребёнок"))
        ->SetAsString(QStringLiteral("GROUP_ID"), QStringLiteral("5"));
    {
        // A transaction owned by the test. Passing it makes the command do its work inside it.
        TFbTransaction caller(DefaultDatabase);
        QVERIFY(TDBGroupSaveCmd::Execute(&group, &caller));
        // The command leaves the caller's transaction open and does not commit it.
        QVERIFY(caller.InTransaction());
        // Rolling back removes the group together with its child and its link, as the next check
        // shows.
        caller.Rollback();
    }
    // The children were part of the caller's unit of work.
    QCOMPARE(db.Value("SELECT (SELECT COUNT(*) FROM d_group) + (SELECT COUNT(*) FROM d_profile) "
                      "+ (SELECT COUNT(*) FROM d_group_2_profile) FROM rdb$database")
                 .toInt(),
             0);
}

void TestDBObjectsGroups::groupDeleteKeepsTheChildren()
{
    TQmTestDatabase db;
    db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'A')");
    db.Exec("INSERT INTO d_group (idg, title) VALUES (2, 'B')");
    AddProfile(db, 11, QStringLiteral("Иванова"), QStringLiteral("Маша"), {1, 2});
    TQmGroup group;
    group.SetAsInteger(kId, 1);
    // Deleting group 1 removes the group row and its link row. The profile and its link to group 2
    // stay.
    QVERIFY(TDBGroupDelCmd::Execute(&group));
    QCOMPARE(db.Rows("SELECT idg FROM d_group"), (TRows{{2}}));
    QCOMPARE(db.Rows("SELECT idp FROM d_profile"), (TRows{{11}}));
    QCOMPARE(db.Rows("SELECT group_id FROM d_group_2_profile"), (TRows{{2}}));
}

void TestDBObjectsGroups::profileSaveAndRead_data()
{
    QTest::addColumn<QString>("born"); // empty: no birth date
    QTest::addColumn<QString>("groupId");
    QTest::addColumn<TRows>("links");

    // 29 February of a leap year, to show that the date survives the save and the read exactly.
    // The child is linked to group 3.
    QTest::newRow("born, in a group") << "29.02.2020"
                                      << "3" << TRows{{3, 40}};
    // An empty GROUP_ID stores no link row.
    QTest::newRow("no birth date, no group") << ""
                                             << "" << TRows{};
}

void TestDBObjectsGroups::profileSaveAndRead()
{
    QFETCH(QString, born);
    QFETCH(QString, groupId);
    TQmTestDatabase db;
    db.Exec("INSERT INTO d_group (idg, title) VALUES (3, 'C')");
    TQmRecordingPresenter presenter;
    TQmProfile profile;
    profile.SetAsInteger(kId, 40);
    profile.SetAsString(QStringLiteral("GROUP_ID"), groupId);
    // 60 characters, read back as 50.
    profile.SetAsString(QStringLiteral("LAST_NAME"), QString(60, QChar(0x0424)));
    profile.SetAsString(QStringLiteral("FIRST_NAME"), QStringLiteral("Аня"));
    // 3600 characters, read back as 3500.
    profile.SetAsString(QStringLiteral("INFO"), QString(3600, QLatin1Char('i')));
    // 14 characters, read back as the first 10.
    profile.SetAsString(QStringLiteral("SECRET_KEY"), QStringLiteral("пароль-длинный"));
    profile.SetAsString(QStringLiteral("BORN"), born);

    QVERIFY(TDBProfileSaveCmd::Execute(&profile));
    // Saving the same profile a second time still leaves one profile row and at most one link.
    QVERIFY(TDBProfileSaveCmd::Execute(&profile));
    QTEST(db.Rows("SELECT group_id, profile_id FROM d_group_2_profile"), "links");
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 1);

    TQmProfile read;
    read.SetAsInteger(kId, 40);
    QVERIFY(TDBProfileReadCmd::Execute(&read));
    QCOMPARE(read.GetAsString(QStringLiteral("LAST_NAME")), QString(50, QChar(0x0424)));
    QCOMPARE(read.GetAsString(QStringLiteral("FIRST_NAME")), QStringLiteral("Аня"));
    // MIDDLE_NAME was never set, and the read does not add it.
    QVERIFY(!read.HasName(QStringLiteral("MIDDLE_NAME")));
    QCOMPARE(read.GetAsString(QStringLiteral("INFO")), QString(3500, QLatin1Char('i')));
    QCOMPARE(read.GetAsString(QStringLiteral("SECRET_KEY")), QStringLiteral("пароль-дли"));
    // TITLE puts a space after the last name and after the first name. With no middle name it
    // therefore ends in a space: 50 × Ф, " Аня ".
    QCOMPARE(read.GetAsString(QStringLiteral("TITLE")),
             QString(50, QChar(0x0424)) + QStringLiteral(" Аня "));
    if (born.isEmpty()) {
        // Without a birth date, the value read back is at or below NoDate.
        QVERIFY(read.GetAsDateTime(QStringLiteral("BORN")) <= NoDate);
    } else {
        TDateTime expected = 0;
        // The expected date is parsed with the same TryStrToDateTime, so the comparison can be
        // exact.
        QVERIFY(TryStrToDateTime(born, expected));
        QCOMPARE(read.GetAsDateTime(QStringLiteral("BORN")), expected);
    }
    QVERIFY(presenter.Shown.isEmpty());
}

void TestDBObjectsGroups::profileWithAFailingLinkIsNotStored()
{
    TQmTestDatabase db;
    TQmRecordingPresenter presenter;
    TQmProfile profile;
    profile.SetAsInteger(kId, 40);
    profile.SetAsString(QStringLiteral("LAST_NAME"), QStringLiteral("Сидоров"));
    // No group 999 exists, so storing the link fails.
    profile.SetAsInteger(QStringLiteral("GROUP_ID"), 999); // no such group
    QVERIFY(!TDBProfileSaveCmd::Execute(&profile));
    QCOMPARE(presenter.Shown.size(), 1);
    QVERIFY(presenter.Shown.first().Text.startsWith(
        QStringLiteral("Ошибка в классе TDBProfileSaveCmd ")));
    // The failed link undoes the profile row as well.
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 0);
}

void TestDBObjectsGroups::profileDeleteRemovesOnlyTheLink()
{
    TQmTestDatabase db;
    BuildAnswer(db);
    db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'A')");
    db.Exec("INSERT INTO d_group (idg, title) VALUES (2, 'B')");
    AddProfile(db, 11, QStringLiteral("Иванова"), QStringLiteral("Маша"), {1, 2});
    // A chosen-answer row of child 11 that the delete must leave alone.
    db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
            "VALUES (7, 11, 1)");
    TQmRecordingPresenter presenter;

    TQmProfile child;
    child.SetAsInteger(kId, 11);
    // GROUP_ID names the group the child is removed from.
    child.SetAsInteger(QStringLiteral("GROUP_ID"), 1);
    QVERIFY(TDBProfileDelCmd::Execute(&child));
    // Only the link to group 1 is gone. The link to group 2 stays.
    QCOMPARE(db.Rows("SELECT group_id, profile_id FROM d_group_2_profile"), (TRows{{2, 11}}));
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_ctrl_2_prof_2_answ").toInt(), 1);

    // The group no longer lists the child; the child is still found by ID.
    TQmGroup group;
    group.SetAsInteger(kId, 1);
    group.SetAsBoolean(QStringLiteral("READ_PROFILES"), true);
    QVERIFY(TDBGroupReadCmd::Execute(&group));
    QCOMPARE(group.Profiles.Count(), 0);
    TQmProfile found;
    found.SetAsInteger(kId, 11);
    // The profile row itself stays and still reads.
    QVERIFY(TDBProfileReadCmd::Execute(&found));
    QCOMPARE(found.GetAsString(QStringLiteral("TITLE")), QStringLiteral("Иванова Маша "));

    // A profile without a stored row still gets its TITLE.
    TQmProfile missing;
    missing.SetAsInteger(kId, 77);
    missing.SetAsString(QStringLiteral("FIRST_NAME"), QStringLiteral("Оля"));
    // Reading an ID with no stored row still succeeds. TITLE is built from the fields already set:
    // an empty last name, "Оля" and an empty middle name.
    QVERIFY(TDBProfileReadCmd::Execute(&missing));
    QCOMPARE(missing.GetAsString(QStringLiteral("TITLE")), QStringLiteral(" Оля "));
    QVERIFY(presenter.Shown.isEmpty());
}

void TestDBObjectsGroups::checksRefuseBeforeAnyStatement_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("groupId");
    QTest::addColumn<QString>("message");

    // Each row gives the command, the ID and GROUP_ID to set, and the text the message must end
    // with.
    QTest::newRow("group save") << "TDBGroupSaveCmd"
                                << ""
                                << ""
                                << "TDBGroupSaveCmd. Не определен ID для группы";
    QTest::newRow("group delete") << "TDBGroupDelCmd"
                                  << ""
                                  << ""
                                  << "TDBGroupDelCmd. Не определен ID для группы";
    QTest::newRow("profile read") << "TDBProfileReadCmd"
                                  << ""
                                  << "1"
                                  << "TDBProfileReadCmd. Не задан ID для профайла";
    QTest::newRow("profile save") << "TDBProfileSaveCmd"
                                  << ""
                                  << "1"
                                  << "TDBProfileSaveCmd. Не задан ID для профайла";
    // With both ID and GROUP_ID empty, the delete reports the ID, so the ID is checked first.
    QTest::newRow("profile delete, ID first") << "TDBProfileDelCmd"
                                              << ""
                                              << ""
                                              << "TDBProfileDelCmd. Не задан ID для профайла";
    // With an ID but no GROUP_ID, the delete is refused as well.
    QTest::newRow("profile delete without group") << "TDBProfileDelCmd"
                                                  << "11"
                                                  << ""
                                                  << "TDBProfileDelCmd. Не задан GROUP_ID";
    QTest::newRow("level save") << "TDBControlSaveCmd"
                                << ""
                                << ""
                                << "TDBControlSaveCmd. Не определен ID";
    // An ID of 0 counts as no ID for a level.
    QTest::newRow("level save with 0") << "TDBControlSaveCmd"
                                       << "0"
                                       << ""
                                       << "TDBControlSaveCmd. Не определен ID";
}

void TestDBObjectsGroups::checksRefuseBeforeAnyStatement()
{
    QFETCH(QString, command);
    QFETCH(QString, id);
    QFETCH(QString, groupId);
    QFETCH(QString, message);
    TQmTestDatabase db;
    db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'A')");
    AddProfile(db, 11, QStringLiteral("Иванова"), QStringLiteral("Маша"), {1});
    // One string lists every group, profile and link row plus the number of levels. Comparing it
    // before and after shows that the refused command changed nothing.
    const QString contents =
        QStringLiteral("SELECT (SELECT LIST(idg || title) FROM d_group) || '|' || "
                       "(SELECT LIST(idp || last_name) FROM d_profile) || '|' || "
                       "(SELECT LIST(group_id || '-' || profile_id) FROM d_group_2_profile) || "
                       "'|' || (SELECT COUNT(*) FROM d_control) FROM rdb$database");
    const QString before = db.Value(contents).toString();
    TQmRecordingPresenter presenter;

    TQmGroup group;
    TQmProfile profile;
    TQmControl level;
    // All three objects get the same fields, so in each row only the ID or GROUP_ID that the row
    // leaves empty is missing.
    for (TQmObject* object : std::initializer_list<TQmObject*>{&group, &profile, &level}) {
        object->SetAsString(kId, id);
        object->SetAsString(QStringLiteral("GROUP_ID"), groupId);
        object->SetAsString(QStringLiteral("TITLE"), QStringLiteral("новое"));
        object->SetAsString(QStringLiteral("LAST_NAME"), QStringLiteral("новое"));
    }
    bool result = true;
    if (command == "TDBGroupSaveCmd")
        result = TDBGroupSaveCmd::Execute(&group);
    else if (command == "TDBGroupDelCmd")
        result = TDBGroupDelCmd::Execute(&group);
    else if (command == "TDBProfileReadCmd")
        result = TDBProfileReadCmd::Execute(&profile);
    else if (command == "TDBProfileSaveCmd")
        result = TDBProfileSaveCmd::Execute(&profile);
    else if (command == "TDBProfileDelCmd")
        result = TDBProfileDelCmd::Execute(&profile);
    else if (command == "TDBControlSaveCmd")
        result = TDBControlSaveCmd::Execute(&level);
    else
        QFAIL("unknown command");
    QVERIFY(!result);
    QCOMPARE(presenter.Shown.size(), 1);
    const QString text = presenter.Shown.first().Text;
    // The message starts with "Ошибка в классе", the command name and a space, and it ends with a
    // space and the row's text.
    QVERIFY2(text.startsWith(QStringLiteral("Ошибка в классе ") + command + QLatin1Char(' ')),
             qPrintable(text));
    QVERIFY2(text.endsWith(QLatin1Char(' ') + message), qPrintable(text));
    QCOMPARE(db.Value(contents).toString(), before);
}

void TestDBObjectsGroups::levelTreeRead()
{
    TQmTestDatabase db;
    // Top levels stored with a NULL and with a 0 parent; siblings by position.
    const TRows levels = {{1, QVariant(), 200}, {2, 0, 100}, {3, 2, 200},
                          {4, 2, 100},          {5, 4, 100}, {6, 9, 100}};
    // Level 1 has a NULL parent and level 2 a 0 parent. Levels 3 and 4 are children of 2, level 5
    // is a child of 4, and level 6 names parent 9, which is not a level.
    for (const QVariantList& level : levels)
        db.Exec("INSERT INTO d_control (idc, title, idc_parent, order_position) "
                "VALUES (:c, :t, :p, :o)",
                {level[0], QStringLiteral("Уровень ") + level[0].toString(), level[1], level[2]});
    TQmRecordingPresenter presenter;

    TQmControlList tree;
    QVERIFY(TDBControlsReadCmd::Execute(&tree, 0));
    // Levels 1 and 2 are both top levels. Level 2 comes first, with position 100 against 200, and
    // inside it level 4 (100) comes before level 3 (200). Level 6 does not appear, because its
    // parent is not in the tree.
    QCOMPARE(TreeText(tree, nullptr), QStringLiteral("2(4(5),3),1"));
    // Items(1) is the second top level, which is level 1.
    QCOMPARE(tree.Items(1)->GetAsString(QStringLiteral("TITLE")), QStringLiteral("Уровень 1"));

    // A read appends to what the list holds.
    QVERIFY(TDBControlsReadCmd::Execute(&tree, 0));
    // The second read appends a full second copy of the tree after the first.
    QCOMPARE(TreeText(tree, nullptr), QStringLiteral("2(4(5),3),1,2(4(5),3),1"));
    QVERIFY(presenter.Shown.isEmpty());
}

void TestDBObjectsGroups::levelSave()
{
    TQmTestDatabase db;
    BuildAnswer(db);
    // Chosen-answer rows for levels 1 to 4 exist before the save.
    for (int level : {1, 2, 3, 4})
        db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
                "VALUES (:c, 9, 1)",
                {level});
    TQmRecordingPresenter presenter;

    // 1 > 2 > 3, and 4 beside 1; the tree is saved from level 1 and from 4.
    TQmControlList tree;
    // The top level has no ORDER_POSITION set, and it is stored as 0.
    TQmControl* top = NewLevel(tree, nullptr, 1);
    // Both values are longer than what is stored: the title keeps 2500 characters and the
    // description 3500.
    top->SetAsString(QStringLiteral("TITLE"), QString(2600, QLatin1Char('t')));
    top->SetAsString(QStringLiteral("DESCRIPTION"), QString(3600, QLatin1Char('d')));
    TQmControl* middle = NewLevel(top->Controls, top, 2);
    middle->SetAsInteger(QStringLiteral("ORDER_POSITION"), 100);
    NewLevel(middle->Controls, middle, 3)->SetAsInteger(QStringLiteral("ORDER_POSITION"), 100);
    NewLevel(tree, nullptr, 4)->SetAsInteger(QStringLiteral("ORDER_POSITION"), 200);
    // Only the top levels are saved, yet rows for levels 2 and 3 appear, so a save also stores
    // child levels. The second pass saves levels that already exist and still leaves one row for
    // each.
    for (int pass = 0; pass < 2; ++pass)
        for (TQmControl* level : tree)
            QVERIFY(TDBControlSaveCmd::Execute(level));

    // Top levels are stored with 0 as their parent.
    QCOMPARE(
        db.Rows("SELECT idc, idc_parent, order_position, CHAR_LENGTH(title), "
                "CHAR_LENGTH(description) FROM d_control ORDER BY idc"),
        (TRows{{1, 0, 0, 2500, 3500}, {2, 1, 100, 0, 0}, {3, 2, 100, 0, 0}, {4, 0, 200, 0, 0}}));
    // Levels with child levels hold no chosen answers.
    QCOMPARE(db.Rows("SELECT control_id FROM d_ctrl_2_prof_2_answ ORDER BY 1"), (TRows{{3}, {4}}));

    TQmControlList read;
    QVERIFY(TDBControlsReadCmd::Execute(&read, 0));
    // Reading the saved rows gives the same shape as the tree that was saved.
    QCOMPARE(TreeText(read, nullptr), QStringLiteral("1(2(3)),4"));
    QVERIFY(presenter.Shown.isEmpty());
}

void TestDBObjectsGroups::levelDeleteTakesTheSubtree()
{
    TQmTestDatabase db;
    BuildAnswer(db);
    for (const QVariantList& level :
         TRows{{1, 0, 100}, {2, 1, 100}, {3, 2, 100}, {4, 2, 200}, {5, 0, 200}})
        db.Exec("INSERT INTO d_control (idc, idc_parent, order_position) VALUES (:c, :p, :o)",
                level);
    db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
            "VALUES (3, 9, 1)");
    TQmControlList tree;
    QVERIFY(TDBControlsReadCmd::Execute(&tree, 0));
    QCOMPARE(TreeText(tree, nullptr), QStringLiteral("1(2(3,4)),5"));

    // Deleting level 1 removes its child levels 2, 3 and 4 but keeps level 5.
    QVERIFY(TDBControlDelCmd::Execute(tree.First()));
    QCOMPARE(db.Rows("SELECT idc FROM d_control"), (TRows{{5}}));
    // The chosen-answer row of level 3 stays after its level is deleted.
    QCOMPARE(db.Rows("SELECT control_id FROM d_ctrl_2_prof_2_answ"), (TRows{{3}}));
}

QM_TEST_MAIN(TestDBObjectsGroups)
#include "tst_uDBObjectsGroups.moc"
