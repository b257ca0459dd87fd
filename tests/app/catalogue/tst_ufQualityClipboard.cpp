// Copying catalogue objects to the clipboard and pasting them back on the
// catalogue tab, on the fixture database and the in-process clipboard: the
// text of each copy (marker line, CR LF, the whole subtree read first, the
// copy's title), the notice and the switch that silences it, where each paste
// lands and what the tab shows afterwards, foreign text refused, pastes
// without an object of their kind, and the view of all tasks of a quality.
// The sanitizers watch that no freed task or gradation is read.

#include "app/catalogue/uQualityCatalogue.h"
#include "app/catalogue/ufQuality.h"
#include "foundation/uObjects.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/app/support/QmQualityFixture.h"
#include "tests/support/QmTestCatalogue.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSet>

namespace {

// The common start of every refusal message; each foreignTextChangesNothing row appends the word
// for the kind being pasted, so the whole message must match, ending included.
const QString NoData = QStringLiteral("Буфер обмена не содержит данных для вставки");

// The rows of clipboard text after the marker line, each as its table and
// its title (a gradation: its description): "D_CRIT Критерий 1".
QStringList TextRows(const QString& Text)
{
    // Holds one "TABLE title" entry per data line whose table has a header line earlier in the
    // text.
    QStringList rows;
    // Column names per table, taken from its "<TABLE>_FIELDS" line and used for every later row of
    // that table.
    QHash<QString, QStringList> headers;
    // A text that ends in CR LF yields an empty last element; its table is "", which has no
    // header, so it adds no row.
    const QStringList lines = Text.split(QStringLiteral("\r\n"));
    // Starts at 1 to skip the marker line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        const QString table = fields.first();
        // chopped(7) removes "_FIELDS". mid(1) drops the table name, so a column's index in the
        // header is one less than its index in a data row. For example, "D_CRIT_FIELDS\tID\tTITLE"
        // stores D_CRIT -> [ID, TITLE], and in "D_CRIT\t1\tКритерий 1" TITLE is at header index 1
        // and field index 2.
        if (table.endsWith(QStringLiteral("_FIELDS"))) {
            headers.insert(table.chopped(7), fields.mid(1));
            continue;
        }
        // A table with no header gives an empty list, so its rows are dropped.
        const QStringList columns = headers.value(table);
        // The title is preferred. Gradations have no title column, so they fall back to their
        // description.
        qsizetype column = columns.indexOf(KeyTitle);
        if (column < 0)
            column = columns.indexOf(KeyDescription);
        // The bound check drops rows shorter than their header instead of reading past the end.
        if (column >= 0 && column + 1 < fields.size())
            rows << table + QLatin1Char(' ') + fields.at(column + 1);
    }
    return rows;
}

// Every line break of Text is CR LF, and the text ends with one.
bool CrLfOnly(const QString& Text)
{
    // A lone LF, or a CR not followed by LF, fails at once; this covers the first and last
    // characters too.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\n' && (i == 0 || Text[i - 1] != u'\r'))
            return false;
        if (Text[i] == u'\r' && (i + 1 == Text.size() || Text[i + 1] != u'\n'))
            return false;
    }
    // An empty text passes the loop but fails here.
    return Text.endsWith(QStringLiteral("\r\n"));
}

// The tab on the fixture, new keys starting past the fixture's.
TfQuality* Open(TQualityFixture& F)
{
    // Called before F.Open, so the generators have moved before the tab exists.
    MoveCatalogueGenerators(F.Db);
    return F.Open();
}

// Looks up the action by object name among all descendants of the tab; it returns null when no
// such child exists.
QAction* Item(TfQuality* View, const QString& Name)
{
    return View->findChild<QAction*>(Name);
}

// Focuses the catalogue row of Kind and Id (Id 0: no row), then the task
// QuestId (0: none).
void FocusRows(const TQualityFixture& F, const QString& Kind, int Id, int QuestId = 0)
{
    // Id 0 clears the catalogue focus, so the action runs with no catalogue row current.
    if (Id)
        F.Focus("vstQuality", F.CatalogueNode(Kind, Id));
    else
        F.Tree("vstQuality")->SetFocusedNode(nullptr);
    // Runs after the catalogue row is focused, so NodeOf searches the task tree as it stands once
    // that row is current.
    if (QuestId)
        F.Focus("vstQuest", F.NodeOf<TQmQuest>("vstQuest", QuestId));
}

// Runs the action named Name (a menu item or an action) as a click would.
void Run(TfQuality* View, const QString& Name)
{
    // Menu items are looked up by object name (e.g. "btnQuestFromClipbrd2"), the same as actions.
    QAction* item = Item(View, Name);
    // A failing QVERIFY2 here returns from Run only. The calling test goes on and fails on its
    // later checks, with Name in the log.
    QVERIFY2(item, qPrintable(Name));
    item->trigger();
}

// The number of rows of every catalogue table, in one text.
QString Counts(const TQmTestDatabase& Db)
{
    // Each table's count joined in a fixed order, so one string comparison before and after an
    // action detects a row added or removed in any of the six tables.
    QStringList counts;
    for (const char* table :
         {"d_section", "d_quality", "d_crit", "d_quest", "d_quest_answer", "d_scale"})
        counts << Db.Value(
                        QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)))
                      .toString();
    return counts.join(QLatin1Char(' '));
}

