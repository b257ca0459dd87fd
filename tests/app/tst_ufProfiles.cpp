// The profiles tab on a fixture database: the groups and the children of the
// focused group in order, with their columns; adding, editing and deleting
// groups and children (rows, order, focus, the database); a child removed
// from one group stays in the other; the last group deleted; saves and
// deletes the database refuses leave the rows as stored; popups by row
// class; the enabling of every action; plain-text hints; the tab in the main
// window.

#include "app/profiles/ufGroupParams.h"
#include "app/profiles/ufProfileParams.h"
#include "app/profiles/ufProfiles.h"
#include "app/shell/ufMainViews.h"
#include "foundation/uQmGlobalsShortCuts.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"
#include "reports/uQmDocumentPresenter.h"
#include "tests/app/support/QmProfilesFixture.h"
#include "tests/support/QmTestDatabase.h"

#include "foundation/uDBObjectsStoredRow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// Key of the id field on group and profile objects.
const QString ID = QStringLiteral("ID");

// Groups 1 "Солнышко" (children 1, 2, 3), 2 "Звездочка" (children 2, 4) and
// 3 "Ромашка" (none). Child 2 is born 14.03.2018, child 1 has an info text.
void BuildFixture(const TQmTestDatabase& Db)
{
    // Each entry holds an id and a title, which bind to :i and :t in that order.
    const QList<QVariantList> groups = {{1, "Солнышко"}, {2, "Звездочка"}, {3, "Ромашка"}};
    for (const QVariantList& g : groups)
        Db.Exec("INSERT INTO d_group (idg, title) VALUES (:i, :t)", g);
    // Child 1's info holds HTML markup, which hintsArePlainText checks in the tooltip.
    const QList<QVariantList> children = {{1, "Яковлева", "Анна", "<b>Левша</b>"},
                                          {2, "Абрамов", "Борис", QVariant()},
                                          {3, "Волков", "Егор", QVariant()},
                                          {4, "Гусева", "Дарья", QVariant()}};
    for (const QVariantList& c : children)
        Db.Exec("INSERT INTO d_profile (idp, last_name, first_name, info) "
                "VALUES (:i, :l, :f, :n)",
                c);
    // Only child 2 has a real birth date.
    Db.Exec("UPDATE d_profile SET born = '2018-03-14' WHERE idp = 2");
    // The others have none, stored as the program stores none.
    Db.Exec("UPDATE d_profile SET born = '0100-01-01' WHERE idp <> 2");
    // Group 1 holds children 1, 2 and 3 and group 2 holds children 2 and 4, so child 2 is in both
    // groups and group 3 has none.
    for (const QVariantList& link : QList<QVariantList>{{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 4}})
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (:g, :p)", link);
    // Restarting the generators at 100 puts new ids above the fixture's own; the tests expect the
    // first new group and the first new child to get 101.
    Db.Exec("ALTER SEQUENCE GEN_D_GROUP_ID RESTART WITH 100");
    Db.Exec("ALTER SEQUENCE GEN_D_PROFILE_ID RESTART WITH 100");
}

// A trigger that refuses every Event ("INSERT", "UPDATE", "DELETE") on Table.
void Refuse(const TQmTestDatabase& Db, const QString& Table, const QString& Event)
{
    // The counter is static, so it counts across every call in the process: it gives each trigger
    // its own name, and the exception is created only on the first call.
    static int count = 0;
    if (count == 0)
        Db.Exec("CREATE EXCEPTION e_refused 'refused'");
    ++count;
    // .arg(count) fills %1 first, then arg(Table, Event) fills %2 and %3; a first call with
    // d_group and INSERT gives trigger t_refuse_1 FOR d_group ACTIVE BEFORE INSERT, which raises
    // e_refused and so makes the statement fail.
    Db.Exec(QStringLiteral("CREATE TRIGGER t_refuse_%1 FOR %2 ACTIVE BEFORE %3 AS "
                           "BEGIN EXCEPTION e_refused; END")
                .arg(count)
                .arg(Table, Event));
}

// Returns the text of the focused row in Column, or "(none)" when no row has focus, so a failed
// comparison shows that case plainly.
QString Focused(TQmTreeView* Tree, int Column)
{
    TQmTreeNode* node = Tree->FocusedNode();
    return node ? Tree->Text(node, Column) : QStringLiteral("(none)");
}

