// All tasks of a quality and the catalogue cards on the tab, on the fixture
// catalogue (tests/app/support/QmQualityFixture.h): the task tree of a
// quality in the order of the tasks' numbers in it, also when its print is
// cancelled; the card of a criterion or quality handed to the document
// window with exactly the chosen tasks, and no task keeping its print mark
// however the print ends; a card of which nothing is chosen gives a message
// and no document; the print disabled without a document window; deleting a
// task in the all-tasks view. The sanitizers watch that no tree row outlives
// its object.

#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "platform/tree/QmTreeView.h"
#include "reports/dialogs/ufQuestReport.h"
#include "tests/app/support/QmQualityFixture.h"
#include "tests/reports/support/QmDocumentDump.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

const QStringList OptionBoxes = {
    "chkPrintCritTitle",         "chkPrintCritComment",  "chkPrintCritScales", "chkPrintQuestTitle",
    "chkPrintQuestProfileTitle", "chkPrintQuestComment", "chkQuestSinglePage", "chkPrintQuestNo",
    "chkPrintAnswers",           "chkPrintAnswersMarks", "chkPrintAnswerNo"};

// Ticks exactly the option boxes On.
void SetOptions(TfQuestReport& Form, const QStringList& On)
{
    for (const QString& name : OptionBoxes)
        QmChild<QCheckBox>(&Form, name)->setChecked(On.contains(name));
}

void Generate(TfQuestReport& Form)
{
    QTest::mouseClick(QmChild<QPushButton>(&Form, "btnExecute"), Qt::LeftButton);
}

// Runs the action Id of View; Act runs on the task print options once they
// are shown, and a window still open afterwards is closed (Cancel). False
// when the options were never shown.
bool RunPrint(TfQuality* View, TQualityAction Id, const std::function<void(TfQuestReport&)>& Act)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<TfQuestReport> form =
            qobject_cast<TfQuestReport*>(QApplication::activeModalWidget());
        if (!form || shown)
            return;
        shown = true;
        poll.stop();
        Act(*form);
        QCoreApplication::processEvents();
        if (form && form->isVisible())
            form->close();
    });
    poll.start();
    View->ExecuteAction(Id);
    return shown;
}

// The tasks of every criterion of the current quality that carry a print
// mark ("CHECKED", whatever its value).
QStringList MarkedQuests(TfQuality* View)
{
    QStringList marked;
    for (const TQmCrit* crit : View->CurrentQuality()->Crits)
        for (const TQmQuest* quest : crit->Quests)
            if (quest->HasName(KeyChecked))
                marked << quest->GetAsString(KeyTitle);
    return marked;
}

// The quality's tasks by their numbers in it (12, 21, 11), answers below.
const QStringList AllQuests = {"Задание 12", "  Ответ 121", "  Ответ 122",
                               "Задание 21", "Задание 11",  "  Ответ 111"};

} // namespace

class TestUfQualityPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allQuestsOfAQuality();
    void qualityCardCancelled();
    void qualityCard();
    void critCard();
    void nothingChosenNoDocument();
    void printNeedsTheDocumentWindow();
    void deleteInTheAllQuestsView();
    void waitWindowTexts();
};

// The tasks of every criterion, numbered in the quality, all rows open; the
// criteria's scales are not shown. With a criterion focused (as a key would
// run it) the tree keeps the criterion's tasks.
void TestUfQualityPrint::allQuestsOfAQuality()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.CatalogueNode("crit", 1));
    const QStringList critQuests = f.Texts("vstQuest");
    QCOMPARE(critQuests.size(), 5);
    view->ExecuteAction(qaQualityShowAllQuests);
    QCOMPARE(f.Texts("vstQuest"), critQuests);

    f.Focus("vstQuality", f.CatalogueNode("quality", 1));
    view->ExecuteAction(qaQualityShowAllQuests);
    QCOMPARE(f.Texts("vstQuest"), AllQuests);
    TQmTreeView* quests = f.Tree("vstQuest");
    for (TQmTreeNode* node = quests->GetFirst(); node; node = quests->GetNext(node))
        QVERIFY(node->ChildCount() == 0 || quests->Expanded(node));
    QVERIFY(f.Texts("vstScale").isEmpty());
    QCOMPARE(f.Texts("vstQualityScale").size(), 3);
    QCOMPARE(view->CurrentQuality()->AllQuests.Count(), 3);
    // The criterion shown again has its scale back.
    f.Focus("vstQuality", f.CatalogueNode("crit", 1));
    QCOMPARE(f.Texts("vstScale").size(), 3);
}

