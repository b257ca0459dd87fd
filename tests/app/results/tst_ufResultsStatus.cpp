// The status line texts of the results tab against a table of cases: counts,
// the number format, gradations found or missing, criterion and quality mode;
// and the sample installation's scales, which hold every sum and average its
// tasks can give.

#include "app/results/ufResultsStatus.h"
#include "foundation/uDBObjects.h"
#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QtTest>

namespace {

// A criterion: one task per entry of Chosen with two answers (marks 0 and the
// entry); the entry's answer is chosen unless it is NoMark (no answer chosen).
TQmCrit* AddCrit(TQmQuality& Quality, const QList<double>& Chosen)
{
    auto* crit = Quality.Crits.Add(std::make_unique<TQmCrit>());
    for (double mark : Chosen) {
        auto* quest = crit->Quests.Add(std::make_unique<TQmQuest>());
        auto* zero = quest->Answers.Add(std::make_unique<TQmQuestAnswer>());
        zero->SetAsFloat(QStringLiteral("MARK"), 0);
        auto* answer = quest->Answers.Add(std::make_unique<TQmQuestAnswer>());
        answer->SetAsFloat(QStringLiteral("MARK"), mark == NoMark ? 5 : mark);
        if (mark != NoMark) {
            answer->SetAsBoolean(QStringLiteral("CHECKED"), true);
            zero->SetAsBoolean(QStringLiteral("CHECKED"), false);
        }
    }
    return crit;
}

// Gradations "from..to=text" separated by ";".
void AddScales(TQmScaleList& Scales, const QString& Text)
{
    for (const QString& entry : Text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString range = entry.section(QLatin1Char('='), 0, 0);
        auto* scale = Scales.Add(std::make_unique<TQmScale>());
        scale->SetAsFloat(QStringLiteral("MARK_FROM"),
                          range.section(QStringLiteral(".."), 0, 0).toDouble());
        scale->SetAsFloat(QStringLiteral("MARK_TO"),
                          range.section(QStringLiteral(".."), 1, 1).toDouble());
        scale->SetAsString(QStringLiteral("DESCRIPTION"), entry.section(QLatin1Char('='), 1));
    }
}

using TCritMarks = QList<QList<double>>;
constexpr double N = NoMark;

} // namespace

class TestResultsStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void sampleScalesHoldEveryFigure();
};

void TestResultsStatus::texts_data()
{
    QTest::addColumn<TCritMarks>("crits"); // chosen marks per task, per criterion
    QTest::addColumn<int>("shown");        // the criterion shown; -1: the whole quality
    QTest::addColumn<QString>("scales");   // of the one shown
    QTest::addColumn<bool>("resultsOnly");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("avg");

    QTest::newRow("sum 7 over 4 tasks")
        << TCritMarks{{3, 4, N, N}} << 0 << "0..5=низкий;5.01..10=высокий" << false
        << "Назначено ответов: 2 из 4"
        << "Сумма баллов: 7 [высокий]"
        << "Среднее баллов: 1,75 [низкий]";
    QTest::newRow("two thirds rounded")
        << TCritMarks{{2, N, N}} << 0 << "0..1=низкий;2.5..3=средний" << false
        << "Назначено ответов: 1 из 3"
        << "Сумма баллов: 2 (оценка не найдена)"
        << "Среднее баллов: 0,67 [низкий]";
    QTest::newRow("no trailing zeros")
        << TCritMarks{{2, 2}} << 0 << "0..10=все" << false << "Назначено ответов: 2 из 2"
        << "Сумма баллов: 4 [все]"
        << "Среднее баллов: 2 [все]";
    QTest::newRow("nothing chosen is 0 with its gradation")
        << TCritMarks{{N, N, N}} << 0 << "-1..0=нет;0.5..9=есть" << false
        << "Назначено ответов: 0 из 3"
        << "Сумма баллов: 0 [нет]"
        << "Среднее баллов: 0 [нет]";
    QTest::newRow("nothing chosen without a gradation")
        << TCritMarks{{N, N}} << 0 << "1..9=есть" << false << "Назначено ответов: 0 из 2"
        << "Сумма баллов: 0 (оценка не найдена)"
        << "Среднее баллов: 0 (оценка не найдена)";
    QTest::newRow("no scale at all")
        << TCritMarks{{1.5}} << 0 << "" << false << "Назначено ответов: 1 из 1"
        << "Сумма баллов: 1,5 (оценка не найдена)"
        << "Среднее баллов: 1,5 (оценка не найдена)";
    // The quality's average divides by all its criteria, one without a chosen
    // answer included; its sum counts that one as 0.
    QTest::newRow("quality divides by all criteria")
        << TCritMarks{{4, N}, {N, N, N}, {3}} << -1 << "0..2=низкий;2.01..9=высокий" << false
        << "Назначено ответов: 2 из 6"
        << "Сумма баллов: 7 [высокий]"
        << "Среднее баллов: 1,67 [низкий]";
    QTest::newRow("criterion of a quality uses its own scale")
        << TCritMarks{{4, N}, {1}} << 1 << "0..1=свой" << false << "Назначено ответов: 1 из 1"
        << "Сумма баллов: 1 [свой]"
        << "Среднее баллов: 1 [свой]";
    QTest::newRow("results only: the count alone")
        << TCritMarks{{3, N}} << 0 << "0..9=все" << true << "Назначено ответов: 1 из 2"
        << ""
        << "";
    QTest::newRow("negative marks")
        << TCritMarks{{-1, -2, N}} << 0 << "-9..-1.5=плохо" << false << "Назначено ответов: 2 из 3"
        << "Сумма баллов: -3 [плохо]"
        << "Среднее баллов: -1 (оценка не найдена)";
}

