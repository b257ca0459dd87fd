// The catalogue cards of a criterion and of a quality, compared through the
// readable listing of the stored document (tests/reports/support/QmDocumentDump.h:
// "[text style/paragraph style] text").
//
// The fixture:
//   quality 1 "Качество" with scale [-2; -1] "ниже нормы", [0; 3] "средний",
//   [4; 6] "высокий" (colours 0x0000FF, 0x00FF00, 0xFF0000 as stored: red,
//   green, blue)
//     crit 10 "Критерий" (scale [0; 1] "низкий"): tasks 101..105 at positions
//       100..500, numbers in the quality 7..11
//       task 102: answers 1021 "Нет" (mark 0, position 200) and 1022 "Да"
//       (mark 2,5, position 100)
//       task 104: answer 1041 with an empty text (mark -1)
//     crit 20 "Второй": task 201 (number in the quality 1)
//   every task has a text "Текст N", a text for the child "Ребёнку N" and a
//   comment "Комментарий N" (plain documents without styles: "[-/-]").
// Tasks 102 and 104 are checked unless a test says otherwise: on the
// criterion card they are numbered 1 and 2, on the quality card 8 and 10.

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/generators/uRVGeneratorsCritCard.h"
#include "tests/reports/support/QmDocumentDump.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QTextDocument>
#include <QTextTable>
#include <QtTest>
#include <memory>

namespace {

const QStringList AllFlags = {
    KeyPrintCritTitle,      KeyPrintCritComment,   KeyPrintCritScales, KeyPrintQualityTitle,
    KeyPrintQualityComment, KeyPrintQualityScales, KeyPrintQuestTitle, KeyPrintQuestProfileTitle,
    KeyPrintQuestComment,   KeyPrintQuestNo,       KeyPrintAnswers,    KeyPrintAnswerNo,
    KeyPrintAnswersMarks,   KeyQuestSinglePage};

QByteArray PlainDocument(const QString& Text)
{
    QTextDocument doc;
    doc.setPlainText(Text);
    return QmRichSaveDocument(doc);
}

void SetDocument(TQmObject& Object, const QString& Key, const QByteArray& Bytes)
{
    Object.SetObject(Key, std::make_unique<TQmMemoryStream>(Bytes));
}

// The texts of a task as the fixture gives them.
void SetQuestTexts(TQmQuest& Quest)
{
    const QString n = QString::number(Quest.GetAsInteger(KeyId) % 100);
    SetDocument(Quest, KeyRvTitle, PlainDocument(QStringLiteral("Текст ") + n));
    SetDocument(Quest, KeyRvProfileTitle, PlainDocument(QStringLiteral("Ребёнку ") + n));
    SetDocument(Quest, KeyRvComment, PlainDocument(QStringLiteral("Комментарий ") + n));
    for (TQmQuestAnswer* answer : Quest.Answers)
        if (!answer->GetAsString(KeyTitle).isEmpty())
            SetDocument(*answer, KeyRvTitle, PlainDocument(answer->GetAsString(KeyTitle)));
    const int id = Quest.GetAsInteger(KeyId);
    Quest.SetAsBoolean(KeyChecked, id == 102 || id == 104);
}

void SetFlags(TQmObject& Target, const QStringList& Off = {})
{
    for (const QString& flag : AllFlags)
        Target.SetAsBoolean(flag, !Off.contains(flag));
}

// Crit 10 read afresh with its tasks, answers and scale, texts set, tasks
// and answers in an order other than the printed one.
std::unique_ptr<TQmCrit> ReadCrit(int Id = 10)
{
    auto crit = std::make_unique<TQmCrit>();
    crit->SetAsInteger(KeyId, Id);
    crit->SetAsBoolean(KeyReadQuests, true);
    crit->SetAsBoolean(KeyReadScales, true);
    if (!TDBCritReadCmd::Execute(crit.get()))
        throw EQmError(QStringLiteral("crit not read"));
    for (TQmQuest* quest : crit->Quests) {
        SetQuestTexts(*quest);
        if (quest->Answers.Count() > 1)
            quest->Answers.Exchange(0, 1);
    }
    if (crit->Quests.Count() > 1)
        crit->Quests.Move(crit->Quests.Count() - 1, 0);
    return crit;
}

std::unique_ptr<TQmQuality> ReadQuality()
{
    auto quality = std::make_unique<TQmQuality>();
    quality->SetAsInteger(KeyId, 1);
    quality->SetAsBoolean(KeyReadCrits, true);
    quality->SetAsBoolean(KeyReadScales, true);
    if (!TDBQualityReadCmd::Execute(quality.get()))
        throw EQmError(QStringLiteral("quality not read"));
    for (TQmCrit* crit : quality->Crits) {
        if (!TGeneratorUtils::EnsureCritQuests(*crit))
            throw EQmError(QStringLiteral("tasks not read"));
        for (TQmQuest* quest : crit->Quests)
            SetQuestTexts(*quest);
    }
    quality->RebuildAllQuests();
    quality->AllQuests.Move(0, quality->AllQuests.Count() - 1);
    return quality;
}

QStringList CritCard(TQmCrit& Crit)
{
    TRVCritGenerator generator;
    generator.GenerateCrit(Crit);
    return QmDocumentDump(generator.Editor().SaveToStream());
}

QStringList QualityCard(TQmQuality& Quality)
{
    TRVCritGenerator generator;
    generator.GenerateQuality(Quality);
    return QmDocumentDump(generator.Editor().SaveToStream());
}

// The block of a checked task on the crit card with every flag on.
QStringList QuestBlock(int Number, const QString& N, const QStringList& Answers)
{
    QStringList lines = {"[8/1] ", "[9/1] № " + QString::number(Number), "[-/-] Текст " + N,
                         "[-/-] Ребёнку " + N, "[8/1] "};
    lines += Answers;
    lines += QStringList{"[8/1] ", "[15/0] Комментарии", "[-/-] Комментарий " + N, "<page>"};
    return lines;
}

const QStringList Quest102Answers = {"[14/0] 1.1) Да",  "[12/0] (баллов: 2,5)", "[12/0] ",
                                     "[14/0] 1.2) Нет", "[12/0] (баллов: 0)",   "[12/0] "};
const QStringList Quest104Answers = {"[14/0] 2.1) ", "[12/0] (баллов: -1)", "[12/0] "};

} // namespace

