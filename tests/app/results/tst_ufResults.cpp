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
#include "reports/uQmDocumentPresenter.h"
#include "reports/uRVReports.h"
#include "tests/app/support/QmResultsTest.h"
#include "tests/support/QmTestCatalogue.h"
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
void BuildFixture()
{
    TQmTestCatalogue()
        .Section(2, "Раздел два", 200)
        .Quality(3, "Отзывчивый", 100)
        .Crit(3, "Сочувствует", 100)
        .Quest(31, "Задание 31", 100, 1)
        .Answer(311, "Ответ 31", 1, 100)
        .Section(1, "Раздел один", 100)
        .Quality(1, "Любознательный", 100)
        .Crit(1, "Задает вопросы", 100)
        .Quest(11, "Задание 11", 200, 4)
        .Answer(111, "Ответ 11", 1, 100)
        .Quest(12, "Задание 12", 100, 1)
        .Answer(121, "Ответ А", 2, 200)
        .Answer(122, "Ответ Б", 1, 100)
        .Crit(2, LongCritTitle, 200)
        .Quest(21, "Задание 21", 100, 2)
        .Answer(211, "Ответ 21", 1, 100)
        .Quest(22, "Задание 22", 200, 3)
        .Answer(221, "Ответ 22", 1, 100)
        .Quality(2, "Пустое качество", 200)
        .Section(3, "Раздел три", 300)
        .Group(1, "Солнышко")
        .Child(1, "Яковлева", "Анна")
        .Child(2, "Абрамов", "Борис", "2018-03-14")
        .Group(2, "Звездочка")
        .Child(3, "Волков", "Егор")
        .Level(1, "Учебный год", 0, 100)
        .Level(11, "Начало года", 1, 100)
        .Level(12, "Конец года", 1, 200)
        .Level(2, "Дополнительный", 0, 200)
        .Answered(11, 2, 121);
}

QString ProgramIni(int AccessMode)
{
    return QStringLiteral("[Main]\nAccessMode=%1\nDefaultFontSize=10\n"
                          "[Terminus]\nSection=Раздел\nSection4=Раздел\n"
                          "Quality=Качество\nQuality4=Качество\nCrit=Критерий\n"
                          "Crit4=Критерий\nCtrl=Этап\nCtrl4=Этап\nCtrls4=Этапы\n"
                          "Group4=Группу\nQuest=Задание\nQuestAnswer=Ответ\n"
                          "Quests2=Заданий\nQuestAnswers2=Ответов\n"
                          "QuestAnswers4=Ответы\nProfile2=Ребенка\n"
                          "ProfileDiagCard=Карта ребенка\n"
                          "GroupDiagCard=Карта группы\n"
                          "GroupDiagCard1=Карта группы со средними\n"
                          "SummaryDiagCard1=Сводная 1\nSummaryDiagCard2=Сводная 2\n")
        .arg(AccessMode);
}

// The settings, terms and database of the tab, and the tab in a host window.
class TFixture
{
public:
    explicit TFixture(int AccessMode) : Host(ProgramIni(AccessMode)) { BuildFixture(); }

    // Makes a new tab and waits until it has restored the remembered choice.
    TfResults* Open() { return OpenResults(Host); }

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

