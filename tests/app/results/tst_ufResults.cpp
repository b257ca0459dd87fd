// The results tab on a fixture database: the menus built from the catalogue,
// the groups and the levels; the menu items (clickable items that open
// submenus, captions wrapped and coloured by state); choosing a group, a
// level, a criterion or a quality and a child fills the task tree in order;
// a level with child levels is refused; the choice is remembered and
// restored without being written during the restore; results-only mode; the
// view in the main window's results tab.

#include "app/results/ufResults.h"
#include "app/shell/uQmMenuItems.h"
#include "app/shell/ufMain.h"
#include "app/shell/ufMainViews.h"
#include "foundation/uDBObjects.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

using TRows = QList<QVariantList>;

const QString LongCritTitle = QStringLiteral(
    "Понимает и выполняет словесные инструкции взрослого из нескольких шагов подряд");

// Sections 1..3 (the third empty), qualities 1..3 (the second without
// criteria), criteria 1..3; the tasks of criterion 1 are stored against the
// order of their positions, and the numbers in the quality interleave
// criteria 1 and 2. Groups 1 and 2 with children; levels 1 (children 11 and
// 12) and 2. Child 2 chose answer 121 on level 11.
void BuildFixture(const TQmTestDatabase& Db)
{
    Db.Exec("INSERT INTO d_section (ids, title, order_position) VALUES (2, 'Раздел два', 200)");
    Db.Exec("INSERT INTO d_section (ids, title, order_position) VALUES (1, 'Раздел один', 100)");
    Db.Exec("INSERT INTO d_section (ids, title, order_position) VALUES (3, 'Раздел три', 300)");
    const QList<QVariantList> qualities = {
        {1, 1, "Любознательный", 100}, {2, 1, "Пустое качество", 200}, {3, 2, "Отзывчивый", 100}};
    for (const QVariantList& q : qualities)
        Db.Exec("INSERT INTO d_quality (idq, section_id, title, order_position) "
                "VALUES (:i, :s, :t, :p)",
                q);
    const QList<QVariantList> crits = {
        {1, 1, "Задает вопросы", 100}, {2, 1, LongCritTitle, 200}, {3, 3, "Сочувствует", 100}};
    for (const QVariantList& c : crits)
        Db.Exec("INSERT INTO d_crit (idc, quality_id, title, order_position) "
                "VALUES (:i, :q, :t, :p)",
                c);
    // id, criterion, title, position, number in the quality
    const QList<QVariantList> quests = {{11, 1, "Задание 11", 200, 4},
                                        {12, 1, "Задание 12", 100, 1},
                                        {21, 2, "Задание 21", 100, 2},
                                        {22, 2, "Задание 22", 200, 3},
                                        {31, 3, "Задание 31", 100, 1}};
    for (const QVariantList& q : quests)
        Db.Exec("INSERT INTO d_quest (idq, crit_id, title, order_position, order_in_quality) "
                "VALUES (:i, :c, :t, :p, :n)",
                q);
    // id, task, title, mark, position
    const QList<QVariantList> answers = {
        {121, 12, "Ответ А", 2, 200},  {122, 12, "Ответ Б", 1, 100},
        {111, 11, "Ответ 11", 1, 100}, {211, 21, "Ответ 21", 1, 100},
        {221, 22, "Ответ 22", 1, 100}, {311, 31, "Ответ 31", 1, 100}};
    for (const QVariantList& a : answers)
        Db.Exec("INSERT INTO d_quest_answer (idqa, quest_id, title, mark, order_position) "
                "VALUES (:i, :q, :t, :m, :p)",
                a);
    Db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'Солнышко')");
    Db.Exec("INSERT INTO d_group (idg, title) VALUES (2, 'Звездочка')");
    const QList<QVariantList> profiles = {
        {1, "Яковлева", "Анна", 1}, {2, "Абрамов", "Борис", 1}, {3, "Волков", "Егор", 2}};
    for (const QVariantList& p : profiles) {
        Db.Exec("INSERT INTO d_profile (idp, last_name, first_name) VALUES (:i, :l, :f)",
                {p[0], p[1], p[2]});
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (:g, :p)",
                {p[3], p[0]});
    }
    Db.Exec("UPDATE d_profile SET born = '2018-03-14' WHERE idp = 2");
    const QList<QVariantList> levels = {{1, "Учебный год", 100, 0},
                                        {11, "Начало года", 100, 1},
                                        {12, "Конец года", 200, 1},
                                        {2, "Дополнительный", 200, 0}};
    for (const QVariantList& l : levels)
        Db.Exec("INSERT INTO d_control (idc, title, order_position, idc_parent) "
                "VALUES (:i, :t, :p, :c)",
                l);
    Db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
            "VALUES (11, 2, 121)");
}

