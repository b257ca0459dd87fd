// The report options dialog on lists built in memory: the "ScalesMode" rule
// of the averages box, the options each report kind shows, the level tree's
// check strategy, the "CHECKED" marks written on OK, the warning when a tree
// has no mark, every option stored (hidden ones too) and when the bound frame
// shows.

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/frRcmBound.h"
#include "reports/dialogs/ufResultReport.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <memory>

namespace {

// The list takes ownership of the new object; the returned raw pointer stays valid while the list
// lives.
template <class T> T* AddTitled(TQmTypedList<T>& List, int Id, const char* Title)
{
    auto* obj = List.Add(std::make_unique<T>());
    obj->SetAsInteger(KeyId, Id);
    obj->SetAsString(KeyTitle, QString::fromUtf8(Title));
    return obj;
}

TQmControl* AddLevel(TQmControlList& List, TQmControl* Parent, int Id, const char* Title)
{
    TQmControl* level = AddTitled(List, Id, Title);
    level->Parent = Parent;
    // The parent's id is stored as well as the pointer; top levels get 0.
    level->SetAsInteger(KeyIdcParent, Parent ? Parent->GetAsInteger(KeyId) : 0);
    return level;
}

// Sections 1 (quality 1: criteria 1 and 2) and 2 (quality 2: criterion 3);
// levels 1 (11, with 111 below it, and 12) and 2; groups 1 (children 1 and 2)
// and 2 (child 3).
struct TLists
{
    // The pointers kept below point into the lists built here, so they are valid only while this
    // TLists lives.
    TLists()
    {
        TQmSection* s1 = AddTitled(Sections, 1, "Раздел 1");
        Q1 = AddTitled(s1->Qualities, 1, "Качество 1");
        C1 = AddTitled(Q1->Crits, 1, "Критерий 1");
        C2 = AddTitled(Q1->Crits, 2, "Критерий 2");
        TQmSection* s2 = AddTitled(Sections, 2, "Раздел 2");
        TQmQuality* q2 = AddTitled(s2->Qualities, 2, "Качество 2");
        AddTitled(q2->Crits, 3, "Критерий 3");
        S1 = s1;

        L1 = AddLevel(Controls, nullptr, 1, "Учебный год");
        L11 = AddLevel(L1->Controls, L1, 11, "Начало года");
        L111 = AddLevel(L11->Controls, L11, 111, "Сентябрь");
        L12 = AddLevel(L1->Controls, L1, 12, "Конец года");
        // Level 2 sits at the top with no children, so the level tree has five nodes in all.
        AddLevel(Controls, nullptr, 2, "Дополнительный");

        G1 = AddTitled(Groups, 1, "Солнышко");
        P1 = AddTitled(G1->Profiles, 1, "Яковлева Анна");
        AddTitled(G1->Profiles, 2, "Абрамов Борис");
        TQmGroup* g2 = AddTitled(Groups, 2, "Звездочка");
        AddTitled(g2->Profiles, 3, "Волков Егор");
    }

