#pragma once

#include "ZeroDelayOnePole.h"

// Zero-delay one-pole high-pass; passes its input until its first setCutoff.
class OnePoleHighpass final : public ZeroDelayOnePole
{
public:
    void processStereo(double* left, double* right) override
    {
        *left = *left - lowpass(*left, stateLeft_);
        *right = *right - lowpass(*right, stateRight_);
    }
    void processMono(double* sample) override { *sample = *sample - lowpass(*sample, stateLeft_); }
};
