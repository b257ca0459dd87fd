// The level window on a fixture database: adding beside and under a level
// with the renumbering it stores, a cancelled add that draws no identifier, a
// first save that fails, the question before a level with recorded answers
// gets a child level, the enabling and effect of the move buttons, drops that
// renumber the target's siblings and drops that are refused, deleting a
// subtree and editing a level; the wait window of saves that run long.

#include "app/results/ufControls.h"
#include "foundation/uDBObjects.h"
#include "foundation/uDBObjectsStoredRow.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QScopeGuard>
#include <QSet>

namespace {

// Levels as "id:position:parent", ordered by id.
QString StoredLevels(const TQmTestDatabase& Db)
{
    QStringList levels;
    // COALESCE turns a top level's empty parent into 0, and ordering by idc keeps the string
    // independent of positions; for example, level 11 at position 100 under level 1 reads
    // "11:100:1".
    for (const QVariantList& row :
         Db.Rows("SELECT idc, order_position, COALESCE(idc_parent, 0) FROM d_control ORDER BY idc"))
        levels << row[0].toString() + u':' + row[1].toString() + u':' + row[2].toString();
    return levels.join(u',');
}

// GEN_ID with an increment of 0 reads the generator without advancing it, so a test can tell
// whether any identifier was drawn since the fixture set it to 1000.
int GeneratorValue(const TQmTestDatabase& Db)
{
    return Db.Value("SELECT GEN_ID(GEN_D_CONTROL_ID, 0) FROM RDB$DATABASE").toInt();
}

// The tree as "title" per row in tree order, each indented by "-" per level.
QString Rows(TQmTreeView* Tree)
{
    QStringList rows;
    // GetFirst/GetNext walk the rows in display order, and Level() is the depth, with top rows at
    // 0; "Сентябрь" two levels down prints as "--Сентябрь".
    for (TQmTreeNode* node = Tree->GetFirst(); node; node = Tree->GetNext(node))
        rows << QString(node->Level(), u'-') + node->Object()->GetAsString(KeyTitle);
    return rows.join(u',');
}

struct TFixture
{
    // Fixture keys stay below 1000, so the first level added in a test gets identifier 1001; the
    // expected strings rely on that.
    TFixture()
    {
        // Generator values start past the fixture's keys.
        Db.Exec("SET GENERATOR GEN_D_CONTROL_ID TO 1000");
    }

    // Opens the window; new levels are titled "Новый".
    void Open()
    {
        Form = std::make_unique<TfControls>();
        // The level editor is replaced by a stub, so no dialog opens. It counts its calls in
        // Edits, titles the level, and returns EditResult, which lets a test choose between OK and
        // cancel.
        Form->EditLevel = [this](TQmControl* Level) {
            ++Edits;
            Level->SetAsString(KeyTitle, QStringLiteral("Новый"));
            return EditResult;
        };
        Form->show();
    }

    // Searches the shown rows by KeyId; it gives nullptr for a level that is not shown, for
    // example one that was deleted.
    TQmTreeNode* Node(int Id) const
    {
        for (TQmTreeNode* node = Form->vst->GetFirst(); node; node = Form->vst->GetNext(node))
            if (node->Object()->GetAsInteger(KeyId) == Id)
                return node;
        return nullptr;
    }
    // Focuses the level Id; none for 0.
    void Focus(int Id) const
    {
        // Id 0 clears the focus, which is how the "under, nothing focused" case is reached.
        if (Id)
            SelectNode(Form->vst, Node(Id));
        else
            Form->vst->SetFocusedNode(nullptr);
        // The actions are refreshed by hand, so their enabled state matches the new focus before a
        // test reads isEnabled.
        Form->RefreshActions();
    }

