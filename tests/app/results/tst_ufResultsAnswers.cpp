// Answer entry on the results tab, on a fixture database: clicks and the
// space bar write and delete the link rows (one chosen answer per task, level
// and child), answers belong to their level, a choice that cannot be stored
// leaves the stored one shown, the painting of chosen answers, the status
// line in both modes and scale modes, the results password in results-only
// mode, and the space bar in the main window.

#include "app/results/ufCheckSecretKey.h"
#include "app/results/ufResults.h"
#include "app/shell/uQmMenuItems.h"
#include "app/shell/udmRes.h"
#include "app/shell/ufMain.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmResultsTest.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

using TRows = QList<QVariantList>;

// Quality 1 (scale: 0..1 "низкий", 1.01..5 "высокий") of section 1.
// Criterion 1 (scale: 0..2 "мало", 2.5..5 "много"): task 11 (answers 111
// mark 1, 112 mark 2), task 12 (answers 121 mark 0, 122 mark 3). Criterion 2
// without a scale: task 21 (answers 211 mark 1, 212 mark 2). Group 1 with
// child 1 (Иванова) and child 2 (Петров, password "Kl12"). Levels 10 and 20.
// On level 10 child 1 chose 111 and child 2 chose 122.
void BuildFixture()
{
    TQmTestCatalogue()
        .Section(1, "Раздел")
        .Quality(1, "Качество")
        .QualityScale(1, 0, 1, "низкий")
        .QualityScale(2, 1.01, 5, "высокий")
        .Crit(1, "Критерий один")
        .CritScale(3, 0, 2, "мало")
        .CritScale(4, 2.5, 5, "много")
        .Quest(11, "Задание 11", 100, 1)
        .Answer(111, "Ответ 111", 1)
        .Answer(112, "Ответ 112", 2)
        .Quest(12, "Задание 12", 200, 3)
        .Answer(121, "Ответ 121", 0)
        .Answer(122, "Ответ 122", 3)
        .Crit(2, "Критерий два")
        .Quest(21, "Задание 21", 100, 2)
        .Answer(211, "Ответ 211", 1)
        .Answer(212, "Ответ 212", 2)
        .Group(1, "Солнышко")
        .Child(1, "Иванова", "Ольга")
        .Child(2, "Петров", "Илья", QString(), "Kl12")
        .Level(10, "Начало года")
        .Level(20, "Конец года")
        .Answered(10, 1, 111)
        .Answered(10, 2, 122);
}

class TFixture
{
public:
    explicit TFixture(int AccessMode, int ScalesMode = 0)
        : Host(QStringLiteral("[Main]\nAccessMode=%1\nScalesMode=%2\n"
                              "[Terminus]\nQuest=Задание\nQuestAnswer=Ответ\n"
                              "Quests2=Заданий\n")
                   .arg(QString::number(AccessMode), QString::number(ScalesMode)),
               QSize(900, 700))
    {
        BuildFixture();
    }

    TfResults* Open() { return OpenResults(Host); }

    // The answers child Profile chose on level Control, as stored.
    QList<int> Links(int Control, int Profile) const
    {
        QList<int> answers;
        for (const QVariantList& row :
             Db.Rows("SELECT answer_id FROM d_ctrl_2_prof_2_answ WHERE control_id = :c AND "
                     "profile_id = :p ORDER BY answer_id",
                     {Control, Profile}))
            answers << row.first().toInt();
        return answers;
    }

    void StoreState(const QVariantList& Row) const
    {
        Db.Exec("INSERT INTO d_result_state (group_id, profile_id, quality_id, crit_id, "
                "control_id) VALUES (:g, :p, :q, :c, :l)",
                Row);
    }

    TdmRes Images;
    TQmTestDatabase Db;
    TQmTestViewHost Host;
    TQmRecordingPresenter Boxes;
};

// Group 1, Level, Crit (0: the whole quality 1) and child Child.
bool ChooseAll(TfResults* View, int Level, int Crit, int Child)
{
    if (!Choose(View, typeid(TQmGroup), 1) || !Choose(View, typeid(TQmControl), Level))
        return false;
    if (!(Crit ? Choose(View, typeid(TQmCrit), Crit) : Choose(View, typeid(TQmQuality), 1)))
        return false;
    return ChooseChild(View, Child);
}

// The row of the task or answer Id in the task tree.
TQmTreeNode* Row(TfResults* View, int Id)
{
    for (TQmTreeNode* node = Ui(View).vstQuest->GetFirst(); node;
         node = Ui(View).vstQuest->GetNext(node))
        if (node->Object()->GetAsInteger(QStringLiteral("ID")) == Id)
            return node;
    return nullptr;
}

