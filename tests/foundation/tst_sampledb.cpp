// The sample database as scripts/run.sh makes it: the schema, the base sample,
// the rows of db/sample.d, and the generators moved past the largest keys, so
// the program's next record never collides with a sample row.

#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QtTest>

namespace {

struct TGenerator
{
    QString Name;
    QString Table;
    QString Key;
};

// Every generator of the schema with the table and key column it serves.
const QList<TGenerator> Generators = {
    {GEN_D_SECTION_ID, "d_section", "ids"},
    {GEN_D_QUALITY_ID, "d_quality", "idq"},
    {GEN_D_CRIT_ID, "d_crit", "idc"},
    {GEN_D_QUEST_ID, "d_quest", "idq"},
    {GEN_D_QUEST_ANSWER_ID, "d_quest_answer", "idqa"},
    {GEN_D_SCALE_ID, "d_scale", "ids"},
    {GEN_D_GROUP_ID, "d_group", "idg"},
    {GEN_D_PROFILE_ID, "d_profile", "idp"},
    {GEN_D_CONTROL_ID, "d_control", "idc"},
};

qint64 GeneratorValue(const TQmTestDatabase& Db, const QString& Name)
{
    return Db.Value(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(Name))
        .toLongLong();
}

qint64 MaxKey(const TQmTestDatabase& Db, const TGenerator& G)
{
    return Db.Value(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(G.Key, G.Table))
        .toLongLong();
}

} // namespace

class TestSampleDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generatorsStandOnTheLargestKeys();
    void laterRowsMoveTheGenerators();
};

void TestSampleDb::generatorsStandOnTheLargestKeys()
{
    const auto db = TQmTestDatabase::Sample();
    QVERIFY(db->Value("SELECT COUNT(*) FROM d_quest_answer").toInt() > 0);
    // Each generator table of the schema is listed above.
    QCOMPARE(db->Value("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME "
                       "STARTING WITH 'GEN_D_'")
                 .toInt(),
             Generators.size());
    for (const TGenerator& g : Generators)
        QVERIFY2(GeneratorValue(*db, g.Name) == MaxKey(*db, g), qPrintable(g.Name));

    // A group the program saves takes the next key and is stored beside the
    // sample groups.
    const qint64 before = MaxKey(*db, Generators.at(6));
    TQmGroup group;
    group.SetAsInteger(KeyId, GenId(GEN_D_GROUP_ID));
    group.SetAsString(KeyTitle, QStringLiteral("Новая группа"));
    QVERIFY(TDBGroupSaveCmd::Execute(&group));
    QCOMPARE(group.GetAsInteger(KeyId), before + 1);
    QCOMPARE(db->Value("SELECT title FROM d_group WHERE idg = :id", {before + 1}).toString(),
             QStringLiteral("Новая группа"));
}

void TestSampleDb::laterRowsMoveTheGenerators()
{
    // Rows of a later sample file, with keys past those of every issue's
    // sample rows, and a generator that already stands past every key.
    QTemporaryDir dir;
    const QString extra = dir.filePath(QStringLiteral("99-extra.sql"));
    QFile file(extra);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("SET NAMES UTF8;\n"
               "INSERT INTO d_section (ids, title, order_position) VALUES (99999, 'S', 100);\n"
               "INSERT INTO d_group (idg, title) VALUES (99500, 'G');\n"
               "ALTER SEQUENCE GEN_D_PROFILE_ID RESTART WITH 50000;\n"
               "COMMIT;\n");
    file.close();

    const auto db = TQmTestDatabase::Sample({extra});
    QCOMPARE(GeneratorValue(*db, GEN_D_SECTION_ID), 99999);
    QCOMPARE(GeneratorValue(*db, GEN_D_GROUP_ID), 99500);
    QCOMPARE(GeneratorValue(*db, GEN_D_PROFILE_ID), 50000);
    QCOMPARE(GenId(GEN_D_SECTION_ID), 100000);
}

QM_TEST_MAIN(TestSampleDb)
#include "tst_sampledb.moc"
