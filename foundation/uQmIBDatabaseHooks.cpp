#include "uQmIBDatabaseHooks.h"

TQmBlobHook BlobReadHook;
TQmBlobHook BlobWriteHook;
