/*
 * Tests the pre amplifier across models, channels and oversampling factors. One check is that a
 * quiet sine keeps its level at every factor. Another is that 8x oversampling cuts aliasing of a
 * hard-driven 7 kHz tone by 20 dB. Tone controls must change the small-signal response by the
 * ratio the tone stack alone predicts. Setters must reach the sound only through a ramped
 * tone-stack refresh, and the sample-by-sample warm-up path must match block processing bit for
 * bit. Finally, the oversampling exponent must take effect only when coefficients are loaded,
 * capped by the host rate.
 */
#include "FTNormalPowerAmp.h"
#include "FTNormalPreAmp.h"
#include "FVVibratoPreAmp.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
struct ChannelCase
{
    Model model;
    Channel channel;
};

// Six cases, each model with its normal and vibrato channel, drive every EveryChannel test.
const ChannelCase kAllChannels[] = { { Model::FT, Channel::Normal }, { Model::FT, Channel::Vibrato },
                                     { Model::FS, Channel::Normal }, { Model::FS, Channel::Vibrato },
                                     { Model::FV, Channel::Normal }, { Model::FV, Channel::Vibrato } };

std::string caseName(const testing::TestParamInfo<ChannelCase>& info)
{
    return modelName(info.param.model) + channelName(info.param.channel);
}

class EveryChannel : public testing::TestWithParam<ChannelCase>
{
};

// A quiet sine must come out at the same level whatever the factor: the input is scaled by the
// factor before zero insertion, and the kept sample is the one that carried the input.
TEST_P(EveryChannel, PreAmpKeepsAQuietSinesLevelAtEveryFactor)
{
    const double rate = 44100.0;
    const int n = 44100;
    double reference = 0.0;
    // Exponents 0 to 3 are factors 1, 2, 4 and 8. The 1x level becomes the reference each higher
    // factor must match within 0.5 dB.
    for (int exponent = 0; exponent <= 3; ++exponent)
    {
        auto rig = makeChannelRig(GetParam().model, GetParam().channel);
        ChannelSettings settings;
        settings.exponent = exponent;
        rig->prepare(settings);
        ASSERT_EQ(rig->loadedExponent(), exponent);
        std::vector<float> left = sine(1000.0, 0.01, rate, n);
        std::vector<float> right = left;
        rig->processPre(left, right);
        // Only the second half is measured, after the filters have settled.
        const double level = toneAmplitude(left, 1000.0, rate, n / 2, n);
        ASSERT_GT(level, 1e-4);
        // Both channels carry the same input, so they must agree to one part in a million.
        EXPECT_NEAR(toneAmplitude(right, 1000.0, rate, n / 2, n), level, 1e-6 * level);
        if (exponent == 0)
            reference = level;
        else
            EXPECT_NEAR(decibels(level / reference), 0.0, 0.5) << "factor " << (1 << exponent);
    }
}

// Power in the bins of a 63-sample period (a 7 kHz tone at 44.1 kHz repeats every 63 samples)
// that are not harmonics of 7 kHz: what the non-linear stages folded back.
double aliasedPower(const std::vector<float>& x, size_t begin, size_t periods)
{
    // 7000/44100 is 10/63, so the tone repeats exactly every 63 samples. Its harmonics fall on
    // bins 10, 20 and 30, and folded harmonics land on other multiples of 700 Hz. Averaging over
    // many periods keeps only what repeats every 63 samples.
    const int period = 63;
    double average[period] = {};
    for (size_t p = 0; p < periods; ++p)
        for (int i = 0; i < period; ++i)
            average[i] += static_cast<double>(x[begin + p * period + static_cast<size_t>(i)]) / static_cast<double>(periods);
    double power = 0.0;
    for (int bin = 1; bin <= period / 2; ++bin)
    {
        if (bin % 10 == 0) // 7, 14 and 21 kHz
            continue;
        std::complex<double> sum = 0.0;
        for (int i = 0; i < period; ++i)
            sum += average[i] * std::polar(1.0, -2.0 * M_PI * bin * i / period);
        power += std::norm(sum);
    }
    return power;
}

