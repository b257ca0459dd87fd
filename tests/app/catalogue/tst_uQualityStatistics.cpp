// The statistics of the catalogue tab: the texts of a criterion and of a
// quality against hand-computed expectations (counts, sums of the highest and
// lowest answer marks, the scale's bounds, the warnings, the wrapped title,
// terms taken as they stand), and both actions on the tab, whose box shows
// the text of what the database holds.

#include "app/catalogue/uQualityStatistics.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmQualityFixture.h"

#include <QtTest>
#include <functional>

namespace {

// The sample's vocabulary of the keys the statistics use.
const QList<QPair<QString, QString>> SampleTerms = {{"Crit3_low", "критерию"},
                                                    {"Crits2_low", "критериев"},
                                                    {"Crits3_hi", "КРИТЕРИЯМ"},
                                                    {"Quality2_low", "интегративного показателя"},
                                                    {"Quality2_hi", "ИНТЕГРАТИВНОГО ПОКАЗАТЕЛЯ"},
                                                    {"Quality3_low", "интегративному показателю"},
                                                    {"Quality3_hi", "ИНТЕГРАТИВНОМУ ПОКАЗАТЕЛЮ"},
                                                    {"Quests2_low", "заданий"},
                                                    {"QuestAnswers4_low", "ответы"},
                                                    {"Scales3_low", "шкале"},
                                                    {"Scaleses3_low", "шкалах"}};

// A task whose answers have Marks.
void AddQuest(TQmCrit& Crit, const QList<double>& Marks)
{
    // Adds one answer per mark, each mark stored as a float under KeyMark; an empty list gives a
    // task without answers.
    TQmQuest* quest = Crit.Quests.Add(std::make_unique<TQmQuest>());
    for (double mark : Marks)
        quest->Answers.Add(std::make_unique<TQmQuestAnswer>())->SetAsFloat(KeyMark, mark);
}

// Adds one gradation row with From as its "from" bound and To as its "to" bound.
void AddScale(TQmScaleList& Scales, double From, double To)
{
    TQmScale* scale = Scales.Add(std::make_unique<TQmScale>());
    scale->SetAsFloat(KeyMarkFrom, From);
    scale->SetAsFloat(KeyMarkTo, To);
}

TQmCrit& AddCrit(TQmQuality& Quality, const QString& Title)
{
    // The returned reference points into Quality's list, so it stays usable only while that
    // quality lives.
    TQmCrit* crit = Quality.Crits.Add(std::make_unique<TQmCrit>());
    crit->SetAsString(KeyTitle, Title);
    return *crit;
}

// The lines of a text joined with CR LF.
QString Lines(const QStringList& Lines)
{
    // Joining puts CR LF only between lines, with none after the last, so the expected texts end
    // without a line break.
    return Lines.join(QStringLiteral("\r\n"));
}

using TBuild = std::function<QString()>;

// The criterion "Критерий" with its tasks' answer marks and its scale rows.
TBuild Crit(const QList<QList<double>>& Quests, const QList<QPair<double, double>>& Scales,
            const QString& Title = QStringLiteral("Критерий"))
{
    // The objects are built and the text computed only when the lambda is called. In texts() that
    // happens after the sample terms are set, and the captured lists are copies.
    return [=] {
        // The quality is local to the call; only the finished text leaves the lambda.
        TQmQuality quality;
        TQmCrit& crit = AddCrit(quality, Title);
        for (const QList<double>& marks : Quests)
            AddQuest(crit, marks);
        for (const auto& [from, to] : Scales)
            AddScale(crit.Scales, from, to);
        return CritStatisticsText(crit);
    };
}

} // namespace

// Registering TBuild as a metatype is what lets it be a QTest data column.
Q_DECLARE_METATYPE(TBuild)

class TestQualityStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void termsShowAsTheyStand();
    void throughTheTab();
    void sampleCriterionWarns();
};

