/*
 * Exercises the look-ahead limiter through its getters and through the moduletest helpers that
 * activate it and run buffers through it. The first cases pin the look-ahead window for each
 * sample-rate band and the coefficients that follow from it. The signal cases then rely on those
 * numbers: output lags input by the window less one sample, which is 21 at 44.1 kHz and 23 at 48
 * kHz. Further cases cover gain linking between channels, mono against stereo, non-finite input,
 * reset, and switching the limiter off and on mid-stream without moving the signal in time.
 */
#include "NewAmpLimiter.h"

#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace moduletest;

namespace
{
// Builds a limiter and activates it at the given rate with parameter 0 set to 1, the same value
// the switching case later uses to turn it back on.
std::unique_ptr<NewAmpLimiter> activeLimiter(float rate)
{
    auto limiter = std::make_unique<NewAmpLimiter>();
    activate(*limiter, rate, { { 0, 1.0f } });
    return limiter;
}

// 10^(-0.1/20) ≈ 0.98855. A signal the limiter leaves alone still comes out this much lower, and a
// held overload settles here.
constexpr float outputGain = 0.9885531f;  // -0.1 dB
} // namespace

struct WindowCase
{
    float rate;
    int window;
};

// Names each parameter instance by its rate in test output.
std::ostream& operator<<(std::ostream& os, const WindowCase& c) { return os << c.rate << " Hz"; }

class LimiterWindow : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(LimiterWindow, WindowFollowsTheRateBand)
{
    NewAmpLimiter limiter;
    limiter.setSampleRate(GetParam().rate);
    EXPECT_EQ(limiter.getLookAhead(), GetParam().window);
}

// Each band appears at its lower edge, at a typical rate and just below the next edge. For
// example, 23024 Hz still yields 11 while 23025 Hz yields 12. Rates from 184200 Hz up, including
// 384000, stay at 96.
INSTANTIATE_TEST_SUITE_P(
    Bands, LimiterWindow,
    ::testing::Values(WindowCase { 8000.0f, 11 }, WindowCase { 22050.0f, 11 }, WindowCase { 23024.0f, 11 },
                      WindowCase { 23025.0f, 12 }, WindowCase { 32000.0f, 12 }, WindowCase { 34049.0f, 12 },
                      WindowCase { 34050.0f, 22 }, WindowCase { 44100.0f, 22 }, WindowCase { 45999.0f, 22 },
                      WindowCase { 46000.0f, 24 }, WindowCase { 48000.0f, 24 }, WindowCase { 67999.0f, 24 },
                      WindowCase { 68000.0f, 44 }, WindowCase { 88200.0f, 44 }, WindowCase { 91999.0f, 44 },
                      WindowCase { 92000.0f, 48 }, WindowCase { 96000.0f, 48 }, WindowCase { 136199.0f, 48 },
                      WindowCase { 136200.0f, 88 }, WindowCase { 176400.0f, 88 }, WindowCase { 184199.0f, 88 },
                      WindowCase { 184200.0f, 96 }, WindowCase { 192000.0f, 96 }, WindowCase { 384000.0f, 96 }));

// Without setSampleRate the window already matches the 44.1 kHz row of the band table.
TEST(NewAmpLimiter, WindowIs22FromConstruction)
{
    NewAmpLimiter limiter;
    EXPECT_EQ(limiter.getLookAhead(), 22);
}

struct CoefficientCase
{
    float rate;
    double attack;
    double lookAheadFactor;
    double release;
};

std::ostream& operator<<(std::ostream& os, const CoefficientCase& c) { return os << c.rate << " Hz"; }

class LimiterCoefficients : public ::testing::TestWithParam<CoefficientCase>
{
};

// Attack and look-ahead factor are compared at 1e-6. Release is compared at 1e-8 because it lies
// within 3e-4 of 1, where a small error changes the time constant a lot. Output gain is checked at
// each rate to be the same -0.1 dB.
TEST_P(LimiterCoefficients, CoefficientsFollowTheWindowAndTheRate)
{
    const CoefficientCase c = GetParam();
    NewAmpLimiter limiter;
    limiter.setSampleRate(c.rate);
    EXPECT_NEAR(limiter.getAttackCoefficient(), c.attack, 1e-6);
    EXPECT_NEAR(limiter.getLookAheadFactor(), c.lookAheadFactor, 1e-6);
    EXPECT_NEAR(limiter.getReleaseCoefficient(), c.release, 1e-8);
    EXPECT_NEAR(limiter.getOutputGain(), outputGain, 1e-7);
}

