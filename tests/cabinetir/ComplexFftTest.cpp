/*
 * Checks ComplexFft three ways: against a direct O(n^2) transform, by applying inverse after
 * forward, and by trying sizes it must refuse. Inputs are random complex values from seeded
 * NormalRandom generators, so every run feeds the same data.
 */
#include "ComplexFft.h"

#include "NormalRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
std::vector<std::complex<double>> naiveDft(const std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    const double pi = 3.14159265358979323846;
    std::vector<std::complex<double>> result(n);
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < n; ++i)
        {
            // Reducing k*i modulo n keeps the angle within one turn, so large products at n = 512
            // cost no precision in the cosine and sine.
            const double angle = -2.0 * pi * static_cast<double>((k * i) % n) / static_cast<double>(n);
            result[k] += x[i] * std::complex<double>(std::cos(angle), std::sin(angle));
        }
    return result;
}
} // namespace

TEST(ComplexFft, ForwardMatchesTheDirectTransform)
{
    NormalRandom random(42);
    for (int n : {2, 4, 8, 64, 512})
    {
        std::vector<std::complex<double>> x(static_cast<size_t>(n));
        for (auto& v : x)
            v = {random.normal(), random.normal()};
        const auto expected = naiveDft(x);
        ComplexFft fft(n);
        fft.forward(x.data());
        // Rounding error grows with the transform size, so the allowed error scales with n, e.g.
        // 5.12e-7 at n = 512.
        for (int k = 0; k < n; ++k)
            ASSERT_LT(std::abs(x[static_cast<size_t>(k)] - expected[static_cast<size_t>(k)]), 1e-9 * n)
                << "size " << n << " bin " << k;
    }
}

TEST(ComplexFft, InverseUndoesForward)
{
    NormalRandom random(7);
    const int n = 4096;
    std::vector<std::complex<double>> x(n);
    for (auto& v : x)
        v = {random.normal(), random.normal()};
    auto y = x;
    ComplexFft fft(n);
    fft.forward(y.data());
    // The round trip matches within 1e-12 with no division by n here, so inverse applies the 1/n
    // scaling itself.
    fft.inverse(y.data());
    for (int i = 0; i < n; ++i)
        ASSERT_LT(std::abs(y[static_cast<size_t>(i)] - x[static_cast<size_t>(i)]), 1e-12);
}

TEST(ComplexFft, RejectsSizesThatAreNotPowersOfTwo)
{
    // Size 1 is refused along with 0 and 48, so the smallest size these cases accept is 2.
    EXPECT_THROW(ComplexFft(0), std::invalid_argument);
    EXPECT_THROW(ComplexFft(1), std::invalid_argument);
    EXPECT_THROW(ComplexFft(48), std::invalid_argument);
}
