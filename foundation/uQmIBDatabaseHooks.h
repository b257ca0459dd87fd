#pragma once

// The two blob hooks of the database layer (module uQmIBDatabase). The read
// hook runs on every blob right after it is read from a field, the write hook
// on a copy of every stream before it is bound to a blob parameter. Empty
// unless a module installs them; the blob codec installs them at start-up.

#include "foundation/uQmGlobalsObject.h"

#include <QString>
#include <functional>

// Sender names the field or the parameter the blob belongs to.
using TQmBlobHook = std::function<void(const QString& Sender, TQmMemoryStream& Stream)>;

extern TQmBlobHook BlobReadHook;
extern TQmBlobHook BlobWriteHook;