void TestResultsStatus::texts()
{
    QFETCH(TCritMarks, crits);
    QFETCH(int, shown);
    QFETCH(QString, scales);
    QFETCH(bool, resultsOnly);

    TQmQuality quality;
    QList<TQmCrit*> added;
    for (const QList<double>& marks : crits)
        added << AddCrit(quality, marks);
    // The other scale holds every value, so a text from the wrong scale shows.
    TQmCrit* crit = shown >= 0 ? added.at(shown) : nullptr;
    AddScales(crit ? crit->Scales : quality.Scales, scales);
    AddScales(crit ? quality.Scales : added.first()->Scales, QStringLiteral("-99..99=чужая"));

    const TResultsStatusTexts texts = ResultsStatusTexts(quality, crit, resultsOnly);
    QTEST(texts.CheckedAnswers, "checked");
    QTEST(texts.MarksSum, "sum");
    QTEST(texts.MarksAvg, "avg");
}

void TestResultsStatus::sampleScalesHoldEveryFigure()
{
    const auto db = TQmTestDatabase::Sample();
    TQmSectionList sections;
    QVERIFY(TDBSectionsReadCmd::Execute(&sections, nullptr));
    int qualities = 0;
    for (TQmSection* section : sections) {
        for (TQmQuality* quality : section->Qualities) {
            // The base sample's own (the rows other topics add have keys from 1000 on).
            if (quality->GetAsInteger(KeyId) >= 1000)
                continue;
            ++qualities;
            QVERIFY(!quality->Scales.IsEmpty());
            QList<TQmQuest*> quests;
            for (TQmCrit* crit : quality->Crits) {
                crit->SetAsBoolean(KeyReadQuests, true);
                crit->SetAsBoolean(KeyReadScales, true);
                QVERIFY(TDBCritReadCmd::Execute(crit, nullptr));
                QVERIFY(!crit->Scales.IsEmpty());
                for (TQmQuest* quest : crit->Quests)
                    quests << quest;
            }
            // The tasks are numbered 1, 2, 3 ... in their quality.
            QList<int> numbers;
            for (const TQmQuest* quest : quests)
                numbers << quest->GetAsInteger(KeyOrderInQuality);
            std::sort(numbers.begin(), numbers.end());
            for (int i = 0; i < numbers.size(); ++i)
                QCOMPARE(numbers[i], i + 1);

            // Every choice of answers (or none) on every task: each sum and
            // average, of each criterion and of the quality, has its gradation.
            int combinations = 1;
            for (const TQmQuest* quest : quests)
                combinations *= quest->Answers.Count() + 1;
            for (int combination = 0; combination < combinations; ++combination) {
                int rest = combination;
                for (TQmQuest* quest : quests) {
                    const int options = quest->Answers.Count() + 1;
                    const int chosen = rest % options - 1;
                    rest /= options;
                    for (int a = 0; a < quest->Answers.Count(); ++a)
                        quest->Answers.Items(a)->SetAsBoolean(KeyChecked, a == chosen);
                }
                QList<const TQmCrit*> shown = {nullptr};
                for (const TQmCrit* crit : quality->Crits)
                    shown << crit;
                for (const TQmCrit* crit : shown) {
                    const TResultsStatusTexts texts = ResultsStatusTexts(*quality, crit, false);
                    QVERIFY2(texts.MarksSum.endsWith(QLatin1Char(']')), qPrintable(texts.MarksSum));
                    QVERIFY2(texts.MarksAvg.endsWith(QLatin1Char(']')), qPrintable(texts.MarksAvg));
                }
            }
        }
    }
    QCOMPARE(qualities, 2);
}

QM_TEST_MAIN(TestResultsStatus)
#include "tst_ufResultsStatus.moc"
