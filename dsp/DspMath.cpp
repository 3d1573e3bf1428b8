#include "DspMath.h"

#include <cmath>

int roundToNearestInt(float x)
{
    // Converting a NaN or an out-of-range float to int is undefined: pin them first.
    if (std::isnan(x))
        return 0;
    const float f = std::fmin(std::fmax(std::floor(x), -2147483648.0f), 2147483520.0f);
    const int i = static_cast<int>(f);
    return (x - static_cast<float>(i) < 0.5f) ? i : i + 1;
}

int rampLengthForRate(float sampleRate)
{
    if (sampleRate < 34050.0f)
        return 1024;
    if (sampleRate < 68000.0f)
        return 2048;
    if (sampleRate < 136000.0f)
        return 4096;
    return 8192;
}
