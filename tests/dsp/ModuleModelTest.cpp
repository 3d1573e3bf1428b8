/*
 * These tests check the module base class's bypass crossfade and its parameter storage. They use a
 * test module that negates its signal, so with an input of 1 the output equals the dry gain minus
 * the wet gain. The helpers follow the processor's call order: set block size and rate,
 * initialise, set the bypass value, then prepare. A switch is made by setting parameter 0 and then
 * applying it. Audio is rendered as a constant input fed in blocks, and the tests read the fade
 * state and the exact samples.
 */
#include "DspMath.h"
#include "ModuleModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// A module whose processing negates the signal, so dry and wet are told apart by sign.
class NegatingModule : public ModuleModel
{
public:
    NegatingModule()
    {
        allocateParameters(1);
        setParametersToDefaults();
        initialise();
    }

    void setParameter(int index, float value) override
    {
        if (!storeParameter(index, value))
            return;
        // Any positive value counts as on. Setting only records the switch, and it is heard once
        // updateParameter calls applyOnSwitch.
        setOnSwitch(value > 0.0f);
    }
    void updateParameter(int index) override
    {
        if (index == 0)
            applyOnSwitch();
    }
    float getParameterDefault(int) override { return 0.0f; }
    const char* getParameterName(int index) override { return index == 0 ? "Bypass" : ""; }

    // Counts calls into processing, so the bypass test can show that no block reached either path.
    int blocksProcessed = 0;
    // Stands in for the message thread acting while the audio thread is inside a block.
    std::function<void()> duringBlock;

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override
    {
        ++blocksProcessed;
        if (duringBlock)
            duringBlock();
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = -left[i];
            right[i] = -right[i];
        }
    }
    // The mono path never runs duringBlock, so the interleaving test must render in stereo.
    void processBlockMono(float* samples, int numSamples) override
    {
        ++blocksProcessed;
        for (int i = 0; i < numSamples; ++i)
            samples[i] = -samples[i];
    }
};

void activate(NegatingModule& m, float rate, int blockSize, bool on)
{
    m.setMaxBlockSize(blockSize);
    m.setSampleRate(rate);
    m.initialise();
    // The bypass value is set between initialise and prepare, and NoFadeRunsAfterActivation shows
    // it takes effect with no fade.
    m.setParameter(0, on ? 1.0f : 0.0f);
    m.prepare();
}

// setParameter alone leaves the sound unchanged; the updateParameter call applies the switch and
// starts a fade.
void switchTo(NegatingModule& m, bool on)
{
    m.setParameter(0, on ? 1.0f : 0.0f);
    m.updateParameter(0);
}

// Runs a constant input of 1 through the module in blocks of the given size.
std::vector<float> render(NegatingModule& m, int total, int blockSize, bool stereo = true)
{
    std::vector<float> left(static_cast<size_t>(total), 1.0f);
    std::vector<float> right(static_cast<size_t>(total), 1.0f);
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min(blockSize, total - start);
        if (stereo)
            m.processStereo(left.data() + start, right.data() + start, n);
        else
            m.processMono(left.data() + start, n);
    }
    if (stereo)
    {
        // Both channels start at 1, so equal outputs show that left and right get the same gains.
        // In mono only left is written and returned.
        EXPECT_EQ(left, right);
    }
    return left;
}

TEST(BypassCrossfade, SwitchingOnFadesLinearlyOver2049SamplesAt44100)
{
    NegatingModule m;
    activate(m, 44100.0f, 4096, false);
    switchTo(m, true);
    const auto out = render(m, 4096, 4096);
    // The wet gain is k/2048 and the dry gain is 1 - k/2048, so the output is 1 - 2k/2048. For
    // example, k=1024 gives 0 and k=2048 gives -1, which makes the fade 2049 samples from k=0 to
    // 2048.
    for (int k = 0; k <= 2048; ++k)
        ASSERT_EQ(out[static_cast<size_t>(k)], 1.0f - 2.0f * static_cast<float>(k) / 2048.0f) << k;
    for (size_t k = 2049; k < out.size(); ++k)
        ASSERT_EQ(out[k], -1.0f) << k;
    EXPECT_EQ(m.getFadeState(), active);
}

TEST(BypassCrossfade, ResultDoesNotDependOnBlockSize)
{
    for (bool stereo : { true, false })
    {
        NegatingModule whole, pieces;
        activate(whole, 44100.0f, 8192, false);
        activate(pieces, 44100.0f, 100, false);
        switchTo(whole, true);
        switchTo(pieces, true);
        EXPECT_EQ(render(whole, 5000, 5000, stereo), render(pieces, 5000, 100, stereo));
    }
}

