#include "GuitarSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Small generator of our own so that the signal is the same on every platform.
class Random
{
public:
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    float uniform() // -1..1
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xffffffu) / 8388607.5f - 1.0f;
    }
    int below(int n) { return static_cast<int>((uniform() * 0.5f + 0.5f) * static_cast<float>(n) * 0.9999f); }

private:
    std::uint32_t state_;
};

// Adds one plucked string starting at start: a delay line of one period filled with
// noise, averaged on every pass (the string's losses), with a per-note decay.
void pluck(std::vector<float>& out, std::size_t start, double sampleRate, double frequency, float level,
           double decaySeconds, Random& random)
{
    const int period = std::max(2, static_cast<int>(std::lround(sampleRate / frequency)));
    std::vector<float> line(static_cast<std::size_t>(period));
    for (float& s : line)
        s = random.uniform();
    // A finger or pick excites mostly the lower harmonics: smooth the noise burst (twice round
    // the loop, so that it stays periodic) and remove its mean, then set its level.
    for (int pass = 0; pass < 4; ++pass)
    {
        float state = line.back();
        for (float& s : line)
            s = state = 0.5f * (state + s);
    }
    float mean = 0.0f, peak = 0.0f;
    for (float s : line)
        mean += s / static_cast<float>(period);
    for (float& s : line)
        peak = std::max(peak, std::fabs(s -= mean));
    if (peak > 0.0f)
        for (float& s : line)
            s *= level / peak;
    // Loss per pass so that the amplitude falls by 60 dB over decaySeconds.
    const double passes = decaySeconds * frequency;
    const float loss = static_cast<float>(std::pow(0.001, 1.0 / passes));
    const std::size_t length = std::min(out.size() - start, static_cast<std::size_t>(decaySeconds * sampleRate));
    float previous = 0.0f;
    for (std::size_t i = 0; i < length; ++i)
    {
        const std::size_t k = i % static_cast<std::size_t>(period);
        const float current = line[k];
        line[k] = loss * 0.5f * (current + previous);
        previous = current;
        out[start + i] += current;
    }
}
}

namespace GuitarSignal
{
std::vector<float> synthesise(double sampleRate, double seconds, unsigned seed)
{
    std::vector<float> out(static_cast<std::size_t>(sampleRate * seconds), 0.0f);
    Random random(seed);
    // Open-string and fretted pitches of a standard-tuned guitar (E2 to E5).
    const double lowE = 82.4069;
    double time = 0.05;
    while (time < seconds - 0.5)
    {
        const std::size_t start = static_cast<std::size_t>(time * sampleRate);
        const bool chord = random.below(3) == 0;
        if (chord)
        {
            // A strum: five strings 12 ms apart, a major or minor triad shape.
            const int root = random.below(8);
            const int shape[5] = { 0, 7, 12, 16 - random.below(2), 19 };
            for (int s = 0; s < 5; ++s)
                pluck(out, start + static_cast<std::size_t>(s * 0.012 * sampleRate), sampleRate,
                      lowE * std::pow(2.0, (root + shape[s]) / 12.0), 0.25f, 6.0, random);
            time += 1.0 + 0.5 * random.below(3);
        }
        else
        {
            const int semitone = random.below(30);
            pluck(out, start, sampleRate, lowE * std::pow(2.0, semitone / 12.0), 0.5f, 2.5 + random.below(3) * 0.75,
                  random);
            time += 0.125 * (1 + random.below(4));
        }
    }
    // Pick-up level: peaks near 0.5, as a guitar into an interface at a healthy gain.
    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f)
        for (float& s : out)
            s *= 0.5f / peak;
    return out;
}
}
