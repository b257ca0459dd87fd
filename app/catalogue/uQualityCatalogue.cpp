#include "app/catalogue/uQualityCatalogue.h"

#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uObjects.h"
#include "foundation/uQmKeys.h"

bool ReadCritAgain(TQmCrit* Crit, TQmQuality* Quality, bool Scales)
{
    if (!Crit)
        return false;
    if (Quality)
        Quality->AllQuests.Clear();
    Crit->Quests.Clear();
    Crit->Scales.Clear();
    Crit->SetAsBoolean(KeyReadQuests, true);
    Crit->SetAsBoolean(KeyReadScales, Scales);
    return TDBCritReadCmd::Execute(Crit, nullptr);
}

bool ReadCritsAgain(TQmQuality* Quality, bool Scales)
{
    if (!Quality)
        return false;
    bool read = true;
    for (TQmCrit* crit : Quality->Crits)
        read = ReadCritAgain(crit, Quality, Scales) && read;
    return read;
}

bool ReadQualityAgain(TQmQuality* Quality)
{
    if (!Quality)
        return false;
    Quality->AllQuests.Clear();
    Quality->Crits.Clear();
    Quality->Scales.Clear();
    Quality->SetAsBoolean(KeyReadCrits, true);
    Quality->SetAsBoolean(KeyReadScales, true);
    return TDBQualityReadCmd::Execute(Quality, nullptr);
}

bool ReadQualityScaleAgain(TQmQuality* Quality)
{
    if (!Quality)
        return false;
    Quality->Scales.Clear();
    Quality->SetAsBoolean(KeyReadCrits, false);
    Quality->SetAsBoolean(KeyReadScales, true);
    return TDBQualityReadCmd::Execute(Quality, nullptr);
}

bool ReadSectionAgain(TQmSection* Section)
{
    if (!Section)
        return false;
    Section->Qualities.Clear();
    return TDBSectionReadCmd::Execute(Section, nullptr);
}

QString ScaleRangeText(const TQmScale* Scale)
{
    if (!Scale)
        return QString();
    return QStringLiteral("от ") + Scale->GetAsString(KeyMarkFrom) + QStringLiteral(" до ") +
           Scale->GetAsString(KeyMarkTo);
}

int CompareScaleMarks(const TQmScale* Scale1, const TQmScale* Scale2)
{
    const double mark1 = Scale1->GetAsFloat(KeyMarkFrom);
    const double mark2 = Scale2->GetAsFloat(KeyMarkFrom);
    if (mark1 > mark2)
        return 1;
    return mark1 < mark2 ? -1 : 0;
}
