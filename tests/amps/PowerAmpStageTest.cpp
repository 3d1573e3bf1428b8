#include "EmbeddedValveTables.h"
#include "FSNormalPowerAmp.h"
#include "FTNormalPowerAmp.h"
#include "FTVibratoPowerAmp.h"
#include "FVNormalPowerAmp.h"
#include "StageTestSupport.h"
#include "StoresFromTwoThreads.h"
#include "TubePP1SagBias.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define DUROVEX_HAS_MXCSR 1
#endif

namespace
{
struct PushPullCase
{
    const char* name;
    const ValveCurve& curve;
    float gridBias;
};

// The push-pull pair as the FT, FS and FV power amplifiers set it up.
TubePP1SagBias makePushPull(const ValveCurve& curve, float gridBias, float bias, float sag)
{
    TubePP1SagBias stage;
    stage.setRange(curve.low, curve.high);
    stage.setTable(curve.values);
    stage.setGridBias(gridBias);
    stage.setBiasRange(30.0f);
    stage.setBias(bias);
    stage.setSagAmount(sag);
    stage.setSampleRate(44100.0f);
    stage.refresh();
    return stage;
}

TEST(PushPullStage, CancelsEvenHarmonicsAndGivesExactlyZeroForZeroInput)
{
    const PushPullCase cases[] = { { "FT", embeddedvalvetables::ftPowerAmp().pushPull, -40.0f },
                                   { "FS", embeddedvalvetables::ftPowerAmp().pushPull, -41.0f },
                                   { "FV", embeddedvalvetables::fvPowerAmp().pushPull, -45.0f } };
    for (const PushPullCase& c : cases)
        for (float bias : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE(std::string(c.name) + " bias " + std::to_string(bias));
            TubePP1SagBias stage = makePushPull(c.curve, c.gridBias, bias, 0.0f);
            // 441 Hz: exactly 100 samples per period; a swing that drives the pair into cut-off.
            std::vector<float> x = sine(441.0, 30.0, 44100.0, 4400);
            std::vector<float> y(x.size());
            for (size_t i = 0; i < x.size(); ++i)
            {
                double s = x[i];
                stage.processMono(&s);
                y[i] = static_cast<float>(s);
            }
            const double fundamental = toneAmplitude(y, 441.0, 44100.0, 0, y.size());
            ASSERT_GT(fundamental, 1.0);
            EXPECT_LT(decibels(toneAmplitude(y, 882.0, 44100.0, 0, y.size()) / fundamental), -60.0);
            EXPECT_LT(decibels(toneAmplitude(y, 1764.0, 44100.0, 0, y.size()) / fundamental), -60.0);

            // With a sag envelope built up, a zero input still puts both valves on one point.
            TubePP1SagBias sagging = makePushPull(c.curve, c.gridBias, bias, 1.0f);
            for (float v : x)
            {
                double s = v;
                sagging.processMono(&s);
            }
            for (int i = 0; i < 1000; ++i)
            {
                double l = 0.0, r = 0.0;
                sagging.processStereo(&l, &r);
                ASSERT_EQ(l, 0.0);
                ASSERT_EQ(r, 0.0);
            }
        }
}

struct GridCase
{
    Model model;
    float bias;
    float expected;
};

std::unique_ptr<FxModuleBase> restingGrid(Model model, float bias, float& grid)
{
    auto check = [&](auto stage) {
        stage->setSampleRate(48000.0f);
        stage->setBias(bias);
        stage->reinitialise();
        grid = stage->getRestingGridVoltage();
        return std::unique_ptr<FxModuleBase>(std::move(stage));
    };
    switch (model)
    {
        case Model::FT: return check(std::make_unique<FTNormalPowerAmp>());
        case Model::FS: return check(std::make_unique<FSNormalPowerAmp>());
        case Model::FV: return check(std::make_unique<FVNormalPowerAmp>());
    }
    return nullptr;
}

TEST(PowerAmpBias, SetsTheRestingGridVoltageOfEachModel)
{
    const GridCase cases[] = { { Model::FT, 0.0f, -55.0f }, { Model::FT, 0.5f, -40.0f }, { Model::FT, 1.0f, -25.0f },
                               { Model::FS, 0.0f, -56.0f }, { Model::FS, 0.5f, -41.0f }, { Model::FS, 1.0f, -26.0f },
                               { Model::FV, 0.0f, -60.0f }, { Model::FV, 0.5f, -45.0f }, { Model::FV, 1.0f, -30.0f } };
    for (const GridCase& c : cases)
    {
        float grid = 0.0f;
        restingGrid(c.model, c.bias, grid);
        EXPECT_FLOAT_EQ(grid, c.expected) << modelName(c.model) << " bias " << c.bias;
    }
}

TEST(PowerAmpChannels, NormalAndVibratoDifferOnlyInOutputGain)
{
    FTNormalPowerAmp normal;
    FTVibratoPowerAmp vibrato;
    for (FxModuleBase* stage : { static_cast<FxModuleBase*>(&normal), static_cast<FxModuleBase*>(&vibrato) })
        stage->setSampleRate(44100.0f);
    normal.setSag(0.7f);
    vibrato.setSag(0.7f);
    normal.reinitialise();
    vibrato.reinitialise();
    std::vector<float> a = sine(330.0, 150.0, 44100.0, 8192);
    std::vector<float> b = a;
    normal.processMono(a.data(), static_cast<int>(a.size()));
    vibrato.processMono(b.data(), static_cast<int>(b.size()));
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(static_cast<double>(a[i]) / 0.003, static_cast<double>(b[i]) / 0.0018, 1e-6 * (1.0 + std::fabs(a[i]) / 0.003));
}

// FS sits one volt lower on the grid than FT: FS at bias b sounds like FT at bias b - 1/30,
// apart from the output gain.
TEST(PowerAmpModels, FsDiffersFromFtOnlyInGridOffsetAndOutputGain)
{
    FTNormalPowerAmp ft;
    FSNormalPowerAmp fs;
    ft.setSampleRate(44100.0f);
    fs.setSampleRate(44100.0f);
    ft.setBias(0.5f - 1.0f / 30.0f);
    fs.setBias(0.5f);
    ft.setSag(0.5f);
    fs.setSag(0.5f);
    ft.reinitialise();
    fs.reinitialise();
    std::vector<float> a = sine(196.0, 120.0, 44100.0, 8192);
    std::vector<float> b = a;
    ft.processMono(a.data(), static_cast<int>(a.size()));
    fs.processMono(b.data(), static_cast<int>(b.size()));
    double peak = 0.0, difference = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double fromFt = static_cast<double>(a[i]) / 0.003;
        const double fromFs = static_cast<double>(b[i]) / 0.0025;
        peak = std::max(peak, std::fabs(fromFt));
        difference = std::max(difference, std::fabs(fromFt - fromFs));
    }
    ASSERT_GT(peak, 10.0);
    EXPECT_LT(difference, 1e-3 * peak);
}