QRect RowRect(TfResults* View, int Id, int Column = 0)
{
    TQmTreeNode* node = Row(View, Id);
    return node ? Ui(View).vstQuest->visualRect(Ui(View).vstQuest->Model()->IndexOf(node, Column))
                : QRect();
}

void Click(TfResults* View, int Id, int Column = 0)
{
    QTest::mouseClick(Ui(View).vstQuest->viewport(), Qt::LeftButton, {},
                      RowRect(View, Id, Column).center());
}

// The answers shown as chosen.
QList<int> ShownChosen(TfResults* View)
{
    QList<int> answers;
    for (TQmTreeNode* node = Ui(View).vstQuest->GetFirst(); node;
         node = Ui(View).vstQuest->GetNext(node))
        if (dynamic_cast<TQmQuestAnswer*>(node->Object()) &&
            node->Object()->GetAsBoolean(QStringLiteral("CHECKED")))
            answers << node->Object()->GetAsInteger(QStringLiteral("ID"));
    return answers;
}

QStringList StatusTexts(TfResults* View)
{
    return {Ui(View).lblCheckedAnswers->text(), Ui(View).lblMarksSum->text(),
            Ui(View).lblMarksAvg->text()};
}

} // namespace

class TestResultsAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clicksAndSpaceRecordAnswers();
    void answersBelongToTheirLevel();
    void unstoredChoiceIsNotShown();
    void chosenAnswersArePainted();
    void statusLine_data();
    void statusLine();
    void resultsPasswordOnEveryChangeOfChild();
    void spaceInTheMainWindowChoosesOnce();
};

void TestResultsAnswers::clicksAndSpaceRecordAnswers()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(Choose(view, typeid(TQmGroup), 1));
    QCOMPARE(StatusTexts(view), (QStringList{"", "", ""}));
    QVERIFY(ChooseAll(view, 10, 1, 1));
    QCOMPARE(ShownChosen(view), QList<int>{111});
    QCOMPARE(StatusTexts(view), (QStringList{"Назначено ответов: 1 из 2", "Сумма баллов: 1 [мало]",
                                             "Среднее баллов: 0,5 [мало]"}));

    // Another answer of the task moves the choice; the count stays.
    Click(view, 112);
    QCOMPARE(fixture.Links(10, 1), QList<int>{112});
    QCOMPARE(ShownChosen(view), QList<int>{112});
    QCOMPARE(Ui(view).lblCheckedAnswers->text(), QStringLiteral("Назначено ответов: 1 из 2"));
    // A second click, on any cell of the row, clears it.
    Click(view, 112, 1);
    QCOMPARE(fixture.Links(10, 1), QList<int>{});
    QCOMPARE(ShownChosen(view), QList<int>{});
    QCOMPARE(StatusTexts(view), (QStringList{"Назначено ответов: 0 из 2", "Сумма баллов: 0 [мало]",
                                             "Среднее баллов: 0 [мало]"}));
    // A task row chooses nothing.
    Click(view, 11);
    QCOMPARE(fixture.Links(10, 1), QList<int>{});

    // The keyboard: the space bar alone chooses; with Ctrl it does nothing;
    // the arrows move the focus.
    Ui(view).vstQuest->setFocus();
    Ui(view).vstQuest->SetFocusedNode(Row(view, 121));
    QTest::keyClick(Ui(view).vstQuest, Qt::Key_Space);
    QCOMPARE(fixture.Links(10, 1), QList<int>{121});
    QTest::keyClick(Ui(view).vstQuest, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(fixture.Links(10, 1), QList<int>{121});
    QTest::keyClick(Ui(view).vstQuest, Qt::Key_Down);
    QCOMPARE(Ui(view).vstQuest->FocusedNode(), Row(view, 122));
    QTest::keyClick(Ui(view).vstQuest, Qt::Key_Space);
    QCOMPARE(fixture.Links(10, 1), QList<int>{122});
    QCOMPARE(ShownChosen(view), QList<int>{122});
    QCOMPARE(StatusTexts(view), (QStringList{"Назначено ответов: 1 из 2", "Сумма баллов: 3 [много]",
                                             "Среднее баллов: 1,5 [мало]"}));

    // The other child's choice stays; no task holds two answers.
    QCOMPARE(fixture.Links(10, 2), QList<int>{122});
    QCOMPARE(fixture.Db
                 .Value("SELECT COUNT(*) FROM (SELECT a.quest_id FROM "
                        "d_ctrl_2_prof_2_answ l JOIN d_quest_answer a ON a.idqa = "
                        "l.answer_id GROUP BY l.control_id, l.profile_id, a.quest_id "
                        "HAVING COUNT(*) > 1)")
                 .toInt(),
             0);
    QVERIFY(fixture.Boxes.Shown.isEmpty());
}

