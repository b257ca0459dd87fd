// The results tab's reports, copy, quick and random answers and level editor
// on a fixture database: which actions are enabled (and the quick-answer
// button shown) for each choice in both modes, random answers
// in the results-only mode; every built report run
// through the options dialog reaches the document presenter (its wait
// window's clock running while it is built), while a cancel,
// a failed read and a failing generator show nothing and leave no wait
// window; the copied text and its notice; random answers; the level editor.

#include "app/results/ufControls.h"
#include "app/results/ufResults.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/richtext/QmRichStream.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/ufResultReport.h"
#include "reports/uQmDocumentPresenter.h"
#include "reports/uRVReports.h"
#include "tests/app/support/QmProfilesFixture.h"
#include "tests/app/support/QmResultsTest.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace {

QString ProgramIni(int AccessMode)
{
    return QStringLiteral("[Main]\nAccessMode=%1\n"
                          "[Terminus]\nCrit=Критерий\nCrit3=Критерию\nCtrl=Этап\nCtrl3=Этапу\n"
                          "Ctrls=Этапы\nCtrls4=Этапы\nCrits4=Критерии\nGroup2=Группы\n"
                          "Profile2=Ребенка\nQuestAnswers4=Ответы\n"
                          "ProfileDiagCard=Карта ребенка\nGroupDiagCard=Карта группы\n"
                          "SummaryDiagCard=Сводная\nGroupDiagCard1=Карта группы со средними\n"
                          "SummaryDiagCard1=Сводная 1\nSummaryDiagCard2=Сводная 2\n")
        .arg(AccessMode);
}

// Quality 1 (a scale of two gradations) with criterion 1 (a scale of two gradations; task 11 with
// answers 111 and 112, task 12 without answers) and criterion 2 (no scale;
// task 21 with answers 211 and 212); group 1 with children 1 and 2; levels 1
// (11 and 12 below it) and 2. Child 1 chose answer 112 on level 11.
void BuildFixture()
{
    TQmTestCatalogue()
        .Section(1, "Раздел", 100)
        .Quality(1, "Любознательный", 100)
        .QualityScale(3, 0, 1, "Низкий")
        .QualityScale(4, 2, 4, "Высокий")
        .Crit(1, "Задает вопросы", 100)
        .CritScale(1, 0, 1, "Низкий", 255)
        .CritScale(2, 2, 4, "Высокий", 65280)
        .Quest(11, "Задание 11", 100, 1)
        .Answer(111, "Нет", 0, 100)
        .Answer(112, "Да", 2, 200)
        .Quest(12, "Задание 12", 200, 2)
        .Crit(2, "Сочувствует", 200)
        .Quest(21, "Задание 21", 100, 3)
        .Answer(211, "Редко", 1, 100)
        .Answer(212, "Часто", 2, 200)
        .Group(1, "Солнышко")
        .Child(1, "Яковлева", "Анна")
        .Child(2, "Абрамов", "Борис")
        .Level(1, "Учебный год", 0, 100)
        .Level(11, "Начало года", 1, 100)
        .Level(12, "Конец года", 1, 200)
        .Level(2, "Дополнительный", 0, 200)
        .Answered(11, 1, 112);
}

struct TFixture
{
    explicit TFixture(int AccessMode) : Host(ProgramIni(AccessMode))
    {
        BuildFixture();
        m_previous = SetQmDocumentPresenter([this](TQmMemoryStream& Stream) {
            Documents << QmRichDump(Stream.Bytes());
        });
        HideCopyNotice = false;
    }
    ~TFixture()
    {
        SetQmDocumentPresenter(m_previous);
        HideCopyNotice = false;
    }

    // The tab with group 1, level 11, child 1 and criterion CritId (0: the
    // whole quality 1) chosen.
    TfResults* OpenChosen(int CritId)
    {
        TfResults* view = OpenResults(Host);
        if (!view || !Choose(view, typeid(TQmGroup), 1) || !Choose(view, typeid(TQmControl), 11) ||
            !(CritId ? Choose(view, typeid(TQmCrit), CritId) : Choose(view, typeid(TQmQuality), 1)) ||
            !ChooseChild(view, 1))
            return nullptr;
        view->RefreshActions();
        return view;
    }

    QAction* Action(TfResults* View, const QString& Name) const
    {
        return QmChild<QAction>(View, Name);
    }

    TQmTestDatabase Db;
    TQmTestViewHost Host;
    TQmRecordingPresenter Boxes;
    QStringList Documents;

private:
    TQmDocumentPresenter m_previous;
};

