// The bulk reads of the catalogue against the per-object read commands on a
// generated catalogue with every shape the reads meet (NULL and equal orders,
// rows without a parent, scales of both owner kinds on owners of the same
// number, chosen answers on several levels and children, stored documents,
// rows deleted and inserted again so that storage order differs from key
// order): a complete dump of what each delivers (every object, every property
// in order, the hash of every document) must be the same. Then the failures,
// the chosen-answer sets and the marks they give.

#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"
#include "foundation/uDBObjects.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>
#include <typeinfo>

namespace {

const QString ID = QStringLiteral("ID");

// A stored document as the program stores it.
QByteArray StoredDocument(const QString& Text)
{
    TQmMemoryStream stream(Text.toUtf8());
    EncodeBlob(QString(), stream);
    return stream.Bytes();
}

// The generated catalogue: keys of qualities and criteria overlap, so a scale
// owner number names a quality and a criterion at once.
void FillCatalogue(const TQmTestDatabase& Db)
{
    QRandomGenerator random(1842);
    auto pick = [&](const QVariantList& Values) {
        return Values.at(static_cast<qsizetype>(random.bounded(static_cast<int>(Values.size()))));
    };
    auto document = [&](const QString& Text) -> QVariant {
        switch (random.bounded(3)) {
        case 0:
            return QVariant();
        case 1:
            return QByteArray();
        default:
            return StoredDocument(Text.repeated(1 + random.bounded(40)));
        }
    };
    const QVariantList orders = {QVariant(), 100, 100, 200, -5, 300};

    TFbTransaction t(Db.Database());
    TFbQuery q(&t);
    auto exec = [&](const QString& Sql, const QVariantList& Params) {
        q.SetSQL(Sql);
        for (int i = 0; i < Params.size(); ++i)
            q.Params(i).SetAsVariant(Params.at(i));
        q.ExecSQL();
    };

    const QList<int> sections = {5, 2, 9, 1, 7, 3};
    for (const int id : sections)
        exec("INSERT INTO d_section (ids, title, order_position, rv_comment) "
             "VALUES (?, ?, ?, ?)",
             {id, QStringLiteral("Раздел %1").arg(id), pick(orders), document("раздел ")});
    QVariantList sectionKeys = {QVariant()};
    for (const int id : sections)
        sectionKeys.append(id);

    QList<int> qualities;
    for (int i = 0; i < 24; ++i)
        qualities.append((i * 17) % 24 + 1);
    for (const int id : qualities)
        exec("INSERT INTO d_quality (idq, section_id, title, order_position, rv_comment) "
             "VALUES (?, ?, ?, ?, ?)",
             {id, pick(sectionKeys),
              id % 5 == 0 ? QVariant() : QStringLiteral("Качество %1").arg(id), pick(orders),
              document("качество ")});
    QVariantList qualityKeys = {QVariant()};
    for (const int id : qualities)
        qualityKeys.append(id);

    QList<int> crits;
    for (int i = 0; i < 50; ++i)
        crits.append((i * 31) % 50 + 1);
    for (const int id : crits)
        exec("INSERT INTO d_crit (idc, quality_id, title, description, order_position, rv_comment, "
             "recom_bound, recom_direct) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, pick(qualityKeys), QStringLiteral("Критерий %1").arg(id),
              id % 3 == 0 ? QVariant() : QStringLiteral("Описание %1").arg(id), pick(orders),
              document("критерий "), pick({QVariant(), 2.34567, -1.5, 0.0}),
              pick({QVariant(), -1, 0, 1})});
    QVariantList critKeys = {QVariant()};
    for (const int id : crits)
        critKeys.append(id);

