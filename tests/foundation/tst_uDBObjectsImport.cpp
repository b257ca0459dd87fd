// The clipboard import on real embedded databases: copy and paste round trips
// of qualities, criteria, tasks, scales, sections and groups (as new objects
// and into an object of the same kind), the columns that do not travel,
// malformed and hostile texts, the size limits and a failing generator.

#include "foundation/uDBObjects.h"
#include "platform/richtext/QmRichStream.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

namespace {

// Tests paste clipboard texts into a database that FillSource fills the same way for every test,
// then compare what was stored with what the texts should have made. Make and Store build and save
// objects column by column. Read loads a stored tree through the read commands, and Dump flattens
// it into sorted text so two trees can be compared as strings. RowCount and NewRows split every
// table at key 50000 to tell the fixture's rows from those the import generates. The header
// constants and the Quest, Answer, Scale and Profile builders write hand-made texts in the
// tab-separated clipboard form.
const QString Title = QStringLiteral("TITLE");
// Line separator that Lines joins with and ValueLineCount splits on; the lone CR and LF cases
// build their texts by hand instead.
const QString CrLf = QStringLiteral("\r\n");

// Every catalogue and group table with its key; rows the fixture makes have
// keys up to 50000, the generators start above.
const QList<QPair<QString, QString>> KeyedTables = {
    {"d_section", "ids"},       {"d_quality", "idq"}, {"d_crit", "idc"},  {"d_quest", "idq"},
    {"d_quest_answer", "idqa"}, {"d_scale", "ids"},   {"d_group", "idg"}, {"d_profile", "idp"}};

// Turns HTML into the bytes a rich-text (RV_) column stores: it loads the HTML into a
// QTextDocument and saves that through QmRichSaveDocument. This lets fixture documents be compared
// later as hex of those bytes.
QByteArray Document(const QString& Html)
{
    QTextDocument doc;
    doc.setHtml(Html);
    return QmRichSaveDocument(doc);
}

// Builds a TObj from column names and values. Byte arrays go into the column's stream unchanged;
// every other value is set from its string form. So 100 arrives as "100", and decimals must
// already be written as strings the objects parse, such as "2,5". A QVariantMap is ordered by key,
// so the columns are set in alphabetical order, not in the order the map is written.
template <class TObj> std::unique_ptr<TObj> Make(const QVariantMap& Fields)
{
    auto object = std::make_unique<TObj>();
    for (auto it = Fields.begin(); it != Fields.end(); ++it) {
        if (it.value().typeId() == QMetaType::QByteArray)
            object->Stream(it.key())->SetBytes(it.value().toByteArray());
        else
            object->SetAsString(it.key(), it.value().toString());
    }
    return object;
}

// Saves the built object with its save command and a null second argument. A failed save is
// recorded by QVERIFY, which returns only from this helper, so the calling test keeps running
// after the failure is logged.
template <class TObj, class TSave> void Store(const QVariantMap& Fields)
{
    const auto object = Make<TObj>(Fields);
    QVERIFY(TSave::Execute(object.get(), nullptr));
}

// The source objects and the targets of the pastes:
//   section 1: quality 11 (scale 1, 2; crits 111 and 112)
//     crit 111: scale 3; task 1001 (answers 10011, 10012), task 1002 (none)
//     crit 112: no scale; task 1003 (answer 10031)
//   section 2: quality 21 (crit 211 with task 2001 and scale 4), quality 22
//   group 1 (children 1 and 2), group 2 (child 3)
void FillSource(const TQmTestDatabase& Db)
{
    Store<TQmSection, TDBSectionSaveCmd>({{"ID", 1}, {Title, "Раздел"}, {"ORDER_POSITION", 100}});
    Store<TQmSection, TDBSectionSaveCmd>({{"ID", 2}, {Title, "Цель"}, {"ORDER_POSITION", 200}});
    // Quality 11 is the main source. Its comment document is one of the columns a copy leaves
    // behind.
    Store<TQmQuality, TDBQualitySaveCmd>({{"ID", 11},
                                          {"SECTION_ID", 1},
                                          {Title, "Качество \"А\""},
                                          {"ORDER_POSITION", 100},
                                          {"RV_COMMENT", Document("<p>о качестве</p>")}});
    Store<TQmQuality, TDBQualitySaveCmd>(
        {{"ID", 21}, {"SECTION_ID", 2}, {Title, "Другое"}, {"ORDER_POSITION", 100}});
    Store<TQmQuality, TDBQualitySaveCmd>(
        {{"ID", 22}, {"SECTION_ID", 2}, {Title, "Пустое"}, {"ORDER_POSITION", 200}});
    Store<TQmScale, TDBScaleSaveCmd>({{"ID", 1},
                                      {"OWNER_ID", 11},
                                      {"OWNER_KIND", 0},
                                      {"MARK_FROM", "0"},
                                      {"MARK_TO", "2,5"},
                                      {"DESCRIPTION", "низкий \"уровень\""},
                                      {"COLOR", 255}});
    Store<TQmScale, TDBScaleSaveCmd>({{"ID", 2},
                                      {"OWNER_ID", 11},
                                      {"OWNER_KIND", 0},
                                      {"MARK_FROM", "2,5"},
                                      {"MARK_TO", "5"},
                                      {"DESCRIPTION", "высокий"},
                                      {"COLOR", 65280}});
    Store<TQmCrit, TDBCritSaveCmd>({{"ID", 111},
                                    {"QUALITY_ID", 11},
                                    {Title, "Внимание"},
                                    {"ORDER_POSITION", 100},
                                    {"DESCRIPTION", "описание"},
                                    {"RECOM_BOUND", "2,5"},
                                    {"RECOM_DIRECT", 1},
                                    {"RV_COMMENT", Document("<p>о критерии</p>")}});
    Store<TQmCrit, TDBCritSaveCmd>(
        {{"ID", 112}, {"QUALITY_ID", 11}, {Title, "Память"}, {"ORDER_POSITION", 200}});
    Store<TQmCrit, TDBCritSaveCmd>(
        {{"ID", 211}, {"QUALITY_ID", 21}, {Title, "Другой"}, {"ORDER_POSITION", 100}});
    // Scales 3 and 4 belong to criteria and are stored with OWNER_KIND 1; scales 1 and 2 belong to
    // quality 11 and use 0.
    Store<TQmScale, TDBScaleSaveCmd>({{"ID", 3},
                                      {"OWNER_ID", 111},
                                      {"OWNER_KIND", 1},
                                      {"MARK_FROM", "-1"},
                                      {"MARK_TO", "1"},
                                      {"DESCRIPTION", "мало"}});
    Store<TQmScale, TDBScaleSaveCmd>({{"ID", 4},
                                      {"OWNER_ID", 211},
                                      {"OWNER_KIND", 1},
                                      {"MARK_FROM", "0"},
                                      {"MARK_TO", "9"},
                                      {"DESCRIPTION", "своя"}});
    // Task 1001 carries both documents. Its comment puts a tab, the clipboard's field separator,
    // inside a document's text. Its ORDER_IN_QUALITY of 5 is a column the copy must not carry.
    Store<TQmQuest, TDBQuestSaveCmd>(
        {{"ID", 1001},
         {"CRIT_ID", 111},
         {Title, "Назови цвета"},
         {"ORDER_POSITION", 100},
         {"ORDER_IN_QUALITY", 5},
         {"RV_TITLE",
          Document("<p><b>Назови</b> цвета радуги</p><table><tr><td>1</td></tr></table>")},
         {"RV_COMMENT", Document("<p>подсказка\tс табуляцией</p>")}});
    Store<TQmQuest, TDBQuestSaveCmd>(
        {{"ID", 1002}, {"CRIT_ID", 111}, {Title, "Повтори"}, {"ORDER_POSITION", 200}});
    Store<TQmQuest, TDBQuestSaveCmd>(
        {{"ID", 1003}, {"CRIT_ID", 112}, {Title, "Запомни"}, {"ORDER_POSITION", 100}});
    Store<TQmQuest, TDBQuestSaveCmd>(
        {{"ID", 2001}, {"CRIT_ID", 211}, {Title, "Другое задание"}, {"ORDER_POSITION", 100}});
    Store<TQmQuestAnswer, TDBQuestAnswerSaveCmd>({{"ID", 10011},
                                                  {"QUEST_ID", 1001},
                                                  {Title, "Все"},
                                                  {"MARK", "2,5"},
                                                  {"ORDER_POSITION", 100},
                                                  {"DESCRIPTION", "полностью"},
                                                  {"RV_TITLE", Document("<p><i>Все</i></p>")}});
    Store<TQmQuestAnswer, TDBQuestAnswerSaveCmd>({{"ID", 10012},
                                                  {"QUEST_ID", 1001},
                                                  {Title, "Ни одного"},
                                                  {"MARK", "0"},
                                                  {"ORDER_POSITION", 200}});
    Store<TQmQuestAnswer, TDBQuestAnswerSaveCmd>({{"ID", 10031},
                                                  {"QUEST_ID", 1003},
                                                  {Title, "Иногда"},
                                                  {"MARK", "-1"},
                                                  {"ORDER_POSITION", 100}});
    // Answer 20011 is stored without ORDER_POSITION; roundTrip expects it to stay first when
    // answers are pasted into task 2001.
    Store<TQmQuestAnswer, TDBQuestAnswerSaveCmd>(
        {{"ID", 20011}, {"QUEST_ID", 2001}, {Title, "Своё"}, {"MARK", "3"}});
    Store<TQmGroup, TDBGroupSaveCmd>({{"ID", 1}, {Title, "Старшая"}});
    Store<TQmGroup, TDBGroupSaveCmd>({{"ID", 2}, {Title, "Младшая"}});
    // Profile 1 has a SECRET_KEY that no paste may carry into a new profile, and an INFO value
    // with quotes that exercises the writer's quoting.
    Store<TQmProfile, TDBProfileSaveCmd>({{"ID", 1},
                                          {"GROUP_ID", 1},
                                          {"FIRST_NAME", "Анна"},
                                          {"MIDDLE_NAME", "Сергеевна"},
                                          {"LAST_NAME", "Иванова"},
                                          {"BORN", "01.02.2019"},
                                          {"INFO", "любит \"рисовать\""},
                                          {"SECRET_KEY", "123"}});
    Store<TQmProfile, TDBProfileSaveCmd>(
        {{"ID", 2}, {"GROUP_ID", 1}, {"FIRST_NAME", "Пётр"}, {"LAST_NAME", "Сидоров"}});
    Store<TQmProfile, TDBProfileSaveCmd>(
        {{"ID", 3}, {"GROUP_ID", 2}, {"FIRST_NAME", "Оля"}, {"LAST_NAME", "Петрова"}});
    // Every generator the import draws from restarts at 50000, so the next key drawn is 50001.
    // Every generated row therefore lies above the fixture's keys, which is the split RowCount and
    // NewRows rely on.
    for (const QString& generator :
         {GEN_D_SECTION_ID, GEN_D_QUALITY_ID, GEN_D_CRIT_ID, GEN_D_QUEST_ID, GEN_D_QUEST_ANSWER_ID,
          GEN_D_SCALE_ID, GEN_D_GROUP_ID, GEN_D_PROFILE_ID})
        Db.Exec("ALTER SEQUENCE " + generator + " RESTART WITH 50000");
}

// Reading what is stored, as the views read it -----------------------------------

void ReadCritContent(TQmCrit* Crit)
{
    // Both lists are emptied first so that nothing already in them stays next to what the read
    // loads. The READ_ flags then ask the read command for the criterion's tasks and scales.
    Crit->Quests.Clear();
    Crit->Scales.Clear();
    Crit->SetAsBoolean("READ_QUESTS", true);
    Crit->SetAsBoolean("READ_SCALES", true);
    // A failing read is recorded here, but QVERIFY returns only from this helper, so the caller
    // goes on with what was loaded.
    QVERIFY(TDBCritReadCmd::Execute(Crit, nullptr));
}

// Loads the stored object of Kind with key Id and everything below it, down to answers and
// profiles. Any Kind other than section, quality, crit or quest reads a group with its profiles.
// Only the criterion reads have their result checked.
std::unique_ptr<TQmKorvinetObject> Read(const QString& Kind, int Id)
{
    std::unique_ptr<TQmKorvinetObject> result;
    if (Kind == "section") {
        auto section = std::make_unique<TQmSection>();
        section->SetAsInteger("ID", Id);
        // The section read gets no READ_ flags. The loop walks the qualities and criteria that
        // read fills in, and ReadCritContent then loads each criterion's tasks and scales.
        TDBSectionReadCmd::Execute(section.get(), nullptr);
        for (TQmQuality* quality : section->Qualities)
            for (TQmCrit* crit : quality->Crits)
                ReadCritContent(crit);
        result = std::move(section);
    } else if (Kind == "quality") {
        auto quality = std::make_unique<TQmQuality>();
        quality->SetAsInteger("ID", Id);
        quality->SetAsBoolean("READ_CRITS", true);
        quality->SetAsBoolean("READ_SCALES", true);
        TDBQualityReadCmd::Execute(quality.get(), nullptr);
        for (TQmCrit* crit : quality->Crits)
            ReadCritContent(crit);
        result = std::move(quality);
    } else if (Kind == "crit") {
        auto crit = std::make_unique<TQmCrit>();
        crit->SetAsInteger("ID", Id);
        ReadCritContent(crit.get());
        result = std::move(crit);
    } else if (Kind == "quest") {
        auto quest = std::make_unique<TQmQuest>();
        quest->SetAsInteger("ID", Id);
        quest->SetAsBoolean("READ_ANSWERS", true);
        TDBQuestReadCmd::Execute(quest.get(), nullptr);
        result = std::move(quest);
    } else {
        auto group = std::make_unique<TQmGroup>();
        group->SetAsInteger("ID", Id);
        group->SetAsBoolean("READ_PROFILES", true);
        TDBGroupReadCmd::Execute(group.get(), nullptr);
        result = std::move(group);
    }
    return result;
}

// The columns that travel, documents as hex.
QString Fields(TQmKorvinetObject* Object)
{
    // Writes each name from the class's field list as NAME=value, joined by "|". Stream columns
    // (names starting RV_) are written as the hex of their bytes, so documents compare byte for
    // byte. A scale's fields start with MARK_FROM=, which roundTrip uses to pick scales out of a
    // list of children.
    QStringList parts;
    for (const QString& name : Object->ClassType().FieldNameList()) {
        if (name.startsWith("RV_"))
            parts << name + "=" + Object->Stream(name)->Bytes().toHex();
        else
            parts << name + "=" + Object->GetAsString(name);
    }
    return parts.join("|");
}

// Declared ahead because Dump and Children call each other: a dump holds its children's dumps, and
// each of those holds its own.
QString Dump(TQmKorvinetObject* Object);

// Appends the dump of each object in any list of object pointers; used alike for qualities,
// criteria, tasks, answers, scales, groups and profiles.
template <class TList> void AddDumps(QStringList& Dumps, const TList& List)
{
    for (auto* item : List)
        Dumps << Dump(item);
}

// The objects below Object, each dumped with what is below it, in a fixed order.
QStringList Children(TQmKorvinetObject* Object)
{
    QStringList dumps;
    if (auto* section = dynamic_cast<TQmSection*>(Object))
        AddDumps(dumps, section->Qualities);
    if (auto* quality = dynamic_cast<TQmQuality*>(Object)) {
        AddDumps(dumps, quality->Scales);
        AddDumps(dumps, quality->Crits);
    }
    if (auto* crit = dynamic_cast<TQmCrit*>(Object)) {
        AddDumps(dumps, crit->Scales);
        AddDumps(dumps, crit->Quests);
    }
    if (auto* quest = dynamic_cast<TQmQuest*>(Object))
        AddDumps(dumps, quest->Answers);
    if (auto* group = dynamic_cast<TQmGroup*>(Object))
        AddDumps(dumps, group->Profiles);
    // Sorting makes the list independent of the order the reads return children in, so the same
    // stored tree always dumps the same way. A quality's scales and criteria are mixed together by
    // their text.
    dumps.sort();
    return dumps;
}

// Gives the fields, then the sorted child dumps inside braces joined by " ; "; a leaf gives its
// fields followed by {}. WithoutOwnPositions splits at the first brace to tell the object's own
// fields from its children's.
QString Dump(TQmKorvinetObject* Object)
{
    return Fields(Object) + "{" + Children(Object).join(" ; ") + "}";
}

// The children of a stored object; "groups" are all groups.
QStringList ChildrenOf(const QString& Kind, int Id)
{
    // Any kind but groups reads that object and lists its children. For groups, every stored group
    // is read, so a group pasted as new appears among the children of the group list.
    if (Kind != "groups")
        return Children(Read(Kind, Id).get());
    TQmGroupList groups;
    TDBGroupsReadCmd::Execute(&groups, true, nullptr);
    QStringList dumps;
    AddDumps(dumps, groups);
    dumps.sort();
    return dumps;
}

// The text a copy action puts after its marker: the object as a copy.
QString CopyText(TQmKorvinetObject* Object)
{
    // Each class has its own GetClipboardText, so the object is matched to its class, and every
    // kind is called with true. Anything that is none of the first four is taken to be a group.
    if (auto* section = dynamic_cast<TQmSection*>(Object))
        return section->GetClipboardText(true);
    if (auto* quality = dynamic_cast<TQmQuality*>(Object))
        return quality->GetClipboardText(true);
    if (auto* crit = dynamic_cast<TQmCrit*>(Object))
        return crit->GetClipboardText(true);
    if (auto* quest = dynamic_cast<TQmQuest*>(Object))
        return quest->GetClipboardText(true);
    return static_cast<TQmGroup*>(Object)->GetClipboardText(true);
}

// The scale of a criterion or a quality.
const TQmScaleList& ScalesOf(TQmKorvinetObject* Object)
{
    // Anything that is not a criterion is taken to be a quality. The returned reference lives only
    // as long as Object.
    if (auto* crit = dynamic_cast<TQmCrit*>(Object))
        return crit->Scales;
    return static_cast<TQmQuality*>(Object)->Scales;
}

// Rows made by the generators, and rows of the fixture.
int RowCount(const TQmTestDatabase& Db, bool Generated)
{
    int count = 0;
    // Sums the rows of every keyed table on one side of 50000. A paste must add only generated
    // rows, and roundTrip and malformedTexts check that the fixture side keeps its count. The link
    // table between groups and profiles is not counted.
    for (const auto& [table, key] : KeyedTables)
        count += Db.Value("SELECT COUNT(*) FROM " + table + " WHERE " + key +
                          (Generated ? " > 50000" : " <= 50000"))
                     .toInt();
    return count;
}

// The generated rows, each as its kind, its parent ("new" for a generated
// one) and its text.
QStringList NewRows(const TQmTestDatabase& Db)
{
    // Shows a parent key as 'new' when it is generated, so expected rows need not know which key
    // the generator drew.
    const auto parent = [](const QString& Column) {
        return "CASE WHEN " + Column + " > 50000 THEN 'new' ELSE " + Column + " END";
    };
    // Each kind shows its parent key and its text. Tasks also show their position, to check where
    // a paste placed them. NULLIF turns an empty secret key into NULL, so the concatenation
    // becomes NULL and COALESCE drops it: only a stored key shows. A profile's parent comes
    // through the group link table.
    const QStringList queries = {
        "SELECT 'quality ' || section_id || ' ' || title FROM d_quality WHERE idq > 50000",
        "SELECT 'crit ' || quality_id || ' ' || title FROM d_crit WHERE idc > 50000",
        "SELECT 'quest ' || crit_id || ' ' || COALESCE(title, '') || ' ' || order_position "
        "FROM d_quest WHERE idq > 50000",
        "SELECT 'answer ' || " + parent("quest_id") +
            " || ' ' || title FROM d_quest_answer WHERE idqa > 50000",
        "SELECT 'scale ' || " + parent("owner_id") +
            " || '/' || owner_kind || ' ' || description FROM d_scale WHERE ids > 50000",
        "SELECT 'group ' || title FROM d_group WHERE idg > 50000",
        "SELECT 'profile ' || " + parent("l.group_id") +
            " || ' ' || p.last_name || COALESCE(' key ' || NULLIF(p.secret_key, ''), '') "
            "FROM d_profile p "
            "LEFT JOIN d_group_2_profile l ON l.profile_id = p.idp WHERE p.idp > 50000"};
    QStringList rows;
    for (const QString& sql : queries)
        for (const QVariantList& row : Db.Rows(sql))
            rows << row.at(0).toString().left(60);
    rows.sort();
    return rows;
}

// Dumps with the position of the dumped object itself left out (those of
// the objects below it stay).
QStringList WithoutOwnPositions(QStringList Dumps)
{
    // Matches the key, an optional minus, any digits and the following separator if present, so an
    // empty position is removed too.
    static const QRegularExpression position(QStringLiteral("ORDER_POSITION=-?\\d*\\|?"));
    for (QString& dump : Dumps) {
        const qsizetype below = dump.indexOf(u'{');
        // Only the part before the first brace, the object's own fields, loses its position; the
        // children's positions stay. Example: TITLE=a|ORDER_POSITION=200|X=1{...} becomes
        // TITLE=a|X=1{...}.
        dump = dump.left(below).remove(position) + dump.mid(below);
    }
    // Sorted again, since removing positions can change the order of the dumps.
    Dumps.sort();
    return Dumps;
}

// The ordered children of a stored object, "title position" in the order of
// their positions; empty for a kind whose children have no order.
QStringList OrderOf(const TQmTestDatabase& Db, const QString& Kind, int Id)
{
    // Kinds whose children carry ORDER_POSITION, each with the query for its children under a
    // given parent key.
    static const QMap<QString, QString> queries = {
        {"section", "SELECT title, order_position FROM d_quality WHERE section_id = "},
        {"quality", "SELECT title, order_position FROM d_crit WHERE quality_id = "},
        {"crit", "SELECT title, order_position FROM d_quest WHERE crit_id = "},
        {"quest", "SELECT title, order_position FROM d_quest_answer WHERE quest_id = "}};
    QStringList order;
    // Groups have no ordered children, so group and groups give an empty list, matching the empty
    // order given for the group rows of roundTrip.
    if (!queries.contains(Kind))
        return order;
    for (const QVariantList& row :
         Db.Rows(queries.value(Kind) + QString::number(Id) + " ORDER BY order_position"))
        order << row.at(0).toString() + " " + row.at(1).toString();
    return order;
}

// The value lines of a text (header lines and the marker left out).
int ValueLineCount(const QString& Text)
{
    int count = 0;
    const QStringList lines = Text.split(CrLf, Qt::SkipEmptyParts);
    // Starting at 1 skips the marker line, and header lines (first field ending in _FIELDS) are
    // not counted. Example: a marker, a task header, one task, an answer header and one answer
    // give 2. Lines are split only at CRLF, which the copied texts and Lines use.
    for (int i = 1; i < lines.size(); ++i)
        if (!lines.at(i).section('\t', 0, 0).endsWith("_FIELDS"))
            ++count;
    return count;
}

QString Lines(const QStringList& Lines)
{
    // Every line, the last one included, ends with CRLF.
    return Lines.join(CrLf) + CrLf;
}

// A header names, after its table tag with _FIELDS, the columns of the value lines that follow, in
// order. Each builder below fills exactly these columns.
const QString QuestHeader =
    "D_QUEST_FIELDS\tTITLE\tORDER_POSITION\tRV_TITLE\tRV_PROFILE_TITLE\tRV_COMMENT";
const QString AnswerHeader =
    "D_QUEST_ANSWER_FIELDS\tTITLE\tMARK\tORDER_POSITION\tDESCRIPTION\tCHECKED\tRV_TITLE";
const QString CritHeader = "D_CRIT_FIELDS\tTITLE\tORDER_POSITION";
const QString ScaleHeader = "D_SCALE_FIELDS\tMARK_FROM\tMARK_TO\tOWNER_KIND\tDESCRIPTION\tCOLOR";
const QString GroupHeader = "D_GROUP_FIELDS\tTITLE";
const QString ProfileHeader = "D_PROFILE_FIELDS\tFIRST_NAME\tMIDDLE_NAME\tLAST_NAME\tBORN\tINFO";

// A task line for QuestHeader: the title, position 100, the RV_TITLE document as given (empty by
// default), and empty RV_PROFILE_TITLE and RV_COMMENT.
QString Quest(const QString& Text, const QString& Document = QString())
{
    return "D_QUEST\t" + Text + "\t100\t" + Document + "\t\t";
}

// An answer line for AnswerHeader: the title, mark 1, position 100, no description, CHECKED 0 and
// no document.
QString Answer(const QString& Text)
{
    return "D_QUEST_ANSWER\t" + Text + "\t1\t100\t\t0\t";
}

// A scale line for ScaleHeader: marks from 0 to 1, the owner kind given (1 by default, the kind
// the fixture gives criterion scales), Text as the description and COLOR 0.
QString Scale(const QString& Text, int Kind = 1)
{
    return "D_SCALE\t0\t1\t" + QString::number(Kind) + "\t" + Text + "\t0";
}

// A profile line for ProfileHeader: a fixed first name, the last name given, and the other columns
// empty.
QString Profile(const QString& LastName)
{
    return "D_PROFILE\tИмя\t\t" + LastName + "\t\t";
}

} // namespace

