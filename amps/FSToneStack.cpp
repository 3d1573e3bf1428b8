/*
 * Designs the FS tone stack. The FT/FS network, taken at FS's middle capacitor and bass taper,
 * gives the analog polynomials. refresh pads them to the filter order at the current rate before
 * loading them.
 */
#include "FSToneStack.h"

#include "FTFSNetwork.h"
#include "PadToFilterOrder.h"

FSToneStack::FSToneStack() = default;

void FSToneStack::computeAnalogCoefficients(double* den, double* num) const
{
    FTFSNetwork::forControls(lowControl_, midControl_, highControl_, volumeControl_, brightOn_,
                             22e-9, 32.0f)
        .polynomials(den, num);
}

void FSToneStack::refresh()
{
    double den[order + 1];
    double num[order + 1];
    computeAnalogCoefficients(den, num);
    padToFilterOrder(den, num, order, static_cast<double>(getSampleRate()));
    setAnalogCoefficients(den, num);
}
