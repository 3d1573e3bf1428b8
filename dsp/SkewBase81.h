#pragma once

#include <cmath>

// Exponential knob law shared by the modules and the editor's readouts: 0 -> 0, 0.5 -> 0.1,
// 1 -> 1, so the first half of a knob's travel covers the finely set bottom tenth of its range.
// Single precision throughout, so that the editor shows exactly what the processing uses.
inline float skewBase81(float v)
{
    return (std::pow(81.0f, v) - 1.0f) * 0.0125f;
}
