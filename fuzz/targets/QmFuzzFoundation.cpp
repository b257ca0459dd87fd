#include "fuzz/targets/QmFuzzTargets.h"

#include "foundation/uQmGlobals.h"
#include "foundation/uQmRegional.h"

#include <QTemporaryDir>

void QmFuzzInitFoundation()
{
    QmFuzzInit();
    static bool done = false;
    if (done)
        return;
    done = true;
    PinRegionalSettings();
    static QTemporaryDir folder;
    SetAppFolder(folder.path());
}
