// Quick answers on a real database: typed lines against the tasks of a
// quality, the erase option, the warning listing the rejected lines and the
// memo refilled with them, and the answers in memory following the links;
// the wait window of many lines.

#include "app/results/ufApplyProfileAnswers.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsChoice.h"
#include "foundation/uQmTerms.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace {

using TRows = QList<QVariantList>;

// The result given to a dialog that is still open when the test is done.
constexpr int LeftOpen = 99;

// Quality 1 for level 10 and child 7 of group 1. Criterion 1: the task numbered 1 in the
// quality (answers 11, 12, 13) and the one numbered 3 (answers 21, 22).
// Criterion 2: the task numbered 12 (answers 31 to 34) and a task without a
// number (answer 41).
void BuildCatalogue(const TQmTestDatabase& Db)
{
    TQmTestCatalogue()
        .Section(1, "")
        .Quality(1, "")
        .Crit(1, "", 100)
        .Quest(1, "", -1, 1)
        .Answer(11, "", 0)
        .Answer(12, "", 0)
        .Answer(13, "", 0)
        .Quest(2, "", -1, 3)
        .Answer(21, "", 0)
        .Answer(22, "", 0)
        .Crit(2, "", 200)
        .Quest(3, "", -1, 12)
        .Answer(31, "", 0)
        .Answer(32, "", 0)
        .Answer(33, "", 0)
        .Answer(34, "", 0)
        .Quest(4, "")
        .Answer(41, "", 0)
        .Group(1, "")
        .Child(7, "", "")
        .Level(10, "");
    // A task without a number, which the program itself never stores.
    Db.Exec("UPDATE d_quest SET order_in_quality = NULL WHERE idq = 4");
}

// Answer recorded as chosen on level 10 for child 7.
void Link(int Answer)
{
    TQmTestCatalogue().Answered(10, 7, Answer);
}

QList<int> ChosenLinks(const TQmTestDatabase& Db)
{
    QList<int> answers;
    for (const QVariantList& row :
         Db.Rows("SELECT answer_id FROM d_ctrl_2_prof_2_answ WHERE control_id = 10 AND "
                 "profile_id = 7 ORDER BY answer_id"))
        answers << row.first().toInt();
    return answers;
}

// The quality as the results tab loads it for level 10 and child 7.
void LoadQuality(TQmQuality& Quality)
{
    for (int id : {1, 2}) {
        auto* crit = Quality.Crits.Add(std::make_unique<TQmCrit>());
        crit->SetAsInteger(QStringLiteral("ID"), id);
        crit->SetAsInteger(QStringLiteral("CONTROL_ID"), 10);
        crit->SetAsInteger(QStringLiteral("PROFILE_ID"), 7);
        crit->SetAsBoolean(QStringLiteral("READ_QUESTS"), true);
        QVERIFY(TDBCritReadCmd::Execute(crit, nullptr));
    }
    Quality.RebuildAllQuests();
}

QList<int> ChosenInMemory(const TQmQuality& Quality)
{
    QList<int> answers;
    for (const TQmQuest* quest : Quality.AllQuests)
        for (const TQmQuestAnswer* answer : quest->Answers)
            if (answer->GetAsBoolean(QStringLiteral("CHECKED")))
                answers << answer->GetAsInteger(QStringLiteral("ID"));
    std::sort(answers.begin(), answers.end());
    return answers;
}

struct TOutcome
{
    int Result = -1;
    QString Memo; // the memo when the dialog closed or was left open
    bool OKEnabled = false;
    bool EraseChecked = false;
};

// Runs the dialog for Quests: once it is on the screen, the memo gets Lines,
// the erase option Erase, and OK is pressed when it is enabled.
TOutcome Apply(TQmQuestList& Quests, const QString& Lines, bool Erase,
               const TQmObject::TOnDelete& OnDelete = DeleteCheckedAnswerLink)
{
    TOutcome outcome;
    bool acted = false;
    QTimer::singleShot(0, [&] {
        QPointer<TfApplyProfileAnswers> dialog =
            qobject_cast<TfApplyProfileAnswers*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        acted = true;
        dialog->e->setPlainText(Lines);
        dialog->chkClearCheckedAttr->setChecked(Erase);
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
        outcome.OKEnabled = ok->isEnabled();
        if (ok->isEnabled())
            QTest::mouseClick(ok, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (dialog && dialog->isVisible()) {
            outcome.Memo = dialog->e->toPlainText();
            outcome.EraseChecked = dialog->chkClearCheckedAttr->isChecked();
            dialog->SetModalResult(LeftOpen);
        }
    });
    outcome.Result = TfApplyProfileAnswers::Execute(&Quests, OnDelete);
    if (!acted)
        outcome.Result = -1;
    return outcome;
}

} // namespace

class TestApplyProfileAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void linesAreAppliedOrComeBack_data();
    void linesAreAppliedOrComeBack();
    void warningListsTheRejectedLines();
    void blankMemoCannotBeApplied();
    void eraseStopsAtALinkItCannotRemove();
    void captionsFromTheTerms();
    void enterInTheMemoStartsANewLine();
    void manyLinesShowTheWaitWindowsClock();

