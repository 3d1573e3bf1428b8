#include "FuzzedProcessor.h"

#include <climits>
#include <cstddef>
#include <cstdint>

// A host hands the plug-in any bytes as its state: restoring them as the whole state or as the
// current program must never crash, hang or leave the processor unusable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(INT_MAX))
        return 0;
    auto& processor = FuzzedProcessor::get();
    processor.setStateInformation(data, static_cast<int>(size));
    FuzzedProcessor::check(processor);
    processor.setCurrentProgramStateInformation(data, static_cast<int>(size));
    FuzzedProcessor::check(processor);
    return 0;
}
