#pragma once

// What the windows of the profiles tab share: the text of a child's property
// as the lists show it (and, through uQmTerms, the raw value of a term).

#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"

#include <QString>

// The text of Key of a child as the lists show it: a birth date only when it
// reads as a date.
inline QString ProfileText(const TQmObject* Profile, const QString& Key)
{
    if (Key == KeyBorn && Profile->GetAsDateTime(Key) <= NoDate)
        return QString();
    return Profile->GetAsString(Key);
}