// The settings, terms and database of the tab, and the tab in a host window.
class TFixture
{
public:
    explicit TFixture(int AccessMode)
    {
        Folder.WriteFile(QStringLiteral("diagnostika.ini"),
                         QStringLiteral("[Main]\nAccessMode=%1\nDefaultFontSize=10\n"
                                        "[Terminus]\nSection=Раздел\nSection4=Раздел\n"
                                        "Quality=Качество\nQuality4=Качество\nCrit=Критерий\n"
                                        "Crit4=Критерий\nCtrl=Этап\nCtrl4=Этап\nCtrls4=Этапы\n"
                                        "Group4=Группу\nQuest=Задание\nQuestAnswer=Ответ\n"
                                        "Quests2=Заданий\nQuestAnswers2=Ответов\n"
                                        "QuestAnswers4=Ответы\nProfile2=Ребенка\n"
                                        "ProfileDiagCard=Карта ребенка\n"
                                        "GroupDiagCard=Карта группы\n")
                             .arg(AccessMode));
        InitQmSettings();
        InitQmTerms();
        BuildFixture(Db);
        new QVBoxLayout(&Host);
        Host.resize(1000, 700);
    }
    ~TFixture()
    {
        View.reset();
        FinalizeQmTerms();
        FinalizeQmSettings();
    }

    // Makes a new tab and waits until it has restored the remembered choice.
    TfResults* Open()
    {
        View.reset();
        View = std::make_unique<TfResults>(&Host);
        Host.layout()->addWidget(View.get());
        Host.show();
        View->show();
        if (!QTest::qWaitForWindowExposed(&Host) ||
            !QTest::qWaitFor([this] { return View->StateRestored; }))
            return nullptr;
        return View.get();
    }

    TRows State() const
    {
        return Db.Rows("SELECT group_id, profile_id, quality_id, crit_id, control_id "
                       "FROM d_result_state");
    }
    void StoreState(const QVariantList& Row) const
    {
        Db.Exec("DELETE FROM d_result_state");
        Db.Exec("INSERT INTO d_result_state (group_id, profile_id, quality_id, crit_id, "
                "control_id) VALUES (:g, :p, :q, :c, :l)",
                Row);
    }

    TQmTestAppFolder Folder;
    TQmTestDatabase Db;
    TQmRecordingPresenter Boxes;
    QWidget Host;
    std::unique_ptr<TfResults> View;
};

TQmMenuItem* Item(TfResults* View, const std::type_info& Class, int Id)
{
    TQmMenu* menu = Class == typeid(TQmGroup)     ? View->mnuGroupsItems
                    : Class == typeid(TQmControl) ? View->mnuCtrlItems
                                                  : View->mnuCritItems;
    return TfResults::FindMenuItem(Id, Class, menu);
}

// Clicks the item of the object of Class with Id as the menu would.
bool Choose(TfResults* View, const std::type_info& Class, int Id)
{
    TQmMenuItem* item = Item(View, Class, Id);
    if (!item)
        return false;
    item->trigger();
    return true;
}

bool ChooseChild(TfResults* View, int Id)
{
    TQmProfile* profile =
        View->CurGroup ? View->CurGroup->Profiles.FindByValue("ID", QString::number(Id)) : nullptr;
    return SelectObject(View->vstProfile, profile) != nullptr;
}

int IdOf(const TQmObject* Obj)
{
    return Obj ? Obj->GetAsInteger(QStringLiteral("ID")) : 0;
}

