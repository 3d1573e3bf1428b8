#include "FTToneStack.h"

#include "FTFSNetwork.h"

void FTToneStack::computeAnalogCoefficients(double* den, double* num) const
{
    FTFSNetwork::forControls(lowControl_, midControl_, highControl_, volumeControl_, brightOn_,
                             47e-9, 81.0f)
        .polynomials(den, num);
}