// The first column of each result row as text, in query order; an empty result gives an empty
// list. The SQL used with it selects one column.
QStringList Column(const TQmTestDatabase& Db, const QString& Sql)
{
    QStringList values;
    for (const QVariantList& row : Db.Rows(Sql))
        values << row.at(0).toString();
    return values;
}

// True when Part stands in Lines as consecutive lines.
bool HasSlice(const QStringList& Lines, const QStringList& Part)
{
    // An empty Part matches at i = 0; a Part longer than Lines never enters the loop and gives
    // false.
    for (qsizetype i = 0; i + Part.size() <= Lines.size(); ++i)
        if (Lines.mid(i, Part.size()) == Part)
            return true;
    return false;
}

// grab() renders each tree, which runs its paint code over every visible node. A node still
// pointing at a freed task or gradation is then read here, where the sanitizers see it.
void Paint(const TQualityFixture& F)
{
    for (const char* tree : {"vstQuality", "vstQualityScale", "vstQuest", "vstScale"})
        F.Tree(tree)->grab();
}

} // namespace

// Qt Test runs each private slot as a test function, with init before and cleanup after every
// function and every data row.
class TestQualityClipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // HideCopyNotice is global for the run. Resetting it on both sides keeps a notice silenced by
    // one test, or a flag set directly by a paste test, from hiding the notice in the next.
    void init() { HideCopyNotice = false; }
    void cleanup() { HideCopyNotice = false; }

    void copiesByTag_data();
    void copiesByTag();
    void copiesReadWhatWasNeverShown();
    void scaleCopyNeedsGradations();
    void noticeSilencedForTheRun();
    void sectionCopyWhileACriterionIsShown();
    void pastesByActionAndRow_data();
    void pastesByActionAndRow();
    void pasteBesideATaskAddedThere();
    void answersKeepTheTaskAndTheScroll();
    void foreignTextChangesNothing_data();
    void foreignTextChangesNothing();
    void withoutAnObjectOfItsKindNothingHappens_data();
    void withoutAnObjectOfItsKindNothingHappens();
    void allQuestsViewPastesIntoTheTasksCriterion();
};

// Copies ----------------------------------------------------------------------------

void TestQualityClipboard::copiesByTag_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("quest");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("notice");

    // The order of the copy text: the criterion, its gradations, then each task followed by its
    // answers.
    const QStringList crit1 = {
        "D_CRIT Критерий 1",  "D_SCALE Уровень 6",        "D_SCALE Уровень 4",
        "D_SCALE Уровень 5",  "D_QUEST Задание 11",       "D_QUEST_ANSWER Ответ 111",
        "D_QUEST Задание 12", "D_QUEST_ANSWER Ответ 122", "D_QUEST_ANSWER Ответ 121"};
    const QStringList crit2 = {"D_CRIT Критерий 2", "D_QUEST Задание 21"};
    const QStringList quality1Scale = {"D_SCALE Уровень 3", "D_SCALE Уровень 1",
                                       "D_SCALE Уровень 2"};
    // A quality's text nests its own scale first, then each criterion's subtree in turn.
    QStringList quality1 = QStringList{"D_QUALITY Качество 1"} + quality1Scale + crit1 + crit2;

    // In a section copy only the section's title gains the suffix. Its qualities and everything
    // below keep their stored titles.
    QStringList section =
        QStringList{"D_SECTION Раздел А (копия)"} + quality1 + QStringList{"D_QUALITY Качество 2"};
    // Quality and criterion copies mark only their first row (the object itself) with the suffix.
    QStringList quality = quality1;
    quality[0] += ClipboardCopySuffix;
    QStringList crit = crit1;
    crit[0] += ClipboardCopySuffix;

    QTest::newRow("1 section") << int(qaSectionToClipbrd) << "section" << 1 << 0
                               << SClipboardSection << section
                               << "Раздел скопирован в буфер обмена.";
    QTest::newRow("2 quality") << int(qaQualityToClipbrd) << "quality" << 1 << 0
                               << SClipboardQuality << quality
                               << "Интегративный показатель скопирован в буфер обмена.";
    QTest::newRow("3 criterion") << int(qaCritToClipbrd) << "crit" << 1 << 0 << SClipboardCrit
                                 << crit << "Критерий скопирован в буфер обмена.";
    QTest::newRow("4 task") << int(qaQuestToClipbrd) << "crit" << 1 << 12 << SClipboardQuest
                            << QStringList{"D_QUEST Задание 12 (копия)", "D_QUEST_ANSWER Ответ 122",
                                           "D_QUEST_ANSWER Ответ 121"}
                            << "Задание скопировано в буфер обмена.";
    // mid(1, 3) takes the three gradations of criterion 1, without the criterion row.
    QTest::newRow("5 criterion scale")
        << int(qaCritScaleToClipbrd) << "crit" << 1 << 0 << SClipboardCritScale << crit1.mid(1, 3)
        << "Шкала скопирована в буфер обмена.";
    // Criterion 2 is focused, yet its quality's scale is copied: the quality scale copy works from
    // the quality of the current criterion.
    QTest::newRow("6 quality scale")
        << int(qaQualityScaleToClipbrd) << "crit" << 2 << 0 << SClipboardQualityScale
        << quality1Scale << "Шкала скопирована в буфер обмена.";
}