// A menu as text: each item's kind (S submenu, D clickable submenu, I item,
// L header) and caption, its subitems in braces. An item that stands for an
// object carries that object's title.
QString MenuText(const TQmMenu* Menu)
{
    QStringList parts;
    for (TQmMenuItem* item : Menu->Items()) {
        const char* kinds = "IDSL";
        QString part = QLatin1Char(kinds[item->Kind() == TQmMenuItemKind::Item            ? 0
                                         : item->Kind() == TQmMenuItemKind::DropdownCombo ? 1
                                         : item->Kind() == TQmMenuItemKind::Submenu       ? 2
                                                                                          : 3]) +
                       item->text();
        if (item->Tag() && item->Tag()->GetAsString(QStringLiteral("TITLE")) != item->text())
            part += QStringLiteral("<wrong tag>");
        if (!item->Items().isEmpty())
            part += QLatin1Char('{') + MenuText(item->SubMenu()) + QLatin1Char('}');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// Column 0 of the rows below Parent (the top rows without one).
QStringList RowTitles(TQmTreeView* Tree, TQmTreeNode* Parent = nullptr)
{
    QStringList titles;
    for (int i = 0; i < Tree->ChildCount(Parent); ++i)
        titles << Tree->Text(Parent ? Parent->Child(i) : Tree->Model()->TopNode(i), 0);
    return titles;
}

QStringList CheckedIds(const TQmMenu* Menu)
{
    QStringList ids;
    for (TQmMenuItem* item : Menu->Items()) {
        if (item->Checked())
            ids << QString::number(IdOf(item->Tag()));
        if (!item->Items().isEmpty())
            ids << CheckedIds(item->SubMenu());
    }
    return ids;
}

// The colours the item's widget painted.
QSet<QRgb> PaintedColors(TQmMenuItem* Item)
{
    QSet<QRgb> colors;
    const QImage image = Item->View()->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colors.insert(image.pixel(x, y) | 0xFF000000u);
    return colors;
}

} // namespace

class TestResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menusFromCatalogueGroupsAndLevels();
    void menuItemsHoverAndClick();
    void splitterKeepsTheTasksWide();
    void ownerDrawnCaptions_data();
    void ownerDrawnCaptions();
    void choiceFillsTheTaskTree();
    void levelWithChildLevelsRefused();
    void choiceRememberedAndRestored();
    void restoreWritesNothing_data();
    void restoreWritesNothing();
    void resultsOnlyMode();
    void reportActionsFromTheTable();
    void mainWindowResultsTab();
};

void TestResults::menusFromCatalogueGroupsAndLevels()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);

    QCOMPARE(MenuText(view->mnuCritItems),
             QStringLiteral("LВыберите раздел,"
                            "SРаздел один{LВыберите качество,"
                            "DЛюбознательный{LВыберите критерий,IЗадает вопросы,I") +
                 LongCritTitle +
                 QStringLiteral("},DПустое качество{LНет элементов}},"
                                "SРаздел два{LВыберите качество,DОтзывчивый{LВыберите критерий,"
                                "IСочувствует}},"
                                "SРаздел три{LНет элементов}"));
    QCOMPARE(MenuText(view->mnuGroupsItems), QStringLiteral("IСолнышко,IЗвездочка"));
    // Levels without a header; the level editor last, disabled for now.
    QCOMPARE(MenuText(view->mnuCtrlItems),
             QStringLiteral("DУчебный год{DНачало года,DКонец года},DДополнительный,"
                            "IРедактировать этапы"));
    QVERIFY(!view->ControlsEditItem->isEnabled());
    QCOMPARE(view->ControlsEditItem->ItemSize().height(), 80);

    // Captions from the terms; a report without a term is hidden.
    QCOMPARE(view->mnuGroups->text(), QStringLiteral("Выбрать ГРУППУ"));
    QCOMPARE(view->mnuCrit->text(), QStringLiteral("Выбрать критерий"));
    QCOMPARE(view->mnuCtrl->text(), QStringLiteral("Выбрать этап"));
    QCOMPARE(view->vstQuest->ColumnTitle(0), QStringLiteral("Задание / Ответ"));
    QCOMPARE(view->actResultsToClipbrd->text(), QStringLiteral("Скопировать результаты ребенка"));
    QCOMPARE(QmChild<QAction>(view, "actProfileDiagCard")->text(), QStringLiteral("Карта ребенка"));
    QVERIFY(QmChild<QAction>(view, "actProfileDiagCard")->isVisible());
    QVERIFY(!QmChild<QAction>(view, "actSummaryDiagCard")->isVisible());

    // Nothing chosen: the child list and the task tree are disabled, the
    // menus ask for a choice in blue.
    QVERIFY(!view->vstProfile->isEnabled());
    QVERIFY(!view->vstQuest->isEnabled());
    QVERIFY(!view->pnlCtrlInfo->isVisibleTo(view));
    QCOMPARE(view->mnuCrit->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    QVERIFY(fixture.State().isEmpty());
}