void TestQualityStatistics::texts_data()
{
    QTest::addColumn<TBuild>("build");
    QTest::addColumn<QString>("expected");

    const QString critHead = "Статистика по критерию:";
    // Highest marks per task are 3, 2 and 2, which sum to 7; the lowest are 0, 0 and 0, which sum
    // to 0. The scale runs from 0 to 5, so 7 > 5 warns, while 0 against 0 does not.
    QTest::newRow("highest marks 3, 2, 2 over a scale of 0 to 5")
        << Crit({{0, 3}, {2, 0}, {1, 2, 0}}, {{0, 2.99}, {3, 5}})
        << Lines({critHead, "Критерий", "", "Кол-во заданий: 3", "Кол-во градаций в шкале: 2",
                  "Макс. сумма баллов за ответы: 7,00", "Мин. сумма баллов за ответы: 0,00",
                  "Макс. балл в шкале (баллов \"до\"): 5,00",
                  "Мин. балл в шкале (баллов \"от\"): 0,00", "", "ПРЕДУПРЕЖДЕНИЯ: ",
                  "\"Макс. сумма баллов за ответы (7,00)\" больше \"Макс. балл в шкале (5,00)\""});
    // With no gradations both scale bounds show 0. The highest sum is 2+1=3 and the lowest
    // 1+0.5=1.5, and both are above 0, so both warnings appear.
    QTest::newRow("no gradations")
        << Crit({{1, 2}, {0.5, 1}}, {})
        << Lines({critHead, "Критерий", "", "Кол-во заданий: 2", "Кол-во градаций в шкале: 0",
                  "Макс. сумма баллов за ответы: 3,00", "Мин. сумма баллов за ответы: 1,50",
                  "Макс. балл в шкале (баллов \"до\"): 0,00",
                  "Мин. балл в шкале (баллов \"от\"): 0,00", "", "ПРЕДУПРЕЖДЕНИЯ: ",
                  "\"Макс. сумма баллов за ответы (3,00)\" больше \"Макс. балл в шкале (0,00)\"",
                  "\"Мин. сумма баллов за ответы (1,50)\" больше \"Мин. балл в шкале (0,00)\""});
    // Tasks without answers add 0 to both sums. Nothing exceeds the scale, so the text ends at the
    // scale lines with no warning block.
    QTest::newRow("tasks without answers")
        << Crit({{}, {}}, {{0, 4}})
        << Lines({critHead, "Критерий", "", "Кол-во заданий: 2", "Кол-во градаций в шкале: 1",
                  "Макс. сумма баллов за ответы: 0,00", "Мин. сумма баллов за ответы: 0,00",
                  "Макс. балл в шкале (баллов \"до\"): 4,00",
                  "Мин. балл в шкале (баллов \"от\"): 0,00"});
    // The highest sum 2+3=5 meets the top 5, and the lowest 1+1=2 meets the bottom 2. Warnings
    // need "greater", so equal values give none.
    QTest::newRow("equal values warn of nothing")
        << Crit({{1, 2}, {3, 1}}, {{2, 3.5}, {4, 5}})
        << Lines({critHead, "Критерий", "", "Кол-во заданий: 2", "Кол-во градаций в шкале: 2",
                  "Макс. сумма баллов за ответы: 5,00", "Мин. сумма баллов за ответы: 2,00",
                  "Макс. балл в шкале (баллов \"до\"): 5,00",
                  "Мин. балл в шкале (баллов \"от\"): 2,00"});
    // The highest sum 2 equals the top 2, so there is no warning there. The lowest sum 1 is above
    // the bottom 0, so only that line warns.
    QTest::newRow("only the lowest sum above the scale")
        << Crit({{1, 2}}, {{0, 2}})
        << Lines({critHead, "Критерий", "", "Кол-во заданий: 1", "Кол-во градаций в шкале: 1",
                  "Макс. сумма баллов за ответы: 2,00", "Мин. сумма баллов за ответы: 1,00",
                  "Макс. балл в шкале (баллов \"до\"): 2,00",
                  "Мин. балл в шкале (баллов \"от\"): 0,00", "", "ПРЕДУПРЕЖДЕНИЯ: ",
                  "\"Мин. сумма баллов за ответы (1,00)\" больше \"Мин. балл в шкале (0,00)\""});
    // 108 characters: the last blank within the first 80 ends the first line.
    QTest::newRow("long title")
        << Crit({}, {},
                "Проявляет интерес к сюжетно-ролевым играм, охотно принимает роли и договаривается "
                "со сверстниками о правилах")
        << Lines({critHead, "Проявляет интерес к сюжетно-ролевым играм, охотно принимает роли и",
                  "договаривается со сверстниками о правилах", "", "Кол-во заданий: 0",
                  "Кол-во градаций в шкале: 0", "Макс. сумма баллов за ответы: 0,00",
                  "Мин. сумма баллов за ответы: 0,00", "Макс. балл в шкале (баллов \"до\"): 0,00",
                  "Мин. балл в шкале (баллов \"от\"): 0,00"});

    // The second criterion's scale starts at 1, the first's at 2: the lowest
    // bound of the criteria is 1, not the 0 the totals start from. The sums
    // (5 and 1) are checked against the quality's own scale (0 to 5).
    QTest::newRow("quality, criteria scales starting at 2 and 1")
        << TBuild([] {
               // The criteria hold 3 tasks and 2+1=3 gradations. The highest marks are 2 and 1 in
               // the first criterion and 2 in the second; the lowest are 1, 0 and 0. The bounds
               // over both criteria are 6 at the top and 1 at the bottom.
               TQmQuality quality;
               quality.SetAsString(KeyTitle, QStringLiteral("Качество"));
               TQmCrit& first = AddCrit(quality, QStringLiteral("Первый"));
               AddQuest(first, {1, 2});
               AddQuest(first, {0, 1});
               AddScale(first.Scales, 2, 4);
               AddScale(first.Scales, 5, 6);
               TQmCrit& second = AddCrit(quality, QStringLiteral("Второй"));
               AddQuest(second, {2, 0});
               AddScale(second.Scales, 1, 3);
               // The quality's own two gradations make the quality section's count of 2. Its
               // bottom of 0 is below the lowest sum 1, which gives the one warning, worded with
               // the quality term.
               AddScale(quality.Scales, 0, 2.99);
               AddScale(quality.Scales, 3, 5);
               return QualityStatisticsText(quality);
           })
        << Lines({"Статистика по интегративному показателю:", "Качество", "",
                  "СТАТИСТИКА ПО КРИТЕРИЯМ ИНТЕГРАТИВНОГО ПОКАЗАТЕЛЯ:", "Кол-во заданий: 3",
                  "Кол-во градаций в шкалах: 3", "Макс. сумма баллов за ответы: 5,00",
                  "Мин. сумма баллов за ответы: 1,00",
                  "Макс. балльная граница в шкале (баллов \"до\"): 6,00",
                  "Мин. балльная граница в шкале (баллов \"от\"): 1,00", "",
                  "СТАТИСТИКА ПО ИНТЕГРАТИВНОМУ ПОКАЗАТЕЛЮ:", "Кол-во критериев: 2",
                  "Кол-во градаций в шкале: 2", "Макс. балл в шкале (баллов \"до\"): 5,00",
                  "Мин. балл в шкале (баллов \"от\"): 0,00", "", "ПРЕДУПРЕЖДЕНИЯ: ",
                  "\"Мин. сумма баллов за ответы (1,00)\" больше \"Мин. балл в шкале "
                  "интегративного показателя (0,00)\""});
    QTest::newRow("quality without criteria")
        << TBuild([] {
               // With no criteria every criteria figure is 0. The lowest sum 0 is not above the
               // scale's 1, and the highest sum 0 is not above 8, so no warnings follow.
               TQmQuality quality;
               quality.SetAsString(KeyTitle, QStringLiteral("Пустое"));
               AddScale(quality.Scales, 1, 8);
               return QualityStatisticsText(quality);
           })
        << Lines({"Статистика по интегративному показателю:", "Пустое", "",
                  "СТАТИСТИКА ПО КРИТЕРИЯМ ИНТЕГРАТИВНОГО ПОКАЗАТЕЛЯ:", "Кол-во заданий: 0",
                  "Кол-во градаций в шкалах: 0", "Макс. сумма баллов за ответы: 0,00",
                  "Мин. сумма баллов за ответы: 0,00",
                  "Макс. балльная граница в шкале (баллов \"до\"): 0,00",
                  "Мин. балльная граница в шкале (баллов \"от\"): 0,00", "",
                  "СТАТИСТИКА ПО ИНТЕГРАТИВНОМУ ПОКАЗАТЕЛЮ:", "Кол-во критериев: 0",
                  "Кол-во градаций в шкале: 1", "Макс. балл в шкале (баллов \"до\"): 8,00",
                  "Мин. балл в шкале (баллов \"от\"): 1,00"});
    // The quality's own scale stops below the criteria's highest sum.
    QTest::newRow("quality scale below the criteria's sum")
        << TBuild([] {
               // Each task's highest mark is 3, so the highest sum is 6 and the lowest is 0. The
               // criterion's own scale ends at 6, but the quality's ends at 4, so only the
               // quality's top warns.
               TQmQuality quality;
               quality.SetAsString(KeyTitle, QStringLiteral("Качество"));
               TQmCrit& crit = AddCrit(quality, QStringLiteral("Критерий"));
               AddQuest(crit, {0, 3});
               AddQuest(crit, {0, 3});
               AddScale(crit.Scales, 0, 6);
               AddScale(quality.Scales, 0, 4);
               return QualityStatisticsText(quality);
           })
        << Lines({"Статистика по интегративному показателю:", "Качество", "",
                  "СТАТИСТИКА ПО КРИТЕРИЯМ ИНТЕГРАТИВНОГО ПОКАЗАТЕЛЯ:", "Кол-во заданий: 2",
                  "Кол-во градаций в шкалах: 1", "Макс. сумма баллов за ответы: 6,00",
                  "Мин. сумма баллов за ответы: 0,00",
                  "Макс. балльная граница в шкале (баллов \"до\"): 6,00",
                  "Мин. балльная граница в шкале (баллов \"от\"): 0,00", "",
                  "СТАТИСТИКА ПО ИНТЕГРАТИВНОМУ ПОКАЗАТЕЛЮ:", "Кол-во критериев: 1",
                  "Кол-во градаций в шкале: 1", "Макс. балл в шкале (баллов \"до\"): 4,00",
                  "Мин. балл в шкале (баллов \"от\"): 0,00", "", "ПРЕДУПРЕЖДЕНИЯ: ",
                  "\"Макс. сумма баллов за ответы (6,00)\" больше \"Макс. балл в шкале "
                  "интегративного показателя (4,00)\""});
}