// Runs Action; the modal TDialog it opens gets Act.
template <class TDialog> bool WithDialog(QAction* Action, const std::function<void(TDialog&)>& Act)
{
    // QAction::trigger returns nothing, so the starter returns 0; the result is true when RunModal
    // passes that 0 back.
    return RunModal<TDialog>(
               [Action] {
                   Action->trigger();
                   return 0;
               },
               Act) == 0;
}

void PressOK(QWidget& Dialog)
{
    // Finds the dialog's child button named btnOK and clicks it with the left button.
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
}

// The terms, the database and the tab.
class TFixture
{
public:
    // The extra terms go to the terms fixture; the body fills the database once every member has
    // been constructed.
    explicit TFixture(const QString& ExtraTerms = QString()) : Terms(ExtraTerms)
    {
        BuildFixture(Db);
    }
    // The tab reads the database when it opens, so a test makes its database changes before
    // calling this.
    TfProfiles* Open() { return Tab.Open(); }

    TQmProfilesTerms Terms;
    TQmTestDatabase Db;
    // Records message boxes; a test sets Answers before any action that asks a question.
    TQmRecordingPresenter Boxes;
    TQmProfilesTab Tab;
};

} // namespace

// QtTest runs each private slot below as a separate test case.
class TestProfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsGroupsAndChildren();
    void emptyTermsHideColumns();
    void addGroup();
    void editGroupCopiesChildren();
    void deleteGroup();
    void deleteTheLastGroup();
    void addProfile();
    void editProfile();
    void deleteProfileKeepsTheChildElsewhere();
    void refusedChangesLeaveTheStoredRows();
    void changedOnAnotherWorkplace();
    void popupsByRowClass();
    void actionEnabling();
    void hintsArePlainText();
    void mainWindowMakesTheTab();
    void sampleInstallation();
};

void TestProfiles::listsGroupsAndChildren()
{
    TFixture f;
    TfProfiles* v = f.Open();
    QCOMPARE(TreeColumn(v->vstGroup, 0), QStringList({"Звездочка", "Ромашка", "Солнышко"}));
    QCOMPARE(v->vstGroup->ColumnTitle(0), QStringLiteral("Группа"));
    // The first group in title order gets focus, and its children fill the second tree.
    QCOMPARE(Focused(v->vstGroup, 0), QStringLiteral("Звездочка"));
    // Group 2's children 2 and 4 are sorted by surname; column 0 numbers the rows from 1, column 4
    // shows the birth date as dd.MM.yyyy or stays blank, and column 5 shows the id.
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Гусева"}));
    QCOMPARE(TreeColumn(v->vstProfile, 0), QStringList({"1", "2"}));
    QCOMPARE(TreeColumn(v->vstProfile, 4), QStringList({"14.03.2018", ""}));
    QCOMPARE(TreeColumn(v->vstProfile, 5), QStringList({"2", "4"}));
    QVERIFY(v->vstProfile->isEnabled());

    // Finds group 1 by its id and focuses its node, which refills the child tree.
    SelectNode(v->vstGroup, FindNode(v->vstGroup, v->Groups.FindByValue(ID, "1")));
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Волков", "Яковлева"}));
    // A birth date that does not read as a date shows nothing.
    v->vstProfile->GetFirst()->Object()->SetAsString(QStringLiteral("BORN"),
                                                     QStringLiteral("вчера"));
    // Абрамов, the only child with a date, sorts first, so after this change every cell in column
    // 4 is blank.
    QCOMPARE(TreeColumn(v->vstProfile, 4), QStringList({"", "", ""}));
}