void TestResults::menuItemsHoverAndClick()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    TQmMenu* root = view->mnuCritItems;
    TQmMenuItem* section = Item(view, typeid(TQmSection), 1);
    TQmMenuItem* quality = Item(view, typeid(TQmQuality), 1);

    root->popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(root));
    // Hovering a section opens its qualities, hovering a quality its criteria.
    QTest::mouseMove(root, root->actionGeometry(section).center());
    QTRY_VERIFY(section->SubMenu()->isVisible());
    TQmMenu* qualities = section->SubMenu();
    QTest::mouseMove(qualities, qualities->actionGeometry(quality).center());
    QTRY_VERIFY(quality->SubMenu()->isVisible());
    QVERIFY(quality->Hot());
    QVERIFY(!view->CurQuality);

    // A click on the quality itself chooses the whole quality and closes the
    // menus.
    QTest::mouseClick(qualities, Qt::LeftButton, {}, qualities->actionGeometry(quality).center());
    QCOMPARE(view->CurQuality, view->SectionList.Items(0)->Qualities.Items(0));
    QCOMPARE(view->CurSection, view->SectionList.Items(0));
    QCOMPARE(view->CurCrit, nullptr);
    QTRY_VERIFY(!root->isVisible() && !qualities->isVisible() && !quality->SubMenu()->isVisible());
    QCOMPARE(CheckedIds(root), (QStringList{"1", "1"}));

    // A criterion in the open submenu is an ordinary item.
    root->popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(root));
    QTest::mouseMove(root, root->actionGeometry(section).center());
    QTRY_VERIFY(qualities->isVisible());
    QTest::mouseMove(qualities, qualities->actionGeometry(quality).center());
    QTRY_VERIFY(quality->SubMenu()->isVisible());
    TQmMenu* crits = quality->SubMenu();
    TQmMenuItem* crit = Item(view, typeid(TQmCrit), 1);
    QTest::mouseMove(crits, crits->actionGeometry(crit).center());
    QTest::mouseClick(crits, Qt::LeftButton, {}, crits->actionGeometry(crit).center());
    QTRY_COMPARE(view->CurCrit, view->CurQuality->Crits.Items(0));
    QTRY_VERIFY(!root->isVisible());

    // Enter on a quality chooses it too.
    root->popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(root));
    root->setActiveAction(section);
    QTRY_VERIFY(qualities->isVisible());
    qualities->setActiveAction(Item(view, typeid(TQmQuality), 2));
    QTest::keyClick(qualities, Qt::Key_Return);
    QCOMPARE(IdOf(view->CurQuality), 2);
    QCOMPARE(view->CurCrit, nullptr);
    QTRY_VERIFY(!root->isVisible());
}

void TestResults::splitterKeepsTheTasksWide()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QSplitterHandle* handle = view->spl1->handle(1);
    // Drags the handle so that the left panel would be Width wide.
    auto drag = [&](int Width) {
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 10));
        const QPoint at(Width - handle->x() + 2, 10);
        QMouseEvent move(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    };
    const int start = view->pnlProfile->width();
    drag(view->width() - view->spl1->handleWidth() - 400);
    QCOMPARE(view->pnlProfile->width(), start);
    drag(view->width() - view->spl1->handleWidth() - 401);
    QCOMPARE(view->pnlQuest->width(), 401);

    // A narrower window gives the task panel its 400 pixels back.
    fixture.Host.resize(fixture.Host.width() - 200, fixture.Host.height());
    QTRY_COMPARE(view->pnlQuest->width(), 400);
    QVERIFY(view->pnlProfile->width() > 200);
}

void TestResults::ownerDrawnCaptions_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    const QColor face = QApplication::palette().color(QPalette::Button);
    QTest::newRow("normal") << "normal" << face << QColor(Qt::black);
    QTest::newRow("checked") << "checked" << QColor(Qt::yellow) << QColor(Qt::black);
    QTest::newRow("hot") << "hot" << QColor(0, 0x80, 0) << QColor(Qt::white);
    QTest::newRow("checked while hot") << "checked hot" << QColor(0, 0x80, 0) << QColor(Qt::white);
    QTest::newRow("pushed") << "pushed" << QColor(Qt::yellow) << QColor(Qt::black);
    QTest::newRow("disabled") << "disabled" << face << QColor(0xC0, 0xC0, 0xC0);
}

