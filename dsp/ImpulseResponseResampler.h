#pragma once

#include "AntiAliasIir.h"

#include <memory>

// Converts one channel of an impulse response between sample rates by four-point Lagrange
// interpolation, low-passed at 20 kHz before the interpolation when the rate goes down (or
// stays), after it when the rate goes up; the filter runs at the higher of the two rates.
// Built, run once, read and destroyed on the thread that prepares a response. Rates are
// positive; a rate of 0 or less is taken as equal to the other one.
class ImpulseResponseResampler
{
public:
    ImpulseResponseResampler(const double* samples, int length, int sourceRate, int targetRate);

    // Runs the conversion (once) and returns the result, owned by the resampler.
    const double* process();
    int getOutputLength() const { return outputLength_; }

private:
    std::unique_ptr<double[]> sourceSamples_;
    std::unique_ptr<double[]> outputSamples_;
    int sourceLength_ = 0;
    int outputLength_ = 0;
    double readStep_ = 1.0;
    bool filterFirst_ = true;
    bool processed_ = false;
    AntiAliasIir antiAlias_;
};
