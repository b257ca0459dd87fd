/*
 * Saves catalogue, group and diagnostic rows through the program's own save commands, each method
 * filling one object's keys and saving it. Section, Quality, Crit, Quest and Group remember the id
 * they saved, and the next level down reads it as its owner, so calls must go parent first.
 * Answer, Scale, Child, Level and Answered change no remembered id. NextOrder numbers positions
 * left at -1, and Saved turns a failed save into EQmError.
 */
#include "tests/support/QmTestCatalogue.h"

#include "foundation/uDBObjects.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmRegional.h"
#include "platform/QmError.h"

#include <QDate>

int TQmTestCatalogue::NextOrder(const QString& Kind, int Owner, int Order)
{
    // Counters are kept per kind and owner, e.g. "quest/5", and operator[] starts an unseen key at
    // 0. The counter advances even when Order is given, so quests under criterion 5 given -1, -1,
    // 250, -1 get 100, 200, 250, 400.
    int& count = m_counts[Kind + QLatin1Char('/') + QString::number(Owner)];
    ++count;
    return Order >= 0 ? Order : 100 * count;
}

void TQmTestCatalogue::Saved(bool Result, const QString& What, int Id)
{
    // What and Id name the row in the message, e.g. "section 1".
    if (!Result)
        throw EQmError(QStringLiteral("The test data cannot be saved: %1 %2").arg(What).arg(Id));
}

