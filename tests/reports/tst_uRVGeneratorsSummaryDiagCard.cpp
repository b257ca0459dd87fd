// The summary diagnostic card on a fixture whose counts, totals and dynamics
// are worked out by hand below: three levels of which one has no answers, a
// child without answers, an unchecked criterion that still counts in the
// quality, the rounding of halves, one chosen level, averages falling into a
// gap of the scale, a last level where nobody falls in a gradation, no chosen
// level, and a failed read.
//
// The fixture:
//   section "Раздел", quality "Качество": высокий [6, 12], средний [3, 5],
//   низкий [0, 2] (gaps between 2 and 3 and between 5 and 6)
//     C1 "Критерий 1" (checked): T1, T2 with answers marked 0 to 3
//     C2 "Критерий 2" (unchecked): T3 with answers marked 0 to 3
//     both: высокий [4, 6], средний [2, 3.999], низкий [0, 1.999]
//   group "Радуга" of P1 to P9; levels V1 "Осень", V2 "Зима" (no answers),
//   V3 "Весна", all top-level
//   sums (C1 = T1 + T2, C2 = T3; "-": no answer):
//          P1     P2     P3     P4     P5     P6     P7     P8     P9
//     V1   5, 3   3, 0   2, -   1, 2   0, -   1, -   0, -   1, 1   -, -
//     V3   6, 3   4, 3   3, 0   2, 3   3, -   2, -   2, -   0, -   -, -
//   quality sums (C1 + C2, "-" as 0):
//     V1   8      3      2      3      0      1      0      2      0
//     V2   0 for all nine
//     V3   9      7      3      5      3      2      2      0      0

#include "foundation/uQmKeys.h"
#include "reports/generators/uRVGeneratorsSummaryDiagCard.h"
#include "tests/reports/support/QmReportTestLists.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QTextBlock>

namespace {

void Fixture()
{
    TQmTestCatalogue c;
    c.Section(1, QStringLiteral("Раздел"))
        .Quality(10, QStringLiteral("Качество"))
        .QualityScale(501, 6, 12, QStringLiteral("высокий"))
        .QualityScale(502, 3, 5, QStringLiteral("средний"))
        .QualityScale(503, 0, 2, QStringLiteral("низкий"));
    const auto crit = [&c](int Id, const QString& Title, const QList<int>& Quests) {
        c.Crit(Id, Title);
        for (const int quest : Quests) {
            c.Quest(quest, QStringLiteral("Задание ") + QString::number(quest));
            for (int mark = 0; mark <= 3; ++mark)
                c.Answer(quest * 10 + mark, QString::number(mark), mark);
        }
        c.CritScale(Id * 10 + 1, 4, 6, QStringLiteral("высокий"))
            .CritScale(Id * 10 + 2, 2, 3.999, QStringLiteral("средний"))
            .CritScale(Id * 10 + 3, 0, 1.999, QStringLiteral("низкий"));
    };
    crit(11, QStringLiteral("Критерий 1"), {111, 112});
    crit(12, QStringLiteral("Критерий 2"), {121});
    c.Group(1, QStringLiteral("Радуга"));
    for (int p = 1; p <= 9; ++p)
        c.Child(300 + p, QStringLiteral("Ребёнок%1").arg(p), QStringLiteral("Имя"));
    c.Level(201, QStringLiteral("Осень"))
        .Level(202, QStringLiteral("Зима"))
        .Level(203, QStringLiteral("Весна"));

    // (child, T1 mark, T2 mark, T3 mark) per level; -1: no answer.
    const auto answer = [&c](int Level, int Child, int T1, int T2, int T3) {
        const int marks[] = {T1, T2, T3};
        const int quests[] = {111, 112, 121};
        for (int i = 0; i < 3; ++i)
            if (marks[i] >= 0)
                c.Answered(Level, 300 + Child, quests[i] * 10 + marks[i]);
    };
    answer(201, 1, 3, 2, 3);
    answer(201, 2, 3, 0, 0);
    answer(201, 3, 2, 0, -1);
    answer(201, 4, 1, -1, 2);
    answer(201, 5, 0, -1, -1);
    answer(201, 6, 1, -1, -1);
    answer(201, 7, -1, 0, -1);
    answer(201, 8, -1, 1, 1);
    answer(203, 1, 3, 3, 3);
    answer(203, 2, 2, 2, 3);
    answer(203, 3, 3, -1, 0);
    answer(203, 4, 1, 1, 3);
    answer(203, 5, 2, 1, -1);
    answer(203, 6, 2, -1, -1);
    answer(203, 7, -1, 2, -1);
    answer(203, 8, 0, -1, -1);
}

class TOptions : public TQmSettingsScope
{
public:
    TOptions()
    {
        Terms.SetAsString(QStringLiteral("SummaryDiagCard"),
                          QStringLiteral("Сводная таблица результатов"));
    }
};

// The lists with everything checked but C2 and the levels not in Levels.
void ReadChecked(TQmReportTestLists& Lists, const QList<int>& Levels)
{
    Lists.Read(1);
    Lists.CheckAll();
    Lists.Find(12).SetAsBoolean(KeyChecked, false);
    for (const int level : {201, 202, 203})
        Lists.Find(level).SetAsBoolean(KeyChecked, Levels.contains(level));
}

} // namespace

class TestRVGeneratorsSummaryDiagCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tables_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<bool>("avgMarks");
        QTest::addColumn<QStringList>("qualityTable");
        QTest::addColumn<QStringList>("critTable");

        // All three levels, sums. C1 (P9 never answers: 8 children): V1 high
        // P1, middle P2 P3, low P4 to P8; V3 high P1 P2, middle P3 to P7, low
        // P8; dynamics over 8: (2 - 1) 12,5 -> 12, (5 - 2) 37,5 -> 38, (1 - 5)
        // -50. The quality (all nine: a child without answers counts 0): V1
        // high P1, middle P2 P4, low six; V2 low nine; V3 high P1 P2, middle
        // P3 P4 P5, low four; dynamics over 9: 11,1 -> 11, 11,1 -> 11,
        // -22,2 -> -22.
        QTest::newRow("three levels")
            << QList<int>{201, 202, 203} << false
            << QStringList{"|Осень|Зима|Весна|Динамика развития", "высокий|1||2|11 %",
                           "средний|2||3|11 %", "низкий|6|9|4|-22 %", "Всего|9|9|9|"}
            << QStringList{"|Осень|Зима|Весна|Динамика развития", "высокий|1||2|12 %",
                           "средний|2||5|38 %", "низкий|5||1|-50 %", "Всего|8||8|"};
        // One chosen level: the first is the last, every dynamics 0.
        QTest::newRow("one level") << QList<int>{201} << false
                                   << QStringList{"|Осень|Динамика развития", "высокий|1|0 %",
                                                  "средний|2|0 %", "низкий|6|0 %", "Всего|9|"}
                                   << QStringList{"|Осень|Динамика развития", "высокий|1|0 %",
                                                  "средний|2|0 %", "низкий|5|0 %", "Всего|8|"};
        // The last level V2 has no C1 value: no total, no C1 dynamics. The
        // quality over 9: (0 - 1) -11,1 -> -11, (0 - 2) -22,2 -> -22,
        // (9 - 6) 33,3 -> 33.
        QTest::newRow("nobody at the last level")
            << QList<int>{201, 202} << false
            << QStringList{"|Осень|Зима|Динамика развития", "высокий|1||-11 %", "средний|2||-22 %",
                           "низкий|6|9|33 %", "Всего|9|9|"}
            << QStringList{"|Осень|Зима|Динамика развития", "высокий|1||", "средний|2||",
                           "низкий|5||", "Всего|8||"};
        // Averages: C1 = sum / 2 tasks, V1 2,5 1,5 1 0,5 0 0,5 0 0,5, V3 3 2
        // 1,5 1 1,5 1 1 0: V1 middle 1, low 7; V3 middle 2, low 6; dynamics
        // over 8: 0, 12,5 -> 12, -12,5 -> -12. The quality = C1 / 2 + C2 / 2
        // (two criteria): V1 2,75 (in the gap: nowhere) ,75 ,5 1,25 0 ,25 0
        // ,75 0: low 8; V2 low 9; V3 3 (middle), 2,5 (gap), ,75 2 ,75 ,5 ,5 0
        // 0: middle 1, low 7; over 8: 0, 12,5 -> 12, -12,5 -> -12.
        QTest::newRow("averages") << QList<int>{201, 202, 203} << true
                                  << QStringList{"|Осень|Зима|Весна|Динамика развития",
                                                 "высокий||||0 %", "средний|||1|12 %",
                                                 "низкий|8|9|7|-12 %", "Всего|8|9|8|"}
                                  << QStringList{"|Осень|Зима|Весна|Динамика развития",
                                                 "высокий||||0 %", "средний|1||2|12 %",
                                                 "низкий|7||6|-12 %", "Всего|8||8|"};
        // No level: only the two heads.
        const QStringList empty = {"|Динамика развития", "|", "|", "|", "Всего|"};
        QTest::newRow("no level") << QList<int>{} << false << empty << empty;
    }

    void tables()
    {
        QFETCH(QList<int>, levels);
        QFETCH(bool, avgMarks);
        QFETCH(QStringList, qualityTable);
        QFETCH(QStringList, critTable);

        TQmTestDatabase db;
        Fixture();
        TOptions options;
        options.User.SetAsBoolean(QStringLiteral("AvgMarks"), avgMarks);
        TQmReportTestLists lists;
        ReadChecked(lists, levels);
        const std::unique_ptr<TRVGenerator> generator = FindRVReport(2)->Generator(lists.Inputs());
        QVERIFY(dynamic_cast<TRVSummaryDiagCardGenerator*>(generator.get()));
        QVERIFY(generator->Generate());

        TQmReportTestDocument doc(*generator);
        QCOMPARE(doc.TextParagraphs(),
                 (QStringList{"Сводная таблица результатов", "Радуга", "Раздел: Раздел",
                              "1. Качество", "1.1) Критерий 1"}));
        QCOMPARE(doc.Tables().size(), 2);
        QCOMPARE(doc.Layout(0), qualityTable);
        QCOMPARE(doc.Layout(1), critTable);
        // Nothing of the statistics stays on the caller's objects.
        for (const int id : {10, 11, 12, 201, 301})
            for (int i = 0; i < lists.Find(id).Values().Count(); ++i)
                QVERIFY(!lists.Find(id).Values().Names(i).contains(QStringLiteral("PROFILES")));
    }

    // The looks: counts in "Header" centred, "Всего" in "Plan Theme" on the
    // right, white cells; a heading row; the table across the full width.
    void looksAndPdf()
    {
        TQmTestDatabase db;
        Fixture();
        TOptions options;
        TQmReportTestLists lists;
        ReadChecked(lists, {201, 203});
        TRVSummaryDiagCardGenerator generator(&lists.Sections, &lists.Group, &lists.Controls);
        QVERIFY(generator.Generate());
        TQmReportTestDocument doc(generator);
        QCOMPARE(doc.Layout(1).at(1), QStringLiteral("высокий|1|2|12 %"));
        const QTextBlock count = doc.CellBlock(1, 1, 1);
        QCOMPARE(count.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(count.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        const QTextBlock total = doc.CellBlock(1, 4, 0);
        QCOMPARE(total.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(total.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        const QTextBlock description = doc.CellBlock(1, 1, 0);
        QCOMPARE(description.begin().fragment().charFormat().fontWeight(), int(QFont::Normal));
        QCOMPARE(doc.CellColor(1, 1, 1), QColor(255, 255, 255));
        const QTextTableFormat format = doc.Tables().at(1)->format();
        QCOMPARE(format.headerRowCount(), 1);
        QCOMPARE(format.width(), QTextLength(QTextLength::PercentageLength, 100));
        QVERIFY(doc.PrintToPdf() > 1000);
    }

    // The sample installation: the top-level levels of group 1 (the second
    // school year's two and the two monitorings) hold answers, so the tables
    // show counts, totals and dynamics.
    void sampleInstallation()
    {
        const auto db = TQmTestDatabase::Sample();
        TOptions options;
        TQmReportTestLists lists;
        lists.Read(1);
        lists.CheckAll();
        TRVSummaryDiagCardGenerator generator(&lists.Sections, &lists.Group, &lists.Controls);
        QVERIFY(generator.Generate());
        TQmReportTestDocument doc(generator);
        QVERIFY(doc.Tables().size() >= 2);
        const QStringList crit = doc.Layout(1);
        QCOMPARE(crit.first().split(QLatin1Char('|')).mid(1),
                 (QStringList{"2023/2024 учебный год", "Сентябрь 2024", "Май 2025",
                              "Мониторинг: декабрь 2023", "Мониторинг: март 2024",
                              "Динамика развития"}));
        QVERIFY(crit.last().startsWith(QStringLiteral("Всего||")));
        QVERIFY(!crit.last().endsWith(QStringLiteral("||")));
        QVERIFY(crit.at(1).endsWith(QLatin1Char('%')));
    }

    // A read that fails: false, an empty document, the command's one box.
    void failedRead()
    {
        TQmTestDatabase db;
        Fixture();
        TOptions options;
        TQmReportTestLists lists;
        ReadChecked(lists, {201});
        db.Exec(QStringLiteral("ALTER TABLE d_crit DROP title"));
        TQmRecordingPresenter presenter;
        TRVSummaryDiagCardGenerator generator(&lists.Sections, &lists.Group, &lists.Controls);
        QVERIFY(!generator.Generate());
        QVERIFY(generator.Editor().IsEmpty());
        QCOMPARE(presenter.Shown.size(), 1);
        QVERIFY(presenter.Shown[0].Text.startsWith(QStringLiteral("Ошибка в классе ")));
    }
};

QM_TEST_MAIN(TestRVGeneratorsSummaryDiagCard)
#include "tst_uRVGeneratorsSummaryDiagCard.moc"
