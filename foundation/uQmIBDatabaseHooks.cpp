/*
 * Defines the two blob hooks, both empty until a module assigns them.
 */
#include "foundation/uQmIBDatabaseHooks.h"

TQmBlobHook BlobReadHook;
TQmBlobHook BlobWriteHook;
