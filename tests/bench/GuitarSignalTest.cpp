/*
 * Tests the synthetic guitar signal: the same seed gives identical output and another seed a
 * different one, the length equals rate times duration, and the peak is exactly 0.5. They also
 * check that no whole second is silent and that the first note decays before anything new starts.
 */
#include "GuitarSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// RMS over the half-open range [begin, end), accumulated in double; callers pass end > begin.
float rms(const std::vector<float>& s, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}
}

TEST(GuitarSignal, SameSeedGivesTheSameSignalAndAnotherSeedAnother)
{
    const auto a = GuitarSignal::synthesise(48000.0, 3.0, 1);
    const auto b = GuitarSignal::synthesise(48000.0, 3.0, 1);
    const auto c = GuitarSignal::synthesise(48000.0, 3.0, 2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(GuitarSignal, HasTheRequestedLengthAndPlayingLevel)
{
    const auto s = GuitarSignal::synthesise(48000.0, 30.0);
    ASSERT_EQ(s.size(), 48000u * 30u);
    float peak = 0.0f;
    for (float x : s)
    {
        ASSERT_TRUE(std::isfinite(x));
        peak = std::max(peak, std::fabs(x));
    }
    // An exact float comparison: the signal's peak is normalised to 0.5.
    EXPECT_FLOAT_EQ(peak, 0.5f);
    // Notes all through: no second of the signal is silent.
    for (size_t second = 0; second + 1 < 30; ++second)
        EXPECT_GT(rms(s, second * 48000, (second + 1) * 48000), 0.005f) << second;
}

TEST(GuitarSignal, PluckedNotesDecay)
{
    // The first note or strum starts at 50 ms and nothing new starts for at least 125 ms.
    const auto s = GuitarSignal::synthesise(48000.0, 3.0, 3);
    // At 48 kHz, 2400 samples are 50 ms: the early window covers 50–75 ms and the later one
    // 150–175 ms, both before anything new starts.
    const float early = rms(s, 2400, 2400 + 1200);
    const float later = rms(s, 2400 + 4800, 2400 + 6000);
    EXPECT_GT(early, later);
}
