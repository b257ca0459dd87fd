#pragma once

// The module uDBObjects: the SQL commands of the program and the codec of the
// stored rich-text columns.

#include "foundation/uDBObjectsBulk.h"
#include "foundation/uDBObjectsCatalogue.h"
#include "foundation/uDBObjectsChoice.h"
#include "foundation/uDBObjectsCodec.h"
#include "foundation/uDBObjectsGroups.h"
#include "foundation/uDBObjectsImport.h"
#include "foundation/uDBObjectsResults.h"
#include "foundation/uDBObjectsResultsChosen.h"
