// Summary cards 1 and 2 on the group cards fixture (QmGroupCardsFixture.h):
// every cell of their tables read back from the saved document and compared
// with the figures worked out below, with "AvgShow", "ConsiderNullAvgValues"
// and "ShowCrits" off and on; a parent level with one checked child level;
// a refused preparation; no checked group; card 2 going on after a group
// that failed, naming it, the step and the reason to the teacher; the look
// of the cells and the PDF rendering.
//
// The children per gradation. A child's value at a level is the average of
// its criteria's grades (a child without grade rows: 0), counted on the
// quality's scale (высокий >= 3, средний >= 1.5, низкий >= 0); a
// criterion's grade on the criterion's own scale (C1: высокий >= 3, средний
// >= 2; C2: высокий 4, средний >= 2). Columns: Начало (K1a), Конец (K1b),
// "Уровень Год" (K1, the grade query's averages), Динамика (K1b - K1a),
// Итог (K2, nobody has answers: everybody 0, низкий).
//
// Солнышко (P1, P2, P3 without answers):
//   Q1: P1 3.5 H, 4 H, 3.75 H, 0 L; P2 1 L, 3.5 H, 2.25 M, 0 L; P3 0 L
//       K1a H1 M0 L2, K1b H2 M0 L1, K1 H1 M1 L1, K2 L3
//   C1: P1 4 H, 4 H, 4 H; P2 1 L, 3 H, 2 M; P3 L    (the same counts as Q1)
//   C2: P1 3 M, 4 H, 3.5 M; P2 1 L, 4 H, 2.5 M; P3 L
//       K1a H0 M1 L2, K1b H2 M0 L1, K1 H0 M2 L1, K2 L3
//   Итого, % качества = (H + M) / Всего: 1/3 = 33,33%, 2/3 = 66,67%, 0/3 = 0%;
//   its dynamics 66,67 - 33,33 = 33,33, written as a whole number: 33%.
// Радуга (P4, P5):
//   Q1: P4 1 L, 3 H, 2 M; P5 0.5 L, 1.5 M, 1 L
//       K1a L2 (0%), K1b H1 M1 (100%), K1 M1 L1 (50%), K2 L2 (0%)
//   C1: P4 0 L, 3 H, 1.5 L; P5 0 L, 2 M, 1 L
//       K1a L2 (0%), K1b H1 M1 (100%), K1 L2 (0%)
//   C2: P4 2 M, 3 M, 2.5 M; P5 1 L, 1 L, 1 L: M1 L1 (50%) on K1a, K1b, K1;
//       every dynamics 0: empty
// Q2 has no checked criterion: no child has a value, so every count is 0
// (empty), "Всего" 0 and the share is missing (empty).
// The grade query gives no row where a child has no answers, so no grade is
// missing and "ConsiderNullAvgValues" changes nothing.

#include "foundation/uQmKeys.h"
#include "foundation/uQmSettings.h"
#include "platform/QmError.h"
#include "reports/generators/uRVGeneratorsSummaryDiagCard1.h"
#include "reports/generators/uRVGeneratorsSummaryDiagCard2.h"
#include "reports/uQmRVUtils.h"
#include "tests/reports/support/QmGroupCardsFixture.h"
#include "foundation/widgets/uQmFormInfoThreaded.h"
#include "tests/support/QmTestSupport.h"

#include <QFile>

