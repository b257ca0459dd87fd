#include "platform/richtext/QmPrintSettings.h"

TQmPrintSettings& QmPrintSettings()
{
    static TQmPrintSettings settings;
    return settings;
}