// RMS of the last 100 ms of a loud 1.5 s chord through a whole channel.
double endOfBurst(Model model, float sag)
{
    auto rig = makeChannelRig(model, Channel::Normal);
    ChannelSettings settings;
    settings.tone.volume = 0.8f;
    settings.sag = sag;
    rig->prepare(settings);
    const int n = 66150;
    std::vector<float> x = sine(110.0, 0.5, 44100.0, n);
    const std::vector<float> fifth = sine(165.0, 0.5, 44100.0, n);
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] += fifth[static_cast<size_t>(i)];
    std::vector<float> right;
    rig->processChain(x, right);
    return rms(x, static_cast<size_t>(n - 4410), static_cast<size_t>(n));
}

TEST(PowerAmpSag, AudiblyCompressesALoudBurst)
{
    for (Model model : { Model::FT, Model::FS, Model::FV })
    {
        const double plain = endOfBurst(model, 0.0f);
        const double sagging = endOfBurst(model, 1.0f);
        ASSERT_GT(plain, 0.01) << modelName(model);
        EXPECT_GT(std::fabs(decibels(sagging / plain)), 1.0) << modelName(model);
    }
}

// Model and channel x bias x sag x factor.
using SweepCase = std::tuple<int, float, float, int>;

class ChannelSweep : public testing::TestWithParam<SweepCase>
{
};