void TestResultsAnswers::answersBelongToTheirLevel()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(ChooseAll(view, 10, 0, 1));
    Click(view, 212);
    QCOMPARE(ShownChosen(view), (QList<int>{111, 212}));

    // The other level shows its own choices, none yet; one made there stays
    // there.
    QVERIFY(Choose(view, typeid(TQmControl), 20));
    QCOMPARE(ShownChosen(view), QList<int>{});
    Click(view, 121);
    QCOMPARE(ShownChosen(view), QList<int>{121});

    QVERIFY(Choose(view, typeid(TQmControl), 10));
    QCOMPARE(ShownChosen(view), (QList<int>{111, 212}));
    QCOMPARE(fixture.Links(10, 1), (QList<int>{111, 212}));
    QCOMPARE(fixture.Links(20, 1), QList<int>{121});
}

void TestResultsAnswers::unstoredChoiceIsNotShown()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(ChooseAll(view, 10, 1, 1));
    // Another workplace removed answer 112 from the catalogue meanwhile.
    fixture.Db.Exec("DELETE FROM d_quest_answer WHERE idqa = 112");

    Click(view, 112);

    QCOMPARE(fixture.Boxes.Shown.size(), 1);
    QVERIFY(fixture.Boxes.Shown[0].Text.startsWith(
        QStringLiteral("Ошибка в классе TDBQuestChoiceSaveCmd ")));
    QCOMPARE(fixture.Links(10, 1), QList<int>{111});
    QCOMPARE(ShownChosen(view), QList<int>{111});
    QCOMPARE(Ui(view).lblCheckedAnswers->text(), QStringLiteral("Назначено ответов: 1 из 2"));
}

void TestResultsAnswers::chosenAnswersArePainted()
{
    TFixture fixture(0);
    TfResults* view = fixture.Open();
    QVERIFY(view);
    QVERIFY(ChooseAll(view, 10, 1, 1));
    // The focused answer is not highlighted either.
    Ui(view).vstQuest->setFocus();
    SelectNode(Ui(view).vstQuest, Row(view, 112));
    const QImage image = Ui(view).vstQuest->viewport()->grab().toImage();
    const QColor green(0x8C, 0xFF, 0x8C);
    const QColor base = Ui(view).vstQuest->palette().color(QPalette::Base);

    // Whether the middle of Rect (away from the grid lines) holds only Color.
    auto plain = [&](const QRect& Rect, const QColor& Color) {
        for (int y = Rect.top() + 4; y < Rect.bottom() - 4; ++y)
            for (int x = Rect.left(); x <= Rect.right(); ++x)
                if (image.pixelColor(x, y) != Color)
                    return false;
        return true;
    };
    // Right of the titles: green for the chosen answer only.
    auto blank = [&](int Id) {
        const QRect cell = RowRect(view, Id);
        return QRect(cell.right() - 60, cell.top(), 50, cell.height());
    };
    QVERIFY(plain(blank(111), green));
    QVERIFY(plain(blank(112), base));
    QVERIFY(plain(blank(11), base));
    // The picture 14 pixels from the cell's left edge, on the chosen answer.
    auto picture = [&](int Id) {
        const int left = Ui(view).vstQuest->CellRect(Row(view, Id), 0).left() + 14;
        return QRect(left, RowRect(view, Id).top(), 24, RowRect(view, Id).height());
    };
    QVERIFY(!plain(picture(111), green));
    QVERIFY(plain(picture(112), base));

    // Tasks in bold, answers not.
    QFont font;
    QColor color;
    Ui(view).vstQuest->CellFont(Row(view, 11), 0, font, color);
    QVERIFY(font.bold());
    Ui(view).vstQuest->CellFont(Row(view, 111), 0, font, color);
    QVERIFY(!font.bold());
    QVERIFY(Ui(view).vstQuest->NodeHeight(Row(view, 111)) >= 24);
}

void TestResultsAnswers::statusLine_data()
{
    QTest::addColumn<int>("accessMode");
    QTest::addColumn<int>("scalesMode");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("shown"); // average, sum

    // The whole quality for child 1 on level 10: criterion 1 averages 0,5,
    // criterion 2 has no answer and still counts in the divisor.
    const QStringList quality{"Назначено ответов: 1 из 3", "Сумма баллов: 1 [низкий]",
                              "Среднее баллов: 0,25 [низкий]"};
    QTest::newRow("both") << 0 << 0 << quality << QList<bool>{true, true};
    QTest::newRow("scales mode 1 hides the average")
        << 0 << 1 << quality << QList<bool>{false, true};
    QTest::newRow("scales mode 2 hides the sum") << 0 << 2 << quality << QList<bool>{true, false};
    QTest::newRow("results only: the count alone")
        << 1 << 0 << QStringList{"Назначено ответов: 1 из 3", "", ""} << QList<bool>{true, true};
}

