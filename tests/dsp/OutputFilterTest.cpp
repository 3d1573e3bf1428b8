/*
 * Checks the output filter, a high-pass and a low-pass section whose knob values map onto cutoff
 * frequencies. Parameter laws are read back through getters. Corner and transparency cases measure
 * the gain of a steady sine through an activated filter. Stability, non-finite input, silence and
 * mono cases run noise through it and compare with fixed bounds or a reference instance. A running
 * filter picks up a cutoff changed through setParameter followed by updateParameter.
 */
#include "OutputFilter.h"

#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <memory>

using namespace moduletest;

namespace
{
// Activated at the given rate with the listed knob values; the other knobs keep their defaults.
std::unique_ptr<OutputFilter> activeFilter(float rate, std::initializer_list<std::pair<int, float>> values = {})
{
    auto filter = std::make_unique<OutputFilter>();
    activate(*filter, rate, values);
    return filter;
}

// Gain in dB of the active filter for a steady sine, after its transient has died away.
double measuredGainDb(OutputFilter& filter, double frequency, float rate)
{
    // Two seconds of sine go through both channels. The first quarter, half a second, is skipped
    // as transient, and the remaining amplitude is taken relative to 0.5 and converted to dB.
    const size_t length = static_cast<size_t>(2 * rate);
    auto left = sine(length, frequency, rate);
    auto right = left;
    processStereo(filter, left, right);
    const size_t settled = length / 4;
    return decibels(sineAmplitude(left, settled, frequency, rate) / 0.5);
}
} // namespace

struct CutoffLawCase
{
    int parameter;
    float value;
    float hertz;
};

std::ostream& operator<<(std::ostream& os, const CutoffLawCase& c) { return os << (c.parameter == OutputFilter::highpassParameter ? "high-pass " : "low-pass ") << c.value; }

class OutputFilterCutoffLaw : public ::testing::TestWithParam<CutoffLawCase>
{
};

TEST_P(OutputFilterCutoffLaw, KnobValuesMapOntoTheirCutoffs)
{
    const CutoffLawCase c = GetParam();
    OutputFilter filter;
    filter.setParameter(c.parameter, c.value);
    const float hertz = c.parameter == OutputFilter::highpassParameter ? filter.getHighpassFrequency()
                                                                       : filter.getLowpassFrequency();
    EXPECT_NEAR(hertz, c.hertz, c.hertz * 1e-5f);
}

// The ends give 5 Hz to 1 kHz for the high-pass and 1 kHz to 20 kHz for the low-pass. Midpoints
// are 104.5 and 2900 Hz, checked at 1e-5 relative.
INSTANTIATE_TEST_SUITE_P(
    Points, OutputFilterCutoffLaw,
    ::testing::Values(CutoffLawCase { OutputFilter::highpassParameter, 0.0f, 5.0f },
                      CutoffLawCase { OutputFilter::highpassParameter, 0.5f, 104.5f },
                      CutoffLawCase { OutputFilter::highpassParameter, 1.0f, 1000.0f },
                      CutoffLawCase { OutputFilter::lowpassParameter, 0.0f, 1000.0f },
                      CutoffLawCase { OutputFilter::lowpassParameter, 0.5f, 2900.0f },
                      CutoffLawCase { OutputFilter::lowpassParameter, 1.0f, 20000.0f },
                      // Values outside 0..1 (from a preset) are held at the ends of the range.
                      CutoffLawCase { OutputFilter::lowpassParameter, 3.0f, 20000.0f },
                      CutoffLawCase { OutputFilter::highpassParameter, -2.0f, 5.0f }));

struct CornerCase
{
    float rate;
    int parameter;
    float value;
    double cornerHz;  // where the section must measure -3.01 dB
};

std::ostream& operator<<(std::ostream& os, const CornerCase& c) { return os << c.cornerHz << " Hz at " << c.rate; }

class OutputFilterCorner : public ::testing::TestWithParam<CornerCase>
{
};

// Below 40816 Hz the top of the low-pass range lies above 0.49 x the rate, where the section
// is held; there the corner sits at the held frequency.
TEST_P(OutputFilterCorner, CornerFrequencyMeasuresMinus3Decibels)
{
    const CornerCase c = GetParam();
    auto filter = activeFilter(c.rate, { { c.parameter, c.value } });
    // Within 0.02 dB of -3.0103, the gain of a first-order section at its corner.
    EXPECT_NEAR(measuredGainDb(*filter, c.cornerHz, c.rate), -3.0103, 0.02);
}

