#include "QmPrintSettings.h"

TQmPrintSettings& QmPrintSettings()
{
    static TQmPrintSettings settings;
    return settings;
}
