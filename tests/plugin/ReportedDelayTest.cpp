// The delay the processor reports to the host is the delay it puts on the signal, whatever is
// switched on or off, so that a host that lines tracks up by it does so.
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

using namespace ProcessorTestSupport;

namespace
{
constexpr int onBypassIndex = 0;
constexpr int inputChannelIndex = 1;
constexpr int outputVolumeIndex = 42;
constexpr int limiterOnIndex = 43;

// Where the largest output sample falls, less where the impulse went in.
int impulseDelay(DurovexCorvantisAudioProcessor& p, int blockSize)
{
    const int at = 1000;
    juce::AudioBuffer<float> out(2, 4 * blockSize);
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        auto block = constantBuffer(blockSize, 0.0f, 0.0f);
        if (at >= start && at < start + blockSize)
        {
            block.setSample(0, at - start, 0.5f);
            block.setSample(1, at - start, 0.5f);
        }
        process(p, block);
        for (int c = 0; c < 2; ++c)
            out.copyFrom(c, start, block, c, 0, blockSize);
    }
    int loudest = 0;
    for (int i = 0; i < out.getNumSamples(); ++i)
        if (std::fabs(out.getSample(0, i)) > std::fabs(out.getSample(0, loudest)))
            loudest = i;
    EXPECT_EQ(out.getSample(1, loudest), out.getSample(0, loudest));
    return loudest - at;
}
} // namespace

struct DelayCase
{
    double rate;
    bool limiterOn;
    bool pluginOn;
    bool monoInput;
    int delay;
};

std::ostream& operator<<(std::ostream& os, const DelayCase& c)
{
    return os << c.rate << " Hz, limiter " << (c.limiterOn ? "on" : "off") << ", plug-in " << (c.pluginOn ? "on" : "off")
              << (c.monoInput ? ", mono input" : "");
}

class ReportedDelay : public ::testing::TestWithParam<DelayCase>
{
};

// With the amplifier and the cabinets off the chain is gains and the limiter: an impulse leaves
// the amplifier slot's delay (that of the oversampling filters at the highest factor of the
// rate) and the limiter's look-ahead later, limited or not, and when the plug-in's own switch
// is off.
TEST_P(ReportedDelay, IsTheDelayOfAnImpulse)
{
    const DelayCase c = GetParam();
    DurovexCorvantisAudioProcessor p;
    makeTransparent(p);
    if (c.monoInput)
        useMonoInput(p);
    p.setParameter(limiterOnIndex, c.limiterOn ? 1.0f : 0.0f);
    p.setParameter(onBypassIndex, c.pluginOn ? 1.0f : 0.0f);
    // Hosts prepare again at another rate: the report follows.
    p.prepareToPlay(c.rate == 44100.0 ? 96000.0 : 44100.0, 512);
    p.prepareToPlay(c.rate, 512);

    EXPECT_EQ(p.getLatencySamples(), c.delay);
    EXPECT_EQ(impulseDelay(p, 512), c.delay);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, ReportedDelay,
    ::testing::Values(DelayCase { 44100.0, true, true, false, 31 }, DelayCase { 44100.0, false, true, false, 31 },
                      DelayCase { 44100.0, true, false, false, 31 }, DelayCase { 48000.0, true, true, false, 33 },
                      DelayCase { 48000.0, false, true, false, 33 }, DelayCase { 48000.0, false, false, false, 33 },
                      DelayCase { 48000.0, true, true, true, 33 }, DelayCase { 48000.0, false, false, true, 33 },
                      DelayCase { 96000.0, true, true, false, 56 }, DelayCase { 96000.0, false, true, false, 56 },
                      DelayCase { 96000.0, false, false, false, 56 }, DelayCase { 22050.0, true, true, false, 20 },
                      DelayCase { 192000.0, false, true, false, 103 }));

// Switching the limiter and the plug-in while audio plays keeps every sample the reported delay
// late: at unity chain gain the output is the input that many samples earlier, lowered by at
// most the limiter's 0.1 dB, across every crossfade.
TEST(ReportedDelayWhilePlaying, HoldsAsTheLimiterAndThePluginAreSwitched)
{
    const double rate = 48000.0;
    const int blockSize = 256;
    DurovexCorvantisAudioProcessor p;
    makeTransparent(p);
    p.setParameter(inputChannelIndex, 1.0f);  // stereo
    p.setParameter(outputVolumeIndex, 0.5f);  // output gain 1
    p.prepareToPlay(rate, blockSize);
    const int delay = p.getLatencySamples();
    ASSERT_EQ(delay, 33);

    // Block at which a switch moves, and the switch.
    struct Change
    {
        int block;
        int index;
        float value;
    };
    const Change changes[] = { { 20, limiterOnIndex, 1.0f }, { 60, limiterOnIndex, 0.0f }, { 70, onBypassIndex, 0.0f },
                               { 75, limiterOnIndex, 1.0f }, { 110, onBypassIndex, 1.0f }, { 115, limiterOnIndex, 0.0f },
                               { 150, limiterOnIndex, 1.0f }, { 152, onBypassIndex, 0.0f } };
    const int blocks = 200;

    std::vector<float> in[2], out[2];
    uint32_t noise = 97u;
    for (int b = 0; b < blocks; ++b)
    {
        for (const Change& change : changes)
            if (change.block == b)
                p.setParameter(change.index, change.value);
        juce::AudioBuffer<float> block(2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                const float x = 0.4f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f);
                block.setSample(c, i, x);
                in[c].push_back(x);
            }
        process(p, block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                out[c].push_back(block.getSample(c, i));
        ASSERT_EQ(p.getLatencySamples(), delay);
    }

    const float limiterGain = 0.9885531f;
    for (int c = 0; c < 2; ++c)
        for (size_t n = static_cast<size_t>(delay); n < out[c].size(); ++n)
        {
            const float x = in[c][n - static_cast<size_t>(delay)];
            const float low = std::fmin(x, x * limiterGain), high = std::fmax(x, x * limiterGain);
            ASSERT_GE(out[c][n], low - 1e-6f) << "channel " << c << " sample " << n;
            ASSERT_LE(out[c][n], high + 1e-6f) << "channel " << c << " sample " << n;
        }
}

