#pragma once

// Small helpers for driving effect modules the way the processor does.

#include "ModuleModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace moduletest
{
// Activation as the processor performs it: stream announcement, initialise, values, prepare.
inline void activate(ModuleModel& module, float rate, std::initializer_list<std::pair<int, float>> values = {},
                     int maxBlockSize = 512)
{
    module.setMaxBlockSize(maxBlockSize);
    module.setSampleRate(rate);
    module.initialise();
    for (const auto& [index, value] : values)
        module.setParameter(index, value);
    module.prepare();
}

// Deterministic uniform noise in [-amplitude, amplitude).
inline std::vector<float> whiteNoise(size_t count, float amplitude = 1.0f, uint32_t seed = 12345u)
{
    std::vector<float> samples(count);
    uint32_t state = seed;
    for (float& s : samples)
    {
        state = state * 1664525u + 1013904223u;
        s = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return samples;
}

inline std::vector<float> constant(size_t count, float value) { return std::vector<float>(count, value); }

inline std::vector<float> sine(size_t count, double frequency, double rate, double amplitude = 0.5)
{
    std::vector<float> samples(count);
    for (size_t n = 0; n < count; ++n)
        samples[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(n) / rate));
    return samples;
}

// Runs the buffers through the module's block operation in blocks of the given size.
inline void processStereo(ModuleModel& module, std::vector<float>& left, std::vector<float>& right, int blockSize = 512)
{
    for (size_t start = 0; start < left.size(); start += static_cast<size_t>(blockSize))
    {
        const int n = static_cast<int>(std::min(static_cast<size_t>(blockSize), left.size() - start));
        module.processStereo(left.data() + start, right.data() + start, n);
    }
}

inline void processMono(ModuleModel& module, std::vector<float>& samples, int blockSize = 512)
{
    for (size_t start = 0; start < samples.size(); start += static_cast<size_t>(blockSize))
    {
        const int n = static_cast<int>(std::min(static_cast<size_t>(blockSize), samples.size() - start));
        module.processMono(samples.data() + start, n);
    }
}

// Amplitude of the sinusoid at the given frequency in samples[from..], by a least-squares fit
// of a sine and a cosine (exact for a steady sinusoid, whatever the number of periods).
inline double sineAmplitude(const std::vector<float>& samples, size_t from, double frequency, double rate)
{
    double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
    for (size_t n = from; n < samples.size(); ++n)
    {
        const double phase = 2.0 * M_PI * frequency * static_cast<double>(n) / rate;
        const double s = std::sin(phase);
        const double c = std::cos(phase);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += samples[n] * s;
        yc += samples[n] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::sqrt(a * a + b * b);
}

inline double decibels(double gain) { return 20.0 * std::log10(gain); }
} // namespace moduletest