    TQmSectionList Sections;
    TQmControlList Controls;
    TQmGroupList Groups;
    TQmSection* S1;
    TQmQuality* Q1;
    TQmCrit* C1;
    TQmCrit* C2;
    TQmControl* L1;
    TQmControl* L11;
    TQmControl* L111;
    TQmControl* L12;
    TQmGroup* G1;
    TQmProfile* P1;
};

// Settings and terms of the dialog's own, the lists and the dialog, shown
// (not modally) for Kind.
struct TFixture
{
    // Stored takes "key=value" pairs separated by ';', written into the user settings before the
    // dialog is shown.
    explicit TFixture(int Kind, const QString& Stored = QString())
    {
        // The dialog builds its captions and warnings from these terms, so the texts the tests
        // compare come from here.
        const std::pair<const char*, const char*> terms[] = {
            {"Ctrls4_low", "этапы"},          {"Crits4_low", "критерии"},
            {"Group2_low", "группы"},         {"ProfileID4_low", "код"},
            {"LastName2_low", "фамилии"},     {"ShowRecommendsCaption", "Выводить рекомендации"},
            {"UseBoundCaption", "По границе"}};
        for (const auto& [key, value] : terms)
            Settings.Terms.SetAsString(QString::fromLatin1(key), QString::fromUtf8(value));
        // Empty parts are skipped, so a trailing ';' is harmless; section(u'=', 1) keeps
        // everything after the first '='.
        for (const QString& line : Stored.split(u';', Qt::SkipEmptyParts))
            Settings.User.SetAsString(line.section(u'=', 0, 0), line.section(u'=', 1));
        // Lists and kind are set before show(), which the tests rely on to find the trees and
        // options laid out.
        Form.SectionList = &Lists.Sections;
        Form.ControlList = &Lists.Controls;
        Form.GroupList = &Lists.Groups;
        Form.ReportKind = Kind;
        Form.show();
    }

    // A linear walk over every node of the tree; nullptr when Obj is not in it.
    TQmTreeNode* Node(TQmTreeView* Tree, const TQmObject* Obj) const
    {
        for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node))
            if (node->Object() == Obj)
                return node;
        return nullptr;
    }
    Qt::CheckState State(TQmTreeView* Tree, const TQmObject* Obj) const
    {
        // Dereferences the node without a check, so Obj must be in that tree.
        return Node(Tree, Obj)->CheckState();
    }

    // Declared in this order, the members are destroyed in reverse: Form goes before Lists and
    // Settings, which it points at and reads.
    TQmSettingsScope Settings;
    TQmRecordingPresenter Boxes;
    TLists Lists;
    TfResultReport Form;
};

QString Checked(const TQmObject* Obj)
{
    // Empty when the mark was never written, which differs from "0", an explicit unchecked mark.
    return Obj->GetAsString(KeyChecked);
}

} // namespace

class TestResultReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QmTestInit(); }
    void scalesModeRulesTheAveragesBox_data();
    void scalesModeRulesTheAveragesBox();
    void optionsShownPerKind_data();
    void optionsShownPerKind();
    void optionCaptionsAreWhole();
    void levelChecksSpreadUpAndUncheckDown();
    void checkAllActionsPickTheirTree();
    void oneCriterionMarksItsQualityAndSection();
    void warningListsEachTreeWithoutMark_data();
    void warningListsEachTreeWithoutMark();
    void everyOptionStoredHiddenOnesIncluded();
    void storedOptionsAreLoaded();
    void boundFrameFollowsShowRecommends_data();
    void boundFrameFollowsShowRecommends();
};

void TestResultReport::scalesModeRulesTheAveragesBox_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("setting");
    // 0 and a missing value leave the box enabled with what was stored.
    QTest::newRow("0 keeps what was stored") << "ScalesMode=0;AvgMarks=1" << true << true << "1";
    QTest::newRow("absent reads 0") << "AvgMarks=0" << true << false << "0";
    // 1 disables the box and turns it off, and the "0" is already in the settings without pressing
    // OK.
    QTest::newRow("1 turns averages off") << "ScalesMode=1;AvgMarks=1" << false << false << "0";
    // 2 disables the box and turns it on, storing "1".
    QTest::newRow("2 turns averages on") << "ScalesMode=2;AvgMarks=0" << false << true << "1";
    // Any other value disables the box but keeps the stored state.
    QTest::newRow("other value leaves it on") << "ScalesMode=5;AvgMarks=1" << false << true << "1";
    QTest::newRow("other value leaves it off") << "ScalesMode=5;AvgMarks=0" << false << false
                                               << "0";
}

void TestResultReport::scalesModeRulesTheAveragesBox()
{
    QFETCH(QString, stored);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(QString, setting);
    TFixture f(0, stored);
    QCOMPARE(f.Form.chkAvgMarks->isEnabled(), enabled);
    QCOMPARE(f.Form.chkAvgMarks->isChecked(), checked);
    QCOMPARE(f.Settings.User.GetAsString(QStringLiteral("AvgMarks")), setting);
}

