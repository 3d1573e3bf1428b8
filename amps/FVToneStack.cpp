/*
 * Designs the FV tone stack's fifth-order filter from its stored controls through FVNetwork.
 */
#include "FVToneStack.h"

#include "FVNetwork.h"
#include "PadToFilterOrder.h"

FVToneStack::FVToneStack() = default;

void FVToneStack::computeAnalogCoefficients(double* den, double* num) const
{
    FVNetwork::forControls(lowControl_, midControl_, highControl_, volumeControl_, brightOn_)
        .polynomials(den, num);
}

void FVToneStack::refresh()
{
    double den[order + 1];
    double num[order + 1];
    computeAnalogCoefficients(den, num);
    // Pads a lower-degree denominator, such as the one with the bright switch off, to the full
    // order before the bilinear design.
    padToFilterOrder(den, num, order, static_cast<double>(getSampleRate()));
    setAnalogCoefficients(den, num);
}