namespace {

class TSettings : public TQmSettingsScope
{
public:
    TSettings(bool AvgShow, bool ConsiderNull, bool ShowCrits)
    {
        User.SetAsBoolean(QStringLiteral("AvgShow"), AvgShow);
        User.SetAsBoolean(QStringLiteral("ConsiderNullAvgValues"), ConsiderNull);
        User.SetAsBoolean(QStringLiteral("ShowCrits"), ShowCrits);
        Terms.SetAsString(QStringLiteral("SummaryDiagCard1"), QStringLiteral("Сводная 1"));
        Terms.SetAsString(QStringLiteral("SummaryDiagCard2"), QStringLiteral("Сводная 2"));
        Terms.SetAsString(QStringLiteral("Scaleses"), QStringLiteral("Шкалы"));
        Terms.SetAsString(QStringLiteral("Scales6_low"), QStringLiteral("шкале"));
        Terms.SetAsString(QStringLiteral("Quality2_low"), QStringLiteral("качества"));
        Terms.SetAsString(QStringLiteral("Crits2_low"), QStringLiteral("критериев"));
        Terms.SetAsString(QStringLiteral("Group2_low"), QStringLiteral("группы"));
    }
};

QByteArray Saved(TRVGenerator& Generator)
{
    TQmMemoryStream stream;
    Generator.SaveToStream(stream);
    return stream.Bytes();
}

// A card 1 table. Cells gives, for the rows высокий, средний, низкий, Всего
// and "Итого, % качества", the cells at Начало, Конец, "Уровень Год",
// Динамика and Итог; without "AvgShow" the third and fourth are not there.
QStringList Card1(const QList<QStringList>& Cells, bool AvgShow)
{
    QStringList table = AvgShow
                            ? QStringList{"Шкала[1x2]|Год[4x1]|^|^|^|Итог[1x2]",
                                          "^|Начало|Конец|Уровень Год|Динамика|^"}
                            : QStringList{"Шкала[1x2]|Год[2x1]|^|Итог[1x2]", "^|Начало|Конец|^"};
    const QStringList titles = {"высокий", "средний", "низкий", "Всего", "Итого, % качества"};
    for (int r = 0; r < titles.size(); ++r) {
        QStringList cells = Cells[r];
        if (!AvgShow)
            cells.remove(2, 2);
        table.append(titles[r] + QLatin1Char('|') + cells.join(QLatin1Char('|')));
    }
    return table;
}

const QList<QStringList> SunQ1 = {{"1", "2", "1", "1", ""},
                                  {"", "", "1", "", ""},
                                  {"2", "1", "1", "-1", "3"},
                                  {"3", "3", "3", "", "3"},
                                  {"33,33%", "66,67%", "66,67%", "33%", "0%"}};
const QList<QStringList> SunC1 = SunQ1;
const QList<QStringList> SunC2 = {{"", "2", "", "2", ""},
                                  {"1", "", "2", "-1", ""},
                                  {"2", "1", "1", "-1", "3"},
                                  {"3", "3", "3", "", "3"},
                                  {"33,33%", "66,67%", "66,67%", "33%", "0%"}};
const QList<QStringList> SunQ2 = {{"", "", "", "", ""},
                                  {"", "", "", "", ""},
                                  {"", "", "", "", ""},
                                  {"0", "0", "0", "", "0"},
                                  {"", "", "", "", ""}};
const QList<QStringList> RainQ1 = {{"", "1", "", "1", ""},
                                   {"", "1", "1", "1", ""},
                                   {"2", "", "1", "-2", "2"},
                                   {"2", "2", "2", "", "2"},
                                   {"0%", "100%", "50%", "100%", "0%"}};
const QList<QStringList> RainC1 = {{"", "1", "", "1", ""},
                                   {"", "1", "", "1", ""},
                                   {"2", "", "2", "-2", "2"},
                                   {"2", "2", "2", "", "2"},
                                   {"0%", "100%", "0%", "100%", "0%"}};
const QList<QStringList> RainC2 = {{"", "", "", "", ""},
                                   {"1", "1", "1", "", ""},
                                   {"1", "1", "1", "", "2"},
                                   {"2", "2", "2", "", "2"},
                                   {"50%", "50%", "50%", "", "0%"}};

// Card 2 of Солнышко with "AvgShow": the levels down, each over the
// gradations, Всего and the share; Q1 and Q2 across (the figures of SunQ1
// and SunQ2).
const QStringList SunCard2 = {
    "Уровни диагностики[3x1]|^|^|Качество 1|Качество 2",
    "Год[1x16]|Начало[1x5]|высокий|1|",
    "^|^|средний||",
    "^|^|низкий|2|",
    "^|^|Всего|3|0",
    "^|^|Итого, % качества|33,33%|",
    "^|Конец[1x5]|высокий|2|",
    "^|^|средний||",
    "^|^|низкий|1|",
    "^|^|Всего|3|0",
    "^|^|Итого, % качества|66,67%|",
    "^|Уровень Год[1x5]|высокий|1|",
    "^|^|средний|1|",
    "^|^|низкий|1|",
    "^|^|Всего|3|0",
    "^|^|Итого, % качества|66,67%|",
    "^|Динамика[2x1]|^|33%|",
    "Итог[1x5]|высокий[2x1]|^||",
    "^|средний[2x1]|^||",
    "^|низкий[2x1]|^|3|",
    "^|Всего[2x1]|^|3|0",
    "^|Итого, % качества[2x1]|^|0%|",
};

// The same without "AvgShow": no figures of Год and no dynamics.
const QStringList SunCard2Plain = {
    "Уровни диагностики[3x1]|^|^|Качество 1|Качество 2",
    "Год[1x10]|Начало[1x5]|высокий|1|",
    "^|^|средний||",
    "^|^|низкий|2|",
    "^|^|Всего|3|0",
    "^|^|Итого, % качества|33,33%|",
    "^|Конец[1x5]|высокий|2|",
    "^|^|средний||",
    "^|^|низкий|1|",
    "^|^|Всего|3|0",
    "^|^|Итого, % качества|66,67%|",
    "Итог[1x5]|высокий[2x1]|^||",
    "^|средний[2x1]|^||",
    "^|низкий[2x1]|^|3|",
    "^|Всего[2x1]|^|3|0",
    "^|Итого, % качества[2x1]|^|0%|",
};

// Радуга with "AvgShow" (the figures of RainQ1; Q2 as for Солнышко but
// with two children).
const QStringList RainCard2 = {
    "Уровни диагностики[3x1]|^|^|Качество 1|Качество 2",
    "Год[1x16]|Начало[1x5]|высокий||",
    "^|^|средний||",
    "^|^|низкий|2|",
    "^|^|Всего|2|0",
    "^|^|Итого, % качества|0%|",
    "^|Конец[1x5]|высокий|1|",
    "^|^|средний|1|",
    "^|^|низкий||",
    "^|^|Всего|2|0",
    "^|^|Итого, % качества|100%|",
    "^|Уровень Год[1x5]|высокий||",
    "^|^|средний|1|",
    "^|^|низкий|1|",
    "^|^|Всего|2|0",
    "^|^|Итого, % качества|50%|",
    "^|Динамика[2x1]|^|100%|",
    "Итог[1x5]|высокий[2x1]|^||",
    "^|средний[2x1]|^||",
    "^|низкий[2x1]|^|2|",
    "^|Всего[2x1]|^|2|0",
    "^|Итого, % качества[2x1]|^|0%|",
};

// Card 2 whose groups named in Failing fail in their preparation, after it
// has read their data.
class TFailingCard2 : public TRVSummaryDiagCardGenerator2
{
public:
    using TRVSummaryDiagCardGenerator2::TRVSummaryDiagCardGenerator2;
    QStringList Prepared;
    QStringList Failing;

protected:
    bool Prepare(const TQmGroup& Group) override
    {
        const bool result = TRVSummaryDiagCardGenerator2::Prepare(Group);
        Prepared.append(Group.GetAsString(KeyTitle));
        if (Failing.contains(Prepared.last()))
            throw EQmError(QStringLiteral("Сбой группы"));
        return result;
    }
};

} // namespace