void TestResultReport::optionsShownPerKind_data()
{
    // Columns: averages, marks, recommendation box, empty answers, criteria,
    // code instead of last name, mean values, development zone.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    // Each digit matches one control in the column order above: for kind 0 the criteria option and
    // the code option are hidden.
    QTest::newRow("0 child card") << 0 << "11100111";
    QTest::newRow("1 group card") << 1 << "11011111";
    QTest::newRow("2 summary table") << 2 << "01011011";
    QTest::newRow("3 new group card") << 3 << "10000110";
    QTest::newRow("4 new summary table") << 4 << "01011111";
    QTest::newRow("5 new summary table 2") << 5 << "01011011";
    // An unknown kind hides every option.
    QTest::newRow("no such kind") << 9 << "00000000";
}

void TestResultReport::optionsShownPerKind()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    TFixture f(kind);
    const QWidget* controls[] = {f.Form.chkAvgMarks,          f.Form.chkShowMarks,
                                 f.Form.rgOutRecommends,      f.Form.chkConsiderNullAvgValues,
                                 f.Form.chkShowCrits,         f.Form.chkIDInsteadLastName,
                                 f.Form.chkAvgShow,           f.Form.chkPerspective};
    QString seen;
    for (const QWidget* control : controls)
        seen += control->isVisibleTo(&f.Form) ? u'1' : u'0';
    QCOMPARE(seen, shown);
    // The radio buttons and the frame live in the box: they show with it alone.
    QCOMPARE(f.Form.rbShowRecommends->isVisibleTo(&f.Form), kind == 0);
    QCOMPARE(f.Form.FrmBound->isVisibleTo(&f.Form), kind == 0);
}

// The options' captions do not wrap: the panel is never narrower than they are.
void TestResultReport::optionCaptionsAreWhole()
{
    TFixture f(0);
    // At 1024×768 each visible option must be at least as wide as its size hint, or its caption
    // would be cut.
    f.Form.resize(1024, 768);
    f.Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Form));
    int seen = 0;
    for (const QAbstractButton* button : f.Form.grpOptions->findChildren<QAbstractButton*>()) {
        if (!button->isVisible())
            continue;
        ++seen;
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
    }
    // Kind 0 shows six options from the table plus the radio buttons inside the box, so fewer than
    // five visible buttons means something was hidden.
    QVERIFY(seen >= 5);
}

void TestResultReport::levelChecksSpreadUpAndUncheckDown()
{
    TFixture f(1);
    TLists& l = f.Lists;
    TQmTreeView* tree = f.Form.vstCtrl;
    // Checking the deepest level checks its parent and grandparent too and writes "1" to each
    // object at once.
    tree->SetCheckState(f.Node(tree, l.L111), Qt::Checked);
    for (const TQmControl* level : {l.L111, l.L11, l.L1}) {
        QCOMPARE(f.State(tree, level), Qt::Checked);
        QCOMPARE(Checked(level), "1");
    }
    // Checking never reaches children or siblings.
    QCOMPARE(f.State(tree, l.L12), Qt::Unchecked);
    // L12 is checked here so that unchecking L1 below must clear every descendant.
    tree->SetCheckState(f.Node(tree, l.L12), Qt::Checked);

    // Unchecking a parent unchecks its whole subtree, and each object reads "0" at once.
    tree->SetCheckState(f.Node(tree, l.L1), Qt::Unchecked);
    for (const TQmControl* level : {l.L1, l.L11, l.L111, l.L12}) {
        QCOMPARE(f.State(tree, level), Qt::Unchecked);
        QCOMPARE(Checked(level), "0");
    }
    // Unchecking a child leaves its parent checked.
    tree->SetCheckState(f.Node(tree, l.L111), Qt::Checked);
    // L111 was checked again above, which checks its parents; unchecking it now leaves them
    // checked.
    tree->SetCheckState(f.Node(tree, l.L111), Qt::Unchecked);
    QCOMPARE(f.State(tree, l.L11), Qt::Checked);
    QCOMPARE(f.State(tree, l.L1), Qt::Checked);
}