// At 32000 and 22050 Hz the top low-pass value would ask for 20 kHz, above 0.49 x rate. The corner
// is therefore measured at 15680 and 10804.5 Hz; 20000/0.49 ≈ 40816 Hz is the rate below which
// this applies.
INSTANTIATE_TEST_SUITE_P(
    Corners, OutputFilterCorner,
    ::testing::Values(CornerCase { 44100.0f, OutputFilter::highpassParameter, 0.5f, 104.5 },
                      CornerCase { 48000.0f, OutputFilter::highpassParameter, 0.0f, 5.0 },
                      CornerCase { 96000.0f, OutputFilter::highpassParameter, 1.0f, 1000.0 },
                      CornerCase { 44100.0f, OutputFilter::lowpassParameter, 0.5f, 2900.0 },
                      CornerCase { 44100.0f, OutputFilter::lowpassParameter, 1.0f, 20000.0 },
                      CornerCase { 192000.0f, OutputFilter::lowpassParameter, 1.0f, 20000.0 },
                      CornerCase { 32000.0f, OutputFilter::lowpassParameter, 1.0f, 0.49 * 32000.0 },
                      CornerCase { 22050.0f, OutputFilter::lowpassParameter, 1.0f, 0.49 * 22050.0 }));

TEST(OutputFilter, CutoffChangedWhileRunningTakesEffectAtTheNextBlock)
{
    auto filter = activeFilter(44100.0f);
    // The filter is activated with defaults and then changed while running; it must still measure
    // the 2900 Hz corner that activation with 0.5 gives.
    filter->setParameter(OutputFilter::lowpassParameter, 0.5f);
    filter->updateParameter(OutputFilter::lowpassParameter);
    EXPECT_NEAR(measuredGainDb(*filter, 2900.0, 44100.0f), -3.0103, 0.02);
}

struct TransparencyCase
{
    float rate;
    double frequency;
};

std::ostream& operator<<(std::ostream& os, const TransparencyCase& c) { return os << c.frequency << " Hz at " << c.rate; }

class OutputFilterDefaults : public ::testing::TestWithParam<TransparencyCase>
{
};

