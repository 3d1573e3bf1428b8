/*
 * Pins down potTaper and clampControl. potTaper maps a control position through a law set by a
 * base, and clampControl confines a value to [0, 1]. potTaper must give exactly 0 and 1 at the
 * ends, and at 0.5 the value (base^x − 1)/(base − 1) takes there. It must also never fall over
 * 1000 steps. The clampControl check covers NaN and infinity.
 */
#include "PotTaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PotTaper, IsZeroAtZeroAndExactlyOneAtOneForEveryBase)
{
    for (float base : { 5.445f, 9.0f, 32.0f, 81.0f })
    {
        EXPECT_EQ(potTaper(0.0f, base), 0.0f) << base;
        EXPECT_EQ(potTaper(1.0f, base), 1.0f) << base;
    }
}

TEST(PotTaper, MidpointFollowsTheLawOfEachBase)
{
    struct Case
    {
        float base;
        float expected;  // (sqrt(base) - 1) / (base - 1)
    };
    // For example, base 9 gives (3 − 1)/(9 − 1) = 0.25, and base 81 gives (9 − 1)/80 = 0.1.
    for (const Case& c : { Case { 5.445f, 0.2999893f }, Case { 9.0f, 0.25f },
                           Case { 32.0f, 0.1502211f }, Case { 81.0f, 0.1f } })
        EXPECT_NEAR(potTaper(0.5f, c.base), c.expected, 2e-7f) << c.base;
}

TEST(PotTaper, RisesMonotonicallyOverTheControlRange)
{
    for (float base : { 5.445f, 9.0f, 32.0f, 81.0f })
    {
        float previous = 0.0f;
        for (int i = 1; i <= 1000; ++i)
        {
            const float value = potTaper(static_cast<float>(i) / 1000.0f, base);
            EXPECT_GE(value, previous) << base << " at " << i;
            previous = value;
        }
    }
}

TEST(ClampControl, KeepsValuesInsideTheControlRange)
{
    EXPECT_EQ(clampControl(0.25f), 0.25f);
    EXPECT_EQ(clampControl(-0.5f), 0.0f);
    EXPECT_EQ(clampControl(1.5f), 1.0f);
    // NaN fails every comparison, so this pins that it lands on the bottom of the range rather
    // than passing through.
    EXPECT_EQ(clampControl(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(clampControl(std::numeric_limits<float>::infinity()), 1.0f);
}
