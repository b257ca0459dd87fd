// Copying a group with its children and pasting it back on a fixture
// database: as a new group (the copy's title, new identifiers, the source
// untouched) and into another group; foreign clipboard text refused with the
// exact message and nothing stored; the copy notice and the switch that
// silences it for the run; children pasted without a group refused; the
// wait window's clock running through a paste of thousands of children.

#include "app/profiles/ufProfiles.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmProfilesFixture.h"
#include "tests/support/QmTestDatabase.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

namespace {

const QString ID = QStringLiteral("ID");
const QString Notice = QStringLiteral("Группа скопирована в буфер обмена.");

// Groups 1 "Звездочка" (children 1 Абрамов, born 14.03.2018, and 2 Гусева)
// and 2 "Ромашка" (none).
class TFixture
{
public:
    TFixture()
    {
        Db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'Звездочка')");
        Db.Exec("INSERT INTO d_group (idg, title) VALUES (2, 'Ромашка')");
        Db.Exec("INSERT INTO d_profile (idp, last_name, first_name, born) "
                "VALUES (1, 'Абрамов', 'Борис', '2018-03-14')");
        // No birth date, stored as the program stores none.
        Db.Exec("INSERT INTO d_profile (idp, last_name, first_name, born) "
                "VALUES (2, 'Гусева', 'Дарья', '0100-01-01')");
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 1)");
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, 2)");
        Db.Exec("ALTER SEQUENCE GEN_D_GROUP_ID RESTART WITH 10");
        Db.Exec("ALTER SEQUENCE GEN_D_PROFILE_ID RESTART WITH 10");
        HideCopyNotice = false;
        View = Tab.Open();
    }

    void Choose(int GroupId)
    {
        SelectNode(View->vstGroup, FindNode(View->vstGroup, View->Groups.FindByValue(
                                                                ID, QString::number(GroupId))));
    }

    TQmProfilesTerms Terms;
    TQmTestDatabase Db;
    TQmRecordingPresenter Boxes;
    TQmProfilesTab Tab;
    TfProfiles* View = nullptr;
};

} // namespace

class TestProfilesClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasteAsNewGroup();
    void pasteChildrenIntoAnotherGroup();
    void pasteIntoAGroupDeletedElsewhere();
    void foreignTextIsRefused();
    void noticeSilencedForTheRun();
    void childrenNeedAGroup();
    void copyKeyLeavesTheClipboard();
    void waitWindowClockRunsThroughALongPaste();
};

void TestProfilesClipboard::pasteAsNewGroup()
{
    TFixture f;
    TfProfiles* v = f.View;
    QApplication::setActiveWindow(&f.Tab.Host);
    v->vstGroup->setFocus();
    QTRY_VERIFY(v->vstGroup->hasFocus());
    v->actGroupToClipbrd->trigger();
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(SClipboardGroup + "\r\n"));
    // The tab is enabled again, with the focus back on the list.
    QVERIFY(v->isEnabled());
    QCOMPARE(f.Tab.Host.focusWidget(), v->vstGroup);

    v->actGroupFromClipbrd->trigger();
    QCOMPARE(TreeColumn(v->vstGroup, 0),
             QStringList({"Звездочка", "Звездочка (копия)", "Ромашка"}));
    QCOMPARE(v->vstGroup->Text(v->vstGroup->FocusedNode(), 0), QStringLiteral("Звездочка (копия)"));
    QCOMPARE(v->CurrentGroup()->GetAsString(ID), QStringLiteral("11"));
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Гусева"}));
    QCOMPARE(TreeColumn(v->vstProfile, 4), QStringList({"14.03.2018", ""}));
    QCOMPARE(TreeColumn(v->vstProfile, 5), QStringList({"11", "12"}));
    // The source keeps its two children and nothing else.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group_2_profile WHERE group_id = 1").toInt(), 2);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 4);
    QVERIFY(v->isEnabled());
}

void TestProfilesClipboard::pasteChildrenIntoAnotherGroup()
{
    TFixture f;
    TfProfiles* v = f.View;
    v->actGroupToClipbrd->trigger();
    f.Choose(2);
    QCOMPARE(v->vstProfile->TotalCount(), 0);
    v->actProfilesFromClipbrd->trigger();
    QCOMPARE(TreeColumn(v->vstGroup, 0), QStringList({"Звездочка", "Ромашка"}));
    QCOMPARE(v->vstGroup->Text(v->vstGroup->FocusedNode(), 0), QStringLiteral("Ромашка"));
    QCOMPARE(TreeColumn(v->vstProfile, 1), QStringList({"Абрамов", "Гусева"}));
    QCOMPARE(TreeColumn(v->vstProfile, 5), QStringList({"11", "12"}));
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group").toInt(), 2);
}

void TestProfilesClipboard::pasteIntoAGroupDeletedElsewhere()
{
    // Group 2 is shown here and deleted on another workplace: the children
    // pasted into it are refused in one message, none is stored, and the
    // tab shows the groups that are stored.
    TFixture f;
    TfProfiles* v = f.View;
    v->actGroupToClipbrd->trigger();
    f.Choose(2);
    f.Db.OnOtherWorkplace([] {
        TQmGroup group;
        group.SetAsInteger(ID, 2);
        QVERIFY(TDBGroupReadCmd::Execute(&group) && TDBGroupDelCmd::Execute(&group));
    });
    f.Boxes.Reset();
    v->actProfilesFromClipbrd->trigger();
    QCOMPARE(f.Boxes.Texts(), QStringList{QStringLiteral("Ошибка в классе TDBImportCmd ") +
                                          MissingReferenceText});
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 2);
    QCOMPARE(TreeColumn(v->vstGroup, 0), QStringList({"Звездочка"}));
    QVERIFY(v->isEnabled());
}