// Marks criterion 1 (the one whose scale matches its quality's), every
// level and every child in the options dialog and presses "Сформировать".
void MarkAllAndExecute(TfResultReport& Dialog)
{
    for (TQmTreeNode* node = Dialog.vstCrit->GetFirst(); node; node = Dialog.vstCrit->GetNext(node))
        if (dynamic_cast<TQmCrit*>(node->Object()) && node->Object()->GetAsInteger(KeyId) == 1)
            Dialog.vstCrit->SetCheckState(node, Qt::Checked);
    for (QAction* action : {Dialog.actCtrlCheckAll, Dialog.actGroupCheckAll})
        action->trigger();
    Dialog.actExecute->trigger();
}

int RunReport(TfResults* View, int Kind,
              const std::function<void(TfResultReport&)>& Act = MarkAllAndExecute)
{
    return RunModal<TfResultReport>(
        [&] {
            View->actDoDiagCardExecute(Kind);
            return mrOk;
        },
        Act);
}

} // namespace

class TestResultsReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actionsEnabledByChoice_data();
    void actionsEnabledByChoice();
    void randomAnswersInTheResultsOnlyMode();
    void everyBuiltReportReachesThePresenter();
    void cancelFailedReadAndFailingGeneratorShowNothing();
    void copiedTextAndNotice();
    void copyWithAnotherTagCopiesNothing();
    void randomAnswersChooseOnePerTask();
    void levelEditorChoosesTheLevelAgainOrNone();
};

void TestResultsReports::actionsEnabledByChoice_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("child");
    QTest::addColumn<int>("crit");
    QTest::addColumn<QString>("enabled");
    // Enabled (1) or not: copy, quick answers (and its button shown), level
    // editor, random answers. The group, level and criterion or quality are
    // chosen in the menus in the full mode, remembered in the results-only
    // mode.
    QTest::newRow("nothing chosen") << 0 << false << false << -1 << "0011";
    QTest::newRow("quality, no child") << 0 << true << false << 0 << "0011";
    QTest::newRow("quality and child") << 0 << true << true << 0 << "0111";
    QTest::newRow("criterion and child") << 0 << true << true << 1 << "1011";
    QTest::newRow("results only, nothing remembered") << 1 << false << false << -1 << "0011";
    QTest::newRow("results only, quality, no child") << 1 << true << false << 0 << "0011";
    QTest::newRow("results only, quality and child") << 1 << true << true << 0 << "0011";
    QTest::newRow("results only, criterion and child") << 1 << true << true << 1 << "0011";
}

void TestResultsReports::actionsEnabledByChoice()
{
    QFETCH(int, mode);
    QFETCH(bool, group);
    QFETCH(bool, child);
    QFETCH(int, crit);
    QFETCH(QString, enabled);
    TFixture f(mode);
    if (mode == 1 && group)
        f.Db.Exec(QStringLiteral("INSERT INTO d_result_state (group_id, quality_id, crit_id, "
                                 "control_id) VALUES (1, 1, %1, 11)")
                      .arg(crit));
    TfResults* view = OpenResults(f.Host);
    QVERIFY(view);
    if (mode == 0 && group) {
        QVERIFY(Choose(view, typeid(TQmGroup), 1));
        QVERIFY(Choose(view, typeid(TQmControl), 11));
    }
    if (mode == 0 && crit >= 0)
        QVERIFY(crit ? Choose(view, typeid(TQmCrit), crit) : Choose(view, typeid(TQmQuality), 1));
    QCOMPARE(view->CurQuality != nullptr, crit >= 0);
    QCOMPARE(view->CurCrit != nullptr, crit > 0);
    if (child)
        QVERIFY(ChooseChild(view, 1));
    view->RefreshActions();
    QString seen;
    for (const char* name : {"actResultsToClipbrd", "actApplyProfileAnswers", "actControlsEdit",
                             "actApplyRandomProfileAnswers"})
        seen += f.Action(view, QString::fromLatin1(name))->isEnabled() ? u'1' : u'0';
    QCOMPARE(seen, enabled);
    QCoreApplication::processEvents();
    QCOMPARE(Ui(view).btnApplyAnswers->isVisibleTo(Ui(view).tbParams), enabled[1] == u'1');
    // The button hides, its action never does.
    QVERIFY(f.Action(view, QStringLiteral("actApplyProfileAnswers"))->isVisible());
    QVERIFY(f.Action(view, QStringLiteral("actHelp"))->isEnabled());
    // The results-only mode offers no report; the full mode every built one
    // of a chosen group (the child's card: of a chosen child).
    for (QAction* action : QmChild<QMenu>(view, "mnuReportsItems")->actions())
        QVERIFY2(action->isEnabled() == (mode == 0 && group && (QmTag(action) != 0 || child) &&
                                         FindRVReport(QmTag(action))->Generator != nullptr),
                 qPrintable(action->objectName()));
}