TEST_P(ChannelSweep, SettlesToSilenceWithoutOscillatingAndSurvivesHugeNoise)
{
    const auto [channelIndex, bias, sag, exponent] = GetParam();
    const Model model = static_cast<Model>(channelIndex / 2);
    const Channel channel = channelIndex % 2 == 0 ? Channel::Normal : Channel::Vibrato;
    const double rate = 44100.0;
    auto rig = makeChannelRig(model, channel);
    ChannelSettings settings;
    settings.tone.volume = 1.0f;
    settings.tone.bright = true;
    settings.bias = bias;
    settings.sag = sag;
    settings.exponent = exponent;
    rig->prepare(settings);

    const int burst = 8820;
    const int silence = 44100;
    std::vector<float> left = sine(196.0, 1.0, rate, burst + silence);
    std::vector<float> right = sine(1318.5, 1.0, rate, burst + silence);
    std::fill(left.begin() + burst, left.end(), 0.0f);
    std::fill(right.begin() + burst, right.end(), 0.0f);
    rig->processChain(left, right);
    const size_t tailBegin = static_cast<size_t>(burst + silence - 11025);
    for (const std::vector<float>* out : { &left, &right })
    {
        EXPECT_LT(rms(*out, tailBegin, out->size()), 1e-5);
        EXPECT_LT(toneAmplitude(*out, 0.5 * rate, rate, tailBegin, out->size()), 1e-7) << "tone at half the rate";
        EXPECT_LT(toneAmplitude(*out, 0.45 * rate, rate, tailBegin, out->size()), 1e-7) << "tone near half the rate";
    }

    // +20 dBFS white noise.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> noise(-10.0f, 10.0f);
    std::vector<float> l(11025), r(11025);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = noise(random);
        r[i] = noise(random);
    }
    rig->processChain(l, r);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(l[i])) << i;
        ASSERT_TRUE(std::isfinite(r[i])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ModelsBiasSagFactors, ChannelSweep,
                         testing::Combine(testing::Range(0, 6), testing::Values(0.0f, 0.5f, 1.0f),
                                          testing::Values(0.0f, 1.0f), testing::Range(0, 4)),
                         [](const testing::TestParamInfo<SweepCase>& p) {
                             const int c = std::get<0>(p.param);
                             return modelName(static_cast<Model>(c / 2)) + (c % 2 == 0 ? "Normal" : "Vibrato") + "_bias"
                                    + std::to_string(static_cast<int>(std::get<1>(p.param) * 10)) + "_sag"
                                    + std::to_string(static_cast<int>(std::get<2>(p.param))) + "_x"
                                    + std::to_string(1 << std::get<3>(p.param));
                         });

TEST(ChannelInput, ANonFiniteSampleIsTakenAsSilenceAndPlayingGoesOn)
{
    for (int c = 0; c < 6; ++c)
    {
        const Model model = static_cast<Model>(c / 2);
        const Channel channel = c % 2 == 0 ? Channel::Normal : Channel::Vibrato;
        SCOPED_TRACE(modelName(model) + channelName(channel));
        auto rig = makeChannelRig(model, channel);
        ChannelSettings settings;
        settings.exponent = 1;
        rig->prepare(settings);
        std::vector<float> left = sine(440.0, 0.2, 44100.0, 22050);
        std::vector<float> right = left;
        left[100] = std::nanf("");
        right[100] = INFINITY;
        left[200] = -INFINITY;
        rig->processChain(left, right);
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(left[i])) << i;
            ASSERT_TRUE(std::isfinite(right[i])) << i;
        }
        EXPECT_GT(toneAmplitude(left, 440.0, 44100.0, 11025, 22050), 0.01);
        EXPECT_GT(toneAmplitude(right, 440.0, 44100.0, 11025, 22050), 0.01);
    }
}