void TestQualityClipboard::copiesByTag()
{
    QFETCH(int, action);
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(int, quest);
    QFETCH(QString, marker);
    QFETCH(QStringList, rows);
    QFETCH(QString, notice);
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    FocusRows(f, kind, id, quest);
    // Taken before the copy, to show the copy leaves the task tree as it was.
    const QStringList quests = f.Texts("vstQuest");
    // Any earlier text, so a copy that writes nothing fails the marker check below.
    QGuiApplication::clipboard()->setText(QStringLiteral("прежний текст"));
    view->ExecuteAction(TQualityAction(action));

    const QString text = QGuiApplication::clipboard()->text();
    // The marker must be a line of its own, followed at once by CR LF.
    QVERIFY(text.startsWith(marker + QStringLiteral("\r\n")));
    QVERIFY(CrLfOnly(text));
    QCOMPARE(TextRows(text), rows);
    // Exactly one notice, with the wording of the copied kind.
    QCOMPARE(f.Presenter.Texts(), QStringList{notice});
    QCOMPARE(f.Presenter.Shown.at(0).Icon, QMessageBox::Information);
    // The tab takes input again, and shows what it showed.
    QVERIFY(view->isEnabled());
    QCOMPARE(f.Texts("vstQuest"), quests);
    Paint(f);
}

void TestQualityClipboard::copiesReadWhatWasNeverShown()
{
    // Only the catalogue tree was read: no criterion holds a task yet, and
    // the copy of the quality still holds every task and gradation.
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    FocusRows(f, "quality", 1);
    // Nothing below the quality is loaded yet, so every task and gradation in the copy must have
    // been read from the database.
    for (TQmCrit* crit : view->CurrentQuality()->Crits)
        QCOMPARE(crit->Quests.Count() + crit->Scales.Count(), 0);
    view->ExecuteAction(qaQualityToClipbrd);
    const QStringList rows = TextRows(QGuiApplication::clipboard()->text());
    // Tasks 11, 12 and 21; answers 111, 121 and 122; three gradations of the quality plus three of
    // criterion 1.
    QCOMPARE(rows.filter(QStringLiteral("D_QUEST ")).size(), 3);
    QCOMPARE(rows.filter(QStringLiteral("D_QUEST_ANSWER ")).size(), 3);
    QCOMPARE(rows.filter(QStringLiteral("D_SCALE ")).size(), 6);
    // Only the quality's own title is the copy's.
    QCOMPARE(rows.filter(ClipboardCopySuffix), QStringList{"D_QUALITY Качество 1 (копия)"});
}

void TestQualityClipboard::scaleCopyNeedsGradations()
{
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    // Criterion 2 has no scale; quality 2 neither.
    FocusRows(f, "crit", 2);
    // Enabled states are recomputed only by ActionsUpdate, so it runs after each refocus before
    // the states are checked.
    view->ActionsUpdate();
    QVERIFY(!view->Action(qaCritScaleToClipbrd)->isEnabled());
    // Enabled because quality 1, the quality of criterion 2, has a scale.
    QVERIFY(view->Action(qaQualityScaleToClipbrd)->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("прежний текст"));
    // Run through ExecuteAction rather than the disabled QAction, so this checks the copy itself:
    // the clipboard keeps the earlier text and no notice appears.
    view->ExecuteAction(qaCritScaleToClipbrd);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежний текст"));
    QVERIFY(f.Presenter.Shown.isEmpty());

    FocusRows(f, "quality", 2);
    view->ActionsUpdate();
    QVERIFY(!view->Action(qaQualityScaleToClipbrd)->isEnabled());
    FocusRows(f, "crit", 1);
    view->ActionsUpdate();
    QVERIFY(view->Action(qaCritScaleToClipbrd)->isEnabled());
}

void TestQualityClipboard::noticeSilencedForTheRun()
{
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    FocusRows(f, "crit", 1);
    const QString notice = QStringLiteral("Критерий скопирован в буфер обмена.");

    // Left to its countdown, ticked or not: shown again next time.
    f.Presenter.RunCountdown = true;
    f.Presenter.SetCheck = 1;
    view->ExecuteAction(qaCritToClipbrd);
    QCOMPARE(f.Presenter.Texts(), QStringList{notice});
    QVERIFY(f.Presenter.Shown.at(0).CheckCaption.startsWith(
        QStringLiteral("Не показывать больше это окно")));
    QVERIFY(!f.Presenter.CountdownCaptions.isEmpty());
    QVERIFY(f.Presenter.CountdownCaptions.first().contains(QStringLiteral("20")));
    QVERIFY(!HideCopyNotice);

    // OK without the tick: still shown.
    f.Presenter.Reset();
    view->ExecuteAction(qaCritToClipbrd);
    QCOMPARE(f.Presenter.Shown.size(), 1);
    QVERIFY(!HideCopyNotice);

    // Ticked and OK: no notice after any copy from now on.
    f.Presenter.Reset();
    f.Presenter.SetCheck = 1;
    // Ticked and answered OK: the only combination that sets HideCopyNotice.
    f.Presenter.Answers = {mrOk};
    view->ExecuteAction(qaCritToClipbrd);
    QCOMPARE(f.Presenter.Shown.size(), 1);
    QVERIFY(HideCopyNotice);
    f.Presenter.Reset();
    FocusRows(f, "section", 1);
    // A different kind of copy while silenced still fills the clipboard; only the notice is left
    // out.
    view->ExecuteAction(qaSectionToClipbrd);
    QVERIFY(f.Presenter.Shown.isEmpty());
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(SClipboardSection));
}