void TestResultsReports::randomAnswersInTheResultsOnlyMode()
{
    // The results-only mode: the action runs, asks first and then chooses
    // one answer of each task of the child shown.
    TFixture f(1);
    f.Db.Exec("INSERT INTO d_result_state (group_id, quality_id, crit_id, control_id) "
              "VALUES (1, 1, 0, 11)");
    TfResults* view = OpenResults(f.Host);
    QVERIFY(view);
    QVERIFY(ChooseChild(view, 2));
    QCOMPARE(Ui(view).vstQuest->TotalCount(), 3 + 4);
    const auto chosen = [&] {
        return f.Db.Rows("SELECT a.quest_id, COUNT(*) FROM d_ctrl_2_prof_2_answ l "
                         "JOIN d_quest_answer a ON a.idqa = l.answer_id "
                         "WHERE l.control_id = 11 AND l.profile_id = 2 "
                         "GROUP BY a.quest_id ORDER BY 1");
    };
    // As the main window runs an action: the view decides first.
    const auto runAction = [&] {
        view->RefreshActions();
        f.Action(view, QStringLiteral("actApplyRandomProfileAnswers"))->trigger();
    };
    f.Boxes.Answers = {mrCancel};
    runAction();
    QCOMPARE(f.Boxes.Texts(), QStringList{"Назначить случайные ответы? Выбранные ранее ответы "
                                          "будут заменены."});
    QCOMPARE(chosen(), QList<QVariantList>{});
    f.Boxes.Answers = {mrYes};
    runAction();
    QCOMPARE(f.Boxes.Shown.size(), 2);
    QCOMPARE(chosen(), (QList<QVariantList>{{11, 1}, {21, 1}}));
}

void TestResultsReports::everyBuiltReportReachesThePresenter()
{
    TFixture f(0);
    TfResults* view = f.OpenChosen(1);
    QVERIFY(view);
    int built = 0;
    for (const TRVReport& report : RVReports()) {
        if (!report.Generator)
            continue;
        ++built;
        f.Documents.clear();
        // Every step of the report may repaint the wait window.
        TQmWaitRecorder wait;
        wait.Interval = 0;
        QCOMPARE(RunReport(view, report.Kind), mrOk);
        QCOMPARE(wait.Texts,
                 QStringList{QStringLiteral("Генерация документа. Пожалуйста, подождите...")});
        const QStringList times = wait.TimeLines.first();
        QVERIFY2(QSet<QString>(times.cbegin(), times.cend()).size() >= 2,
                 qPrintable(report.ActionName + u' ' + times.join(u'|')));
        QVERIFY2(f.Boxes.Shown.isEmpty(), qPrintable(f.Boxes.Texts().join(u'|')));
        QCOMPARE(f.Documents.size(), 1);
        // Every card names the levels it covers; the group diagnostic card
        // and the summary card compare the top-level levels only.
        const QString level = report.Kind == 1 || report.Kind == 2 ? QStringLiteral("Учебный год")
                                                                   : QStringLiteral("Начало года");
        QVERIFY2(f.Documents.first().contains(level), qPrintable(report.ActionName));
        QVERIFY(!QmFormInfo().Window());
    }
    QVERIFY(built >= 3);
    // The tab's own lists are untouched by the dialog's marks.
    QVERIFY(view->CurCrit->GetAsString(KeyChecked).isEmpty());
}