    QVariantList questKeys = {QVariant()};
    for (int i = 0; i < 300; ++i) {
        const int id = (i * 37) % 300 + 1;
        questKeys.append(id);
        exec("INSERT INTO d_quest (idq, crit_id, title, rv_title, rv_profile_title, "
             "order_position, order_in_quality, rv_comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, pick(critKeys), QStringLiteral("Задание %1").arg(id), document("задание "),
              document("для ребёнка "), pick(orders), pick(orders), document("пояснение ")});
    }
    for (int i = 0; i < 900; ++i)
        exec("INSERT INTO d_quest_answer (idqa, quest_id, title, rv_title, mark, description, "
             "order_position) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {(i * 7) % 900 + 1, pick(questKeys), QStringLiteral("Ответ %1").arg(i),
              document("ответ "), pick({QVariant(), 0.0, 1.0, 2.5, 1.23456, -1.0}),
              i % 4 == 0 ? QVariant() : QStringLiteral("Пояснение"), pick(orders)});

    // Scales: owner kinds 0 and 1 on the same numbers, and a kind that is
    // neither; equal and NULL lower bounds.
    for (int id = 1; id <= 160; ++id)
        exec("INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from, mark_to, color, "
             "description) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {(id * 13) % 160 + 1, random.bounded(1, 30), pick({0, 0, 1, 1, 2, QVariant()}),
              pick({QVariant(), 0.0, 2.5, 2.5, 5.0, -1.0}), pick({QVariant(), 3.0, 10.0}),
              pick({QVariant(), 255, 0x00FF00}), pick({QVariant(), QStringLiteral("уровень")})});

    // Chosen answers on three levels for three children.
    for (int i = 0; i < 700; ++i)
        exec("UPDATE OR INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
             "VALUES (?, ?, ?) MATCHING (control_id, profile_id, answer_id)",
             {random.bounded(1, 4), random.bounded(10, 13), random.bounded(1, 901)});
    t.Commit();

    // Rows deleted and inserted again take free places: storage order is no
    // longer the order of insertion or of keys.
    Db.Exec("DELETE FROM d_quest WHERE MOD(idq, 7) = 0");
    Db.Exec("DELETE FROM d_scale WHERE MOD(ids, 5) = 0");
    Db.Exec(
        "INSERT INTO d_quest (idq, crit_id, title, order_position) "
        "SELECT idq + 1000, crit_id, 'снова', order_position FROM d_quest WHERE MOD(idq, 11) = 0");
    Db.Exec(
        "INSERT INTO d_scale (ids, owner_id, owner_kind, mark_from) "
        "SELECT ids + 1000, owner_id, owner_kind, mark_from FROM d_scale WHERE MOD(ids, 3) = 0");
    Db.Exec("INSERT INTO d_quest_answer (idqa, quest_id, title, mark) "
            "SELECT idqa + 5000, quest_id + 1000, 'снова', mark FROM d_quest_answer "
            "WHERE MOD(quest_id, 11) = 0");
}

// The dump of an object and everything below it, one line per property.
void Dump(const TQmObject* Obj, const QString& Indent, QStringList& Lines)
{
    const auto* model = dynamic_cast<const TQmKorvinetObject*>(Obj);
    Lines << Indent + (model ? model->ClassType().ClassName() : QStringLiteral("TQmObject"));
    const TQmValues& values = Obj->Values();
    for (int i = 0; i < values.Count(); ++i) {
        QString line = Indent + QStringLiteral("  ") + values.Names(i) + QLatin1Char('=') +
                       values.ValueFromIndex(i);
        if (const auto* stream = dynamic_cast<const TQmMemoryStream*>(values.Objects(i)))
            line +=
                QStringLiteral(" [") + QString::number(stream->Size()) + QLatin1Char(' ') +
                QString::fromLatin1(
                    QCryptographicHash::hash(stream->Bytes(), QCryptographicHash::Sha1).toHex()) +
                QLatin1Char(']');
        Lines << line;
    }
    const auto children = [&](const QString& Name, const TQmObjectList& List) {
        Lines << Indent + QStringLiteral("  ") + Name + QLatin1Char(':') +
                     QString::number(List.Count());
        for (const TQmObject* child : List)
            Dump(child, Indent + QStringLiteral("    "), Lines);
    };
    if (const auto* section = dynamic_cast<const TQmSection*>(Obj))
        children(QStringLiteral("Qualities"), section->Qualities);
    if (const auto* quality = dynamic_cast<const TQmQuality*>(Obj)) {
        children(QStringLiteral("Crits"), quality->Crits);
        children(QStringLiteral("Scales"), quality->Scales);
    }
    if (const auto* crit = dynamic_cast<const TQmCrit*>(Obj)) {
        children(QStringLiteral("Quests"), crit->Quests);
        children(QStringLiteral("Scales"), crit->Scales);
    }
    if (const auto* quest = dynamic_cast<const TQmQuest*>(Obj))
        children(QStringLiteral("Answers"), quest->Answers);
}

