// The group dialog on a fixture database: when OK may be pressed, the title
// stored as typed, the identifier of a new group drawn before any child is
// copied and that of an existing group kept, and the children of another
// group linked without the ones both groups share.

#include "app/profiles/ufGroupParams.h"
#include "foundation/uDBObjectsGroups.h"
#include "tests/app/support/QmProfilesFixture.h"
#include "tests/support/QmTestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These are the field names that the group and profile objects are read and written by.
const QString ID = QStringLiteral("ID");
const QString TITLE = QStringLiteral("TITLE");

// Runs the dialog on Group, with Groups as the list it may copy from. The result is the dialog's
// own result, DialogLeftOpen if Act left the dialog open, or -1 if no dialog came up.
int Edit(TQmGroup& Group, TQmGroupList& Groups, const std::function<void(TfGroupParams&)>& Act)
{
    return RunModal<TfGroupParams>([&] { return TfGroupParams::Execute(&Group, &Groups); }, Act);
}

void PressOK(TfGroupParams& Dialog)
{
    // This is a real mouse click, so a disabled OK does nothing and the dialog stays open for
    // RunModal to close.
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
}

// Groups 1 "Солнышко" (children 1, 2) and 2 "Звездочка" (children 2, 3, 4).
void BuildGroups(const TQmTestDatabase& Db)
{
    Db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'Солнышко')");
    Db.Exec("INSERT INTO d_group (idg, title) VALUES (2, 'Звездочка')");
    // Each row binds in order to the two named parameters: the ID, then the last name.
    const QList<QVariantList> children = {
        {1, "Яковлева"}, {2, "Абрамов"}, {3, "Волков"}, {4, "Гусева"}};
    for (const QVariantList& c : children)
        Db.Exec("INSERT INTO d_profile (idp, last_name) VALUES (:i, :l)", c);
    // Child 2 is linked to both groups, and the copy tests rely on that overlap.
    for (const QVariantList& link : QList<QVariantList>{{1, 1}, {1, 2}, {2, 2}, {2, 3}, {2, 4}})
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (:g, :p)", link);
}

// The IDs keep list order, so comparisons check order as well as membership.
QStringList Ids(const TQmObjectList& List)
{
    QStringList ids;
    for (const TQmObject* object : List)
        ids.append(object->GetAsString(ID));
    return ids;
}

} // namespace

class TestGroupParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okNeedsATitle_data();
    void okNeedsATitle();
    void newGroupDrawsItsIdBeforeCopying();
    void existingGroupLinksOnlyTheOtherChildren();
    void chosenNothingCopiesNothing();
};

void TestGroupParams::okNeedsATitle_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "    " << false;
    // The title with blanks around it is accepted and then stored untrimmed, as the check against
    // typed shows.
    QTest::newRow("blanks around a word") << "  Солнышко " << true;
}

void TestGroupParams::okNeedsATitle()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    TQmProfilesTerms terms;
    TQmTestDatabase db;
    TQmRecordingPresenter boxes;
    TQmGroupList groups;
    // A group that already has an ID stands for an existing group, and its ID must come through
    // the dialog unchanged.
    TQmGroup* group = groups.Add(std::make_unique<TQmGroup>());
    group->SetAsInteger(ID, 7);
    // It starts opposite to the expected value, so the comparison fails if Act never ran.
    bool okEnabled = !enabled;
    QString caption;
    const int result = Edit(*group, groups, [&](TfGroupParams& D) {
        caption = D.windowTitle();
        D.eTitle->setText(typed);
        okEnabled = D.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled();
        PressOK(D);
    });
    QCOMPARE(caption, QStringLiteral("Группа"));
    QCOMPARE(okEnabled, enabled);
    QCOMPARE(result, enabled ? mrOk : DialogLeftOpen);
    // When OK is refused nothing is written, so TITLE stays empty.
    QCOMPARE(group->GetAsString(TITLE), enabled ? typed : QString());
    QCOMPARE(group->GetAsString(ID), QStringLiteral("7"));
}

