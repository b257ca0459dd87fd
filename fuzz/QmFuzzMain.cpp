// The libFuzzer entry of one target; QM_FUZZ_ENTRY names the target function.

#include "fuzz/targets/QmFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    return QM_FUZZ_ENTRY(Data, Size);
}