void TestQualityClipboard::sectionCopyWhileACriterionIsShown()
{
    // The tasks and gradations shown are freed by the copy's re-read: the
    // trees let go of them first and show the new ones afterwards.
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    // Criterion 1 with task 12 focused, so both the task tree and the scale tree show objects the
    // copies re-read.
    FocusRows(f, "crit", 1, 12);
    const QStringList quests = f.Texts("vstQuest");
    const QStringList scale = f.Texts("vstScale");
    Paint(f);
    // Both copies read the whole subtree again. After each one the trees are painted and compared,
    // so the sanitizers would catch a node still pointing at a freed task or gradation.
    for (TQualityAction copy : {qaSectionToClipbrd, qaQualityToClipbrd}) {
        view->ExecuteAction(copy);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Задание 21")));
        Paint(f);
        QCOMPARE(f.Texts("vstQuest"), quests);
        QCOMPARE(f.Texts("vstScale"), scale);
        // The current criterion stays criterion 1 after the re-read.
        QCOMPARE(view->CurrentCrit()->GetAsInteger(KeyId), 1);
        // The actions look at the new objects.
        view->ActionsUpdate();
        QVERIFY(view->Action(qaCritScaleToClipbrd)->isEnabled());
    }
    // The tasks of the copy are those of the catalogue, not pointers into the
    // former lists.
    FocusRows(f, "crit", 1, 11);
    view->ExecuteAction(qaQuestToClipbrd);
    QCOMPARE(TextRows(QGuiApplication::clipboard()->text()).first(),
             QStringLiteral("D_QUEST Задание 11 (копия)"));
}

// Pastes ------------------------------------------------------------------------------

