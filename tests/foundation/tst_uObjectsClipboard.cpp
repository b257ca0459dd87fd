// The clipboard text of the model classes: exact texts of groups, tasks,
// criteria, scales, sections and levels; quoting; values kept on one line;
// rich-text fields as Base64 of the stream; the copy suffix on the top object.

#include "foundation/uObjects.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/support/QmTestSupport.h"

#include <QTextDocument>
#include <QtTest>

namespace {

// Titles are set under this property name, and every expected header lists it as the TITLE column,
// so a title set through it is read back from that column.
const QString Title = QStringLiteral("TITLE");

// Appends a profile to Group.Profiles and sets the five fields in the order the D_PROFILE_FIELDS
// header names them. It returns the pointer that the list gives back after taking ownership.
TQmProfile* AddProfile(TQmGroup& Group, const QString& First, const QString& Middle,
                       const QString& Last, const QString& Born, const QString& Info)
{
    auto* profile = Group.Profiles.Add(std::make_unique<TQmProfile>());
    profile->SetAsString("FIRST_NAME", First);
    profile->SetAsString("MIDDLE_NAME", Middle);
    profile->SetAsString("LAST_NAME", Last);
    profile->SetAsString("BORN", Born);
    profile->SetAsString("INFO", Info);
    profile->SetAsInteger("ID", 77); // never written
    return profile;
}

// Appends a scale with the five fields of D_SCALE_FIELDS. In the text, From and To are written
// with a comma and no trailing zeros: 2.5 gives 2,5 and 3 gives 3.
TQmScale* AddScale(TQmScaleList& Scales, double From, double To, int Kind, const QString& Text,
                   int Color)
{
    auto* scale = Scales.Add(std::make_unique<TQmScale>());
    scale->SetAsFloat("MARK_FROM", From);
    scale->SetAsFloat("MARK_TO", To);
    scale->SetAsInteger("OWNER_KIND", Kind);
    scale->SetAsString("DESCRIPTION", Text);
    scale->SetAsInteger("COLOR", Color);
    scale->SetAsInteger("OWNER_ID", 5); // never written
    return scale;
}

// Appends an answer and leaves DESCRIPTION and RV_TITLE unset, so the expected lines show them as
// empty fields. CHECKED is written as 1 or 0.
TQmQuestAnswer* AddAnswer(TQmQuest& Quest, const QString& Text, double Mark, int Order,
                          bool Checked)
{
    auto* answer = Quest.Answers.Add(std::make_unique<TQmQuestAnswer>());
    answer->SetAsString(Title, Text);
    answer->SetAsFloat("MARK", Mark);
    answer->SetAsInteger("ORDER_POSITION", Order);
    answer->SetAsBoolean("CHECKED", Checked);
    return answer;
}

// Appends a quest with a title and an ORDER_POSITION; its answers are added through AddAnswer on
// the returned pointer.
TQmQuest* AddQuest(TQmQuestList& Quests, const QString& Text, int Order)
{
    auto* quest = Quests.Add(std::make_unique<TQmQuest>());
    quest->SetAsString(Title, Text);
    quest->SetAsInteger("ORDER_POSITION", Order);
    quest->SetAsInteger("ORDER_IN_QUALITY", 9); // never written
    return quest;
}

// The value lines of Text that begin with Table and a TAB.
QStringList ValueLines(const QString& Text, const QString& Table)
{
    QStringList lines;
    // Splitting on CR LF leaves an empty item after the last break, and that item never matches.
    // The added TAB keeps D_QUEST from also picking up the D_QUEST_ANSWER and D_QUEST_FIELDS
    // lines.
    for (const QString& line : Text.split(QStringLiteral("\r\n")))
        if (line.startsWith(Table + QLatin1Char('\t')))
            lines << line;
    return lines;
}

} // namespace

