#pragma once

#include "ModSZBase4y.h"
#include "PassiveToneStack.h"

// The FT amplifier's tone stack, a fourth-order network.
class FTToneStack : public PassiveToneStack<ModSZBase4y>
{
public:
    void computeAnalogCoefficients(double* den, double* num) const override;
};