void TestQualityClipboard::pastesByActionAndRow_data()
{
    QTest::addColumn<int>("copy");         // the copy that fills the clipboard
    QTest::addColumn<QString>("copyKind"); // ... from this row
    QTest::addColumn<int>("copyId");
    QTest::addColumn<int>("copyQuest");
    QTest::addColumn<QString>("paste"); // the action or menu item that pastes
    QTest::addColumn<QString>("kind");  // ... on this row
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("quest");
    QTest::addColumn<QString>("sql"); // where the rows landed
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("tree"); // what the tab shows afterwards
    QTest::addColumn<QStringList>("shown");

    // Section 2 has no qualities before the paste, so ordering by idq lists the pasted ones in the
    // order they were inserted.
    const QString qualitiesOf2 = "SELECT title FROM d_quality WHERE section_id = 2 ORDER BY idq";
    // A section's text pasted on a section adds its contents, not the section itself: neither
    // title carries the suffix.
    QTest::newRow("section text on a section adds its qualities")
        << int(qaSectionToClipbrd) << "section" << 1 << 0 << "actSectionFromClipbrd"
        << "section" << 2 << 0 << qualitiesOf2 << QStringList{"Качество 1", "Качество 2"}
        << "vstQuality"
        << QStringList{"Раздел Б", "  Качество 1", "    Критерий 1", "    Критерий 2",
                       "  Качество 2"};
    // 4 = the section's 2 qualities plus the 2 pasted ones.
    QTest::newRow("section text on a quality: into its section")
        << int(qaSectionToClipbrd) << "section" << 1 << 0 << "actSectionFromClipbrd"
        << "quality" << 2 << 0 << "SELECT COUNT(*) FROM d_quality WHERE section_id = 1"
        << QStringList{"4"}
        << "vstQuality"
        // A pasted row stands at its copied place, after the stored row of
        // the same position.
        << QStringList{"Раздел А",       "  Качество 1", "    Критерий 1",
                       "    Критерий 2", "  Качество 1", "    Критерий 1",
                       "    Критерий 2", "  Качество 2", "  Качество 2"};
    QTest::newRow("quality text on a section: a new quality")
        << int(qaQualityToClipbrd) << "quality" << 1 << 0 << "actQualityFromClipbrd"
        << "section" << 2 << 0
        << "SELECT q.title || ' ' || c.title FROM d_quality q JOIN d_crit c ON c.quality_id = "
           "q.idq WHERE q.section_id = 2 ORDER BY c.order_position"
        << QStringList{"Качество 1 (копия) Критерий 1", "Качество 1 (копия) Критерий 2"}
        << "vstQuality"
        << QStringList{"Раздел Б", "  Качество 1 (копия)", "    Критерий 1", "    Критерий 2"};
    // Pasted onto a quality, a quality's text adds its criteria under their own titles, without
    // the suffix.
    QTest::newRow("quality text on a quality adds its criteria")
        << int(qaQualityToClipbrd) << "quality" << 1 << 0 << "actQualityFromClipbrd"
        << "quality" << 2 << 0
        << "SELECT title FROM d_crit WHERE quality_id = 2 ORDER BY order_position"
        << QStringList{"Критерий 1", "Критерий 2"} << "vstQuality"
        << QStringList{"  Качество 2", "    Критерий 1", "    Критерий 2"};
    // 4 = the 2 criteria of quality 1 plus the 2 pasted beside criterion 2.
    QTest::newRow("quality text on a criterion: into its quality")
        << int(qaQualityToClipbrd) << "quality" << 1 << 0 << "actQualityFromClipbrd"
        << "crit" << 2 << 0 << "SELECT COUNT(*) FROM d_crit WHERE quality_id = 1"
        << QStringList{"4"} << "vstQuality"
        << QStringList{"  Качество 1",   "    Критерий 1", "    Критерий 1",
                       "    Критерий 2", "    Критерий 2", "  Качество 2"};
    // "2" is the pasted criterion's task count. With LEFT JOIN, a criterion pasted without its
    // tasks would show 0 rather than vanish.
    QTest::newRow("criterion text on a quality: a new criterion")
        << int(qaCritToClipbrd) << "crit" << 1 << 0 << "actCritFromClipbrd"
        << "quality" << 2 << 0
        << "SELECT c.title || ' ' || COUNT(q.idq) FROM d_crit c LEFT JOIN d_quest q ON "
           "q.crit_id = c.idc WHERE c.quality_id = 2 GROUP BY c.title"
        << QStringList{"Критерий 1 (копия) 2"} << "vstQuality"
        << QStringList{"  Качество 2", "    Критерий 1 (копия)"};
    // Criterion 2 keeps task 21 and gains tasks 11 and 12 and the three gradations of criterion 1.
    // The tree lists the tasks by position, with 12 before 11.
    QTest::newRow("criterion text on a criterion adds its tasks and scale")
        << int(qaCritToClipbrd) << "crit" << 1 << 0 << "actCritFromClipbrd"
        << "crit" << 2 << 0
        << "SELECT title FROM d_quest WHERE crit_id = 2 UNION ALL SELECT description FROM d_scale "
           "WHERE owner_id = 2 AND owner_kind = 1"
        << QStringList{"Задание 21", "Задание 11", "Задание 12",
                       "Уровень 6",  "Уровень 4",  "Уровень 5"}
        << "vstQuest" << QStringList{"Задание 21",  "Задание 12", "  Ответ 121",
                                     "  Ответ 122", "Задание 11", "  Ответ 111"};
    // With no task focused, the pasted task goes into the focused criterion after its existing
    // task.
    QTest::newRow("task into the criterion, from its menu")
        << int(qaQuestToClipbrd) << "crit" << 1 << 12 << "btnQuestFromClipbrd"
        << "crit" << 2 << 0 << "SELECT title FROM d_quest WHERE crit_id = 2 ORDER BY idq"
        << QStringList{"Задание 21", "Задание 12 (копия)"} << "vstQuest"
        << QStringList{"Задание 21", "Задание 12 (копия)", "  Ответ 121", "  Ответ 122"};
    // 3 = tasks 11 and 12 plus the copy. The copy stands after its original, task 12, and before
    // task 11.
    QTest::newRow("task into the criterion, from a task's menu")
        << int(qaQuestToClipbrd) << "crit" << 1 << 12 << "btnQuestFromClipbrd2"
        << "crit" << 1 << 11 << "SELECT COUNT(*) FROM d_quest WHERE crit_id = 1" << QStringList{"3"}
        << "vstQuest"
        << QStringList{"Задание 12",  "  Ответ 121", "  Ответ 122", "Задание 12 (копия)",
                       "  Ответ 121", "  Ответ 122", "Задание 11",  "  Ответ 111"};
    // The answers go into task 21 in the order of the copy text, which ORDER BY idqa shows as 122
    // then 121.
    QTest::newRow("answers into the task")
        << int(qaQuestToClipbrd) << "crit" << 1 << 12 << "btnQuestAnswersFromClipbrd2"
        << "crit" << 2 << 21 << "SELECT title FROM d_quest_answer WHERE quest_id = 21 ORDER BY idqa"
        << QStringList{"Ответ 122", "Ответ 121"} << "vstQuest"
        << QStringList{"Задание 21", "  Ответ 121", "  Ответ 122"};
    // With a task focused, the key's paste still adds a task to the criterion; it does not add
    // answers.
    QTest::newRow("by its key with a criterion current: a task")
        << int(qaQuestToClipbrd) << "crit" << 1 << 12 << "actQuestFromClipbrd"
        << "crit" << 2 << 21 << "SELECT COUNT(*) FROM d_quest WHERE crit_id = 2" << QStringList{"2"}
        << "vstQuest" << QStringList{"Задание 21", "Задание 12 (копия)"};
    // 6 = the criterion's three gradations plus three pasted ones; each range then appears twice
    // in the tree.
    QTest::newRow("criterion scale added")
        << int(qaCritScaleToClipbrd) << "crit" << 1 << 0 << "actCritScaleFromClipbrd"
        << "crit" << 1 << 0 << "SELECT COUNT(*) FROM d_scale WHERE owner_id = 1 AND owner_kind = 1"
        << QStringList{"6"} << "vstScale"
        << QStringList{"от 4 до 4", "от 4 до 4", "от 2 до 3", "от 2 до 3"};
    // Quality 2 has no scale before the paste, so exactly the three pasted gradations come back,
    // highest mark first.
    QTest::newRow("quality scale added")
        << int(qaQualityScaleToClipbrd) << "quality" << 1 << 0 << "actQualityScaleFromClipbrd"
        << "quality" << 2 << 0
        << "SELECT description FROM d_scale WHERE owner_id = 2 AND owner_kind = 0 ORDER BY "
           "mark_from DESC"
        << QStringList{"Уровень 3", "Уровень 1", "Уровень 2"} << "vstQualityScale"
        << QStringList{"от 1,6 до 2", "от 1 до 1,5", "от 0 до 0,9"};
}