TQmTestCatalogue& TQmTestCatalogue::Section(int Id, const QString& Title, int Order)
{
    TQmSection section;
    section.SetAsInteger(KeyId, Id);
    section.SetAsString(KeyTitle, Title);
    section.SetAsInteger(KeyOrderPosition, NextOrder(QStringLiteral("section"), 0, Order));
    Saved(TDBSectionSaveCmd::Execute(&section), QStringLiteral("section"), Id);
    m_section = Id;
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::Quality(int Id, const QString& Title, int Order)
{
    TQmQuality quality;
    quality.SetAsInteger(KeyId, Id);
    // Before any Section call the owner is 0, the member's initial value.
    quality.SetAsInteger(KeySectionId, m_section);
    quality.SetAsString(KeyTitle, Title);
    quality.SetAsInteger(KeyOrderPosition, NextOrder(QStringLiteral("quality"), m_section, Order));
    Saved(TDBQualitySaveCmd::Execute(&quality), QStringLiteral("quality"), Id);
    m_quality = Id;
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::Crit(int Id, const QString& Title, int Order,
                                         const QString& Description)
{
    TQmCrit crit;
    crit.SetAsInteger(KeyId, Id);
    crit.SetAsInteger(KeyQualityId, m_quality);
    crit.SetAsString(KeyTitle, Title);
    crit.SetAsString(KeyDescription, Description);
    crit.SetAsInteger(KeyOrderPosition, NextOrder(QStringLiteral("crit"), m_quality, Order));
    Saved(TDBCritSaveCmd::Execute(&crit), QStringLiteral("criterion"), Id);
    m_crit = Id;
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::Quest(int Id, const QString& Title, int Order,
                                          int OrderInQuality)
{
    TQmQuest quest;
    quest.SetAsInteger(KeyId, Id);
    quest.SetAsInteger(KeyCritId, m_crit);
    quest.SetAsString(KeyTitle, Title);
    quest.SetAsInteger(KeyOrderPosition, NextOrder(QStringLiteral("quest"), m_crit, Order));
    // OrderInQuality is stored as given; NextOrder does not count it.
    quest.SetAsInteger(KeyOrderInQuality, OrderInQuality);
    Saved(TDBQuestSaveCmd::Execute(&quest), QStringLiteral("task"), Id);
    m_quest = Id;
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::Answer(int Id, const QString& Title, double Mark, int Order)
{
    TQmQuestAnswer answer;
    answer.SetAsInteger(KeyId, Id);
    answer.SetAsInteger(KeyQuestId, m_quest);
    answer.SetAsString(KeyTitle, Title);
    answer.SetAsFloat(KeyMark, Mark);
    answer.SetAsInteger(KeyOrderPosition, NextOrder(QStringLiteral("answer"), m_quest, Order));
    Saved(TDBQuestAnswerSaveCmd::Execute(&answer), QStringLiteral("answer"), Id);
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::Scale(int Id, int Owner, int OwnerKind, double From, double To,
                                          const QString& Description, int Color)
{
    TQmScale scale;
    scale.SetAsInteger(KeyId, Id);
    scale.SetAsInteger(KeyOwnerId, Owner);
    // The two callers below pass 0 with the last quality (QualityScale) and 1 with the last
    // criterion (CritScale).
    scale.SetAsInteger(KeyOwnerKind, OwnerKind);
    scale.SetAsFloat(KeyMarkFrom, From);
    scale.SetAsFloat(KeyMarkTo, To);
    scale.SetAsString(KeyDescription, Description);
    scale.SetAsInteger(KeyColor, Color);
    Saved(TDBScaleSaveCmd::Execute(&scale), QStringLiteral("scale gradation"), Id);
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::QualityScale(int Id, double From, double To,
                                                 const QString& Description, int Color)
{
    return Scale(Id, m_quality, 0, From, To, Description, Color);
}

TQmTestCatalogue& TQmTestCatalogue::CritScale(int Id, double From, double To,
                                              const QString& Description, int Color)
{
    return Scale(Id, m_crit, 1, From, To, Description, Color);
}

TQmTestCatalogue& TQmTestCatalogue::Group(int Id, const QString& Title)
{
    TQmGroup group;
    group.SetAsInteger(KeyId, Id);
    group.SetAsString(KeyTitle, Title);
    Saved(TDBGroupSaveCmd::Execute(&group), QStringLiteral("group"), Id);
    m_group = Id;
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::Child(int Id, const QString& LastName, const QString& FirstName,
                                          const QString& Born, const QString& SecretKey)
{
    TQmProfile profile;
    profile.SetAsInteger(KeyId, Id);
    profile.SetAsInteger(KeyGroupId, m_group);
    profile.SetAsString(KeyLastName, LastName);
    profile.SetAsString(KeyFirstName, FirstName);
    // An empty Born leaves KeyBorn unset; otherwise an ISO date such as "2019-03-14" is parsed and
    // turned into a date-time.
    if (!Born.isEmpty())
        profile.SetAsDateTime(KeyBorn, QDateToDateTime(QDate::fromString(Born, Qt::ISODate)));
    profile.SetAsString(KeySecretKey, SecretKey);
    Saved(TDBProfileSaveCmd::Execute(&profile), QStringLiteral("child"), Id);
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::Level(int Id, const QString& Title, int ParentId, int Order,
                                          const QString& Description)
{
    TQmControl level;
    level.SetAsInteger(KeyId, Id);
    level.SetAsInteger(KeyIdcParent, ParentId);
    level.SetAsString(KeyTitle, Title);
    level.SetAsString(KeyDescription, Description);
    // Levels are counted per parent, so the top levels (ParentId 0) and the levels under each
    // parent are each numbered from 100.
    level.SetAsInteger(KeyOrderPosition, NextOrder(QStringLiteral("level"), ParentId, Order));
    Saved(TDBControlSaveCmd::Execute(&level), QStringLiteral("level"), Id);
    return *this;
}

TQmTestCatalogue& TQmTestCatalogue::Answered(int Level, int Child, int Answer)
{
    // A recorded answer uses the answer object: KeyId holds the chosen answer's id, and the level
    // and the child are set beside it.
    TQmQuestAnswer answer;
    answer.SetAsInteger(KeyId, Answer);
    answer.SetAsInteger(KeyControlId, Level);
    answer.SetAsInteger(KeyProfileId, Child);
    Saved(TDBProfileQuestAnswerSaveCmd::Execute(&answer), QStringLiteral("recorded answer"),
          Answer);
    return *this;
}
