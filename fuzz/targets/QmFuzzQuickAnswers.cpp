// The quick-answer lines: any memo is taken apart into lines, and a line is
// matched only to a task of the quality whose number it names exactly and to
// an answer that task has.

#include "fuzz/targets/QmFuzzTargets.h"

#include "app/results/uQmQuickAnswers.h"
#include "foundation/uObjects.h"
#include "foundation/uQmRegional.h"

int QmFuzzQuickAnswers(const uint8_t* Data, size_t Size)
{
    QmFuzzInitFoundation();
    // Tasks numbered 1, 2 and 10 with one, two and three answers.
    static TQmQuestList* quests = [] {
        auto* list = new TQmQuestList; // kept for the whole run
        int answers = 1;
        for (const char* number : {"1", "2", "10"}) {
            auto* quest = static_cast<TQmQuest*>(list->Add(std::make_unique<TQmQuest>()));
            quest->SetAsString(QStringLiteral("ORDER_IN_QUALITY"), QString::fromLatin1(number));
            for (int i = 0; i < answers; ++i)
                quest->Answers.Add(std::make_unique<TQmQuestAnswer>());
            ++answers;
        }
        return list;
    }();

    const QString memo =
        QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    for (const TQmQuickAnswerLine& line : ParseQuickAnswers(memo)) {
        QmFuzzCheck(!line.Text.trimmed().isEmpty(), "a blank line was taken");
        TQmQuest* quest = nullptr;
        TQmQuestAnswer* answer = FindQuickAnswer(line, *quests, &quest);
        if (!answer)
            continue;
        QmFuzzCheck(line.Parts.size() == 2 &&
                        quest->GetAsString(QStringLiteral("ORDER_IN_QUALITY")) == line.Parts.at(0),
                    "a line was matched to a task it does not name");
        const int place = quest->Answers.IndexOf(answer) + 1;
        QmFuzzCheck(place >= 1 && StrToIntDef(line.Parts.at(1), -1) == place,
                    "a line was matched to an answer it does not name");
    }
    return 0;
}
