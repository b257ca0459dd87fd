// The generator base: the style table of the reports, a generated document
// saved and loaded back, the collection of checked objects, the reads of
// missing tasks and scales, and the lookup in the grade rows.

#include "foundation/uDBObjects.h"
#include "foundation/uQmSettings.h"
#include "platform/richtext/QmPrintSettings.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/uQmRVUtils.h"
#include "reports/uRVGenerators.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QTextBlock>
#include <QTextTable>

namespace {

// Field names shared by the helpers and tests below; the catalogue, profile and control objects
// are read and written through them.
const QString ID = QStringLiteral("ID");
const QString TITLE = QStringLiteral("TITLE");
const QString CHECKED = QStringLiteral("CHECKED");

// A small report: a heading, an empty line and a table with the report table
// look, its header row coloured, a row appended after the table went in, a
// cell in a coloured variant of a style and two cells merged.
class TSampleGenerator : public TRVGenerator
{
public:
    // Passed to Prologue on each run; std::nullopt leaves the printer orientation as it stands,
    // which GeneratedDocumentSavedAndLoaded checks.
    std::optional<QPageLayout::Orientation> Orientation = QPageLayout::Landscape;

    bool Generate() override
    {
        Prologue(Orientation);
        // Text style 13 with paragraph style 1, which the loaded document shows centred.
        Editor().AddParagraph(QStringLiteral("Список детей"), 13, 1);
        Editor().AddParagraph(QString(), 8, 1);
        // The caret is moved to the end so the table goes in after the two paragraphs.
        MoveCaretToEnd(Editor());
        // Starts with the heading row alone; the data row is appended after the table is in the
        // document.
        TQmRichTable& table = Editor().CreateTable(1, 3);
        table.SetHeadingRowCount(1);
        SetupReportTable(table);
        // Widths 30 and 200 are pixels; -20 is a percentage that shows up as a 20% column
        // constraint after loading.
        SetTableCell(table, 0, 0, QStringLiteral("№"), 6, 3, 3, 30, QmBtnFaceColor,
                     TQmCellVAlign::Top);
        SetTableCell(table, 0, 1, QStringLiteral("Фамилия\nимя"), 6, 3, 1, 200, QmBtnFaceColor,
                     TQmCellVAlign::Top);
        SetTableCell(table, 0, 2, QStringLiteral("Уровень"), 6, 3, 1, -20, QmBtnFaceColor,
                     TQmCellVAlign::Top);
        // -100 gives the whole table a width of 100%.
        table.SetBestWidth(-100);
        Editor().InsertTable(table);
        // Rows appended after insertion reach the inserted table too: the loaded table has 2 rows.
        table.AppendRows(1);
        SetTableCell(table, 1, 0, QStringLiteral("1"), 8, 1, 1, 0, QmWhiteColor,
                     TQmCellVAlign::Top);
        // Red on style 8 adds one coloured variant to the sheet, taking the text styles from 16 to
        // 17.
        SetTableCellFontColor(table, Style(), 1, 1, QStringLiteral("Иванов Пётр"), 8, 0, 0, 0,
                              QmWhiteColor, QColor(255, 0, 0), TQmCellVAlign::Middle);
        // Joins cells (1,1) and (1,2): after loading, cellAt(1, 2) reports column 1 and the cell
        // has a span of 2.
        table.MergeCells(1, 1, 2, 1);
        return true;
    }
};

// A generator with nothing to build, for the style sheet alone.
class TEmptyGenerator : public TRVGenerator
{
public:
    // Builds nothing and returns false; tests use it for its style sheet and its editor, filled by
    // hand.
    bool Generate() override { return false; }
};

// Puts a settings record in place of the user settings while it lives.
class TUserSettings
{
public:
    // Keeps the current global settings pointer and points it at Settings; the destructor puts the
    // old one back, so nested instances unwind in reverse order.
    TUserSettings() : m_previous(UserSettings) { UserSettings = &Settings; }
    ~TUserSettings() { UserSettings = m_previous; }
    // A member is destroyed after the destructor's body runs, so the global pointer is restored
    // before Settings goes away.
    TQmObject Settings;

private:
    TQmObject* m_previous;
};

// Adds a new T to the list, which takes ownership, sets its title and checked flag, and returns
// the list-owned pointer so children can be added to it.
template <class T> T* Child(TQmTypedList<T>& List, const QString& Title, bool Checked)
{
    T* object = List.Add(std::make_unique<T>());
    object->SetAsString(TITLE, Title);
    object->SetAsBoolean(CHECKED, Checked);
    return object;
}

// The titles in list order, for comparing collected lists.
QStringList Titles(const TQmObjectList& List)
{
    QStringList titles;
    for (const TQmObject* object : List)
        titles.append(object->GetAsString(TITLE));
    return titles;
}

// A catalogue of one quality (id 1) with two criteria:
//   crit 11: tasks 111 (answers 0 and Mark1), 112 (answer 1); scale 1
//   crit 12: task 121 (answer Mark2); scale 2, 3
// and a scale of the quality (gradations 4 and 5).
void FillCatalogue(double Mark1, double Mark2)
{
    // The chain adds each answer to the task before it, each task to the criterion before it and
    // each criterion to the quality before it, as laid out above. Mark1 and Mark2 are the two
    // marks the tests vary.
    TQmTestCatalogue()
        .Section(1, "Раздел", 100)
        .Quality(1, "Качество", 100)
        .QualityScale(4, 0, 1, "")
        .QualityScale(5, 1, 2, "")
        .Crit(11, "Критерий 11", 100)
        .CritScale(1, 0, 3, "")
        .Quest(111, "З1", 100)
        .Answer(1111, "а", 0)
        .Answer(1112, "б", Mark1)
        .Quest(112, "З2", 200)
        .Answer(1121, "в", 1)
        .Crit(12, "Критерий 12", 200)
        .CritScale(2, 0, 1, "")
        .CritScale(3, 1, 2, "")
        .Quest(121, "З3", 100)
        .Answer(1211, "г", Mark2);
}

// The quality as the catalogue read leaves it: criteria without tasks.
std::unique_ptr<TQmSectionList> ReadCatalogue()
{
    // Gives null when the read fails; callers check this before use.
    auto sections = std::make_unique<TQmSectionList>();
    if (!TDBSectionsReadCmd::Execute(sections.get(), nullptr))
        return nullptr;
    return sections;
}

// Sums the tasks over every criterion: 0 before the tasks are read, and 3 once all of this
// catalogue's tasks are in.
int QuestCount(const TQmQuality& Quality)
{
    int count = 0;
    for (const TQmCrit* crit : Quality.Crits)
        count += crit->Quests.Count();
    return count;
}

// Grade rows as the grade query gives them.
void AddRow(TQmObjectList& Rows, const QString& Profile, const QString& Crit, const QString& Ctrl,
            double Grade)
{
    // Rows are added grouped by profile and then by criterion, the order the group searches of
    // GradeLookup walk.
    TQmObject* row = Rows.Add(std::make_unique<TQmObject>());
    row->SetAsString(QStringLiteral("PROFILE"), Profile);
    row->SetAsString(QStringLiteral("CRIT"), Crit);
    row->SetAsString(QStringLiteral("CTRL"), Ctrl);
    row->SetAsFloat(QStringLiteral("GRADE"), Grade);
}

// An object whose ID holds the key that the finder compares a row field with.
std::unique_ptr<TQmObject> WithId(const QString& Id)
{
    auto object = std::make_unique<TQmObject>();
    object->SetAsString(ID, Id);
    return object;
}

} // namespace

