#pragma once

#include <array>

// Sixth-order Butterworth low-pass, -3 dB at cutoffHz, by the bilinear transform with the
// cutoff prewarped, at the design rate; numerator g (1 + z^-1)^6 with g chosen for a gain of
// exactly 1 at 0 Hz. The feedback terms are added: y = sum b x + sum feedback y.
struct AntiAliasDesign
{
    std::array<double, 7> numerator;
    std::array<double, 6> feedback;
};

AntiAliasDesign designAntiAliasLowpass(double designRate, double cutoffHz);
