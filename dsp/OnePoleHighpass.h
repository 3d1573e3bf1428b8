/*
 * High-pass output formed as the input minus the zero-delay one-pole low-pass of that input, so
 * the two share cutoff and state.
 */
#pragma once

#include "ZeroDelayOnePole.h"

// Zero-delay one-pole high-pass; passes its input until its first setCutoff.
class OnePoleHighpass final : public ZeroDelayOnePole
{
public:
    void processStereo(double* left, double* right) override
    {
#if defined(__SSE2__)
        // The right sample goes in the high lane and the left in the low lane; the stores below
        // take them back out in that order.
        const __m128d x = _mm_set_pd(*right, *left);
        const __m128d y = _mm_sub_pd(x, lowpassPair(x));
        _mm_storel_pd(left, y);
        _mm_storeh_pd(right, y);
#else
        *left = *left - lowpass(*left, state_[0]);
        *right = *right - lowpass(*right, state_[1]);
#endif
    }
    void processMono(double* sample) override { *sample = *sample - lowpass(*sample, state_[0]); }
};