void TestResultsReports::cancelFailedReadAndFailingGeneratorShowNothing()
{
    TFixture f(0);
    TfResults* view = f.OpenChosen(1);
    QVERIFY(view);
    const int kind = 3;
    QVERIFY(FindRVReport(kind)->Generator);

    // Cancel: the dialog closes, nothing is generated.
    QCOMPARE(RunReport(view, kind, [](TfResultReport& Dialog) { Dialog.close(); }), mrOk);
    QVERIFY(f.Documents.isEmpty());
    QVERIFY(f.Boxes.Shown.isEmpty());

    // A grade query that fails: its command says so once, nothing is shown.
    f.Db.Exec("CREATE EXCEPTION e_no_grades 'Нет оценок'");
    f.Db.Exec("ALTER PROCEDURE sp_get_grades (crits VARCHAR(32000) CHARACTER SET NONE, "
              "profiles VARCHAR(32000) CHARACTER SET NONE, ctrls VARCHAR(32000) CHARACTER SET "
              "NONE, calc_type INTEGER) RETURNS (profile INTEGER, crit INTEGER, ctrl INTEGER, "
              "grade DOUBLE PRECISION) AS BEGIN EXCEPTION e_no_grades; SUSPEND; END");
    QCOMPARE(RunReport(view, kind), mrOk);
    QVERIFY(f.Documents.isEmpty());
    QCOMPARE(f.Boxes.Shown.size(), 1);
    QVERIFY(f.Boxes.Texts().first().contains(u"Нет оценок"));
    QVERIFY(!QmFormInfo().Window());

    // A read that fails ends the action before the dialog.
    f.Boxes.Reset();
    f.Db.Close();
    QCOMPARE(RunReport(view, kind), -1);
    QVERIFY(f.Documents.isEmpty());
    QCOMPARE(f.Boxes.Shown.size(), 1);
    QVERIFY(!QmFormInfo().Window());
}

void TestResultsReports::copiedTextAndNotice()
{
    TFixture f(0);
    TfResults* view = f.OpenChosen(1);
    QVERIFY(view);
    QVERIFY(f.Action(view, QStringLiteral("actResultsToClipbrd"))->isEnabled());
    f.Action(view, QStringLiteral("actResultsToClipbrd"))->trigger();

    // The marker; the child, the level and the criterion each as a header
    // and a value line; the criterion's scale; each task followed by its
    // answers ("CHECKED" 1 for the chosen one), task 12 (no answers) by
    // nothing. Scales come in the order the criterion holds them (highest
    // first); rich-text columns are empty streams here.
    const QString expected = QStringLiteral(
        "#KAVERO-CLIPBOARD-RESULTS-PROFILE-CONTROL-CRIT#\r\n"
        "D_PROFILE_FIELDS\tFIRST_NAME\tMIDDLE_NAME\tLAST_NAME\tBORN\tINFO\r\n"
        "D_PROFILE\tАнна\t\tЯковлева\t%1\t\r\n"
        "D_CONTROL_FIELDS\tTITLE\tDESCRIPTION\tORDER_POSITION\r\n"
        "D_CONTROL\tНачало года\t\t100\r\n"
        "D_CRIT_FIELDS\tTITLE\tORDER_POSITION\r\n"
        "D_CRIT\tЗадает вопросы\t100\r\n"
        "D_SCALE_FIELDS\tMARK_FROM\tMARK_TO\tOWNER_KIND\tDESCRIPTION\tCOLOR\r\n"
        "D_SCALE\t2\t4\t1\tВысокий\t65280\r\n"
        "D_SCALE\t0\t1\t1\tНизкий\t255\r\n"
        "D_QUEST_FIELDS\tTITLE\tORDER_POSITION\tRV_TITLE\tRV_PROFILE_TITLE\tRV_COMMENT\r\n"
        "D_QUEST\tЗадание 11\t100\t\t\t\r\n"
        "D_QUEST_ANSWER_FIELDS\tTITLE\tMARK\tORDER_POSITION\tDESCRIPTION\tCHECKED\tRV_TITLE\r\n"
        "D_QUEST_ANSWER\tНет\t0\t100\t\t%2\t\r\n"
        "D_QUEST_ANSWER\tДа\t2\t200\t\t1\t\r\n"
        "D_QUEST_FIELDS\tTITLE\tORDER_POSITION\tRV_TITLE\tRV_PROFILE_TITLE\tRV_COMMENT\r\n"
        "D_QUEST\tЗадание 12\t200\t\t\t\r\n");
    const QString text = QGuiApplication::clipboard()->text();
    const TQmProfile* child = view->FocusedProfile();
    const QString unchosen =
        view->CurCrit->Quests.First()->Answers.First()->GetAsString(KeyChecked);
    QCOMPARE(text, expected.arg(child->GetAsString(KeyBorn), unchosen));
    QVERIFY(unchosen.isEmpty() || unchosen == u"0");

    QCOMPARE(f.Boxes.Texts(),
             QStringList{"Результаты ребенка\r\n\"Яковлева Анна \"\r\n по критерию\r\n"
                         "\"Задает вопросы\"\r\n и этапу\r\n\"Начало года\"\r\n"
                         "скопированы в буфер обмена."});
    // The check box counts the 20 seconds down.
    QCOMPARE(f.Boxes.Shown.first().CheckCaption, "Не показывать больше это окно (20)");
    QVERIFY(!f.Boxes.Shown.first().CheckState);
    QVERIFY(!HideCopyNotice);

    // Ticked and OK: no notice for the rest of the run.
    f.Boxes.Reset();
    f.Boxes.SetCheck = 1;
    f.Action(view, QStringLiteral("actResultsToClipbrd"))->trigger();
    QCOMPARE(f.Boxes.Shown.size(), 1);
    QVERIFY(HideCopyNotice);
    f.Boxes.Reset();
    QVERIFY(Choose(view, typeid(TQmCrit), 2));
    view->RefreshActions();
    f.Action(view, QStringLiteral("actResultsToClipbrd"))->trigger();
    QVERIFY(f.Boxes.Shown.isEmpty());
    // A criterion without a scale has no scale lines at all.
    QVERIFY(QGuiApplication::clipboard()->text().contains(
        QStringLiteral("D_CRIT\tСочувствует\t200\r\nD_QUEST_FIELDS\t")));
}