private:
    std::unique_ptr<TQmTestAppFolder> m_folder;
};

void TestApplyProfileAnswers::initTestCase()
{
    m_folder = std::make_unique<TQmTestAppFolder>();
    m_folder->WriteFile(QStringLiteral("diagnostika.ini"),
                        QStringLiteral("[Terminus]\nQuestAnswers=Ответы\nQuestAnswers2=Ответов\n"
                                       "QuestAnswers4=Ответы\n"));
    InitQmTerms();
}

void TestApplyProfileAnswers::cleanupTestCase()
{
    FinalizeQmTerms();
    m_folder.reset();
}

void TestApplyProfileAnswers::linesAreAppliedOrComeBack_data()
{
    QTest::addColumn<QList<int>>("stored"); // links of level 10, child 7 before
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("erase");
    QTest::addColumn<QList<int>>("chosen"); // links after, and CHECKED in memory
    QTest::addColumn<QString>("memo");      // empty: the dialog closed with OK

    QTest::newRow("point") << QList<int>{} << "3.2" << false << QList<int>{22} << "";
    QTest::newRow("comma as point") << QList<int>{} << "3,2" << false << QList<int>{22} << "";
    QTest::newRow("blanks around") << QList<int>{} << "  12.4  " << false << QList<int>{34} << "";
    QTest::newRow("moves a stored choice")
        << QList<int>{11, 21} << "1.3\n\n3.1" << false << QList<int>{13, 21} << "";
    QTest::newRow("later line wins") << QList<int>{} << "3.1\n3.2" << false << QList<int>{22} << "";
    QTest::newRow("rejected come back as typed")
        << QList<int>{11} << "3.2.1\n3.\nx\n3.x\n3,x\n12.4" << false << QList<int>{11, 34}
        << "3.2.1\n3.\nx\n3.x\n3.x";
    QTest::newRow("number compared as text")
        << QList<int>{} << "03.1" << false << QList<int>{} << "03.1";
    QTest::newRow("answer 0 and beyond the last")
        << QList<int>{} << "3.0\n3.3\n1.-1" << false << QList<int>{} << "3.0\n3.3\n1.-1";
    QTest::newRow("no task number") << QList<int>{} << ".1" << false << QList<int>{} << ".1";
    // The memo gets the rejected list back taken apart at commas and blanks.
    QTest::newRow("entries with blanks inside come back apart")
        << QList<int>{} << "1 2.3\n4\t5.1\n3.2" << false << QList<int>{22} << "1\n2.3\n4\n5.1";
    QTest::newRow("erase, then apply")
        << QList<int>{11, 21, 31} << "12.2" << true << QList<int>{32} << "";
    QTest::newRow("erase with only rejected lines")
        << QList<int>{11, 21} << "7.1" << true << QList<int>{} << "7.1";
}

void TestApplyProfileAnswers::linesAreAppliedOrComeBack()
{
    QFETCH(QList<int>, stored);
    QFETCH(QString, lines);
    QFETCH(bool, erase);
    QFETCH(QList<int>, chosen);
    QFETCH(QString, memo);

    TQmTestDatabase db;
    BuildCatalogue(db);
    for (int answer : stored)
        Link(answer);
    TQmQuality quality;
    LoadQuality(quality);
    TQmRecordingPresenter presenter;

    const TOutcome outcome = Apply(quality.AllQuests, lines, erase);

    QCOMPARE(ChosenLinks(db), chosen);
    QCOMPARE(ChosenInMemory(quality), chosen);
    QCOMPARE(outcome.Result, memo.isEmpty() ? mrOk : LeftOpen);
    QCOMPARE(outcome.Memo, memo);
    QCOMPARE(presenter.Shown.size(), memo.isEmpty() ? 0 : 1);
    // The erase option is spent once it has acted.
    QVERIFY(!outcome.EraseChecked);
}

void TestApplyProfileAnswers::warningListsTheRejectedLines()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    TQmQuality quality;
    LoadQuality(quality);
    TQmRecordingPresenter presenter;

    Apply(quality.AllQuests, QStringLiteral("3.2.1\n1.1\nx"), false);

    QCOMPARE(presenter.Shown.size(), 1);
    QCOMPARE(presenter.Shown.first().Text,
             QStringLiteral("Назначены не все ответы.\r\nСледующие номера ответов отсутсвуют: "
                            "\r\n3.2.1, x\r\n\r\nПроверьте правильность введенных номеров и "
                            "повторите попытку с оставшимися номерами."));
    QCOMPARE(presenter.Shown.first().Icon, QMessageBox::Warning);
    QCOMPARE(ChosenLinks(db), QList<int>{11});
}

void TestApplyProfileAnswers::blankMemoCannotBeApplied()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    Link(11);
    TQmQuality quality;
    LoadQuality(quality);
    TQmRecordingPresenter presenter;

    // OK stays disabled, so the erase option does not act either.
    const TOutcome outcome = Apply(quality.AllQuests, QStringLiteral("  \n\t\n"), true);

    QVERIFY(!outcome.OKEnabled);
    QCOMPARE(outcome.Result, LeftOpen);
    QCOMPARE(ChosenLinks(db), QList<int>{11});
    QCOMPARE(ChosenInMemory(quality), QList<int>{11});
}

