#include "app/results/uQmQuickAnswers.h"

#include "foundation/uObjects.h"
#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"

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