void TestQualityClipboard::pastesByActionAndRow()
{
    QFETCH(int, copy);
    QFETCH(QString, copyKind);
    QFETCH(int, copyId);
    QFETCH(int, copyQuest);
    QFETCH(QString, paste);
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(int, quest);
    QFETCH(QString, sql);
    QFETCH(QStringList, stored);
    QFETCH(QString, tree);
    QFETCH(QStringList, shown);
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    // Set directly so that the copy shows no notice and the emptiness check after the paste
    // concerns the paste alone.
    HideCopyNotice = true;
    FocusRows(f, copyKind, copyId, copyQuest);
    view->ExecuteAction(TQualityAction(copy));
    FocusRows(f, kind, id, quest);
    TQmWaitRecorder wait;
    wait.Interval = 0;
    Run(view, paste);

    // The pastes of tasks, answers and gradations show no wait window; the
    // others show one whose clock runs while the objects are stored.
    if (paste.contains(QStringLiteral("Quest")) || paste.contains(QStringLiteral("Scale"))) {
        QVERIFY(wait.Texts.isEmpty());
    } else {
        QCOMPARE(wait.Texts,
                 QStringList{QStringLiteral("Вставка из буфера обмена. Пожалуйста, подождите...")});
        const QStringList times = wait.TimeLines.first();
        // At least two distinct time captions show that the clock moved while the paste ran.
        QVERIFY2(QSet<QString>(times.cbegin(), times.cend()).size() >= 2,
                 qPrintable(times.join(u'|')));
    }
    QVERIFY(f.Presenter.Shown.isEmpty());
    QCOMPARE(Column(f.Db, sql), stored);
    const QStringList texts = f.Texts(qPrintable(tree));
    // The tree holds other rows as well, so only an unbroken run of the expected lines is
    // required.
    QVERIFY2(HasSlice(texts, shown), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(view->isEnabled());
    Paint(f);
}

void TestQualityClipboard::pasteBesideATaskAddedThere()
{
    // The tab shows tasks 12 (100) and 11 (200) of criterion 1; task 12 is
    // copied, and another workplace adds a task at 300 meanwhile. The copy
    // stands after its original, the task added there keeps its place after
    // 11, every task on a position of its own; the tab shows them so.
    TQualityFixture f;
    MoveCatalogueGenerators(f.Db);
    TfQuality* view = Open(f);
    QVERIFY(view);
    HideCopyNotice = true;
    FocusRows(f, "crit", 1, 12);
    view->ExecuteAction(qaQuestToClipbrd);
    // Another workplace adds a task between the copy and the paste, so the tab's list is stale
    // when the paste runs.
    AddQuestThere(f.Db);
    FocusRows(f, "crit", 1, 11);
    Run(view, QStringLiteral("btnQuestFromClipbrd2"));

    QVERIFY(f.Presenter.Shown.isEmpty());
    // The copy takes 200, the place after task 12. Task 11 moves from 200 to 300 and the task
    // added there to 400, so no two tasks share a position.
    QCOMPARE(Column(f.Db, "SELECT title || ' ' || order_position FROM d_quest WHERE crit_id = 1 "
                          "ORDER BY order_position"),
             (QStringList{"Задание 12 100", "Задание 12 (копия) 200", "Задание 11 300",
                          "Задание (там) 400"}));
    QStringList tasks;
    // Answers are indented by two spaces, so unindented rows are the tasks.
    for (const QString& row : f.Texts("vstQuest"))
        if (!row.startsWith(QLatin1Char(' ')))
            tasks << row;
    QCOMPARE(tasks,
             (QStringList{"Задание 12", "Задание 12 (копия)", "Задание 11", "Задание (там)"}));
}

void TestQualityClipboard::answersKeepTheTaskAndTheScroll()
{
    // Built from the catalogue below instead of the fixture data.
    TQualityFixture f(false);
    TQmTestCatalogue catalogue;
    catalogue.Section(1, QStringLiteral("Раздел")).Quality(1, QStringLiteral("Качество"));
    catalogue.Crit(1, QStringLiteral("Критерий"));
    // Tasks 101 to 140 at positions 10 to 400, each with one answer, so the task tree has more
    // rows than it can show at once.
    for (int i = 1; i <= 40; ++i)
        catalogue.Quest(100 + i, QStringLiteral("Задание %1").arg(i), i * 10)
            .Answer(1000 + i, QStringLiteral("Ответ %1").arg(i), 1, 10);
    TfQuality* view = Open(f);
    QVERIFY(view);
    HideCopyNotice = true;
    // Task 101 is copied, carrying its single answer.
    FocusRows(f, "crit", 1, 101);
    view->ExecuteAction(qaQuestToClipbrd);

    TQmTreeView* quests = f.Tree("vstQuest");
    FocusRows(f, "crit", 1, 130);
    QScrollBar* bar = quests->verticalScrollBar();
    // Zero would mean all rows fit, leaving no scroll position to keep.
    QVERIFY(bar->maximum() > 0);
    const int offset = bar->maximum() / 2;
    bar->setValue(offset);
    QCOMPARE(bar->value(), offset);

    Run(view, QStringLiteral("btnQuestAnswersFromClipbrd2"));
    // The tree has laid out its new rows.
    QTest::qWait(50);
    QCOMPARE(view->CurrentQuest()->GetAsInteger(KeyId), 130);
    QVERIFY(quests->Selected(quests->FocusedNode()));
    // Task 130's own answer plus the pasted one.
    QCOMPARE(view->CurrentQuest()->Answers.Count(), 2);
    QCOMPARE(bar->value(), offset);
    QCOMPARE(f.Db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 130").toInt(), 2);
}

void TestQualityClipboard::foreignTextChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("paste");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("quest");
    QTest::addColumn<QString>("message");

    // Has no marker line at all.
    const QString plain = QStringLiteral("просто текст\r\n");
    // A task text begins with its marker, but not as a line of its own.
    const QString glued = SClipboardQuest + QStringLiteral("D_QUEST_FIELDS\tTITLE\r\n");
    QTest::newRow("section") << plain << "actSectionFromClipbrd"
                             << "section" << 1 << 0 << NoData + "раздела.";
    // Each further row carries the marker of another kind on a line of its own, so only the
    // marker's kind is wrong.
    QTest::newRow("quality") << SClipboardSection + "\r\n"
                             << "actQualityFromClipbrd"
                             << "section" << 2 << 0 << NoData + "интегративного показателя.";
    QTest::newRow("criterion") << SClipboardQuality + "\r\n"
                               << "actCritFromClipbrd"
                               << "crit" << 1 << 0 << NoData + "заданий.";
    QTest::newRow("task") << SClipboardCrit + "\r\n"
                          << "btnQuestFromClipbrd"
                          << "crit" << 1 << 0 << NoData + "заданий.";
    QTest::newRow("answers") << glued << "btnQuestAnswersFromClipbrd2"
                             << "crit" << 1 << 12 << NoData + "заданий.";
    QTest::newRow("quality scale") << SClipboardCritScale + "\r\n"
                                   << "actQualityScaleFromClipbrd"
                                   << "quality" << 1 << 0 << NoData + "шкалы.";
    QTest::newRow("criterion scale") << SClipboardQualityScale + "\r\n"
                                     << "actCritScaleFromClipbrd"
                                     << "crit" << 1 << 0 << NoData + "шкалы.";
}

void TestQualityClipboard::foreignTextChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, paste);
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(int, quest);
    QFETCH(QString, message);
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    FocusRows(f, kind, id, quest);
    // Row counts and all four trees are taken before the paste, to compare after the refusal.
    const QString counts = Counts(f.Db);
    QStringList shown;
    for (const char* tree : {"vstQuality", "vstQualityScale", "vstQuest", "vstScale"})
        shown << f.Texts(tree);
    QGuiApplication::clipboard()->setText(text);
    Run(view, paste);
    QCOMPARE(f.Presenter.Texts(), QStringList{message});
    QCOMPARE(f.Presenter.Shown.at(0).Icon, QMessageBox::Information);
    QCOMPARE(Counts(f.Db), counts);
    QStringList after;
    for (const char* tree : {"vstQuality", "vstQualityScale", "vstQuest", "vstScale"})
        after << f.Texts(tree);
    QCOMPARE(after, shown);
    QVERIFY(view->isEnabled());
}