void TestQualityStatistics::texts()
{
    QFETCH(TBuild, build);
    QFETCH(QString, expected);
    // The terms go into the scope's Terms before build() runs, so the texts take them.
    TQmSettingsScope scope;
    for (const auto& [key, term] : SampleTerms)
        scope.Terms.SetAsString(key, term);
    QCOMPARE(build(), expected);
}

// A term is joined into the text, never used as a format: its "%" signs and
// what follows them show as they are.
void TestQualityStatistics::termsShowAsTheyStand()
{
    TQmSettingsScope scope;
    for (const auto& [key, term] : SampleTerms)
        scope.Terms.SetAsString(key, term);
    // These override two sample terms with "%" signs and format-like sequences, after the sample
    // terms are set.
    scope.Terms.SetAsString("Quests2_low", "заданий (%d из 100%)");
    scope.Terms.SetAsString("QuestAnswers4_low", "ответы %f %s %1");
    // One task has highest mark 3 and lowest 0 over a scale of 0 to 2. The 3 > 2 warning is the
    // text's last line, which the endsWith check reads.
    const QString text = Crit({{0, 3}}, {{0, 2}})();
    QVERIFY2(text.contains("\r\nКол-во заданий (%d из 100%): 1\r\n"), qPrintable(text));
    QVERIFY2(text.contains("\r\nМакс. сумма баллов за ответы %f %s %1: 3,00\r\n"),
             qPrintable(text));
    QVERIFY2(text.endsWith("\"Макс. сумма баллов за ответы %f %s %1 (3,00)\" больше "
                           "\"Макс. балл в шкале (2,00)\""),
             qPrintable(text));
}

