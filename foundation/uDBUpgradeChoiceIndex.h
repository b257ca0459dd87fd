#pragma once

// One step of bringing a database made by an earlier version of the program
// up to the present schema (db/schema.sql), run each time a database opens:
// the chosen-answer table lost its index on the child alone. Every choice
// wrote a page of that index; every read of a child's answers names the level
// too and goes through the table's key (level, child, answer) instead.
//
// The step changes no row. It needs the table to itself: while another
// workplace uses the table (a database on a server), it waits for a later
// open, and the database works the same meanwhile.

#include "platform/firebird/QmFirebird.h"

// The name of the index the step removes.
inline const QString ChoiceProfileIndexName = QStringLiteral("IX_D_CTRL_2_PROF_2_ANSW_PROFILE");

// Removes the index from the open database Database when it has it; true
// when the database is without it afterwards. Done, it writes nothing to the
// log; a failure (the table in use, a read-only database, no rights) goes to
// the log and changes nothing.
bool DropChoiceProfileIndex(TFbDatabase* Database);
