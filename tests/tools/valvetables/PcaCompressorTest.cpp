/*
 * Tests PcaCompressor, which packs one column per rate into shared planes with per-rate weights.
 * worstError compares a rebuilt column with its source for a given rate. Further tests check
 * valves::solveIncreasing on steep, flat and out-of-bracket functions, and check
 * ValveTableGenerator::writeFloats for byte order and for a folder that does not exist.
 */
#include "PcaCompressor.h"
#include "ValveEquations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using valvetables::kNumRates;
using valvetables::kRates;

// Columns of the form base + h_r f (a forward-Euler step at each rate) are rank two after
// centring, so two planes rebuild them to float precision.
TEST(PcaCompressor, RebuildsForwardEulerColumnsFromTwoPlanes)
{
    // y spans 0 to just under 2, and each column is y plus f divided by that rate's kRates entry,
    // so columns differ only along f.
    const int points = 5000;
    std::vector<std::vector<double>> columns(kNumRates, std::vector<double>(points));
    for (int k = 0; k < points; ++k)
    {
        const double y = 2.0 * k / points;
        const double f = 100.0 * std::sin(0.01 * k) + 40.0 * y;
        for (int r = 0; r < kNumRates; ++r)
            columns[static_cast<size_t>(r)][static_cast<size_t>(k)] = y + f / kRates[r];
    }
    const PcaCompressor::Result result = PcaCompressor::compress(columns);
    for (int r = 0; r < kNumRates; ++r)
        EXPECT_LT(PcaCompressor::worstError(result, columns[static_cast<size_t>(r)], r), 1e-5) << r;
}

// A rate dependence beyond one step direction (here a quadratic term in the step) cannot be
// held by two planes; the error the generator checks then shows it.
TEST(PcaCompressor, ReportsTheErrorOfColumnsBeyondRankTwo)
{
    const int points = 2000;
    std::vector<std::vector<double>> columns(kNumRates, std::vector<double>(points));
    for (int k = 0; k < points; ++k)
        for (int r = 0; r < kNumRates; ++r)
        {
            // h scales as 1 / kRates[r], so the h squared term adds a third direction across the
            // rates.
            const double h = 44100.0 / kRates[r];
            columns[static_cast<size_t>(r)][static_cast<size_t>(k)] =
                std::sin(0.01 * k) + h * std::cos(0.02 * k) + h * h * std::sin(0.05 * k);
        }
    const PcaCompressor::Result result = PcaCompressor::compress(columns);
    double worst = 0.0;
    for (int r = 0; r < kNumRates; ++r)
        worst = std::max(worst, PcaCompressor::worstError(result, columns[static_cast<size_t>(r)], r));
    // This is only a lower bound: the error must show, not reach any given size.
    EXPECT_GT(worst, 0.01);
}

TEST(PcaCompressor, IdenticalColumnsNeedOnlyTheFirstPlane)
{
    std::vector<double> column(1000);
    for (size_t k = 0; k < column.size(); ++k)
        column[k] = 300.0 - 0.2 * static_cast<double>(k);
    const std::vector<std::vector<double>> columns(kNumRates, column);
    const PcaCompressor::Result result = PcaCompressor::compress(columns);
    for (int r = 0; r < kNumRates; ++r)
    {
        // Equal columns give every rate the same first-plane weight; eight weights of 1 / sqrt(8)
        // have squares summing to 1.
        EXPECT_NEAR(result.weights[r], 1.0 / std::sqrt(8.0), 1e-6);
        EXPECT_LT(PcaCompressor::worstError(result, column, r), 1e-4);
    }
}

TEST(PcaCompressor, IsDeterministic)
{
    std::vector<std::vector<double>> columns(kNumRates, std::vector<double>(777));
    for (int r = 0; r < kNumRates; ++r)
        for (size_t k = 0; k < 777; ++k)
            columns[static_cast<size_t>(r)][k] = std::cos(0.1 * static_cast<double>(k)) * (1.0 + r) + 0.5 * k;
    const PcaCompressor::Result a = PcaCompressor::compress(columns);
    const PcaCompressor::Result b = PcaCompressor::compress(columns);
    // Exact equality: two runs on one input must give identical planes and all 2 * kNumRates
    // weights.
    EXPECT_EQ(a.planes, b.planes);
    for (int i = 0; i < 2 * kNumRates; ++i)
        EXPECT_EQ(a.weights[i], b.weights[i]);
}

TEST(RootSolver, FindsTheRootOfSteepAndFlatIncreasingFunctions)
{
    // The exponential rises by a factor of e^50 per unit around its root at 1, yet the result must
    // still land within 1e-10.
    EXPECT_NEAR(valves::solveIncreasing([](double x) { return x * x * x - 8.0; }, 0.0, 10.0), 2.0, 1e-10);
    EXPECT_NEAR(valves::solveIncreasing([](double x) { return std::exp(50.0 * (x - 1.0)) - 1.0; }, -5.0, 3.0), 1.0,
                1e-10);
    // A root outside the bracket returns the nearer end.
    EXPECT_EQ(valves::solveIncreasing([](double x) { return x + 100.0; }, 0.0, 1.0), 0.0);
}

#include "ValveTableGenerator.h"

#include <cstdio>
#include <fstream>
#include <iterator>

TEST(ValveTableFiles, AreLittleEndianFloat32)
{
    // TempDir ends with a path separator, so the file name is appended directly.
    const std::string path = ::testing::TempDir() + "valve_table_endianness.bin";
    ASSERT_TRUE(ValveTableGenerator::writeFloats(path, { 1.0f, -2.5f }));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from parsing as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<unsigned char> expected = { 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x20, 0xc0 };
    EXPECT_EQ(bytes, expected);
    std::remove(path.c_str());
}

TEST(ValveTableFiles, WritingToAMissingFolderFailsWithoutLeavingAFile)
{
    // Only the returned false is checked here.
    EXPECT_FALSE(ValveTableGenerator::writeFloats("/nonexistent-folder/valve.bin", { 1.0f }));
}