void TestResults::ownerDrawnCaptions()
{
    QFETCH(QString, state);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    TQmMenuItem* crit = Item(view, typeid(TQmCrit), 1);
    TQmMenu* menu = crit->Menu();

    menu->popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QPoint at = menu->actionGeometry(crit).center();
    if (state.contains(QStringLiteral("checked")))
        crit->SetChecked(true);
    if (state.contains(QStringLiteral("hot")))
        menu->setActiveAction(crit);
    if (state == QStringLiteral("pushed"))
        QTest::mousePress(menu, Qt::LeftButton, {}, at);
    if (state == QStringLiteral("disabled"))
        crit->setEnabled(false);
    const QSet<QRgb> colors = PaintedColors(crit);
    QVERIFY2(colors.contains(background.rgb()), qPrintable(state));
    QVERIFY2(colors.contains(text.rgb()), qPrintable(state));
    if (state == QStringLiteral("pushed"))
        QTest::mouseRelease(menu, Qt::LeftButton, {}, at);
    menu->hide();

    // A short caption takes the least height; a title of more than 50
    // characters takes 300 pixels and wraps onto more lines.
    const QFontMetrics metrics(crit->CaptionFont());
    QCOMPARE(crit->ItemSize().height(), TQmMenuItem::MinHeight);
    QVERIFY(crit->ItemSize().width() < 300);
    TQmMenuItem* longCrit = Item(view, typeid(TQmCrit), 2);
    QCOMPARE(longCrit->ItemSize().width(), 300);
    QVERIFY(longCrit->ItemSize().height() >=
            2 * metrics.lineSpacing() + TQmMenuItem::CaptionMargin);
}