// On the fixture catalogue: quality 1 has criterion 1 (tasks with highest
// marks 2 and 0, lowest 1 and 0; scale 0 to 4) and criterion 2 (a task
// without answers, no scale); its own scale runs from 0 to 2. Its criteria
// have never been shown: the quality's statistics read them. The box is an
// information box with one OK; the trees show the focused row's data again.
void TestQualityStatistics::throughTheTab()
{
    TQualityFixture f;
    // Open returns the catalogue tab; a null view fails the test here before any action runs.
    TfQuality* view = f.Open();
    QVERIFY(view);
    f.Focus("vstQuality", f.CatalogueNode("quality", 1));
    // The action shows exactly one box through the fixture's presenter, which records it in Shown.
    view->ExecuteAction(qaQualityStatistics);
    QCOMPARE(f.Presenter.Shown.size(), 1);
    const TShownBox box = f.Presenter.Shown.at(0);
    QCOMPARE(box.Icon, QMessageBox::Information);
    QCOMPARE(box.Buttons, QStringList{"OK"});
    QVERIFY(box.CheckCaption.isEmpty());
    // From the fixture: 2+1=3 tasks; highest sums 2+0=2 and lowest 1+0=1; bounds 4 and 0. The
    // quality's scale tops at 2, so 2 does not warn and only 1 > 0 does.
    QCOMPARE(box.Text.split("\r\n"),
             QStringList({"Статистика по интегративному показателю:", "Качество 1", "",
                          "СТАТИСТИКА ПО КРИТЕРИЯМ ИНТЕГРАТИВНОГО ПОКАЗАТЕЛЯ:", "Кол-во заданий: 3",
                          "Кол-во градаций в шкалах: 3", "Макс. сумма баллов за ответы: 2,00",
                          "Мин. сумма баллов за ответы: 1,00",
                          "Макс. балльная граница в шкале (баллов \"до\"): 4,00",
                          "Мин. балльная граница в шкале (баллов \"от\"): 0,00", "",
                          "СТАТИСТИКА ПО ИНТЕГРАТИВНОМУ ПОКАЗАТЕЛЮ:", "Кол-во критериев: 2",
                          "Кол-во градаций в шкале: 3", "Макс. балл в шкале (баллов \"до\"): 2,00",
                          "Мин. балл в шкале (баллов \"от\"): 0,00", "", "ПРЕДУПРЕЖДЕНИЯ: ",
                          "\"Мин. сумма баллов за ответы (1,00)\" больше \"Мин. балл в шкале "
                          "интегративного показателя (0,00)\""}));
    // After the box the quality's scale tree still shows its 3 rows, and the task tree stays empty
    // because a quality row is focused.
    QCOMPARE(f.Texts("vstQualityScale").size(), 3);
    QVERIFY(f.Texts("vstQuest").isEmpty());

    // With the criterion focused its tasks and scale come back after the
    // quality's statistics, and its own statistics use them.
    f.Focus("vstQuality", f.CatalogueNode("crit", 1));
    // The task rows are recorded before the action, so they can be compared with what the tree
    // shows afterwards.
    const QStringList quests = f.Texts("vstQuest");
    f.Presenter.Reset();
    view->ExecuteAction(qaQualityStatistics);
    QCOMPARE(f.Presenter.Shown.size(), 1);
    // Reading the quality's criteria for the statistics leaves the focused criterion's task tree
    // as it was.
    QCOMPARE(f.Texts("vstQuest"), quests);
    QCOMPARE(f.Texts("vstScale").size(), 3);
    f.Presenter.Reset();
    view->ExecuteAction(qaCritStatistics);
    QCOMPARE(f.Presenter.Shown.size(), 1);
    // Only the first 9 lines are compared, from the heading to the lowest scale bound. Criterion 1
    // has 2 tasks, 3 gradations and the sums 2 and 1.
    QCOMPARE(f.Presenter.Shown.at(0).Text.split("\r\n").mid(0, 9),
             QStringList({"Статистика по критерию:", "Критерий 1", "", "Кол-во заданий: 2",
                          "Кол-во градаций в шкале: 3", "Макс. сумма баллов за ответы: 2,00",
                          "Мин. сумма баллов за ответы: 1,00",
                          "Макс. балл в шкале (баллов \"до\"): 4,00",
                          "Мин. балл в шкале (баллов \"от\"): 0,00"}));
}

