#pragma once

// The block loop every valve stage shares. Up-sampling is zero insertion: each host sample,
// scaled by the factor to keep its level, is followed by factor - 1 zeros, and the stage's own
// up filter interpolates them; of every group of outputs only the first (the pass that carried
// the input) is kept, after the stage's down filter has limited the band. `Stage` is a final
// class, so the per-pass call is direct; the loops are flattened, so the whole chain is inlined
// into them, with no call per pass.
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

// The passes of processStereo/processMono (without output gain), grouped by kind for each
// host sample: all up-filter passes, then all passes of the chain, then all down-filter
// passes. Every filter and the chain see the same values in the same order, so the result is
// the same bit for bit; the chain's passes then follow one another closely, which is faster
// for the pre amplifiers. The power amplifiers keep the interleaved loop: their feedback is a
// long serial path, and the filters' work fills its gaps. The Stage provides the up and down
// filters and processPassStereo/processPassMono, the chain between them.
template <class Stage>
[[gnu::flatten]] inline void processStereoByKind(Stage& stage, float* left, float* right, int numSamples, int exponent)
{
    if (exponent == 0)
    {
        processStereo(stage, left, right, numSamples, exponent, 1.0f);
        return;
    }
    if (exponent < 0 || exponent > 3)
        return;
    const int factor = 1 << exponent;
    const double scale = static_cast<double>(factor);
    for (int i = 0; i < numSamples; ++i)
    {
        double l[8] = {};
        double r[8] = {};
        l[0] = finiteOrZero(left[i]) * scale;
        r[0] = finiteOrZero(right[i]) * scale;
        for (int pass = 0; pass < factor; ++pass)
            stage.upFilterStereo(&l[pass], &r[pass]);
        for (int pass = 0; pass < factor; ++pass)
            stage.processPassStereo(&l[pass], &r[pass]);
        for (int pass = 0; pass < factor; ++pass)
            stage.downFilterStereo(&l[pass], &r[pass]);
        left[i] = static_cast<float>(l[0]);
        right[i] = static_cast<float>(r[0]);
    }
}

template <class Stage>
[[gnu::flatten]] inline void processMonoByKind(Stage& stage, float* samples, int numSamples, int exponent)
{
    if (exponent == 0)
    {
        processMono(stage, samples, numSamples, exponent, 1.0f);
        return;
    }
    if (exponent < 0 || exponent > 3)
        return;
    const int factor = 1 << exponent;
    const double scale = static_cast<double>(factor);
    for (int i = 0; i < numSamples; ++i)
    {
        double x[8] = {};
        x[0] = finiteOrZero(samples[i]) * scale;
        for (int pass = 0; pass < factor; ++pass)
            stage.upFilterMono(&x[pass]);
        for (int pass = 0; pass < factor; ++pass)
            stage.processPassMono(&x[pass]);
        for (int pass = 0; pass < factor; ++pass)
            stage.downFilterMono(&x[pass]);
        samples[i] = static_cast<float>(x[0]);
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