void TestProfiles::emptyTermsHideColumns()
{
    // An empty Birthday term hides column 4, and the LastName term becomes column 1's title.
    TFixture f(QStringLiteral("Birthday=\nLastName=Фамилия ребенка\n"));
    TfProfiles* v = f.Open();
    QVERIFY(!v->vstProfile->ColumnVisible(4));
    QVERIFY(v->vstProfile->ColumnVisible(5));
    QCOMPARE(v->vstProfile->ColumnTitle(1), QStringLiteral("Фамилия ребенка"));
    QCOMPARE(v->actGroupToClipbrd->text(), QStringLiteral("Скопировать ГРУППУ"));
    QCOMPARE(v->actProfilesFromClipbrd->text(), QStringLiteral("Вставить детей в ГРУППУ"));
    // Toolbar hints carry the keys of the tree below the toolbar, once, also
    // when the terms are applied again (a group paste loads the tab again).
    f.Terms.Folder.WriteFile(QStringLiteral("keys.ini"),
                             QStringLiteral("[TfProfiles]\nCtrl+P=actPrintProfiles\n"
                                            "[TfProfiles.vstGroup]\nIns=actGroupAdd\n"
                                            "[TfProfiles.vstProfile]\nIns=actProfileAdd\n"));
    // Loads the keys from the file just written into the global shortcut table.
    ShortCuts().LoadFromFile(f.Terms.Folder.File(QStringLiteral("keys.ini")));
    // The terms are applied twice to show that the keys are not appended a second time.
    v->ApplyTerms();
    v->ApplyTerms();
    // A hint is the action's text, then CR LF, then the keys in brackets.
    QCOMPARE(v->actPrintProfiles->toolTip(), QStringLiteral("Распечатать список детей\r\n(Ctrl+P)"));
    QCOMPARE(v->actGroupAdd->toolTip(), QStringLiteral("Добавить\r\n(Ins)"));
    QCOMPARE(v->actProfileAdd->toolTip(), QStringLiteral("Добавить\r\n(Ins)"));
    // Releases the global shortcuts so that later tests start without them.
    FreeShortCuts();
}

void TestProfiles::addGroup()
{
    TFixture f;
    TfProfiles* v = f.Open();
    // The dialog runs modally; the lambda types a title and presses OK.
    QVERIFY(WithDialog<TfGroupParams>(v->actGroupAdd, [](TfGroupParams& D) {
        D.eTitle->setText(QStringLiteral("Березка"));
        PressOK(D);
    }));
    // The new group is placed in title order, not at the end, and takes focus.
    QCOMPARE(TreeColumn(v->vstGroup, 0),
             QStringList({"Березка", "Звездочка", "Ромашка", "Солнышко"}));
    QCOMPARE(Focused(v->vstGroup, 0), QStringLiteral("Березка"));
    // 101 is the first value from the restarted group generator, and the database row carries the
    // same id.
    QCOMPARE(v->CurrentGroup()->GetAsString(ID), QStringLiteral("101"));
    QCOMPARE(f.Db.Value("SELECT title FROM d_group WHERE idg = 101").toString(),
             QStringLiteral("Березка"));
    // A new group has no children, but the child tree stays enabled.
    QVERIFY(v->vstProfile->TotalCount() == 0 && v->vstProfile->isEnabled());
    QCOMPARE(v->Groups.Count(), 4);

    // Cancelled: nothing is added.
    QVERIFY(WithDialog<TfGroupParams>(v->actGroupAdd, [](TfGroupParams& D) {
        D.eTitle->setText(QStringLiteral("Не нужна"));
        // The dialog is closed with mrCancel instead of OK.
        D.SetModalResult(mrCancel);
    }));
    QCOMPARE(v->Groups.Count(), 4);
    // Neither the in-memory list nor the table gained a row.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group").toInt(), 4);
}

void TestProfiles::editGroupCopiesChildren()
{
    TFixture f;
    TfProfiles* v = f.Open(); // "Звездочка" (children 2, 4) is current
    QVERIFY(WithDialog<TfGroupParams>(v->actGroupEdit, [](TfGroupParams& D) {
        D.eTitle->setText(QStringLiteral("Ясочка"));
        // Ticking the copy box adds the children of the group picked in cbGroups.
        D.chkCopyProfiles->click();
        D.cbGroups->setCurrentIndex(D.cbGroups->findText(QStringLiteral("Солнышко")));
        PressOK(D);
    }));
    // After the rename, Ясочка sorts last and keeps the focus.
    QCOMPARE(TreeColumn(v->vstGroup, 0), QStringList({"Ромашка", "Солнышко", "Ясочка"}));
    QCOMPARE(Focused(v->vstGroup, 0), QStringLiteral("Ясочка"));
    // With no active window in the test process no widget may have focus, so either state is
    // accepted.
    QVERIFY(v->vstGroup->hasFocus() || !QApplication::focusWidget());
    // Child 2 was in both: the children of both groups, each once.
    QCOMPARE(TreeColumn(v->vstProfile, 5), QStringList({"2", "3", "4", "1"}));
    // Group 2 now has links to all four children, and no child row was copied.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group_2_profile WHERE group_id = 2").toInt(), 4);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 4);
    // SAVE_PROFILES is no longer present on the group after saving.
    QVERIFY(!v->CurrentGroup()->HasName(QStringLiteral("SAVE_PROFILES")));
}

