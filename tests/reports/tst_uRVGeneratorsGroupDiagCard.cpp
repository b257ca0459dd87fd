// The group diagnostic card on a fixture whose every result and average is
// worked out by hand below, compared through the readable listing of the
// stored document (tests/reports/support/QmDocumentDump.h).
//
// The fixture:
//   section "Раздел" (checked)
//     quality "Качество" (checked)
//       C1 "Внимание" (checked): tasks 111, 112 with answers marked 0, 1, 2;
//          scale высокий [3; 4] 0x00FF00 (green), средний [1; 2,99] 0x00FFFF
//          (yellow), низкий [0; 0,99] 0x0000FF (red)
//       C2 "Память" (unchecked): task 121 (mark 2 chosen by P1 on K1: unseen)
//       C3 "Речь" (checked): task 131 with answers marked 0, 1, 2, 3;
//          scale высокий [2; 3] 0xFF0000 (blue), низкий [0; 0,5] 0x000080
//          (dark red); 1 lies in no gradation (black)
//     quality "Второе" (unchecked), quality "Третье" (checked, its only
//     criterion unchecked)
//   section "Другой" (unchecked)
//   group "Группа": P1 501 Иванов Иван Иванович, P2 502 Петров Пётр
//   (unchecked), P3 503 Сидорова Анна (no answers); group "Пустая" (no children)
//   levels: K1 "Осень" (checked) with the child level K11 "Сентябрь"
//   (checked, not visited), K2 "Весна" (checked, no answers), K3 "Лето"
//   (unchecked)
//   chosen: K1: P1 111 -> 2, 112 -> 1, 131 -> 3, 121 -> 2; P2 111 -> 1, 131 -> 1
//           K11: P1 111 -> 0;  K3: P1 112 -> 2
//
// Sums on K1 (K2: no answers; "-": none chosen):
//            P1   P2   P3
//   C1        3    1    -       average 4/2 = 2; with missing as 0 4/3 = 1,33
//   C3        3    1    -       average 4/2 = 2; with missing as 0 4/3 = 1,33
//   K2 averages: none; with missing as 0: 0/3 = 0
// Averages per task ("AvgMarks"; C1 has 2 tasks, C3 one):
//   C1      1,5  0,5    -       average 2/2 = 1; with missing as 0 2/3 = 0,67
//   C3        3    1    -       as the sums

#include "foundation/uDBObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/generators/uRVGeneratorsGroupDiagCard.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVReports.h"
#include "tests/reports/support/QmDocumentDump.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QTextDocument>
#include <QTextTable>
#include <QtTest>
#include <algorithm>

namespace {

const QColor Green(0, 255, 0);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);

void BuildFixture()
{
    TQmTestCatalogue c;
    c.Section(1, QStringLiteral("Раздел")).Quality(10, QStringLiteral("Качество"));
    c.Crit(101, QStringLiteral("Внимание"))
        .CritScale(1011, 3, 4, QStringLiteral("высокий"), 0x00FF00)
        .CritScale(1012, 1, 2.99, QStringLiteral("средний"), 0x00FFFF)
        .CritScale(1013, 0, 0.99, QStringLiteral("низкий"), 0x0000FF);
    for (const int quest : {111, 112}) {
        c.Quest(quest, QStringLiteral("Задание ") + QString::number(quest));
        for (int mark = 0; mark <= 2; ++mark)
            c.Answer(quest * 10 + mark, QString::number(mark), mark);
    }
    c.Crit(102, QStringLiteral("Память")).Quest(121, QStringLiteral("Задание 121"));
    c.Answer(1212, QStringLiteral("2"), 2);
    c.Crit(103, QStringLiteral("Речь"))
        .CritScale(1031, 2, 3, QStringLiteral("высокий"), 0xFF0000)
        .CritScale(1032, 0, 0.5, QStringLiteral("низкий"), 0x000080)
        .Quest(131, QStringLiteral("Задание 131"));
    for (int mark = 0; mark <= 3; ++mark)
        c.Answer(1310 + mark, QString::number(mark), mark);
    c.Quality(20, QStringLiteral("Второе")).Crit(201, QStringLiteral("Другой критерий"));
    c.Quality(30, QStringLiteral("Третье")).Crit(301, QStringLiteral("Невыбранный"));
    c.Section(2, QStringLiteral("Другой"));

    c.Group(5, QStringLiteral("Группа"))
        .Child(501, QStringLiteral("Иванов"), QStringLiteral("Иван"))
        .Child(502, QStringLiteral("Петров"), QStringLiteral("Пётр"))
        .Child(503, QStringLiteral("Сидорова"), QStringLiteral("Анна"));
    c.Group(6, QStringLiteral("Пустая"));
    c.Level(41, QStringLiteral("Осень"))
        .Level(411, QStringLiteral("Сентябрь"), 41)
        .Level(42, QStringLiteral("Весна"))
        .Level(43, QStringLiteral("Лето"));
    c.Answered(41, 501, 1112).Answered(41, 501, 1121).Answered(41, 501, 1313);
    c.Answered(41, 501, 1212);
    c.Answered(41, 502, 1111).Answered(41, 502, 1311);
    c.Answered(411, 501, 1110).Answered(43, 501, 1122);
}