TEST_P(OutputFilterDefaults, DefaultSettingsAreTransparentAcrossTheGuitarBand)
{
    const TransparencyCase c = GetParam();
    auto filter = activeFilter(c.rate);
    // With default knobs, gain at each case must stay within 0.1 dB of unity.
    EXPECT_LT(std::fabs(measuredGainDb(*filter, c.frequency, c.rate)), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Band, OutputFilterDefaults,
                         ::testing::Values(TransparencyCase { 44100.0f, 100.0 }, TransparencyCase { 44100.0f, 1000.0 },
                                           TransparencyCase { 44100.0f, 5000.0 }, TransparencyCase { 48000.0f, 1000.0 },
                                           TransparencyCase { 96000.0f, 1000.0 }));

struct StabilityCase
{
    float rate;
    float lowpassValue;
    bool changedWhileRunning;  // through setParameter/updateParameter instead of activation
};

std::ostream& operator<<(std::ostream& os, const StabilityCase& c) { return os << "low-pass " << c.lowpassValue << " at " << c.rate << (c.changedWhileRunning ? " while running" : ""); }

class OutputFilterStability : public ::testing::TestWithParam<StabilityCase>
{
};

// The top of the low-pass range is above half of these rates; without the hold below 0.49 x
// the rate the section runs away to infinity within a few hundred samples.
TEST_P(OutputFilterStability, TenSecondsOfNoiseStayFiniteAndBounded)
{
    const StabilityCase c = GetParam();
    // Running cases start from 0.5, so the high setting arrives through updateParameter rather
    // than activation. 7.5 lies beyond the knob range, and like 3.0 in the law cases it must be
    // held at the top.
    auto filter = activeFilter(c.rate, { { OutputFilter::lowpassParameter, c.changedWhileRunning ? 0.5f : c.lowpassValue } });
    if (c.changedWhileRunning)
    {
        filter->setParameter(OutputFilter::lowpassParameter, c.lowpassValue);
        filter->updateParameter(OutputFilter::lowpassParameter);
    }
    const size_t length = static_cast<size_t>(10 * c.rate);
    auto left = whiteNoise(length, 1.0f, 1u);
    auto right = whiteNoise(length, 1.0f, 2u);
    processStereo(*filter, left, right);

    float peak = 0.0f;
    for (size_t n = 0; n < length; ++n)
    {
        // ASSERT stops at the first non-finite sample and names it.
        ASSERT_TRUE(std::isfinite(left[n]) && std::isfinite(right[n])) << "sample " << n;
        peak = std::fmax(peak, std::fmax(std::fabs(left[n]), std::fabs(right[n])));
    }
    // Two one-pole sections cannot more than quadruple a full-scale input.
    EXPECT_LT(peak, 4.0f);
}

// Every rate here is below 40816 Hz, where the top low-pass setting exceeds 0.49 x rate.
INSTANTIATE_TEST_SUITE_P(LowRates, OutputFilterStability,
                         ::testing::Values(StabilityCase { 22050.0f, 1.0f, false }, StabilityCase { 32000.0f, 1.0f, false },
                                           StabilityCase { 22050.0f, 1.0f, true }, StabilityCase { 32000.0f, 1.0f, true },
                                           StabilityCase { 22050.0f, 7.5f, true }, StabilityCase { 8000.0f, 1.0f, false }));

// A section fed a NaN keeps it in its state for good; the filter must recover at once.
TEST(OutputFilter, NonFiniteInputSamplesDoNotLatch)
{
    auto filter = activeFilter(44100.0f, { { OutputFilter::lowpassParameter, 0.7f } });
    auto reference = activeFilter(44100.0f, { { OutputFilter::lowpassParameter, 0.7f } });
    auto left = whiteNoise(4096, 0.5f, 3u);
    auto right = whiteNoise(4096, 0.5f, 4u);
    auto cleanLeft = left;
    auto cleanRight = right;
    // A NaN and both infinities are each zeroed in the clean copy. Equal outputs mean each is
    // treated as silence and none stays in either section's state.
    left[100] = std::numeric_limits<float>::quiet_NaN();
    right[700] = std::numeric_limits<float>::infinity();
    left[900] = -std::numeric_limits<float>::infinity();
    cleanLeft[100] = 0.0f;
    cleanRight[700] = 0.0f;
    cleanLeft[900] = 0.0f;

    processStereo(*filter, left, right);
    processStereo(*reference, cleanLeft, cleanRight);
    EXPECT_EQ(left, cleanLeft);
    EXPECT_EQ(right, cleanRight);
}

TEST(OutputFilter, SilenceAfterASignalLeavesNoDenormalOutput)
{
    auto filter = activeFilter(44100.0f);
    auto left = whiteNoise(44100, 1.0f, 5u);
    // One second of noise is followed by eleven seconds of zeros. Every sample of both channels is
    // classified; the count must be 0, and the tail must fall below 1e-30.
    left.resize(44100 * 12, 0.0f);
    auto right = left;
    processStereo(*filter, left, right);

    size_t subnormals = 0;
    for (size_t n = 0; n < left.size(); ++n)
        subnormals += (std::fpclassify(left[n]) == FP_SUBNORMAL) + (std::fpclassify(right[n]) == FP_SUBNORMAL);
    EXPECT_EQ(subnormals, 0u);
    EXPECT_LT(std::fabs(left.back()), 1e-30f);
}

TEST(OutputFilter, MonoFiltersLikeTheLeftChannelOfStereo)
{
    // Both sections use non-default values, so mono and stereo are compared through both. The
    // stereo left output must equal mono bit for bit, whatever the right channel holds.
    auto stereo = activeFilter(48000.0f, { { OutputFilter::highpassParameter, 0.6f }, { OutputFilter::lowpassParameter, 0.4f } });
    auto mono = activeFilter(48000.0f, { { OutputFilter::highpassParameter, 0.6f }, { OutputFilter::lowpassParameter, 0.4f } });
    auto left = whiteNoise(8192, 0.5f, 6u);
    auto right = whiteNoise(8192, 0.5f, 7u);
    auto single = left;
    processStereo(*stereo, left, right);
    processMono(*mono, single);
    EXPECT_EQ(left, single);
}
