#include "app/results/uQmQuickAnswers.h"

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"

#include <utility>

QList<TQmQuickAnswerLine> ParseQuickAnswers(const QString& Memo)
{
    QList<TQmQuickAnswerLine> lines;
    for (const QString& line : Memo.split(QLatin1Char('\n'))) {
        QString text = line.trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        if (text.isEmpty())
            continue;
        TQmQuickAnswerLine parsed;
        parsed.Parts = SplitStr(QStringLiteral("."), text);
        parsed.Text = parsed.Parts.join(QLatin1Char('.'));
        lines.append(parsed);
    }
    return lines;
}

QStringList QuickAnswerEntries(const QString& Rejected)
{
    QStringList entries;
    QString entry;
    for (const QChar ch : Rejected) {
        // Blanks are the control characters and the space, as a list of
        // entries separated by commas and blanks reads them.
        if (ch == QLatin1Char(',') || ch.unicode() <= u' ') {
            if (!entry.isEmpty())
                entries.append(std::exchange(entry, QString()));
        } else {
            entry.append(ch);
        }
    }
    if (!entry.isEmpty())
        entries.append(entry);
    return entries;
}

TQmQuestAnswer* FindQuickAnswer(const TQmQuickAnswerLine& Line, const TQmQuestList& Quests,
                                TQmQuest** Quest)
{
    // A task is named by its number as text: "03" is not task 3, and an empty
    // number names no task (not one whose number is missing).
    if (Line.Parts.size() != 2 || Line.Parts.first().isEmpty())
        return nullptr;
    auto* quest = Quests.FindByValue(KeyOrderInQuality, Line.Parts.first());
    if (!quest)
        return nullptr;
    const int number = StrToIntDef(Line.Parts.at(1), -1);
    if (number < 1 || number > quest->Answers.Count())
        return nullptr;
    if (Quest)
        *Quest = quest;
    return quest->Answers.Items(number - 1);
}