void TestResultReport::checkAllActionsPickTheirTree()
{
    TFixture f(1);
    // Counts nodes in one state across the whole tree, top nodes and children alike.
    auto count = [](TQmTreeView* Tree, Qt::CheckState State) {
        int n = 0;
        for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node))
            n += node->CheckState() == State;
        return n;
    };
    // Criteria: 2 sections, 2 qualities, 3 criteria; levels 5; groups 2 with 3 children.
    f.Form.actCtrlCheckAll->trigger();
    // Five level nodes: 1, 11, 111, 12 and 2; the other two trees stay untouched.
    QCOMPARE(count(f.Form.vstCtrl, Qt::Checked), 5);
    QCOMPARE(count(f.Form.vstCrit, Qt::Checked), 0);
    QCOMPARE(count(f.Form.vstGroup, Qt::Checked), 0);
    f.Form.actGroupCheckAll->trigger();
    // Two groups and three children make 5.
    QCOMPARE(count(f.Form.vstGroup, Qt::Checked), 5);
    f.Form.actCritCheckAll->trigger();
    // 2 sections + 2 qualities + 3 criteria = 7.
    QCOMPARE(count(f.Form.vstCrit, Qt::Checked), 7);
    f.Form.actCritUncheckAll->trigger();
    QCOMPARE(count(f.Form.vstCrit, Qt::Unchecked), 7);
    // Unchecking the criteria leaves the group tree as it was.
    QCOMPARE(count(f.Form.vstGroup, Qt::Checked), 5);
    f.Form.actCtrlUncheckAll->trigger();
    QCOMPARE(count(f.Form.vstCtrl, Qt::Unchecked), 5);
    f.Form.actGroupUncheckAll->trigger();
    QCOMPARE(count(f.Form.vstGroup, Qt::Unchecked), 5);
}

void TestResultReport::oneCriterionMarksItsQualityAndSection()
{
    TFixture f(1);
    TLists& l = f.Lists;
    f.Form.vstCrit->SetCheckState(f.Node(f.Form.vstCrit, l.C1), Qt::Checked);
    // With one of two criteria checked, the quality and the section above it become mixed.
    QCOMPARE(f.State(f.Form.vstCrit, l.Q1), Qt::PartiallyChecked);
    QCOMPARE(f.State(f.Form.vstCrit, l.S1), Qt::PartiallyChecked);
    f.Form.vstGroup->SetCheckState(f.Node(f.Form.vstGroup, l.P1), Qt::Checked);
    f.Form.vstCtrl->SetCheckState(f.Node(f.Form.vstCtrl, l.L12), Qt::Checked);
    // Until OK a mixed node's object reads unchecked.
    QCOMPARE(Checked(l.Q1), "0");

    // All three trees have a mark, so no warning box opens and the dialog closes with OK.
    f.Form.actExecuteExecute();
    QCOMPARE(f.Form.ModalResult(), mrOk);
    QVERIFY(f.Boxes.Shown.isEmpty());
    // On OK a mixed node's object is marked "1", as are C1, P1, its group G1, and L12 with its
    // parent L1.
    for (const TQmObject* obj :
         std::initializer_list<const TQmObject*>{l.C1, l.Q1, l.S1, l.P1, l.G1, l.L12, l.L1})
        QCOMPARE(Checked(obj), "1");
    // C2, the unchecked levels and the second group stay "0".
    for (const TQmObject* obj :
         std::initializer_list<const TQmObject*>{l.C2, l.L11, l.L111, l.Groups.Items(1)})
        QCOMPARE(Checked(obj), "0");
}