// The input low-pass sits at 10 kHz; at low device rates it must stay a stable filter.
TEST(LowDeviceRates, EveryChannelStaysFiniteAndSettles)
{
    for (float rate : { 8000.0f, 16000.0f, 22050.0f })
        for (int c = 0; c < 6; ++c)
        {
            const Model model = static_cast<Model>(c / 2);
            const Channel channel = c % 2 == 0 ? Channel::Normal : Channel::Vibrato;
            SCOPED_TRACE(modelName(model) + channelName(channel) + " at " + std::to_string(rate));
            auto rig = makeChannelRig(model, channel);
            ChannelSettings settings;
            settings.rate = rate;
            settings.sag = 1.0f;
            settings.tone.volume = 1.0f;
            rig->prepare(settings);
            // Tables made for 44.1 kHz run their valves' slow time constants 5.5 times longer
            // at 8 kHz, so the silence lasts 3.5 s.
            const int n = static_cast<int>(rate) * 4;
            std::vector<float> x = sine(rate * 0.3, 1.0, rate, n);
            std::fill(x.begin() + n / 8, x.end(), 0.0f);
            std::vector<float> right;
            rig->processChain(x, right);
            for (float v : x)
                ASSERT_TRUE(std::isfinite(v));
            EXPECT_LT(rms(x, x.size() - x.size() / 8, x.size()), 1e-5);
        }
}

#ifdef DUROVEX_HAS_MXCSR
// Without the audio thread's denormal guard: after loud playing with full sag and then exact
// silence, no state may decay into (and sit in) subnormal numbers, which cost a hundred
// times a normal operation on x86.
class QuietAfterLoud : public testing::TestWithParam<int>
{
};

TEST_P(QuietAfterLoud, NeverComputesWithSubnormalNumbers)
{
    const unsigned savedCsr = _mm_getcsr();
    _mm_setcsr(savedCsr & ~0x8040u); // flush-to-zero and denormals-are-zero off
    for (Model model : { Model::FT, Model::FV })
    {
        auto rig = makeChannelRig(model, Channel::Vibrato);
        ChannelSettings settings;
        settings.sag = 1.0f;
        settings.exponent = GetParam();
        settings.tone.volume = 1.0f;
        rig->prepare(settings);
        std::vector<float> loud = sine(147.0, 1.0, 44100.0, 22050);
        std::vector<float> none;
        rig->processChain(loud, none);
        // The sag detector's peak hold takes about 15 s to fall from its limit to the
        // subnormal range.
        // The pre amplifier's residue keeps the power amplifier's input off exact zero, so the
        // power amplifier also gets exact silence of its own; then the volume goes to zero,
        // where the tone stack itself outputs exact zeros.
        for (int round = 0; round < 3; ++round)
        {
            const bool wholeChain = round != 1;
            if (round == 2)
                rig->changeVolume(0.0f);
            std::vector<float> silence(44100, 0.0f);
            for (int second = 0; second < (round == 2 ? 2 : 17); ++second)
            {
                std::fill(silence.begin(), silence.end(), 0.0f);
                wholeChain ? rig->processChain(silence, none) : rig->processPower(silence, none);
            }
            _mm_setcsr(_mm_getcsr() & ~0x3Fu); // clear the sticky exception flags
            std::fill(silence.begin(), silence.end(), 0.0f);
            wholeChain ? rig->processChain(silence, none) : rig->processPower(silence, none);
            const unsigned flags = _mm_getcsr();
            EXPECT_EQ(flags & 0x2u, 0u) << modelName(model) << " round " << round << ": a subnormal operand was used";
            for (float v : silence)
                ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
        }
    }
    _mm_setcsr(savedCsr);
}

