// The group card with group averages on the group cards fixture
// (QmGroupCardsFixture.h): the whole table read back from the saved
// document, every figure worked out below; "AvgShow" off and on, grades as
// numbers and as gradations with their colours; a group without children, a
// quality without checked criteria, a best mark of 0, two groups with the
// same title, identifiers instead of names; a failed grade query; the PDF.
//
// Grades (sums of marks, one task per criterion; at Год the grade query's
// average over Начало and Конец), best mark of C1 and C2 4, of Q1 4:
//          C1: Начало Конец Год   C2: Начало Конец Год   Q1 = (C1 + C2) / 2
//   P1         4      4     4         3      4     3.5      3.5  4    3.75
//   P2         1      3     2         1      4     2.5      1    3.5  2.25
//   P3 no grade rows: an empty row, counted in its group's divisor (3)
//   P4         0      3     1.5       2      3     2.5      1    3    2
//   P5         0      2     1         1      1     1        0.5  1.5  1
// Итог: nobody has answers. A child with grade rows gets Q1 = 0 there (no
// criterion adds anything); its criterion cells stay empty.
//
// Солнышко (n = 3): sums C1 5, 7, 6, 0; C2 4, 8, 6, 0; Q1 4.5, 7.5, 6, 0
//   averages C1 1.67, 2.33, 2, 0; C2 1.33, 2.67, 2, 0; Q1 1.5, 2.5, 2, 0
//   quality level = average / 4 x 100, halves to even: C1 41.67 -> 42,
//   58.33 -> 58, 50; C2 33, 67, 50; Q1 37.5 -> 38, 62.5 -> 62, 50, and 0 %
//   (a criterion column with a sum of 0 shows none)
//   dynamics at Год = Конец / Начало: C1 2.33 / 1.67 = 1.40, C2 2.00,
//   Q1 2.5 / 1.5 = 1.67
// Радуга (n = 2): sums C1 0, 5, 2.5, 0; C2 3, 4, 3.5, 0; Q1 1.5, 4.5, 3, 0
//   averages C1 0, 2.5, 1.25, 0; C2 1.5, 2, 1.75, 0; Q1 0.75, 2.25, 1.5, 0
//   levels C1 - (sum 0), 62.5 -> 62, 31.25 -> 31; C2 37.5 -> 38, 50,
//   43.75 -> 44; Q1 18.75 -> 19, 56.25 -> 56, 37.5 -> 38, 0 %
//   dynamics C1 2.5 / 0 -> 0,00; C2 2 / 1.5 = 1.33; Q1 2.25 / 0.75 = 3.00
// ОУ (2 groups): the average of the group averages: C1 0.83, 2.42, 1.625 ->
//   1,63, 0; C2 1.42, 2.33, 1.875 -> 1,88, 0; Q1 the average of C1 and C2:
//   1.125 -> 1,13, 2.375 -> 2,38, 1.75, 0
//   levels C1 20.83 -> 21, 60.42 -> 60, 40.63 -> 41; C2 35.42 -> 35, 58.33 ->
//   58, 46.88 -> 47; Q1 28.13 -> 28, 59.38 -> 59, 43.75 -> 44, 0 %
//   dynamics C1 2.42 / 0.83 = 2.90, C2 2.33 / 1.42 = 1.65, Q1 2.375 / 1.125
//   = 2.11

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "platform/QmError.h"
#include "reports/generators/uRVGeneratorsGroupDiagCardUniversal.h"
#include "reports/uQmRVUtils.h"
#include "tests/reports/support/QmGroupCardsFixture.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestSupport.h"

