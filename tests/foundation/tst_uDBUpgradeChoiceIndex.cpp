// A database made by the schema before the chosen-answer table lost its
// index on the child (today's db/schema.sql and that index, as the earlier
// schema made it) opens with the program's own open, is brought up to the
// present schema, and keeps every row; a database in use on another
// connection opens all the same and is brought up at a later open.

#include "foundation/uDBUpgradeChoiceIndex.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmIniFile.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

using TRows = QList<QVariantList>;

// The rows of every table the earlier database holds, in a fixed order.
const QStringList kTables = {
    QStringLiteral("SELECT ids, title FROM d_section ORDER BY 1"),
    QStringLiteral("SELECT idq, section_id FROM d_quality ORDER BY 1"),
    QStringLiteral("SELECT idc, quality_id FROM d_crit ORDER BY 1"),
    QStringLiteral("SELECT idq, crit_id FROM d_quest ORDER BY 1"),
    QStringLiteral("SELECT idqa, quest_id, mark FROM d_quest_answer ORDER BY 1"),
    QStringLiteral("SELECT idg, title FROM d_group ORDER BY 1"),
    QStringLiteral("SELECT idp, last_name FROM d_profile ORDER BY 1"),
    QStringLiteral("SELECT group_id, profile_id FROM d_group_2_profile ORDER BY 1, 2"),
    QStringLiteral("SELECT idc, idc_parent FROM d_control ORDER BY 1"),
    QStringLiteral("SELECT control_id, profile_id, answer_id FROM d_ctrl_2_prof_2_answ "
                   "ORDER BY 1, 2, 3")};

QList<TRows> AllRows(const TQmTestDatabase& Db)
{
    QList<TRows> rows;
    for (const QString& sql : kTables)
        rows << Db.Rows(sql);
    return rows;
}

bool HasIndex(const TQmTestDatabase& Db)
{
    return Db.Value("SELECT COUNT(*) FROM rdb$indices WHERE rdb$index_name = :n",
                    {ChoiceProfileIndexName})
               .toInt() == 1;
}

// A database as the schema before made it, with a catalogue, a group of two
// children, two levels and their chosen answers; closed.
void MakeEarlierDatabase(TQmTestDatabase& Db)
{
    Db.Exec("CREATE INDEX ix_d_ctrl_2_prof_2_answ_profile ON d_ctrl_2_prof_2_answ (profile_id)");
    Db.Exec("INSERT INTO d_section (ids, title) VALUES (1, 'Раздел')");
    Db.Exec("INSERT INTO d_quality (idq, section_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_crit (idc, quality_id) VALUES (1, 1)");
    Db.Exec("INSERT INTO d_group (idg, title) VALUES (1, 'Солнышко')");
    Db.Exec("INSERT INTO d_control (idc, idc_parent) VALUES (10, 0)");
    Db.Exec("INSERT INTO d_control (idc, idc_parent) VALUES (20, 0)");
    for (int child : {7, 8}) {
        Db.Exec("INSERT INTO d_profile (idp, last_name) VALUES (:p, 'Иванова')", {child});
        Db.Exec("INSERT INTO d_group_2_profile (group_id, profile_id) VALUES (1, :p)", {child});
    }
    for (int quest = 1; quest <= 3; ++quest) {
        Db.Exec("INSERT INTO d_quest (idq, crit_id) VALUES (:q, 1)", {quest});
        for (int answer = 1; answer <= 3; ++answer)
            Db.Exec("INSERT INTO d_quest_answer (idqa, quest_id, mark) VALUES (:a, :q, :m)",
                    {quest * 10 + answer, quest, answer});
        for (int child : {7, 8})
            for (int level : {10, 20})
                Db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, answer_id) "
                        "VALUES (:c, :p, :a)",
                        {level, child, quest * 10 + 1 + (child + level / 10) % 3});
    }
    QVERIFY(HasIndex(Db));
    Db.Close();
}

// The program INI's database section naming Db.
void WriteDatabaseSection(const TQmTestDatabase& Db)
{
    TQmIniFile ini(SettingsFileName);
    const auto write = [&ini](const char* Key, const QString& Value) {
        ini.WriteString(QStringLiteral("Database"), QString::fromLatin1(Key), Value);
    };
    write("UseCurrentDir", QStringLiteral("0"));
    write("DBName", Db.ConnectionName());
    write("DBLogin", QStringLiteral("SYSDBA"));
    write("DBPassword", qEnvironmentVariable("QM_TEST_SERVER_PASSWORD"));
    write("DBCharSet", QStringLiteral("UTF8"));
    QVERIFY(ini.UpdateFile());
}

} // namespace

class TestDBUpgradeChoiceIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void earlierDatabaseIsBroughtUpKeepingEveryRow();
    void databaseInUseOpensAndIsBroughtUpLater();
};

void TestDBUpgradeChoiceIndex::earlierDatabaseIsBroughtUpKeepingEveryRow()
{
    TQmTestAppFolder folder;
    TQmRecordingPresenter presenter;
    TQmTestDatabase db;
    MakeEarlierDatabase(db);
    db.Open();
    const QList<TRows> before = AllRows(db);
    QCOMPARE(before.last().size(), 12);
    db.Close();
    WriteDatabaseSection(db);

    // Opened twice: the second open finds nothing to do.
    for (int open = 0; open < 2; ++open) {
        TQmIBDatabase entry;
        QVERIFY(entry.Connect(QStringLiteral("Database")));
        entry.Disconnect();
    }

    db.Open();
    QVERIFY(!HasIndex(db));
    QCOMPARE(AllRows(db), before);
    // The key still keeps a choice from being stored twice.
    QVERIFY_THROWS_EXCEPTION(EQmError,
                             db.Exec("INSERT INTO d_ctrl_2_prof_2_answ (control_id, profile_id, "
                                     "answer_id) VALUES (10, 7, :a)",
                                     {before.last().first().at(2)}));
    QVERIFY(presenter.Shown.isEmpty());
    // An upgrade without an error is no error: no log file.
    QVERIFY(!QFileInfo::exists(Logger->FileName()));
    QVERIFY(QDir(LogsDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestDBUpgradeChoiceIndex::databaseInUseOpensAndIsBroughtUpLater()
{
    TQmTestAppFolder folder;
    TQmRecordingPresenter presenter;
    TQmTestDatabase db;
    MakeEarlierDatabase(db);
    db.Open();
    const QList<TRows> before = AllRows(db);
    // Another workplace is reading the table in a transaction still open.
    TFbTransaction open(db.Database());
    open.Params = QStringList{"read_committed", "rec_version", "nowait", "read"};
    TFbQuery reading(&open);
    reading.SetSQL(QStringLiteral("SELECT answer_id FROM d_ctrl_2_prof_2_answ WHERE "
                                  "profile_id = 7"));
    reading.Open();
    WriteDatabaseSection(db);

    {
        TQmIBDatabase entry;
        QVERIFY(entry.Connect(QStringLiteral("Database")));
        QVERIFY(HasIndex(db));
        entry.Disconnect();
    }
    QVERIFY(presenter.Shown.isEmpty());
    reading.Close();
    open.Commit();
    db.Close();

    {
        TQmIBDatabase entry;
        QVERIFY(entry.Connect(QStringLiteral("Database")));
        entry.Disconnect();
    }
    db.Open();
    QVERIFY(!HasIndex(db));
    QCOMPARE(AllRows(db), before);
}

QM_TEST_MAIN(TestDBUpgradeChoiceIndex)
#include "tst_uDBUpgradeChoiceIndex.moc"
