/*
 * Checks skewBase81 at five knob positions against values equal to (81^v − 1) / 80. For example,
 * 0.75 gives (27 − 1) / 80 = 0.325, and both ends map onto themselves.
 */
#include "SkewBase81.h"

#include <gtest/gtest.h>

#include <ostream>

struct SkewCase
{
    float value;
    float expected;
};

// Prints only the knob position, which is enough to name the failing case in a gtest message.
std::ostream& operator<<(std::ostream& os, const SkewCase& c) { return os << "v=" << c.value; }

class SkewBase81Law : public ::testing::TestWithParam<SkewCase>
{
};

// 81 has exact quarter powers (3, 9, 27), so these points are known exactly.
TEST_P(SkewBase81Law, MapsKnobPositionsOntoTheExponentialCurve)
{
    const SkewCase c = GetParam();
    EXPECT_NEAR(skewBase81(c.value), c.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Points, SkewBase81Law,
                         ::testing::Values(SkewCase { 0.0f, 0.0f }, SkewCase { 0.25f, 0.025f }, SkewCase { 0.5f, 0.1f },
                                           SkewCase { 0.75f, 0.325f }, SkewCase { 1.0f, 1.0f }));