namespace {

class TSettings : public TQmSettingsScope
{
public:
    TSettings(bool AvgShow, bool ShowMarks, bool IdInsteadName = false)
    {
        User.SetAsBoolean(QStringLiteral("AvgShow"), AvgShow);
        User.SetAsBoolean(QStringLiteral("ShowMarks"), ShowMarks);
        User.SetAsBoolean(QStringLiteral("IDInsteadLastName"), IdInsteadName);
        Terms.SetAsString(QStringLiteral("GroupDiagCard1"), QStringLiteral("Групповая карта"));
    }
};

QByteArray Generated(TQmGroupCardsFixture& Fixture, bool Expected = true)
{
    TRVGroupDiagCardGenUniversal generator(Fixture.Sections, Fixture.Groups, Fixture.Controls);
    if (generator.Generate() != Expected)
        throw EQmError(QStringLiteral("Generate gave an unexpected result"));
    TQmMemoryStream stream;
    generator.SaveToStream(stream);
    return stream.Bytes();
}

// The card of the whole default database, everything checked, as a report
// action reads it; Groups receives how many groups there are.
QByteArray GeneratedFromDatabase(int* Groups = nullptr)
{
    TQmSectionList sections;
    TQmGroupList groups;
    TQmControlList controls;
    if (!TDBSectionsReadCmd::Execute(&sections, nullptr) ||
        !TDBGroupsReadCmd::Execute(&groups, true) || !TDBControlsReadCmd::Execute(&controls, 0))
        throw EQmError(QStringLiteral("the lists were not read"));
    QmCheckAll(sections, groups, controls);
    TRVGroupDiagCardGenUniversal generator(sections, groups, controls);
    if (!generator.Generate())
        throw EQmError(QStringLiteral("no card"));
    if (Groups)
        *Groups = groups.Count();
    TQmMemoryStream stream;
    generator.SaveToStream(stream);
    return stream.Bytes();
}

// Only Q1 checked (Q2 has no checked criterion; it comes in NoDivisors).
void OnlyQ1(TQmGroupCardsFixture& Fixture)
{
    Fixture.Check(Fixture.Quality(2), false);
}

const QStringList AveragesTable = {
    "Группа/класс[1x4]|ФИО[1x4]|Качество 1[12x1]|^|^|^|^|^|^|^|^|^|^|^",
    "^|^|Критерий 1[4x1]|^|^|^|Критерий 2[4x1]|^|^|^|"
    "Уровень показателя \"Качество 1\"[4x1]|^|^|^",
    "^|^|Год[3x1]|^|^|Итог[1x2]|Год[3x1]|^|^|Итог[1x2]|Год[3x1]|^|^|Итог[1x2]",
    "^|^|Начало|Конец|Средний балл|^|Начало|Конец|Средний балл|^|Начало|Конец|Средний балл|^",
    "Солнышко[1x3]|Иванова Анна |4|4|4||3|4|3,5||3,5|4|3,75|0",
    "^|Петров Борис |1|3|2||1|4|2,5||1|3,5|2,25|0",
    "^|Сидоров Вадим ||||||||||||",
    "В среднем, по \"Солнышко\"[2x1]|^|1,67|2,33|2|0|1,33|2,67|2|0|1,5|2,5|2|0",
    "Уровень качества по \"Солнышко\"[2x1]|^|42 %|58 %|50 %||33 %|67 %|50 %||38 %|62 %|50 %|0 %",
    "Динамика по \"Солнышко\"[2x1]|^|||1,40||||2,00||||1,67|",
    "Радуга[1x2]|Орлова Галина |0|3|1,5||2|3|2,5||1|3|2|0",
    "^|Зайцев Денис |0|2|1||1|1|1||0,5|1,5|1|0",
    "В среднем, по \"Радуга\"[2x1]|^|0|2,5|1,25|0|1,5|2|1,75|0|0,75|2,25|1,5|0",
    "Уровень качества по \"Радуга\"[2x1]|^||62 %|31 %||38 %|50 %|44 %||19 %|56 %|38 %|0 %",
    "Динамика по \"Радуга\"[2x1]|^|||0,00||||1,33||||3,00|",
    "В среднем, по \"ОУ\"[2x1]|^|0,83|2,42|1,63|0|1,42|2,33|1,88|0|1,13|2,38|1,75|0",
    "Уровень качества по \"ОУ\"[2x1]|^|21 %|60 %|41 %||35 %|58 %|47 %||28 %|59 %|44 %|0 %",
    "Динамика по \"ОУ\"[2x1]|^|||2,90||||1,65||||2,11|",
};

// Without "AvgShow": no "Средний балл" columns, so no dynamics either.
const QStringList PlainTable = {
    "Группа/класс[1x4]|ФИО[1x4]|Качество 1[9x1]|^|^|^|^|^|^|^|^",
    "^|^|Критерий 1[3x1]|^|^|Критерий 2[3x1]|^|^|Уровень показателя \"Качество 1\"[3x1]|^|^",
    "^|^|Год[2x1]|^|Итог[1x2]|Год[2x1]|^|Итог[1x2]|Год[2x1]|^|Итог[1x2]",
    "^|^|Начало|Конец|^|Начало|Конец|^|Начало|Конец|^",
    "Солнышко[1x3]|Иванова Анна |4|4||3|4||3,5|4|0",
    "^|Петров Борис |1|3||1|4||1|3,5|0",
    "^|Сидоров Вадим |||||||||",
    "В среднем, по \"Солнышко\"[2x1]|^|1,67|2,33|0|1,33|2,67|0|1,5|2,5|0",
    "Уровень качества по \"Солнышко\"[2x1]|^|42 %|58 %||33 %|67 %||38 %|62 %|0 %",
    "Динамика по \"Солнышко\"[2x1]|^|||||||||",
    "Радуга[1x2]|Орлова Галина |0|3||2|3||1|3|0",
    "^|Зайцев Денис |0|2||1|1||0,5|1,5|0",
    "В среднем, по \"Радуга\"[2x1]|^|0|2,5|0|1,5|2|0|0,75|2,25|0",
    "Уровень качества по \"Радуга\"[2x1]|^||62 %||38 %|50 %||19 %|56 %|0 %",
    "Динамика по \"Радуга\"[2x1]|^|||||||||",
    "В среднем, по \"ОУ\"[2x1]|^|0,83|2,42|0|1,42|2,33|0|1,13|2,38|0",
    "Уровень качества по \"ОУ\"[2x1]|^|21 %|60 %||35 %|58 %||28 %|59 %|0 %",
    "Динамика по \"ОУ\"[2x1]|^|||||||||",
};

} // namespace

