/*
 * Pins two helpers by table: roundToNearestInt, which sends halves upward (2.5 to 3, -2.5 to -2,
 * -0.5 to 0) and keeps NaN, infinite and huge inputs at defined integers, and rampLengthForRate,
 * which picks a power-of-two length by sample-rate band.
 */
#include "DspMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct RoundCase
{
    float in;
    int out;
};

TEST(RoundToNearestInt, RoundsHalvesTowardsPositiveInfinity)
{
    const RoundCase cases[] = {
        { 2.5f, 3 }, { 2.4999f, 2 }, { -0.5f, 0 }, { -2.5f, -2 }, { -2.6f, -3 },
        { 0.5f, 1 }, { 0.0f, 0 },    { 0.49f, 0 }, { 11.0f, 11 }, { -1.0f, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundToNearestInt(c.in), c.out) << "input " << c.in;
}

TEST(RoundToNearestInt, NonFiniteAndHugeInputsStayDefined)
{
    EXPECT_EQ(roundToNearestInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_GT(roundToNearestInt(std::numeric_limits<float>::infinity()), 2000000000);
    EXPECT_LT(roundToNearestInt(-std::numeric_limits<float>::infinity()), -2000000000);
    EXPECT_GT(roundToNearestInt(1e30f), 2000000000);
}

struct RampCase
{
    float rate;
    int length;
};

TEST(RampLengthForRate, BandEdges)
{
    // The bands switch at 34050, 68000 and 136000: below the first gives 1024, each band above
    // doubles it, and NaN lands in the top band, 8192.
    const RampCase cases[] = {
        { 22050.0f, 1024 }, { 34049.0f, 1024 },  { 34050.0f, 2048 },  { 44100.0f, 2048 },
        { 48000.0f, 2048 }, { 67999.0f, 2048 },  { 68000.0f, 4096 },  { 96000.0f, 4096 },
        { 135999.0f, 4096 }, { 136000.0f, 8192 }, { 192000.0f, 8192 },
        { std::numeric_limits<float>::quiet_NaN(), 8192 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(rampLengthForRate(c.rate), c.length) << "rate " << c.rate;
}
}  // namespace
