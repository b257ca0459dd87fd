// The libFuzzer entry of one target; QM_FUZZ_ENTRY names the target function.

#include "fuzz/targets/QmFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return QM_FUZZ_ENTRY(Data, Size);
}

#ifdef QM_FUZZ_SETUP
// Work done once before the first input (not counted against its time).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QM_FUZZ_SETUP();
    return 0;
}
#endif