void TestResultReport::warningListsEachTreeWithoutMark_data()
{
    QTest::addColumn<bool>("levels");
    QTest::addColumn<bool>("crits");
    QTest::addColumn<bool>("children");
    QTest::addColumn<QString>("warning");
    // One line per tree without a mark, in the order levels, criteria, groups, with words from the
    // fixture's "_low" terms, joined by CR LF.
    QTest::newRow("nothing marked")
        << false << false << false
        << "Отметьте этапы.\r\nОтметьте критерии.\r\nОтметьте группы.";
    QTest::newRow("no level, no child")
        << false << true << false << "Отметьте этапы.\r\nОтметьте группы.";
    QTest::newRow("no criterion") << true << false << true << "Отметьте критерии.\r\n";
    QTest::newRow("no child") << true << true << false << "Отметьте группы.";
}

void TestResultReport::warningListsEachTreeWithoutMark()
{
    QFETCH(bool, levels);
    QFETCH(bool, crits);
    QFETCH(bool, children);
    QFETCH(QString, warning);
    // ShowMarks starts stored as "0" so the test can see whether the checkbox's change was
    // written.
    TFixture f(1, QStringLiteral("ShowMarks=0"));
    TLists& l = f.Lists;
    if (levels)
        f.Form.vstCtrl->SetCheckState(f.Node(f.Form.vstCtrl, l.L12), Qt::Checked);
    if (crits)
        f.Form.vstCrit->SetCheckState(f.Node(f.Form.vstCrit, l.C2), Qt::Checked);
    if (children)
        f.Form.vstGroup->SetCheckState(f.Node(f.Form.vstGroup, l.P1), Qt::Checked);
    // A mixed group alone is no mark: its children are what counts.
    f.Form.chkShowMarks->setChecked(true);

    // Some tree lacks a mark, so the warning opens and nothing is accepted.
    f.Form.actExecuteExecute();
    // Exactly one message box is shown, with the whole warning as its text.
    QCOMPARE(f.Boxes.Texts(), QStringList{warning});
    QCOMPARE(f.Boxes.Shown.first().Icon, QMessageBox::Warning);
    // mrNone keeps the dialog open for the user to fix the marks.
    QCOMPARE(f.Form.ModalResult(), mrNone);
    // Nothing stored: no option, no mark of a mixed node.
    QCOMPARE(f.Settings.User.GetAsString(QStringLiteral("ShowMarks")), "0");
    // A checked criterion makes Q1 mixed and its mark reads "0"; with no criterion checked Q1 was
    // never touched and has no mark at all.
    QCOMPARE(Checked(l.Q1), crits ? "0" : "");
}

void TestResultReport::everyOptionStoredHiddenOnesIncluded()
{
    // Kind 3 hides all but three options; every one is stored anyway.
    TFixture f(3);
    // All three trees get a mark so that OK is accepted and the options are written.
    TLists& l = f.Lists;
    f.Form.vstCtrl->SetCheckState(f.Node(f.Form.vstCtrl, l.L12), Qt::Checked);
    f.Form.vstCrit->SetCheckState(f.Node(f.Form.vstCrit, l.C1), Qt::Checked);
    f.Form.vstGroup->SetCheckState(f.Node(f.Form.vstGroup, l.P1), Qt::Checked);
    f.Form.chkAvgMarks->setChecked(true);
    f.Form.chkShowMarks->setChecked(true);
    // Choosing the bound check unselects show recommendations, so ShowRecommends is stored as "0".
    f.Form.rbCheckCritGrade->setChecked(true);
    f.Form.chkShowCrits->setChecked(true);
    f.Form.chkAvgShow->setChecked(true);
    // The frame is set directly, though kind 3 hides the box it lives in.
    f.Form.FrmBound->SetBound(2.5);
    f.Form.FrmBound->SetBoundDirect(1);

    f.Form.actExecuteExecute();
    QCOMPARE(f.Form.ModalResult(), mrOk);
    // Eleven keys, covering hidden and shown options alike; direction 1 stores above as "1" and
    // below as "0".
    const std::pair<const char*, const char*> expected[] = {
        {"AvgMarks", "1"},         {"ShowMarks", "1"},           {"ShowRecommends", "0"},
        {"CheckCritGrade", "1"},   {"ConsiderNullAvgValues", "0"}, {"ShowCrits", "1"},
        {"IDInsteadLastName", "0"}, {"AvgShow", "1"},             {"PerspectiveShow", "0"},
        {"UseBelowDirect", "0"},   {"UseAboveDirect", "1"}};
    for (const auto& [key, value] : expected)
        QCOMPARE(f.Settings.User.GetAsString(QString::fromLatin1(key)), QString::fromLatin1(value));
    // The bound is stored as a number, read back with GetAsFloat.
    QCOMPARE(f.Settings.User.GetAsFloat(QStringLiteral("RecommendMinMark")), 2.5);
}

