#pragma once

#include <cmath>

// Parameter values arrive unchecked from presets, hosts and automation. Returns false for NaN
// and infinities, which must never reach the processing (callers then change nothing);
// otherwise clamps the value into 0..1, where every parameter law stays stable.
inline bool sanitiseNormalisedValue(float& value)
{
    if (!std::isfinite(value))
        return false;
    value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return true;
}
