// The child diagnostic card on a small fixture whose every cell is worked out
// by hand below: the tables with "AvgShow" off and on, grades as
// descriptions and as numbers in the colours of their gradations, a NoMark
// grade, skipped children, a criterion without grades, a level without
// answers, the quality rows, the problems and the next answers, the level
// judged below a parent level, and failures.
//
// The fixture:
//   section "Раздел"
//     quality Q1 "Качество 1": scale высокий [2, 10] green, средний [1, 1.999]
//       blue, низкий [0, 0.999] red
//       C1 "Критерий 1": T11 "Задание 11" {нет 0, частично 1, почти 1, да 2},
//                        T12 "Задание 12" {нет 0, частично 1, да 2}
//       C2 "Критерий 2": T21 "Задание 21" {нет 0, частично 1, да 2};
//                        RECOM_DIRECT 1, RECOM_BOUND 2
//       C3 "Критерий 3": T31 {0}, never answered
//       C4 (unchecked): T41 {1}, answered by P1 on K11
//       every criterion: высокий [3, 4] green, средний [1.5, 2.999] blue,
//       низкий [0, 1.499] red
//     quality Q2 "Качество 2": only C5, unchecked
//   group "Солнышко": P1 Иванова Ольга (301), P2 Петров Иван (302, no
//   answers), P3 Сидоров Пётр (303)
//   levels: K1 "Начало года" over K11 "Сентябрь" and K12 "Октябрь";
//   K2 "Конец года" (no answers at all)
//   answers: P1 K11: T11 да 2, T12 частично 1, T21 нет 0, T41 1
//            P1 K12: T11 нет 0, T12 да 2, T21 да 2
//            P3 K11: T11 нет 0;  P3 K12: T12 да 2
//   grades (sums): P1 C1: K11 3, K12 2, K1 (their average) 2,5
//                  P1 C2: K11 0, K12 2, K1 1
//                  P3 C1: K11 0, K12 2, K1 1

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "reports/generators/uRVGeneratorsProfileDiagCard.h"
#include "reports/uQmRVUtils.h"
#include "tests/reports/support/QmReportTestLists.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