void TestResults::choiceFillsTheTaskTree()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);

    // A group: its children sorted by name, none focused yet.
    QVERIFY(Choose(view, typeid(TQmGroup), 1));
    QCOMPARE(IdOf(view->CurGroup), 1);
    QVERIFY(view->vstProfile->isEnabled());
    QCOMPARE(view->vstProfile->Text(view->vstProfile->GetFirst(), 1),
             QStringLiteral("Абрамов Борис  (14.03.2018)"));
    QCOMPARE(view->vstProfile->Text(view->vstProfile->GetFirst(), 0), QStringLiteral("1"));
    QCOMPARE(view->vstProfile->TotalCount(), 2);
    QCOMPARE(view->FocusedProfile(), nullptr);
    QVERIFY(!view->lblGroup->isHidden());
    QCOMPARE(view->lblGroup->text(), QStringLiteral("Солнышко"));

    // A level and a criterion: still no child, so no tasks.
    QVERIFY(Choose(view, typeid(TQmControl), 11));
    QCOMPARE(IdOf(view->CurControl), 11);
    QCOMPARE(CheckedIds(view->mnuCtrlItems), (QStringList{"1", "11"}));
    QVERIFY(Choose(view, typeid(TQmCrit), 1));
    QVERIFY(!view->vstQuest->isEnabled());
    QCOMPARE(view->vstQuest->TotalCount(), 0);

    // The child: the criterion's tasks by position, the answers under them,
    // the child's chosen answer marked.
    QVERIFY(ChooseChild(view, 2));
    QVERIFY(view->vstQuest->isEnabled());
    QCOMPARE(RowTitles(view->vstQuest), (QStringList{"Задание 12", "Задание 11"}));
    TQmTreeNode* first = view->vstQuest->GetFirst();
    QCOMPARE(RowTitles(view->vstQuest, first), (QStringList{"Ответ Б", "Ответ А"}));
    QVERIFY(first->Child(1)->Object()->GetAsBoolean(QStringLiteral("CHECKED")));
    QVERIFY(!first->Child(0)->Object()->GetAsBoolean(QStringLiteral("CHECKED")));
    QVERIFY(view->vstQuest->Expanded(first));
    QVERIFY(!view->vstQuest->ColumnVisible(2));
    QCOMPARE(view->lblCrit->text(), QStringLiteral(" Задает вопросы"));
    QCOMPARE(view->lblQuality->text(), QStringLiteral(" | Любознательный"));
    QCOMPARE(view->lblSection->text(), QStringLiteral(" | Раздел один"));
    QCOMPARE(view->lblControl->text(), QStringLiteral("Начало года"));
    QVERIFY(view->pnlCtrlInfo->isVisibleTo(view));
    QCOMPARE(view->mnuCrit->palette().color(QPalette::ButtonText), QColor(0, 0x80, 0));
    QCOMPARE(view->mnuCrit->toolTip(),
             QStringLiteral("Раздел: Раздел один\nКачество: Любознательный\n"
                            "Критерий: Задает вопросы"));

    // The whole quality: every criterion's tasks by their number in the
    // quality, with the column of numbers.
    QVERIFY(Choose(view, typeid(TQmQuality), 1));
    QCOMPARE(view->CurCrit, nullptr);
    QCOMPARE(RowTitles(view->vstQuest),
             (QStringList{"Задание 12", "Задание 21", "Задание 22", "Задание 11"}));
    QCOMPARE(view->CurQuality->AllQuests.Count(), 4);
    QVERIFY(view->vstQuest->ColumnVisible(2));
    QCOMPARE(view->vstQuest->Text(view->vstQuest->GetFirst(), 2), QStringLiteral("1"));
    QVERIFY(view->lblCrit->isHidden());
    QCOMPARE(view->lblQuality->text(), QStringLiteral("Любознательный"));
    QCOMPARE(CheckedIds(view->mnuCritItems), (QStringList{"1", "1"}));

    // A criterion of another section moves the quality and the section.
    QVERIFY(Choose(view, typeid(TQmCrit), 3));
    QCOMPARE(IdOf(view->CurQuality), 3);
    QCOMPARE(IdOf(view->CurSection), 2);
    QCOMPARE(RowTitles(view->vstQuest), QStringList{"Задание 31"});
    QCOMPARE(CheckedIds(view->mnuCritItems), (QStringList{"2", "3", "3"}));

    // Another group: its children and no child, so no tasks.
    QVERIFY(Choose(view, typeid(TQmGroup), 2));
    QCOMPARE(view->vstProfile->TotalCount(), 1);
    QCOMPARE(view->FocusedProfile(), nullptr);
    QVERIFY(!view->vstQuest->isEnabled());
    QCOMPARE(CheckedIds(view->mnuGroupsItems), QStringList{"2"});
}

void TestResults::levelWithChildLevelsRefused()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(Choose(view, typeid(TQmControl), 2));
    const TRows stored = fixture.State();

    QVERIFY(Choose(view, typeid(TQmControl), 1));
    QCOMPARE(fixture.Boxes.Shown.size(), 1);
    QCOMPARE(fixture.Boxes.Shown[0].Text,
             QStringLiteral("Необходимо выбрать элементарный уровень диагностики"));
    QCOMPARE(fixture.Boxes.Shown[0].Icon, QMessageBox::Information);
    QCOMPARE(fixture.Boxes.Shown[0].Buttons, QStringList{"OK"});
    QCOMPARE(IdOf(view->CurControl), 2);
    QCOMPARE(CheckedIds(view->mnuCtrlItems), QStringList{"2"});
    QCOMPARE(fixture.State(), stored);

    // A leaf below it is chosen, its parent checked with it.
    QVERIFY(Choose(view, typeid(TQmControl), 12));
    QCOMPARE(IdOf(view->CurControl), 12);
    QCOMPARE(CheckedIds(view->mnuCtrlItems), (QStringList{"1", "12"}));
    QCOMPARE(fixture.Boxes.Shown.size(), 1);
}

void TestResults::choiceRememberedAndRestored()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(Choose(view, typeid(TQmGroup), 1));
    QVERIFY(Choose(view, typeid(TQmControl), 11));
    QVERIFY(Choose(view, typeid(TQmCrit), 1));
    QVERIFY(ChooseChild(view, 2));
    const TRows stored{{1, 2, 1, 1, 11}};
    QCOMPARE(fixture.State(), stored);

    // A new tab applies it all again.
    view = fixture.Open();
    QVERIFY(view);
    QCOMPARE(IdOf(view->CurGroup), 1);
    QCOMPARE(IdOf(view->CurControl), 11);
    QCOMPARE(IdOf(view->CurQuality), 1);
    QCOMPARE(IdOf(view->CurCrit), 1);
    QCOMPARE(IdOf(view->FocusedProfile()), 2);
    QCOMPARE(RowTitles(view->vstQuest), (QStringList{"Задание 12", "Задание 11"}));
    QCOMPARE(CheckedIds(view->mnuCritItems), (QStringList{"1", "1", "1"}));
    QCOMPARE(fixture.State(), stored);

    // The next change is remembered: a whole quality stores no criterion.
    QVERIFY(Choose(view, typeid(TQmQuality), 1));
    QCOMPARE(fixture.State(), (TRows{{1, 2, 1, 0, 11}}));
}

