// What a teacher's edits cost on the embedded engine: a task read and saved
// again (its rich texts with it), as the task dialog does, and a level with
// eight sub-levels renamed and saved, as the level window does. Each is one
// unit of work committed on its own; the figures are per edit.

#include "bench/QmBench.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uQmIBDatabase.h"
#include "foundation/uQmKeys.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each of the 200 tasks Fill inserts is read and saved once, so the task figure is a median over
// 200 edits.
constexpr int kTasks = 200;
constexpr int kLevelSaves = 100;
// Fill hangs these sub-levels under level 1 with ids 2 to 9, and the read of level 1 must find
// exactly this many children.
constexpr int kSubLevels = 8;

// Builds the fixture in one transaction committed at the end: first the section, quality,
// criterion and root level (id 1, parent 0) that everything else points at, then the tasks, then
// the sub-levels.
void Fill(TFbDatabase* Database)
{
    TFbTransaction t(Database);
    t.Params = QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                           QStringLiteral("nowait")};
    TFbQuery q(&t);
    for (const char* sql :
         {"INSERT INTO d_section (ids, title) VALUES (1, 'Раздел')",
          "INSERT INTO d_quality (idq, section_id, title) VALUES (1, 1, 'К')",
          "INSERT INTO d_crit (idc, quality_id, title) VALUES (1, 1, 'Критерий')",
          "INSERT INTO d_control (idc, title, idc_parent) VALUES (1, 'Год', 0)"}) {
        q.SetSQL(QString::fromUtf8(sql));
        q.ExecSQL();
    }
    q.SetSQL(QStringLiteral("INSERT INTO d_quest (idq, crit_id, title, rv_title, rv_comment, "
                            "order_position) VALUES (:id, 1, :title, :doc, :doc, :id)"));
    // The byte at i is i * 31 cut to a char (byte 9 is 279 - 256 = 23), so the blob is not one
    // repeated byte; bound once to :doc, it fills both rv_title and rv_comment.
    QByteArray document(2000, '\0');
    for (int i = 0; i < document.size(); ++i)
        document[i] = static_cast<char>(i * 31);
    for (int id = 1; id <= kTasks; ++id) {
        q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("title"))
            .SetAsString(QStringLiteral("Задание ") + QString::number(id));
        q.ParamByName(QStringLiteral("doc")).SetAsBlob(document);
        q.ExecSQL();
    }
    q.SetSQL(QStringLiteral("INSERT INTO d_control (idc, title, idc_parent, order_position) "
                            "VALUES (:id, 'Месяц', 1, :id)"));
    for (int id = 2; id <= 1 + kSubLevels; ++id) {
        q.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        q.ExecSQL();
    }
    t.Commit();
}

// Sorts its own copy of the values; for an even count it returns the upper middle (100 values give
// index 50), and 0 when the vector is empty.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

void Print(const char* Label, const std::vector<double>& Ms)
{
    std::printf("  %-44s median %7.3f ms   min %7.3f ms   (%d)\n", Label, Median(Ms),
                Ms.empty() ? 0 : *std::min_element(Ms.begin(), Ms.end()),
                static_cast<int>(Ms.size()));
    std::fflush(stdout);
}

} // namespace

QM_BENCHMARK(catalogue_edits)
{
    const QString file = Context.NewDatabase();
    TQmBenchDatabase database(file);
    Fill(database.Get());

    std::vector<double> taskEdits;
    // The clock covers the read and the save together; each save appends to the title, so every
    // save carries a real change.
    for (int id = 1; id <= kTasks; ++id) {
        QElapsedTimer clock;
        clock.start();
        TQmQuest quest;
        quest.SetAsInteger(KeyId, id);
        if (!TDBQuestReadCmd::Execute(&quest))
            throw EQmError(QStringLiteral("a task read failed"));
        quest.SetAsString(KeyTitle, quest.GetAsString(KeyTitle) + QStringLiteral(" (изменено)"));
        if (!TDBQuestSaveCmd::Execute(&quest))
            throw EQmError(QStringLiteral("a task save failed"));
        taskEdits.push_back(clock.nsecsElapsed() / 1e6);
    }
    Print("task read and saved (two 2 KB documents)", taskEdits);

    // The level is read once, outside the timing; the check for eight children catches a read that
    // missed the sub-levels Fill inserted.
    TQmControl level;
    level.SetAsInteger(KeyId, 1);
    if (!TDBControlReadCmd::Execute(&level) || level.Controls.Count() != kSubLevels)
        throw EQmError(QStringLiteral("the level tree read failed"));
    std::vector<double> levelSaves;
    for (int round = 0; round < kLevelSaves; ++round) {
        // Titles are changed before the clock starts, so only the save is timed; the round number
        // in the title makes each save differ from the one before.
        for (TQmControl* child : level.Controls)
            child->SetAsString(KeyTitle, QStringLiteral("Месяц %1").arg(round));
        QElapsedTimer clock;
        clock.start();
        if (!TDBControlSaveCmd::Execute(&level))
            throw EQmError(QStringLiteral("a level save failed"));
        levelSaves.push_back(clock.nsecsElapsed() / 1e6);
    }
    Print("level with 8 sub-levels saved", levelSaves);
}