// Each release value equals exp(-1/(0.1 x rate)), a 100 ms time constant: exp(-1/4410) ≈
// 0.99977327 at 44.1 kHz and exp(-1/9600) ≈ 0.99989584 at 96 kHz.
INSTANTIATE_TEST_SUITE_P(Rates, LimiterCoefficients,
                         ::testing::Values(CoefficientCase { 44100.0f, 0.181807, 0.165344, 0.99977327 },
                                           CoefficientCase { 96000.0f, 0.089887, 0.189891, 0.99989584 }));

// A full-scale impulse leaves w - 1 samples later, lowered by the gain its own look-ahead
// computed; nothing else comes out.
TEST(NewAmpLimiter, ImpulseLeavesTwentyOneSamplesLaterLowered)
{
    auto limiter = activeLimiter(44100.0f);
    auto left = constant(1024, 0.0f);
    left[0] = 1.0f;
    auto right = constant(1024, 0.0f);
    processStereo(*limiter, left, right);

    // Samples 0 to 20 are the delay's initial zeros. The impulse comes out at index 21 = 22 - 1,
    // and every later sample must stay below 1e-15.
    for (size_t n = 0; n < 21; ++n)
        EXPECT_EQ(left[n], 0.0f) << "sample " << n;
    EXPECT_NEAR(left[21], 0.83352f, 5e-5f);
    for (size_t n = 22; n < left.size(); ++n)
        ASSERT_LT(std::fabs(left[n]), 1e-15f) << "sample " << n;
}

TEST(NewAmpLimiter, QuietSignalPassesDelayedAndLoweredByATenthOfADecibel)
{
    auto limiter = activeLimiter(44100.0f);
    auto samples = constant(4096, 0.5f);
    processMono(*limiter, samples);
    // At 0.5 the input is not limited, so after the 21-sample delay each sample equals 0.5 x
    // outputGain to float precision. ASSERT stops at the first mismatch instead of reporting
    // thousands.
    for (size_t n = 0; n < 21; ++n)
        EXPECT_EQ(samples[n], 0.0f);
    for (size_t n = 21; n < samples.size(); ++n)
        ASSERT_FLOAT_EQ(samples[n], 0.5f * outputGain) << "sample " << n;
}

struct OverloadCase
{
    float rate;
    float level;
};

std::ostream& operator<<(std::ostream& os, const OverloadCase& c) { return os << c.level << " at " << c.rate; }

class LimiterOverload : public ::testing::TestWithParam<OverloadCase>
{
};