    TQmTestDatabase Db;
    TQmTestViewHost Host;
    TQmRecordingPresenter Boxes;
};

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
        if (!item->Items().isEmpty()) {
            // The subitems as the submenu shows them when it opens.
            Q_EMIT item->SubMenu()->aboutToShow();
            part += QLatin1Char('{') + MenuText(item->SubMenu()) + QLatin1Char('}');
        }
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

    // Until a section's submenu opens it holds only its header.
    QCOMPARE(Ui(view).mnuCritItems->Items().at(1)->Items().size(), 1);
    QCOMPARE(MenuText(Ui(view).mnuCritItems),
             QStringLiteral("LВыберите раздел,"
                            "SРаздел один{LВыберите качество,"
                            "DЛюбознательный{LВыберите критерий,IЗадает вопросы,I") +
                 LongCritTitle +
                 QStringLiteral("},DПустое качество{LНет элементов}},"
                                "SРаздел два{LВыберите качество,DОтзывчивый{LВыберите критерий,"
                                "IСочувствует}},"
                                "SРаздел три{LНет элементов}"));
    QCOMPARE(MenuText(Ui(view).mnuGroupsItems), QStringLiteral("IСолнышко,IЗвездочка"));
    // Levels without a header; the level editor last (full mode).
    QCOMPARE(MenuText(Ui(view).mnuCtrlItems),
             QStringLiteral("DУчебный год{DНачало года,DКонец года},DДополнительный,"
                            "IРедактировать этапы"));
    QVERIFY(QmChild<TQmMenuItem>(view, "ControlsEditItem")->isEnabled());
    QCOMPARE(QmChild<TQmMenuItem>(view, "ControlsEditItem")->ItemSize().height(), 80);

    // Captions from the terms; a report without a term is hidden.
    QCOMPARE(Ui(view).mnuGroups->text(), QStringLiteral("Выбрать ГРУППУ"));
    QCOMPARE(Ui(view).mnuCrit->text(), QStringLiteral("Выбрать критерий"));
    QCOMPARE(Ui(view).mnuCtrl->text(), QStringLiteral("Выбрать этап"));
    QCOMPARE(Ui(view).vstQuest->ColumnTitle(0), QStringLiteral("Задание / Ответ"));
    QCOMPARE(Ui(view).actResultsToClipbrd->text(),
             QStringLiteral("Скопировать результаты ребенка"));
    QCOMPARE(QmChild<QAction>(view, "actProfileDiagCard")->text(), QStringLiteral("Карта ребенка"));
    QVERIFY(QmChild<QAction>(view, "actProfileDiagCard")->isVisible());
    QVERIFY(!QmChild<QAction>(view, "actSummaryDiagCard")->isVisible());

    // Nothing chosen: the child list and the task tree are disabled, the
    // menus ask for a choice in blue.
    QVERIFY(!Ui(view).vstProfile->isEnabled());
    QVERIFY(!Ui(view).vstQuest->isEnabled());
    QVERIFY(!Ui(view).pnlCtrlInfo->isVisibleTo(view));
    QCOMPARE(Ui(view).mnuCrit->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    QVERIFY(fixture.State().isEmpty());
}