void TestProfiles::deleteGroup()
{
    TFixture f;
    TfProfiles* v = f.Open();
    // The confirmation box will be answered Yes.
    f.Boxes.Answers = {mrYes};
    v->actGroupDel->trigger();
    QCOMPARE(f.Boxes.Texts(), QStringList({"Удалить ГРУППУ \"Звездочка\"?"}));
    QCOMPARE(TreeColumn(v->vstGroup, 0), QStringList({"Ромашка", "Солнышко"}));
    // Ромашка, the first remaining title, takes focus; it has no children, so the child tree is
    // empty.
    QCOMPARE(Focused(v->vstGroup, 0), QStringLiteral("Ромашка"));
    QCOMPARE(v->vstProfile->TotalCount(), 0);
    QCOMPARE(v->Groups.Count(), 2);
    // The children stay, and child 2 in its other group.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 4);
    // Child 2 keeps only its link to group 1.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group_2_profile WHERE profile_id = 2").toInt(), 1);

    // Answered "Отмена": nothing happens.
    f.Boxes.Answers = {mrCancel};
    v->actGroupDel->trigger();
    QCOMPARE(v->Groups.Count(), 2);
}

void TestProfiles::deleteTheLastGroup()
{
    TFixture f;
    // Leaves only group 1, with its three children.
    f.Db.Exec("DELETE FROM d_group WHERE idg <> 1");
    TfProfiles* v = f.Open();
    QCOMPARE(v->vstProfile->TotalCount(), 3);
    f.Boxes.Answers = {mrYes};
    v->actGroupDel->trigger();
    QCOMPARE(v->vstGroup->TotalCount(), 0);
    QCOMPARE(v->vstProfile->TotalCount(), 0);
    // With no group left, the child tree is disabled.
    QVERIFY(!v->vstProfile->isEnabled());
    QVERIFY(v->Groups.IsEmpty());
    // Every action that needs a group is off; QVERIFY2 names the failing action.
    for (QAction* a : {v->actGroupEdit, v->actGroupDel, v->actProfileAdd, v->actGroupToClipbrd,
                       v->actProfilesFromClipbrd, v->actPrintProfiles})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    // Adding a group and pasting one need no current group.
    QVERIFY(v->actGroupAdd->isEnabled() && v->actGroupFromClipbrd->isEnabled());
}

void TestProfiles::addProfile()
{
    TFixture f;
    TfProfiles* v = f.Open();
    QVERIFY(WithDialog<TfProfileParams>(v->actProfileAdd, [](TfProfileParams& D) {
        D.eLastName->setText(QStringLiteral("Аксенова"));
        // The date is typed in words; the tree shows it as 03.05.2019.
        D.eBorn->setText(QStringLiteral("3 мая 2019"));
        PressOK(D);
    }));
    // Listed at the end, focused, stored with its link.
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Гусева", "Аксенова"}));
    QCOMPARE(Focused(v->vstProfile, 1), QStringLiteral("Аксенова"));
    QCOMPARE(Focused(v->vstProfile, 4), QStringLiteral("03.05.2019"));
    // 101 comes from the restarted profile generator; the link row ties the new child to the
    // current group 2.
    QCOMPARE(v->CurrentProfile()->GetAsString(ID), QStringLiteral("101"));
    QCOMPARE(f.Db.Value("SELECT group_id FROM d_group_2_profile WHERE profile_id = 101").toInt(),
             2);
    QCOMPARE(v->CurrentGroup()->Profiles.Count(), 3);
}

void TestProfiles::editProfile()
{
    TFixture f;
    TfProfiles* v = f.Open();
    // After sorting, the first row is Абрамов, child 2.
    SelectNode(v->vstProfile, v->vstProfile->GetFirst()); // Абрамов
    QVERIFY(WithDialog<TfProfileParams>(v->actProfileEdit, [](TfProfileParams& D) {
        D.eLastName->setText(QStringLiteral("Юдин"));
        PressOK(D);
    }));
    // The renamed child is sorted again, now after Гусева, and keeps focus; the existing database
    // row is updated rather than a new one added.
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Гусева", "Юдин"}));
    QCOMPARE(Focused(v->vstProfile, 1), QStringLiteral("Юдин"));
    QCOMPARE(f.Db.Value("SELECT last_name FROM d_profile WHERE idp = 2").toString(),
             QStringLiteral("Юдин"));
}

