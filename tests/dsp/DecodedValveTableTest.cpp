/*
 * Tests DecodedValveTable::acquire, which rebuilds two tables from two planes each using per-rate
 * weights and means, and returns them interleaved. The same tables at the same rate share one
 * decoded buffer. A missing plane set or an out-of-range rate gives null.
 */
#include "DecodedValveTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A 2 x 3 grid: plane 0 then plane 1 for each set, weights per rate (plane 0, then plane 1).
struct SmallSets
{
    std::vector<float> planesA { 1, 2, 3, 4, 5, 6, 0.5f, 0.25f, 0.125f, 1, 2, 4 };
    std::vector<float> planesB { -1, 0, 1, 2, 3, 4, 1, 1, 1, 0, 0, 0 };
    // Eight rates: the weight for plane 0 sits at index rate and the weight for plane 1 at index
    // rate + 8.
    float weights[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    float means[8] = { 0, 10, 20, 30, 40, 50, 60, 70 };
    PcaTableSet a() const { return { planesA.data(), weights, means }; }
    PcaTableSet b() const { return { planesB.data(), weights, means }; }
};
} // namespace

TEST(DecodedValveTable, HoldsEachPointOfBothSetsSideBySideAtTheRate)
{
    const SmallSets s;
    const int rate = 2;
    const auto decoded = DecodedValveTable::acquire(s.a(), s.b(), 6, rate);
    ASSERT_NE(decoded, nullptr);
    for (int k = 0; k < 6; ++k)
    {
        // For rate 2 and k 0, a is 3 * 1 + 0.5 * 0.5 + 20 = 23.25, and b is 3 * -1 + 0.5 * 1 + 20
        // = 17.5.
        const float a = s.weights[rate] * s.planesA[k] + s.weights[rate + 8] * s.planesA[6 + k] + s.means[rate];
        const float b = s.weights[rate] * s.planesB[k] + s.weights[rate + 8] * s.planesB[6 + k] + s.means[rate];
        EXPECT_EQ(decoded[2 * k], a) << k;
        EXPECT_EQ(decoded[2 * k + 1], b) << k;
    }
}

TEST(DecodedValveTable, IsSharedByReadersOfTheSameTableAndRateOnly)
{
    const SmallSets s;
    const auto first = DecodedValveTable::acquire(s.a(), s.b(), 6, 1);
    const auto second = DecodedValveTable::acquire(s.a(), s.b(), 6, 1);
    const auto otherRate = DecodedValveTable::acquire(s.a(), s.b(), 6, 5);
    const auto swapped = DecodedValveTable::acquire(s.b(), s.a(), 6, 1);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(first.get(), otherRate.get());
    // Order matters: passing the two sets the other way round gives a separate buffer.
    EXPECT_NE(first.get(), swapped.get());
    // At k 0, rate 1 gives 2 + 0.25 + 10 = 12.25 and rate 5 gives 6 + 0.25 + 50 = 56.25.
    EXPECT_NE(first[0], otherRate[0]);
}

TEST(DecodedValveTable, IsNullWithoutPlanesOrForAnUnlistedRate)
{
    const SmallSets s;
    // {} leaves the planes null.
    EXPECT_EQ(DecodedValveTable::acquire({}, s.b(), 6, 0), nullptr);
    EXPECT_EQ(DecodedValveTable::acquire(s.a(), s.b(), 6, -1), nullptr);
    // Rates run from 0 to 7, matching the eight means, so -1 and 8 are refused.
    EXPECT_EQ(DecodedValveTable::acquire(s.a(), s.b(), 6, 8), nullptr);
}
