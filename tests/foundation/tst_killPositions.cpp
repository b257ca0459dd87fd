// Tasks added and pasted into a criterion killed at any moment: a child
// process adds a task (the insert and the numbering of the criterion's tasks
// as stored, one action) and pastes three tasks, over and over, and is
// killed with SIGKILL at random moments. After each kill every task of the
// criterion has a position of its own (no task stored without its number,
// no two on one), and every paste is stored whole or not at all.

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsImport.h"
#include "foundation/uObjectsClipboard.h"
#include "foundation/uQmKeys.h"
#include "foundation/widgets/uQmVTVUtils.h"
#include "foundation/widgets/uQmViewUtils.h"
#include "platform/tree/QmTreeView.h"
#include "tests/support/QmTestCatalogue.h"
#include "tests/support/QmTestDatabase.h"
#include "tests/support/QmTestSupport.h"

#include <cstdlib>

namespace {

const char* const kChildVariable = "QM_TEST_KILL_POSITIONS_DB";
constexpr int Kills = 12;
constexpr int PastedTasks = 3;

void Fail(const QByteArray& What)
{
    QmChildSay("failed " + What);
    std::_Exit(4);
}

// Three tasks as their copy puts them on the clipboard, titled "paste N"
// after the child and its round.
QString PasteText(int Round)
{
    QString text = SClipboardQuest + ClipboardLineEnd;
    for (int i = 0; i < PastedTasks; ++i) {
        TQmQuest quest;
        quest.SetAsString(KeyTitle, QStringLiteral("paste %1-%2")
                                        .arg(QCoreApplication::applicationPid())
                                        .arg(Round));
        quest.SetAsInteger(KeyOrderPosition, (i + 1) * 100);
        text += quest.GetClipboardText(false);
    }
    return text;
}

// The child: adds and pastes tasks into criterion 1 until it is killed.
[[noreturn]] void RunChild()
{
    TFbDatabase db;
    db.DatabaseName = qEnvironmentVariable(kChildVariable);
    db.Params = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
    db.Open();
    DefaultDatabase = &db;
    TQmTreeView tree;
    for (int round = 1;; ++round) {
        // The criterion's tasks as the catalogue tab shows them.
        TQmCrit crit;
        crit.SetAsInteger(KeyId, 1);
        crit.SetAsBoolean(KeyReadQuests, true);
        if (!TDBCritReadCmd::Execute(&crit))
            Fail("read");
        ClearTree(&tree);
        AddNodes(&tree, crit.Quests);
        auto created = std::make_unique<TQmQuest>();
        created->SetAsInteger(KeyId, GenId(GEN_D_QUEST_ID));
        created->SetAsInteger(KeyCritId, 1);
        created->SetAsString(KeyTitle, QStringLiteral("add %1").arg(round));
        TQmQuest* quest = crit.Quests.Add(std::move(created));
        AddNode(&tree, quest);
        TQmStoredSiblings siblings;
        siblings.Member = quest;
        siblings.NewKeys = {quest->GetAsInteger(KeyId)};
        siblings.Write = [quest](TFbTransaction* T) { return TDBQuestSaveCmd::Execute(quest, T); };
        if (!RenumberAndSave(nullptr, &tree, QStringLiteral("Test"), &SaveObjectByClass,
                             &siblings))
            Fail("add");
        ClearTree(&tree);
        if (!TDBImportCmd::Import(PasteText(round), 1, true))
            Fail("paste");
        QmChildSay("round " + QByteArray::number(round));
    }
}

} // namespace

class TestKillPositions : public QObject
{
    Q_OBJECT

public:
    TestKillPositions()
    {
        if (qEnvironmentVariableIsSet(kChildVariable))
            RunChild();
    }

private Q_SLOTS:
    void KilledAddOrPasteLeavesDistinctPositions()
    {
        TQmTestDatabase db;
        TQmTestCatalogue().Section(1, "Раздел").Quality(1, "Качество").Crit(1, "Критерий");
        db.Close();
        int tasks = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            bool killed = false;
            const QByteArray output =
                RunChildUntilKilled(kChildVariable, db.FileName(), "round ", 1, 150, &killed);
            QVERIFY2(killed, output.right(300).constData());
            QVERIFY2(!output.contains("failed"), output.right(300).constData());

            db.Open();
            const int unnumbered =
                db.Value("SELECT COUNT(*) FROM d_quest WHERE crit_id = 1 AND "
                         "COALESCE(order_position, 0) <= 0")
                    .toInt();
            const int shared = db.Value("SELECT COUNT(*) FROM d_quest t WHERE crit_id = 1 AND "
                                        "EXISTS (SELECT 1 FROM d_quest o WHERE o.crit_id = 1 AND "
                                        "o.idq <> t.idq AND o.order_position = t.order_position)")
                                   .toInt();
            const int halfPastes =
                db.Value(QStringLiteral("SELECT COUNT(*) FROM (SELECT title FROM d_quest WHERE "
                                        "title STARTING WITH 'paste ' GROUP BY title HAVING "
                                        "COUNT(*) <> %1)")
                             .arg(PastedTasks))
                    .toInt();
            tasks = db.Value("SELECT COUNT(*) FROM d_quest WHERE crit_id = 1").toInt();
            db.Close();
            QVERIFY2(unnumbered == 0 && shared == 0 && halfPastes == 0,
                     qPrintable(QStringLiteral("after kill %1: %2 tasks without a position, %3 "
                                               "sharing one, %4 pastes cut")
                                    .arg(kill + 1)
                                    .arg(unnumbered)
                                    .arg(shared)
                                    .arg(halfPastes)));
        }
        qInfo("%d tasks on distinct positions after %d kills", tasks, Kills);
    }
};

QM_TEST_MAIN(TestKillPositions)
#include "tst_killPositions.moc"
