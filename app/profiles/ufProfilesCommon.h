#pragma once

// What the windows of the profiles tab share: the record keys of groups and
// children and the raw value of a term.

#include "uQmGlobals.h"
#include "uQmTerms.h"

#include <QString>

namespace ProfileKeys {
inline const QString Id = QStringLiteral("ID");
inline const QString Title = QStringLiteral("TITLE");
inline const QString GroupId = QStringLiteral("GROUP_ID");
inline const QString LastName = QStringLiteral("LAST_NAME");
inline const QString FirstName = QStringLiteral("FIRST_NAME");
inline const QString MiddleName = QStringLiteral("MIDDLE_NAME");
inline const QString Born = QStringLiteral("BORN");
inline const QString Info = QStringLiteral("INFO");
inline const QString SecretKey = QStringLiteral("SECRET_KEY");
inline const QString ReadProfiles = QStringLiteral("READ_PROFILES");
inline const QString SaveProfiles = QStringLiteral("SAVE_PROFILES");
inline const QString Checked = QStringLiteral("CHECKED");
} // namespace ProfileKeys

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
    if (Key == ProfileKeys::Born && Profile->GetAsDateTime(Key) <= NoDate)
        return QString();
    return Profile->GetAsString(Key);
}