// The quality's print shows all its tasks first; cancelled, it stops there
// with no document and no mark left on a task.
void TestUfQualityPrint::qualityCardCancelled()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.CatalogueNode("quality", 1));
    QVERIFY(f.Texts("vstQuest").isEmpty());
    QVERIFY(RunPrint(view, qaPrint, [](TfQuestReport&) {}));
    QCOMPARE(f.Texts("vstQuest"), AllQuests);
    QVERIFY(f.Documents.isEmpty());
    QVERIFY(f.Presenter.Shown.isEmpty());
    QCOMPARE(MarkedQuests(view), QStringList());
}

// The quality's card numbers the tasks by their numbers in the quality and
// prints only the ticked ones; afterwards no task keeps its mark.
void TestUfQualityPrint::qualityCard()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.CatalogueNode("quality", 1));
    QVERIFY(RunPrint(view, qaQualityPrint, [](TfQuestReport& Form) {
        SetOptions(Form, {"chkPrintCritTitle", "chkPrintQuestTitle", "chkPrintQuestNo",
                          "chkPrintAnswers"});
        // Task 21 (number 2 in the quality) is not printed.
        TQmTreeView* tree = QmChild<TQmTreeView>(&Form, "vst");
        for (TQmTreeNode* node = tree->GetFirst(); node; node = node->NextSibling())
            if (node->Object()->GetAsInteger(KeyId) == 21)
                tree->SetCheckState(node, Qt::Unchecked);
        Generate(Form);
    }));
    QCOMPARE(f.Documents.size(), 1);
    QStringList numbers;
    const QStringList dump = QmDocumentDump(f.Documents.at(0));
    for (const QString& line : dump)
        if (line.contains("№ "))
            numbers << line.section("№ ", 1);
    QCOMPARE(dump.value(0), QString("[13/1] Качество 1"));
    QCOMPARE(numbers, QStringList({"1", "3"}));
    QCOMPARE(MarkedQuests(view), QStringList());
    QCOMPARE(f.Texts("vstQuest"), AllQuests);
}

// The criterion's card goes to the document window, with its tasks by
// their positions in it.
void TestUfQualityPrint::critCard()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.CatalogueNode("crit", 1));
    QVERIFY(RunPrint(view, qaPrint, [](TfQuestReport& Form) {
        SetOptions(Form, {"chkPrintCritTitle", "chkPrintQuestTitle", "chkPrintQuestNo",
                          "chkPrintCritScales"});
        Generate(Form);
    }));
    QCOMPARE(f.Documents.size(), 1);
    const QStringList dump = QmDocumentDump(f.Documents.at(0));
    QCOMPARE(dump.value(0), QString("[13/1] Критерий 1"));
    QVERIFY(dump.contains("[9/1] № 2"));
    QVERIFY(dump.contains("| 4 - 4 | Уровень 6 |  "));
    QVERIFY(f.Presenter.Shown.isEmpty());
    QCOMPARE(MarkedQuests(view), QStringList());
}

// With nothing of the card chosen the document would be empty: a message
// instead, no document, no mark left.
void TestUfQualityPrint::nothingChosenNoDocument()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    for (const char* kind : {"crit", "quality"}) {
        f.Presenter.Reset();
        f.Focus("vstQuality", f.CatalogueNode(kind, 1));
        QVERIFY(RunPrint(view, qaPrint, [](TfQuestReport& Form) {
            SetOptions(Form, {"chkPrintAnswers", "chkPrintQuestNo"});
            Generate(Form);
        }));
        QCOMPARE(f.Presenter.Texts(), QStringList{"Документ не сформирован."});
        QCOMPARE(f.Presenter.Shown.at(0).Icon, QMessageBox::Critical);
        QVERIFY(f.Documents.isEmpty());
        QCOMPARE(MarkedQuests(view), QStringList());
    }
}

