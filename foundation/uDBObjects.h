#pragma once

// The module uDBObjects: the SQL commands of the program and the codec of the
// stored rich-text columns.

#include "uDBObjectsBulk.h"
#include "uDBObjectsCatalogue.h"
#include "uDBObjectsChoice.h"
#include "uDBObjectsCodec.h"
#include "uDBObjectsGroups.h"
#include "uDBObjectsImport.h"
#include "uDBObjectsResults.h"
#include "uDBObjectsResultsChosen.h"