void TestProfiles::deleteProfileKeepsTheChildElsewhere()
{
    TFixture f;
    TfProfiles* v = f.Open();
    SelectNode(v->vstProfile, v->vstProfile->GetFirst()); // child 2, also in "Солнышко"
    f.Boxes.Answers = {mrYes};
    v->actProfileDel->trigger();
    // The prompt names the child by surname and first name.
    QCOMPARE(f.Boxes.Texts(), QStringList({"Удалить профиль \"Абрамов Борис\"?"}));
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Гусева"}));
    QCOMPARE(Focused(v->vstProfile, 1), QStringLiteral("Гусева"));
    QCOMPARE(v->CurrentGroup()->Profiles.Count(), 1);
    // In group 1 child 2 is still listed, and its profile row still exists.
    SelectNode(v->vstGroup, FindNode(v->vstGroup, v->Groups.FindByValue(ID, "1")));
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Волков", "Яковлева"}));
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_profile WHERE idp = 2").toInt(), 1);
}

void TestProfiles::changedOnAnotherWorkplace()
{
    TFixture f;
    TfProfiles* v = f.Open();
    SelectNode(v->vstProfile, v->vstProfile->GetFirst()); // Абрамов in "Звездочка"
    // Another workplace takes Абрамов out of "Звездочка" and renames the
    // group "Ромашка" (transactions of their own).
    f.Db.Exec("DELETE FROM d_group_2_profile WHERE group_id = 2 AND profile_id = 2");
    f.Db.Exec("UPDATE d_group SET title = 'Ромашка (там)' WHERE idg = 3");
    // The expected box text is the save command's class name followed by the shared text for a row
    // deleted elsewhere.
    const QString taken =
        QStringLiteral("Ошибка в классе TDBProfileSaveCmd ") + DeletedElsewhereText;
    QVERIFY(WithDialog<TfProfileParams>(v->actProfileEdit, [](TfProfileParams& D) {
        D.eLastName->setText(QStringLiteral("Юдин"));
        PressOK(D);
    }));
    // Only one box appears, the error.
    QCOMPARE(f.Boxes.Texts(), QStringList{taken});
    // Not stored, not linked again; the tab shows the group as stored, with
    // its groups read again.
    QCOMPARE(f.Db.Value("SELECT last_name FROM d_profile WHERE idp = 2").toString(),
             QStringLiteral("Абрамов"));
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group_2_profile WHERE group_id = 2 AND "
                        "profile_id = 2")
                 .toInt(),
             0);
    // The group was read again: Абрамов is gone from it, focus stays on Звездочка, and the other
    // group's new title is shown.
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Гусева"}));
    QCOMPARE(Focused(v->vstGroup, 0), QStringLiteral("Звездочка"));
    QCOMPARE(TreeColumn(v->vstGroup, 0), QStringList({"Звездочка", "Ромашка (там)", "Солнышко"}));
}