class TestRVGeneratorsSummaryDiagCards : public QObject
{
    Q_OBJECT

    TQmGroupCardsFixture& Fixture() { return m_fixture.Get(); }
    TQmGroupCardsFixtureHolder m_fixture;

private Q_SLOTS:
    void cleanupTestCase() { m_fixture.Reset(); }

    void card1_data()
    {
        QTest::addColumn<bool>("avgShow");
        QTest::addColumn<bool>("considerNull");
        QTest::addColumn<bool>("showCrits");
        QTest::newRow("plain") << false << false << false;
        QTest::newRow("criteria") << false << false << true;
        QTest::newRow("level figures and dynamics") << true << false << true;
        QTest::newRow("missing grades counted") << false << true << true;
        QTest::newRow("all on") << true << true << true;
    }

    void card1()
    {
        QFETCH(bool, avgShow);
        QFETCH(bool, considerNull);
        QFETCH(bool, showCrits);
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(avgShow, considerNull, showCrits);
        TRVSummaryDiagCardGenerator1 generator(fixture.Sections, fixture.Groups, fixture.Controls);
        QVERIFY(generator.Generate());
        const QByteArray saved = Saved(generator);
        const TQmDocContent doc = QmDocContent(saved);

        QList<QList<QStringList>> tables;
        QStringList flow = {"Сводная 1"};
        const auto group = [&](const QString& Title, const QList<QList<QStringList>>& Q1,
                               const QList<QStringList>& Q2) {
            flow << Title << "Раздел"
                 << "1. Качество 1";
            flow << QStringLiteral("<table %1>").arg(tables.size());
            tables << Q1[0];
            if (showCrits) {
                for (int c = 1; c <= 2; ++c) {
                    flow << QStringLiteral("1.%1) Критерий %1").arg(c);
                    flow << QStringLiteral("<table %1>").arg(tables.size());
                    tables << Q1[c];
                }
            }
            // Q2 has no checked criterion: its table only.
            flow << "2. Качество 2" << QStringLiteral("<table %1>").arg(tables.size());
            tables << Q2;
        };
        group("Солнышко", {SunQ1, SunC1, SunC2}, SunQ2);
        group("Радуга", {RainQ1, RainC1, RainC2}, SunQ2);
        QCOMPARE(doc.Flow, flow);
        QCOMPARE(doc.Tables.size(), tables.size());
        for (int t = 0; t < tables.size(); ++t)
            QCOMPARE(doc.Tables[t], Card1(tables[t], avgShow));
    }

