/*
 * Low-pass output of the zero-delay one-pole; under SSE2 both channels run as one two-lane vector.
 */
#pragma once

#include "ZeroDelayOnePole.h"

// Zero-delay one-pole low-pass; outputs zeros until its first setCutoff.
class OnePoleLowpass final : public ZeroDelayOnePole
{
public:
    void processStereo(double* left, double* right) override
    {
#if defined(__SSE2__)
        // Left sits in the low lane and right in the high lane, matching the two stores.
        const __m128d y = lowpassPair(_mm_set_pd(*right, *left));
        _mm_storel_pd(left, y);
        _mm_storeh_pd(right, y);
#else
        *left = lowpass(*left, state_[0]);
        *right = lowpass(*right, state_[1]);
#endif
    }
    void processMono(double* sample) override { *sample = lowpass(*sample, state_[0]); }
};
