#include "FVToneStack.h"

#include "FVNetwork.h"

void FVToneStack::computeAnalogCoefficients(double* den, double* num) const
{
    FVNetwork::forControls(lowControl_, midControl_, highControl_, volumeControl_, brightOn_)
        .polynomials(den, num);
}
