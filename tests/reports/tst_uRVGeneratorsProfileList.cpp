// The list of a group's children on a fixture database: the rows of the
// ticked children in the order of their last names (case ignored), numbered
// without gaps, and the columns of the flags set on the group, with the
// values stored in the database; the whole document against one built by
// hand.

#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmSettings.h"
#include "foundation/uQmTerms.h"
#include "platform/richtext/QmRichStream.h"
#include "reports/generators/uRVGeneratorsProfileList.h"
#include "reports/uQmRVUtils.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

namespace {

using TRows = QList<QStringList>;

const QString CHECKED = QStringLiteral("CHECKED");

const QString Flags[] = {
    QStringLiteral("PRINT_PROFILE_LAST_NAME"),   QStringLiteral("PRINT_PROFILE_FIRST_NAME"),
    QStringLiteral("PRINT_PROFILE_MIDDLE_NAME"), QStringLiteral("PRINT_PROFILE_BORN"),
    QStringLiteral("PRINT_PROFILE_SECRET_KEY"),  QStringLiteral("PRINT_PROFILE_INFO"),
    QStringLiteral("PRINT_PROFILE_ID")};

// Settings and terms from a program INI in the test's application folder.
class TTerms
{
public:
    explicit TTerms(const QString& LastName = QStringLiteral("Фамилия"))
    {
        Folder.WriteFile(QStringLiteral("diagnostika.ini"),
                         QStringLiteral("[Terminus]\nProfiles=Список детей\nLastName=") + LastName +
                             QStringLiteral("\nFirstName=Имя\nMiddleName=Отчество\n"
                                            "Birthday=Дата рождения\nSecretKey=Пароль\n"
                                            "ProfileInfo=Дополнительная информация\n"
                                            "ProfileID=Код\n"));
        InitQmSettings();
        InitQmTerms();
    }
    ~TTerms()
    {
        FinalizeQmTerms();
        FinalizeQmSettings();
    }
    TQmTestAppFolder Folder;
};

// Group 1 with four children, stored against the order of their names:
//   1 Волков Егор Павлович, born 17.09.2018, password 4711, two lines of info
//   2 абрамова Анна, the birth date the program stores for none
//   3 Абрамов Борис, born 09.01.2019
//   4 Борисова Вера Ильинична, the same
void BuildGroup(const TQmTestDatabase& Db)
{
    Db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'Солнышко')");
    Db.Exec("INSERT INTO d_profile (idp, last_name, first_name, middle_name, born, secret_key, "
            "info) VALUES (1, 'Волков', 'Егор', 'Павлович', '2018-09-17', '4711', :info)",
            {QStringLiteral("Любит рисовать\r\nбоится высоты")});
    Db.Exec("INSERT INTO d_profile (idp, last_name, first_name, born) "
            "VALUES (2, 'абрамова', 'Анна', '0100-01-01')");
    Db.Exec("INSERT INTO d_profile (idp, last_name, first_name, born) "
            "VALUES (3, 'Абрамов', 'Борис', '2019-01-09')");
    Db.Exec("INSERT INTO d_profile (idp, last_name, first_name, middle_name, born) "
            "VALUES (4, 'Борисова', 'Вера', 'Ильинична', '0100-01-01')");
    for (int id = 1; id <= 4; ++id)
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, :p)", {id});
}

std::unique_ptr<TQmGroup> ReadGroup()
{
    auto group = std::make_unique<TQmGroup>();
    group->SetAsInteger(QStringLiteral("ID"), 1);
    group->SetAsBoolean(QStringLiteral("READ_PROFILES"), true);
    TDBGroupReadCmd::Execute(group.get());
    return group;
}

// Ticks the children whose "ID" is listed ("1") and unticks the others ("0").
void Tick(TQmGroup& Group, const QStringList& Ids)
{
    for (TQmProfile* child : Group.Profiles)
        child->SetAsString(CHECKED, Ids.contains(child->GetAsString(QStringLiteral("ID")))
                                        ? QStringLiteral("1")
                                        : QStringLiteral("0"));
}

