#pragma once

// The catalogue cards (module uRVGenerators): the printable form of one
// criterion or one integrative quality with its title, comment, tasks with
// their texts, answers and marks, and its scale. The catalogue tab's print
// action lets the teacher choose in the task print options
// (reports/dialogs/ufQuestReport) what to print: they leave the PRINT_* flags
// (foundation/uQmKeys.h) on the criterion or quality and "CHECKED" on its
// tasks; the card prints exactly that. The page orientation is not touched.

#include "reports/uRVGenerators.h"

class TRVCritGenerator : public TRVGenerator
{
public:
    TRVCritGenerator();

    // The cards are built by GenerateCrit and GenerateQuality: false.
    bool Generate() override;

    // The card of Crit: its tasks ("Quests") by "ORDER_POSITION", numbered by
    // a running count of the checked ones; its scale. The lists borrowed from
    // Crit (tasks, their answers, the scale) are left in the printed order.
    // True when the card holds anything to show; false for an empty document
    // (nothing of the card was chosen).
    bool GenerateCrit(TQmCrit& Crit);
    // The card of Quality: all its tasks ("AllQuests", already gathered) by
    // "ORDER_IN_QUALITY", numbered by it; the quality's scale. True as above.
    bool GenerateQuality(TQmQuality& Quality);

    // The scale table of a card at the document's end: "Итоговый балл",
    // "Описание", "Цвет", one row per gradation of Scales, which is sorted by
    // "MARK_FROM", highest first (the order stays on the list). The group
    // diagnostic card shows its criteria's scales the same way.
    static void InsertScaleTable(TQmRichDocument& Doc, TQmScaleList& Scales);

private:
    struct TCardFlags
    {
        QString Title;
        QString Comment;
        QString Scales;
    };
    void Build(TQmKorvinetObject& Target, TQmQuestList& Quests, TQmScaleList& Scales,
               const TCardFlags& Flags, bool RunningNumbers);
    void AddQuests(const TQmKorvinetObject& Target, TQmQuestList& Quests, bool RunningNumbers,
                   bool ScalesFollow);
    void AddAnswers(TQmQuest& Quest, const TQmKorvinetObject& Target, int QuestNo);
    void AddScales(TQmScaleList& Scales);
    // Appends the stream Key of Object at the end of the document; returns the
    // item the first inserted one has (the item count when nothing was).
    int AppendDocument(const TQmObject& Object, const QString& Key);
    void EmptyLine();
};