TEST_P(EveryChannel, EightTimesOversamplingCutsAliasingOfAHardDrivenTrebleNoteBy20dB)
{
    const double rate = 44100.0;
    const int n = 44100;
    double aliased[2] = {};
    for (int run = 0; run < 2; ++run)
    {
        auto rig = makeChannelRig(GetParam().model, GetParam().channel);
        ChannelSettings settings;
        settings.exponent = run == 0 ? 0 : 3;
        settings.tone.volume = 1.0f;
        settings.sag = 0.0f;
        rig->prepare(settings);
        std::vector<float> left = sine(7000.0, 1.0, rate, n);
        std::vector<float> right;
        rig->processChain(left, right);
        // Starting half a second in, 300 periods cover 18900 samples and end at 40950, inside the
        // 44100-sample buffer.
        aliased[run] = aliasedPower(left, static_cast<size_t>(n / 2), 300);
    }
    ASSERT_GT(aliased[0], 0.0);
    EXPECT_LT(10.0 * std::log10(aliased[1] / aliased[0]), -20.0);
}

INSTANTIATE_TEST_SUITE_P(AllChannels, EveryChannel, testing::ValuesIn(kAllChannels), caseName);

// At small signal the valves are nearly linear, so changing the tone controls changes the pre
// amplifier's response by what the tone stack alone predicts.
class ToneControls : public testing::TestWithParam<Model>
{
};