// The texts of the cells of the document's one table, row by row; the
// paragraphs of a cell joined by "\n".
TRows TableTexts(QTextDocument& Doc)
{
    TRows rows;
    QTextTable* table = nullptr;
    for (QTextFrame* frame : Doc.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    if (!table)
        return rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QStringList lines;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
                lines.append(it.currentBlock().text());
            row.append(lines.join(QLatin1Char('\n')));
        }
        rows.append(row);
    }
    return rows;
}

// The list as it should be: heading, empty line, the table of Rows (the
// first row the headings), empty line.
class THandMadeList : public TRVGenerator
{
public:
    explicit THandMadeList(TRows Rows) : m_rows(std::move(Rows)) {}
    bool Generate() override
    {
        Prologue(QPageLayout::Landscape);
        Editor().AddParagraph(QStringLiteral("Список детей"), 13, 1);
        Editor().AddParagraph(QString(), 8, 1);
        MoveCaretToEnd(Editor());
        TQmRichTable& table = Editor().CreateTable(m_rows.size(), m_rows[0].size());
        table.SetHeadingRowCount(1);
        SetupReportTable(table);
        for (int r = 0; r < m_rows.size(); ++r)
            for (int c = 0; c < m_rows[r].size(); ++c)
                SetTableCell(table, r, c, m_rows[r][c], 8, 0, 0, r > 0 && c == 0 ? 30 : 0,
                             r == 0 ? QmBtnFaceColor : QmWhiteColor, TQmCellVAlign::Top);
        table.SetBestWidth(-100);
        Editor().InsertTable(table);
        Editor().AddParagraph(QString(), 8, 1);
        MoveCaretToEnd(Editor());
        return true;
    }

private:
    TRows m_rows;
};

QByteArray Stream(TRVGenerator& Generator)
{
    TQmMemoryStream stream;
    Generator.SaveToStream(stream);
    return stream.Bytes();
}

} // namespace

class TestProfileListGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheTickedChildren_data();
    void listsTheTickedChildren();
    void wholeDocumentAsBuiltByHand();
    void headingOfSeveralLines();
    void storedValuesArePrinted();
    void unreadableChildBuildsNothing();
};

void TestProfileListGenerator::listsTheTickedChildren_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QList<int>>("flags"); // indexes into Flags
    QTest::addColumn<TRows>("rows");

    const QStringList all = {"1", "2", "3", "4"};
    QTest::newRow("no flag: numbers only")
        << all << QList<int>{} << TRows{{"№"}, {"1"}, {"2"}, {"3"}, {"4"}};
    QTest::newRow("no child ticked: the heading row alone")
        << QStringList{} << QList<int>{0, 1, 2, 3, 4, 5, 6}
        << TRows{{"№", "Фамилия", "Имя", "Отчество", "Дата рождения", "Пароль",
                  "Дополнительная информация", "Код"}};
    // Children 2 and 4 unticked: 3 and 1 are numbered 1 and 2.
    QTest::newRow("numbers run on over unticked children")
        << QStringList{"1", "3"} << QList<int>{0}
        << TRows{{"№", "Фамилия"}, {"1", "Абрамов"}, {"2", "Волков"}};
    // Regional order ignoring case: "абрамова" right after "Абрамов", not
    // after every capital letter.
    QTest::newRow("order of last names, case ignored") << all << QList<int>{0, 1}
                                                       << TRows{{"№", "Фамилия", "Имя"},
                                                                {"1", "Абрамов", "Борис"},
                                                                {"2", "абрамова", "Анна"},
                                                                {"3", "Борисова", "Вера"},
                                                                {"4", "Волков", "Егор"}};
    // A date only where one is stored; the password where the flag asks for
    // it; the info's two lines as two paragraphs.
    QTest::newRow("birth dates, password, info, code")
        << all << QList<int>{3, 4, 5, 6}
        << TRows{{"№", "Дата рождения", "Пароль", "Дополнительная информация", "Код"},
                 {"1", "09.01.2019", "", "", "3"},
                 {"2", "", "", "", "2"},
                 {"3", "", "", "", "4"},
                 {"4", "17.09.2018", "4711", "Любит рисовать\nбоится высоты", "1"}};
}