    void card1OneCheckedChildLevel()
    {
        // Конец unchecked: Год's first and last checked child level is
        // Начало, so every dynamics is 0 and its cells stay empty.
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(true, false, false);
        fixture.Check(fixture.Level(203), false);
        TRVSummaryDiagCardGenerator1 generator(fixture.Sections, fixture.Groups, fixture.Controls);
        QVERIFY(generator.Generate());
        const TQmDocContent doc = QmDocContent(Saved(generator));
        QCOMPARE(doc.Tables.size(), 4);
        QCOMPARE(doc.Tables[0], (QStringList{"Шкала[1x2]|Год[3x1]|^|^|Итог[1x2]",
                                             "^|Начало|Уровень Год|Динамика|^", "высокий|1|1||",
                                             "средний||1||", "низкий|2|1||3", "Всего|3|3||3",
                                             "Итого, % качества|33,33%|66,67%||0%"}));
    }

    void card1Look()
    {
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(true, false, false);
        TRVSummaryDiagCardGenerator1 generator(fixture.Sections, fixture.Groups, fixture.Controls);
        QVERIFY(generator.Generate());
        const QByteArray saved = Saved(generator);
        // A count on white; Всего, the share and the dynamics on the button
        // face; an empty count cell untouched.
        QCOMPARE(QmCellBackground(saved, 0, 2, 1), QmWhiteColor);
        QCOMPARE(QmCellBackground(saved, 0, 5, 1), QmBtnFaceColor);
        QCOMPARE(QmCellBackground(saved, 0, 6, 4), QmBtnFaceColor);
        QCOMPARE(QmCellBackground(saved, 0, 5, 4), QmBtnFaceColor);
        QCOMPARE(QmCellBackground(saved, 0, 3, 1), QColor());

        TQmTestAppFolder folder;
        QVERIFY(QmRendersToPdf(saved, folder.File(QStringLiteral("card1.pdf"))));
    }

    void card2_data()
    {
        QTest::addColumn<bool>("avgShow");
        QTest::addColumn<bool>("considerNull");
        QTest::newRow("plain") << false << false;
        QTest::newRow("level figures and dynamics") << true << false;
        QTest::newRow("missing grades counted") << true << true;
    }

    void card2()
    {
        QFETCH(bool, avgShow);
        QFETCH(bool, considerNull);
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(avgShow, considerNull, true);
        TRVSummaryDiagCardGenerator2 generator(fixture.Sections, fixture.Groups, fixture.Controls);
        QVERIFY(generator.Generate());
        const QByteArray saved = Saved(generator);
        const TQmDocContent doc = QmDocContent(saved);
        QCOMPARE(doc.Flow,
                 (QStringList{"Сводная 2", "Солнышко", "<table 0>", "Радуга", "<table 1>"}));
        QCOMPARE(doc.Tables.size(), 2);
        if (!avgShow) {
            QCOMPARE(doc.Tables[0], SunCard2Plain);
            return;
        }
        QCOMPARE(doc.Tables[0], SunCard2);
        QCOMPARE(doc.Tables[1], RainCard2);

        // Counts on white, Всего and the share on the button face, all in
        // "Normal text" (not bold) and black.
        QCOMPARE(QmCellBackground(saved, 0, 1, 3), QmWhiteColor);
        QCOMPARE(QmCellBackground(saved, 0, 4, 4), QmBtnFaceColor);
        QCOMPARE(QmCellBackground(saved, 0, 16, 3), QmBtnFaceColor);
        QCOMPARE(QmCellFontColor(saved, 0, 1, 3), QmBlackColor);
        TQmTestAppFolder folder;
        QVERIFY(QmRendersToPdf(saved, folder.File(QStringLiteral("card2.pdf"))));
    }