void TestResults::restoreWritesNothing_data()
{
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QList<int>>("chosen"); // group, level, quality, criterion
    QTest::addColumn<QStringList>("boxes");
    // A child that left the group and a criterion that no longer exists: the
    // rest still applies, a whole quality is chosen.
    QTest::newRow("stale child and criterion")
        << QVariantList{1, 999, 1, 0, 12} << QList<int>{1, 12, 1, 0} << QStringList();
    QTest::newRow("missing criterion chooses nothing")
        << QVariantList{2, 3, 3, 77, 2} << QList<int>{2, 2, 0, 0} << QStringList();
    // A level that has gained child levels meanwhile is refused.
    QTest::newRow("level with child levels")
        << QVariantList{1, 1, 3, 3, 1} << QList<int>{1, 0, 3, 3}
        << QStringList{"Необходимо выбрать элементарный уровень диагностики"};
}

void TestResults::restoreWritesNothing()
{
    QFETCH(QVariantList, stored);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, boxes);
    TFixture fixture(0);
    fixture.StoreState(stored);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QCOMPARE((QList<int>{IdOf(view->CurGroup), IdOf(view->CurControl), IdOf(view->CurQuality),
                         IdOf(view->CurCrit)}),
             chosen);
    QCOMPARE(fixture.Boxes.Texts(), boxes);
    QCOMPARE(fixture.State(), TRows{stored});
}

void TestResults::resultsOnlyMode()
{
    {
        // Nothing remembered: nothing can be chosen but a child, and there is
        // no child list.
        TFixture fixture(1);
        TfResults* view = fixture.Open();
        QVERIFY(view);
        QVERIFY(!view->vstProfile->isEnabled());
        QVERIFY(!view->vstQuest->isEnabled());
        QVERIFY(fixture.State().isEmpty());
    }

    TFixture fixture(1);
    fixture.StoreState({1, 2, 1, 1, 11});
    TfResults* view = fixture.Open();
    QVERIFY(view);
    for (QWidget* hidden :
         {static_cast<QWidget*>(view->tbProfile), static_cast<QWidget*>(view->tbParams)})
        QVERIFY(!hidden->isVisibleTo(view));
    for (QToolButton* button :
         {view->mnuGroups, view->mnuReports, view->mnuCrit, view->mnuCtrl, view->btnApplyAnswers})
        QVERIFY2(!button->isVisibleTo(button->parentWidget()), qPrintable(button->objectName()));
    QVERIFY(!view->vstQuest->ColumnVisible(1));
    QVERIFY(!view->vstQuest->ColumnVisible(2));

    // The group, level and criterion come from the remembered choice; the
    // child does not.
    QCOMPARE(IdOf(view->CurGroup), 1);
    QCOMPARE(IdOf(view->CurControl), 11);
    QCOMPARE(IdOf(view->CurCrit), 1);
    QVERIFY(view->vstProfile->isEnabled());
    QCOMPARE(view->FocusedProfile(), nullptr);
    QVERIFY(!view->vstQuest->isEnabled());

    // A child picked is read afresh; the choice is never written; the
    // columns stay hidden, in quality mode too.
    fixture.Db.Exec("UPDATE d_profile SET last_name = 'Абрамов-Ильин' WHERE idp = 2");
    fixture.Db.Exec("DELETE FROM d_result_state");
    QTest::mouseClick(
        view->vstProfile->viewport(), Qt::LeftButton, {},
        view->vstProfile->visualRect(view->vstProfile->Model()->index(0, 1)).center());
    QCOMPARE(IdOf(view->FocusedProfile()), 2);
    QCOMPARE(view->FocusedProfile()->GetAsString(QStringLiteral("LAST_NAME")),
             QStringLiteral("Абрамов-Ильин"));
    QCOMPARE(RowTitles(view->vstQuest), (QStringList{"Задание 12", "Задание 11"}));
    Choose(view, typeid(TQmQuality), 1);
    QCOMPARE(view->vstQuest->TotalCount(), 4 + 5);
    QVERIFY(!view->vstQuest->ColumnVisible(2));
    QVERIFY(fixture.State().isEmpty());
}

