#pragma once

// Builds test data in the default database through the program's own save
// commands: a catalogue (sections, qualities, criteria, tasks, answers, scale
// gradations), groups with their children, diagnostic levels and recorded
// answers, a few lines each:
//
//     TQmTestDatabase db;
//     TQmTestCatalogue()
//         .Section(1, "Раздел").Quality(1, "Качество").QualityScale(1, 0, 1, "низкий")
//         .Crit(1, "Критерий").Quest(11, "Задание").Answer(111, "Ответ", 1)
//         .Group(1, "Солнышко").Child(1, "Иванова", "Ольга")
//         .Level(10, "Начало года")
//         .Answered(10, 1, 111);
//
// Each call saves one row and becomes the owner of the rows below it (a task
// belongs to the last criterion, an answer to the last task, a child to the
// last group). A position left at -1 becomes 100, 200 ... in the order of
// the calls under the same owner. A save that fails raises EQmError, so the
// test stops there.

#include <QHash>
#include <QString>

class TQmObject;

class TQmTestCatalogue
{
public:
    TQmTestCatalogue& Section(int Id, const QString& Title, int Order = -1);
    TQmTestCatalogue& Quality(int Id, const QString& Title, int Order = -1);
    TQmTestCatalogue& Crit(int Id, const QString& Title, int Order = -1,
                           const QString& Description = QString());
    // OrderInQuality: the task's number among all tasks of its quality.
    TQmTestCatalogue& Quest(int Id, const QString& Title, int Order = -1, int OrderInQuality = 0);
    TQmTestCatalogue& Answer(int Id, const QString& Title, double Mark, int Order = -1);
    // A scale gradation of the last quality or of the last criterion.
    TQmTestCatalogue& QualityScale(int Id, double From, double To, const QString& Description,
                                   int Color = 0);
    TQmTestCatalogue& CritScale(int Id, double From, double To, const QString& Description,
                                int Color = 0);

    TQmTestCatalogue& Group(int Id, const QString& Title);
    // A child of the last group; Born as "yyyy-MM-dd", or empty for none.
    TQmTestCatalogue& Child(int Id, const QString& LastName, const QString& FirstName,
                            const QString& Born = QString(), const QString& SecretKey = QString());
    // A level below ParentId (0: at the top).
    TQmTestCatalogue& Level(int Id, const QString& Title, int ParentId = 0, int Order = -1,
                            const QString& Description = QString());
    // Child chose Answer on Level.
    TQmTestCatalogue& Answered(int Level, int Child, int Answer);

private:
    int NextOrder(const QString& Kind, int Owner, int Order);
    static void Saved(bool Result, const QString& What, int Id);
    TQmTestCatalogue& Scale(int Id, int Owner, int OwnerKind, double From, double To,
                            const QString& Description, int Color);

    int m_section = 0;
    int m_quality = 0;
    int m_crit = 0;
    int m_quest = 0;
    int m_group = 0;
    QHash<QString, int> m_counts;
};