void TestQualityClipboard::withoutAnObjectOfItsKindNothingHappens_data()
{
    // The actions that are always enabled, run by their keys on a row that
    // is not of their kind.
    QTest::addColumn<int>("copy"); // fills the clipboard with a text of the right kind
    QTest::addColumn<QString>("copyKind");
    QTest::addColumn<int>("copyId");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("kind"); // empty: no row focused
    QTest::addColumn<int>("id");
    QTest::newRow("quality paste, no row")
        << int(qaQualityToClipbrd) << "quality" << 1 << int(qaQualityFromClipbrd) << "" << 0;
    QTest::newRow("criterion paste on a section")
        << int(qaCritToClipbrd) << "crit" << 1 << int(qaCritFromClipbrd) << "section" << 1;
    QTest::newRow("quality scale paste on a section")
        << int(qaQualityScaleToClipbrd) << "quality" << 1 << int(qaQualityScaleFromClipbrd)
        << "section" << 1;
    QTest::newRow("criterion scale paste on a quality")
        << int(qaCritScaleToClipbrd) << "crit" << 1 << int(qaCritScaleFromClipbrd) << "quality"
        << 1;
    QTest::newRow("quality copy on a section")
        << int(qaCritToClipbrd) << "crit" << 1 << int(qaQualityToClipbrd) << "section" << 1;
    QTest::newRow("criterion copy on a quality")
        << int(qaQuestToClipbrd) << "crit" << 1 << int(qaCritToClipbrd) << "quality" << 1;
}