class TestRVGeneratorsGroupDiagCardUniversal : public QObject
{
    Q_OBJECT

    TQmGroupCardsFixture& Fixture() { return m_fixture.Get(); }
    TQmGroupCardsFixtureHolder m_fixture;

private Q_SLOTS:
    void cleanupTestCase() { m_fixture.Reset(); }

    void averages_data()
    {
        QTest::addColumn<bool>("avgShow");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("level averages") << true << AveragesTable;
        QTest::newRow("plain") << false << PlainTable;
    }

    void averages()
    {
        QFETCH(bool, avgShow);
        QFETCH(QStringList, expected);
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(avgShow, true);
        OnlyQ1(fixture);
        const QByteArray saved = Generated(fixture);
        const TQmDocContent doc = QmDocContent(saved);
        QCOMPARE(doc.Flow, (QStringList{"Групповая карта", "<table 0>"}));
        QCOMPARE(doc.Tables.size(), 1);
        QCOMPARE(doc.Tables[0], expected);
    }

    void gradationsAndColours()
    {
        // Without "ShowMarks" a value shows the gradation of its scale that
        // holds it; with or without, in that gradation's colour.
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(true, false);
        OnlyQ1(fixture);
        const QByteArray saved = Generated(fixture);
        const TQmDocContent doc = QmDocContent(saved);
        // P1: C1 4 4 4 (высокий from 3); C2 3 4 3.5 (средний below 4); Q1
        // 3.5 4 3.75 (высокий from 3) and 0 (низкий).
        QCOMPARE(doc.Tables[0][4],
                 QStringLiteral("Солнышко[1x3]|Иванова Анна |высокий|высокий|высокий||"
                                "средний|высокий|средний||высокий|высокий|высокий|низкий"));
        // Солнышко's averages: C1 1.67 низкий, 2.33 средний, 2 средний, 0
        // низкий; C2 1.33 низкий, 2.67 средний, 2 средний, 0 низкий; Q1 1.5
        // средний (from 1.5), 2.5 средний, 2 средний, 0 низкий. The other
        // two rows are numbers.
        QCOMPARE(doc.Tables[0][7],
                 QStringLiteral("В среднем, по \"Солнышко\"[2x1]|^|низкий|средний|средний|низкий|"
                                "низкий|средний|средний|низкий|средний|средний|средний|низкий"));
        QCOMPARE(doc.Tables[0][8], AveragesTable[8]);
        QCOMPARE(doc.Tables[0][9], AveragesTable[9]);

        // The gradations' colours as stored.
        const QColor green(0, 192, 0);
        const QColor yellow(192, 192, 0);
        const QColor red(192, 0, 0);
        QCOMPARE(QmCellFontColor(saved, 0, 4, 2), green);  // P1 C1 4
        QCOMPARE(QmCellFontColor(saved, 0, 5, 2), red);    // P2 C1 1
        QCOMPARE(QmCellFontColor(saved, 0, 7, 3), yellow); // Солнышко C1 2.33
        // The level and the dynamics of a column in its average's colour:
        // C1 at Год averages 2 (средний).
        QCOMPARE(QmCellFontColor(saved, 0, 8, 4), yellow);
        QCOMPARE(QmCellFontColor(saved, 0, 9, 4), yellow);
        QCOMPARE(QmCellBackground(saved, 0, 4, 2), QmWhiteColor);

        TQmTestAppFolder folder;
        QVERIFY(QmRendersToPdf(saved, folder.File(QStringLiteral("group.pdf"))));
    }