void TestGroupParams::newGroupDrawsItsIdBeforeCopying()
{
    TQmProfilesTerms terms;
    TQmTestDatabase db;
    BuildGroups(db);
    // With the restart at 40, the next group ID drawn is 41, which the checks below expect.
    db.Exec("ALTER SEQUENCE GEN_D_GROUP_ID RESTART WITH 40");
    TQmRecordingPresenter boxes;
    TQmGroupList groups;
    // With false the groups are read without their children, unlike in the two tests below.
    TDBGroupsReadCmd::Execute(&groups, false);
    auto group = std::make_unique<TQmGroup>();
    QStringList offered;
    bool comboShownAtFirst = true;
    QString copyCaption;
    const int result = Edit(*group, groups, [&](TfGroupParams& D) {
        // The group combo starts hidden and is shown once the copy box is ticked.
        comboShownAtFirst = !D.cbGroups->isHidden();
        copyCaption = D.chkCopyProfiles->text();
        for (int i = 0; i < D.cbGroups->count(); ++i)
            offered.append(D.cbGroups->itemText(i));
        D.eTitle->setText(QStringLiteral("Ромашка"));
        D.chkCopyProfiles->click();
        // The group is picked by title, so the test does not depend on the combo's order.
        D.cbGroups->setCurrentIndex(D.cbGroups->findText(QStringLiteral("Звездочка")));
        PressOK(D);
    });
    QCOMPARE(result, mrOk);
    QVERIFY(!comboShownAtFirst);
    QCOMPARE(copyCaption, QStringLiteral("Скопировать список детей из ГРУППЫ"));
    QCOMPARE(offered, QStringList({"Солнышко", "Звездочка"}));
    // An ID of 41 shows that the ID was drawn from the sequence when OK was pressed.
    QCOMPARE(group->GetAsString(ID), QStringLiteral("41"));
    // All three children of the other group are copied in its order. Each one carries the new ID
    // as GROUP_ID, which could only be set after the ID was drawn.
    QCOMPARE(Ids(group->Profiles), QStringList({"2", "3", "4"}));
    for (const TQmProfile* child : group->Profiles)
        QCOMPARE(child->GetAsString(QStringLiteral("GROUP_ID")), QStringLiteral("41"));
    // The flag is set because children were copied. chosenNothingCopiesNothing checks that it
    // stays absent otherwise.
    QVERIFY(group->GetAsBoolean(QStringLiteral("SAVE_PROFILES")));
    // Nothing is stored by the dialog itself.
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_group").toInt(), 2);
}

void TestGroupParams::existingGroupLinksOnlyTheOtherChildren()
{
    TQmProfilesTerms terms;
    TQmTestDatabase db;
    BuildGroups(db);
    TQmRecordingPresenter boxes;
    TQmGroupList groups;
    // Both groups hold their children already, as the tab's lists do.
    TDBGroupsReadCmd::Execute(&groups, true);
    TQmGroup* sun = groups.Items(0);
    TQmGroup* star = groups.Items(1);
    QCOMPARE(sun->GetAsString(TITLE), QStringLiteral("Солнышко"));
    const int result = Edit(*sun, groups, [&](TfGroupParams& D) {
        D.chkCopyProfiles->click();
        // Index 0 must be "Звездочка", since its children 3 and 4 are the ones added. So the
        // edited group is not offered in its own combo.
        D.cbGroups->setCurrentIndex(0);
        PressOK(D);
    });
    QCOMPARE(result, mrOk);
    QCOMPARE(sun->GetAsString(ID), QStringLiteral("1"));
    // Child 2 is in both: only 3 and 4 are added; the source list is as read.
    QCOMPARE(Ids(sun->Profiles), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(Ids(star->Profiles), QStringList({"2", "3", "4"}));
    // Saving links children 3 and 4 to group 1 without creating profiles: there are four links and
    // still four profiles.
    QVERIFY(TDBGroupSaveCmd::Execute(sun));
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_group_2_profile WHERE group_id = 1").toInt(), 4);
    QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 4);
}

void TestGroupParams::chosenNothingCopiesNothing()
{
    TQmProfilesTerms terms;
    TQmTestDatabase db;
    BuildGroups(db);
    TQmRecordingPresenter boxes;
    TQmGroupList groups;
    TDBGroupsReadCmd::Execute(&groups, true);
    TQmGroup* sun = groups.Items(0);
    const int result = Edit(*sun, groups, [&](TfGroupParams& D) {
        // The box is ticked but no group is chosen.
        D.chkCopyProfiles->click();
        PressOK(D);
    });
    QCOMPARE(result, mrOk);
    QCOMPARE(Ids(sun->Profiles), QStringList({"1", "2"}));
    // With no source group, nothing is added and SAVE_PROFILES is never set.
    QVERIFY(!sun->HasName(QStringLiteral("SAVE_PROFILES")));
}

QM_TEST_MAIN(TestGroupParams)
#include "tst_ufGroupParams.moc"
