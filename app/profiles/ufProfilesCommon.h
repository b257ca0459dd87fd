#pragma once

// What the windows of the profiles tab share: the raw value of a term and the
// text of a child's property as the lists show it.

#include "foundation/uQmGlobals.h"
#include "foundation/uQmKeys.h"
#include "foundation/uQmTerms.h"

#include <QString>

// The value of Key in the term dictionary as it stands ("|" not replaced);
// empty when absent.
inline QString RawTerm(const QString& Key)
{
    return Terms ? Terms->GetAsString(Key) : QString();
}

// The text of Key of a child as the lists show it: a birth date only when it
// reads as a date.
inline QString ProfileText(const TQmObject* Profile, const QString& Key)
{
    if (Key == KeyBorn && Profile->GetAsDateTime(Key) <= NoDate)
        return QString();
    return Profile->GetAsString(Key);
}