class TestRVGeneratorsCritCard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TQmTestDatabase> m_db;
    std::unique_ptr<TQmSettingsScope> m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TQmSettingsScope>();
        m_settings->Terms.SetAsString(QStringLiteral("Comments"), QStringLiteral("Комментарии"));
        m_settings->Terms.SetAsString(QStringLiteral("Scales"), QStringLiteral("Шкалы"));
        m_db = std::make_unique<TQmTestDatabase>();
        TQmTestCatalogue c;
        c.Section(1, QStringLiteral("Раздел"))
            .Quality(1, QStringLiteral("Качество"))
            .QualityScale(1, 0, 3, QStringLiteral("средний"), 0x00FF00)
            .QualityScale(2, -2, -1, QStringLiteral("ниже нормы"), 0x0000FF)
            .QualityScale(3, 4, 6, QStringLiteral("высокий"), 0xFF0000)
            .Crit(10, QStringLiteral("Критерий"))
            .CritScale(11, 0, 1, QStringLiteral("низкий"), 0x0000FF);
        for (int i = 1; i <= 5; ++i) {
            c.Quest(100 + i, QStringLiteral("Задание ") + QString::number(i), 100 * i, 6 + i);
            if (i == 2)
                c.Answer(1021, QStringLiteral("Нет"), 0, 200)
                    .Answer(1022, QStringLiteral("Да"), 2.5, 100);
            if (i == 4)
                c.Answer(1041, QString(), -1, 100);
        }
        c.Crit(20, QStringLiteral("Второй")).Quest(201, QStringLiteral("Первое"), 100, 1);
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_settings.reset();
    }

    // Every flag on: title, comment, the two checked tasks numbered 1 and 2
    // (each followed by a page break, the scale comes after the last), the
    // answers sorted by position with "task.answer) " and the text on one
    // line (the empty text of 1041 leaves the number alone), marks, the
    // scale table.
    void critCardEveryFlagOn()
    {
        auto crit = ReadCrit();
        SetDocument(*crit, KeyRvComment, PlainDocument(QStringLiteral("О критерии")));
        SetFlags(*crit);
        QStringList expected = {"[13/1] Критерий", "[-/-] О критерии"};
        expected += QuestBlock(1, "2", Quest102Answers);
        expected += QuestBlock(2, "4", Quest104Answers);
        expected += QStringList{"[8/1] ",
                                "[13/1] Шкалы",
                                "[8/1] ",
                                "<table 3 x 2>",
                                "| Итоговый балл | Описание | Цвет",
                                "| 0 - 1 | низкий |  "};
        QCOMPARE(CritCard(*crit), expected);
    }

    // Each flag off, against the card with every flag on: what goes.
    void critCardEachFlagOff_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("gone");
        QTest::newRow("title") << KeyPrintCritTitle << QStringList{"[13/1] Критерий"};
        QTest::newRow("comment") << KeyPrintCritComment << QStringList{"[-/-] О критерии"};
        QTest::newRow("task text")
            << KeyPrintQuestTitle << QStringList{"[-/-] Текст 2", "[-/-] Текст 4"};
        QTest::newRow("text for the child")
            << KeyPrintQuestProfileTitle << QStringList{"[-/-] Ребёнку 2", "[-/-] Ребёнку 4"};
        QTest::newRow("task comment")
            << KeyPrintQuestComment
            << QStringList{"[8/1] ", "[15/0] Комментарии", "[-/-] Комментарий 2",
                           "[8/1] ", "[15/0] Комментарии", "[-/-] Комментарий 4"};
        QTest::newRow("task number") << KeyPrintQuestNo << QStringList{"[9/1] № 1", "[9/1] № 2"};
        QTest::newRow("answers") << KeyPrintAnswers
                                 << QStringList{"[8/1] "} + Quest102Answers +
                                        QStringList{"[8/1] "} + Quest104Answers;
        QTest::newRow("answer numbers")
            << KeyPrintAnswerNo << QStringList{"[14/0] 1.1) Да", "[14/0] 1.2) Нет", "[14/0] 2.1) "};
        QTest::newRow("marks") << KeyPrintAnswersMarks
                               << QStringList{"[12/0] (баллов: 2,5)", "[12/0] (баллов: 0)",
                                              "[12/0] (баллов: -1)"};
        QTest::newRow("pages") << KeyQuestSinglePage << QStringList{"<page>", "<page>"};
        QTest::newRow("scale") << KeyPrintCritScales
                               << QStringList{"[8/1] ",
                                              "[13/1] Шкалы",
                                              "[8/1] ",
                                              "<table 3 x 2>",
                                              "| Итоговый балл | Описание | Цвет",
                                              "| 0 - 1 | низкий |  "};
    }
    void critCardEachFlagOff()
    {
        QFETCH(QString, flag);
        QFETCH(QStringList, gone);
        auto crit = ReadCrit();
        SetDocument(*crit, KeyRvComment, PlainDocument(QStringLiteral("О критерии")));
        SetFlags(*crit);
        const QStringList all = CritCard(*crit);
        crit = ReadCrit();
        SetDocument(*crit, KeyRvComment, PlainDocument(QStringLiteral("О критерии")));
        SetFlags(*crit, {flag});
        QStringList card = CritCard(*crit);

        // Without answer numbers an answer's text stands on a line of its own.
        if (flag == KeyPrintAnswerNo) {
            QVERIFY(card.removeOne("[-/-] Да"));
            QVERIFY(card.removeOne("[-/-] Нет"));
        }
        // The card is the full card without the lines that went (a page
        // break stays before the paragraph that now follows the task).
        const auto withoutPages = [](QStringList Lines) {
            Lines.removeAll(QStringLiteral("<page>"));
            return Lines;
        };
        QStringList removed;
        const QStringList kept = withoutPages(card);
        int j = 0;
        for (const QString& line : withoutPages(all)) {
            if (j < kept.size() && kept.at(j) == line)
                ++j;
            else
                removed.append(line);
        }
        QCOMPARE(j, kept.size());
        QCOMPARE(all.count(QStringLiteral("<page>")) - card.count(QStringLiteral("<page>")),
                 gone.count(QStringLiteral("<page>")));
        gone.removeAll(QStringLiteral("<page>"));
        removed.sort();
        gone.sort();
        QCOMPARE(removed, gone);
    }

    // Answers asked for, but none of the three task texts: no task at all;
    // title, comment and scale follow their own flags.
    void noTaskTextNoTasks()
    {
        auto crit = ReadCrit();
        SetFlags(*crit, {KeyPrintQuestTitle, KeyPrintQuestProfileTitle, KeyPrintQuestComment,
                         KeyPrintCritComment});
        QCOMPARE(
            CritCard(*crit),
            (QStringList{"[13/1] Критерий", "[8/1] ", "[13/1] Шкалы", "[8/1] ", "<table 3 x 2>",
                         "| Итоговый балл | Описание | Цвет", "| 0 - 1 | низкий |  "}));
    }

    // A card of which nothing is chosen (no title, comment, scale or task
    // text) is an empty document: the generator says there is none; one part
    // chosen makes a card.
    void nothingChosenNoCard()
    {
        const QStringList nothing = {
            KeyPrintCritTitle,    KeyPrintCritComment,       KeyPrintCritScales,
            KeyPrintQualityTitle, KeyPrintQualityComment,    KeyPrintQualityScales,
            KeyPrintQuestTitle,   KeyPrintQuestProfileTitle, KeyPrintQuestComment};
        auto crit = ReadCrit();
        SetFlags(*crit, nothing);
        TRVCritGenerator generator;
        QVERIFY(!generator.GenerateCrit(*crit));
        QVERIFY(generator.Editor().IsEmpty());
        crit->SetAsBoolean(KeyPrintCritScales, true);
        QVERIFY(generator.GenerateCrit(*crit));

        auto quality = ReadQuality();
        SetFlags(*quality, nothing);
        QVERIFY(!generator.GenerateQuality(*quality));
        quality->SetAsBoolean(KeyPrintQuestTitle, true);
        QVERIFY(generator.GenerateQuality(*quality));
    }

    // The cards print in the orientation that stands: landscape after a
    // report of the results tab, portrait after the teacher chose it.
    void cardsKeepTheOrientation()
    {
        auto crit = ReadCrit();
        SetFlags(*crit);
        auto quality = ReadQuality();
        SetFlags(*quality);
        for (const QPageLayout::Orientation orientation :
             {QPageLayout::Landscape, QPageLayout::Portrait}) {
            QmPrintSettings().SetOrientation(orientation);
            TRVCritGenerator generator;
            QVERIFY(generator.GenerateCrit(*crit));
            QCOMPARE(QmPrintSettings().Orientation(), orientation);
            QVERIFY(generator.GenerateQuality(*quality));
            QCOMPARE(QmPrintSettings().Orientation(), orientation);
        }
    }

    // The page break follows the list position: task 104 is checked last but
    // is not last in the list, so with the scale off the card ends with an
    // empty page; with task 105 checked last there is none.
    void pageBreaksByListPosition()
    {
        const QStringList on = {KeyPrintQuestTitle, KeyQuestSinglePage};
        for (const bool lastChecked : {false, true}) {
            auto crit = ReadCrit();
            for (const QString& flag : AllFlags)
                crit->SetAsBoolean(flag, on.contains(flag));
            if (lastChecked)
                crit->Quests.First()->SetAsBoolean(KeyChecked, true); // task 105
            const QStringList card = CritCard(*crit);
            QStringList expected = {"[8/1] ", "[-/-] Текст 2", "<page>",
                                    "[8/1] ", "[-/-] Текст 4", "<page>"};
            if (lastChecked)
                expected += QStringList{"[8/1] ", "[-/-] Текст 5"};
            QCOMPARE(card, expected);

            TRVCritGenerator generator;
            generator.GenerateCrit(*crit);
            QTemporaryDir dir;
            QCOMPARE(QmPrintToPdf(generator.Editor().SaveToStream(),
                                  dir.filePath(QStringLiteral("card.pdf")), QPageLayout::Portrait),
                     3);
        }
    }

    // The quality card: its tasks by their number in the quality (201 first),
    // numbered by it; its own scale sorted highest first with negative marks
    // in parentheses and the gradations' colours.
    void qualityCard()
    {
        auto quality = ReadQuality();
        SetFlags(*quality, {KeyPrintQuestProfileTitle, KeyPrintQuestComment, KeyPrintAnswers,
                            KeyQuestSinglePage});
        SetDocument(*quality, KeyRvComment, PlainDocument(QStringLiteral("О качестве")));
        quality->AllQuests.FindByValue(KeyId, QStringLiteral("201"))
            ->SetAsBoolean(KeyChecked, true);

        TRVCritGenerator generator;
        generator.GenerateQuality(*quality);
        const QByteArray stream = generator.Editor().SaveToStream();
        QCOMPARE(QmDocumentDump(stream),
                 (QStringList{"[13/1] Качество", "[-/-] О качестве", "[8/1] ", "[9/1] № 1",
                              "[-/-] Текст 1", "[8/1] ", "[9/1] № 8", "[-/-] Текст 2", "[8/1] ",
                              "[9/1] № 10", "[-/-] Текст 4", "[8/1] ", "[13/1] Шкалы", "[8/1] ",
                              "<table 3 x 4>", "| Итоговый балл | Описание | Цвет",
                              "| 4 - 6 | высокий |  ", "| 0 - 3 | средний |  ",
                              "| (-2) - (-1) | ниже нормы |  "}));

        QTextDocument doc;
        QVERIFY(QmRichLoadDocument(doc, stream));
        QTextTable* table = QmDocumentTables(doc).value(0);
        QVERIFY(table);
        QCOMPARE(QmCellBackground(table, 0, 0), QColor(240, 240, 240));
        QCOMPARE(QmCellBackground(table, 1, 1), QColor(Qt::white));
        // 0x00BBGGRR: 0xFF0000 is blue, 0x00FF00 green, 0x0000FF red.
        QCOMPARE(QmCellBackground(table, 1, 2), QColor(0, 0, 255));
        QCOMPARE(QmCellBackground(table, 2, 2), QColor(0, 255, 0));
        QCOMPARE(QmCellBackground(table, 3, 2), QColor(255, 0, 0));
        QCOMPARE(table->cellAt(1, 0).format().toTableCellFormat().verticalAlignment(),
                 QTextCharFormat::AlignTop);
        QCOMPARE(table->cellAt(0, 0).format().toTableCellFormat().verticalAlignment(),
                 QTextCharFormat::AlignMiddle);
        QTemporaryDir dir;
        QCOMPARE(
            QmPrintToPdf(stream, dir.filePath(QStringLiteral("card.pdf")), QPageLayout::Portrait),
            1);
    }

    // What the card leaves on its target: tasks by position (crit) or by
    // number (quality), answers by position, the scale highest first.
    void sortedOrdersStay()
    {
        auto crit = ReadCrit();
        SetFlags(*crit);
        CritCard(*crit);
        QStringList ids;
        for (const TQmQuest* quest : crit->Quests)
            ids.append(quest->GetAsString(KeyId));
        QCOMPARE(ids, (QStringList{"101", "102", "103", "104", "105"}));
        const TQmQuest* quest102 = crit->Quests.Items(1);
        QCOMPARE(quest102->Answers.First()->GetAsString(KeyId), QStringLiteral("1022"));

        auto quality = ReadQuality();
        SetFlags(*quality);
        QualityCard(*quality);
        ids.clear();
        for (const TQmQuest* quest : quality->AllQuests)
            ids.append(quest->GetAsString(KeyId));
        QCOMPARE(ids, (QStringList{"201", "101", "102", "103", "104", "105"}));
        QStringList froms;
        for (const TQmScale* scale : quality->Scales)
            froms.append(scale->GetAsString(KeyMarkFrom));
        QCOMPARE(froms, (QStringList{"4", "0", "-2"}));
    }

    // An empty scale: the header row alone. A text that cannot be read
    // inserts nothing, is logged, and the card goes on.
    void emptyScaleAndUnreadableText()
    {
        auto crit = ReadCrit(20);
        crit->Scales.Clear();
        for (const QString& flag : AllFlags)
            crit->SetAsBoolean(flag, flag == KeyPrintCritScales || flag == KeyPrintQuestTitle ||
                                         flag == KeyPrintQuestProfileTitle);
        TQmQuest& quest = *crit->Quests.First();
        quest.SetAsBoolean(KeyChecked, true);
        SetDocument(quest, KeyRvTitle, QByteArray("QMRT\xff damaged"));
        TQmRichLogRecorder log;
        QCOMPARE(CritCard(*crit),
                 (QStringList{"[8/1] ", "[-/-] Ребёнку 1", "[8/1] ", "[13/1] Шкалы", "[8/1] ",
                              "<table 3 x 1>", "| Итоговый балл | Описание | Цвет"}));
        QCOMPARE(log.Lines.size(), 1);
    }
};

QM_TEST_MAIN(TestRVGeneratorsCritCard)
#include "tst_uRVGeneratorsCritCard.moc"
