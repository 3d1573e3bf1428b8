#pragma once

#include "DspBase.h"

// Per-sample building block: one double-precision sample per call, in place, with separate
// left and right state; the mono operation uses the left state.
class ModuleBase : public DspBase
{
public:
    virtual void processStereo(double* left, double* right) = 0;
    virtual void processMono(double* sample) = 0;
};
