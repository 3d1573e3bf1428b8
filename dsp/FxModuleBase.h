#pragma once

#include "DspBase.h"

// Block processor on single-precision buffers, in place.
class FxModuleBase : public DspBase
{
public:
    virtual void processStereo(float* left, float* right, int numSamples) = 0;
    virtual void processMono(float* samples, int numSamples) = 0;
};
