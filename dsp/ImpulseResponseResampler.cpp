/*
 * Copies one channel at construction and converts it on the first process call, caching the result
 * for later calls. The filter and the interpolation work only on buffers the resampler owns, so
 * the caller's samples stay as they were.
 */
#include "ImpulseResponseResampler.h"

#include <algorithm>
#include <cmath>

// 1000 samples from 48000 to 44100 Hz give floor(918.75) = 918 outputs, read every 48000/44100 ≈
// 1.088 source samples.
ImpulseResponseResampler::ImpulseResponseResampler(const double* samples, int length, int sourceRate, int targetRate)
    : sourceLength_(std::max(length, 0)),
      outputLength_(static_cast<int>(std::floor(static_cast<double>(sourceLength_) * targetRate / sourceRate))),
      readStep_(static_cast<double>(sourceRate) / targetRate),
      filterFirst_(sourceRate >= targetRate)
{
    sourceSamples_.reset(new double[static_cast<size_t>(sourceLength_)]);
    std::copy(samples, samples + sourceLength_, sourceSamples_.get());
    outputSamples_.reset(new double[static_cast<size_t>(outputLength_)]());
    antiAlias_.setFilterRate(static_cast<float>(std::max(sourceRate, targetRate)));
    antiAlias_.chooseCoefficients();
}

const double* ImpulseResponseResampler::process()
{
    // The source copy is filtered in place, so a repeat call returns the cached output instead of
    // filtering it twice.
    if (processed_)
        return outputSamples_.get();
    processed_ = true;

    double* source = sourceSamples_.get();
    double* output = outputSamples_.get();
    if (filterFirst_)
        for (int i = 0; i < sourceLength_; ++i)
            antiAlias_.processSample(source + i);

    // One-sided stencil: the sample at i and the three after it; past the end reads as 0.
    const auto at = [&](long index) { return index < sourceLength_ ? source[index] : 0.0; };
    for (int j = 0; j < outputLength_; ++j)
    {
        const double p = j * readStep_;
        const long i = static_cast<long>(std::floor(p));
        const double f = p - static_cast<double>(i);
        const double x0 = at(i), x1 = at(i + 1), x2 = at(i + 2), x3 = at(i + 3);
        // Lagrange weights for nodes i..i+3, taken at i + f with f in [0, 1): at f = 0 they are 1,
        // 0, 0, 0, which gives source[i] exactly.
        output[j] = 0.5 * f * (f - 2.0) * (f - 3.0) * x1 - (1.0 / 6.0) * (f - 1.0) * (f - 2.0) * (f - 3.0) * x0
                    - 0.5 * f * (f - 1.0) * (f - 3.0) * x2 + (1.0 / 6.0) * f * (f - 1.0) * (f - 2.0) * x3;
    }

    if (!filterFirst_)
        for (int j = 0; j < outputLength_; ++j)
            antiAlias_.processSample(output + j);
    return output;
}