namespace {

constexpr int Green = 0x008000;
constexpr int Blue = 0xFF0000;
constexpr int Red = 0x0000FF;
const QColor GreenText(0, 128, 0);
const QColor BlueText(0, 0, 255);
const QColor RedText(255, 0, 0);
const QColor Black(0, 0, 0);
const QColor Band(192, 220, 192);
const QColor White(255, 255, 255);

// The gradations every criterion of the fixture has.
void CritScales(TQmTestCatalogue& Catalogue, int FirstId)
{
    Catalogue.CritScale(FirstId, 3, 4, QStringLiteral("высокий"), Green)
        .CritScale(FirstId + 1, 1.5, 2.999, QStringLiteral("средний"), Blue)
        .CritScale(FirstId + 2, 0, 1.499, QStringLiteral("низкий"), Red);
}

// The catalogue and the group; the levels and answers are the test's.
void Catalogue(TQmTestDatabase& Db)
{
    TQmTestCatalogue c;
    c.Section(1, QStringLiteral("Раздел"))
        .Quality(10, QStringLiteral("Качество 1"))
        .QualityScale(501, 2, 10, QStringLiteral("высокий"), Green)
        .QualityScale(502, 1, 1.999, QStringLiteral("средний"), Blue)
        .QualityScale(503, 0, 0.999, QStringLiteral("низкий"), Red);
    c.Crit(11, QStringLiteral("Критерий 1"))
        .Quest(111, QStringLiteral("Задание 11"))
        .Answer(1110, QStringLiteral("нет"), 0)
        .Answer(1111, QStringLiteral("частично"), 1)
        .Answer(1112, QStringLiteral("почти"), 1)
        .Answer(1113, QStringLiteral("да"), 2)
        .Quest(112, QStringLiteral("Задание 12"))
        .Answer(1120, QStringLiteral("нет"), 0)
        .Answer(1121, QStringLiteral("частично"), 1)
        .Answer(1122, QStringLiteral("да"), 2);
    CritScales(c, 511);
    c.Crit(12, QStringLiteral("Критерий 2"))
        .Quest(121, QStringLiteral("Задание 21"))
        .Answer(1210, QStringLiteral("нет"), 0)
        .Answer(1211, QStringLiteral("частично"), 1)
        .Answer(1212, QStringLiteral("да"), 2);
    CritScales(c, 521);
    c.Crit(13, QStringLiteral("Критерий 3"))
        .Quest(131, QStringLiteral("Задание 31"))
        .Answer(1310, QStringLiteral("нет"), 0);
    CritScales(c, 531);
    c.Crit(14, QStringLiteral("Критерий 4")).Quest(141, QStringLiteral("Задание 41"));
    c.Answer(1410, QStringLiteral("да"), 1);
    CritScales(c, 541);
    c.Quality(20, QStringLiteral("Качество 2"))
        .QualityScale(601, 0, 10, QStringLiteral("любой"), Green)
        .Crit(21, QStringLiteral("Критерий 5"))
        .Quest(211, QStringLiteral("Задание 51"))
        .Answer(2110, QStringLiteral("да"), 1);
    c.Group(1, QStringLiteral("Солнышко"))
        .Child(301, QStringLiteral("Иванова"), QStringLiteral("Ольга"))
        .Child(302, QStringLiteral("Петров"), QStringLiteral("Иван"))
        .Child(303, QStringLiteral("Сидоров"), QStringLiteral("Пётр"));
    Db.Exec(QStringLiteral("UPDATE d_crit SET recom_direct = 1, recom_bound = 2 WHERE idc = 12"));
}

// The levels and answers of the header comment.
void Fixture(TQmTestDatabase& Db)
{
    Catalogue(Db);
    TQmTestCatalogue()
        .Level(201, QStringLiteral("Начало года"))
        .Level(211, QStringLiteral("Сентябрь"), 201)
        .Level(212, QStringLiteral("Октябрь"), 201)
        .Level(202, QStringLiteral("Конец года"))
        .Answered(211, 301, 1113)
        .Answered(211, 301, 1121)
        .Answered(211, 301, 1210)
        .Answered(211, 301, 1410)
        .Answered(212, 301, 1110)
        .Answered(212, 301, 1122)
        .Answered(212, 301, 1212)
        .Answered(211, 303, 1110)
        .Answered(212, 303, 1122);
}

// The settings and terms of a test: everything off unless set.
class TOptions : public TQmSettingsScope
{
public:
    TOptions()
    {
        Terms.SetAsString(QStringLiteral("ProfileDiagCard"),
                          QStringLiteral("Личная диагностическая карта"));
    }
    TOptions& Set(const char* Name, bool Value)
    {
        User.SetAsBoolean(QString::fromLatin1(Name), Value);
        return *this;
    }
};

// Reads the lists with everything checked but C4 and C5.
void ReadChecked(TQmReportTestLists& Lists)
{
    Lists.Read(1);
    Lists.CheckAll();
    Lists.Find(14).SetAsBoolean(KeyChecked, false);
    Lists.Find(21).SetAsBoolean(KeyChecked, false);
}

// The card with a grade row added to those of the database.
class TCardWithRow : public TRVProfileDiagCardGenUniversal
{
public:
    TCardWithRow(TQmReportTestLists& Lists, int Child, int Crit, int Level, double Grade)
        : TRVProfileDiagCardGenUniversal(&Lists.Sections, &Lists.Groups, &Lists.Controls),
          m_child(Child), m_crit(Crit), m_level(Level), m_grade(Grade)
    {}

protected:
    bool ReadGrades(const TQmObjectList& Crits, const TQmObjectList& Children,
                    const TQmObjectList& Levels, int Kind, TQmObjectList& Rows) override
    {
        if (!TRVProfileDiagCardGenUniversal::ReadGrades(Crits, Children, Levels, Kind, Rows))
            return false;
        auto row = std::make_unique<TQmObject>();
        row->SetAsInteger(KeyProfile, m_child);
        row->SetAsInteger(KeyCrit, m_crit);
        row->SetAsInteger(KeyCtrl, m_level);
        row->SetAsFloat(KeyGrade, m_grade);
        Rows.Add(std::move(row));
        Rows.Sort([](const TQmObject* A, const TQmObject* B) {
            const auto key = [](const TQmObject* Row) {
                return std::make_pair(Row->GetAsInteger(KeyProfile), Row->GetAsInteger(KeyCrit));
            };
            return key(A) < key(B);
        });
        return true;
    }

private:
    int m_child, m_crit, m_level;
    double m_grade;
};

// The two header rows with "AvgShow" off, with and without the perspective.
const QStringList HeadOff = {
    "Показатель[1x2]|Компонент[1x2]|Начало года[2x1]|^|Конец года[1x2]|Выявленные проблемы[1x2]",
    "^|^|Сентябрь|Октябрь|^|^"};

} // namespace

class TestRVGeneratorsProfileDiagCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Entries K11 (column 2), K12 (3), K2 (4); problems column 5. Quality
    // rows: Q1 divides by its 3 checked criteria (C3 has no row but counts):
    // P1: K11 (3 + 0) / 3 = 1 средний, K12 (2 + 2) / 3 = 1,33 средний,
    // K2 0 / 3 = 0 низкий; P3: K11 0, K12 2 / 3 = 0,67, K2 0: низкий.
    // P2 has no grade: skipped, P3 keeps number 3.
    void descriptionsWithoutAverages()
    {
        TQmTestDatabase db;
        Fixture(db);
        TOptions options;
        TQmReportTestLists lists;
        ReadChecked(lists);
        const TRVReport* row = FindRVReport(0);
        QVERIFY(row && row->Generator);
        const std::unique_ptr<TRVGenerator> generator = row->Generator(lists.Inputs());
        QVERIFY(dynamic_cast<TRVProfileDiagCardGenUniversal*>(generator.get()));
        QVERIFY(generator->Generate());

        TQmReportTestDocument doc(*generator);
        QCOMPARE(doc.TextParagraphs(), (QStringList{"Личная диагностическая карта",
                                                    "1) Иванова Ольга", "3) Сидоров Пётр"}));
        QCOMPARE(doc.Tables().size(), 2);
        QCOMPARE(doc.Layout(0), (HeadOff + QStringList{
                                               "[1x2]|Критерий 1|высокий|средний||",
                                               "^|Критерий 2|низкий|средний||",
                                               "Качество 1[2x1]|^|средний|средний|низкий|",
                                               "Качество 2[2x1]|^||||",
                                           }));
        QCOMPARE(doc.Layout(1), (HeadOff + QStringList{
                                               "|Критерий 1|низкий|средний||",
                                               "Качество 1[2x1]|^|низкий|низкий|низкий|",
                                               "Качество 2[2x1]|^||||",
                                           }));
        // Grades in the colours of their gradations; the band and the
        // quality rows light green, criterion rows white.
        QCOMPARE(doc.TextColor(0, 2, 2), GreenText);
        QCOMPARE(doc.TextColor(0, 2, 3), BlueText);
        QCOMPARE(doc.TextColor(0, 3, 2), RedText);
        QCOMPARE(doc.TextColor(0, 4, 3), BlueText);
        QCOMPARE(doc.TextColor(0, 4, 4), RedText);
        QCOMPARE(doc.CellColor(0, 2, 0), Band);
        QCOMPARE(doc.CellColor(0, 4, 0), Band);
        QCOMPARE(doc.CellColor(0, 4, 2), Band);
        QCOMPARE(doc.CellColor(0, 4, 5), Band);
        QCOMPARE(doc.CellColor(0, 5, 3), Band);
        QCOMPARE(doc.CellColor(0, 2, 1), White);
        QCOMPARE(doc.CellColor(0, 2, 3), White);
        QCOMPARE(doc.CellColor(1, 2, 0), Band);
        // The quality's sum keys hold the last child's sums: P3 0, 2, 0.
        const TQmObject& q1 = lists.Find(10);
        QCOMPARE(q1.GetAsFloat(QStringLiteral("Ctrl0")), 0.0);
        QCOMPARE(q1.GetAsFloat(QStringLiteral("Ctrl1")), 2.0);
        QCOMPARE(q1.GetAsFloat(QStringLiteral("Ctrl2")), 0.0);
    }

    // Entries K11 (2), K12 (3), K1 (its "Средний балл" 4, "Уровень" 5), K2
    // ("Средний балл" 6, "Уровень" 7); problems 8. Numbers with ShowMarks.
    // Q1 row of P1: K11 1, K12 4 / 3 = 1,33, K1 (2,5 + 1) / 3 = 1,17
    // средний, K2 0 низкий; of P3: 0, 2 / 3 = 0,67, 1 / 3 = 0,33 низкий, 0.
    // Problems by C1's own bound (RECOM_DIRECT 0, RECOM_BOUND 1): P1's last
    // positive entry is K1 (2,5), whose child level with P1's C1 answers is
    // K12: T11 нет 0 < 1; P3 (K1 1, child level K12): T12 да 2, none. C2
    // (RECOM_DIRECT 1, bound 2) on K12: T21 да 2 is not above 2.
    void numbersWithAverages()
    {
        TQmTestDatabase db;
        Fixture(db);
        db.Exec(QStringLiteral("UPDATE d_crit SET recom_direct = 0, recom_bound = 1 "
                               "WHERE idc = 11"));
        TOptions options;
        options.Set("AvgShow", true)
            .Set("ShowMarks", true)
            .Set("CheckCritGrade", true)
            .Set("IDInsteadLastName", true);
        TQmReportTestLists lists;
        ReadChecked(lists);
        TRVProfileDiagCardGenUniversal generator(&lists.Sections, &lists.Groups, &lists.Controls);
        QVERIFY(generator.Generate());

        TQmReportTestDocument doc(generator);
        QCOMPARE(doc.TextParagraphs(),
                 (QStringList{"Личная диагностическая карта", "1) 301", "3) 303"}));
        const QStringList head = {
            "Показатель[1x2]|Компонент[1x2]|Начало года[4x1]|^|^|^|Конец года[2x1]|^|"
            "Выявленные проблемы[1x2]",
            "^|^|Сентябрь|Октябрь|Средний балл|Уровень|Средний балл|Уровень|^"};
        QCOMPARE(doc.Layout(0), (head + QStringList{
                                            "[1x2]|Критерий 1|3|2|2,5|средний|||- Задание 11",
                                            "^|Критерий 2|0|2|1|низкий|||",
                                            "Качество 1[2x1]|^|1|1,33|1,17|средний|0|низкий|",
                                            "Качество 2[2x1]|^|||||||",
                                        }));
        QCOMPARE(doc.Layout(1), (head + QStringList{
                                            "|Критерий 1|0|2|1|низкий|||",
                                            "Качество 1[2x1]|^|0|0,67|0,33|низкий|0|низкий|",
                                            "Качество 2[2x1]|^|||||||",
                                        }));
        QCOMPARE(doc.TextColor(0, 2, 2), GreenText); // 3 is высокий
        QCOMPARE(doc.TextColor(0, 2, 4), BlueText);  // 2,5 средний
        QCOMPARE(doc.TextColor(0, 2, 5), BlueText);
        QCOMPARE(doc.TextColor(0, 3, 4), RedText);  // 1 низкий on the criterion
        QCOMPARE(doc.TextColor(0, 4, 4), BlueText); // 1,17 средний on the quality
        QCOMPARE(doc.TextColor(0, 4, 7), RedText);
        QCOMPARE(doc.CellColor(0, 4, 5), Band);
        QVERIFY(doc.PrintToPdf() > 1000);
    }

    // A NoMark grade (P3, C2, K12) gives C2 a row for P3 whose K12 cell is
    // empty in black; it adds 0 to Q1, whose row stays as without it.
    void noMarkGrade()
    {
        TQmTestDatabase db;
        Fixture(db);
        TOptions options;
        TQmReportTestLists lists;
        ReadChecked(lists);
        TCardWithRow generator(lists, 303, 12, 212, NoMark);
        QVERIFY(generator.Generate());

        TQmReportTestDocument doc(generator);
        QCOMPARE(doc.Layout(1), (HeadOff + QStringList{
                                               "[1x2]|Критерий 1|низкий|средний||",
                                               "^|Критерий 2||||",
                                               "Качество 1[2x1]|^|низкий|низкий|низкий|",
                                               "Качество 2[2x1]|^||||",
                                           }));
        QCOMPARE(doc.TextColor(1, 3, 3), Black);
        QCOMPARE(doc.CellColor(1, 3, 3), White);
        QVERIFY(!doc.CellColor(1, 3, 2).isValid()); // no row for K11: untouched
    }

    // The problems of P1's C1 and C2 rows and P3's C1 row with
    // "PerspectiveShow" on. Judged level K12 (the last positive entry, no
    // child levels): P1 chose T11 нет 0, T12 да 2, T21 да 2; P3 only T12 да 2.
    // C2's own rule: RECOM_DIRECT 1, bound 2 (2 is not above 2). The next
    // answer of T11 from 0: частично and почти both lie 1 above, the first
    // wins; T12 and T21 at their highest mark have none.
    void problems_data()
    {
        QTest::addColumn<bool>("critGrade");
        QTest::addColumn<int>("direct");
        QTest::addColumn<double>("bound");
        QTest::addColumn<bool>("recommends");
        QTest::addColumn<bool>("below");
        QTest::addColumn<bool>("above");
        QTest::addColumn<double>("minMark");
        QTest::addColumn<QString>("p1c1");
        QTest::addColumn<QString>("p1c2");
        QTest::addColumn<QString>("p3c1");

        const QString t11 = QStringLiteral("- Задание 11");
        const QString t12 = QStringLiteral("- Задание 12");
        const QString t21 = QStringLiteral("- Задание 21");
        QTest::newRow("own bound, below")
            << true << 0 << 1.0 << false << false << false << 0.0 << t11 << ""
            << "";
        QTest::newRow("own bound, above")
            << true << 1 << 1.0 << false << false << false << 0.0 << t12 << "" << t12;
        QTest::newRow("own bound, other direction")
            << true << -1 << 1.0 << false << false << false << 0.0 << ""
            << ""
            << "";
        QTest::newRow("own bound equal to a mark")
            << true << 0 << 2.0 << false << false << false << 0.0 << t11 << ""
            << "";
        QTest::newRow("bound, below")
            << false << 0 << 0.0 << true << true << false << 2.0 << t11 << ""
            << "";
        QTest::newRow("bound, above")
            << false << 0 << 0.0 << true << false << true << 1.0 << t12 << t21 << t12;
        QTest::newRow("bound, neither direction")
            << false << 0 << 0.0 << true << false << false << 1.0 << ""
            << ""
            << "";
        QTest::newRow("bound, below wins over above")
            << false << 0 << 0.0 << true << true << true << 1.0 << t11 << ""
            << "";
        QTest::newRow("own bound wins over the bound")
            << true << 1 << 1.0 << true << true << false << 2.0 << t12 << "" << t12;
        QTest::newRow("two problems")
            << false << 0 << 0.0 << true << false << true << -1.0 << t11 + "\n" + t12 << t21 << t12;
        QTest::newRow("no judging") << false << 0 << 1.0 << false << true << true << 1.0 << ""
                                    << ""
                                    << "";
    }

    void problems()
    {
        QFETCH(bool, critGrade);
        QFETCH(int, direct);
        QFETCH(double, bound);
        QFETCH(bool, recommends);
        QFETCH(bool, below);
        QFETCH(bool, above);
        QFETCH(double, minMark);
        QFETCH(QString, p1c1);
        QFETCH(QString, p1c2);
        QFETCH(QString, p3c1);

        TQmTestDatabase db;
        Fixture(db);
        db.Exec(QStringLiteral("UPDATE d_crit SET recom_direct = :d, recom_bound = :b "
                               "WHERE idc = 11"),
                {direct, bound});
        TOptions options;
        options.Set("CheckCritGrade", critGrade)
            .Set("ShowRecommends", recommends)
            .Set("UseBelowDirect", below)
            .Set("UseAboveDirect", above)
            .Set("PerspectiveShow", true);
        options.User.SetAsFloat(QStringLiteral("RecommendMinMark"), minMark);
        TQmReportTestLists lists;
        ReadChecked(lists);
        TRVProfileDiagCardGenUniversal generator(&lists.Sections, &lists.Groups, &lists.Controls);
        QVERIFY(generator.Generate());

        TQmReportTestDocument doc(generator);
        QCOMPARE(doc.Layout(0).at(0),
                 HeadOff.at(0) + QStringLiteral("|Зона ближайшего развития[1x2]"));
        const auto cell = [&doc](int Table, int Row, int Col) {
            return doc.Layout(Table).at(Row).split(QLatin1Char('|')).at(Col);
        };
        QCOMPARE(cell(0, 2, 5), p1c1);
        QCOMPARE(cell(0, 3, 5), p1c2);
        QCOMPARE(cell(1, 2, 5), p3c1);
        // The next answer only for T11.
        QCOMPARE(cell(0, 2, 6),
                 p1c1.contains(QStringLiteral("11")) ? QStringLiteral("- частично") : QString());
        QCOMPARE(cell(0, 3, 6), QString());
        QCOMPARE(cell(1, 2, 6), QString());
        if (!p1c1.isEmpty())
            QCOMPARE(doc.CellColor(0, 2, 5), White);
    }

    // M1 and M2 are top-level levels, each over one unchecked child level
    // (M11, M21), so both are value columns of their own (2 and 3). Every
    // answer lies on M21. C1 and C2 judge below 1 (RECOM_DIRECT 0).
    // P1 C1: M2 2 > 0 is judged; its child level with P1's C1 answers is M21:
    //   T11 нет 0 is a problem.
    // P1 C2: M2 0, no positive grade: M1 is judged, which has no child level
    //   with P1's C2 answers: M1 itself is read, which holds no answers: none
    //   (M21, found before, would give T21 нет 0).
    // P3 C1: M2 0: M1 again, nothing found: none (M21 would give T11 нет 0).
    // Q1 of P1: M1 0 / 3, M2 (2 + 0) / 3 = 0,67, both низкий.
    void levelBelowTheJudgedOne()
    {
        TQmTestDatabase db;
        Catalogue(db);
        db.Exec(QStringLiteral("UPDATE d_crit SET recom_direct = 0, recom_bound = 1 "
                               "WHERE idc IN (11, 12)"));
        TQmTestCatalogue()
            .Level(401, QStringLiteral("Осень"))
            .Level(411, QStringLiteral("Ноябрь"), 401)
            .Level(402, QStringLiteral("Весна"))
            .Level(421, QStringLiteral("Апрель"), 402)
            .Answered(421, 301, 1110)
            .Answered(421, 301, 1122)
            .Answered(421, 301, 1210)
            .Answered(421, 303, 1110);
        TOptions options;
        options.Set("CheckCritGrade", true);
        TQmReportTestLists lists;
        ReadChecked(lists);
        lists.Find(411).SetAsBoolean(KeyChecked, false);
        lists.Find(421).SetAsBoolean(KeyChecked, false);
        TRVProfileDiagCardGenUniversal generator(&lists.Sections, &lists.Groups, &lists.Controls);
        QVERIFY(generator.Generate());

        TQmReportTestDocument doc(generator);
        QCOMPARE(doc.Layout(0), (QStringList{
                                    "Показатель|Компонент|Осень|Весна|Выявленные проблемы",
                                    "[1x2]|Критерий 1||средний|- Задание 11",
                                    "^|Критерий 2||низкий|",
                                    "Качество 1[2x1]|^|низкий|низкий|",
                                    "Качество 2[2x1]|^|||",
                                }));
        QCOMPARE(doc.Layout(1), (QStringList{
                                    "Показатель|Компонент|Осень|Весна|Выявленные проблемы",
                                    "|Критерий 1||низкий|",
                                    "Качество 1[2x1]|^|низкий|низкий|",
                                    "Качество 2[2x1]|^|||",
                                }));
    }

    // Without a checked level the grade query has no rows: the heading and
    // one empty paragraph.
    void nothingChecked()
    {
        TQmTestDatabase db;
        Fixture(db);
        TOptions options;
        TQmReportTestLists lists;
        ReadChecked(lists);
        for (TQmControl* level : lists.Controls)
            level->SetAsBoolean(KeyChecked, false);
        TRVProfileDiagCardGenUniversal generator(&lists.Sections, &lists.Groups, &lists.Controls);
        QVERIFY(generator.Generate());
        TQmReportTestDocument doc(generator);
        QCOMPARE(doc.Paragraphs(), (QStringList{"Личная диагностическая карта", ""}));
        QVERIFY(doc.Tables().isEmpty());
    }

    // The sample installation, group 1: every child has answers and so a table; grades,
    // cells left empty (tasks and levels without answers) and problems by the
    // criteria's own bounds all show.
    void sampleInstallation()
    {
        const auto db = TQmTestDatabase::Sample();
        TOptions options;
        options.Set("CheckCritGrade", true).Set("PerspectiveShow", true);
        TQmReportTestLists lists;
        lists.Read(1);
        lists.CheckAll();
        for (TQmGroup* group : lists.Groups)
            group->SetAsBoolean(KeyChecked, group->GetAsInteger(KeyId) == 1);
        TRVProfileDiagCardGenUniversal generator(&lists.Sections, &lists.Groups, &lists.Controls);
        QVERIFY(generator.Generate());
        TQmReportTestDocument doc(generator);
        QCOMPARE(doc.Tables().size(), lists.Group.Profiles.Count());
        int filled = 0;
        int empty = 0;
        int problems = 0;
        for (int t = 0; t < doc.Tables().size(); ++t)
            for (const QString& row : doc.Layout(t).mid(2)) {
                const QStringList cells = row.split(QLatin1Char('|'));
                for (int col = 2; col < cells.size() - 2; ++col)
                    ++(cells.at(col).isEmpty() ? empty : filled);
                problems += cells.at(cells.size() - 2).startsWith(QStringLiteral("- ")) ? 1 : 0;
            }
        QVERIFY(filled > 0);
        QVERIFY(empty > 0);
        QVERIFY(problems > 0);
    }

    // A failing grade query: false, an empty document, the command's one box.
    void failedQuery()
    {
        TQmTestDatabase db;
        Fixture(db);
        TOptions options;
        TQmReportTestLists lists;
        ReadChecked(lists);
        db.Exec(QStringLiteral("DROP PROCEDURE sp_get_grades"));
        TQmRecordingPresenter presenter;
        TRVProfileDiagCardGenUniversal generator(&lists.Sections, &lists.Groups, &lists.Controls);
        QVERIFY(!generator.Generate());
        QVERIFY(generator.Editor().IsEmpty());
        QCOMPARE(presenter.Shown.size(), 1);
        QVERIFY(
            presenter.Shown[0].Text.startsWith(QStringLiteral("Ошибка в классе TDBReportData")));
    }
};

QM_TEST_MAIN(TestRVGeneratorsProfileDiagCard)
#include "tst_uRVGeneratorsProfileDiagCard.moc"