// A constant overload settles at full scale less 0.1 dB within a second (100 ms release) and
// never overshoots on the way.
TEST_P(LimiterOverload, ConstantOverloadSettlesJustBelowFullScaleWithoutOvershoot)
{
    const OverloadCase c = GetParam();
    auto limiter = activeLimiter(c.rate);
    // One second of input at the case's own rate, so samples.back() lies ten 100 ms time constants
    // into the release, close enough for 1e-4.
    auto samples = constant(static_cast<size_t>(c.rate), c.level);
    processMono(*limiter, samples);

    const float settled = outputGain;
    for (const float y : samples)
        ASSERT_LE(y, settled * (1.0f + 1e-6f));
    EXPECT_NEAR(samples.back(), settled, 1e-4f);
    // Index w is the second sample out after the delay. It must already be below 0.9, so the gain
    // was lowered before the overload reached the output.
    EXPECT_LT(samples[static_cast<size_t>(limiter->getLookAhead())], 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LimiterOverload,
                         ::testing::Values(OverloadCase { 44100.0f, 2.0f }, OverloadCase { 44100.0f, 10.0f },
                                           OverloadCase { 22050.0f, 2.0f }, OverloadCase { 96000.0f, 2.0f },
                                           OverloadCase { 192000.0f, 4.0f }));

TEST(NewAmpLimiter, ConstantTwoComesOutNearPoint83First)
{
    auto limiter = activeLimiter(44100.0f);
    auto samples = constant(64, 2.0f);
    processMono(*limiter, samples);
    // Index 21 is the first output after the delay. For a level-2 input it lands near 0.83, within
    // 0.01.
    EXPECT_NEAR(samples[21], 0.83f, 0.01f);
}

struct LinkCase
{
    float leftScale;
    float rightScale;
};

std::ostream& operator<<(std::ostream& os, const LinkCase& c) { return os << c.leftScale << "/" << c.rightScale; }

class LimiterLink : public ::testing::TestWithParam<LinkCase>
{
};

// Whichever channel is louder sets the gain, and both channels get it.
TEST_P(LimiterLink, BothChannelsGetTheSameGain)
{
    const LinkCase c = GetParam();
    auto limiter = activeLimiter(48000.0f);
    auto source = whiteNoise(48000, 3.0f, 11u);
    std::vector<float> left(source.size()), right(source.size());
    for (size_t n = 0; n < source.size(); ++n)
    {
        left[n] = c.leftScale * source[n];
        right[n] = c.rightScale * source[n];
    }
    processStereo(*limiter, left, right);

    for (size_t n = 0; n < source.size(); ++n)
    {
        // Scaling each output by the other channel's factor cancels both scales, so equality means
        // both channels got the same gain at every sample. With 1.0/0.5 the check is left x 0.5 ==
        // right x 1.0.
        ASSERT_NEAR(left[n] * c.rightScale, right[n] * c.leftScale, 1e-5f) << "sample " << n;
    }
    const auto peak = [](const std::vector<float>& v) {
        float p = 0.0f;
        for (const float x : v)
            p = std::fmax(p, std::fabs(x));
        return p;
    };
    // Whichever channel is louder, the shared gain keeps both peaks at or below full scale.
    EXPECT_LE(std::max(peak(left), peak(right)), 1.0f);
}

// Left louder, right louder and equal levels, so both orders of the 2:1 balance are covered.
INSTANTIATE_TEST_SUITE_P(Balances, LimiterLink,
                         ::testing::Values(LinkCase { 1.0f, 0.5f }, LinkCase { 0.5f, 1.0f }, LinkCase { 1.0f, 1.0f }));

TEST(NewAmpLimiter, PeakInOneChannelLowersTheOtherToo)
{
    auto limiter = activeLimiter(44100.0f);
    auto left = constant(8192, 0.0f);
    left[1000] = 3.0f;
    auto right = constant(8192, 0.2f);
    processStereo(*limiter, left, right);

    // Untouched until the peak enters the window, w - 1 samples ahead of the output.
    const size_t delay = 21;
    // When output 999 is produced, the peak at input 1000 has not yet been read, so the right
    // channel shows only outputGain.
    EXPECT_FLOAT_EQ(right[999], 0.2f * outputGain);
    // At output 1021 the peak itself leaves. Dividing each channel by its unlimited output gives
    // the applied gain, and the two must match within 1e-5.
    EXPECT_NEAR(right[1000 + delay] / (0.2f * outputGain), left[1000 + delay] / (3.0f * outputGain), 1e-5f);
    // For a peak of 3 the shared gain falls below 0.5, so the quiet right channel is more than
    // halved.
    EXPECT_LT(right[1000 + delay], 0.2f * outputGain * 0.5f);
}

TEST(NewAmpLimiter, MonoLimitsLikeStereoWithASilentRightChannel)
{
    auto stereo = activeLimiter(44100.0f);
    auto mono = activeLimiter(44100.0f);
    auto left = whiteNoise(16384, 4.0f, 13u);
    auto right = constant(left.size(), 0.0f);
    auto single = left;
    processStereo(*stereo, left, right);
    processMono(*mono, single);
    // With a silent right channel the louder channel is the left one, so the stereo left output
    // must equal the mono output bit for bit.
    EXPECT_EQ(left, single);
}

// The limiter is the last stage: a NaN or an infinity from upstream must neither reach the
// output nor stay in the envelope.
TEST(NewAmpLimiter, NonFiniteInputSamplesAreTreatedAsSilence)
{
    auto limiter = activeLimiter(44100.0f);
    auto reference = activeLimiter(44100.0f);
    auto left = whiteNoise(8192, 3.0f, 17u);
    auto right = whiteNoise(8192, 3.0f, 19u);
    auto cleanLeft = left;
    auto cleanRight = right;
    // Each non-finite value, including index 400 where both channels are bad, has a zero in the
    // clean copy. Bit-equal outputs then show it is handled as zero both at the output and in the
    // envelope for the rest of the buffer.
    left[100] = std::numeric_limits<float>::quiet_NaN();
    right[300] = std::numeric_limits<float>::infinity();
    left[400] = -std::numeric_limits<float>::infinity();
    right[400] = std::numeric_limits<float>::quiet_NaN();
    cleanLeft[100] = 0.0f;
    cleanRight[300] = 0.0f;
    cleanLeft[400] = 0.0f;
    cleanRight[400] = 0.0f;

    processStereo(*limiter, left, right);
    processStereo(*reference, cleanLeft, cleanRight);
    EXPECT_EQ(left, cleanLeft);
    EXPECT_EQ(right, cleanRight);
}

TEST(NewAmpLimiter, ResetClearsTheLookAheadDelay)
{
    auto limiter = activeLimiter(96000.0f);
    auto loud = whiteNoise(4096, 2.0f, 23u);
    processMono(*limiter, loud);
    limiter->reset();
    auto samples = constant(256, 0.5f);
    processMono(*limiter, samples);
    // At 96 kHz the window is 48, so the delay is 47. Those samples must be zero, so nothing of
    // the loud noise was left in the delay after reset.
    const size_t delay = static_cast<size_t>(limiter->getLookAhead() - 1);
    for (size_t n = 0; n < delay; ++n)
        EXPECT_EQ(samples[n], 0.0f) << "sample " << n;
    // The first sample out carries only outputGain, so no gain reduction from the loud noise
    // survived reset.
    EXPECT_FLOAT_EQ(samples[delay], 0.5f * outputGain);
}

// The host compensates the look-ahead delay, so the switch must never move the signal in time:
// switched off, the limiter plays its input as late as it limits; its fades mix two signals in
// time; and since its envelope keeps following the input while it is off, once faded in again
// it limits exactly as a limiter that stayed on.
TEST(NewAmpLimiter, SwitchingOffAndOnKeepsTheSignalInTimeAndTheEnvelopeCurrent)
{
    const float rate = 48000.0f;
    auto switched = activeLimiter(rate);
    auto steady = activeLimiter(rate);
    const auto inputLeft = whiteNoise(16384, 3.0f, 73u);
    const auto inputRight = whiteNoise(inputLeft.size(), 2.0f, 79u);
    auto left = inputLeft, right = inputRight, steadyLeft = inputLeft, steadyRight = inputRight;

    // Off at sample 2048 (faded out by 4097), on again at 8192 (faded in by 10241).
    const int block = 512;
    // Each block of 512 goes straight to processStereo. At 2048 and 8192 the switch value is set
    // and applied with updateParameter before that block.
    for (int start = 0; start < static_cast<int>(left.size()); start += block)
    {
        if (start == 2048 || start == 8192)
        {
            switched->setParameter(0, start == 2048 ? 0.0f : 1.0f);
            switched->updateParameter(0);
        }
        switched->processStereo(left.data() + start, right.data() + start, block);
    }
    processStereo(*steady, steadyLeft, steadyRight);

    const size_t delay = static_cast<size_t>(switched->getDelay());
    // 23 is the 48 kHz window of 24 less one, the same lag the limited path has.
    ASSERT_EQ(delay, 23u);
    const auto check = [&](const std::vector<float>& out, const std::vector<float>& limited,
                           const std::vector<float>& input) {
        for (size_t n = delay; n < out.size(); ++n)
        {
            const float delayed = input[n - delay];
            // The fade-out ends at 4097, and its last effect appears 23 samples later at 4120.
            // From 4200 until the switch back at 8192, the output is the delayed input bit for
            // bit.
            if (n >= 4200 && n < 8192)
            {
                ASSERT_EQ(out[n], delayed) << "sample " << n;
            }
            else if (n >= 10300)
            {
                // The fade-in ends at 10241, plus 23 gives 10264. From 10300 on, the output equals
                // the steady limiter exactly, so the envelope kept tracking the input while off.
                ASSERT_EQ(out[n], limited[n]) << "sample " << n;
            }
            // Every sample, the fades included, must lie between the delayed input and the limited
            // output with 1e-6 slack. A crossfade of the two time-aligned signals meets this.
            ASSERT_GE(out[n], std::fmin(delayed, limited[n]) - 1e-6f) << "sample " << n;
            ASSERT_LE(out[n], std::fmax(delayed, limited[n]) + 1e-6f) << "sample " << n;
        }
    };
    check(left, steadyLeft, inputLeft);
    check(right, steadyRight, inputRight);
}