void TestResultsAnswers::statusLine()
{
    QFETCH(int, accessMode);
    QFETCH(int, scalesMode);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, shown);

    TFixture fixture(accessMode, scalesMode);
    fixture.StoreState({1, 1, 1, 0, 10});
    TfResults* view = fixture.Open();
    QVERIFY(view);
    if (!view->FocusedProfile())
        QVERIFY(SelectObject(Ui(view).vstProfile, view->CurGroup->Profiles.FindByValue("ID", "1")));
    QCOMPARE(StatusTexts(view), texts);
    QCOMPARE(Ui(view).lblMarksAvg->isVisibleTo(view), shown[0]);
    QCOMPARE(Ui(view).lblMarksSum->isVisibleTo(view), shown[1]);

    // After a choice as well.
    Click(view, 212);
    QCOMPARE(Ui(view).lblCheckedAnswers->text(), QStringLiteral("Назначено ответов: 2 из 3"));
    QCOMPARE(Ui(view).lblMarksAvg->isVisibleTo(view), shown[0]);
    QCOMPARE(Ui(view).lblMarksSum->isVisibleTo(view), shown[1]);
}

void TestResultsAnswers::resultsPasswordOnEveryChangeOfChild()
{
    TFixture fixture(1);
    fixture.StoreState({1, 0, 1, 1, 10});
    TfResults* view = fixture.Open();
    QVERIFY(view);
    int asked = 0;
    // Picks the child with Id in the list; a password dialog that comes up
    // gets Typed (nothing: it is cancelled).
    auto pick = [&](int Id, const QString& Typed) {
        QTimer::singleShot(0, [&, Typed] {
            QPointer<TfCheckSecretKey> dialog =
                qobject_cast<TfCheckSecretKey*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++asked;
            if (!Typed.isEmpty()) {
                dialog->eSecretKey->setText(Typed);
                dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                QCoreApplication::processEvents();
            }
            if (dialog && dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        SelectObject(Ui(view).vstProfile,
                     view->CurGroup->Profiles.FindByValue("ID", QString::number(Id)));
        QCoreApplication::processEvents();
    };

    // Cancelled: no tasks, no figures.
    pick(1, QString());
    QCOMPARE(asked, 0);
    QCOMPARE(Ui(view).vstQuest->TotalCount(), 6);
    pick(2, QString());
    QCOMPARE(asked, 1);
    QCOMPARE(Ui(view).vstQuest->TotalCount(), 0);
    QCOMPARE(StatusTexts(view), (QStringList{"", "", ""}));

    // Asked again on the next change to the child; the password is read
    // afresh.
    pick(1, QString());
    fixture.Db.Exec("UPDATE d_profile SET secret_key = 'New9' WHERE idp = 2");
    pick(2, QStringLiteral("Kl12"));
    QCOMPARE(asked, 2);
    QCOMPARE(Ui(view).vstQuest->TotalCount(), 0);
    QCOMPARE(fixture.Boxes.Texts(),
             QStringList{"Пароль не верен. Спросите пароль у руководителя."});
    pick(1, QString());
    pick(2, QStringLiteral("New9"));
    QCOMPARE(asked, 3);
    QCOMPARE(ShownChosen(view), QList<int>{122});
    QCOMPARE(Ui(view).lblCheckedAnswers->text(), QStringLiteral("Назначено ответов: 1 из 2"));
}

void TestResultsAnswers::spaceInTheMainWindowChoosesOnce()
{
    TFixture fixture(0);
    fixture.StoreState({1, 1, 1, 1, 10});
    TfMain main;
    QVERIFY(ShowMainWindow(main));
    QmChild<QTabWidget>(&main, "tc")->setCurrentIndex(TfMain::tabResults);
    QPointer<TfResults> view = qobject_cast<TfResults*>(main.Results());
    QVERIFY(view);
    QTRY_VERIFY(view->StateRestored);
    QCOMPARE(ShownChosen(view), QList<int>{111});

    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    Ui(view).vstQuest->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Ui(view).vstQuest);
    Ui(view).vstQuest->SetFocusedNode(Row(view, 112));
    QTest::keyClick(Ui(view).vstQuest, Qt::Key_Space);
    QCOMPARE(fixture.Links(10, 1), QList<int>{112});
    QCOMPARE(ShownChosen(view), QList<int>{112});
    main.close();
}

QM_TEST_MAIN(TestResultsAnswers)
#include "tst_ufResultsAnswers.moc"
