#pragma once

#include "ModuleBase.h"

// A filter designed from an analogue transfer function in s through the bilinear transform.
class SZBase : public ModuleBase
{
public:
    // Coefficients by ascending power of s (entry k multiplies s^k), order + 1 entries each.
    virtual void setAnalogCoefficients(const double* denominator, const double* numerator) = 0;
};
