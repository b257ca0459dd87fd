#pragma once

// The printable list of a group's children (module uRVGenerators): a heading
// and one table with a numbered row per ticked child ("CHECKED" exactly "1")
// and a column per property whose flag the group carries:
//
//   "PRINT_PROFILE_LAST_NAME"    "LAST_NAME"    headed Term("LastName")
//   "PRINT_PROFILE_FIRST_NAME"   "FIRST_NAME"   Term("FirstName")
//   "PRINT_PROFILE_MIDDLE_NAME"  "MIDDLE_NAME"  Term("MiddleName")
//   "PRINT_PROFILE_BORN"         "BORN"         Term("Birthday")
//   "PRINT_PROFILE_SECRET_KEY"   "SECRET_KEY"   Term("SecretKey")
//   "PRINT_PROFILE_INFO"         "INFO"         Term("ProfileInfo")
//   "PRINT_PROFILE_ID"           "ID"           Term("ProfileID")
//
// The rows follow the last names (regional order, case ignored; the group's
// list itself is sorted so). The printed values are those stored in the
// database: each listed child is read again before its row is written.

#include "reports/uRVGenerators.h"

class TRVProfileGenerator : public TRVGenerator
{
public:
    // Group is borrowed.
    explicit TRVProfileGenerator(TQmGroup* Group);

    TQmGroup* Group = nullptr;

    // False when a child could not be read again or the document could not
    // be built (the reason has been reported or logged); the document then
    // holds what was built so far and must not be shown.
    bool Generate() override;
};
