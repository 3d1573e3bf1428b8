#pragma once

// The block loop every valve stage shares. Up-sampling is zero insertion: each host sample,
// scaled by the factor to keep its level, is followed by factor - 1 zeros, and the stage's own
// up filter interpolates them; of every group of outputs only the first (the pass that carried
// the input) is kept, after the stage's down filter has limited the band. `Stage` is a final
// class, so the per-pass call is direct; the loops are flattened, so the whole chain is inlined
// into them and its states stay in registers from one pass to the next.
#include <cmath>

namespace oversampledloop
{
// A non-finite input sample would sit in the up filter's history for good and silence the
// channel until it is re-initialised; it enters as silence instead.
inline double finiteOrZero(float x)
{
    return std::isfinite(x) ? static_cast<double>(x) : 0.0;
}

template <class Stage>
[[gnu::flatten]] inline void processStereo(Stage& stage, float* left, float* right, int numSamples, int exponent, float outputGain)
{
    if (exponent < 0 || exponent > 3)
        return;
    const int factor = 1 << exponent;
    const double scale = static_cast<double>(factor);
    for (int i = 0; i < numSamples; ++i)
    {
        double l = finiteOrZero(left[i]) * scale;
        double r = finiteOrZero(right[i]) * scale;
        stage.processSampleStereo(&l, &r);
        left[i] = static_cast<float>(l) * outputGain;
        right[i] = static_cast<float>(r) * outputGain;
        for (int pass = 1; pass < factor; ++pass)
        {
            double zl = 0.0;
            double zr = 0.0;
            stage.processSampleStereo(&zl, &zr);
        }
    }
}

template <class Stage>
[[gnu::flatten]] inline void processMono(Stage& stage, float* samples, int numSamples, int exponent, float outputGain)
{
    if (exponent < 0 || exponent > 3)
        return;
    const int factor = 1 << exponent;
    const double scale = static_cast<double>(factor);
    for (int i = 0; i < numSamples; ++i)
    {
        double x = finiteOrZero(samples[i]) * scale;
        stage.processSampleMono(&x);
        samples[i] = static_cast<float>(x) * outputGain;
        for (int pass = 1; pass < factor; ++pass)
        {
            double z = 0.0;
            stage.processSampleMono(&z);
        }
    }
}

// One host-rate pair through the chain; the kept pass's result stays in the arguments.
template <class Stage>
[[gnu::flatten]] inline void processPair(Stage& stage, double* left, double* right, int exponent)
{
    if (exponent < 0 || exponent > 3)
        return;
    const int factor = 1 << exponent;
    *left *= static_cast<double>(factor);
    *right *= static_cast<double>(factor);
    stage.processSampleStereo(left, right);
    for (int pass = 1; pass < factor; ++pass)
    {
        double zl = 0.0;
        double zr = 0.0;
        stage.processSampleStereo(&zl, &zr);
    }
}
} // namespace oversampledloop