void TestResults::menuItemsHoverAndClick()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    TQmMenu* root = Ui(view).mnuCritItems;
    TQmMenuItem* section = ResultsMenuItem(view, typeid(TQmSection), 1);
    TQmMenuItem* quality = ResultsMenuItem(view, typeid(TQmQuality), 1);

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
    TQmMenuItem* crit = ResultsMenuItem(view, typeid(TQmCrit), 1);
    QTest::mouseMove(crits, crits->actionGeometry(crit).center());
    QTest::mouseClick(crits, Qt::LeftButton, {}, crits->actionGeometry(crit).center());
    QTRY_COMPARE(view->CurCrit, view->CurQuality->Crits.Items(0));
    QTRY_VERIFY(!root->isVisible());

    // Enter on a quality chooses it too.
    root->popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(root));
    root->setActiveAction(section);
    QTRY_VERIFY(qualities->isVisible());
    qualities->setActiveAction(ResultsMenuItem(view, typeid(TQmQuality), 2));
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
    QSplitterHandle* handle = Ui(view).spl1->handle(1);
    // Drags the handle so that the left panel would be Width wide.
    auto drag = [&](int Width) {
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 10));
        const QPoint at(Width - handle->x() + 2, 10);
        QMouseEvent move(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    };
    const int start = Ui(view).pnlProfile->width();
    drag(view->width() - Ui(view).spl1->handleWidth() - 400);
    QCOMPARE(Ui(view).pnlProfile->width(), start);
    drag(view->width() - Ui(view).spl1->handleWidth() - 401);
    QCOMPARE(Ui(view).pnlQuest->width(), 401);

    // A narrower window gives the task panel its 400 pixels back.
    fixture.Host.Host.resize(fixture.Host.Host.width() - 200, fixture.Host.Host.height());
    QTRY_COMPARE(Ui(view).pnlQuest->width(), 400);
    QVERIFY(Ui(view).pnlProfile->width() > 200);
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
    TQmMenuItem* crit = ResultsMenuItem(view, typeid(TQmCrit), 1);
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
    TQmMenuItem* longCrit = ResultsMenuItem(view, typeid(TQmCrit), 2);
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
    QVERIFY(Ui(view).vstProfile->isEnabled());
    QCOMPARE(Ui(view).vstProfile->Text(Ui(view).vstProfile->GetFirst(), 1),
             QStringLiteral("Абрамов Борис  (14.03.2018)"));
    QCOMPARE(Ui(view).vstProfile->Text(Ui(view).vstProfile->GetFirst(), 0), QStringLiteral("1"));
    QCOMPARE(Ui(view).vstProfile->TotalCount(), 2);
    QCOMPARE(view->FocusedProfile(), nullptr);
    QVERIFY(!Ui(view).lblGroup->isHidden());
    QCOMPARE(Ui(view).lblGroup->text(), QStringLiteral("Солнышко"));

    // A level and a criterion: still no child, so no tasks.
    QVERIFY(Choose(view, typeid(TQmControl), 11));
    QCOMPARE(IdOf(view->CurControl), 11);
    QCOMPARE(CheckedIds(Ui(view).mnuCtrlItems), (QStringList{"1", "11"}));
    QVERIFY(Choose(view, typeid(TQmCrit), 1));
    QVERIFY(!Ui(view).vstQuest->isEnabled());
    QCOMPARE(Ui(view).vstQuest->TotalCount(), 0);

    // The child: the criterion's tasks by position, the answers under them,
    // the child's chosen answer marked.
    QVERIFY(ChooseChild(view, 2));
    QVERIFY(Ui(view).vstQuest->isEnabled());
    QCOMPARE(RowTitles(Ui(view).vstQuest), (QStringList{"Задание 12", "Задание 11"}));
    TQmTreeNode* first = Ui(view).vstQuest->GetFirst();
    QCOMPARE(RowTitles(Ui(view).vstQuest, first), (QStringList{"Ответ Б", "Ответ А"}));
    QVERIFY(first->Child(1)->Object()->GetAsBoolean(QStringLiteral("CHECKED")));
    QVERIFY(!first->Child(0)->Object()->GetAsBoolean(QStringLiteral("CHECKED")));
    QVERIFY(Ui(view).vstQuest->Expanded(first));
    QVERIFY(!Ui(view).vstQuest->ColumnVisible(2));
    QCOMPARE(Ui(view).lblCrit->text(), QStringLiteral(" Задает вопросы"));
    QCOMPARE(Ui(view).lblQuality->text(), QStringLiteral(" | Любознательный"));
    QCOMPARE(Ui(view).lblSection->text(), QStringLiteral(" | Раздел один"));
    QCOMPARE(Ui(view).lblControl->text(), QStringLiteral("Начало года"));
    QVERIFY(Ui(view).pnlCtrlInfo->isVisibleTo(view));
    QCOMPARE(Ui(view).mnuCrit->palette().color(QPalette::ButtonText), QColor(0, 0x80, 0));
    QCOMPARE(Ui(view).mnuCrit->toolTip(),
             QStringLiteral("Раздел: Раздел один\nКачество: Любознательный\n"
                            "Критерий: Задает вопросы"));

    // The whole quality: every criterion's tasks by their number in the
    // quality, with the column of numbers.
    QVERIFY(Choose(view, typeid(TQmQuality), 1));
    QCOMPARE(view->CurCrit, nullptr);
    QCOMPARE(RowTitles(Ui(view).vstQuest),
             (QStringList{"Задание 12", "Задание 21", "Задание 22", "Задание 11"}));
    QCOMPARE(view->CurQuality->AllQuests.Count(), 4);
    QVERIFY(Ui(view).vstQuest->ColumnVisible(2));
    QCOMPARE(Ui(view).vstQuest->Text(Ui(view).vstQuest->GetFirst(), 2), QStringLiteral("1"));
    QVERIFY(Ui(view).lblCrit->isHidden());
    QCOMPARE(Ui(view).lblQuality->text(), QStringLiteral("Любознательный"));
    QCOMPARE(CheckedIds(Ui(view).mnuCritItems), (QStringList{"1", "1"}));

    // A criterion of another section moves the quality and the section.
    QVERIFY(Choose(view, typeid(TQmCrit), 3));
    QCOMPARE(IdOf(view->CurQuality), 3);
    QCOMPARE(IdOf(view->CurSection), 2);
    QCOMPARE(RowTitles(Ui(view).vstQuest), QStringList{"Задание 31"});
    QCOMPARE(CheckedIds(Ui(view).mnuCritItems), (QStringList{"2", "3", "3"}));

    // Another group: its children and no child, so no tasks.
    QVERIFY(Choose(view, typeid(TQmGroup), 2));
    QCOMPARE(Ui(view).vstProfile->TotalCount(), 1);
    QCOMPARE(view->FocusedProfile(), nullptr);
    QVERIFY(!Ui(view).vstQuest->isEnabled());
    QCOMPARE(CheckedIds(Ui(view).mnuGroupsItems), QStringList{"2"});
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
    QCOMPARE(CheckedIds(Ui(view).mnuCtrlItems), QStringList{"2"});
    QCOMPARE(fixture.State(), stored);

    // A leaf below it is chosen, its parent checked with it.
    QVERIFY(Choose(view, typeid(TQmControl), 12));
    QCOMPARE(IdOf(view->CurControl), 12);
    QCOMPARE(CheckedIds(Ui(view).mnuCtrlItems), (QStringList{"1", "12"}));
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
    QCOMPARE(RowTitles(Ui(view).vstQuest), (QStringList{"Задание 12", "Задание 11"}));
    QCOMPARE(CheckedIds(Ui(view).mnuCritItems), (QStringList{"1", "1", "1"}));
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
        QVERIFY(!Ui(view).vstProfile->isEnabled());
        QVERIFY(!Ui(view).vstQuest->isEnabled());
        QVERIFY(fixture.State().isEmpty());
    }

    TFixture fixture(1);
    fixture.StoreState({1, 2, 1, 1, 11});
    TfResults* view = fixture.Open();
    QVERIFY(view);
    for (QWidget* hidden :
         {static_cast<QWidget*>(Ui(view).tbProfile), static_cast<QWidget*>(Ui(view).tbParams)})
        QVERIFY(!hidden->isVisibleTo(view));
    for (QToolButton* button : {Ui(view).mnuGroups, Ui(view).mnuReports, Ui(view).mnuCrit,
                                Ui(view).mnuCtrl, Ui(view).btnApplyAnswers})
        QVERIFY2(!button->isVisibleTo(button->parentWidget()), qPrintable(button->objectName()));
    QVERIFY(!Ui(view).vstQuest->ColumnVisible(1));
    QVERIFY(!Ui(view).vstQuest->ColumnVisible(2));

    // The group, level and criterion come from the remembered choice; the
    // child does not.
    QCOMPARE(IdOf(view->CurGroup), 1);
    QCOMPARE(IdOf(view->CurControl), 11);
    QCOMPARE(IdOf(view->CurCrit), 1);
    QVERIFY(Ui(view).vstProfile->isEnabled());
    QCOMPARE(view->FocusedProfile(), nullptr);
    QVERIFY(!Ui(view).vstQuest->isEnabled());

    // A child picked is read afresh; the choice is never written; the
    // columns stay hidden, in quality mode too.
    fixture.Db.Exec("UPDATE d_profile SET last_name = 'Абрамов-Ильин' WHERE idp = 2");
    fixture.Db.Exec("DELETE FROM d_result_state");
    QTest::mouseClick(
        Ui(view).vstProfile->viewport(), Qt::LeftButton, {},
        Ui(view).vstProfile->visualRect(Ui(view).vstProfile->Model()->index(0, 1)).center());
    QCOMPARE(IdOf(view->FocusedProfile()), 2);
    QCOMPARE(view->FocusedProfile()->GetAsString(QStringLiteral("LAST_NAME")),
             QStringLiteral("Абрамов-Ильин"));
    QCOMPARE(RowTitles(Ui(view).vstQuest), (QStringList{"Задание 12", "Задание 11"}));
    Choose(view, typeid(TQmQuality), 1);
    QCOMPARE(Ui(view).vstQuest->TotalCount(), 4 + 5);
    QVERIFY(!Ui(view).vstQuest->ColumnVisible(2));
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

    // With a group, a level, a criterion and a child chosen in full mode a
    // shown report is enabled when its generator is built (a report without
    // a term is hidden, and so disabled); the copy and the level editor are
    // enabled, the quick answers wait for a whole quality; help is enabled.
    QVERIFY(Choose(view, typeid(TQmGroup), 1));
    QVERIFY(Choose(view, typeid(TQmControl), 11));
    QVERIFY(Choose(view, typeid(TQmCrit), 1));
    QVERIFY(ChooseChild(view, 2));
    QVERIFY(FindRVReport(3)->Generator != nullptr);
    // No report can be shown while no document window is installed.
    view->RefreshActions();
    for (QAction* action : QmChild<QMenu>(view, "mnuReportsItems")->actions())
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    struct TPresenterGuard
    {
        TQmDocumentPresenter Previous = SetQmDocumentPresenter([](TQmMemoryStream&) {});
        ~TPresenterGuard() { SetQmDocumentPresenter(Previous); }
    } presenter;
    view->RefreshActions();
    for (QAction* action : QmChild<QMenu>(view, "mnuReportsItems")->actions())
        QVERIFY2(action->isEnabled() ==
                     (action->isVisible() && FindRVReport(QmTag(action))->Generator != nullptr),
                 qPrintable(action->objectName()));
    for (const char* name : {"actGroupDiagCard1", "actSummaryDiagCard1", "actSummaryDiagCard2"})
        QVERIFY2(QmChild<QAction>(view, name)->isEnabled(), name);
    for (const QString& name : QStringList{"actResultsToClipbrd", "actControlsEdit"})
        QVERIFY2(QmChild<QAction>(view, name)->isEnabled(), qPrintable(name));
    QVERIFY(!QmChild<QAction>(view, "actApplyProfileAnswers")->isEnabled());
    QVERIFY(QmChild<QAction>(view, "actHelp")->isEnabled());
}