class TestRVGenerators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The text styles 6 to 15 that AddStyles adds, each with its name, point size and letters for
    // bold, italic and underline.
    void ReportStyles_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("look"); // b, i, u
        QTest::newRow("6") << 6 << "Header" << 11 << "b";
        QTest::newRow("7") << 7 << "Header small" << 10 << "b";
        QTest::newRow("8") << 8 << "Normal text" << 11 << "";
        QTest::newRow("9") << 9 << "Normal text bold" << 12 << "b";
        QTest::newRow("10") << 10 << "Plan Phase" << 12 << "b";
        QTest::newRow("11") << 11 << "Plan Theme" << 11 << "b";
        QTest::newRow("12") << 12 << "Normal text italic" << 12 << "i";
        QTest::newRow("13") << 13 << "Section" << 14 << "";
        QTest::newRow("14") << 14 << "Normal text it,bld" << 12 << "bi";
        QTest::newRow("15") << 15 << "Comment section" << 12 << "biu";
    }
    void ReportStyles()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(QString, look);

        // Generate is never called; AddStyles alone fills the sheet.
        TEmptyGenerator generator;
        generator.AddStyles();
        const TQmTextStyle& style = generator.Style().TextStyle(index);
        QCOMPARE(style.StyleName, name);
        QCOMPARE(style.FontName, QStringLiteral("Times New Roman"));
        QCOMPARE(style.Size, size);
        QCOMPARE(style.Bold, look.contains(QLatin1Char('b')));
        QCOMPARE(style.Italic, look.contains(QLatin1Char('i')));
        QCOMPARE(style.Underline, look.contains(QLatin1Char('u')));
        QVERIFY(!style.Color.isValid()); // the default text colour
    }

    void StyleCountsAndColouredStyles()
    {
        TEmptyGenerator generator;
        TQmStyleSheet& sheet = generator.Style();
        // The default styles end at text style 5 and paragraph style 1, so ResetStyles(-1, -1)
        // keeps 6 text and 2 paragraph styles.
        QCOMPARE(generator.LastDefaultTextStyle, 5);
        QCOMPARE(generator.LastDefaultParaStyle, 1);
        generator.ResetStyles(-1, -1);
        QCOMPARE(QPair(sheet.TextStyleCount(), sheet.ParaStyleCount()), QPair(6, 2));
        // AddStyles adds 10 text styles (6 to 15) and 4 paragraph styles (2 to 5), giving 16 and
        // 6.
        generator.AddStyles();
        QCOMPARE(QPair(sheet.TextStyleCount(), sheet.ParaStyleCount()), QPair(16, 6));
        const QList<Qt::Alignment> alignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignJustify,
                                              Qt::AlignRight};
        for (int i = 0; i < alignments.size(); ++i) {
            // Paragraph styles 2 to 5 align left, centred, justified and right, and each keeps its
            // lines together.
            QCOMPARE(sheet.ParaStyle(2 + i).Alignment, alignments.at(i));
            QVERIFY(sheet.ParaStyle(2 + i).KeepLinesTogether);
        }

        // A coloured variant is added once and found again; style 0 keeps its colour.
        TQmRichTable& table = generator.Editor().CreateTable(2, 2);
        const QColor red(255, 0, 0);
        // Red on style 8 adds variant 16 (count 17), and the same red again finds it (still 17).
        // Blue adds another (18). Red on style 0 adds nothing, since style 0 keeps its own colour
        // (still 18).
        SetTableCellFontColor(table, sheet, 0, 0, QStringLiteral("2,5"), 8, 1, 1, 0, QmWhiteColor,
                              red, TQmCellVAlign::Top);
        QCOMPARE(sheet.TextStyleCount(), 17);
        SetTableCellFontColor(table, sheet, 0, 1, QStringLiteral("3"), 8, 1, 1, 0, QmWhiteColor,
                              red, TQmCellVAlign::Top);
        QCOMPARE(sheet.TextStyleCount(), 17);
        // The variant holds the colour as given.
        TQmTextStyle expected = sheet.TextStyle(8);
        expected.Color = red;
        QCOMPARE(sheet.TextStyle(16), expected);
        SetTableCellFontColor(table, sheet, 1, 0, QStringLiteral("4"), 8, 1, 1, 0, QmWhiteColor,
                              QColor(0, 0, 255), TQmCellVAlign::Top);
        QCOMPARE(sheet.TextStyleCount(), 18);
        SetTableCellFontColor(table, sheet, 1, 1, QStringLiteral("5"), 0, 1, 1, 0, QmWhiteColor,
                              red, TQmCellVAlign::Top);
        QCOMPARE(sheet.TextStyleCount(), 18);
        QVERIFY(generator.Editor().InsertTable(table));
        // Reads the format of the first text run in a cell of the inserted table.
        const auto runFormat = [&](int Row, int Col) {
            return table.Inserted()
                ->cellAt(Row, Col)
                .firstCursorPosition()
                .block()
                .begin()
                .fragment()
                .charFormat();
        };
        QCOMPARE(runFormat(0, 1).intProperty(QmRichProperty::TextStyleNo), 16);
        QCOMPARE(runFormat(0, 1).foreground().color(), expected.Color);
        // The cell written in style 0 keeps style 0 rather than taking a variant.
        QCOMPARE(runFormat(1, 1).intProperty(QmRichProperty::TextStyleNo), 0);

        // A table of another document's sheet is refused.
        TEmptyGenerator other;
        // The sheet passed must be the one of the table's document; another generator's sheet
        // makes the call throw EQmError.
        QVERIFY_THROWS_EXCEPTION(EQmError,
                                 SetTableCellFontColor(table, other.Style(), 0, 0, QString(), 8, 1,
                                                       1, 0, QColor(), red, TQmCellVAlign::Top));

        // ResetStyles(10, 3) keeps text styles 0 to 10 and paragraph styles 0 to 3, that is 11 and
        // 4; resetting to -1 goes back to the 6 and 2 defaults.
        generator.ResetStyles(10, 3);
        QCOMPARE(QPair(sheet.TextStyleCount(), sheet.ParaStyleCount()), QPair(11, 4));
        generator.ResetStyles(-1, -1);
        QCOMPARE(QPair(sheet.TextStyleCount(), sheet.ParaStyleCount()), QPair(6, 2));
    }

    // Saving a report keeps its titles with what follows them on pages: a
    // paragraph written wholly in a title style, and the last paragraph with
    // text before a table; body text and empty lines are not marked.
    void TitlesKeptWithWhatFollows()
    {
        TEmptyGenerator generator;
        // Reset and then AddStyles, so the paragraphs below can use the report styles.
        generator.ResetStyles(-1, -1);
        generator.AddStyles();
        TQmRichDocument& doc = generator.Editor();
        doc.AddParagraph(QStringLiteral("Сводная таблица"), 13, 1); // title
        doc.AddParagraph(QString(), 8, 1);
        doc.AddParagraph(QStringLiteral("Текст отчёта"), 8, 0);
        doc.AddParagraph(QStringLiteral("1. Качество"), 9, 0);    // title
        doc.AddParagraph(QStringLiteral("Шкала критерия"), 8, 0); // before the table
        // This empty line between the paragraph and the table does not stop "Шкала критерия" from
        // counting as the last text before the table.
        doc.AddParagraph(QString(), 8, 1);
        TQmRichTable& table = doc.CreateTable(1, 1);
        // The cell uses style 6, like the kept "Обозначения:" below, yet it is not in the list:
        // paragraphs inside the table are not marked.
        SetTableCell(table, 0, 0, QStringLiteral("Д1"), 6, 3, 3, 0, QmBtnFaceColor,
                     TQmCellVAlign::Top);
        MoveCaretToEnd(doc);
        doc.InsertTable(table);
        doc.AddParagraph(QStringLiteral("Обозначения:"), 6, 0); // title
        doc.AddParagraph(QStringLiteral("Д1 - "), 8, 0);
        doc.AddParagraph(QStringLiteral("начало"), 12, -1); // mixed styles

        TQmMemoryStream stream;
        // The marks are set when the generator saves, so they are read from the loaded copy.
        generator.SaveToStream(stream);
        TQmRichDocument loaded;
        QVERIFY(loaded.LoadFromStream(stream.Bytes()));
        QStringList kept;
        // Block iteration covers every block of the document, table cells included.
        for (QTextBlock block = loaded.Document().begin(); block.isValid(); block = block.next())
            if (block.blockFormat().boolProperty(QmRichProperty::KeepWithNext))
                kept << block.text();
        QCOMPARE(kept,
                 (QStringList{"Сводная таблица", "1. Качество", "Шкала критерия", "Обозначения:"}));
    }

    void GeneratedDocumentSavedAndLoaded()
    {
        // Starts from portrait, so the landscape check below shows that Prologue applied the
        // generator's orientation.
        QmPrintSettings().SetOrientation(QPageLayout::Portrait);
        TSampleGenerator generator;
        QVERIFY(generator.Generate());
        QVERIFY(QmPrintSettings().IsLandscape());
        // The 16 report styles plus the red variant of style 8.
        QCOMPARE(generator.Style().TextStyleCount(), 17);

        // Prefilled; the signature at the start and the position at the end show that saving
        // replaces these bytes instead of writing after them.
        TQmMemoryStream stream(QByteArray("what was there before"));
        generator.SaveToStream(stream);
        QVERIFY(stream.Bytes().startsWith(QmRichStreamSignature));
        QCOMPARE(stream.Position(), stream.Size());

        TQmRichDocument loaded;
        QVERIFY(loaded.LoadFromStream(stream.Bytes()));
        // Saving the loaded copy again gives the same dump, so nothing is lost on the round trip.
        QCOMPARE(QmRichDump(loaded.SaveToStream()), QmRichDump(stream.Bytes()));

        // The dump stands for the report as built.
        QTextDocument& doc = loaded.Document();
        QCOMPARE(doc.begin().text(), QStringLiteral("Список детей"));
        QCOMPARE(doc.begin().blockFormat().alignment(), Qt::AlignHCenter);
        QTextTable* table = nullptr;
        // Takes the first child frame that is a table.
        for (QTextFrame* frame : doc.rootFrame()->childFrames())
            table = table ? table : qobject_cast<QTextTable*>(frame);
        QVERIFY(table);
        QCOMPARE(QPair(table->rows(), table->columns()), QPair(2, 3));
        QCOMPARE(table->format().headerRowCount(), 1);
        QVERIFY(table->format().borderCollapse());
        // The -100 and -20 best widths became percentage lengths.
        QCOMPARE(table->format().width(), QTextLength(QTextLength::PercentageLength, 100));
        QCOMPARE(table->format().columnWidthConstraints().at(2),
                 QTextLength(QTextLength::PercentageLength, 20));
        QCOMPARE(table->cellAt(0, 1).format().background().color(), QmBtnFaceColor);
        QCOMPARE(table->cellAt(0, 1).lastCursorPosition().block().text(), QStringLiteral("имя"));
        // Both checks follow from the merge at (1,1): the cell at column 2 is the merged cell that
        // starts at column 1.
        QCOMPARE(table->cellAt(1, 2).column(), 1);
        QCOMPARE(table->cellAt(1, 1).columnSpan(), 2);
        const QTextCharFormat name =
            table->cellAt(1, 1).firstCursorPosition().block().begin().fragment().charFormat();
        // The name in the colour given, even one that reads poorly on white.
        QCOMPARE(name.foreground().color(), QColor(255, 0, 0));
        // 11 points is the size of style 8, the style the red variant copies.
        QCOMPARE(name.fontPointSize(), 11.0);

        // A second run starts from an empty document and the reset style sheet.
        QVERIFY(generator.Generate());
        QCOMPARE(generator.Style().TextStyleCount(), 17);
        TQmMemoryStream again;
        generator.SaveToStream(again);
        QCOMPARE(QmRichDump(again.Bytes()), QmRichDump(stream.Bytes()));

        // Without an orientation (the catalogue cards) the one that stands
        // is left as it is.
        generator.Orientation = std::nullopt;
        QVERIFY(generator.Generate());
        QVERIFY(QmPrintSettings().IsLandscape());
        // With no orientation given, the following Generate leaves portrait as it is.
        QmPrintSettings().SetOrientation(QPageLayout::Portrait);
        QVERIFY(generator.Generate());
        QVERIFY(!QmPrintSettings().IsLandscape());
    }

    // A document kept in a rich-text field goes to the database through the
    // blob codec, comes back with the tasks a report reads and goes into a
    // report unchanged.
    void StoredFieldDocumentGoesIntoReport()
    {
        // Installed first, so the saves and reads of the rich-text field below go through it.
        InstallBlobCodec();
        TQmTestDatabase db;
        FillCatalogue(2, 3);
        TQmRichDocument title;
        title.AddParagraph(QStringLiteral("Назови "), 0, 0);
        title.AddParagraph(QStringLiteral("цвета"), 3, -1);
        TQmRichTable& table = title.CreateTable(1, 2);
        SetTableCell(table, 0, 0, QStringLiteral("красный"), 0, 1, 0, 0, QColor(255, 0, 0),
                     TQmCellVAlign::Middle);
        title.MoveCaretToEnd();
        title.InsertTable(table);
        // The bytes the report must reproduce.
        const QByteArray stored = title.SaveToStream();
        // The stored task, read and given the document.
        TQmQuest quest;
        quest.SetAsInteger(ID, 111);
        // Reading task 111 fills its fields from the catalogue; CRIT_ID 11 comes from
        // FillCatalogue.
        QVERIFY(TDBQuestReadCmd::Execute(&quest, nullptr));
        QCOMPARE(quest.GetAsInteger(QStringLiteral("CRIT_ID")), 11);
        // The document goes into the task's RV_TITLE stream and is saved with the task.
        quest.Stream(QStringLiteral("RV_TITLE"))->SetBytes(stored);
        QVERIFY(TDBQuestSaveCmd::Execute(&quest, nullptr));

        TQmCrit crit;
        crit.SetAsInteger(ID, 11);
        // A fresh criterion with only its id: EnsureCritQuests reads its tasks, and the stored
        // document comes in among their fields.
        TGeneratorUtils::EnsureCritQuests(crit);
        TQmQuest* read = crit.Quests.FindByValue(ID, QStringLiteral("111"));
        QVERIFY(read);
        TEmptyGenerator generator;
        // Inserting at 0 into the generator's empty editor returns 3, the three items of the
        // stored document, by the index-plus-items result of InsertRVFStream.
        QCOMPARE(
            InsertRVFStream(generator.Editor(), 0, read->GetStream(QStringLiteral("RV_TITLE"))), 3);
        QCOMPARE(QmRichDump(generator.Editor().SaveToStream()), QmRichDump(stored));
    }

    void EnsureReadsOnlyWhatIsMissing()
    {
        TQmTestDatabase db;
        FillCatalogue(2, 3);
        const auto sections = ReadCatalogue();
        QVERIFY(sections);
        TQmQuality* quality = sections->First()->Qualities.First();
        TQmCrit* crit = quality->Crits.First();
        // The catalogue read leaves both the tasks and the scales to be read later.
        QCOMPARE(crit->Quests.Count(), 0);
        QCOMPARE(crit->Scales.Count(), 0);

        TGeneratorUtils::EnsureCritQuests(*crit);
        // The two tasks of criterion 11 come in with 2 + 1 answers; the scales are not read with
        // them.
        QCOMPARE(crit->Quests.Count(), 2);
        QCOMPARE(crit->Quests.First()->Answers.Count() + crit->Quests.Last()->Answers.Count(), 3);
        QCOMPARE(crit->Scales.Count(), 0);
        QVERIFY(crit->GetAsBoolean(QStringLiteral("READ_QUESTS")));
        // READ_QUESTS is set, so a second call reads nothing and the count stays 2.
        TGeneratorUtils::EnsureCritQuests(*crit);
        QCOMPARE(crit->Quests.Count(), 2);

        // The scale is read; the tasks already there are not read again and
        // the read keys stay as they were.
        TGeneratorUtils::EnsureCritScales(*crit);
        QCOMPARE(crit->Scales.Count(), 1);
        QCOMPARE(crit->Quests.Count(), 2);
        QVERIFY(crit->GetAsBoolean(QStringLiteral("READ_QUESTS")));
        QVERIFY(crit->GetAsBoolean(QStringLiteral("READ_SCALES")));
        TGeneratorUtils::EnsureCritScales(*crit);
        QCOMPARE(crit->Scales.Count(), 1);

        // The quality's scale read again, its criteria not.
        QCOMPARE(quality->Scales.Count(), 2);
        // Cleared so that the call below has to read the two gradations back; the criteria count
        // stays 2.
        quality->Scales.Clear();
        TGeneratorUtils::EnsureQualityScales(*quality);
        QCOMPARE(quality->Scales.Count(), 2);
        QCOMPARE(quality->Crits.Count(), 2);
        QVERIFY(quality->GetAsBoolean(QStringLiteral("READ_CRITS")));
        TGeneratorUtils::EnsureQualityScales(*quality);
        QCOMPARE(quality->Scales.Count(), 2);
    }

    // The list form reads only the criteria without tasks, each once, and
    // leaves items of other classes alone.
    void EnsureForAListReadsEachMissingCritOnce()
    {
        TQmTestDatabase db;
        FillCatalogue(2, 3);
        const auto sections = ReadCatalogue();
        QVERIFY(sections);
        TQmQuality* quality = sections->First()->Qualities.First();
        TQmCrit* first = quality->Crits.First();
        TQmCrit* second = quality->Crits.Last();
        // The first criterion already holds a task (999, not in the database), so it counts as
        // read and keeps that task alone.
        first->Quests.Add(std::make_unique<TQmQuest>())->SetAsInteger(ID, 999);
        // false makes a list that does not own its items; they belong to the sections.
        TQmObjectList list(false);
        // The second criterion is listed twice and the quality once; the checks show a single read
        // of the second criterion and none for the quality.
        for (TQmObject* item : std::initializer_list<TQmObject*>{first, second, second, quality})
            list.Add(item);

        QVERIFY(TGeneratorUtils::EnsureCritsQuests(list));
        QCOMPARE(first->Quests.Count(), 1);
        QCOMPARE(first->Quests.First()->GetAsInteger(ID), 999);
        QCOMPARE(second->Quests.Count(), 1);
        QCOMPARE(second->Quests.First()->GetAsInteger(ID), 121);
        QCOMPARE(second->Quests.First()->Answers.Count(), 1);
        // 3.0 is Mark2 of FillCatalogue(2, 3).
        QCOMPARE(second->Quests.First()->Answers.First()->GetAsFloat(QStringLiteral("MARK")), 3.0);
        QCOMPARE(second->Scales.Count(), 0);
        QVERIFY(second->GetAsBoolean(QStringLiteral("READ_QUESTS")));
        // Only the tasks are read; READ_SCALES stays unset.
        QVERIFY(!second->GetAsBoolean(QStringLiteral("READ_SCALES")));
        QCOMPARE(quality->Crits.Count(), 2);
        QCOMPARE(quality->Scales.Count(), 2);
    }

    // The expected value is the largest answer mark over both criteria. With marks 0, 2 and 1 in
    // crit 11 and 4.5 in crit 12, it is 4.5; with 7 in place of 2, it is 7. The last row expects 1
    // when every mark of the catalogue is zero.
    void QualityMaxMark_data()
    {
        QTest::addColumn<double>("mark1");
        QTest::addColumn<double>("mark2");
        QTest::addColumn<double>("expected");
        QTest::newRow("largest in the second crit") << 2.0 << 4.5 << 4.5;
        QTest::newRow("largest in the first crit") << 7.0 << 4.5 << 7.0;
        QTest::newRow("every mark 0") << 0.0 << 0.0 << 1.0;
    }
    void QualityMaxMark()
    {
        QFETCH(double, mark1);
        QFETCH(double, mark2);
        QFETCH(double, expected);
        TQmTestDatabase db;
        FillCatalogue(mark1, mark2);
        // Sets every answer mark to 0, answer 1121's fixed mark of 1 included, so the last row
        // runs on an all-zero catalogue.
        if (expected == 1.0)
            db.Exec(QStringLiteral("UPDATE d_quest_answer SET mark = 0"));
        const auto sections = ReadCatalogue();
        QVERIFY(sections);
        TQmQuality* quality = sections->First()->Qualities.First();
        // Checked or not, every criterion counts; the tasks are read first.
        quality->Crits.First()->SetAsBoolean(CHECKED, false);
        // The catalogue read leaves no tasks; QualityMaxMark reads all three itself.
        QCOMPARE(QuestCount(*quality), 0);
        QCOMPARE(TGeneratorUtils::QualityMaxMark(*quality), expected);
        QCOMPARE(QuestCount(*quality), 3);
    }

    // Sections, qualities and criteria with checked flags, then groups and profiles; only what is
    // checked and lies under collected parents comes out.
    void CollectCheckedCatalogueAndProfiles()
    {
        TQmSectionList sections;
        TQmSection* s1 = Child(sections, QStringLiteral("Р1"), true);
        TQmQuality* q11 = Child(s1->Qualities, QStringLiteral("К11"), true);
        Child(q11->Crits, QStringLiteral("Кр111"), true);
        Child(q11->Crits, QStringLiteral("Кр112"), false);
        Child(q11->Crits, QStringLiteral("Кр113"), true);
        TQmQuality* q12 = Child(s1->Qualities, QStringLiteral("К12"), false);
        Child(q12->Crits, QStringLiteral("Кр121"), true);
        TQmSection* s2 = Child(sections, QStringLiteral("Р2"), false);
        TQmQuality* q21 = Child(s2->Qualities, QStringLiteral("К21"), true);
        Child(q21->Crits, QStringLiteral("Кр211"), true);
        TQmSection* s3 = Child(sections, QStringLiteral("Р3"), true);
        TQmQuality* q31 = Child(s3->Qualities, QStringLiteral("К31"), true);
        Child(q31->Crits, QStringLiteral("Кр311"), true);
        // A checked flag set as the string "true" does not count, so К31 and its criterion are
        // left out below.
        q31->SetAsString(CHECKED, QStringLiteral("true")); // not the integer 1

        TQmObjectList out(false);
        out.Add(static_cast<TQmObject*>(s2)); // what the caller had stays first
        // The output gains only К11: К12 is unchecked, К21 lies in the unchecked Р2 and К31 holds
        // the string flag.
        TGeneratorUtils::CollectCheckedQualities(sections, out);
        QCOMPARE(Titles(out), (QStringList{"Р2", "К11"}));
        TQmObjectList crits(false);
        // Кр112 is unchecked, and Кр121, Кр211 and Кр311 lie under a parent that is not collected.
        TGeneratorUtils::CollectCheckedCrits(sections, crits);
        QCOMPARE(Titles(crits), (QStringList{"Кр111", "Кр113"}));
        TQmObjectList ofQuality(false);
        // A single quality's checked criteria are collected even though К12 itself is unchecked.
        TGeneratorUtils::CollectQualityCheckedCrits(*q12, ofQuality);
        QCOMPARE(Titles(ofQuality), QStringList{"Кр121"});
        // Р1 and Р3 are the checked items of the top level; nested objects are not counted.
        QCOMPARE(TGeneratorUtils::CountChecked(sections), 2);
        QCOMPARE(TGeneratorUtils::CountChecked(q11->Crits), 2);

        TQmGroupList groups;
        TQmGroup* g1 = Child(groups, QStringLiteral("Г1"), true);
        Child(g1->Profiles, QStringLiteral("Иванов"), true);
        Child(g1->Profiles, QStringLiteral("Петров"), false);
        TQmGroup* g2 = Child(groups, QStringLiteral("Г2"), false);
        Child(g2->Profiles, QStringLiteral("Сидоров"), true);
        TQmGroup* g3 = Child(groups, QStringLiteral("Г3"), true);
        Child(g3->Profiles, QStringLiteral("Орлов"), true);
        TQmObjectList profiles(false);
        // Иванов is checked in a checked group; Петров is unchecked and Сидоров is in the
        // unchecked Г2.
        TGeneratorUtils::CollectCheckedProfiles(groups, profiles);
        QCOMPARE(Titles(profiles), (QStringList{"Иванов", "Орлов"}));

        // The lists of the caller must not own what they collect.
        TQmObjectList owning;
        // A default-constructed list, unlike the lists made with false above, makes the call throw
        // EQmError.
        QVERIFY_THROWS_EXCEPTION(EQmError, TGeneratorUtils::CollectCheckedProfiles(groups, owning));
    }

    // Without averages only checked levels with no child levels come out, each under checked
    // parents: 1.1, 1.3.1, 1.3.2, 2 and 4.2, while 3.1 lies under the unchecked 3. With AvgShow
    // each checked level that has children follows its last collected child: 1.3 after 1.3.2, 1
    // after 1.3, and 4 after 4.2.
    void CollectCheckedControls_data()
    {
        QTest::addColumn<bool>("avgShow");
        QTest::addColumn<QStringList>("levels");
        QTest::newRow("without averages")
            << false << QStringList{"1.1", "1.3.1", "1.3.2", "2", "4.2"};
        QTest::newRow("with averages")
            << true << QStringList{"1.1", "1.3.1", "1.3.2", "1.3", "1", "2", "4.2", "4"};
    }
    void CollectCheckedControls()
    {
        QFETCH(bool, avgShow);
        QFETCH(QStringList, levels);
        // 1 (checked): 1.1 (checked), 1.2, 1.3 (checked): 1.3.1, 1.3.2 (checked)
        // 2 (checked, no child levels); 3: 3.1 (checked, under an unchecked level)
        // 4 (checked): 4.1, 4.2 (checked)
        TQmControlList controls;
        // Adds a level under Parent in both ways: in that parent's list and through its Parent
        // pointer.
        const auto add = [](TQmControlList& List, TQmControl* Parent, const QString& Title,
                            bool Checked) {
            TQmControl* control = Child(List, Title, Checked);
            control->Parent = Parent;
            return control;
        };
        TQmControl* l1 = add(controls, nullptr, QStringLiteral("1"), true);
        add(l1->Controls, l1, QStringLiteral("1.1"), true);
        add(l1->Controls, l1, QStringLiteral("1.2"), false);
        TQmControl* l13 = add(l1->Controls, l1, QStringLiteral("1.3"), true);
        add(l13->Controls, l13, QStringLiteral("1.3.1"), true);
        add(l13->Controls, l13, QStringLiteral("1.3.2"), true);
        add(controls, nullptr, QStringLiteral("2"), true);
        TQmControl* l3 = add(controls, nullptr, QStringLiteral("3"), false);
        add(l3->Controls, l3, QStringLiteral("3.1"), true);
        TQmControl* l4 = add(controls, nullptr, QStringLiteral("4"), true);
        add(l4->Controls, l4, QStringLiteral("4.1"), false);
        add(l4->Controls, l4, QStringLiteral("4.2"), true);

        // Swaps in the test's settings record for the rest of the test, so CollectCheckedControls
        // reads AvgShow from it.
        TUserSettings settings;
        settings.Settings.SetAsBoolean(QStringLiteral("AvgShow"), avgShow);
        TQmObjectList out(false);
        TGeneratorUtils::CollectCheckedControls(controls, out);
        QCOMPARE(Titles(out), levels);
    }

    // Five rows, each with a grade of index + 1, grouped by child, then criterion, then level. The
    // lookup finds the child's first row, then the criterion within the child's rows, then the
    // level within the criterion's rows, giving -1 at any failed stage.
    void GradeLookup_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("crit");
        QTest::addColumn<QString>("ctrl");
        QTest::addColumn<int>("row");
        QTest::newRow("first child, second level") << "8"
                                                   << "111"
                                                   << "7" << 1;
        QTest::newRow("last row of a crit's rows") << "8"
                                                   << "112"
                                                   << "6" << 2;
        // Row 3 has level 7 and criterion 112 but belongs to child 9, so it is not found from
        // child 8's rows.
        QTest::newRow("a level the child has no grade on, the next child has") << "8"
                                                                               << "112"
                                                                               << "7" << -1;
        QTest::newRow("second child, rows of the same crit") << "9"
                                                             << "112"
                                                             << "7" << 3;
        QTest::newRow("last row") << "9"
                                  << "211"
                                  << "6" << 4;
        QTest::newRow("crit without rows for the child") << "9"
                                                         << "111"
                                                         << "6" << -1;
        QTest::newRow("child without rows") << "10"
                                            << "111"
                                            << "6" << -1;
    }
    void GradeLookup()
    {
        QFETCH(QString, profile);
        QFETCH(QString, crit);
        QFETCH(QString, ctrl);
        QFETCH(int, row);
        TQmObjectList rows;
        AddRow(rows, "8", "111", "6", 1);
        AddRow(rows, "8", "111", "7", 2);
        AddRow(rows, "8", "112", "6", 3);
        AddRow(rows, "9", "112", "7", 4);
        AddRow(rows, "9", "211", "6", 5);
        const TFindData find(&rows);
        const auto p = WithId(profile);
        const auto c = WithId(crit);
        const auto k = WithId(ctrl);

        int found = find.FindFirst(0, *p, QStringLiteral("PROFILE"), ID);
        // A failed stage leaves -1 and the later stages are skipped.
        if (found >= 0)
            found =
                find.FindInGroup(found, QStringLiteral("PROFILE"), QStringLiteral("CRIT"), ID, *c);
        if (found >= 0)
            found = find.FindInGroup(found, QStringLiteral("CRIT"), QStringLiteral("CTRL"), ID, *k);
        QCOMPARE(found, row);
        // Grades were set to index + 1, so the grade confirms the row found.
        if (row >= 0)
            QCOMPARE(rows.Items(found)->GetAsFloat(QStringLiteral("GRADE")),
                     static_cast<double>(row + 1));
    }

    void FindBounds()
    {
        TQmObjectList rows;
        AddRow(rows, "8", "111", "6", 1);
        AddRow(rows, "8", "112", "6", 2);
        AddRow(rows, "9", "111", "6", 3);
        const TFindData find(&rows);
        const auto p8 = WithId(QStringLiteral("8"));
        const auto c111 = WithId(QStringLiteral("111"));
        // The start row itself is searched: child 8 at row 1 is found there.
        QCOMPARE(find.FindFirst(1, *p8, QStringLiteral("PROFILE"), ID), 1);
        // The search only goes forward from the start: from row 2 no row of child 8 remains.
        QCOMPARE(find.FindFirst(2, *p8, QStringLiteral("PROFILE"), ID), -1);
        QCOMPARE(find.FindFirst(2, *c111, QStringLiteral("CRIT"), ID), 2);
        // A group started on its last row looks at that row only.
        QCOMPARE(find.FindInGroup(1, QStringLiteral("PROFILE"), QStringLiteral("CRIT"), ID, *c111),
                 -1);
        // A start past the last row (3 with 3 rows) and a start of -1 both give -1.
        QCOMPARE(find.FindInGroup(3, QStringLiteral("PROFILE"), QStringLiteral("CRIT"), ID, *c111),
                 -1);
        QCOMPARE(find.FindInGroup(-1, QStringLiteral("PROFILE"), QStringLiteral("CRIT"), ID, *c111),
                 -1);
        // A finder with no rows gives -1.
        const TFindData none(nullptr);
        QCOMPARE(none.FindFirst(0, *p8, QStringLiteral("PROFILE"), ID), -1);
    }
};

QM_TEST_MAIN(TestRVGenerators)
#include "tst_uRVGenerators.moc"
