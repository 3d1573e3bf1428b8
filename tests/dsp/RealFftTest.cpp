/*
 * Checks RealFft in its packed layout: out[0] and out[n/2] hold the real DC and Nyquist bins, and
 * for 1 ≤ k < n/2, out[k] holds Re X[k] and out[n/2 + k] holds Im X[k]. For n = 8 that is Re0,
 * Re1, Re2, Re3, Re4, Im1, Im2, Im3. The forward transform is compared with a naive
 * double-precision DFT, and the unscaled inverse with a naive synthesis. The tests also check that
 * rescale divides by n, that neither direction alters its input, and that forwardZeroPadded reads
 * only the lower half.
 */
#include "RealFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// A fixed seed per size makes every run reproducible.
std::vector<float> randomSignal(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(static_cast<size_t>(n));
    for (auto& v : x)
        v = dist(rng);
    return x;
}

// Naive DFT in double, in the packed layout.
std::vector<double> naiveSpectrum(const std::vector<float>& x)
{
    const int n = static_cast<int>(x.size());
    const double pi = 3.14159265358979323846;
    std::vector<double> out(static_cast<size_t>(n), 0.0);
    for (int k = 0; k <= n / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        for (int t = 0; t < n; ++t)
        {
            // k·t is reduced mod n before scaling, since the exponential is periodic in k·t with
            // period n. Small angles keep cos and sin accurate.
            const double a = -2.0 * pi * static_cast<double>((static_cast<long long>(k) * t) % n) / n;
            re += x[static_cast<size_t>(t)] * std::cos(a);
            im += x[static_cast<size_t>(t)] * std::sin(a);
        }
        // For real input, the imaginary parts at DC and Nyquist are zero, so only the real parts
        // are stored.
        if (k == 0 || k == n / 2)
        {
            out[static_cast<size_t>(k)] = re;
        }
        else
        {
            out[static_cast<size_t>(k)] = re;
            out[static_cast<size_t>(n / 2 + k)] = im;
        }
    }
    return out;
}

class RealFftSizes : public ::testing::TestWithParam<int>
{
};
}

TEST_P(RealFftSizes, ForwardMatchesNaiveDftInPackedLayout)
{
    const int n = GetParam();
    const auto x = randomSignal(n, 11u + static_cast<unsigned>(n));
    const auto original = x;
    RealFft fft(n);
    std::vector<float> spectrum(static_cast<size_t>(n));
    fft.forward(x.data(), spectrum.data());
    const auto expected = naiveSpectrum(x);

    // Rounding error grows with the number of terms summed, hence a tolerance proportional to n.
    const double tolerance = 2e-6 * n;
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(spectrum[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], tolerance) << "element " << i;
    EXPECT_EQ(x, original);
}

TEST_P(RealFftSizes, InverseIsUnscaledAndRescaleUndoesIt)
{
    const int n = GetParam();
    const auto x = randomSignal(n, 5u + static_cast<unsigned>(n));
    RealFft fft(n);
    std::vector<float> spectrum(static_cast<size_t>(n)), back(static_cast<size_t>(n));
    fft.forward(x.data(), spectrum.data());
    const auto spectrumCopy = spectrum;
    fft.inverse(spectrum.data(), back.data());
    EXPECT_EQ(spectrum, spectrumCopy);

    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(back[static_cast<size_t>(i)], n * x[static_cast<size_t>(i)], 1e-5 * n) << "sample " << i;
    fft.rescale(back.data());
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(back[static_cast<size_t>(i)], x[static_cast<size_t>(i)], 1e-5) << "sample " << i;
}

TEST_P(RealFftSizes, InverseOfArbitrarySpectrumMatchesNaiveSynthesis)
{
    // A spectrum that is not the transform of anything computed here catches a fold that only
    // undoes its own forward step.
    const int n = GetParam();
    const auto s = randomSignal(n, 99u + static_cast<unsigned>(n));
    RealFft fft(n);
    std::vector<float> out(static_cast<size_t>(n));
    fft.inverse(s.data(), out.data());

    const double pi = 3.14159265358979323846;
    const int half = n / 2;
    for (int t = 0; t < n; ++t)
    {
        // x[t] = X0 + (-1)^t·X[n/2] + 2·Σ(Re X[k]·cos - Im X[k]·sin), with no 1/n, matching the
        // unscaled inverse.
        double v = s[0] + ((t % 2) ? -1.0 : 1.0) * s[static_cast<size_t>(half)];
        for (int k = 1; k < half; ++k)
        {
            const double a = 2.0 * pi * static_cast<double>((static_cast<long long>(k) * t) % n) / n;
            v += 2.0 * (s[static_cast<size_t>(k)] * std::cos(a) - s[static_cast<size_t>(half + k)] * std::sin(a));
        }
        ASSERT_NEAR(out[static_cast<size_t>(t)], v, 2e-6 * n) << "sample " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, RealFftSizes, ::testing::Values(4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096));

TEST(RealFft, ZeroPaddedForwardEqualsForwardOfTheZeroPaddedInput)
{
    for (int n : { 8, 16, 128, 256, 1024, 2048 })
    {
        auto x = randomSignal(n, 71u + static_cast<unsigned>(n));
        // The reference transform takes the input with its upper half zeroed.
        std::fill(x.begin() + n / 2, x.end(), 0.0f);
        RealFft fft(n);
        std::vector<float> full(static_cast<size_t>(n)), padded(static_cast<size_t>(n));
        fft.forward(x.data(), full.data());
        // Garbage in the upper half must not be read.
        std::fill(x.begin() + n / 2, x.end(), 1.0e30f);
        fft.forwardZeroPadded(x.data(), padded.data());
        EXPECT_EQ(padded, full) << "n = " << n;
    }
}
