/*
 * Tests NormalRandom's seeding, its uniform draws and its normal draws. The seed fixes the
 * sequence, the first uniform values are pinned to exact numbers, and the normal draws are checked
 * statistically over a large sample.
 */
#include "NormalRandom.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NormalRandom, SameSeedGivesTheSameSequence)
{
    NormalRandom a(1234);
    NormalRandom b(1234);
    NormalRandom c(1235);
    bool differs = false;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = a.normal();
        ASSERT_EQ(x, b.normal());
        // A different seed only has to differ at one of the 1000 draws for the test to pass.
        differs = differs || x != c.normal();
    }
    EXPECT_TRUE(differs);
}

TEST(NormalRandom, UniformSequenceIsFixedByTheCodeAlone)
{
    // Pure integer arithmetic up to the final scaling: these values hold on every platform.
    NormalRandom random(0);
    const double first = random.uniform();
    const double second = random.uniform();
    // Shifting right by 11 keeps the top 53 bits of the 64-bit word, and adding 0.5 before
    // dividing by 2^53 keeps the value strictly between 0 and 1.
    EXPECT_EQ(first, (static_cast<double>(0x99ec5f36cb75f2b4ull >> 11) + 0.5) / 9007199254740992.0);
    EXPECT_EQ(second, (static_cast<double>(0xbf6e1f784956452aull >> 11) + 0.5) / 9007199254740992.0);
}

TEST(NormalRandom, UniformStaysInsideTheOpenInterval)
{
    NormalRandom random(99);
    for (int i = 0; i < 100000; ++i)
    {
        const double u = random.uniform();
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(NormalRandom, NormalsHaveZeroMeanUnitVarianceAndNormalTails)
{
    NormalRandom random(5);
    const int count = 200000;
    double sum = 0.0;
    double sumSquares = 0.0;
    int beyondTwo = 0;
    for (int i = 0; i < count; ++i)
    {
        const double x = random.normal();
        sum += x;
        sumSquares += x * x;
        beyondTwo += std::abs(x) > 2.0 ? 1 : 0;
    }
    const double mean = sum / count;
    // With 200000 draws the standard error of the mean is about 0.0022, so 0.01 allows more than
    // four standard errors.
    EXPECT_NEAR(mean, 0.0, 0.01);
    EXPECT_NEAR(sumSquares / count - mean * mean, 1.0, 0.015);
    // P(|x| > 2) = 4.55 % for a standard normal.
    EXPECT_NEAR(static_cast<double>(beyondTwo) / count, 0.0455, 0.002);
}