    // Db is declared first, so it is built before the window and destroyed after it; Form is
    // destroyed first.
    TQmTestDatabase Db;
    TQmSettingsScope Settings;
    // Collects every message box the window shows and answers them from its Answers list, so no
    // box blocks.
    TQmRecordingPresenter Boxes;
    std::unique_ptr<TfControls> Form;
    int EditResult = mrOk;
    int Edits = 0;
};

// Levels 1 "Год" (11 "Начало" with 111 "Сентябрь" below, 12 "Конец") and 2
// "Другой"; child 1 chose answer 1 on level 12.
void BuildTree()
{
    // Each Level call takes an id, a title, a parent and a position. Levels 1 and 2 are top levels
    // at 100 and 200, which is why the stored string starts "1:100:0,2:200:0".
    TQmTestCatalogue()
        .Section(1, "Раздел", 100)
        .Quality(1, "Качество", 100)
        .Crit(1, "Критерий", 100)
        .Quest(1, "Задание", 100, 1)
        .Answer(1, "Ответ", 1, 100)
        .Group(1, "Группа")
        .Child(1, "Яковлева", "Анна")
        .Level(1, "Год", 0, 100)
        .Level(11, "Начало", 1, 100)
        .Level(111, "Сентябрь", 11, 100)
        .Level(12, "Конец", 1, 200)
        .Level(2, "Другой", 0, 200)
        .Answered(12, 1, 1);
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before each test function, so each one starts from the same test setup.
    void init() { QmTestInit(); }
    void addRenumbersAndStores_data();
    void addRenumbersAndStores();
    void addToAnEmptyTree();
    void cancelledAddDrawsNoIdentifier();
    void failedFirstSaveTakesTheLevelOut();
    void askedBeforeAnsweredLevelGetsAChild_data();
    void askedBeforeAnsweredLevelGetsAChild();
    void moveButtonsFollowSiblings();
    void dropMakesATargetsSibling_data();
    void dropMakesATargetsSibling();
    void refusedDropsChangeNothing_data();
    void refusedDropsChangeNothing();
    void deleteRemovesTheSubtree();
    void editStoresTitleAndDescription();
    void longSavesShowTheWaitWindowsClock();
    void changedOnAnotherWorkplace();
    void siblingsAddedOnAnotherWorkplace();
};

void TestControls::addRenumbersAndStores_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("under");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rows");
    QTest::newRow("beside, numbered already")
        << 100 << 200 << 2 << false << "1:100:0,2:200:0,1001:300:0" << "Один,Два,Новый";
    // Positions 10 and 20 are renumbered to 100 and 200 on the add, and the new level gets 300:
    // the stored spacing is 100 whatever it was before.
    QTest::newRow("beside, numbered apart")
        << 10 << 20 << 1 << false << "1:100:0,2:200:0,1001:300:0" << "Один,Два,Новый";
    QTest::newRow("under a level") << 100 << 200 << 1 << true << "1:100:0,2:200:0,1001:100:1"
                                   << "Один,-Новый,Два";
    // With nothing focused, adding under a level falls back to adding a top level at the end.
    QTest::newRow("under, nothing focused")
        << 100 << 200 << 0 << true << "1:100:0,2:200:0,1001:300:0" << "Один,Два,Новый";
}

void TestControls::addRenumbersAndStores()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, focus);
    QFETCH(bool, under);
    QFETCH(QString, stored);
    QFETCH(QString, rows);
    TFixture f;
    TQmTestCatalogue().Level(1, "Один", 0, first).Level(2, "Два", 0, second);
    f.Open();
    f.Focus(focus);
    // The new level takes identifier 1001 from the generator and becomes the focused row; no box
    // is shown because no level with answers is involved.
    f.Form->AddLevel(under);
    QCOMPARE(StoredLevels(f.Db), stored);
    QCOMPARE(Rows(f.Form->vst), rows);
    QCOMPARE(f.Form->vst->FocusedNode(), f.Node(1001));
    QVERIFY(f.Boxes.Shown.isEmpty());
}