void TestProfileListGenerator::listsTheTickedChildren()
{
    QFETCH(QStringList, ticked);
    QFETCH(QList<int>, flags);
    QFETCH(TRows, rows);
    TTerms terms;
    TQmTestDatabase db;
    BuildGroup(db);
    TQmRecordingPresenter boxes;
    auto group = ReadGroup();
    // A child with no "CHECKED" at all is not listed either.
    Tick(*group, ticked);
    if (!ticked.contains(QStringLiteral("4")))
        group->Profiles.FindByValue(QStringLiteral("ID"), QStringLiteral("4"))->Delete(CHECKED);
    for (int flag : flags)
        group->SetAsBoolean(Flags[flag], true);

    TRVProfileGenerator generator(group.get());
    QVERIFY(generator.Generate());
    QCOMPARE(TableTexts(generator.Editor().Document()), rows);
    QVERIFY(boxes.Shown.isEmpty());
    // The group's own list is left sorted by last name.
    QCOMPARE(group->Profiles.Items(0)->GetAsString(QStringLiteral("LAST_NAME")),
             QStringLiteral("Абрамов"));
}

void TestProfileListGenerator::wholeDocumentAsBuiltByHand()
{
    TTerms terms;
    TQmTestDatabase db;
    BuildGroup(db);
    auto group = ReadGroup();
    Tick(*group, {"1", "2"});
    for (const QString& flag : Flags)
        group->SetAsBoolean(flag, true);
    TRVProfileGenerator generator(group.get());
    QVERIFY(generator.Generate());

    THandMadeList expected({{"№", "Фамилия", "Имя", "Отчество", "Дата рождения", "Пароль",
                             "Дополнительная информация", "Код"},
                            {"1", "абрамова", "Анна", "", "", "", "", "2"},
                            {"2", "Волков", "Егор", "Павлович", "17.09.2018", "4711",
                             "Любит рисовать\nбоится высоты", "1"}});
    QVERIFY(expected.Generate());
    QCOMPARE(QmRichDump(Stream(generator)), QmRichDump(Stream(expected)));
}

void TestProfileListGenerator::headingOfSeveralLines()
{
    TTerms terms(QStringLiteral("Фамилия|ребенка"));
    TQmTestDatabase db;
    BuildGroup(db);
    auto group = ReadGroup();
    Tick(*group, {"3"});
    group->SetAsBoolean(Flags[0], true);
    TRVProfileGenerator generator(group.get());
    QVERIFY(generator.Generate());
    QCOMPARE(TableTexts(generator.Editor().Document()),
             TRows({{"№", "Фамилия\nребенка"}, {"1", "Абрамов"}}));
}

void TestProfileListGenerator::storedValuesArePrinted()
{
    TTerms terms;
    TQmTestDatabase db;
    BuildGroup(db);
    auto group = ReadGroup();
    Tick(*group, {"1"});
    group->SetAsBoolean(Flags[0], true);
    group->SetAsBoolean(Flags[4], true);
    TQmObject* child = group->Profiles.FindByValue(QStringLiteral("ID"), QStringLiteral("1"));
    child->SetAsString(QStringLiteral("LAST_NAME"), QStringLiteral("Не сохранено"));
    child->SetAsString(QStringLiteral("SECRET_KEY"), QStringLiteral("9999"));
    TRVProfileGenerator generator(group.get());
    QVERIFY(generator.Generate());
    QCOMPARE(TableTexts(generator.Editor().Document()),
             TRows({{"№", "Фамилия", "Пароль"}, {"1", "Волков", "4711"}}));
}

void TestProfileListGenerator::unreadableChildBuildsNothing()
{
    TTerms terms;
    TQmTestDatabase db;
    BuildGroup(db);
    TQmRecordingPresenter boxes;
    auto group = ReadGroup();
    Tick(*group, {"1", "2"});
    group->SetAsBoolean(Flags[0], true);
    // A child without an identifier cannot be read again: its stored values
    // are unknown, so no list is made.
    group->Profiles.FindByValue(QStringLiteral("ID"), QStringLiteral("2"))
        ->Delete(QStringLiteral("ID"));
    TRVProfileGenerator generator(group.get());
    QVERIFY(!generator.Generate());
    QCOMPARE(boxes.Shown.size(), 1);
}

QM_TEST_MAIN(TestProfileListGenerator)
#include "tst_uRVGeneratorsProfileList.moc"