    void noDivisors()
    {
        // Only Начало checked. Radуга renamed Солнышко: each keeps its own
        // averages. Ромашка (no children) checked: its rows stay empty and
        // the institution still divides by 2. Q2 (no checked criterion): its
        // column stays empty. Q3 with C4 (best mark 0): P1 chose -2.
        //   C4: Солнышко -2 / 3 = -0.67, no level (sum not above 0); the
        //   other group 0; ОУ -0.67 / 2 = -0.33, no level (best mark 0).
        //   Q3 (best mark never below 1): P1 -2, P2, P4, P5 0 (they have
        //   grade rows); Солнышко -0.67, -67 %; other 0, 0 %; ОУ -0.33, -33 %.
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(false, true, true);
        fixture.Check(fixture.Level(203), false);
        fixture.Check(fixture.Level(204), false);
        fixture.Group(2).SetAsString(KeyTitle, QStringLiteral("Солнышко"));
        fixture.Check(fixture.Group(3), true);
        fixture.Check(fixture.Quality(3), true);
        fixture.Check(fixture.Crit(31), true);
        const QByteArray saved = Generated(fixture);
        const TQmDocContent doc = QmDocContent(saved);
        QCOMPARE(doc.Tables.size(), 1);
        QCOMPARE(doc.Tables[0],
                 (QStringList{
                     "Группа/класс[1x4]|ФИО[1x4]|Качество 1[3x1]|^|^|Качество 2|Качество 3[2x1]|^",
                     "^|^|Критерий 1|Критерий 2|Уровень показателя \"Качество 1\"|"
                     "Уровень показателя \"Качество 2\"|Критерий 4|"
                     "Уровень показателя \"Качество 3\"",
                     "^|^|Год|Год|Год|Год|Год|Год",
                     "^|^|Начало|Начало|Начало|Начало|Начало|Начало",
                     "Солнышко[1x3]|101|4|3|3,5||-2|-2",
                     "^|102|1|1|1|||0",
                     "^|103||||||",
                     "В среднем, по \"Солнышко\"[2x1]|^|1,67|1,33|1,5||-0,67|-0,67",
                     "Уровень качества по \"Солнышко\"[2x1]|^|42 %|33 %|38 %|||-67 %",
                     "Динамика по \"Солнышко\"[2x1]|^||||||",
                     "Солнышко[1x2]|104|0|2|1|||0",
                     "^|105|0|1|0,5|||0",
                     "В среднем, по \"Солнышко\"[2x1]|^|0|1,5|0,75||0|0",
                     "Уровень качества по \"Солнышко\"[2x1]|^||38 %|19 %|||0 %",
                     "Динамика по \"Солнышко\"[2x1]|^||||||",
                     "Ромашка[2x1]|^||||||",
                     "В среднем, по \"Ромашка\"[2x1]|^||||||",
                     "Уровень качества по \"Ромашка\"[2x1]|^||||||",
                     "Динамика по \"Ромашка\"[2x1]|^||||||",
                     "В среднем, по \"ОУ\"[2x1]|^|0,83|1,42|1,13||-0,33|-0,33",
                     "Уровень качества по \"ОУ\"[2x1]|^|21 %|35 %|28 %|||-33 %",
                     "Динамика по \"ОУ\"[2x1]|^||||||",
                 }));
        // P1's -2 lies in C4's gradation "минус" (grey); -0.67 in none (black).
        QCOMPARE(QmCellFontColor(saved, 0, 4, 6), QColor(128, 128, 128));
        QCOMPARE(QmCellFontColor(saved, 0, 7, 6), QmBlackColor);
    }

    void failedGradeQuery()
    {
        // The grade query fails: its command shows its message, the card
        // returns false and builds nothing.
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(false, true);
        fixture.Db.Close();
        TQmRecordingPresenter boxes;
        TRVGroupDiagCardGenUniversal generator(fixture.Sections, fixture.Groups, fixture.Controls);
        const bool result = generator.Generate();
        fixture.Db.Open();
        QVERIFY(!result);
        QCOMPARE(boxes.Shown.size(), 1);
        QVERIFY(boxes.Shown[0].Text.contains(QStringLiteral("TDBReportData")));
        QVERIFY(generator.Editor().IsEmpty());
    }