void TestControls::addToAnEmptyTree()
{
    TFixture f;
    f.Open();
    // On an empty tree there is nothing to edit: either the edit action is off or no row is
    // focused.
    QVERIFY(!f.Form->actCtrlEdit->isEnabled() || !f.Form->vst->FocusedNode());
    f.Form->AddLevel(false);
    // The first level of an empty tree gets position 100 and is the only entry of ControlList.
    QCOMPARE(StoredLevels(f.Db), "1001:100:0");
    QCOMPARE(f.Form->ControlList.Count(), 1);
}

void TestControls::cancelledAddDrawsNoIdentifier()
{
    TFixture f;
    BuildTree();
    const QString before = StoredLevels(f.Db);
    f.EditResult = mrCancel;
    f.Open();
    f.Focus(12);
    f.Form->AddLevel(false);
    f.Form->AddLevel(true);
    // The editor ran for both adds, yet the generator still reads 1000: an identifier is drawn
    // only after the editor returns OK.
    QCOMPARE(f.Edits, 2);
    QCOMPARE(GeneratorValue(f.Db), 1000);
    QCOMPARE(StoredLevels(f.Db), before);
    // The five fixture levels are still the only rows.
    QCOMPARE(f.Form->vst->TotalCount(), 5);
}

void TestControls::failedFirstSaveTakesTheLevelOut()
{
    TFixture f;
    TQmTestCatalogue().Level(1, "Один", 0, 100);
    // The trigger raises an exception on every insert into d_control, so the first save of the new
    // level fails.
    f.Db.Exec("CREATE EXCEPTION e_no_level 'Уровень не сохранен'");
    f.Db.Exec("CREATE TRIGGER t_no_level FOR d_control BEFORE INSERT AS BEGIN "
              "EXCEPTION e_no_level; END");
    f.Open();
    f.Focus(1);
    f.Form->AddLevel(true);
    // The single box is the save error; the level is then taken out of both the tree and its
    // parent's Controls list.
    QCOMPARE(f.Boxes.Shown.size(), 1);
    QCOMPARE(StoredLevels(f.Db), "1:100:0");
    QCOMPARE(Rows(f.Form->vst), "Один");
    const TQmControl* level = f.Form->ControlList.First();
    QVERIFY(level->Controls.IsEmpty());
}

void TestControls::askedBeforeAnsweredLevelGetsAChild_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("added");
    // Level 12 is a leaf with a recorded answer. The question comes first, and only a yes goes on
    // to the editor and the save.
    QTest::newRow("answered, yes") << 12 << mrYes << true << true;
    QTest::newRow("answered, cancel") << 12 << mrCancel << true << false;
    // Level 1 has answers too (inserted below), but it already has children, so no question is
    // asked.
    QTest::newRow("answered level with children") << 1 << mrCancel << false << true;
    QTest::newRow("no answers") << 111 << mrCancel << false << true;
}

void TestControls::askedBeforeAnsweredLevelGetsAChild()
{
    QFETCH(int, focus);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, added);
    TFixture f;
    BuildTree();
    // Level 1 has children already: answers there would not count anyway.
    f.Db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
              "VALUES (1, 1, 1)");
    f.Open();
    f.Focus(focus);
    f.Boxes.Answers = {answer};
    f.Form->AddLevel(true);
    QCOMPARE(f.Boxes.Shown.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY(f.Boxes.Texts().first().contains(u"\"Конец\""));
    QCOMPARE(f.Edits, added ? 1 : 0);
    // When nothing was added there is no row 1001, so the query yields an empty value that reads
    // as 0.
    QCOMPARE(f.Db.Value("SELECT idc_parent FROM d_control WHERE idc = 1001").toInt(),
             added ? focus : 0);
    // The answers stay until the level is saved again.
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_ctrl_2_prof_2_answ WHERE control_id = 12").toInt(),
             1);
}