void TestResults::reportActionsFromTheTable()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);

    // One action per row of the report table, in the menu in the order of
    // the kinds 0, 1, 3, 2, 4, 5, each tagged with its kind.
    QStringList names;
    QList<int> tags;
    for (QAction* action : QmChild<QMenu>(view, "mnuReportsItems")->actions()) {
        names << action->objectName();
        tags << QmTag(action);
    }
    QCOMPARE(names,
             (QStringList{"actProfileDiagCard", "actGroupDiagCard", "actGroupDiagCard1",
                          "actSummaryDiagCard", "actSummaryDiagCard1", "actSummaryDiagCard2"}));
    QCOMPARE(tags, (QList<int>{0, 1, 3, 2, 4, 5}));

    // No generator is built yet: with a group, a level, a criterion and a
    // child chosen in full mode every report stays disabled, as do the copy,
    // the quick answers and the level editor; help is enabled.
    QVERIFY(Choose(view, typeid(TQmGroup), 1));
    QVERIFY(Choose(view, typeid(TQmControl), 11));
    QVERIFY(Choose(view, typeid(TQmCrit), 1));
    QVERIFY(ChooseChild(view, 2));
    for (const QString& name :
         names + QStringList{"actResultsToClipbrd", "actApplyProfileAnswers", "actControlsEdit"})
        QVERIFY2(!QmChild<QAction>(view, name)->isEnabled(), qPrintable(name));
    QVERIFY(QmChild<QAction>(view, "actHelp")->isEnabled());
}

void TestResults::mainWindowResultsTab()
{
    TFixture fixture(0);
    fixture.Folder.WriteFile(QStringLiteral("diagnostika.ShortCuts.ini"),
                             QStringLiteral("[TfResults]\nF1=actHelp\n"));
    fixture.Folder.WriteFile(QStringLiteral("Help.ini"),
                             QStringLiteral("[HelpContent]\n5=Help/results.pdf\n"));
    fixture.Folder.WriteFile(QStringLiteral("Help/results.pdf"), QStringLiteral("%PDF"));
    fixture.StoreState({1, 2, 1, 0, 11});
    TQmRecordingLinkOpener opener;
    TfMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(main.isMaximized());
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(main.Results(), nullptr);

    // Entering the tab makes the view, which restores the choice.
    main.tc->setCurrentIndex(TfMain::tabResults);
    QPointer<TfResults> view = qobject_cast<TfResults*>(main.Results());
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), main.efpResults);
    QTRY_VERIFY(view->StateRestored);
    QCOMPARE(IdOf(view->FocusedProfile()), 2);
    QCOMPARE(RowTitles(view->vstQuest).size(), 4);
    // The bold captions keep the size of the panel they stand in.
    QCOMPARE(view->lblCrit->font().pointSize(), view->pnlQuest->font().pointSize());
    QVERIFY(view->lblCrit->font().bold());

    // F1 runs the view's help once.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    view->vstQuest->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), view->vstQuest);
    QTest::keyClick(view->vstQuest, Qt::Key_F1);
    QCOMPARE(opener.Opened.size(), 1);
    QVERIFY(opener.Opened[0].endsWith(QStringLiteral("Help/results.pdf")));

    // Leaving frees it; a new visit makes a new one with the same choice.
    QVERIFY(Choose(view, typeid(TQmControl), 12));
    main.tc->setCurrentIndex(TfMain::tabProfiles);
    QTRY_VERIFY(!view);
    main.tc->setCurrentIndex(TfMain::tabResults);
    view = qobject_cast<TfResults*>(main.Results());
    QVERIFY(view);
    QTRY_VERIFY(view->StateRestored);
    QCOMPARE(IdOf(view->CurControl), 12);
    QCOMPARE(IdOf(view->FocusedProfile()), 2);
    main.close();
}

QM_TEST_MAIN(TestResults)
#include "tst_ufResults.moc"
