#include "FSToneStack.h"

#include "FTFSNetwork.h"

void FSToneStack::computeAnalogCoefficients(double* den, double* num) const
{
    FTFSNetwork::forControls(lowControl_, midControl_, highControl_, volumeControl_, brightOn_,
                             22e-9, 32.0f)
        .polynomials(den, num);
}