void TestControls::moveButtonsFollowSiblings()
{
    TFixture f;
    BuildTree();
    f.Open();
    f.Focus(1);
    // Level 1 is the first top level, so it cannot move up but can move down.
    QVERIFY(!f.Form->actCtrlMoveUp->isEnabled());
    QVERIFY(f.Form->actCtrlMoveDown->isEnabled());
    f.Form->actCtrlMoveDown->trigger();
    // Moving down swaps the stored positions of levels 1 and 2 (100 and 200); the children of
    // level 1 keep their positions.
    QCOMPARE(StoredLevels(f.Db), "1:200:0,2:100:0,11:100:1,12:200:1,111:100:11");
    QCOMPARE(Rows(f.Form->vst), "Другой,Год,-Начало,--Сентябрь,-Конец");
    // ControlList is reordered along with the rows, so level 2 now comes first.
    QCOMPARE(f.Form->ControlList.First()->GetAsInteger(KeyId), 2);
    QVERIFY(f.Form->actCtrlMoveUp->isEnabled());
    QVERIFY(!f.Form->actCtrlMoveDown->isEnabled());

    f.Focus(111);
    // Level 111 is the only child of 11, so neither move is possible.
    QVERIFY(!f.Form->actCtrlMoveUp->isEnabled());
    QVERIFY(!f.Form->actCtrlMoveDown->isEnabled());
    f.Focus(12);
    f.Form->actCtrlMoveUp->trigger();
    // Moving 12 up swaps it with its sibling 11: 12 takes 100 and 11 takes 200.
    QCOMPARE(StoredLevels(f.Db), "1:200:0,2:100:0,11:200:1,12:100:1,111:100:11");
}

void TestControls::dropMakesATargetsSibling_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rows");
    // Dropping 2 below 11 makes it a child of 1 between 11 and 12, and the siblings are renumbered
    // 100, 200 and 300.
    QTest::newRow("below a row of another branch")
        << 2 << 11 << int(TQmDropMode::Below) << "1:100:0,2:200:1,11:100:1,12:300:1,111:100:11"
        << "Год,-Начало,--Сентябрь,-Другой,-Конец";
    // Dropping on a row makes the dragged level a sibling of the target, not its child. Level 111
    // leaves 11 and joins 1 after 12, at 300.
    QTest::newRow("on a row") << 111 << 12 << int(TQmDropMode::OnNode)
                              << "1:100:0,2:200:0,11:100:1,12:200:1,111:300:1"
                              << "Год,-Начало,-Конец,-Сентябрь,Другой";
    // Dropping 12 above the top level 1 makes it a top level at 100, and the former top levels
    // shift to 200 and 300.
    QTest::newRow("above a top row") << 12 << 1 << int(TQmDropMode::Above)
                                     << "1:200:0,2:300:0,11:100:1,12:100:0,111:100:11"
                                     << "Конец,Год,-Начало,--Сентябрь,Другой";
}

void TestControls::dropMakesATargetsSibling()
{
    QFETCH(int, dragged);
    QFETCH(int, target);
    QFETCH(int, mode);
    QFETCH(QString, stored);
    QFETCH(QString, rows);
    TFixture f;
    BuildTree();
    f.Open();
    f.Focus(dragged);
    // The focused row is the one dragged. The drop is called directly with the target row and
    // mode, with no mouse involved.
    f.Form->DropLevel(f.Node(target), TQmDropMode(mode));
    QCOMPARE(StoredLevels(f.Db), stored);
    QCOMPARE(Rows(f.Form->vst), rows);
    // The lists follow the rows: the dragged level's parent is the target's.
    const TQmObject* moved = f.Node(dragged)->Object();
    QCOMPARE(static_cast<const TQmControl*>(moved)->Parent,
             static_cast<const TQmControl*>(f.Node(target)->Object())->Parent);
}