// The lists a report reads, with the fixture's checks.
struct TLists
{
    TQmSectionList Sections;
    TQmGroup Group;
    TQmControlList Controls;

    explicit TLists(int GroupId = 5)
    {
        if (!TDBSectionsReadCmd::Execute(&Sections, nullptr))
            throw EQmError(QStringLiteral("catalogue not read"));
        Group.SetAsInteger(KeyId, GroupId);
        Group.SetAsBoolean(KeyReadProfiles, true);
        if (!TDBGroupReadCmd::Execute(&Group) || !TDBControlsReadCmd::Execute(&Controls, 0))
            throw EQmError(QStringLiteral("group or levels not read"));
        for (TQmSection* section : Sections) {
            section->SetAsBoolean(KeyChecked, section->GetAsInteger(KeyId) == 1);
            for (TQmQuality* quality : section->Qualities) {
                quality->SetAsBoolean(KeyChecked, quality->GetAsInteger(KeyId) != 20);
                for (TQmCrit* crit : quality->Crits)
                    crit->SetAsBoolean(
                        KeyChecked, QList<int>{101, 103, 201}.contains(crit->GetAsInteger(KeyId)));
            }
        }
        for (TQmProfile* child : Group.Profiles)
            child->SetAsBoolean(KeyChecked, child->GetAsInteger(KeyId) != 502);
        for (TQmControl* level : Controls) {
            level->SetAsBoolean(KeyChecked, level->GetAsInteger(KeyId) != 43);
            for (TQmControl* sub : level->Controls)
                sub->SetAsBoolean(KeyChecked, true);
        }
    }
    TQmCrit& Crit(int Id)
    {
        for (TQmCrit* crit : Sections.First()->Qualities.First()->Crits)
            if (crit->GetAsInteger(KeyId) == Id)
                return *crit;
        throw EQmError(QStringLiteral("no crit"));
    }
};

struct TCard
{
    bool Built = false;
    QByteArray Stream;
    QStringList Lines;
};

TCard Generate(TLists& Lists)
{
    TRVGroupDiagCardGenerator generator(&Lists.Sections, &Lists.Group, &Lists.Controls);
    TCard card;
    card.Built = generator.Generate();
    card.Stream = generator.Editor().SaveToStream();
    card.Lines = QmDocumentDump(card.Stream);
    return card;
}

// The lines of the first table of a listing.
QStringList FirstTable(const QStringList& Lines)
{
    const qsizetype start =
        std::find_if(Lines.cbegin(), Lines.cend(),
                     [](const QString& L) { return L.startsWith(QStringLiteral("<table")); }) -
        Lines.cbegin();
    QStringList table;
    for (qsizetype i = start; i < Lines.size(); ++i) {
        if (i > start && !Lines[i].startsWith(QStringLiteral("| ")))
            break;
        table.append(Lines[i]);
    }
    return table;
}

