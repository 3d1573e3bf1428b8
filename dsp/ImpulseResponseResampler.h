#pragma once

#include "AntiAliasIir.h"

#include <memory>

// Converts one channel of an impulse response between sample rates by four-point Lagrange
// interpolation, low-passed at 20 kHz before the interpolation when the rate goes down (or
// stays), after it when the rate goes up; the filter runs at the higher of the two rates.
// Built, run once, read and destroyed on the thread that prepares a response; both rates must
// be positive.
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
    int sourceLength_;
    int outputLength_;
    double readStep_;
    bool filterFirst_;
    bool processed_ = false;
    AntiAliasIir antiAlias_;
};
