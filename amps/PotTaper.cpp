#include "PotTaper.h"

#include <cmath>

float potTaper(float x, float base)
{
    const float rise = std::pow(base, x) - 1.0f;
    // Bases 9 and 81 scale by the stored reciprocal of (base - 1); the others divide.
    if (base == 9.0f)
        return rise * 0.125f;
    if (base == 81.0f)
        return rise * 0.0125f;
    return rise / (base - 1.0f);
}

float clampControl(float x)
{
    if (!(x > 0.0f))
        return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

double taperedPosition(float control, float base)
{
    return static_cast<double>(potTaper(clampControl(control), base));
}
