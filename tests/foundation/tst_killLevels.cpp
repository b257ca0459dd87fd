// The level tree killed at any moment: a child process saves a level with
// eight sub-levels, renames the whole tree and saves it again, then deletes
// it, over and over, through the commands of the level window, and is killed
// with SIGKILL at random moments. After each kill the database opens with no
// level whose parent is missing and every tree whole: a stored level has all
// its eight sub-levels, all carrying the title of one and the same save.

#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmKeys.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <cstdlib>

namespace {

const char* const kChildVariable = "QM_TEST_KILL_LEVELS_DB";
constexpr int SubLevels = 8;
constexpr int Kills = 20;

void Fail(const QByteArray& What)
{
    QmChildSay("failed " + What);
    std::_Exit(4);
}

// The child: saves, renames and deletes level trees until it is killed.
[[noreturn]] void RunChild()
{
    TFbDatabase db;
    db.DatabaseName = qEnvironmentVariable(kChildVariable);
    db.Params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
    db.Open();
    DefaultDatabase = &db;
    for (int round = 1;; ++round) {
        TQmControl level;
        level.SetAsInteger(KeyId, GenId(GEN_D_CONTROL_ID));
        level.SetAsInteger(KeyOrderPosition, 100);
        const auto name = [&](const char* Step) {
            return QStringLiteral("%1 %2").arg(QLatin1String(Step)).arg(round);
        };
        level.SetAsString(KeyTitle, name("new"));
        for (int i = 1; i <= SubLevels; ++i) {
            TQmControl* child = level.Controls.Add(std::make_unique<TQmControl>());
            child->SetAsInteger(KeyId, GenId(GEN_D_CONTROL_ID));
            child->SetAsInteger(KeyIdcParent, level.GetAsInteger(KeyId));
            child->SetAsInteger(KeyOrderPosition, i * 100);
            child->SetAsString(KeyTitle, name("new"));
            child->Parent = &level;
        }
        if (!TDBControlSaveCmd::Execute(&level))
            Fail("save");
        level.SetAsString(KeyTitle, name("renamed"));
        for (TQmControl* child : level.Controls)
            child->SetAsString(KeyTitle, name("renamed"));
        if (!TDBControlSaveCmd::Execute(&level))
            Fail("rename");
        if (!TDBControlDelCmd::Execute(&level))
            Fail("delete");
        QmChildSay("round " + QByteArray::number(round));
    }
}

} // namespace

class TestKillLevels : public QObject
{
    Q_OBJECT

public:
    TestKillLevels()
    {
        if (qEnvironmentVariableIsSet(kChildVariable))
            RunChild();
    }

private Q_SLOTS:
    void KilledLevelTreeIsWholeOrGone()
    {
        TQmTestDatabase db(false);
        int trees = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            // Killed at a random moment once it works.
            bool killed = false;
            const QByteArray output =
                RunChildUntilKilled(kChildVariable, db.FileName(), "round ", 1, 120, &killed);
            QVERIFY2(killed, output.right(300).constData());
            QVERIFY2(!output.contains("failed"), output.right(300).constData());

            db.Open();
            const int orphans =
                db.Value(QStringLiteral(
                             "SELECT COUNT(*) FROM d_control c WHERE COALESCE(c.idc_parent, 0) "
                             "<> 0 AND NOT EXISTS (SELECT 1 FROM d_control p WHERE p.idc = "
                             "c.idc_parent)"))
                    .toInt();
            const QList<QVariantList> tops = db.Rows(QStringLiteral(
                "SELECT c.title, (SELECT COUNT(*) FROM d_control k WHERE k.idc_parent = c.idc), "
                "(SELECT COUNT(*) FROM d_control k WHERE k.idc_parent = c.idc AND "
                "k.title = c.title) FROM d_control c WHERE COALESCE(c.idc_parent, 0) = 0"));
            db.Close();
            QVERIFY2(orphans == 0, qPrintable(QStringLiteral("%1 levels without their parent "
                                                             "after kill %2")
                                                  .arg(orphans)
                                                  .arg(kill + 1)));
            for (const QVariantList& top : tops) {
                QVERIFY2(top.at(1).toInt() == SubLevels && top.at(2).toInt() == SubLevels,
                         qPrintable(QStringLiteral("tree \"%1\" kept %2 sub-levels, %3 of its "
                                                   "save, after kill %4")
                                        .arg(top.at(0).toString())
                                        .arg(top.at(1).toInt())
                                        .arg(top.at(2).toInt())
                                        .arg(kill + 1)));
            }
            trees = static_cast<int>(tops.size());
        }
        qInfo("%d whole trees stored after %d kills", trees, Kills);
    }
};

QM_TEST_MAIN(TestKillLevels)
#include "tst_killLevels.moc"