void TestProfilesClipboard::foreignTextIsRefused()
{
    TFixture f;
    TfProfiles* v = f.View;
    for (QAction* paste : {v->actGroupFromClipbrd, v->actProfilesFromClipbrd}) {
        f.Boxes.Reset();
        QGuiApplication::clipboard()->setText(SClipboardQuest + "\r\nd_group_FIELDS\tTITLE\r\n");
        paste->trigger();
        QCOMPARE(f.Boxes.Texts(),
                 QStringList({"Буфер обмена не содержит данных для вставкигруппы."}));
        QCOMPARE(f.Boxes.Shown[0].Icon, QMessageBox::Information);
    }
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group").toInt(), 2);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 2);
    QCOMPARE(v->Groups.Count(), 2);
}

void TestProfilesClipboard::noticeSilencedForTheRun()
{
    TFixture f;
    TfProfiles* v = f.View;
    // Left to its countdown: shown again next time.
    f.Boxes.RunCountdown = true;
    v->actGroupToClipbrd->trigger();
    QCOMPARE(f.Boxes.Texts(), QStringList({Notice}));
    QCOMPARE(
        f.Boxes.Shown[0].CheckCaption.startsWith(QStringLiteral("Не показывать больше это окно")),
        true);
    QVERIFY(!f.Boxes.CountdownCaptions.isEmpty());
    QVERIFY(f.Boxes.CountdownCaptions.first().contains(QStringLiteral("20")));
    QVERIFY(!HideCopyNotice);

    // Closed with OK, unticked: still shown.
    f.Boxes.Reset();
    v->actGroupToClipbrd->trigger();
    QCOMPARE(f.Boxes.Shown.size(), 1);
    QVERIFY(!HideCopyNotice);

    // Ticked and OK: silent from now on.
    f.Boxes.Reset();
    f.Boxes.SetCheck = 1;
    f.Boxes.Answers = {mrOk};
    v->actGroupToClipbrd->trigger();
    QCOMPARE(f.Boxes.Shown.size(), 1);
    QVERIFY(HideCopyNotice);
    f.Boxes.Reset();
    v->actGroupToClipbrd->trigger();
    QVERIFY(f.Boxes.Shown.isEmpty());
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(SClipboardGroup));
    HideCopyNotice = false;
}

void TestProfilesClipboard::childrenNeedAGroup()
{
    TFixture f;
    TfProfiles* v = f.View;
    v->actGroupToClipbrd->trigger();
    v->vstGroup->SetFocusedNode(nullptr);
    QVERIFY(!v->actProfilesFromClipbrd->isEnabled());
    QVERIFY(v->actGroupFromClipbrd->isEnabled());
    f.Boxes.Reset();
    v->DoObjectFromClipboardExecute(false);
    QVERIFY(f.Boxes.Shown.isEmpty());
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_profile").toInt(), 2);
    // A group needs none.
    v->actGroupFromClipbrd->trigger();
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group").toInt(), 3);
}

void TestProfilesClipboard::copyKeyLeavesTheClipboard()
{
    // The main window runs the copy action on Ctrl+C, then the key reaches
    // the focused list: the list must not replace the copied group.
    TFixture f;
    for (TQmTreeView* tree : {f.View->vstGroup, f.View->vstProfile}) {
        SelectNode(tree, tree->GetFirst());
        QGuiApplication::clipboard()->setText(QStringLiteral("скопировано"));
        QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(tree, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("скопировано"));
    }
}

void TestProfilesClipboard::waitWindowClockRunsThroughALongPaste()
{
    // A copied group of 3,000 children pasted into group 2: the wait window's
    // elapsed time is painted again and again while the children are stored,
    // not only when the window comes up.
    TFixture f;
    TfProfiles* v = f.View;
    constexpr int Children = 3000;
    TQmGroup copied;
    copied.SetAsInteger(KeyId, 1);
    copied.SetAsString(KeyTitle, QStringLiteral("Звездочка"));
    for (int i = 0; i < Children; ++i) {
        auto child = std::make_unique<TQmProfile>();
        child->SetAsInteger(KeyId, 100 + i);
        child->SetAsString(KeyLastName, QStringLiteral("Фамилия %1").arg(i));
        child->SetAsString(KeyFirstName, QStringLiteral("Имя"));
        copied.Profiles.Add(std::move(child));
    }
    QGuiApplication::clipboard()->setText(SClipboardGroup + ClipboardLineEnd +
                                          copied.GetClipboardText(true));
    f.Choose(2);
    TQmWaitRecorder wait;
    wait.Interval = 20;
    v->actProfilesFromClipbrd->trigger();

    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_group_2_profile WHERE group_id = 2").toInt(),
             Children);
    QCOMPARE(wait.Texts,
             QStringList{QStringLiteral("Вставка из буфера обмена. Пожалуйста, подождите...")});
    const QStringList lines = wait.TimeLines.first();
    for (const QString& line : lines)
        QVERIFY2(line.startsWith(QStringLiteral(" Прошло времени: ")), qPrintable(line));
    // Distinct times: the clock went on while the paste ran.
    QVERIFY2(QSet<QString>(lines.cbegin(), lines.cend()).size() >= 4, qPrintable(lines.join(u'|')));
    QVERIFY(!QmFormInfo().Window());
}

QM_TEST_MAIN(TestProfilesClipboard)
#include "tst_ufProfilesClipboard.moc"
