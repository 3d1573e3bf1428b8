#pragma once

// The block loop every valve stage shares. Up-sampling is zero insertion: each host sample,
// scaled by the factor to keep its level, is followed by factor - 1 zeros, and the stage's own
// up filter interpolates them; of every group of outputs only the first (the pass that carried
// the input) is kept, after the stage's down filter has limited the band. `Stage` is a final
// class, so the per-pass call is direct; the loops are flattened, so the whole chain is inlined
// into them, with no call per pass. The factor is a template argument of the loops: the block
// chooses one loop, and no pass tests it.
#include <cmath>

// Flattening pays for itself in the product; under the sanitizers the checks it multiplies make
// each flattened loop take a minute or more to compile, and they find the same faults in the
// loops left as calls.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DUROVEX_FLATTEN
#else
#define DUROVEX_FLATTEN [[gnu::flatten]]
#endif

namespace oversampledloop
{
// A non-finite input sample would sit in the up filter's history for good and silence the
// channel until it is re-initialised; it enters as silence instead.
inline double finiteOrZero(float x)
{
    return std::isfinite(x) ? static_cast<double>(x) : 0.0;
}

// Each host sample, scaled by the factor, is the carrier of a group of factor passes; the up
// filter runs over the whole group first (its inputs are known, and its zeros cost nothing),
// then finish(l, r, i) runs the rest of the group and stores host sample i. The Stage provides
// upFilterGroupStereo/Mono, processPassStereo/processPassMono (the chain between the filters)
// and the down filters. A stage that ran mono blocks has copied its left state to the right
// before a stereo block, so the right history holds groups as the left one does.
template <int Factor, class Stage, class Finish>
[[gnu::always_inline]] inline void forEachGroupStereo(Stage& stage, const float* left, const float* right,
                                                      int numSamples, Finish&& finish)
{
    const double scale = static_cast<double>(Factor);
    for (int i = 0; i < numSamples; ++i)
    {
        double l[Factor] = {};
        double r[Factor] = {};
        l[0] = finiteOrZero(left[i]) * scale;
        r[0] = finiteOrZero(right[i]) * scale;
        if constexpr (Factor > 1)
            stage.template upFilterGroupStereo<Factor>(l, r);
        finish(l, r, i);
    }
}

template <int Factor, class Stage, class Finish>
[[gnu::always_inline]] inline void forEachGroupMono(Stage& stage, const float* samples, int numSamples, Finish&& finish)
{
    const double scale = static_cast<double>(Factor);
    for (int i = 0; i < numSamples; ++i)
    {
        double x[Factor] = {};
        x[0] = finiteOrZero(samples[i]) * scale;
        if constexpr (Factor > 1)
            stage.template upFilterGroupMono<Factor>(x);
        finish(x, i);
    }
}

// The chain and the down filter interleaved, pass by pass.
template <int Factor, class Stage>
DUROVEX_FLATTEN inline void processStereoAt(Stage& stage, float* left, float* right, int numSamples, float outputGain)
{
    forEachGroupStereo<Factor>(stage, left, right, numSamples, [&](double* l, double* r, int i) {
        for (int pass = 0; pass < Factor; ++pass)
        {
            stage.processPassStereo(&l[pass], &r[pass]);
            stage.downFilterStereo(&l[pass], &r[pass]);
        }
        left[i] = static_cast<float>(l[0]) * outputGain;
        right[i] = static_cast<float>(r[0]) * outputGain;
    });
}

template <int Factor, class Stage>
DUROVEX_FLATTEN inline void processMonoAt(Stage& stage, float* samples, int numSamples, float outputGain)
{
    forEachGroupMono<Factor>(stage, samples, numSamples, [&](double* x, int i) {
        for (int pass = 0; pass < Factor; ++pass)
        {
            stage.processPassMono(&x[pass]);
            stage.downFilterMono(&x[pass]);
        }
        samples[i] = static_cast<float>(x[0]) * outputGain;
    });
}

template <class Stage>
inline void processStereo(Stage& stage, float* left, float* right, int numSamples, int exponent, float outputGain)
{
    switch (exponent)
    {
    case 0: processStereoAt<1>(stage, left, right, numSamples, outputGain); break;
    case 1: processStereoAt<2>(stage, left, right, numSamples, outputGain); break;
    case 2: processStereoAt<4>(stage, left, right, numSamples, outputGain); break;
    case 3: processStereoAt<8>(stage, left, right, numSamples, outputGain); break;
    default: break;
    }
}

template <class Stage>
inline void processMono(Stage& stage, float* samples, int numSamples, int exponent, float outputGain)
{
    switch (exponent)
    {
    case 0: processMonoAt<1>(stage, samples, numSamples, outputGain); break;
    case 1: processMonoAt<2>(stage, samples, numSamples, outputGain); break;
    case 2: processMonoAt<4>(stage, samples, numSamples, outputGain); break;
    case 3: processMonoAt<8>(stage, samples, numSamples, outputGain); break;
    default: break;
    }
}

// As processStereoAt/processMonoAt (without output gain), but the passes grouped by kind for
// each host sample: the up filter, then all passes of the chain, then all down-filter passes.
// Every filter and the chain see the same values in the same order, so the result is the same
// bit for bit; the chain's passes then follow one another closely, which is faster for the pre
// amplifiers. The power amplifiers keep the chain and the down filter interleaved: their
// feedback is a long serial path, and the down filter's work fills its gaps.
template <int Factor, class Stage>
DUROVEX_FLATTEN inline void processStereoByKindAt(Stage& stage, float* left, float* right, int numSamples)
{
    forEachGroupStereo<Factor>(stage, left, right, numSamples, [&](double* l, double* r, int i) {
        for (int pass = 0; pass < Factor; ++pass)
            stage.processPassStereo(&l[pass], &r[pass]);
        for (int pass = 0; pass < Factor; ++pass)
            stage.downFilterStereo(&l[pass], &r[pass]);
        left[i] = static_cast<float>(l[0]);
        right[i] = static_cast<float>(r[0]);
    });
}

template <int Factor, class Stage>
DUROVEX_FLATTEN inline void processMonoByKindAt(Stage& stage, float* samples, int numSamples)
{
    forEachGroupMono<Factor>(stage, samples, numSamples, [&](double* x, int i) {
        for (int pass = 0; pass < Factor; ++pass)
            stage.processPassMono(&x[pass]);
        for (int pass = 0; pass < Factor; ++pass)
            stage.downFilterMono(&x[pass]);
        samples[i] = static_cast<float>(x[0]);
    });
}

template <class Stage>
inline void processStereoByKind(Stage& stage, float* left, float* right, int numSamples, int exponent)
{
    switch (exponent)
    {
    case 0: processStereoAt<1>(stage, left, right, numSamples, 1.0f); break;
    case 1: processStereoByKindAt<2>(stage, left, right, numSamples); break;
    case 2: processStereoByKindAt<4>(stage, left, right, numSamples); break;
    case 3: processStereoByKindAt<8>(stage, left, right, numSamples); break;
    default: break;
    }
}

template <class Stage>
inline void processMonoByKind(Stage& stage, float* samples, int numSamples, int exponent)
{
    switch (exponent)
    {
    case 0: processMonoAt<1>(stage, samples, numSamples, 1.0f); break;
    case 1: processMonoByKindAt<2>(stage, samples, numSamples); break;
    case 2: processMonoByKindAt<4>(stage, samples, numSamples); break;
    case 3: processMonoByKindAt<8>(stage, samples, numSamples); break;
    default: break;
    }
}

// A pre amplifier and then a power amplifier at the same factor (at least 2), software
// pipelined: the pre amplifier's passes for one host sample run beside the power amplifier's
// passes for the sample before, so that the two serial valve loops overlap. Each stage sees
// what processMonoByKind and then processMono would give it, in the same order (the pre
// amplifier by kind, the power amplifier interleaved), so the result is the same bit for bit.
template <int Factor, class Pre, class Power>
DUROVEX_FLATTEN inline void processMonoPipelinedAt(Pre& pre, Power& power, float* samples, int numSamples,
                                                    float outputGain)
{
    static_assert(Factor >= 2, "1x runs the stages one after the other");
    if (numSamples <= 0)
        return;
    const double scale = static_cast<double>(Factor);
    double a[Factor]; // the pre amplifier's passes of the current sample
    double b[Factor]; // the power amplifier's passes of the sample before
    const auto preUp = [&](int i) {
        for (double& v : a)
            v = 0.0;
        a[0] = finiteOrZero(samples[i]) * scale;
        pre.template upFilterGroupMono<Factor>(a);
    };
    const auto preDown = [&] {
        for (int pass = 0; pass < Factor; ++pass)
            pre.downFilterMono(&a[pass]);
        return static_cast<float>(a[0]);
    };
    const auto powerUp = [&](float input) {
        for (double& v : b)
            v = 0.0;
        b[0] = finiteOrZero(input) * scale;
        power.template upFilterGroupMono<Factor>(b);
    };
    const auto powerPass = [&](int pass) {
        power.processPassMono(&b[pass]);
        power.downFilterMono(&b[pass]);
    };

    preUp(0);
    for (int pass = 0; pass < Factor; ++pass)
        pre.processPassMono(&a[pass]);
    float preOutput = preDown();
    for (int i = 1; i < numSamples; ++i)
    {
        powerUp(preOutput);
        preUp(i);
        for (int pass = 0; pass < Factor; ++pass)
        {
            pre.processPassMono(&a[pass]);
            powerPass(pass);
        }
        samples[i - 1] = static_cast<float>(b[0]) * outputGain;
        preOutput = preDown();
    }
    powerUp(preOutput);
    for (int pass = 0; pass < Factor; ++pass)
        powerPass(pass);
    samples[numSamples - 1] = static_cast<float>(b[0]) * outputGain;
}

// Returns false (and runs nothing) at 1x, where the stages run one after the other.
template <class Pre, class Power>
inline bool processMonoPipelined(Pre& pre, Power& power, float* samples, int numSamples, int exponent, float outputGain)
{
    switch (exponent)
    {
    case 1: processMonoPipelinedAt<2>(pre, power, samples, numSamples, outputGain); return true;
    case 2: processMonoPipelinedAt<4>(pre, power, samples, numSamples, outputGain); return true;
    case 3: processMonoPipelinedAt<8>(pre, power, samples, numSamples, outputGain); return true;
    default: return false;
    }
}

// One host-rate pair through the chain; the kept pass's result stays in the arguments.
template <class Stage>
DUROVEX_FLATTEN inline void processPair(Stage& stage, double* left, double* right, int exponent)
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
