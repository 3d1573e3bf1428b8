#pragma once

// The eight modules of the chain, in the order the processor constructs them.
enum class ModuleSlot
{
    noiseGate = 0,
    ampFT,
    ampFS,
    ampFV,
    cabinet,
    irLoader,
    limiter,
    outputFilter,
    count
};

constexpr int numModuleSlots = static_cast<int>(ModuleSlot::count);
