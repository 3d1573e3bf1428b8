#pragma once

#include "ZeroDelayOnePole.h"

// Zero-delay one-pole low-pass; outputs zeros until its first setCutoff.
class OnePoleLowpass final : public ZeroDelayOnePole
{
public:
    void processStereo(double* left, double* right) override
    {
        *left = lowpass(*left, stateLeft_);
        *right = lowpass(*right, stateRight_);
    }
    void processMono(double* sample) override { *sample = lowpass(*sample, stateLeft_); }
};