TEST(BypassCrossfade, FadeReversedMidwayContinuesFromReachedGains)
{
    NegatingModule m;
    activate(m, 44100.0f, 1024, false);
    switchTo(m, true);
    render(m, 1024, 1024);  // wet 0.5, dry 0.5 reached
    switchTo(m, false);
    const auto out = render(m, 2048, 2048);
    // First sample mixed at wet 0.5: 0.5 - 0.5 = 0; then the dry gain grows again.
    EXPECT_EQ(out[0], 0.0f);
    // The dry gain climbs back from 0.5 at the same slope of 1/2048 per sample, so the output
    // 2k/2048 reaches 1 at k=1024 rather than after a full 2049 samples.
    for (int k = 0; k <= 1024; ++k)
        ASSERT_EQ(out[static_cast<size_t>(k)], 2.0f * static_cast<float>(k) / 2048.0f) << k;
    for (size_t k = 1025; k < out.size(); ++k)
        ASSERT_EQ(out[k], 1.0f) << k;
    EXPECT_EQ(m.getFadeState(), bypassed);
}

TEST(BypassCrossfade, BypassedModuleReturnsInputBitForBitWithoutProcessing)
{
    NegatingModule m;
    activate(m, 48000.0f, 64, false);
    float left[64], right[64];
    for (int i = 0; i < 64; ++i)
    {
        // The values are arbitrary, some as small as 1e-30. memcmp then demands the exact bytes
        // back.
        left[i] = 0.1f * static_cast<float>(i) - 3.3f;
        right[i] = 1e-30f * static_cast<float>(i);
    }
    float l0[64], r0[64];
    std::copy(left, left + 64, l0);
    std::copy(right, right + 64, r0);
    m.processStereo(left, right, 64);
    m.processMono(left, 64);
    EXPECT_EQ(0, std::memcmp(left, l0, sizeof left));
    EXPECT_EQ(0, std::memcmp(right, r0, sizeof right));
    EXPECT_EQ(m.blocksProcessed, 0);
}

TEST(BypassCrossfade, NoFadeRunsAfterActivation)
{
    for (bool on : { true, false })
    {
        NegatingModule m;
        activate(m, 96000.0f, 256, on);
        const auto out = render(m, 256, 256);
        for (float v : out)
            ASSERT_EQ(v, on ? -1.0f : 1.0f);
        EXPECT_EQ(m.getFadeState(), on ? active : bypassed);
    }
}

TEST(BypassCrossfade, OverlongBlockIsProcessedWhole)
{
    NegatingModule m;
    // The module is activated with a maximum of 512, yet a 4096-sample block passes whole and
    // raises the maximum to 4096.
    activate(m, 44100.0f, 512, true);
    const auto out = render(m, 4096, 4096);
    for (float v : out)
        ASSERT_EQ(v, -1.0f);
    EXPECT_EQ(m.getMaxBlockSize(), 4096);
}

TEST(BypassCrossfade, NewerSwitchRequestSurvivesTheEndOfAFade)
{
    // A request that lands while the audio thread finishes a fade must not be overwritten.
    NegatingModule m;
    activate(m, 44100.0f, 4096, false);
    switchTo(m, true);
    // This runs inside the block that completes the fade-in and switches off once. It then clears
    // itself, so later blocks do not repeat the request.
    m.duringBlock = [&m] {
        switchTo(m, false);
        m.duringBlock = nullptr;
    };
    render(m, 4096, 4096);  // this block ends the fade-in
    EXPECT_EQ(m.getFadeState(), fadingOut);
    const auto out = render(m, 4096, 4096);
    EXPECT_EQ(m.getFadeState(), bypassed);
    EXPECT_EQ(out.back(), 1.0f);
}

TEST(FxBaseParameters, OutOfRangeQueriesGiveZero)
{
    NegatingModule m;
    m.setParameter(0, 1.0f);
    // Indices 5 and -1 lie outside the single allocated parameter; the reads below show that they
    // change nothing and give 0.
    m.setParameter(5, 1.0f);
    m.setParameter(-1, 1.0f);
    EXPECT_EQ(m.getParameter(0), 1.0f);
    EXPECT_EQ(m.getParameter(1), 0.0f);
    EXPECT_EQ(m.getParameter(-1), 0.0f);
    EXPECT_EQ(m.getParameter(1 << 30), 0.0f);
    EXPECT_STREQ(m.getParameterName(3), "");
    EXPECT_EQ(m.getNumParameters(), 1);
}
}  // namespace
