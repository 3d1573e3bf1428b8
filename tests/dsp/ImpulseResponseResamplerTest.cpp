/*
 * Checks the impulse-response resampler against a reference built from AntiAliasIir and a
 * hand-written interpolator: lowering the rate filters at the source rate and then keeps every
 * second sample, raising it interpolates with a four-point Lagrange stencil and then filters at
 * the target rate, and equal rates only filter. In each case shown the filter is set up from the
 * higher of the two rates.
 */
#include "ImpulseResponseResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Random values under an exp(-i/300) envelope, so late samples are small.
std::vector<double> randomResponse(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = dist(rng) * std::exp(-static_cast<double>(i) / 300.0);
    return x;
}

std::vector<double> filtered(std::vector<double> x, float filterRate)
{
    AntiAliasIir filter;
    filter.setFilterRate(filterRate);
    filter.chooseCoefficients();
    for (auto& v : x)
        filter.processSample(&v);
    return x;
}

// Lagrange interpolation through the nodes 0..3 (samples i..i+3) at f, written generically.
double lagrange(const std::vector<double>& x, long i, double f)
{
    double sum = 0.0;
    // Nodes sit at samples i..i+3 and f lies in [0, 1), so the point falls between the first two
    // nodes; indices past the end read 0.
    for (int m = 0; m < 4; ++m)
    {
        const long index = i + m;
        const double value = index < static_cast<long>(x.size()) ? x[static_cast<size_t>(index)] : 0.0;
        double weight = 1.0;
        for (int k = 0; k < 4; ++k)
            if (k != m)
                weight *= (f - k) / static_cast<double>(m - k);
        sum += weight * value;
    }
    return sum;
}
}

TEST(ImpulseResponseResampler, HalvingTheRateFiltersAtTheSourceRateThenTakesEverySecondSample)
{
    // The filter runs at the higher rate, 96 kHz, so it cuts at 20 kHz below the new Nyquist.
    const auto input = randomResponse(8192, 1u);
    ImpulseResponseResampler resampler(input.data(), 8192, 96000, 48000);
    ASSERT_EQ(resampler.getOutputLength(), 4096);
    const double* out = resampler.process();
    const auto expected = filtered(input, 96000.0f);
    // Decimation takes the even indices of the filtered signal unchanged, so outputs compare bit
    // for bit.
    for (int j = 0; j < 4096; ++j)
        ASSERT_EQ(out[j], expected[static_cast<size_t>(2 * j)]) << j;
}

TEST(ImpulseResponseResampler, RaisingTheRateInterpolatesThenFiltersAtTheTargetRate)
{
    const auto input = randomResponse(1000, 2u);
    ImpulseResponseResampler resampler(input.data(), 1000, 44100, 96000);
    // 1000 × 96000 / 44100 ≈ 2176.9 and the expected length is 2176; the step 44100 / 96000 =
    // 0.459375 walks the source.
    ASSERT_EQ(resampler.getOutputLength(), 2176);
    const double* out = resampler.process();

    std::vector<double> interpolated(2176);
    const double step = 44100.0 / 96000.0;
    for (size_t j = 0; j < interpolated.size(); ++j)
    {
        const double p = static_cast<double>(j) * step;
        const long i = static_cast<long>(std::floor(p));
        interpolated[j] = lagrange(input, i, p - static_cast<double>(i));
    }
    const auto expected = filtered(interpolated, 96000.0f);
    for (size_t j = 0; j < expected.size(); ++j)
        ASSERT_NEAR(out[j], expected[j], 1e-12) << j;
}

TEST(ImpulseResponseResampler, EqualRatesStillLowPassAtTheirDesignRate)
{
    const auto input = randomResponse(500, 3u);
    ImpulseResponseResampler resampler(input.data(), 500, 44100, 44100);
    ASSERT_EQ(resampler.getOutputLength(), 500);
    const double* out = resampler.process();
    const auto expected = filtered(input, 44100.0f);
    for (size_t j = 0; j < expected.size(); ++j)
        ASSERT_EQ(out[j], expected[j]) << j;
}

TEST(ImpulseResponseResampler, LastOutputsInterpolateWithZerosPastTheEnd)
{
    // The stencil reads the sample at i and the three after it; near the end those read 0.
    const std::vector<double> ones(16, 1.0);
    ImpulseResponseResampler resampler(ones.data(), 16, 48000, 96000);
    ASSERT_EQ(resampler.getOutputLength(), 32);
    const double* out = resampler.process();
    // Until the stencil reaches past sample 15 the result equals that of a longer source.
    std::vector<double> longer(32, 1.0);
    ImpulseResponseResampler reference(longer.data(), 32, 48000, 96000);
    const double* ref = reference.process();
    // At step 0.5, output j reads sample j/2 rounded down and the three after it; from j = 26 that
    // reaches index 16, past the last, and the filter only looks back, so earlier outputs match
    // while out[31] differs.
    for (int j = 0; j < 26; ++j)
        EXPECT_EQ(out[j], ref[j]) << j;
    EXPECT_NE(out[31], ref[31]);
}
