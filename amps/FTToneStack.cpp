/*
 * Designs the FT tone stack's filter from its stored controls through FTFSNetwork.
 */
#include "FTToneStack.h"

#include "FTFSNetwork.h"
#include "PadToFilterOrder.h"

FTToneStack::FTToneStack() = default;

void FTToneStack::computeAnalogCoefficients(double* den, double* num) const
{
    FTFSNetwork::forControls(lowControl_, midControl_, highControl_, volumeControl_, brightOn_,
                             47e-9, 81.0f)
        .polynomials(den, num);
}

void FTToneStack::refresh()
{
    double den[order + 1];
    double num[order + 1];
    computeAnalogCoefficients(den, num);
    // Raises a lower-degree denominator to the full order, so the missing poles sit at z = 0
    // rather than z = -1.
    padToFilterOrder(den, num, order, static_cast<double>(getSampleRate()));
    setAnalogCoefficients(den, num);
}