namespace
{
constexpr int oversamplingIndex = 7;
constexpr int ampOnIndex = 8;
constexpr int ampTypeIndex = 9;

// How the processor is set for one rendering: the amplifier on at a factor, or the amplifier
// or the whole plug-in switched off.
struct Setting
{
    const char* name;
    float oversampling;
    bool ampOn;
    bool pluginOn;
};

// The left output of a second of guitar-range noise (a band of about 30 Hz to 3 kHz), with the
// cabinets off so that the amplifier alone shapes it; the reported delay goes to latency.
std::vector<float> render(double rate, float ampType, const Setting& s, int& latency)
{
    DurovexCorvantisAudioProcessor p;
    p.setParameter(19, 0.0f); // cabOnA
    p.setParameter(28, 0.0f); // cabOnB
    p.setParameter(ampTypeIndex, ampType);
    p.setParameter(oversamplingIndex, s.oversampling);
    p.setParameter(ampOnIndex, s.ampOn ? 1.0f : 0.0f);
    p.setParameter(onBypassIndex, s.pluginOn ? 1.0f : 0.0f);
    const int blockSize = 512;
    p.prepareToPlay(rate, blockSize);
    latency = p.getLatencySamples();

    const float lowpass = std::exp(-2.0f * static_cast<float>(M_PI) * 3000.0f / static_cast<float>(rate));
    uint32_t noise = 12345u;
    float low = 0.0f, band = 0.0f, previous = 0.0f;
    std::vector<float> out;
    for (int start = 0; start < static_cast<int>(rate); start += blockSize)
    {
        juce::AudioBuffer<float> block(2, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
            low = (1.0f - lowpass) * white + lowpass * low;
            band = 0.995f * (band + low - previous);
            previous = low;
            block.setSample(0, i, 0.3f * band);
            block.setSample(1, i, 0.3f * band);
        }
        process(p, block);
        out.insert(out.end(), block.getReadPointer(0), block.getReadPointer(0) + blockSize);
    }
    return out;
}

// The lag (whole samples) at which late matches early best, over half a second after the
// first quarter.
int lagBehind(const std::vector<float>& late, const std::vector<float>& early, double rate)
{
    const size_t from = static_cast<size_t>(rate / 4.0), length = static_cast<size_t>(rate / 2.0);
    int best = 0;
    double bestMatch = -1.0e300;
    for (int lag = -40; lag <= 40; ++lag)
    {
        double match = 0.0;
        for (size_t k = from; k < from + length; ++k)
            match += static_cast<double>(late[k + static_cast<size_t>(lag)]) * early[k];
        if (match > bestMatch)
        {
            bestMatch = match;
            best = lag;
        }
    }
    return best;
}
} // namespace

class DelayAtEveryFactor : public ::testing::TestWithParam<double>
{
};

// A host blending the track with a dry copy lines them up by the reported delay. Every factor,
// the amplifier switched off and the plug-in switched off report the same delay and play that
// late: the output at each lags the output at 1x by the difference of the reports, none.
TEST_P(DelayAtEveryFactor, TheOutputLagsThe1xOutputByTheDifferenceOfTheReportedDelays)
{
    const double rate = GetParam();
    const Setting oneX { "1x", 0.0f, true, true };
    const Setting others[] = { { "2x", 1.0f / 3.0f, true, true }, { "4x", 2.0f / 3.0f, true, true },
                               { "8x", 1.0f, true, true },        { "amplifier off", 0.0f, false, true },
                               { "plug-in off", 1.0f, true, false } };
    for (const float ampType : { 0.0f, 1.0f })
    {
        int oneXLatency = 0;
        const auto reference = render(rate, ampType, oneX, oneXLatency);
        for (const Setting& s : others)
        {
            SCOPED_TRACE(::testing::Message() << s.name << ", amplifier type " << ampType);
            int latency = 0;
            const auto out = render(rate, ampType, s, latency);
            EXPECT_EQ(latency, oneXLatency);
            EXPECT_NEAR(lagBehind(out, reference, rate), latency - oneXLatency, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, DelayAtEveryFactor, ::testing::Values(44100.0, 48000.0, 96000.0));
