#pragma once

#include <cstdint>

// Heap use of a stretch of code. PeakAllocation.cpp replaces the global allocation functions of
// the executable it is linked into; while a PeakAllocation exists they keep the bytes in use
// and their peak, counted from its construction. One at a time.
class PeakAllocation
{
public:
    PeakAllocation();
    ~PeakAllocation();
    PeakAllocation(const PeakAllocation&) = delete;
    PeakAllocation& operator=(const PeakAllocation&) = delete;

    // The most bytes allocated at once since construction, above what was in use before it.
    int64_t peakBytes() const;
};