void TestProfiles::refusedChangesLeaveTheStoredRows()
{
    TFixture f;
    // Each call adds a trigger that makes one kind of statement on one table fail.
    Refuse(f.Db, QStringLiteral("d_group"), QStringLiteral("INSERT"));
    Refuse(f.Db, QStringLiteral("d_group"), QStringLiteral("DELETE"));
    Refuse(f.Db, QStringLiteral("d_profile"), QStringLiteral("UPDATE"));
    Refuse(f.Db, QStringLiteral("d_profile"), QStringLiteral("INSERT"));
    Refuse(f.Db, QStringLiteral("d_group_2_profile"), QStringLiteral("DELETE"));
    TfProfiles* v = f.Open();

    // A new group that is not stored is not listed.
    QVERIFY(WithDialog<TfGroupParams>(v->actGroupAdd, [](TfGroupParams& D) {
        D.eTitle->setText(QStringLiteral("Березка"));
        PressOK(D);
    }));
    QCOMPARE(TreeColumn(v->vstGroup, 0), QStringList({"Звездочка", "Ромашка", "Солнышко"}));
    QCOMPARE(v->Groups.Count(), 3);

    // A group that is not deleted keeps its row.
    f.Boxes.Answers = {mrYes};
    // Yes confirms the delete, but the refused DELETE leaves the group and its focus as they were.
    v->actGroupDel->trigger();
    QCOMPARE(v->Groups.Count(), 3);
    QCOMPARE(Focused(v->vstGroup, 0), QStringLiteral("Звездочка"));

    // A new child that is not stored is not listed.
    QVERIFY(WithDialog<TfProfileParams>(v->actProfileAdd, [](TfProfileParams& D) {
        D.eLastName->setText(QStringLiteral("Аксенова"));
        PressOK(D);
    }));
    // Аксенова is missing because the INSERT into d_profile fails.
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Гусева"}));

    // An edit that is not stored shows the stored values again.
    SelectNode(v->vstProfile, v->vstProfile->GetFirst());
    QVERIFY(WithDialog<TfProfileParams>(v->actProfileEdit, [](TfProfileParams& D) {
        D.eLastName->setText(QStringLiteral("Юдин"));
        PressOK(D);
    }));
    // The refused UPDATE leaves Абрамов, not Юдин, in the tree.
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Гусева"}));

    // A child whose link is not deleted keeps its row.
    f.Boxes.Answers = {mrYes};
    // Removing a child from a group deletes only its link row, and that DELETE is refused.
    v->actProfileDel->trigger();
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Гусева"}));
    QCOMPARE(v->CurrentGroup()->Profiles.Count(), 2);
    // Confirmations and error boxes are counted together: at least five in all.
    QVERIFY(f.Boxes.Shown.size() >= 5);
}

void TestProfiles::popupsByRowClass()
{
    TFixture f;
    TfProfiles* v = f.Open();
    QMenu* menu = nullptr;
    // OnGetPopupMenu only sets menu; a group row gives pmGroups.
    v->vstGroup->OnGetPopupMenu(v->vstGroup, v->vstGroup->GetFirst(), 0, menu);
    QCOMPARE(menu, v->pmGroups);
    menu = nullptr;
    // With no node, the handler gives no menu.
    v->vstGroup->OnGetPopupMenu(v->vstGroup, nullptr, 0, menu);
    QCOMPARE(menu, nullptr);
    // menu is still null from the check above; a child row, here at column 2, gives pmProfiles.
    v->vstProfile->OnGetPopupMenu(v->vstProfile, v->vstProfile->GetFirst(), 2, menu);
    QCOMPARE(menu, v->pmProfiles);
    menu = nullptr;
    v->vstProfile->OnGetPopupMenu(v->vstProfile, nullptr, 0, menu);
    QCOMPARE(menu, nullptr);
    // The group clipboard submenu has four actions, with the paste-children action last.
    QCOMPARE(v->mnuGroupClipbrd->actions().size(), 4);
    QCOMPARE(v->mnuGroupClipbrd->actions().at(3), v->actProfilesFromClipbrd);
}

void TestProfiles::actionEnabling()
{
    struct TCase
    {
        const char* Name;
        bool Group;
        bool Profile;
        bool Presenter;
    };
    // Each case states whether there is a group, whether a child is focused, and whether a
    // document presenter is installed.
    const TCase cases[] = {{"group and child", true, true, true},
                           {"group, no child focused", true, false, true},
                           {"no group", false, false, true},
                           {"no document window", true, true, false}};
    for (const TCase& c : cases) {
        // A fresh fixture for each case, so no state carries over from the case before.
        TFixture f;
        // Without groups, the tab opens with an empty group tree.
        if (!c.Group)
            f.Db.Exec("DELETE FROM d_group");
        // A no-op presenter counts as a document window and an empty one as none; the old
        // presenter is kept and restored at the end of the case.
        const TQmDocumentPresenter saved = SetQmDocumentPresenter(
            c.Presenter ? TQmDocumentPresenter([](TQmMemoryStream&) {}) : TQmDocumentPresenter());
        TfProfiles* v = f.Open();
        if (c.Profile)
            SelectNode(v->vstProfile, v->vstProfile->GetFirst());
        // Emits pmGroups' aboutToShow directly, so whatever updates the actions on that signal
        // runs before they are checked.
        QMetaObject::invokeMethod(v->pmGroups, "aboutToShow");
        // Adding a group, pasting a group and help are always enabled; editing and deleting a
        // child need a focused child; printing needs both a group and a document window; the rest
        // need a group.
        const QList<QPair<QAction*, bool>> expected = {
            {v->actGroupAdd, true},
            {v->actGroupEdit, c.Group},
            {v->actGroupDel, c.Group},
            {v->actProfileAdd, c.Group},
            {v->actProfileEdit, c.Profile},
            {v->actProfileDel, c.Profile},
            {v->actGroupToClipbrd, c.Group},
            {v->actGroupFromClipbrd, true},
            {v->actProfilesFromClipbrd, c.Group},
            {v->actPrintProfiles, c.Group && c.Presenter},
            {v->actHelp, true}};
        // The message names both the case and the action.
        for (const auto& [action, enabled] : expected)
            QVERIFY2(action->isEnabled() == enabled,
                     qPrintable(QString::fromLatin1(c.Name) + ": " + action->objectName()));
        QCOMPARE(v->vstProfile->isEnabled(), c.Group);
        SetQmDocumentPresenter(saved);
    }
}