// The sample installation has a criterion whose scale ends at 5 while its
// tasks' highest marks (2, 2 and 3) add up to 7.
void TestQualityStatistics::sampleCriterionWarns()
{
    // The sample database is opened for this test alone; the criterion below is read from it.
    const auto db = TQmTestDatabase::Sample();
    TQmSettingsScope scope;
    for (const auto& [key, term] : SampleTerms)
        scope.Terms.SetAsString(key, term);
    TQmCrit crit;
    crit.SetAsInteger(KeyId, 32501);
    // Both read flags are set, so the read command loads the criterion's tasks and gradations
    // together with the criterion itself.
    crit.SetAsBoolean(KeyReadQuests, true);
    crit.SetAsBoolean(KeyReadScales, true);
    // The read must succeed; otherwise the statistics would be built from an empty criterion.
    QVERIFY(TDBCritReadCmd::Execute(&crit, nullptr));
    // The highest marks 2+2+3=7 exceed the scale's top of 5, which gives the single warning.
    QCOMPARE(CritStatisticsText(crit).split("\r\n"),
             QStringList({"Статистика по критерию:", "Вступает в контакт со сверстниками", "",
                          "Кол-во заданий: 3", "Кол-во градаций в шкале: 3",
                          "Макс. сумма баллов за ответы: 7,00", "Мин. сумма баллов за ответы: 0,00",
                          "Макс. балл в шкале (баллов \"до\"): 5,00",
                          "Мин. балл в шкале (баллов \"от\"): 0,00", "", "ПРЕДУПРЕЖДЕНИЯ: ",
                          "\"Макс. сумма баллов за ответы (7,00)\" больше \"Макс. балл в шкале "
                          "(5,00)\""}));
}

QM_TEST_MAIN(TestQualityStatistics)
#include "tst_uQualityStatistics.moc"