void TestControls::refusedDropsChangeNothing_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("mode");
    // Refused cases: no target, dropping outside every row, dropping onto itself, and dropping
    // into its own subtree at any depth.
    QTest::newRow("no row under the mouse") << 2 << 0 << int(TQmDropMode::Nowhere);
    QTest::newRow("outside every row, a row given") << 2 << 11 << int(TQmDropMode::Nowhere);
    QTest::newRow("onto itself") << 11 << 11 << int(TQmDropMode::Below);
    QTest::newRow("into its child") << 1 << 11 << int(TQmDropMode::Above);
    QTest::newRow("into its grandchild") << 1 << 111 << int(TQmDropMode::Below);
}

void TestControls::refusedDropsChangeNothing()
{
    QFETCH(int, dragged);
    QFETCH(int, target);
    QFETCH(int, mode);
    TFixture f;
    BuildTree();
    const QString before = StoredLevels(f.Db);
    f.Open();
    const QString rows = Rows(f.Form->vst);
    f.Focus(dragged);
    TQmTreeNode* node = target ? f.Node(target) : nullptr;
    // CanDrop refuses these, and DropLevel called anyway leaves both the stored levels and the
    // rows unchanged.
    QVERIFY(!f.Form->CanDrop(node, TQmDropMode(mode)));
    f.Form->DropLevel(node, TQmDropMode(mode));
    QCOMPARE(StoredLevels(f.Db), before);
    QCOMPARE(Rows(f.Form->vst), rows);
}

void TestControls::deleteRemovesTheSubtree()
{
    TFixture f;
    BuildTree();
    f.Open();
    f.Focus(1);
    f.Boxes.Answers = {mrCancel};
    // Deleting asks first; the cancel answer leaves all five rows in place.
    f.Form->actCtrlDel->trigger();
    QCOMPARE(f.Form->vst->TotalCount(), 5);
    QCOMPARE(f.Boxes.Texts(), QStringList{"Удалить \"Год\"?"});

    f.Boxes.Answers = {mrYes};
    f.Form->actCtrlDel->trigger();
    // A yes removes level 1 together with 11, 111 and 12, leaving only level 2.
    QCOMPARE(StoredLevels(f.Db), "2:200:0");
    QCOMPARE(Rows(f.Form->vst), "Другой");
    QCOMPARE(f.Form->ControlList.Count(), 1);
    // No row is focused afterwards: edit, delete and the moves wait for one.
    f.Form->RefreshActions();
    QVERIFY(!f.Form->actCtrlDel->isEnabled());
    QVERIFY(f.Form->actCtrlAdd->isEnabled());
}

void TestControls::editStoresTitleAndDescription()
{
    TFixture f;
    BuildTree();
    f.Open();
    f.Focus(12);
    // This editor sets a title and a description, and both must reach the stored row of level 12.
    f.Form->EditLevel = [](TQmControl* Level) {
        Level->SetAsString(KeyTitle, QStringLiteral("Конец учебного года"));
        Level->SetAsString(KeyDescription, QStringLiteral("Итоговая диагностика"));
        return mrOk;
    };
    f.Form->actCtrlEdit->trigger();
    QCOMPARE(f.Db.Rows("SELECT title, description FROM d_control WHERE idc = 12"),
             (QList<QVariantList>{{"Конец учебного года", "Итоговая диагностика"}}));
    QVERIFY(Rows(f.Form->vst).contains(u"-Конец учебного года"));
}