QStringList Dump(const TQmObject& Obj)
{
    QStringList lines;
    Dump(&Obj, QString(), lines);
    return lines;
}

QStringList Dump(const TQmObjectList& List)
{
    QStringList lines;
    for (const TQmObject* item : List)
        Dump(item, QString(), lines);
    return lines;
}

// The first line where two dumps differ, for the failure message.
QString FirstDifference(const QStringList& Expected, const QStringList& Actual)
{
    for (qsizetype i = 0; i < std::max(Expected.size(), Actual.size()); ++i) {
        const QString e = Expected.value(i, QStringLiteral("<end>"));
        const QString a = Actual.value(i, QStringLiteral("<end>"));
        if (e != a)
            return QStringLiteral("line %1: expected \"%2\", got \"%3\"").arg(i).arg(e, a);
    }
    return QString();
}

#define COMPARE_DUMPS(Expected, Actual)                                                            \
    do {                                                                                           \
        const QStringList expected_ = (Expected);                                                  \
        const QStringList actual_ = (Actual);                                                      \
        QVERIFY2(expected_ == actual_, qPrintable(FirstDifference(expected_, actual_)));           \
    } while (false)

// The whole catalogue the way the section commands read it object by object.
void ReadCataloguePerObject(TFbDatabase* Database, TQmSectionList& Sections)
{
    TFbTransaction t(Database);
    t.Params = ReadTransactionParams();
    TFbQuery ids(&t);
    ids.SetSQL(QStringLiteral("SELECT ids FROM d_section ORDER BY order_position"));
    for (ids.Open(); !ids.Eof(); ids.Next()) {
        TQmSection* section = Sections.Add(std::make_unique<TQmSection>());
        section->SetAsInteger(ID, ids.Fields(0).AsInteger());
        QVERIFY(TDBSectionReadCmd::Execute(section, &t));
    }
    ids.Close();
    t.Commit();
}

// How a criterion of a many-criteria read is set up, by its position in the
// list; the same set-up goes to both reads.
using TCritSetup = std::function<void(int Index, TQmCrit& Crit)>;

void FillCritList(TQmCritList& Crits, const QList<int>& Keys, const TCritSetup& Setup)
{
    for (int i = 0; i < Keys.size(); ++i) {
        TQmCrit* crit = Crits.Add(std::make_unique<TQmCrit>());
        crit->SetAsInteger(ID, Keys.at(i));
        Setup(i, *crit);
    }
}

// The set-ups of the many-criteria comparison, by name.
TCritSetup CritSetup(const QString& Name)
{
    if (Name == QLatin1String("all columns"))
        return [](int, TQmCrit& Crit) {
            Crit.SetAsBoolean("READ_QUESTS", true);
            Crit.SetAsBoolean("READ_SCALES", true);
        };
    if (Name == QLatin1String("reports"))
        // The reports' read: few columns, a level and a child that differ
        // from criterion to criterion.
        return [](int Index, TQmCrit& Crit) {
            Crit.SetAsString("DB_SEL_FIELDS", "IDC, QUALITY_ID, TITLE");
            Crit.SetAsString("QUEST_DB_SEL_FIELDS", "IDQ, CRIT_ID");
            Crit.SetAsString("QUEST_ANSWER_DB_SEL_FIELDS", "IDQA, QUEST_ID, MARK");
            Crit.SetAsBoolean("READ_QUESTS", true);
            Crit.SetAsInteger("CONTROL_ID", 1 + Index % 3);
            Crit.SetAsInteger("PROFILE_ID", 10 + Index / 3 % 3);
        };
    // Every combination of keys, criteria read before (their lists appended
    // to), column lists that differ from criterion to criterion.
    return [](int Index, TQmCrit& Crit) {
        Crit.SetAsBoolean("READ_QUESTS", Index % 2 == 0);
        Crit.SetAsBoolean("READ_SCALES", Index % 3 == 0);
        if (Index % 5 == 1)
            Crit.SetAsInteger("CONTROL_ID", 2);
        if (Index % 5 != 2)
            Crit.SetAsInteger("PROFILE_ID", 11);
        if (Index % 4 == 1) {
            Crit.SetAsString("DB_SEL_FIELDS", "TITLE");
            Crit.SetAsString("QUEST_DB_SEL_FIELDS", "TITLE, ORDER_POSITION, RV_TITLE");
            Crit.SetAsString("QUEST_ANSWER_DB_SEL_FIELDS", "mark,rv_title");
        }
        Crit.SetAsString("TITLE", "прочитан раньше");
        Crit.SetAsBoolean("CHECKED", true);
        Crit.Quests.Add(std::make_unique<TQmQuest>())->SetAsInteger(ID, 99999);
        Crit.Scales.Add(std::make_unique<TQmScale>())->SetAsInteger(ID, 99999);
    };
}