void TestApplyProfileAnswers::eraseStopsAtALinkItCannotRemove()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    for (int answer : {11, 21})
        Link(answer);
    TQmQuality quality;
    LoadQuality(quality);
    TQmRecordingPresenter presenter;
    // The link of answer 21 cannot be removed.
    const auto failing = [](TQmObject* Item, const QString& Name) {
        if (Item->GetAsInteger(QStringLiteral("ID")) == 21)
            throw EQmError(QStringLiteral("сбой"));
        DeleteCheckedAnswerLink(Item, Name);
    };

    const TOutcome outcome = Apply(quality.AllQuests, QStringLiteral("12.1"), true, failing);

    // The dialog stays open with the lines not applied; what is still stored
    // still shows as chosen.
    QCOMPARE(outcome.Result, LeftOpen);
    QCOMPARE(outcome.Memo, QStringLiteral("12.1"));
    QVERIFY(outcome.EraseChecked);
    QCOMPARE(ChosenLinks(db), QList<int>{21});
    QCOMPARE(ChosenInMemory(quality), QList<int>{21});
}

void TestApplyProfileAnswers::captionsFromTheTerms()
{
    TfApplyProfileAnswers dialog;
    dialog.ApplyTerms();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Быстрое назначение ответов"));
    QCOMPARE(dialog.chkClearCheckedAttr->text(),
             QStringLiteral("Стереть все ранее назначенные ответы"));
    QCOMPARE(dialog.txtInfo->text(),
             QStringLiteral("Напишите номера ответов, которые нужно назначить.\r\nВ каждой "
                            "строке должно быть по одному ответу.\r\nНапример:\r\n1.1\r\n2.1\r\n"
                            "3.2\r\n12.4\r\n\r\nЧтобы стереть все ранее назначенные ответы, "
                            "отметьте опцию \"Стереть все ранее назначенные ответы\"."));
    QVERIFY(dialog.minimumWidth() >= 500 && dialog.minimumHeight() >= 500);
}

void TestApplyProfileAnswers::enterInTheMemoStartsANewLine()
{
    TQmTestDatabase db;
    BuildCatalogue(db);
    TQmQuality quality;
    LoadQuality(quality);
    TQmRecordingPresenter presenter;
    QString memo;
    QTimer::singleShot(0, [&] {
        QPointer<TfApplyProfileAnswers> dialog =
            qobject_cast<TfApplyProfileAnswers*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->e->setFocus();
        QTest::keyClicks(dialog->e, QStringLiteral("1.2"));
        QTest::keyClick(dialog->e, Qt::Key_Return);
        QTest::keyClicks(dialog->e, QStringLiteral("3.1"));
        memo = dialog->e->toPlainText();
        // Ctrl+Enter presses OK from the memo.
        QTest::keyClick(dialog->e, Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
        if (dialog && dialog->isVisible())
            dialog->SetModalResult(LeftOpen);
    });
    QCOMPARE(TfApplyProfileAnswers::Execute(&quality.AllQuests, DeleteCheckedAnswerLink), mrOk);
    QCOMPARE(memo, QStringLiteral("1.2\n3.1"));
    QCOMPARE(ChosenLinks(db), (QList<int>{12, 21}));
}

void TestApplyProfileAnswers::manyLinesShowTheWaitWindowsClock()
{
    // 300 lines, each stored at once: once the work has gone on for the
    // delay, the wait window comes up and its clock runs while the lines are
    // stored; short work (a delay never reached) shows no window.
    TQmTestDatabase db;
    BuildCatalogue(db);
    TQmQuality quality;
    LoadQuality(quality);
    TQmRecordingPresenter presenter;
    const int delay = TQmFormInfoDeferred::DelayMs;
    const auto restore = qScopeGuard([delay] { TQmFormInfoDeferred::DelayMs = delay; });
    const QString lines = QStringLiteral("3.1\n3.2\n").repeated(150);

    TQmFormInfoDeferred::DelayMs = 60000;
    TQmWaitRecorder none;
    QCOMPARE(Apply(quality.AllQuests, lines, false).Result, mrOk);
    QVERIFY(none.Texts.isEmpty());

    TQmFormInfoDeferred::DelayMs = 0;
    TQmWaitRecorder wait;
    wait.Interval = 1;
    QCOMPARE(Apply(quality.AllQuests, lines, true).Result, mrOk);
    QCOMPARE(ChosenLinks(db), QList<int>{22});
    QCOMPARE(wait.Texts,
             QStringList{QStringLiteral("Назначение ответов. Пожалуйста, подождите...")});
    const QStringList times = wait.TimeLines.first();
    QVERIFY2(QSet<QString>(times.cbegin(), times.cend()).size() >= 4, qPrintable(times.join(u'|')));
    QVERIFY(!QmFormInfo().Window());
    QVERIFY(presenter.Shown.isEmpty());
}

QM_TEST_MAIN(TestApplyProfileAnswers)
#include "tst_ufApplyProfileAnswers.moc"
