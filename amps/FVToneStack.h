#pragma once

#include "ModSZBase5y.h"
#include "PassiveToneStack.h"

// The FV amplifier's tone stack: a fifth-order network whose treble pot has a tapped track.
class FVToneStack : public PassiveToneStack<ModSZBase5y>
{
public:
    void computeAnalogCoefficients(double* den, double* num) const override;
};
