/*
 * Tests the bilinear-transform helpers and the SZBase2s filter that uses them. factorial and
 * bilinearTermSum are checked on small cases and against direct evaluation of the mapped analogue
 * polynomial. SZBase2s is designed from analogue coefficients, and its measured sine gain is
 * compared with the analogue response at the prewarped frequency.
 */
#include "BilinearTransform.h"
#include "SZBase2s.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
using cd = std::complex<double>;

TEST(Factorial, SmallValues)
{
    EXPECT_EQ(factorial(0), 1.0);
    EXPECT_EQ(factorial(1), 1.0);
    EXPECT_EQ(factorial(5), 120.0);
    EXPECT_EQ(factorial(10), 3628800.0);
}

TEST(BilinearTermSum, FirstOrderMatchesHandDerivation)
{
    const double tau = 1.0 / (2.0 * M_PI * 1000.0);
    const double analog[] = { 1.0, tau };
    // With s = 2 fs (1 - z^-1)/(1 + z^-1), multiplying 1 + tau s by (1 + z^-1) gives (1 + 2 fs
    // tau) + (1 - 2 fs tau) z^-1, and at 48000 Hz 2 fs is 96000.
    EXPECT_DOUBLE_EQ(bilinearTermSum(analog, 1, 0, 48000.0), 1.0 + 96000.0 * tau);
    EXPECT_DOUBLE_EQ(bilinearTermSum(analog, 1, 1, 48000.0), 1.0 - 96000.0 * tau);
    // A negative order yields 0 rather than a coefficient.
    EXPECT_EQ(bilinearTermSum(analog, -1, 0, 48000.0), 0.0);
}

TEST(BilinearTermSum, ImageEqualsPolynomialAtMappedFrequency)
{
    // The digital polynomial over (1 + z^-1)^N evaluated on the unit circle equals the analogue
    // polynomial at s = 2 fs (1 - z^-1)/(1 + z^-1), for every order used by the system.
    const double fs = 44100.0;
    const double analog[] = { 2.0, 3e-4, 5e-8, 7e-12, 1e-15, 3e-19 };
    for (int order = 0; order <= 5; ++order)
    {
        for (double f : { 50.0, 1000.0, 9000.0, 20000.0 })
        {
            const cd zInv = std::polar(1.0, -2.0 * M_PI * f / fs);
            cd digital = 0.0;
            for (int k = 0; k <= order; ++k)
                digital += bilinearTermSum(analog, order, k, fs) * std::pow(zInv, k);
            const cd s = 2.0 * fs * (1.0 - zInv) / (1.0 + zInv);
            cd a = 0.0;
            for (int k = 0; k <= order; ++k)
                a += analog[k] * std::pow(s, k);
            const cd expected = a * std::pow(1.0 + zInv, order);
            // The error is taken relative to the expected value, because the size of that value
            // varies widely across orders and frequencies.
            EXPECT_NEAR(std::abs(digital - expected) / std::abs(expected), 0.0, 1e-9)
                << "order " << order << " f " << f;
        }
    }
}

// Amplitude of the steady-state response to a unit sine, by projection over whole periods.
double measureGain(SZBase2s& filter, double f, double fs)
{
    filter.reset();
    const int n = static_cast<int>(fs);  // one second: whole periods for integer f
    cd sum = 0.0;
    for (int i = 0; i < 2 * n; ++i)
    {
        const double phase = 2.0 * M_PI * f * i / fs;
        double y = std::sin(phase);
        filter.processMono(&y);
        // The first second is discarded so the start-up transient has died away before the
        // projection starts.
        if (i >= n)
            sum += y * std::polar(1.0, -phase);
    }
    // Projecting a sine of amplitude A onto e^(-j phase) over n samples gives magnitude A n / 2,
    // hence the factor 2/n.
    return 2.0 * std::abs(sum) / n;
}

TEST(SZBase2s, MagnitudeEqualsAnalogResponseAtWarpedFrequency)
{
    // A resonant band-pass, H(s) = (s/(w Q)) / (1 + s/(w Q) + s^2/w^2).
    const double w = 2.0 * M_PI * 800.0, q = 2.0;
    const double den[] = { 1.0, 1.0 / (w * q), 1.0 / (w * w) };
    const double num[] = { 0.0, 1.0 / (w * q), 0.0 };
    SZBase2s filter;
    const double fs = 48000.0;
    filter.setSampleRate(static_cast<float>(fs));
    filter.setAnalogCoefficients(den, num);
    for (double f : { 100.0, 800.0, 3000.0, 12000.0 })
    {
        // The bilinear transform maps digital frequency f to analogue frequency 2 fs tan(pi f /
        // fs), so the analogue response is evaluated there.
        const cd s(0.0, 2.0 * fs * std::tan(M_PI * f / fs));
        const double expected =
            std::abs((num[1] * s) / (den[0] + den[1] * s + den[2] * s * s));
        EXPECT_NEAR(measureGain(filter, f, fs), expected, 1e-6 * expected) << f;
    }
}

TEST(SZBase2s, OutputsZeroUntilFirstDesign)
{
    SZBase2s filter;
    double l = 1.0, r = -1.0;
    // Before setAnalogCoefficients is called, both channels output zero whatever the input.
    filter.processStereo(&l, &r);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(r, 0.0);
}
}  // namespace