void TestResultReport::storedOptionsAreLoaded()
{
    // Options left out of the string, such as AvgShow, load as unchecked.
    TFixture f(0, QStringLiteral("ShowMarks=1;CheckCritGrade=1;IDInsteadLastName=1;"
                                 "PerspectiveShow=1;RecommendMinMark=3;UseBelowDirect=1"));
    QVERIFY(f.Form.chkShowMarks->isChecked());
    QVERIFY(f.Form.rbCheckCritGrade->isChecked());
    // CheckCritGrade=1 selects the bound check, so show recommendations stays unselected.
    QVERIFY(!f.Form.rbShowRecommends->isChecked());
    QVERIFY(f.Form.chkIDInsteadLastName->isChecked());
    QVERIFY(f.Form.chkPerspective->isChecked());
    QVERIFY(!f.Form.chkAvgShow->isChecked());
    // The stored "3" loads as the number 3.0.
    QCOMPARE(f.Form.FrmBound->Bound(), 3.0);
    // UseBelowDirect=1 gives direction 0.
    QCOMPARE(f.Form.FrmBound->BoundDirect(), 0);
    // The caption is built from the "код" and "фамилии" terms set by the fixture.
    QCOMPARE(f.Form.chkIDInsteadLastName->text(), "Выводить код вместо фамилии");
    // Taken whole from the ShowRecommendsCaption term.
    QCOMPARE(f.Form.rbShowRecommends->text(), "Выводить рекомендации");
}

void TestResultReport::boundFrameFollowsShowRecommends_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("visible");
    // With nothing stored, the frame shows.
    QTest::newRow("nothing stored") << "" << "" << true;
    QTest::newRow("show recommendations stored") << "ShowRecommends=1" << "" << true;
    // The bound check stored means show recommendations is not selected, so the frame is hidden.
    QTest::newRow("bound check stored") << "CheckCritGrade=1" << "" << false;
    // Any stored option without ShowRecommends=1 hides the frame, unlike an empty settings store.
    QTest::newRow("criteria option loaded, no recommendation") << "ShowCrits=1" << "" << false;
    QTest::newRow("bound check clicked") << "" << "rbCheckCritGrade" << false;
    // Clicking show recommendations after the bound check was loaded brings the frame back.
    QTest::newRow("show recommendations clicked")
        << "CheckCritGrade=1" << "rbShowRecommends" << true;
}

void TestResultReport::boundFrameFollowsShowRecommends()
{
    QFETCH(QString, stored);
    QFETCH(QString, click);
    QFETCH(bool, visible);
    TFixture f(0, stored);
    // QmChild finds the radio button by its object name; click() changes the selection the same
    // way a user click does.
    if (!click.isEmpty())
        QmChild<QRadioButton>(&f.Form, click)->click();
    QCOMPARE(f.Form.FrmBound->isVisibleTo(&f.Form), visible);
}

QM_TEST_MAIN(TestResultReport)
#include "tst_ufResultReport.moc"