// Without a document window installed nothing printed could be shown: the
// print actions are disabled until it is there.
void TestUfQualityPrint::printNeedsTheDocumentWindow()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    const TQmDocumentPresenter window = SetQmDocumentPresenter({});
    for (const char* kind : {"crit", "quality"}) {
        f.Focus("vstQuality", f.CatalogueNode(kind, 1));
        view->ActionsUpdate();
        for (TQualityAction id : {qaPrint, qaCritPrint, qaQualityPrint})
            QVERIFY2(!view->Action(id)->isEnabled(), kind);
    }
    SetQmDocumentPresenter(window);
    view->ActionsUpdate();
    QVERIFY(view->Action(qaPrint)->isEnabled());
    QVERIFY(view->Action(qaQualityPrint)->isEnabled());
}

// A task deleted from the all-tasks view goes from the database, from its
// criterion and from the quality's list; the row after it takes the focus.
void TestUfQualityPrint::deleteInTheAllQuestsView()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.CatalogueNode("quality", 1));
    view->ExecuteAction(qaQualityShowAllQuests);
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 21));
    f.Presenter.Answers = {mrYes};
    view->ExecuteAction(qaQADel);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest WHERE idq = 21").toInt(), 0);
    QCOMPARE(f.Texts("vstQuest"), QStringList({"Задание 12", "  Ответ 121", "  Ответ 122",
                                               "Задание 11", "  Ответ 111"}));
    QCOMPARE(view->CurrentQuest()->GetAsInteger(KeyId), 11);
    TQmQuality* quality = view->CurrentQuality();
    QCOMPARE(quality->AllQuests.Count(), 2);
    QCOMPARE(quality->Crits.Items(1)->Quests.Count(), 0);
    // Every row still reads a live object, and the view can be built again.
    view->ExecuteAction(qaQualityShowAllQuests);
    QCOMPARE(f.Texts("vstQuest").size(), 5);
    f.Focus("vstQuality", f.CatalogueNode("crit", 2));
    QVERIFY(f.Texts("vstQuest").isEmpty());
}

// What the wait window says while the tab reads, pastes, counts and
// generates; its clock runs while the tab reads and counts.
void TestUfQualityPrint::waitWindowTexts()
{
    TQualityFixture f;
    TfQuality* view = f.Open();
    QVERIFY(view);
    const QString wait = QStringLiteral(". Пожалуйста, подождите...");
    {
        TQmWaitRecorder seen;
        seen.Interval = 0;
        f.Focus("vstQuality", f.CatalogueNode("quality", 1));
        view->ExecuteAction(qaQualityShowAllQuests);
        view->ExecuteAction(qaQualityStatistics);
        QCOMPARE(seen.Texts,
                 (QStringList{"Загрузка заданий" + wait,
                              "Расчет статистики интегративного показателя" + wait}));
        for (const QStringList& times : seen.TimeLines)
            QVERIFY2(QSet<QString>(times.cbegin(), times.cend()).size() >= 2,
                     qPrintable(times.join(u'|')));
    }
    {
        TQmWaitRecorder seen;
        QGuiApplication::clipboard()->setText(QStringLiteral("другой текст"));
        view->ExecuteAction(qaCritFromClipbrd);
        QCOMPARE(seen.Texts, QStringList{"Вставка из буфера обмена" + wait});
    }
    {
        TQmWaitRecorder seen;
        f.Focus("vstQuality", f.CatalogueNode("crit", 1));
        QVERIFY(RunPrint(view, qaCritPrint, [](TfQuestReport& Form) {
            SetOptions(Form, {"chkPrintCritTitle"});
            Generate(Form);
        }));
        QCOMPARE(seen.Texts, QStringList{"Генерация документа" + wait});
    }
}

QM_TEST_MAIN(TestUfQualityPrint)
#include "tst_ufQualityPrint.moc"
