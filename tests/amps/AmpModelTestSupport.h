#pragma once

#include "AmpModelBase.h"
#include "AmpModelParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

// Helpers for the amplifier-model tests: signals, block loops and a prepared model.
namespace AmpModelTestSupport
{
struct Stereo
{
    std::vector<float> left, right;
};

// A quiet low sine, smooth enough that any click stands out against its own slope.
inline Stereo sine(int numSamples, float rate, float amplitude = 0.1f, float frequency = 50.0f, int offset = 0)
{
    Stereo s { std::vector<float>(static_cast<size_t>(numSamples)), std::vector<float>(static_cast<size_t>(numSamples)) };
    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = 2.0 * M_PI * frequency * (i + offset) / rate;
        s.left[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(phase));
        s.right[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::cos(phase));
    }
    return s;
}

inline Stereo constant(int numSamples, float value)
{
    return { std::vector<float>(static_cast<size_t>(numSamples), value), std::vector<float>(static_cast<size_t>(numSamples), value) };
}

// Runs the signal through the model in place, in blocks of blockSize.
inline void run(AmpModelBase& model, Stereo& s, int blockSize)
{
    const int n = static_cast<int>(s.left.size());
    for (int start = 0; start < n; start += blockSize)
    {
        const int count = std::min(blockSize, n - start);
        model.processStereo(s.left.data() + start, s.right.data() + start, count);
    }
}

inline void prepareModel(AmpModelBase& model, float rate, int blockSize, float channel = 0.0f, float oversampling = 0.0f,
                         bool on = true)
{
    model.setMaxBlockSize(blockSize);
    model.setSampleRate(rate);
    model.initialise();
    model.setParameter(ampOnBypass, on ? 1.0f : 0.0f);
    model.setParameter(ampChannel, channel);
    model.setParameter(ampOversampling, oversampling);
    model.prepare();
}

inline void change(AmpModelBase& model, int index, float value)
{
    model.setParameter(index, value);
    model.updateParameter(index);
}

// Does the model's deferred work once, as the processor's worker would.
inline DeferredJob::Outcome serve(AmpModelBase& model) { return model.deferredStageWork().runIfWanted(); }

inline float maxStep(const std::vector<float>& x)
{
    float m = 0.0f;
    for (size_t i = 1; i < x.size(); ++i)
        m = std::max(m, std::fabs(x[i] - x[i - 1]));
    return m;
}
}