// Compares the exact clipboard text of each model class, field by field and line by line.
class TestObjectsClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A field is enclosed when it holds the quote, the TAB delimiter or a CR, and every quote
    // inside it is doubled. A value of one quote therefore becomes four: two enclose a doubled
    // one. A lone LF leaves the field bare, and an empty value stays empty.
    void quoteField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Группа 1"
                               << "Группа 1";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("quote") << "Кот \"Мурзик\""
                               << "\"Кот \"\"Мурзик\"\"\"";
        QTest::newRow("only a quote") << "\""
                                      << "\"\"\"\"";
        QTest::newRow("delimiter") << "a\tb"
                                   << "\"a\tb\"";
        QTest::newRow("CR") << "a\rb"
                            << "\"a\rb\"";
        QTest::newRow("lone LF is not enclosed") << "a\nb"
                                                 << "a\nb";
    }

    void quoteField()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // QuoteField is called with TAB as the delimiter and the double quote as the quote
        // character.
        QCOMPARE(QuoteField(value, u'\t', u'"'), expected);
    }

    // Each CR, LF and TAB becomes one blank. A CR LF pair counts as a single break, while LF CR
    // counts as two, so "a\n\rb" gives two blanks. Breaks are replaced before quoting, so the last
    // row is enclosed because of its quotes, not because of its break.
    void plainValuesStayOnOneLine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CR LF") << "две\r\nстроки"
                               << "две строки";
        QTest::newRow("lone CR") << "две\rстроки"
                                 << "две строки";
        QTest::newRow("lone LF") << "две\nстроки"
                                 << "две строки";
        QTest::newRow("TAB") << "две\tчасти"
                             << "две части";
        QTest::newRow("empty line between") << "a\r\n\r\nb"
                                            << "a  b";
        QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                             << "a  b";
        QTest::newRow("quote after a break") << "a\r\n\"b\""
                                             << "\"a \"\"b\"\"\"";
    }

    void plainValuesStayOnOneLine()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Only DESCRIPTION is set, so the other four scale fields are written empty around it in
        // the values line. The stored value keeps its breaks; only the written text changes.
        TQmScale scale;
        scale.SetAsString("DESCRIPTION", value);
        QCOMPARE(scale.GetFieldText("DESCRIPTION", false), expected);
        QCOMPARE(scale.GetValuesLine(), "D_SCALE\t\t\t\t" + expected + "\t");
        QCOMPARE(scale.GetAsString("DESCRIPTION"), value);
    }

    // Only the group's title is written; its ID is not. The first profile's INFO has a CR LF, a
    // TAB and quotes. The break and the TAB become blanks first, and then the quotes force the
    // whole field to be enclosed. The second profile's empty fields stay as empty columns.
    void groupText_data()
    {
        QTest::addColumn<bool>("withChildren");
        QTest::addColumn<QString>("expected");
        // The title holds a quote: the field is enclosed as a whole, suffix
        // included.
        QTest::newRow("without children") << false
                                          << "D_GROUP_FIELDS\tTITLE\r\n"
                                             "D_GROUP\t\"Старшая \"\"А\"\" (копия)\"\r\n";
        QTest::newRow("with children")
            << true
            << "D_GROUP_FIELDS\tTITLE\r\n"
               "D_GROUP\t\"Старшая \"\"А\"\" (копия)\"\r\n"
               "D_PROFILE_FIELDS\tFIRST_NAME\tMIDDLE_NAME\tLAST_NAME\tBORN\tINFO\r\n"
               "D_PROFILE\tАнна\tСергеевна\tИванова\t01.02.2019\t"
               "\"любит рисовать; \"\"Солнышко\"\"\"\r\n"
               "D_PROFILE\tПётр\t\tСидоров\t\t\r\n";
    }

    void groupText()
    {
        QFETCH(bool, withChildren);
        QFETCH(QString, expected);
        TQmGroup group;
        group.SetAsString(Title, "Старшая \"А\"");
        group.SetAsInteger("ID", 3);
        if (withChildren) {
            AddProfile(group, "Анна", "Сергеевна", "Иванова", "01.02.2019",
                       "любит\r\nрисовать;\t\"Солнышко\"");
            AddProfile(group, "Пётр", "", "Сидоров", "", "");
        }
        // Passing true marks the group as the copy. Its title gets the suffix before quoting, so
        // the quotes enclose the suffix too. The profile lines get no suffix.
        QCOMPARE(group.GetClipboardText(true), expected);
    }

    // The stream fields are written as the Base64 of their bytes, even when they hold NUL or
    // non-ASCII bytes. RV_PROFILE_TITLE was never filled and is written empty. ORDER_IN_QUALITY is
    // set but is not in the quest header. With false, no title takes the suffix.
    void questText()
    {
        TQmQuest quest;
        quest.SetAsString(Title, "Назови цвета");
        quest.SetAsInteger("ORDER_POSITION", 200);
        quest.SetAsInteger("ORDER_IN_QUALITY", 7);
        // The explicit length keeps the leading NUL byte and the ones after it; the C-string form
        // of QByteArray would stop at the first NUL.
        quest.Stream("RV_TITLE")
            ->SetBytes(QByteArray("\x00\xff\x10"
                                  "abc",
                                  6));
        quest.Stream("RV_COMMENT")->SetBytes(QByteArray("QMRT\x01"));
        AddAnswer(quest, "Все", 2.5, 100, true);
        AddAnswer(quest, "Ни одного", 0, 200, false)
            ->Stream("RV_TITLE")
            ->SetBytes(QByteArray("\xd0\x94\x00\r\n\t\"", 7));

        // The first answer's unset RV_TITLE is written as an empty last field. The second answer's
        // field is the Base64 of the seven bytes set above. Marks use a comma: 2.5 is written 2,5.
        QCOMPARE(
            quest.GetClipboardText(false),
            "D_QUEST_FIELDS\tTITLE\tORDER_POSITION\tRV_TITLE\tRV_PROFILE_TITLE\tRV_COMMENT\r\n"
            "D_QUEST\tНазови цвета\t200\tAP8QYWJj\t\tUU1SVAE=\r\n"
            "D_QUEST_ANSWER_FIELDS\tTITLE\tMARK\tORDER_POSITION\tDESCRIPTION\tCHECKED\tRV_TITLE\r\n"
            "D_QUEST_ANSWER\tВсе\t2,5\t100\t\t1\t\r\n"
            "D_QUEST_ANSWER\tНи одного\t0\t200\t\t0\t0JQADQoJIg==\r\n");
    }

    // DESCRIPTION and the RV_COMMENT stream are set, but D_CRIT_FIELDS lists only TITLE and
    // ORDER_POSITION, so neither is written. All scales share one header and come before the
    // quests. Each quest repeats its own header before its line and its answers. A quest with no
    // answers writes no answer header.
    void critText()
    {
        TQmCrit crit;
        crit.SetAsString(Title, "Внимание");
        crit.SetAsInteger("ORDER_POSITION", 100);
        crit.SetAsString("DESCRIPTION", "не копируется");
        crit.Stream("RV_COMMENT")->SetBytes("комментарий");
        AddScale(crit.Scales, 3, 5, 1, "высокий", 255);
        AddScale(crit.Scales, -2, 2.5, 1, "низкий", 0);
        AddAnswer(*AddQuest(crit.Quests, "Первое", 100), "Да", 1, 100, false);
        AddQuest(crit.Quests, "Второе", 200);

        QCOMPARE(
            crit.GetClipboardText(true),
            "D_CRIT_FIELDS\tTITLE\tORDER_POSITION\r\n"
            "D_CRIT\tВнимание (копия)\t100\r\n"
            "D_SCALE_FIELDS\tMARK_FROM\tMARK_TO\tOWNER_KIND\tDESCRIPTION\tCOLOR\r\n"
            "D_SCALE\t3\t5\t1\tвысокий\t255\r\n"
            "D_SCALE\t-2\t2,5\t1\tнизкий\t0\r\n"
            "D_QUEST_FIELDS\tTITLE\tORDER_POSITION\tRV_TITLE\tRV_PROFILE_TITLE\tRV_COMMENT\r\n"
            "D_QUEST\tПервое\t100\t\t\t\r\n"
            "D_QUEST_ANSWER_FIELDS\tTITLE\tMARK\tORDER_POSITION\tDESCRIPTION\tCHECKED\tRV_TITLE\r\n"
            "D_QUEST_ANSWER\tДа\t1\t100\t\t0\t\r\n"
            "D_QUEST_FIELDS\tTITLE\tORDER_POSITION\tRV_TITLE\tRV_PROFILE_TITLE\tRV_COMMENT\r\n"
            "D_QUEST\tВторое\t200\t\t\t\r\n");

        // Without gradations no scale header is written.
        crit.Scales.Clear();
        // With both lists empty only the crit's own two lines remain, and false drops the suffix.
        crit.Quests.Clear();
        QCOMPARE(crit.GetClipboardText(false), "D_CRIT_FIELDS\tTITLE\tORDER_POSITION\r\n"
                                               "D_CRIT\tВнимание\t100\r\n");
    }

    // An empty list gives an empty string, with not even a header. COLOR 0xFF00 is written in
    // decimal as 65280, and the CR LF in the first description becomes one blank.
    void scaleListText()
    {
        TQmScaleList scales;
        QCOMPARE(TQmKorvinetObject::GetListText(scales, TQmScale::ClassRef()), QString());
        AddScale(scales, 0, 1.5, 0, "низкий\r\nуровень", 0xFF00);
        AddScale(scales, 1.5, 3, 0, "", 0);
        QCOMPARE(TQmKorvinetObject::GetListText(scales, TQmScale::ClassRef()),
                 "D_SCALE_FIELDS\tMARK_FROM\tMARK_TO\tOWNER_KIND\tDESCRIPTION\tCOLOR\r\n"
                 "D_SCALE\t0\t1,5\t0\tнизкий уровень\t65280\r\n"
                 "D_SCALE\t1,5\t3\t0\t\t0\r\n");
    }

    void sectionAndLevelTexts()
    {
        // A section's qualities follow it, and each quality writes its scales before its crits.
        // The quality header is repeated for every quality. The crit and the second quality have
        // no ORDER_POSITION, so that column is empty, and the empty lists under the crit write
        // nothing.
        TQmSection section;
        section.SetAsString(Title, "Раздел");
        section.SetAsInteger("ORDER_POSITION", 100);
        auto* quality = section.Qualities.Add(std::make_unique<TQmQuality>());
        quality->SetAsString(Title, "Любознательный");
        quality->SetAsInteger("ORDER_POSITION", 300);
        AddScale(quality->Scales, 0, 10, 0, "норма", 1);
        auto* crit = quality->Crits.Add(std::make_unique<TQmCrit>());
        crit->SetAsString(Title, "Вопросы");
        section.Qualities.Add(std::make_unique<TQmQuality>())->SetAsString(Title, "Активный");

        QCOMPARE(section.GetClipboardText(true),
                 "D_SECTION_FIELDS\tTITLE\tORDER_POSITION\r\n"
                 "D_SECTION\tРаздел (копия)\t100\r\n"
                 "D_QUALITY_FIELDS\tTITLE\tORDER_POSITION\r\n"
                 "D_QUALITY\tЛюбознательный\t300\r\n"
                 "D_SCALE_FIELDS\tMARK_FROM\tMARK_TO\tOWNER_KIND\tDESCRIPTION\tCOLOR\r\n"
                 "D_SCALE\t0\t10\t0\tнорма\t1\r\n"
                 "D_CRIT_FIELDS\tTITLE\tORDER_POSITION\r\n"
                 "D_CRIT\tВопросы\t\r\n"
                 "D_QUALITY_FIELDS\tTITLE\tORDER_POSITION\r\n"
                 "D_QUALITY\tАктивный\t\r\n");

        // The nested control in Controls is not written; the level's text is only its own header
        // and line.
        TQmControl level;
        level.SetAsString(Title, "Начало года");
        level.SetAsString("DESCRIPTION", "сентябрь");
        level.SetAsInteger("ORDER_POSITION", 100);
        level.Controls.Add(std::make_unique<TQmControl>())->SetAsString(Title, "Неделя 1");
        QCOMPARE(level.GetClipboardText(false),
                 "D_CONTROL_FIELDS\tTITLE\tDESCRIPTION\tORDER_POSITION\r\n"
                 "D_CONTROL\tНачало года\tсентябрь\t100\r\n");
    }

    void copySuffixOnTheTopTitleOnly()
    {
        TQmQuality quality;
        quality.SetAsString(Title, "X");
        auto* crit = quality.Crits.Add(std::make_unique<TQmCrit>());
        crit->SetAsString(Title, "X");
        auto* quest = AddQuest(crit->Quests, "X", 100);
        AddAnswer(*quest, "X", 1, 100, false);
        // Copied on its own before: the quality still writes it as no copy.
        crit->GetClipboardText(true);

        // The crit was copied on its own earlier, yet inside the quality only the top title gets
        // the suffix. The stored title stays X, a second call gives the same text, and false gives
        // no suffix.
        const QString text = quality.GetClipboardText(true);
        QCOMPARE(ValueLines(text, "D_QUALITY"), QStringList{"D_QUALITY\tX (копия)\t"});
        QCOMPARE(ValueLines(text, "D_CRIT"), QStringList{"D_CRIT\tX\t"});
        QCOMPARE(ValueLines(text, "D_QUEST"), QStringList{"D_QUEST\tX\t100\t\t\t"});
        QCOMPARE(ValueLines(text, "D_QUEST_ANSWER"),
                 QStringList{"D_QUEST_ANSWER\tX\t1\t100\t\t0\t"});
        QCOMPARE(quality.GetAsString(Title), "X");
        QCOMPARE(quality.GetClipboardText(true), text);
        QCOMPARE(ValueLines(quality.GetClipboardText(false), "D_QUALITY"),
                 QStringList{"D_QUALITY\tX\t"});

        // Only TITLE takes the suffix (its name in any case).
        TQmControl level;
        level.SetAsString(Title, "T");
        level.SetAsString("DESCRIPTION", "D");
        // FAsCopy is set directly here. The lower-case "title" still takes the suffix, while
        // DESCRIPTION does not.
        level.FAsCopy = true;
        QCOMPARE(level.GetFieldText("title", false), "T (копия)");
        QCOMPARE(level.GetFieldText("DESCRIPTION", false), "D");
    }

    // The rows cover no bytes, bytes with CR, LF, TAB, quote and '=', a saved rich-text document,
    // and 100000 bytes. Because 131 is odd, (i * 131) % 256 runs through every byte value in each
    // 256 steps.
    void documentFieldIsBase64OfTheStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTextDocument doc;
        doc.setHtml("<p><b>Задание</b> с <i>оформлением</i></p><p>\"второй\"\tабзац</p>");
        QByteArray large;
        for (int i = 0; i < 100000; ++i)
            large.append(static_cast<char>((i * 131) % 256));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary") << QByteArray("\x00\r\n\t\"=", 6);
        QTest::newRow("document") << QmRichSaveDocument(doc);
        QTest::newRow("large") << large;
    }

    // The field must decode strictly back to the bytes and hold no CR, LF or quote, so it is never
    // enclosed or broken. It must be empty only for empty bytes. In the values line it comes last,
    // after five empty fields; even the unset CHECKED is written empty there.
    void documentFieldIsBase64OfTheStream()
    {
        QFETCH(QByteArray, bytes);
        TQmQuestAnswer answer;
        answer.Stream("RV_TITLE")->SetBytes(bytes);
        const QString field = answer.GetFieldText("RV_TITLE", true);
        QCOMPARE(QByteArray::fromBase64(field.toLatin1(), QByteArray::AbortOnBase64DecodingErrors),
                 bytes);
        QVERIFY(!field.contains(u'\r') && !field.contains(u'\n') && !field.contains(u'"'));
        QCOMPARE(field.isEmpty(), bytes.isEmpty());
        QCOMPARE(answer.GetValuesLine(), "D_QUEST_ANSWER\t\t\t\t\t\t" + field);
    }

    // After Delete the quest has no RV_PROFILE_TITLE stream. Writing the field gives an empty text
    // and attaches a new stream, which is present afterwards.
    void missingDocumentIsWrittenEmptyAndAttached()
    {
        TQmQuest quest;
        quest.Delete("RV_PROFILE_TITLE");
        QVERIFY(!quest.GetStream("RV_PROFILE_TITLE"));
        QCOMPARE(quest.GetFieldText("RV_PROFILE_TITLE", true), QString());
        QVERIFY(quest.GetStream("RV_PROFILE_TITLE"));
    }
};

QM_TEST_MAIN(TestObjectsClipboard)
#include "tst_uObjectsClipboard.moc"