void TestResultsReports::copyWithAnotherTagCopiesNothing()
{
    TFixture f(0);
    TfResults* view = f.OpenChosen(1);
    QVERIFY(view);
    QGuiApplication::clipboard()->setText(QStringLiteral("прежний текст"));
    view->actObjectToClipboardExecute(0);
    QCOMPARE(QGuiApplication::clipboard()->text(), "прежний текст");
    QVERIFY(f.Boxes.Shown.isEmpty());
    QVERIFY(view->isEnabled());
    QVERIFY(!QmFormInfo().Window());
}

void TestResultsReports::randomAnswersChooseOnePerTask()
{
    TFixture f(0);
    TfResults* view = f.OpenChosen(0);
    QVERIFY(view);
    const auto chosen = [&] {
        return f.Db.Rows("SELECT a.quest_id, COUNT(*) FROM d_ctrl_2_prof_2_answ l "
                         "JOIN d_quest_answer a ON a.idqa = l.answer_id "
                         "WHERE l.control_id = 11 AND l.profile_id = 1 GROUP BY a.quest_id ORDER BY 1");
    };
    f.Boxes.Answers = {mrCancel};
    f.Action(view, QStringLiteral("actApplyRandomProfileAnswers"))->trigger();
    QCOMPARE(f.Boxes.Texts(), QStringList{"Назначить случайные ответы? Выбранные ранее ответы "
                                          "будут заменены."});
    QCOMPARE(chosen(), (QList<QVariantList>{{11, 1}}));

    // Many runs, so that every draw has come up both ways.
    for (int run = 0; run < 8; ++run) {
        f.Boxes.Answers = {mrYes};
        f.Action(view, QStringLiteral("actApplyRandomProfileAnswers"))->trigger();
        QCOMPARE(chosen(), (QList<QVariantList>{{11, 1}, {21, 1}}));
    }
    // The tree shows what is stored.
    int marked = 0;
    for (TQmTreeNode* node = Ui(view).vstQuest->GetFirst(); node;
         node = Ui(view).vstQuest->GetNext(node))
        marked += node->Level() == 1 && node->Object()->GetAsBoolean(KeyChecked);
    QCOMPARE(marked, 2);
}

void TestResultsReports::levelEditorChoosesTheLevelAgainOrNone()
{
    TFixture f(0);
    TfResults* view = f.OpenChosen(1);
    QVERIFY(view);
    QAction* edit = f.Action(view, QStringLiteral("actControlsEdit"));
    // Closed without a change: level 11 is chosen again, as a fresh object.
    RunModal<TfControls>(
        [&] {
            edit->trigger();
            return mrOk;
        },
        [](TfControls& Window) { Window.close(); });
    QVERIFY(view->CurControl);
    QCOMPARE(view->CurControl->GetAsInteger(KeyId), 11);
    QVERIFY(Ui(view).vstQuest->isEnabled());

    // Level 11 deleted: no level is chosen and the task tree is disabled.
    f.Boxes.Answers = {mrYes};
    RunModal<TfControls>(
        [&] {
            edit->trigger();
            return mrOk;
        },
        [](TfControls& Window) {
            for (TQmTreeNode* node = Window.vst->GetFirst(); node; node = Window.vst->GetNext(node))
                if (node->Object()->GetAsInteger(KeyId) == 11)
                    Window.vst->SetFocusedNode(node);
            Window.actCtrlDelExecute();
            Window.close();
        });
    QCOMPARE(view->CurControl, nullptr);
    QVERIFY(!Ui(view).vstQuest->isEnabled());
    QVERIFY(!Ui(view).lblControl->isVisibleTo(view));
}

QM_TEST_MAIN(TestResultsReports)
#include "tst_ufResultsReports.moc"
