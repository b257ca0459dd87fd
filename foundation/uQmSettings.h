#pragma once

// The user settings and the project settings of the program, and the tagging
// of outgoing web links with the product's identifiers.
//
// The user settings are section "Main" of the program INI (view state, report
// options and modes of this user); the project settings are section "Main" of
// Global.ini (the product's identity: "ID", "Title", "SmallTitle", "Type",
// "Authors"). Both are read once at start and written back only when the
// program ends normally; changes made while it runs stay in memory until then.

#include "foundation/uQmGlobalsObject.h"

#include <QString>
#include <QStringList>

// The two settings records; null before InitQmSettings and after
// FinalizeQmSettings.
extern TQmObject* UserSettings;
extern TQmObject* ProjectSettings;

// Comma-separated web domains whose links are tagged (a link is tagged when
// its host is one of them or lies below one of them). Holds the maker's site
// until the program's start sets TaggedDomains.
extern QString AllowedDomains;
// The full list of tagged domains, set into AllowedDomains at start.
extern const QString TaggedDomains;
// The value of the link parameter "partner".
extern const QString PartnerCode;
// The folder address of the news feed (tests point it elsewhere).
extern QString RSSFeedURL;

// Creates both records and loads them. When GlobalIniFileName does not exist it
// is replaced, for the rest of the run, by AppPath + "Project/Global.ini".
void InitQmSettings();
// Writes both records back to the files chosen at start and frees them.
// Returns the files that could not be written (each also logged); a file that
// could not be written keeps its old content whole.
QStringList FinalizeQmSettings();

// Url with the parameters r1, r2, r3 and partner added to its query (before a
// "#" anchor) when its host lies in AllowedDomains; otherwise Url unchanged.
// Empty values and parameters the query already holds are left out; values are
// lower-cased.
QString TagUrl(const QString& Url, const QString& R1, const QString& R2, const QString& R3);
// Url tagged as a link followed from the product (r1 "product", r2 the
// project's ID, no r3).
QString ProductLink(const QString& Url);
// Opens ProductLink(Url) with the desktop; true when it was opened.
bool OpenTagged(const QString& Url);