void TestControls::longSavesShowTheWaitWindowsClock()
{
    // 80 top-level levels numbered 1 to 80: adding one renumbers and saves
    // all of them, and a drop saves every one. Once the saves have gone on
    // for the delay, the wait window comes up and its clock runs while they
    // are stored; saves that end before it show nothing.
    TFixture f;
    TQmTestCatalogue levels;
    // Positions 1 to 80 are far apart from the spacing of 100, so adding beside level 80 rewrites
    // every level.
    for (int id = 1; id <= 80; ++id)
        levels.Level(id, "Этап", 0, id);
    f.Open();
    const int delay = TQmFormInfoDeferred::DelayMs;
    // DelayMs is shared by every wait window, so the guard puts it back even when a check fails.
    const auto restore = qScopeGuard([delay] { TQmFormInfoDeferred::DelayMs = delay; });
    // The time lines painted while Saves ran, then the window's text; none
    // without a window.
    const auto watched = [&](int Delay, const std::function<void()>& Saves) {
        TQmFormInfoDeferred::DelayMs = Delay;
        TQmWaitRecorder wait;
        // An interval of 0 makes the recorder note every clock tick it sees.
        wait.Interval = 0;
        Saves();
        // The result is the first time-line list with the window's texts appended, so its last
        // entry is the window text.
        return wait.Texts.isEmpty() ? QStringList() : wait.TimeLines.first() << wait.Texts;
    };
    const QString text = QStringLiteral("Сохранение изменений. Пожалуйста, подождите...");

    for (const bool add : {true, false}) {
        // The first pass adds beside 80 (positions 100 to 8000, with 8100 for the new level). The
        // second pass drops 80 above 1, giving 80 position 100 and 1 position 200.
        f.Focus(80);
        const QStringList lines = watched(0, [&] {
            if (add)
                f.Form->AddLevel(false);
            else
                f.Form->DropLevel(f.Node(1), TQmDropMode::Above);
        });
        // The wait window is gone once the saves end.
        QVERIFY(!QmFormInfo().Window());
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), text);
        // All but the last entry are time lines, and at least two distinct ones prove that the
        // clock changed while the saves ran.
        QVERIFY2(QSet<QString>(lines.cbegin(), lines.cend() - 1).size() >= 2,
                 qPrintable(lines.join(u'|')));
    }
    QCOMPARE(f.Db.Value("SELECT order_position FROM d_control WHERE idc = 80").toInt(), 100);
    QCOMPARE(f.Db.Value("SELECT order_position FROM d_control WHERE idc = 1").toInt(), 200);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_control").toInt(), 81);

    f.Focus(80);
    // With a 60-second delay the saves finish first and no window is shown; dropping 80 below 1
    // moves it to 200.
    QVERIFY(watched(60000, [&] { f.Form->DropLevel(f.Node(1), TQmDropMode::Below); }).isEmpty());
    QCOMPARE(f.Db.Value("SELECT order_position FROM d_control WHERE idc = 80").toInt(), 200);
    QVERIFY(f.Boxes.Shown.isEmpty());
}