// An amplitude of 0.003 keeps the valves near linear. Comparing shaped-to-flat ratios, measured
// against predicted, cancels every gain in the chain except the tone stack's.
TEST_P(ToneControls, ChangeThePreAmpAsTheToneStackPredictsAtSmallSignal)
{
    const double rate = 44100.0;
    const int n = 22050;
    Controls flat;
    Controls shaped;
    shaped.low = 1.0f;
    shaped.mid = 0.1f;
    shaped.high = 0.9f;
    shaped.bright = true;
    const double frequencies[] = { 100.0, 400.0, 1000.0, 3000.0, 8000.0 };
    for (double f : frequencies)
    {
        double measured[2] = {};
        double predicted[2] = {};
        for (int which = 0; which < 2; ++which)
        {
            const Controls& tone = which == 0 ? flat : shaped;
            auto rig = makeChannelRig(GetParam(), Channel::Normal);
            ChannelSettings settings;
            settings.tone = tone;
            rig->prepare(settings);
            std::vector<float> left = sine(f, 0.003, rate, n);
            std::vector<float> right;
            rig->processPre(left, right);
            measured[which] = toneAmplitude(left, f, rate, n / 2, n);

            auto stack = makeToneStack(GetParam());
            stack->setSampleRate(static_cast<float>(rate));
            stack->setControls(tone);
            stack->refresh();
            // digitalResponse is evaluated at ω = 2π·f/rate radians per sample, for example about
            // 0.142 at 1 kHz.
            predicted[which] = std::abs(digitalResponse(stack->targetCoefficients(), stack->order(), 2.0 * M_PI * f / rate));
        }
        EXPECT_NEAR(decibels(measured[1] / measured[0]), decibels(predicted[1] / predicted[0]), 0.5) << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(AllModels, ToneControls, testing::Values(Model::FT, Model::FS, Model::FV),
                         [](const testing::TestParamInfo<Model>& p) { return modelName(p.param); });

// A prepared FT normal pre amp at 44.1 kHz, 1x, settled on silence.
void prepareSettled(FTNormalPreAmp& pre, float treble)
{
    pre.setSampleRate(44100.0f);
    pre.setLow(0.5f);
    pre.setMid(0.5f);
    pre.setHigh(treble);
    pre.setVolume(0.5f);
    pre.reinitialise();
    // 20000 samples of silence through the sample path let start-up transients die away before any
    // level is measured.
    for (int i = 0; i < 20000; ++i)
    {
        double l = 0.0, r = 0.0;
        pre.processSampleOversampled(&l, &r);
    }
}

// 441 samples at 44.1 kHz hold exactly 50 cycles of 5 kHz, so the identical blocks join without a
// phase jump. Only the last block is measured.
double trebleLevel(FTNormalPreAmp& pre, int blocks)
{
    std::vector<float> x;
    for (int b = 0; b < blocks; ++b)
    {
        x = sine(5000.0, 0.003, 44100.0, 441);
        pre.processMono(x.data(), static_cast<int>(x.size()));
    }
    return toneAmplitude(x, 5000.0, 44100.0, 0, x.size());
}

TEST(PreAmpControls, ReachTheSoundOnlyThroughAToneStackRefreshWhichRamps)
{
    FTNormalPreAmp reference;
    prepareSettled(reference, 1.0f);
    const double bright = trebleLevel(reference, 20);

    FTNormalPreAmp pre;
    prepareSettled(pre, 0.0f);
    const double dull = trebleLevel(pre, 20);
    // Treble at 1 against 0 must differ by over 6 dB at 5 kHz for the checks below to tell the two
    // states apart.
    ASSERT_GT(decibels(bright / dull), 6.0);

    pre.setHigh(1.0f);
    EXPECT_NEAR(trebleLevel(pre, 5), dull, 1e-3 * dull) << "a setter alone must not change the sound";

    pre.refreshToneStack();
    // One 441-sample block falls inside the 2048-sample ramp, so its level must lie strictly
    // between the dull and bright levels.
    const double during = trebleLevel(pre, 1); // the ramp spans 2048 samples
    EXPECT_GT(during, dull * 1.01);
    EXPECT_LT(during, bright * 0.99);
    // Ten more blocks bring the count to 4851 samples after the refresh, past the ramp, so the
    // bright level must be reached.
    EXPECT_NEAR(trebleLevel(pre, 10), bright, 0.01 * bright);
}

// The model's warm-up runs the stages sample by sample; it must be the block path exactly.
template <class Stage>
void expectWarmUpPathEqualsBlockPath(float outputGain)
{
    for (int exponent = 0; exponent <= 3; ++exponent)
    {
        Stage byBlock;
        Stage bySample;
        for (Stage* s : { &byBlock, &bySample })
        {
            s->setSampleRate(48000.0f);
            s->setOversamplingExponent(exponent);
            s->reinitialise();
        }
        std::vector<float> left = sine(220.0, 0.4, 48000.0, 2000);
        std::vector<float> right = sine(330.0, 0.4, 48000.0, 2000);
        const std::vector<float> inLeft = left, inRight = right;
        byBlock.processStereo(left.data(), right.data(), static_cast<int>(left.size()));
        for (size_t i = 0; i < left.size(); ++i)
        {
            double l = inLeft[i], r = inRight[i];
            bySample.processSampleOversampled(&l, &r);
            ASSERT_EQ(static_cast<float>(l) * outputGain, left[i]) << "factor " << (1 << exponent) << " sample " << i;
            ASSERT_EQ(static_cast<float>(r) * outputGain, right[i]) << "factor " << (1 << exponent) << " sample " << i;
        }
    }
}

TEST(StageWarmUp, SampleBySampleEqualsBlockProcessing)
{
    expectWarmUpPathEqualsBlockPath<FVVibratoPreAmp>(1.0f);
    expectWarmUpPathEqualsBlockPath<FTNormalPowerAmp>(0.003f);
}

TEST(PreAmpFactor, ChangesOnlyAtLoadCoefficientsAndIsCappedByTheHostRate)
{
    FTNormalPreAmp pre;
    pre.setSampleRate(96000.0f);
    pre.setOversamplingExponent(3);
    // Before loadCoefficients, the requested exponent has no effect yet.
    EXPECT_EQ(pre.getLoadedExponent(), 0);
    pre.loadCoefficients();
    // At 96 kHz a request for 8x is held to exponent 2, so the oversampled rate is 96 kHz · 4 =
    // 384 kHz.
    EXPECT_EQ(pre.getLoadedExponent(), 2);
    EXPECT_FLOAT_EQ(pre.getOversampledRate(), 384000.0f);

    pre.setOversamplingExponent(1);
    // The new request waits until reinitialise loads it.
    EXPECT_EQ(pre.getLoadedExponent(), 2);
    pre.reinitialise();
    EXPECT_EQ(pre.getLoadedExponent(), 1);
}
} // namespace