void TestQualityClipboard::withoutAnObjectOfItsKindNothingHappens()
{
    QFETCH(int, copy);
    QFETCH(QString, copyKind);
    QFETCH(int, copyId);
    QFETCH(int, action);
    QFETCH(QString, kind);
    QFETCH(int, id);
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    HideCopyNotice = true;
    // A task copy needs a focused task; 12 is a task of criterion 1.
    FocusRows(f, copyKind, copyId, copy == qaQuestToClipbrd ? 12 : 0);
    view->ExecuteAction(TQualityAction(copy));
    const QString text = QGuiApplication::clipboard()->text();
    // Shows the copy took place, so the clipboard holds text of the right kind.
    QVERIFY(!text.isEmpty());
    // Notices are allowed again, so a copy action that did act here would show one.
    HideCopyNotice = false;
    FocusRows(f, kind, id);
    const QString counts = Counts(f.Db);
    const QStringList shown = f.Texts("vstQuality");
    view->ExecuteAction(TQualityAction(action));
    QVERIFY(f.Presenter.Shown.isEmpty());
    QCOMPARE(Counts(f.Db), counts);
    // An unchanged clipboard shows that the copy actions in the last rows wrote nothing.
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(f.Texts("vstQuality"), shown);
}

void TestQualityClipboard::allQuestsViewPastesIntoTheTasksCriterion()
{
    // All tasks of quality 1 are shown (no criterion is current): a task goes
    // into the criterion of the focused task, answers into the task, and the
    // view shows all tasks of the quality again with the task selected.
    TQualityFixture f;
    TfQuality* view = Open(f);
    QVERIFY(view);
    HideCopyNotice = true;
    FocusRows(f, "crit", 1, 12);
    view->ExecuteAction(qaQuestToClipbrd);

    FocusRows(f, "quality", 1);
    // Lists the tasks of every criterion of quality 1 and leaves no criterion current.
    view->ExecuteAction(qaQualityShowAllQuests);
    // Tasks of both criteria: the all-tasks view.
    const QStringList allTasks = f.Texts("vstQuest");
    QVERIFY(allTasks.contains(QStringLiteral("Задание 21")));
    QVERIFY(allTasks.contains(QStringLiteral("Задание 11")));
    f.Focus("vstQuest", f.NodeOf<TQmQuest>("vstQuest", 21));
    // With no current criterion, the paste must take its criterion from the focused task.
    QVERIFY(!view->CurrentCrit());
    Run(view, QStringLiteral("btnQuestFromClipbrd2"));
    QCOMPARE(Column(f.Db, "SELECT title FROM d_quest WHERE crit_id = 2 ORDER BY idq"),
             QStringList({"Задание 21", "Задание 12 (копия)"}));
    // Criterion 1 still has only its 2 tasks: the copy went to criterion 2, the criterion of task
    // 21.
    QCOMPARE(Column(f.Db, "SELECT COUNT(*) FROM d_quest WHERE crit_id = 1"), QStringList{"2"});
    // Focus stays on task 21 after the tree is rebuilt.
    QCOMPARE(view->CurrentQuest()->GetAsInteger(KeyId), 21);
    QVERIFY(!view->CurrentCrit());
    // Still all tasks of the quality, the pasted one among them.
    const QStringList afterTask = f.Texts("vstQuest");
    QVERIFY(afterTask.contains(QStringLiteral("Задание 11")));
    QVERIFY(afterTask.contains(QStringLiteral("Задание 12 (копия)")));

    // Task 21 is still focused, so the answers of task 12's copy go into it.
    Run(view, QStringLiteral("btnQuestAnswersFromClipbrd2"));
    QCOMPARE(Column(f.Db, "SELECT COUNT(*) FROM d_quest_answer WHERE quest_id = 21"),
             QStringList{"2"});
    QVERIFY(f.Texts("vstQuest").contains(QStringLiteral("Задание 11")));
    QCOMPARE(view->CurrentQuest()->GetAsInteger(KeyId), 21);
    QCOMPARE(view->CurrentQuest()->Answers.Count(), 2);
    Paint(f);
}

QM_TEST_MAIN(TestQualityClipboard)
#include "tst_ufQualityClipboard.moc"