// A list that holds some criteria twice, as a caller may pass them.
void BorrowTwice(const TQmCritList& Crits, TQmObjectList& List)
{
    for (TQmCrit* crit : Crits)
        List.Add(static_cast<TQmObject*>(crit));
    for (int i = 0; i < Crits.Count(); i += 9)
        List.Add(static_cast<TQmObject*>(Crits.Items(i)));
}

// The codec installed for one test.
class TCodecInstalled
{
public:
    TCodecInstalled() { InstallBlobCodec(); }
    ~TCodecInstalled()
    {
        BlobReadHook = nullptr;
        BlobWriteHook = nullptr;
    }
};

// A lowered threshold for one test, so that a small catalogue reads whole
// tables too.
class TWholeTableKeys
{
public:
    explicit TWholeTableKeys(int Keys) : m_saved(BulkWholeTableKeys) { BulkWholeTableKeys = Keys; }
    ~TWholeTableKeys() { BulkWholeTableKeys = m_saved; }

private:
    int m_saved;
};

QList<int> CritKeys()
{
    QList<int> keys;
    for (int id = 1; id <= 50; ++id)
        keys.append(id);
    keys.append(777); // no such criterion
    return keys;
}

} // namespace

class TestDBObjectsBulk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeCatalogueIsWhatTheSectionCommandsRead()
    {
        const TCodecInstalled codec;
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;

        TQmSectionList expected;
        expected.Add(std::make_unique<TQmSection>())->SetAsString("TITLE", "был до чтения");
        ReadCataloguePerObject(db.Database(), expected);
        TQmSectionList actual;
        actual.Add(std::make_unique<TQmSection>())->SetAsString("TITLE", "был до чтения");
        QVERIFY(TDBSectionsReadCmd::Execute(&actual, nullptr));

        QVERIFY(presenter.Shown.isEmpty());
        const QStringList dump = Dump(expected);
        // The fixture holds what the comparison is about.
        QVERIFY(dump.filter(QStringLiteral("ORDER_POSITION=0")).size() > 3);
        // Comments, and objects without one (an empty document).
        const qsizetype commented =
            dump.filter(QRegularExpression(QStringLiteral("RV_COMMENT= \\[[1-9]"))).size();
        QVERIFY(commented > 3);
        const QRegularExpression commentable(QStringLiteral("^ *TQm(Section|Quality|Crit|Quest)$"));
        QVERIFY(dump.filter(commentable).size() - commented > 3);
        QVERIFY(dump.filter(QStringLiteral("Scales:")).size() > 10);
        COMPARE_DUMPS(dump, Dump(actual));
    }

    void manyCritsAreWhatTheCritCommandReads_data()
    {
        QTest::addColumn<int>("wholeTableKeys");
        QTest::addColumn<QString>("setup");
        for (const char* setup : {"all columns", "reports", "mixed"}) {
            QTest::addRow("%s, batches", setup) << 1024 << QString::fromLatin1(setup);
            QTest::addRow("%s, whole tables", setup) << 10 << QString::fromLatin1(setup);
        }
    }

    void manyCritsAreWhatTheCritCommandReads()
    {
        QFETCH(int, wholeTableKeys);
        QFETCH(QString, setup);
        const TCodecInstalled codec;
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;
        const TWholeTableKeys threshold(wholeTableKeys);

        TQmCritList expectedCrits;
        FillCritList(expectedCrits, CritKeys(), CritSetup(setup));
        TQmObjectList expectedList(false);
        BorrowTwice(expectedCrits, expectedList);
        {
            TFbTransaction t(db.Database());
            t.Params = ReadTransactionParams();
            for (TQmObject* crit : expectedList)
                QVERIFY(TDBCritReadCmd::Execute(static_cast<TQmCrit*>(crit), &t));
            t.Commit();
        }

        TQmCritList actualCrits;
        FillCritList(actualCrits, CritKeys(), CritSetup(setup));
        TQmObjectList actualList(false);
        BorrowTwice(actualCrits, actualList);
        // An item of another class is skipped.
        TQmQuality quality;
        quality.SetAsInteger(ID, 1);
        quality.SetAsBoolean("READ_CRITS", true);
        const QStringList qualityBefore = Dump(quality);
        actualList.Add(static_cast<TQmObject*>(&quality));
        const int before = db.Value("SELECT CURRENT_TRANSACTION FROM rdb$database").toInt();
        QVERIFY(TDBCritsReadCmd::Execute(&actualList, nullptr));
        // One read transaction between the two probes.
        QCOMPARE(db.Value("SELECT CURRENT_TRANSACTION FROM rdb$database").toInt() - before, 2);

        QVERIFY(presenter.Shown.isEmpty());
        QCOMPARE(Dump(quality), qualityBefore);
        const QStringList dump = Dump(expectedCrits);
        QVERIFY(dump.filter(QStringLiteral("TQmQuestAnswer")).size() > 100);
        COMPARE_DUMPS(dump, Dump(actualCrits));
    }

    void aFailingTableIsReportedOnceAndKeepsWhatWasRead()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        TQmRecordingPresenter presenter;
        TQmCritList crits;
        FillCritList(crits, {1, 2, 3}, [](int, TQmCrit& Crit) {
            Crit.SetAsBoolean("READ_QUESTS", true);
            Crit.SetAsBoolean("READ_SCALES", true);
            Crit.SetAsString("QUEST_DB_SEL_FIELDS", "IDQ, NO_SUCH_COLUMN");
        });
        QVERIFY(!TDBCritsReadCmd::Execute(&crits, nullptr));
        QCOMPARE(presenter.Shown.size(), 1);
        QVERIFY2(presenter.Shown.first().Text.startsWith(
                     QStringLiteral("Ошибка в классе TDBCritsReadCmd ")),
                 qPrintable(presenter.Shown.first().Text));
        // The criteria's own rows came before the failing table.
        for (const TQmCrit* crit : crits) {
            QCOMPARE(crit->GetAsInteger("IDC"), crit->GetAsInteger(ID));
            QVERIFY(crit->Quests.IsEmpty());
        }

        // A column list that is no plain list refuses the read before any
        // statement.
        presenter.Reset();
        TQmCritList refused;
        FillCritList(refused, {1, 2}, [](int Index, TQmCrit& Crit) {
            Crit.SetAsBoolean("READ_QUESTS", true);
            if (Index == 1)
                Crit.SetAsString("QUEST_ANSWER_DB_SEL_FIELDS", "MARK FROM d_quest_answer; --");
        });
        const QStringList before = Dump(refused);
        QVERIFY(!TDBCritsReadCmd::Execute(&refused, nullptr));
        QCOMPARE(presenter.Shown.size(), 1);
        QVERIFY(presenter.Shown.first().Text.contains(QStringLiteral("Недопустимый список полей")));
        QCOMPARE(Dump(refused), before);
    }

    void chosenAnswersOfLevelsAndChildren()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        const auto rows = db.Rows("SELECT control_id, profile_id, answer_id "
                                  "FROM d_ctrl_2_prof_2_answ WHERE control_id IN (1, 3) AND "
                                  "profile_id IN (10, 12)");
        QVERIFY(rows.size() > 100);

        // Lists of the report's levels and children; another level and
        // child stay out.
        TQmObjectList levels;
        TQmObjectList children;
        for (const int id : {1, 3})
            levels.Add(std::make_unique<TQmObject>())->SetAsInteger(ID, id);
        for (const int id : {10, 12})
            children.Add(std::make_unique<TQmObject>())->SetAsInteger(ID, id);
        TQmChosenAnswers chosen;
        QVERIFY(TDBChosenAnswersReadCmd::Execute(&levels, &children, &chosen));
        QCOMPARE(chosen.Count(), rows.size());
        for (const QVariantList& row : rows)
            QVERIFY(chosen.IsChosen(row[0].toInt(), row[1].toInt(), row[2].toInt()));
        QVERIFY(!chosen.AnswersOf(2, 10));
        QVERIFY(!chosen.AnswersOf(1, 11));

        // More than one batch of keys: 70 levels of which two exist.
        QList<int> many;
        for (int id = 100; id < 170; ++id)
            many.append(id);
        many.append(3);
        many.prepend(1);
        TQmChosenAnswers batched;
        QVERIFY(TDBChosenAnswersReadCmd::Execute(many, {10, 12}, &batched));
        QCOMPARE(batched.Count(), rows.size());
        // Nothing asked, nothing read.
        TQmChosenAnswers none;
        QVERIFY(TDBChosenAnswersReadCmd::Execute(QList<int>(), {10}, &none));
        QCOMPARE(none.Count(), 0);
    }

    // A report reads its criteria once and marks them per level and child:
    // the marks, counts and sums are those of a criterion read with that
    // level and child.
    void marksOfTheChosenSetAreThoseOfTheCritRead()
    {
        TQmTestDatabase db;
        FillCatalogue(db);
        const QList<int> keys = CritKeys();
        TQmCritList once;
        FillCritList(once, keys, [](int, TQmCrit& Crit) {
            Crit.SetAsString("QUEST_ANSWER_DB_SEL_FIELDS", "IDQA, QUEST_ID, MARK");
            Crit.SetAsBoolean("READ_QUESTS", true);
        });
        QVERIFY(TDBCritsReadCmd::Execute(&once, nullptr));
        TQmChosenAnswers chosen;
        QVERIFY(TDBChosenAnswersReadCmd::Execute({1, 2, 3}, {10, 11, 12}, &chosen));

        int compared = 0;
        for (const int control : {1, 2, 3}) {
            for (const int profile : {10, 11, 12}) {
                TQmCritList fresh;
                FillCritList(fresh, keys, [&](int, TQmCrit& Crit) {
                    Crit.SetAsString("QUEST_ANSWER_DB_SEL_FIELDS", "IDQA, QUEST_ID, MARK");
                    Crit.SetAsBoolean("READ_QUESTS", true);
                    Crit.SetAsInteger("CONTROL_ID", control);
                    Crit.SetAsInteger("PROFILE_ID", profile);
                });
                for (TQmCrit* crit : fresh)
                    QVERIFY(TDBCritReadCmd::Execute(crit, nullptr));
                for (int i = 0; i < keys.size(); ++i) {
                    const TQmQuestList& expected = fresh.Items(i)->Quests;
                    const TQmQuestList& marked = once.Items(i)->Quests;
                    QCOMPARE(chosen.MarkChosen(marked, control, profile), expected.CheckedCount());
                    QCOMPARE(marked.CheckedCount(), expected.CheckedCount());
                    QCOMPARE(marked.SumCheckedMarks(), expected.SumCheckedMarks());
                    QCOMPARE(marked.AvgMark(), expected.AvgMark());
                    for (int q = 0; q < expected.Count(); ++q)
                        for (int a = 0; a < expected.Items(q)->Answers.Count(); ++a)
                            QCOMPARE(marked.Items(q)->Answers.Items(a)->HasName("CHECKED"),
                                     expected.Items(q)->Answers.Items(a)->HasName("CHECKED"));
                    compared += expected.CheckedCount();
                }
            }
        }
        QVERIFY(compared > 100);
    }
};

QM_TEST_MAIN(TestDBObjectsBulk)
#include "tst_uDBObjectsBulk.moc"
