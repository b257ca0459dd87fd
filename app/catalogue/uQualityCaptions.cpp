/*
 * Builds the list of captions and hints for the catalogue tab's controls, joining fixed Russian
 * words with words from the term dictionary. R keeps a term as the dictionary stores it, and T
 * turns its "|" into line breaks. QualityTermCaptions appends one entry per control in a fixed
 * order, using std::nullopt where the control keeps its own caption or hint.
 */
#include "app/catalogue/uQualityCaptions.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmTerms.h"

namespace {

// The word of Key as the dictionary stores it ("|" kept).
QString R(const char* Key)
{
    // The keys are ASCII literals, so converting them from Latin-1 leaves them unchanged.
    return RawTerm(QString::fromLatin1(Key));
}

// The word of Key with every "|" turned into a line break.
QString T(const char* Key)
{
    return Term(QString::fromLatin1(Key));
}

// The leading space lets these suffixes follow a caption directly when they form a hint.
const QString ToClipboard = QStringLiteral(" в буфер обмена");
const QString FromClipboard = QStringLiteral(" из буфера обмена");

} // namespace

QList<TQualityCaption> QualityTermCaptions()
{
    // Each verb ends in a space so that a term can be appended directly; "from" has spaces on both
    // sides because it sits between two terms.
    const QString add = QStringLiteral("Добавить ");
    const QString copy = QStringLiteral("Скопировать ");
    const QString paste = QStringLiteral("Вставить ");
    const QString edit = QStringLiteral("Изменить ");
    const QString del = QStringLiteral("Удалить ");
    const QString deleteAll = QStringLiteral("Удалить все ");
    const QString printAll = QStringLiteral("Распечатать все ");
    const QString showAll = QStringLiteral("Показать все ");
    const QString from = QStringLiteral(" из ");

    QList<TQualityCaption> list;
    // std::nullopt tells the consumer to keep the control's own text; an empty QString is still a
    // value and is different from std::nullopt.
    auto set = [&list](const QString& Target, std::optional<QString> Caption,
                       std::optional<QString> Hint) {
        list.append({Target, std::move(Caption), std::move(Hint)});
    };
    // The hint is the caption followed by Suffix, for example "Скопировать " + term as the caption
    // and the same text + " в буфер обмена" as the hint.
    auto both = [&set](const QString& Target, const QString& Caption, const QString& Suffix) {
        set(Target, Caption, Caption + Suffix);
    };

    set(QStringLiteral("actSectionAdd"), R("Section"), add + R("Section_low"));
    set(QStringLiteral("actQualityAdd"), R("Quality"), add + R("Quality4_low"));
    set(QStringLiteral("actCritAdd"), R("Crit"), add + T("Crit_low"));
    // With an empty suffix the hint is exactly the caption.
    both(QStringLiteral("actQuestAdd"), add + T("Quest4_low"), QString());
    set(QStringLiteral("actQuestAnswerAdd"), add + T("QuestAnswer4_low"),
        add + T("QuestAnswer4_low") + QStringLiteral(" в ") + T("Quest4_low"));

    // These clipboard captions use R, so any "|" in the stored term stays as it is instead of
    // becoming a line break.
    both(QStringLiteral("actSectionToClipbrd"), copy + R("Section4_low"), ToClipboard);
    both(QStringLiteral("actQualityToClipbrd"), copy + R("Quality4_low"), ToClipboard);
    both(QStringLiteral("actQuestToClipbrd"), copy + R("Quest4_low"), ToClipboard);
    both(QStringLiteral("actSectionFromClipbrd"), paste + R("Section4_low"), FromClipboard);
    both(QStringLiteral("actQualityFromClipbrd"), paste + R("Quality4_low"), FromClipboard);
    both(QStringLiteral("actQuestFromClipbrd"), paste + R("Quest4_low"), FromClipboard);
    // actCritToClipbrd names the answers term rather than the criterion, which matches its table
    // caption "Скопировать ответы".
    both(QStringLiteral("actCritToClipbrd"), copy + R("QuestAnswers_low"), ToClipboard);
    both(QStringLiteral("actCritFromClipbrd"), paste + R("Crit_low"), FromClipboard);

    // The captions put CRLF between the verb and the term, so they break onto two lines; the hints
    // keep verb and term on one line.
    const QString scales = R("Scales4_low");
    for (const QString& target :
         {QStringLiteral("actCritScaleToClipbrd"), QStringLiteral("actQualityScaleToClipbrd")})
        set(target, copy + CRLF + scales, copy + scales + ToClipboard);
    for (const QString& target : {QStringLiteral("actCritScaleFromClipbrd"),
                                  QStringLiteral("actQualityScaleFromClipbrd")})
        set(target, paste + CRLF + scales, paste + scales + FromClipboard);

    set(QStringLiteral("actCritPrint"), std::nullopt,
        QStringLiteral("Распечатать ") + T("Quests4_low"));
    set(QStringLiteral("actQualityPrint"), std::nullopt,
        printAll + T("Quests4_low") + from + T("Crits2_low"));
    set(QStringLiteral("actQualityShowAllQuests"), showAll + T("Quests4_low"),
        showAll + T("Quests4_low") + from + T("Crits2_low") + QLatin1Char(' ') +
            T("Quality2_low"));

    set(QStringLiteral("lblQuest"), T("QuestToolbar") + QLatin1Char(':'), std::nullopt);
    set(QStringLiteral("lblQuestAnswer"), T("QuestAnswerToolbar") + QLatin1Char(':'),
        std::nullopt);
    set(QStringLiteral("tsQuest"), T("Quests") + QLatin1Char(' ') + T("Crit2_low"), std::nullopt);
    set(QStringLiteral("tsScale"), T("Scales") + QLatin1Char(' ') + T("Crit2_low"), std::nullopt);
    set(QStringLiteral("lblQualityScale"), T("Scales") + CRLF + T("Quality2_low"), std::nullopt);

    set(QStringLiteral("btnQualityAdd2"), add + T("Quality4_low"), QString());
    set(QStringLiteral("btnCritAdd2"), add + T("Crit4_low"), std::nullopt);
    set(QStringLiteral("btnQuestAnswerAdd2"), add + T("QuestAnswer4_low"), std::nullopt);
    // Builds btnSQCEdit2..4 and btnSQCDel2..4. The loop index i = 0, 1, 2 gives the suffixes 2, 3,
    // 4, paired with the section, quality and criterion terms; for example, i = 1 gives
    // btnSQCEdit3 with the caption "Изменить " + T("Quality4_low").
    const char* const kinds[] = {"Section4_low", "Quality4_low", "Crit4_low"};
    // The bound 3 must match the number of entries in kinds.
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 2);
        set(QStringLiteral("btnSQCEdit") + number, edit + T(kinds[i]), std::nullopt);
        set(QStringLiteral("btnSQCDel") + number, del + T(kinds[i]), std::nullopt);
    }
    both(QStringLiteral("btnCritToClipbrd"), copy + T("Crit4_low"), ToClipboard);
    // Shared by both task-paste buttons; the second one appends the quality as the destination.
    const QString questWithAnswers =
        paste + T("Quest4_low") + QStringLiteral(" c ") + T("QuestAnswer5_low") + FromClipboard;
    set(QStringLiteral("btnQuestFromClipbrd"), paste + T("Quest4_low"), questWithAnswers);
    set(QStringLiteral("btnQuestFromClipbrd2"), paste + T("Quest4_low"),
        questWithAnswers + QStringLiteral(" в ") + T("Quality4_low"));
    set(QStringLiteral("btnQuestAnswersFromClipbrd2"), paste + T("QuestAnswers4_low"),
        paste + T("QuestAnswers4_low") + FromClipboard + QStringLiteral(" в ") + T("Quest4_low"));
    set(QStringLiteral("btnQuestAnswersDel"),
        deleteAll + T("QuestAnswers4_low") + QLatin1Char(' ') + T("Quest2_low"),
        deleteAll + T("QuestAnswers4_low") + QStringLiteral(" текущего ") + T("Quest2_low"));
    set(QStringLiteral("btnCritQuestAnswersDel"),
        deleteAll + T("QuestAnswers4_low") + QLatin1Char(' ') + T("Crit2_low"),
        deleteAll + T("QuestAnswers4_low") + QStringLiteral(" текущего ") + T("Crit2_low"));

    set(QStringLiteral("vstQuality"),
        T("Section") + QStringLiteral(" / ") + T("Quality") + QStringLiteral(" / ") + T("Crit"),
        std::nullopt);
    set(QStringLiteral("vstQuest"), T("Quest") + QStringLiteral(" / ") + T("QuestAnswer"),
        std::nullopt);
    set(QStringLiteral("lblCurCrit"), std::nullopt, QStringLiteral("Текущий ") + T("Crit_low"));
    // The list is rebuilt on every call, so a later call reflects the dictionary's current terms.
    return list;
}