void TestControls::changedOnAnotherWorkplace()
{
    TFixture f;
    BuildTree();
    f.Open();
    // Another workplace (a second connection) renames "Конец" and deletes
    // "Другой".
    {
        TFbDatabase other;
        other.DatabaseName = f.Db.ConnectionName();
        other.Params = TQmTestDatabase::ConnectionParams();
        other.Open();
        // The read, save and delete commands use DefaultDatabase, so it points at the second
        // connection while the other workplace acts and is set back afterwards.
        TFbDatabase* own = DefaultDatabase;
        DefaultDatabase = &other;
        TQmControl end;
        end.SetAsInteger(KeyId, 12);
        QVERIFY(TDBControlReadCmd::Execute(&end));
        end.SetAsString(KeyTitle, QStringLiteral("Конец (там)"));
        QVERIFY(TDBControlSaveCmd::Execute(&end));
        TQmControl another;
        another.SetAsInteger(KeyId, 2);
        QVERIFY(TDBControlReadCmd::Execute(&another));
        QVERIFY(TDBControlDelCmd::Execute(&another));
        DefaultDatabase = own;
    }
    const QString stored = StoredLevels(f.Db);

    // Renaming "Год" here saves its subtree, "Конец" with it: refused, and
    // the window shows what is stored, the level still focused.
    f.Focus(1);
    f.Form->EditLevel = [](TQmControl* Level) {
        Level->SetAsString(KeyTitle, QStringLiteral("Год (здесь)"));
        return mrOk;
    };
    f.Form->actCtrlEdit->trigger();
    // The save of the subtree meets the level changed on the other connection and is refused with
    // that text; nothing new is stored.
    QCOMPARE(f.Boxes.Texts(), QStringList{QStringLiteral("Ошибка в классе TDBControlSaveCmd ") +
                                          ChangedElsewhereText});
    QCOMPARE(StoredLevels(f.Db), stored);
    QCOMPARE(f.Db.Value("SELECT title FROM d_control WHERE idc = 1").toString(),
             QStringLiteral("Год"));
    // The rows are reloaded from storage: the deleted level is gone and level 12 carries the other
    // workplace's title.
    QCOMPARE(Rows(f.Form->vst), "Год,-Начало,--Сентябрь,-Конец (там)");
    QCOMPARE(f.Form->vst->FocusedNode(), f.Node(1));

    // On what is shown, the move of "Конец (там)" above "Начало" is stored.
    f.Boxes.Reset();
    f.Focus(12);
    // A step of -1 moves the focused level above its previous sibling; positions 100 and 200 are
    // stored for 12 and 11.
    f.Form->DoMoveNode(-1);
    QVERIFY(f.Boxes.Shown.isEmpty());
    QCOMPARE(Rows(f.Form->vst), "Год,-Конец (там),-Начало,--Сентябрь");
    QCOMPARE(f.Db.Rows("SELECT idc, order_position FROM d_control WHERE idc_parent = 1 "
                       "ORDER BY idc"),
             (QList<QVariantList>{{11, 200}, {12, 100}}));
}

void TestControls::siblingsAddedOnAnotherWorkplace()
{
    // Two top levels here; another workplace adds a third one meanwhile.
    // A level added here goes after it, a level moved here moves among the
    // stored ones: every position distinct, the window shows what is stored.
    TFixture f;
    TQmTestCatalogue().Level(1, "Один", 0, 100).Level(2, "Два", 0, 200);
    f.Open();
    f.Db.OnOtherWorkplace([] {
        TQmControl other;
        other.SetAsInteger(KeyId, 900);
        other.SetAsString(KeyTitle, QStringLiteral("Там"));
        other.SetAsInteger(KeyOrderPosition, 300);
        QVERIFY(TDBControlSaveCmd::Execute(&other));
    });
    f.Focus(2);
    f.Form->AddLevel(false);
    // The level stored elsewhere at 300 is taken into account, so the new level goes after it at
    // 400.
    QCOMPARE(StoredLevels(f.Db), "1:100:0,2:200:0,900:300:0,1001:400:0");
    QCOMPARE(Rows(f.Form->vst), "Один,Два,Там,Новый");
    QCOMPARE(f.Form->vst->FocusedNode(), f.Node(1001));

    f.Db.OnOtherWorkplace([] {
        TQmControl other;
        other.SetAsInteger(KeyId, 901);
        other.SetAsString(KeyTitle, QStringLiteral("Ещё"));
        other.SetAsInteger(KeyOrderPosition, 500);
        QVERIFY(TDBControlSaveCmd::Execute(&other));
    });
    f.Focus(900);
    f.Form->DoMoveNode(1);
    // Level 901 appeared at 500 meanwhile. Moving 900 down one step places it after 1001 among the
    // shown siblings: 1001 takes 300 and 900 takes 400, while 901 keeps 500, so no two positions
    // clash.
    QCOMPARE(StoredLevels(f.Db), "1:100:0,2:200:0,900:400:0,901:500:0,1001:300:0");
    QCOMPARE(Rows(f.Form->vst), "Один,Два,Новый,Там,Ещё");
    QVERIFY(f.Boxes.Shown.isEmpty());
}

QM_TEST_MAIN(TestControls)
#include "tst_ufControls.moc"