void TestResults::mainWindowResultsTab()
{
    TFixture fixture(0);
    fixture.Host.Folder.WriteFile(QStringLiteral("diagnostika.ShortCuts.ini"),
                                  QStringLiteral("[TfResults]\nF1=actHelp\n"));
    fixture.Host.Folder.WriteFile(QStringLiteral("Help.ini"),
                                  QStringLiteral("[HelpContent]\n5=Help/results.pdf\n"));
    fixture.Host.Folder.WriteFile(QStringLiteral("Help/results.pdf"), QStringLiteral("%PDF"));
    fixture.StoreState({1, 2, 1, 0, 11});
    TQmRecordingLinkOpener opener;
    TfMain main;
    QVERIFY(ShowMainWindow(main));
    QCOMPARE(main.Results(), nullptr);

    // Entering the tab makes the view, which restores the choice.
    QmChild<QTabWidget>(&main, "tc")->setCurrentIndex(TfMain::tabResults);
    QPointer<TfResults> view = qobject_cast<TfResults*>(main.Results());
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), QmChild<QWidget>(&main, "efpResults"));
    QTRY_VERIFY(view->StateRestored);
    QCOMPARE(IdOf(view->FocusedProfile()), 2);
    QCOMPARE(RowTitles(Ui(view).vstQuest).size(), 4);
    // The bold captions keep the size of the panel they stand in.
    QCOMPARE(Ui(view).lblCrit->font().pointSize(), Ui(view).pnlQuest->font().pointSize());
    QVERIFY(Ui(view).lblCrit->font().bold());

    // F1 runs the view's help once.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    Ui(view).vstQuest->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Ui(view).vstQuest);
    QTest::keyClick(Ui(view).vstQuest, Qt::Key_F1);
    QCOMPARE(opener.Opened.size(), 1);
    QVERIFY(opener.Opened[0].endsWith(QStringLiteral("Help/results.pdf")));

    // Leaving frees it; a new visit makes a new one with the same choice.
    QVERIFY(Choose(view, typeid(TQmControl), 12));
    QmChild<QTabWidget>(&main, "tc")->setCurrentIndex(TfMain::tabProfiles);
    QTRY_VERIFY(!view);
    QmChild<QTabWidget>(&main, "tc")->setCurrentIndex(TfMain::tabResults);
    view = qobject_cast<TfResults*>(main.Results());
    QVERIFY(view);
    QTRY_VERIFY(view->StateRestored);
    QCOMPARE(IdOf(view->CurControl), 12);
    QCOMPARE(IdOf(view->FocusedProfile()), 2);
    main.close();
}

QM_TEST_MAIN(TestResults)
#include "tst_ufResults.moc"