INSTANTIATE_TEST_SUITE_P(Factors, QuietAfterLoud, testing::Values(0, 3),
                         [](const testing::TestParamInfo<int>& p) { return "x" + std::to_string(1 << p.param); });
#endif
} // namespace

// Blocks choose how the sag envelope is computed (following the signal, decaying once sag is
// off, skipped while it rests at zero, as it does when sag has been off since the start);
// sample by sample it is always computed in full. Both must give the same bits.
TEST(PowerAmpSag, BlocksGiveTheSampleBySampleResultWithSagOnThenOffAndNeverOn)
{
    for (const bool stereo : { false, true })
        for (const float sag : { 0.8f, 0.0f })
    {
        FTNormalPowerAmp blocks;
        FTNormalPowerAmp samples;
        for (FTNormalPowerAmp* stage : { &blocks, &samples })
        {
            stage->setSampleRate(48000.0f);
            stage->setSag(sag);
            stage->setBias(0.3f);
            stage->reinitialise();
        }
        const float gain = blocks.getOutputGain();
        constexpr int blockSize = 256;
        int mismatches = 0;
        for (int block = 0; block < 300; ++block)
        {
            if (block == 40)
            {
                blocks.setSag(0.0f);
                samples.setSag(0.0f);
            }
            float left[blockSize], right[blockSize];
            for (int i = 0; i < blockSize; ++i)
            {
                const int n = block * blockSize + i;
                const float level = block < 60 ? 2.0f : 0.2f;
                left[i] = level * std::sin(0.031f * static_cast<float>(n));
                right[i] = -0.5f * level * std::sin(0.017f * static_cast<float>(n));
            }
            float expectedLeft[blockSize], expectedRight[blockSize];
            for (int i = 0; i < blockSize; ++i)
            {
                double l = left[i], r = right[i];
                if (stereo)
                    samples.processSampleStereo(&l, &r);
                else
                    samples.processSampleMono(&l);
                expectedLeft[i] = static_cast<float>(l) * gain;
                expectedRight[i] = static_cast<float>(r) * gain;
            }
            if (stereo)
                blocks.processStereo(left, right, blockSize);
            else
                blocks.processMono(left, blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                mismatches += std::memcmp(&left[i], &expectedLeft[i], sizeof(float)) != 0;
                if (stereo)
                    mismatches += std::memcmp(&right[i], &expectedRight[i], sizeof(float)) != 0;
            }
        }
        EXPECT_EQ(mismatches, 0) << (stereo ? "stereo" : "mono") << ", sag " << sag;
    }
}

namespace
{
// A loud stroke, hard into the output valves, so that sag and bias both shape it.
std::vector<float> loudStroke(FTNormalPowerAmp& stage)
{
    std::vector<float> samples(128);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 2.0f * std::sin(0.05f * static_cast<float>(i));
    stage.processMono(samples.data(), static_cast<int>(samples.size()));
    return samples;
}
}

// Host automation stores sag and bias (possibly on the audio thread) while the editor, or the
// host on another thread, stores them too: whichever store comes last, the stage plays the
// values it keeps, the ones it would take again when it is next loaded.
TEST(PowerAmpControls, StoredFromTwoThreadsAtOnceArePlayedAsTheStageKeepsThem)
{
    FTNormalPowerAmp stage;
    stage.setSampleRate(48000.0f);
    stage.reinitialise();
    int differing = 0;
    for (int round = 0; round < 400; ++round)
    {
        storeFromTwoThreadsAtOnce([&](float base) {
            for (int i = 0; i < 20; ++i)
            {
                stage.setSag(base + static_cast<float>(i) / 100.0f);
                stage.setBias(base + static_cast<float>(i) / 50.0f);
            }
        });
        stage.reset();
        const std::vector<float> played = loudStroke(stage);
        stage.loadCoefficients();
        if (loudStroke(stage) != played)
            ++differing;
    }
    EXPECT_EQ(differing, 0);
}