    void qualityLevelIsAShareOfTheBestValue_data()
    {
        QTest::addColumn<bool>("avgMarks");
        QTest::addColumn<QString>("expected");
        // Q "Качество" of C1 (tasks with best marks 2, 3 and 1) and C2 (one
        // task, best mark 4); one group of two children on one level:
        //   P1 chose 2, 3, 1 in C1 and 4 in C2; P2 chose 1, 1, 0 and 1.
        // Sums: C1 6 and 2, average 4, best 2 + 3 + 1 = 6: 66.67 -> 67 %;
        //   C2 4 and 1, average 2.5, best 4: 62.5 -> 62 % (half to even);
        //   Q per child (6 + 4) / 2 = 5 and (2 + 1) / 2 = 1.5, average 3.25,
        //   best (6 + 4) / 2 = 5: 65 %. (A best mark of one task, 3 and 4,
        //   would give 133 % and 81 %.)
        // Averages (a criterion's marks over its tasks): C1 6 / 3 = 2 and
        //   2 / 3, average 1.33, best mark 3: 44.4 -> 44 %; C2 as with sums,
        //   62 %; Q (2 + 4) / 2 = 3 and (0.67 + 1) / 2 = 0.83, average 1.92,
        //   best mark 4: 47.9 -> 48 %.
        // The institution of one group has the same levels.
        QTest::newRow("sums") << false << "67 %|62 %|65 %";
        QTest::newRow("averages") << true << "44 %|62 %|48 %";
    }

    void qualityLevelIsAShareOfTheBestValue()
    {
        QFETCH(bool, avgMarks);
        QFETCH(QString, expected);
        TQmTestDatabase db;
        TQmTestCatalogue()
            .Section(1, QStringLiteral("Раздел"))
            .Quality(1, QStringLiteral("Качество"))
            .Crit(11, QStringLiteral("К1"))
            .Quest(111, QStringLiteral("З1"))
            .Answer(1110, QStringLiteral("0"), 0)
            .Answer(1111, QStringLiteral("1"), 1)
            .Answer(1112, QStringLiteral("2"), 2)
            .Quest(112, QStringLiteral("З2"))
            .Answer(1120, QStringLiteral("0"), 0)
            .Answer(1121, QStringLiteral("1"), 1)
            .Answer(1123, QStringLiteral("3"), 3)
            .Quest(113, QStringLiteral("З3"))
            .Answer(1130, QStringLiteral("0"), 0)
            .Answer(1131, QStringLiteral("1"), 1)
            .Crit(12, QStringLiteral("К2"))
            .Quest(121, QStringLiteral("З4"))
            .Answer(1211, QStringLiteral("1"), 1)
            .Answer(1214, QStringLiteral("4"), 4)
            .Group(1, QStringLiteral("Группа"))
            .Child(101, QStringLiteral("Первый"), QStringLiteral("П"))
            .Child(102, QStringLiteral("Второй"), QStringLiteral("В"))
            .Level(201, QStringLiteral("Срез"))
            .Answered(201, 101, 1112)
            .Answered(201, 101, 1123)
            .Answered(201, 101, 1131)
            .Answered(201, 101, 1214)
            .Answered(201, 102, 1111)
            .Answered(201, 102, 1121)
            .Answered(201, 102, 1130)
            .Answered(201, 102, 1211);
        TSettings settings(false, true);
        settings.User.SetAsBoolean(QStringLiteral("AvgMarks"), avgMarks);
        const QStringList table = QmDocContent(GeneratedFromDatabase()).Tables.value(0);
        QStringList levels;
        for (const QString& row : table)
            if (row.startsWith(QStringLiteral("Уровень качества по ")))
                levels.append(row.section(QLatin1Char('|'), 2));
        QCOMPARE(levels, (QStringList{expected, expected}));
    }

    void sampleInstallation()
    {
        // The sample installation compares two groups over the school year:
        // both have children with answers under the level with two
        // sub-levels, so each group and the institution get a dynamics.
        const auto db = TQmTestDatabase::Sample();
        TSettings settings(true, true);
        int groups = 0;
        const TQmDocContent doc = QmDocContent(GeneratedFromDatabase(&groups));
        QVERIFY(groups >= 2);
        QCOMPARE(doc.Tables.size(), 1);
        QStringList dynamics;
        for (const QString& row : doc.Tables[0])
            if (row.startsWith(QStringLiteral("Динамика по ")) &&
                row.section(QLatin1Char('|'), 2).contains(QLatin1Char(',')))
                dynamics.append(row.section(QLatin1Char('['), 0, 0));
        QCOMPARE(dynamics.size(), groups + 1);
        QCOMPARE(dynamics.last(), QStringLiteral("Динамика по \"ОУ\""));
    }
};

QM_TEST_MAIN(TestRVGeneratorsGroupDiagCardUniversal)
#include "tst_uRVGeneratorsGroupDiagCardUniversal.moc"
