#pragma once

// The lines of the quick-answer memo: "task.answer", the task by its number
// within the quality as text (as the column "№" shows it), the answer by its
// place among the task's answers, from 1. Typed text is outside input: a
// line that names no task or answer is rejected, never guessed.

#include <QList>
#include <QString>

class TQmQuestList;
class TQmQuest;
class TQmQuestAnswer;

// One line of the memo, trimmed, commas read as points, taken apart at the
// points.
struct TQmQuickAnswerLine
{
    QString Text;       // the line as it is given back when rejected
    QStringList Parts;  // the pieces between the points
};

// The lines of Memo that are not blank.
QList<TQmQuickAnswerLine> ParseQuickAnswers(const QString& Memo);

// The entries of a list of rejected lines (joined by ", "), taken apart at
// its commas and blanks, as the memo gets them back: "1 2.3, x" gives "1",
// "2.3" and "x".
QStringList QuickAnswerEntries(const QString& Rejected);

// The answer Line names among Quests (and its task in Quest), or nullptr
// when the line names no task, or no answer of it.
TQmQuestAnswer* FindQuickAnswer(const TQmQuickAnswerLine& Line, const TQmQuestList& Quests,
                                TQmQuest** Quest = nullptr);
