#pragma once

// Texts and look-ups of the catalogue tab's editing, without a window.

#include <QString>

class TQmCrit;
class TQmQuality;
class TQmQuest;

// The question before all answers of a task (KindKey "Quest2_low") or of a
// criterion ("Crit2_low") are deleted: the kind, the title in double quotes
// and the number of answers that go.
QString AnswersDelQuestion(const QString& KindKey, const QString& Title, int Count);

// The criterion of Quality whose task list holds Quest (found by the task's
// "CRIT_ID"); nullptr when none.
TQmCrit* CritOfQuest(const TQmQuality* Quality, const TQmQuest* Quest);