void TestProfiles::hintsArePlainText()
{
    TFixture f;
    TfProfiles* v = f.Open();
    SelectNode(v->vstGroup, FindNode(v->vstGroup, v->Groups.FindByValue(ID, "1")));
    // The third child of group 1 in surname order: Абрамов, Волков, Яковлева.
    TQmTreeNode* node = v->vstProfile->GetNext(v->vstProfile->GetNext(v->vstProfile->GetFirst()));
    QCOMPARE(v->vstProfile->Text(node, 1), QStringLiteral("Яковлева"));
    // Reads the tooltip through the tree's model, at this row and column 1.
    const QString hint = v->vstProfile->Model()
                             ->index(node->Index(), 1, QModelIndex())
                             .data(Qt::ToolTipRole)
                             .toString();
    // Child 1's info markup comes back escaped, so the hint shows the tags as text.
    QVERIFY2(hint.contains(QStringLiteral("&lt;b&gt;Левша&lt;/b&gt;")), qPrintable(hint));
}

void TestProfiles::mainWindowMakesTheTab()
{
    TQmProfilesTerms terms;
    TQmTestDatabase db;
    QWidget host;
    // ProfilesViewFactory returns a callable that builds the view for a parent widget; the
    // unique_ptr owns the result.
    std::unique_ptr<TfQmForm> view(ProfilesViewFactory()(&host));
    // The view must be a TfProfiles.
    QVERIFY(qobject_cast<TfProfiles*>(view.get()));
}

void TestProfiles::sampleInstallation()
{
    TQmProfilesTerms terms;
    // The database is filled by TQmTestDatabase::Sample instead of BuildFixture.
    auto db = TQmTestDatabase::Sample();
    TQmProfilesTab tab;
    TfProfiles* v = tab.Open();
    QCOMPARE(TreeColumn(v->vstGroup, 0), QStringList({"Подготовительная группа «Звездочка»",
                                                      "Подготовительная группа «Радуга»",
                                                      "Старшая группа «Солнышко»"}));
    // The two groups share Иванова; Орлов has no birth date; Белова has a
    // password and two lines of information.
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Белова", "Иванова", "Орлов"}));
    QCOMPARE(TreeColumn(v->vstProfile, 4), QStringList({"11.02.2018", "14.03.2018", ""}));
    // The first child in surname order, Белова.
    const TQmObject* child = v->vstProfile->GetFirst()->Object();
    // Her info splits on CR LF into two lines, and her password is ten characters long.
    QCOMPARE(child->GetAsString(KeyInfo).split(QStringLiteral("\r\n")).size(), 2);
    QCOMPARE(child->GetAsString(KeySecretKey).size(), 10);
    // The third group in title order, Старшая группа «Солнышко», also lists Иванова.
    SelectNode(v->vstGroup,
               v->vstGroup->GetNext(v->vstGroup->GetNext(v->vstGroup->GetFirst())));
    QVERIFY(TreeColumn(v->vstProfile, 1).contains(QStringLiteral("Иванова")));
}

QM_TEST_MAIN(TestProfiles)
#include "tst_ufProfiles.moc"