const QString HeadRow1 = "| № п/п {1 x 2} | ФИО {1 x 2} | Внимание {2 x 1} | ^ | Речь {2 x 1} | ^";
const QString HeadRow2 = "| ^ | ^ | Д1 | Д2 | Д1 | Д2";

} // namespace

class TestRVGeneratorsGroupDiagCard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TQmTestDatabase> m_db;
    std::unique_ptr<TQmSettingsScope> m_settings;

    void Options(bool AvgMarks, bool ConsiderNull, bool ShowMarks, bool Id = false)
    {
        m_settings->User.SetAsBoolean(QStringLiteral("AvgMarks"), AvgMarks);
        m_settings->User.SetAsBoolean(QStringLiteral("ConsiderNullAvgValues"), ConsiderNull);
        m_settings->User.SetAsBoolean(QStringLiteral("ShowMarks"), ShowMarks);
        m_settings->User.SetAsBoolean(QStringLiteral("IDInsteadLastName"), Id);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TQmSettingsScope>();
        const QStringList terms = {"GroupDiagCard=Групповая диагностическая карта", "Scales=Шкала",
                                   "Scaleses=Шкалы", "ProfileID=Код"};
        for (const QString& line : terms)
            m_settings->Terms.SetAsString(line.section(QLatin1Char('='), 0, 0),
                                          line.section(QLatin1Char('='), 1));
        m_db = std::make_unique<TQmTestDatabase>();
        BuildFixture();
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_settings.reset();
    }

    // The whole card with sums, missing results not counted, gradations:
    // heading, the section, the checked qualities numbered 1) and 2), the
    // results of C1 and C3 on K1 and K2, the averages, the scales of the
    // checked criteria sorted highest first, the legend of the two levels.
    void wholeCard()
    {
        Options(false, false, false);
        TLists lists;
        const TCard card = Generate(lists);
        QVERIFY(card.Built);
        QCOMPARE(card.Lines, (QStringList{"[13/1] Групповая диагностическая карта",
                                          "[8/1] ",
                                          "[13/1] Группа",
                                          "[8/1] ",
                                          "[13/0] Раздел",
                                          "[8/1] ",
                                          "[6/0] 1) Качество",
                                          "<table 6 x 6>",
                                          HeadRow1,
                                          HeadRow2,
                                          "| 1 | Иванов Иван | высокий |  | высокий | ",
                                          "| 2 | Петров Пётр | средний |  |  | ",
                                          "| 3 | Сидорова Анна |  |  |  | ",
                                          "| Средний балл: {2 x 1} | ^ | 2 |  | 2 | ",
                                          "[8/1] ",
                                          "[8/1] ",
                                          "[6/0] Шкалы:",
                                          "[8/1] ",
                                          "[8/0] 1. Внимание",
                                          "<table 3 x 4>",
                                          "| Итоговый балл | Описание | Цвет",
                                          "| 3 - 4 | высокий |  ",
                                          "| 1 - 2,99 | средний |  ",
                                          "| 0 - 0,99 | низкий |  ",
                                          "[8/1] ",
                                          "[8/0] 2. Речь",
                                          "<table 3 x 3>",
                                          "| Итоговый балл | Описание | Цвет",
                                          "| 2 - 3 | высокий |  ",
                                          "| 0 - 0,5 | низкий |  ",
                                          "[8/1] ",
                                          "[6/0] 2) Третье",
                                          "<table 2 x 6>",
                                          "| № п/п {1 x 2} | ФИО {1 x 2}",
                                          "| ^ | ^",
                                          "| 1 | Иванов Иван",
                                          "| 2 | Петров Пётр",
                                          "| 3 | Сидорова Анна",
                                          "| Средний балл: {2 x 1} | ^",
                                          "[8/1] ",
                                          "[8/1] ",
                                          "[6/0] Шкалы:",
                                          "[8/1] ",
                                          "[6/0] Обозначения:",
                                          "[8/0] Д1 - Осень",
                                          "[8/0] Д2 - Весна"}));

        // Saved and loaded: four tables, and the card prints.
        QTextDocument doc;
        QVERIFY(QmRichLoadDocument(doc, card.Stream));
        QCOMPARE(QmDocumentTables(doc).size(), 4);
        QTemporaryDir dir;
        QVERIFY(QmPrintToPdf(card.Stream, dir.filePath(QStringLiteral("card.pdf")),
                             QPageLayout::Landscape) > 0);
    }

    // The results and averages of the option sets (the first table's rows of
    // children and of the average).
    void resultsAndAverages_data()
    {
        QTest::addColumn<bool>("avgMarks");
        QTest::addColumn<bool>("considerNull");
        QTest::addColumn<bool>("showMarks");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("sums, gradations")
            << false << false << false
            << QStringList{"| 1 | Иванов Иван | высокий |  | высокий | ",
                           "| 2 | Петров Пётр | средний |  |  | ",
                           "| 3 | Сидорова Анна |  |  |  | ",
                           "| Средний балл: {2 x 1} | ^ | 2 |  | 2 | "};
        QTest::newRow("sums, missing as 0")
            << false << true << false
            << QStringList{"| 1 | Иванов Иван | высокий |  | высокий | ",
                           "| 2 | Петров Пётр | средний |  |  | ",
                           "| 3 | Сидорова Анна |  |  |  | ",
                           "| Средний балл: {2 x 1} | ^ | 1,33 | 0 | 1,33 | 0"};
        QTest::newRow("sums, numbers")
            << false << false << true
            << QStringList{"| 1 | Иванов Иван | 3 |  | 3 | ", "| 2 | Петров Пётр | 1 |  | 1 | ",
                           "| 3 | Сидорова Анна |  |  |  | ",
                           "| Средний балл: {2 x 1} | ^ | 2 |  | 2 | "};
        QTest::newRow("averages, numbers")
            << true << false << true
            << QStringList{"| 1 | Иванов Иван | 1,5 |  | 3 | ", "| 2 | Петров Пётр | 0,5 |  | 1 | ",
                           "| 3 | Сидорова Анна |  |  |  | ",
                           "| Средний балл: {2 x 1} | ^ | 1 |  | 2 | "};
        QTest::newRow("averages, missing as 0")
            << true << true << false
            << QStringList{"| 1 | Иванов Иван | средний |  | высокий | ",
                           "| 2 | Петров Пётр | низкий |  |  | ", "| 3 | Сидорова Анна |  |  |  | ",
                           "| Средний балл: {2 x 1} | ^ | 0,67 | 0 | 1,33 | 0"};
    }
    void resultsAndAverages()
    {
        QFETCH(bool, avgMarks);
        QFETCH(bool, considerNull);
        QFETCH(bool, showMarks);
        QFETCH(QStringList, rows);
        Options(avgMarks, considerNull, showMarks);
        TLists lists;
        const TCard card = Generate(lists);
        QVERIFY(card.Built);
        QCOMPARE(FirstTable(card.Lines), (QStringList{"<table 6 x 6>", HeadRow1, HeadRow2} + rows));
    }

    // The gradation's colour on the text, in both modes; black where no
    // gradation holds the result (P2's 1 on C3).
    void colours()
    {
        for (const bool showMarks : {false, true}) {
            Options(false, false, showMarks);
            TLists lists;
            const TCard card = Generate(lists);
            QTextDocument doc;
            QVERIFY(QmRichLoadDocument(doc, card.Stream));
            QTextTable* table = QmDocumentTables(doc).value(0);
            QVERIFY(table);
            // The gradations' colours as stored.
            QCOMPARE(QmCellTextColor(table, 2, 2), Green);
            QCOMPARE(QmCellTextColor(table, 3, 2), Yellow);
            QCOMPARE(QmCellTextColor(table, 2, 4), Blue);
            if (showMarks)
                QCOMPARE(QmCellTextColor(table, 3, 4), Black);
            QCOMPARE(QmCellBackground(table, 2, 2), QColor(Qt::white));
            QCOMPARE(QmCellBackground(table, 0, 2), QColor(240, 240, 240));
        }
        Options(true, false, false);
        TLists lists;
        QTextDocument doc;
        QVERIFY(QmRichLoadDocument(doc, Generate(lists).Stream));
        QCOMPARE(QmCellTextColor(QmDocumentTables(doc).value(0), 3, 2), Red); // 0,5: низкий
    }

    // Children by their code: the term of the column, the keys.
    void idInsteadOfName()
    {
        Options(false, false, false, true);
        TLists lists;
        const QStringList table = FirstTable(Generate(lists).Lines);
        QCOMPARE(table.value(1),
                 QStringLiteral("| № п/п {1 x 2} | Код {1 x 2} | Внимание {2 x 1} | ^ | "
                                "Речь {2 x 1} | ^"));
        QCOMPARE(table.value(3), QStringLiteral("| 1 | 501 | высокий |  | высокий | "));
        QCOMPARE(table.value(5), QStringLiteral("| 3 | 503 |  |  |  | "));
    }

    // A group without children: the two header cells and the average row.
    void groupWithoutChildren()
    {
        Options(false, true, false);
        TLists lists(6);
        const TCard card = Generate(lists);
        QVERIFY(card.Built);
        QCOMPARE(FirstTable(card.Lines),
                 (QStringList{"<table 2 x 3>", "| № п/п {1 x 2} | ФИО {1 x 2}", "| ^ | ^",
                              "| Средний балл: {2 x 1} | ^"}));
    }

    // What the card leaves on a criterion: the read of the last child and
    // level (P3 on K2: nothing chosen), the scale, the read keys.
    void criteriaLeftAsTheLastRead()
    {
        Options(false, false, false);
        TLists lists;
        QVERIFY(Generate(lists).Built);
        const TQmCrit& c1 = lists.Crit(101);
        QCOMPARE(c1.GetAsInteger(KeyProfileId), 503);
        QCOMPARE(c1.GetAsInteger(KeyControlId), 42);
        QCOMPARE(c1.Quests.Count(), 2);
        QCOMPARE(c1.Quests.CheckedCount(), 0);
        QCOMPARE(c1.Scales.Count(), 3);
        QCOMPARE(c1.GetAsString(KeyReadScales), QStringLiteral("0"));
        QCOMPARE(c1.GetAsString(KeyReadQuests), QStringLiteral("1"));
        // The unchecked criterion is not read again.
        QVERIFY(lists.Crit(102).Quests.IsEmpty());
    }

    // No checked level while there is something to show: false, a log line,
    // no document. A failed read likewise (its command has shown its box).
    void failures()
    {
        Options(false, false, false);
        {
            TLists lists;
            for (TQmControl* level : lists.Controls)
                level->SetAsBoolean(KeyChecked, false);
            const TCard card = Generate(lists);
            QVERIFY(!card.Built);
            QVERIFY(card.Stream.isEmpty());
            QVERIFY2(Logger->LastMessage().contains(
                         QStringLiteral("не выбран ни один уровень диагностики")),
                     qPrintable(Logger->LastMessage()));
        }
        {
            TLists lists;
            TQmRecordingPresenter boxes;
            m_db->Close();
            const TCard card = Generate(lists);
            m_db->Open();
            QVERIFY(!card.Built);
            QVERIFY(card.Stream.isEmpty());
            QCOMPARE(boxes.Shown.size(), 1);
            QVERIFY2(Logger->LastMessage().contains(QStringLiteral("критерии не прочитаны")),
                     qPrintable(Logger->LastMessage()));
        }
    }

    void rowOfTheReportTable()
    {
        const TRVReport* report = FindRVReport(1);
        QVERIFY(report);
        QVERIFY(report->Generator == &NewGroupDiagCard);
        QVERIFY(!report->AllGroups);
    }
};

QM_TEST_MAIN(TestRVGeneratorsGroupDiagCard)
#include "tst_uRVGeneratorsGroupDiagCard.moc"
