#pragma once

#include <cmath>

// Helpers shared by the valve-table readers.
namespace valvetable
{
// Host rate times 2^exponent, the factor capped to 4 above 68100 Hz and to 2 above 136200 Hz
// (strict limits; an exponent already capped by the oversampler passes unchanged).
inline float oversampledRate(float hostRate, int exponent)
{
    int factor = 1 << (exponent < 0 ? 0 : (exponent > 3 ? 3 : exponent));
    if (hostRate > 68100.0f && factor > 4)
        factor = 4;
    if (hostRate > 136200.0f && factor > 2)
        factor = 2;
    return static_cast<float>(factor) * hostRate;
}

// Splits a fractional table position into the lower corner of its cell and the fraction,
// without branches. Positions below the table (and NaN) hold the first entry; positions at or
// beyond the top hold the last entry as the far end of the last cell (fraction 1), so both
// corners of a cell always exist. Interpolating finite values this way gives what holding the
// top entry with fraction 0 gives (up to the sign of an exact zero): the other corner is
// weighted by an exact zero. The clamp happens in floating point: converting a NaN, an
// infinity or a huge value to int is undefined.
inline void splitPositionInCell(double p, int lastIndex, int& index, double& fraction)
{
    p = p > 0.0 ? p : 0.0; // NaN too
    const double last = static_cast<double>(lastIndex);
    p = p < last ? p : last;
    const int cell = static_cast<int>(p);
    index = cell < lastIndex - 1 ? cell : lastIndex - 1;
    fraction = p - static_cast<double>(index);
}
} // namespace valvetable