    void refusedPreparation()
    {
        // C3 checked: its scale has two gradations, its quality three. The
        // preparation warns and both cards end without a document.
        for (const bool second : {false, true}) {
            TQmGroupCardsFixture& fixture = Fixture();
            TSettings settings(true, false, true);
            fixture.Check(fixture.Crit(21), true);
            TQmRecordingPresenter boxes;
            std::unique_ptr<TRVGenerator> generator;
            if (second)
                generator = std::make_unique<TRVSummaryDiagCardGenerator2>(
                    fixture.Sections, fixture.Groups, fixture.Controls);
            else
                generator = std::make_unique<TRVSummaryDiagCardGenerator1>(
                    fixture.Sections, fixture.Groups, fixture.Controls);
            QVERIFY(!generator->Generate());
            QCOMPARE(boxes.Shown.size(), 1);
            QVERIFY(boxes.Shown[0].Text.startsWith(
                QStringLiteral("Шкалы качества и критериев должны содержать одинаковое")));
        }
    }

    void noCheckedGroup()
    {
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(false, false, false);
        fixture.Check(fixture.Group(1), false);
        fixture.Check(fixture.Group(2), false);
        TRVSummaryDiagCardGenerator1 card1(fixture.Sections, fixture.Groups, fixture.Controls);
        QVERIFY(!card1.Generate());
        TRVSummaryDiagCardGenerator2 card2(fixture.Sections, fixture.Groups, fixture.Controls);
        QVERIFY(!card2.Generate());
    }

    void card2GoesOnAfterAFailedGroup_data()
    {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<bool>("sectionChecked");
        QTest::addColumn<QString>("box");
        const QString head = QStringLiteral("Сводная 2 не сформирована.");
        const QString read =
            QStringLiteral("\r\nНе удалось прочитать данные группы \"%1\": Сбой группы.");
        const QString build = QStringLiteral("\r\nНе удалось построить таблицу группы \"%1\": не "
                                             "выбрано ни одного качества.");
        QTest::newRow("reading the first group") << QStringList{"Солнышко"} << true
                                                  << head + read.arg("Солнышко");
        QTest::newRow("reading both groups")
            << QStringList{"Солнышко", "Радуга"} << true
            << head + read.arg("Солнышко") + read.arg("Радуга");
        // The qualities are checked, their section is not: the preparation
        // finds the checked qualities, the table none.
        QTest::newRow("building the tables")
            << QStringList{} << false << head + build.arg("Солнышко") + build.arg("Радуга");
    }

    void card2GoesOnAfterAFailedGroup()
    {
        // A group's part fails in its preparation or in its table: it is
        // left out, the error goes to the log and the next group is still
        // written; then, with the wait window hidden, one error box names
        // every group that failed, the step and the reason, and the card
        // reports the failure (no partial card shown).
        QFETCH(QStringList, failing);
        QFETCH(bool, sectionChecked);
        QFETCH(QString, box);
        TQmGroupCardsFixture& fixture = Fixture();
        TSettings settings(true, false, false);
        fixture.Check(fixture.Section(1), sectionChecked);
        TQmRecordingPresenter boxes;
        bool waitWindowUp = false;
        boxes.OnShow = [&](QMessageBox&) { waitWindowUp = QmFormInfo().Window() != nullptr; };
        TQmTestAppFolder folder;
        TQmLogger log(folder.File(QStringLiteral("Logs/")));
        TQmLogger* previous = Logger;
        Logger = &log;
        TFailingCard2 generator(fixture.Sections, fixture.Groups, fixture.Controls);
        generator.Failing = failing;
        bool result = true;
        {
            const TQmFormInfoGuard wait(QStringLiteral("Информация"), QStringLiteral("..."), true);
            result = generator.Generate();
        }
        Logger = previous;
        QVERIFY(!result);
        QCOMPARE(generator.Prepared, (QStringList{"Солнышко", "Радуга"}));
        QCOMPARE(boxes.Texts(), QStringList{box});
        QCOMPARE(boxes.Shown.first().Icon, QMessageBox::Critical);
        QVERIFY(!waitWindowUp);
        QFile file(log.FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll())
                     .count(QStringLiteral("TRVSummaryDiagCardGenerator2: ")),
                 box.count(QStringLiteral("\r\n")));
        if (failing.size() == 1) {
            const TQmDocContent doc = QmDocContent(Saved(generator));
            QCOMPARE(doc.Flow, (QStringList{"Сводная 2", "Радуга", "<table 0>"}));
            QCOMPARE(doc.Tables[0], RainCard2);
        }
    }
};

QM_TEST_MAIN(TestRVGeneratorsSummaryDiagCards)
#include "tst_uRVGeneratorsSummaryDiagCards.moc"