// Each test function makes its own TQmTestDatabase and fills it with FillSource, so no test
// depends on rows another left behind. A TQmRecordingPresenter, where one is made, collects in
// Shown the messages the import shows.
class TestDBObjectsImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test function stores its fixture.
    void initTestCase() { InstallBlobCodec(); }

    // Copy an object as the copy actions do and paste it: as a new object
    // under a parent (CreateTop), or into an object of its own kind, whose
    // content it extends. Rich-text fields come back byte for byte.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sourceId");
        QTest::addColumn<QString>("targetKind");
        QTest::addColumn<int>("targetId");
        QTest::addColumn<bool>("createTop");
        // The target's ordered children after the paste, by position: what
        // is pasted stands where its copied position places it, after a
        // stored sibling of the same position.
        QTest::addColumn<QStringList>("order");
        // Section 2 holds Другое at 100 and Пустое at 200. The copy of quality 11 carries position
        // 100, so it goes after Другое, and the three are numbered 100, 200, 300.
        const QStringList qualities{"Другое 100", "Качество \"А\" (копия) 200", "Пустое 300"};
        QTest::newRow("quality as new")
            << SClipboardQuality << "quality" << 11 << "section" << 2 << true << qualities;
        // Quality 22 has no criteria, so the two pasted ones keep their copied order and
        // positions.
        QTest::newRow("quality into quality")
            << SClipboardQuality << "quality" << 11 << "quality" << 22 << false
            << QStringList{"Внимание 100", "Память 200"};
        // Criterion 111's copy carries 100 and follows Другой, which already holds 100.
        QTest::newRow("crit as new") << SClipboardCrit << "crit" << 111 << "quality" << 21 << true
                                     << QStringList{"Другой 100", "Внимание (копия) 200"};
        // Task 1001 (100) follows the stored task of the same position, and 1002 (200) comes after
        // it; the three are then numbered again.
        QTest::newRow("crit into crit")
            << SClipboardCrit << "crit" << 111 << "crit" << 211 << false
            << QStringList{"Другое задание 100", "Назови цвета 200", "Повтори 300"};
        // Task 1001's copy at 100 follows the criterion's own task at 100.
        QTest::newRow("quest as new")
            << SClipboardQuest << "quest" << 1001 << "crit" << 211 << true
            << QStringList{"Другое задание 100", "Назови цвета (копия) 200"};
        // The task's own answer has no position: it stays first.
        QTest::newRow("answers into quest")
            << SClipboardQuest << "quest" << 1001 << "quest" << 2001 << false
            << QStringList{"Своё 100", "Все 200", "Ни одного 300"};
        const QStringList sectionQualities{"Другое 100", "Качество \"А\" 200", "Пустое 300"};
        // A section's copy always adds its qualities to the target section, with CreateTop true or
        // false, and their titles get no copy mark.
        QTest::newRow("section") << SClipboardSection << "section" << 1 << "section" << 2 << true
                                 << sectionQualities;
        QTest::newRow("section, CreateTop false")
            << SClipboardSection << "section" << 1 << "section" << 2 << false << sectionQualities;
        // Groups have no order. Target kind groups compares the list of all groups, where the new
        // group must appear.
        QTest::newRow("group as new")
            << SClipboardGroup << "group" << 1 << "groups" << 0 << true << QStringList();
        QTest::newRow("children into group")
            << SClipboardGroup << "group" << 1 << "group" << 2 << false << QStringList();
        // Only scales are pasted, so the target's single task or criterion keeps its place.
        QTest::newRow("crit scale") << SClipboardCritScale << "crit" << 111 << "crit" << 211
                                    << false << QStringList{"Другое задание 100"};
        QTest::newRow("quality scale") << SClipboardQualityScale << "quality" << 11 << "quality"
                                       << 21 << false << QStringList{"Другой 100"};
    }

    void roundTrip()
    {
        QFETCH(QString, marker);
        QFETCH(QString, kind);
        QFETCH(int, sourceId);
        QFETCH(QString, targetKind);
        QFETCH(int, targetId);
        QFETCH(bool, createTop);
        QFETCH(QStringList, order);
        // Made before the database so it records every message shown during the test.
        TQmRecordingPresenter presenter;
        TQmTestDatabase db;
        FillSource(db);
        const int fixtureRows = RowCount(db, false);

        const auto source = Read(kind, sourceId);
        const QString sourceDump = Dump(source.get());
        // Markers ending in _SCALE# carry only a scale list built by GetListText, not a copy of
        // the object.
        const bool scalesOnly = marker.endsWith("_SCALE#");
        const QString text = marker + CrLf +
                             (scalesOnly ? TQmKorvinetObject::GetListText(ScalesOf(source.get()),
                                                                          TQmScale::ClassRef())
                                         : CopyText(source.get()));

        // What the target gains: the copied object itself, its title marked as
        // a copy, or what it holds (a section's qualities are always that).
        const bool asNewObject = targetKind != kind;
        // Starts from what the target holds before the paste; what the paste should add is
        // appended below.
        QStringList expected = ChildrenOf(targetKind, targetId);
        if (scalesOnly) {
            for (const QString& child : Children(source.get()))
                if (child.startsWith("MARK_FROM="))
                    expected << child;
        } else if (asNewObject) {
            // The title is changed only in memory, after sourceDump was taken; the source check
            // below reads the stored object again.
            source->SetAsString(Title, source->GetAsString(Title) + " (копия)");
            expected << Dump(source.get());
        } else {
            // Pasting into an object of the same kind adds what the copy holds, not the copied
            // object, so only its child dumps are expected.
            expected << Children(source.get());
        }
        expected.sort();
        // The target's own columns, taken before the import to show the paste leaves them as they
        // were; the group list has no columns of its own.
        const QString targetOwn =
            targetKind == "groups" ? QString() : Fields(Read(targetKind, targetId).get());

        TDBImportCmd::Import(text, targetId, createTop);

        // Every column travels; the positions of the target's own children
        // are numbered again (see pastedObjectsTakeTheirCopiedPlaces), those
        // below them are the copied ones.
        QCOMPARE(WithoutOwnPositions(ChildrenOf(targetKind, targetId)),
                 WithoutOwnPositions(expected));
        // OrderOf gives an empty list for groups, which the group rows expect.
        QCOMPARE(OrderOf(db, targetKind, targetId), order);
        if (targetKind != "groups")
            QCOMPARE(Fields(Read(targetKind, targetId).get()), targetOwn);
        // The source is untouched; every object pasted is a new row with a key
        // from its generator.
        QCOMPARE(Dump(Read(kind, sourceId).get()), sourceDump);
        QCOMPARE(RowCount(db, false), fixtureRows);
        // When pasting into an object of the same kind, the copied object's own line stores no
        // row. Example: criterion 111 into criterion 211 stores its scale, two tasks and two
        // answers, five rows for six value lines.
        const bool topSkipped = !scalesOnly && !asNewObject;
        QCOMPARE(RowCount(db, true), ValueLineCount(text) - (topSkipped ? 1 : 0));
        // A proper round trip shows the user no message.
        QCOMPARE(presenter.Shown.size(), 0);
    }

    // Rich comments, a criterion's description and recommendation and a task's
    // number in its quality stay behind; so does a child's password.
    void columnsThatDoNotTravelAreEmptyInTheCopy()
    {
        TQmTestDatabase db;
        FillSource(db);
        const auto quality = Read("quality", 11);
        TDBImportCmd::Import(SClipboardQuality + CrLf + CopyText(quality.get()), 2, true);
        // The copy is the only quality with a generated key.
        const int copyId = db.Value("SELECT idq FROM d_quality WHERE idq > 50000").toInt();
        QVERIFY(copyId > 50000);
        const auto copy = Read("quality", copyId);
        auto* copied = static_cast<TQmQuality*>(copy.get());
        QCOMPARE(copied->GetAsString(Title), "Качество \"А\" (копия)");
        QCOMPARE(copied->GetAsInteger("SECTION_ID"), 2);
        // A size of 0 shows the comment document did not travel.
        QCOMPARE(copied->Stream("RV_COMMENT")->Size(), 0);
        QCOMPARE(copied->Crits.Count(), 2);
        for (TQmCrit* crit : copied->Crits) {
            QCOMPARE(crit->GetAsString("DESCRIPTION"), QString());
            QCOMPARE(crit->GetAsFloat("RECOM_BOUND"), 0.0);
            QCOMPARE(crit->GetAsInteger("RECOM_DIRECT"), 0);
            QCOMPARE(crit->Stream("RV_COMMENT")->Size(), 0);
            for (TQmQuest* quest : crit->Quests)
                QCOMPARE(quest->GetAsInteger("ORDER_IN_QUALITY"), 0);
        }
        // The source criterion read before the paste still has its bound of 2.5, so the zero in
        // the copies comes from the paste, not from the fixture.
        QCOMPARE(static_cast<TQmQuality*>(quality.get())->Crits.First()->GetAsFloat("RECOM_BOUND"),
                 2.5);

        const auto group = Read("group", 1);
        // A group copied as new with parent 0. Both of group 1's children are copied, and neither
        // gets a key, although profile 1 has one.
        TDBImportCmd::Import(SClipboardGroup + CrLf + CopyText(group.get()), 0, true);
        QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile WHERE idp > 50000").toInt(), 2);
        QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile WHERE idp > 50000 AND secret_key <> ''")
                     .toInt(),
                 0);
    }

    // Texts the program never writes: nothing is stored under a key that is
    // not the parent's, every line is read once and the import ends.
    void malformedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parentId");
        QTest::addColumn<bool>("createTop");
        QTest::addColumn<QStringList>("rows");
        const QString quest = SClipboardQuest;
        // A results marker is not one the import pastes from, so nothing is stored.
        QTest::newRow("results marker")
            << Lines({SClipboardResults, QuestHeader, Quest("З")}) << 211 << true << QStringList();
        // A lower-case criterion marker stores nothing, while the lower-case criterion-scale
        // marker in the next row still stores its scale under criterion 211 with kind 1.
        QTest::newRow("crit marker in lower case")
            << Lines({SClipboardCrit.toLower(), CritHeader, "D_CRIT\tК\t100"}) << 21 << true
            << QStringList();
        QTest::newRow("crit scale marker in lower case")
            << Lines({SClipboardCritScale.toLower(), ScaleHeader, Scale("шкала")}) << 211 << false
            << QStringList{"scale 211/1 шкала"};
        // The owner kind comes from the target: a quality-scale paste stores kind 0, although the
        // line says 1.
        QTest::newRow("owner kind from the target")
            << Lines({SClipboardQualityScale, ScaleHeader, Scale("к качеству", 1)}) << 21 << false
            << QStringList{"scale 21/0 к качеству"};
        // A task line before any header is not stored, and neither is the answer that follows,
        // which has no stored task above it.
        QTest::newRow("header missing")
            << Lines({quest, Quest("без заголовка"), AnswerHeader, Answer("ответ")}) << 211 << true
            << QStringList();
        // An answer before any task is dropped. The task that follows goes after the criterion's
        // own task, at 200, and its answer goes under it.
        QTest::newRow("answers before the first quest")
            << Lines({quest, AnswerHeader, Answer("рано"), QuestHeader, Quest("задание"),
                      AnswerHeader, Answer("да")})
            << 211 << true << QStringList{"answer new да", "quest 211 задание 200"};
        // D_QUESTS does not match the header's table, so that task is refused and its answer
        // dropped, but reading goes on with the next header.
        QTest::newRow("answers under a refused quest")
            << Lines({quest, QuestHeader, "D_QUESTS\tчужое\t100", AnswerHeader, Answer("сирота"),
                      QuestHeader, Quest("второе"), AnswerHeader, Answer("нет")})
            << 211 << true << QStringList{"answer new нет", "quest 211 второе 200"};
        // Pasting into task 0, which does not exist, with CreateTop false leaves the answer
        // without a task, so nothing is stored.
        QTest::newRow("answers into no task")
            << Lines({quest, QuestHeader, Quest("з"), AnswerHeader, Answer("ответ")}) << 0 << false
            << QStringList();
        // A line that is neither a header nor a value line ends the import, so the second task is
        // never read.
        QTest::newRow("stray line ends the reading")
            << Lines({quest, QuestHeader, Quest("первое"), "посторонняя строка", QuestHeader,
                      Quest("второе")})
            << 211 << true << QStringList{"quest 211 первое 200"};
        // A task line under the criterion header is dropped with its answer, while the scale after
        // its own header belongs to the new criterion.
        QTest::newRow("task without its header below a crit")
            << Lines({SClipboardCrit, CritHeader, "D_CRIT\tкритерий\t100", Quest("сирота"),
                      AnswerHeader, Answer("ответ"), ScaleHeader, Scale("шкала")})
            << 21 << true << QStringList{"crit 21 критерий", "scale new/1 шкала"};
        // A scale before any criterion has no owner and is dropped; the criterion after it is
        // stored.
        QTest::newRow("scale before the first crit")
            << Lines({SClipboardCrit, ScaleHeader, Scale("рано"), CritHeader,
                      "D_CRIT\tкритерий\t100"})
            << 21 << true << QStringList{"crit 21 критерий"};
        // Of these columns only TITLE is taken, so the key and parent values in the line are
        // ignored. With no position column, the task goes before the stored one, at 100.
        QTest::newRow("columns the class does not export")
            << Lines({quest, "D_QUEST_FIELDS\tIDQ\tCRIT_ID\tTITLE\tID", "D_QUEST\t7\t1\tчужое\t9",
                      AnswerHeader, Answer("да")})
            << 211 << true << QStringList{"answer new да", "quest 211 чужое 100"};
        // The header names SECRET_KEY, yet the stored profile has no key.
        QTest::newRow("a child's password never comes from the text")
            << Lines({SClipboardProfile, "D_PROFILE_FIELDS\tLAST_NAME\tSECRET_KEY",
                      "D_PROFILE\tТайный\t999"})
            << 2 << true << QStringList{"profile 2 Тайный"};
        // Extra fields are ignored, and a short line is stored with what it has. Having no
        // position, короткое goes first; лишние at 100 follows the stored task and ends at 300.
        QTest::newRow("more and fewer fields than the header")
            << Lines({quest, QuestHeader, Quest("лишние") + "\tx\ty", "D_QUEST\tкороткое"}) << 211
            << true << QStringList{"quest 211 короткое 100", "quest 211 лишние 300"};
        // A lone CR, a lone LF and CRLF each end a line.
        QTest::newRow("lone CR and LF end lines")
            << SClipboardQuest + "\n" + QuestHeader + "\r" + Quest("первое") + "\n" + QuestHeader +
                   "\r\n" + Quest("второе")
            << 211 << true << QStringList{"quest 211 второе 300", "quest 211 первое 200"};
        // A profile before any group is dropped; the one after the group's line goes into the new
        // group.
        QTest::newRow("children before the first group")
            << Lines({SClipboardGroup, ProfileHeader, Profile("Ранний"), GroupHeader,
                      "D_GROUP\tНовая", ProfileHeader, Profile("Поздний")})
            << 2 << true << QStringList{"group Новая", "profile new Поздний"};
        // With CreateTop false the group line makes no group, and its children go into group 2.
        QTest::newRow("children of a copied group into a group")
            << Lines({SClipboardGroup, GroupHeader, "D_GROUP\tНе создаётся", ProfileHeader,
                      Profile("Один"), Profile("Два")})
            << 2 << false << QStringList{"profile 2 Два", "profile 2 Один"};
        // One header serves all the value lines after it.
        QTest::newRow("children under one header")
            << Lines({SClipboardProfile, ProfileHeader, Profile("А"), Profile("Б"), Profile("В")})
            << 2 << true << QStringList{"profile 2 А", "profile 2 Б", "profile 2 В"};
        // Neither an empty text nor a marker with no lines stores anything.
        QTest::newRow("empty text") << QString() << 211 << true << QStringList();
        QTest::newRow("marker alone") << SClipboardQuest << 211 << true << QStringList();
    }

    void malformedTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, parentId);
        QFETCH(bool, createTop);
        QFETCH(QStringList, rows);
        TQmRecordingPresenter presenter;
        TQmTestDatabase db;
        FillSource(db);
        const int fixtureRows = RowCount(db, false);
        TDBImportCmd::Import(text, parentId, createTop);
        QCOMPARE(NewRows(db), rows);
        // No fixture row is removed, and none is added below the generated keys.
        QCOMPARE(RowCount(db, false), fixtureRows);
        QCOMPARE(presenter.Shown.size(), 0);
    }

    // A value written by the writer comes back as it was; other quoting is
    // read as far as it makes sense.
    void quotedValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        // Example: a value enclosed in quotes with each inner quote doubled is stored with single
        // quotes and without the enclosing ones.
        QTest::newRow("doubled quotes") << "\"Кот \"\"Мурзик\"\"\""
                                        << "Кот \"Мурзик\"";
        // Two quotes alone are kept as they are, not read as an empty quoted value.
        QTest::newRow("quotes only") << "\"\""
                                     << "\"\"";
        // An opening quote with no closing one is dropped, and the rest is kept.
        QTest::newRow("no closing quote") << "\"без конца"
                                          << "без конца";
        // Whatever follows the closing quote is dropped.
        QTest::newRow("text after the closing quote") << "\"часть\" хвост"
                                                      << "часть";
        // Quotes inside a value that does not start with one are kept unchanged, doubled or not.
        QTest::newRow("not enclosed") << "a\"\"b"
                                      << "a\"\"b";
        QTest::newRow("plain") << "просто"
                               << "просто";
    }

    void quotedValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        TQmTestDatabase db;
        FillSource(db);
        TDBImportCmd::Import(Lines({SClipboardQuest, QuestHeader, Quest(field)}), 211, true);
        QCOMPARE(db.Value("SELECT title FROM d_quest WHERE idq > 50000").toString(), stored);
    }

    // A value, a line or a document beyond its limit skips its object and what
    // is below it, and the user is told how many objects were left out; the
    // lines after it are still read.
    void limits_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("stored");
        // The base64 of a run of Bytes bytes, so the document decoded from it is exactly Bytes
        // long; ClipboardMaxDocumentSize + 1 is one byte over.
        const auto base64Of = [](qsizetype Bytes) {
            return QString::fromLatin1(QByteArray(Bytes, 'd').toBase64());
        };
        // A value of exactly ClipboardMaxFieldLength characters is still stored.
        QTest::newRow("field at the limit")
            << Quest(QString(ClipboardMaxFieldLength, u'x')) << true;
        QTest::newRow("field beyond") << Quest(QString(ClipboardMaxFieldLength + 1, u'x')) << false;
        QTest::newRow("quoted field beyond")
            << Quest("\"" + QString(ClipboardMaxFieldLength + 1, u'x') + "\"") << false;
        QTest::newRow("document beyond")
            << Quest("x", base64Of(ClipboardMaxDocumentSize + 1)) << false;
        // The document column alone holds ClipboardMaxLineLength characters, so the whole line,
        // with its tag and other fields, is longer than the limit.
        QTest::newRow("line beyond") << Quest("x", QString(ClipboardMaxLineLength, u'!')) << false;
    }

    void limits()
    {
        QFETCH(QString, line);
        QFETCH(bool, stored);
        TQmRecordingPresenter presenter;
        TQmTestDatabase db;
        FillSource(db);
        // The line under test, an answer below it, then a further task that must be stored in
        // every case.
        TDBImportCmd::Import(Lines({SClipboardQuest, QuestHeader, line, AnswerHeader,
                                    Answer("под ним"), QuestHeader, Quest("после")}),
                             211, true);
        // Pasted tasks follow the criterion's own one (at 100), in the order
        // of the text where their positions are equal.
        QStringList expected{QStringLiteral("quest 211 после %1").arg(stored ? 300 : 200)};
        if (stored)
            expected << "answer new под ним"
                     << "quest 211 " + QString(60 - 10, u'x');
        expected.sort();
        QCOMPARE(NewRows(db), expected);
        if (stored) {
            QCOMPARE(presenter.Shown.size(), 0);
        } else {
            QCOMPARE(presenter.Shown.size(), 1);
            // The count is 1, although the answer below the refused task is not stored either.
            QVERIFY(presenter.Shown.first().Text.startsWith("Не вставлено объектов: 1 "));
        }
    }

    void textBeyondTheLimitIsRefusedWithAMessage()
    {
        TQmRecordingPresenter presenter;
        TQmTestDatabase db;
        FillSource(db);
        QString text = Lines({SClipboardQuest, QuestHeader, Quest("задание")});
        // Pads the text to one character over the limit: size + (ClipboardMaxTextLength − size +
        // 1) = ClipboardMaxTextLength + 1.
        text += QString(ClipboardMaxTextLength - text.size() + 1, u' ');
        TDBImportCmd::Import(text, 211, true);
        // The whole text is refused; not even the task ahead of the padding is stored.
        QCOMPARE(NewRows(db), QStringList());
        QCOMPARE(presenter.Shown.size(), 1);
        QVERIFY(presenter.Shown.first().Text.contains("слишком велик"));
    }

    // The first task is stored; the key of its first answer cannot be drawn:
    // the import ends there with the generator's message.
    void generatorFailureEndsTheImport()
    {
        TQmRecordingPresenter presenter;
        TQmTestDatabase db;
        FillSource(db);
        // Restarting at -10 makes the answer generator's next key negative.
        db.Exec("ALTER SEQUENCE " + GEN_D_QUEST_ANSWER_ID + " RESTART WITH -10");
        const QString text = Lines({SClipboardQuest, QuestHeader, Quest("первое"), AnswerHeader,
                                    Answer("да"), QuestHeader, Quest("второе")});
        QVERIFY_THROWS_EXCEPTION(EQmError, TDBImportCmd::Import(text, 211, true));
        // The first task stays stored although the import threw; the second task is never reached.
        QCOMPARE(NewRows(db), QStringList{"quest 211 первое 200"});
        QCOMPARE(db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE idqa <= 0").toInt(), 0);
        QCOMPARE(presenter.Shown.size(), 1);
        // The one message shown names the answer generator.
        QVERIFY(presenter.Shown.first().Text.contains(GEN_D_QUEST_ANSWER_ID));
    }

    // A save that fails is reported by its command; the import goes on.
    void failedSaveSkipsWhatIsBelowIt()
    {
        TQmRecordingPresenter presenter;
        TQmTestDatabase db;
        FillSource(db);
        // The first task's new key is taken (2001): its save fails, its
        // answer is not stored; the next task gets the next key.
        db.Exec("ALTER SEQUENCE " + GEN_D_QUEST_ID + " RESTART WITH 2000");
        // The first task's save fails on a taken key; the second task gets the next key and is
        // stored.
        TDBImportCmd::Import(Lines({SClipboardQuest, QuestHeader, Quest("занято"), AnswerHeader,
                                    Answer("да"), QuestHeader, Quest("сюда")}),
                             211, true);
        // сюда is numbered 200 after the stored task; the failed task takes no position.
        QCOMPARE(db.Rows("SELECT title, order_position FROM d_quest WHERE crit_id = 211 "
                         "ORDER BY order_position"),
                 (QList<QVariantList>{{"Другое задание", 100}, {"сюда", 200}}));
        QCOMPARE(db.Value("SELECT COUNT(*) FROM d_quest_answer WHERE title = 'да'").toInt(), 0);
        QCOMPARE(presenter.Shown.size(), 1);
        // The one message names the save command that failed.
        QVERIFY(presenter.Shown.first().Text.contains("TDBQuestSaveCmd"));
    }

    // All objects of an import go in one transaction, each behind a
    // savepoint: a child whose save fails (its key is taken) leaves no row
    // behind, while the others are stored; the count of lines done reaches
    // the caller after each object.
    void failedObjectIsUndoneAloneInOneTransaction()
    {
        TQmRecordingPresenter presenter;
        TQmTestDatabase db;
        FillSource(db);
        QList<int> progress;
        // Restarting at 0 makes the next key 1, which fixture profile 1 already holds.
        db.Exec("ALTER SEQUENCE " + GEN_D_PROFILE_ID + " RESTART WITH 0");
        TDBImportCmd::Import(Lines({SClipboardProfile, ProfileHeader, Profile("Занятый")}), 2,
                             true, [&](int Done) { progress.append(Done); });
        QCOMPARE(db.Value("SELECT COUNT(*) FROM d_profile WHERE last_name = 'Занятый'").toInt(),
                 0);
        // Group 2 keeps only the link of fixture profile 3, so the failed profile left no link row
        // either.
        QCOMPARE(db.Value("SELECT COUNT(*) FROM d_group_2_profile WHERE group_id = 2").toInt(), 1);
        QCOMPARE(presenter.Shown.size(), 1);
        // One line was done, and it was reported once.
        QCOMPARE(progress, QList<int>{1});

        progress.clear();
        db.Exec("ALTER SEQUENCE " + GEN_D_PROFILE_ID + " RESTART WITH 50000");
        // мусор ends the reading after Первый, so Второй is not stored and progress is reported
        // once.
        TDBImportCmd::Import(Lines({SClipboardProfile, ProfileHeader, Profile("Первый"), "мусор",
                                    Profile("Второй")}),
                             2, true, [&](int Done) { progress.append(Done); });
        QCOMPARE(NewRows(db), QStringList{"profile 2 Первый"});
        QCOMPARE(progress, QList<int>{1});
    }

    // A pasted object takes the place its copied position gives it among the
    // siblings that are stored (they come first where positions are equal);
    // then the set is numbered 100, 200... The children of what a paste
    // creates keep their copied order.
    void pastedObjectsTakeTheirCopiedPlaces_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QStringList>("pasted");
        QTest::addColumn<QStringList>("expected");
        // Stored tasks are named by their letters А, Б, В... in the order
        // given; a pasted one is "title position".
        QTest::newRow("into a gap") << QList<int>{100, 300} << QStringList{"копия 200"}
                                    << QStringList{"А 100", "копия 200", "Б 300"};
        QTest::newRow("on a stored position: after it")
            << QList<int>{100, 200, 300} << QStringList{"копия 200"}
            << QStringList{"А 100", "Б 200", "копия 300", "В 400"};
        QTest::newRow("before every stored one") << QList<int>{200, 300} << QStringList{"копия 100"}
                                                 << QStringList{"копия 100", "А 200", "Б 300"};
        // A position past every stored one goes last and is numbered after them, at 300 rather
        // than 500.
        QTest::newRow("after every stored one") << QList<int>{100, 200} << QStringList{"копия 500"}
                                                << QStringList{"А 100", "Б 200", "копия 300"};
        // Pasted tasks are sorted by position, equal ones in text order, and placed after stored
        // ones of the same position: А, первое, второе, Б, третье. They are then numbered 100 to
        // 500.
        QTest::newRow("several: by position, then in the text's order")
            << QList<int>{100, 200} << QStringList{"третье 200", "первое 100", "второе 100"}
            << QStringList{"А 100", "первое 200", "второе 300", "Б 400", "третье 500"};
        QTest::newRow("into an empty set")
            << QList<int>{} << QStringList{"второе 300", "первое 100"}
            << QStringList{"первое 100", "второе 200"};
        // Stored tasks without a position (0) come before a pasted one at 100, and all are
        // numbered again.
        QTest::newRow("stored ones unnumbered") << QList<int>{0, 0} << QStringList{"копия 100"}
                                                << QStringList{"А 100", "Б 200", "копия 300"};
    }

    void pastedObjectsTakeTheirCopiedPlaces()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QStringList, pasted);
        QFETCH(QStringList, expected);
        TQmTestDatabase db;
        FillSource(db);
        // An empty criterion under quality 22, so that only the tasks stored below have siblings
        // there.
        Store<TQmCrit, TDBCritSaveCmd>({{"ID", 300}, {"QUALITY_ID", 22}, {Title, "Пустой"}});
        const QString letters = QStringLiteral("АБВГ");
        // Up to four stored tasks, keyed from 3000 and named by the letters in order.
        for (int i = 0; i < stored.size(); ++i)
            Store<TQmQuest, TDBQuestSaveCmd>({{"ID", 3000 + i},
                                              {"CRIT_ID", 300},
                                              {Title, QString(letters.at(i))},
                                              {"ORDER_POSITION", stored.at(i)}});
        // Each pasted task gets its own header line. Its first word is the title and the rest the
        // position; the three document columns stay empty.
        QStringList lines{SClipboardQuest};
        for (const QString& quest : pasted)
            lines << QuestHeader
                  << "D_QUEST\t" + quest.section(' ', 0, 0) + "\t" + quest.section(' ', 1) +
                         "\t\t\t";
        // The import's result is checked here, since every task in these texts must be stored.
        QVERIFY(TDBImportCmd::Import(Lines(lines), 300, true));
        QStringList order;
        for (const QVariantList& row : db.Rows("SELECT title, order_position FROM d_quest "
                                               "WHERE crit_id = 300 ORDER BY order_position"))
            order << row.at(0).toString() + " " + row.at(1).toString();
        QCOMPARE(order, expected);
    }

    void childrenOfAPastedObjectKeepTheirCopiedOrder()
    {
        TQmTestDatabase db;
        FillSource(db);
        // Both answers carry position 0, so the numbering follows the text: б before а, as 100 and
        // 200.
        const QString text =
            Lines({SClipboardQuest, QuestHeader, "D_QUEST\tновое\t200\t\t\t", AnswerHeader,
                   "D_QUEST_ANSWER\tб\t1\t0\t\t0\t", "D_QUEST_ANSWER\tа\t1\t0\t\t0\t"});
        QVERIFY(TDBImportCmd::Import(text, 111, true));
        QCOMPARE(db.Rows("SELECT a.title, a.order_position FROM d_quest_answer a JOIN d_quest t "
                         "ON t.idq = a.quest_id WHERE t.title = 'новое' ORDER BY 2"),
                 (QList<QVariantList>{{"б", 100}, {"а", 200}}));
    }
};

QM_TEST_MAIN(TestDBObjectsImport)
#include "tst_uDBObjectsImport.moc"
