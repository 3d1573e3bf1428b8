#pragma once

#include <cmath>

// Every filmstrip control picks its frame the same way: the proportion times the last frame
// index, rounded up, so that any value above the minimum already leaves frame 0.
inline int filmstripFrame(double proportion, int numFrames)
{
    return (int) std::ceil(proportion * (double) (numFrames - 1));
}
