#include "AntiAliasCoefficientSets.h"

const AntiAliasCoefficientSet& antiAliasSetForRate(float filterRate)
{
    // Each band takes the design of the 44.1 kHz or 48 kHz family member it holds; the
    // comparisons are in single precision so that a band edge is the same for every caller.
    const float r = filterRate;
    int index;
    if (r < 23025.0f)
        index = 0;
    else if (r < 34050.0f)
        index = 1;
    else if (r < 46000.0f)
        index = 0;
    else if (r < 68000.0f)
        index = 1;
    else if (r < 92000.0f)
        index = 2;
    else if (r < 136000.0f)
        index = 3;
    else if (r < 184200.0f)
        index = 4;
    else if (r < 272400.0f)
        index = 5;
    else
        index = 6;
    return antiAliasCoefficientSets[index];
}
