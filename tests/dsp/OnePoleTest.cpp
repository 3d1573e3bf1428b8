/*
 * Checks the one-pole filter classes against closed forms: the -3 dB corner, lowpass plus highpass
 * returning the input, behaviour before any cutoff is set, clamping of extreme cutoffs, and the
 * exponential smoother's difference equation. gainDb measures steady-state gain by correlating a
 * filtered sine with the sine's own phase.
 */
#include "OnePole.h"
#include "OnePoleHighpass.h"
#include "OnePoleLowpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// Steady-state gain in dB of a per-sample filter for a sine of frequency f.
template <typename Filter>
double gainDb(Filter& filter, double f, double fs)
{
    // reset starts each measurement from rest. The first second is skipped as transient, and the
    // second is correlated with e^(-i phase). For an output A sin(...) the sum's magnitude is A n
    // / 2, so 2|sum|/n recovers A. At 1000 Hz and 48 kHz that second holds whole cycles, so
    // nothing leaks.
    filter.reset();
    const int n = static_cast<int>(fs);
    std::complex<double> sum = 0.0;
    for (int i = 0; i < 2 * n; ++i)
    {
        const double phase = 2.0 * M_PI * f * i / fs;
        double y = std::sin(phase);
        filter.processMono(&y);
        if (i >= n)
            sum += y * std::polar(1.0, -phase);
    }
    return 20.0 * std::log10(2.0 * std::abs(sum) / n);
}

TEST(OnePoleLowpass, CornerIsMinus3dB)
{
    OnePoleLowpass lp;
    lp.setSampleRate(48000.0f);
    lp.setCutoff(1000.0f);
    // -3.0103 dB is 20 log10(1/sqrt 2), the magnitude of a first-order section at its cutoff.
    EXPECT_NEAR(gainDb(lp, 1000.0, 48000.0), -3.0103, 1e-3);
    OnePoleHighpass hp;
    hp.setSampleRate(48000.0f);
    hp.setCutoff(1000.0f);
    EXPECT_NEAR(gainDb(hp, 1000.0, 48000.0), -3.0103, 1e-3);
}

TEST(OnePoleLowpass, LowpassPlusHighpassIsTheInput)
{
    OnePoleLowpass lp;
    OnePoleHighpass hp;
    // Both classes convert to ZeroDelayOnePole, so one loop sets them alike. Their outputs must
    // sum to the input within 1e-12 on each channel, with the right channel carrying the negated
    // signal.
    for (auto* f : { static_cast<ZeroDelayOnePole*>(&lp), static_cast<ZeroDelayOnePole*>(&hp) })
    {
        f->setSampleRate(44100.0f);
        f->setCutoff(523.0f);
    }
    for (int i = 0; i < 5000; ++i)
    {
        const double x = std::sin(0.37 * i) + 0.3 * std::cos(0.011 * i);
        double l = x, r = -x, hl = x, hr = -x;
        lp.processStereo(&l, &r);
        hp.processStereo(&hl, &hr);
        ASSERT_NEAR(l + hl, x, 1e-12);
        ASSERT_NEAR(r + hr, -x, 1e-12);
    }
}

TEST(OnePoleLowpass, BeforeFirstCutoffLowpassIsSilentAndHighpassPasses)
{
    OnePoleLowpass lp;
    OnePoleHighpass hp;
    for (double x : { 1.0, -0.25, 3.5 })
    {
        double a = x, b = x;
        lp.processMono(&a);
        hp.processMono(&b);
        // With no cutoff set, the lowpass outputs zero and the highpass returns the input
        // unchanged.
        EXPECT_EQ(a, 0.0);
        EXPECT_EQ(b, x);
    }
}

TEST(OnePoleLowpass, CutoffAtOrAboveHalfTheRateStaysStable)
{
    // Presets can ask for 20 kHz at 22.05 kHz: the section must not blow up.
    for (float cutoff : { 11025.0f, 20000.0f, 1e9f, -500.0f, std::nanf("") })
    {
        OnePoleLowpass lp;
        lp.setSampleRate(22050.0f);
        lp.setCutoff(cutoff);
        // Each requested cutoff, including 1e9, a negative value and NaN, is held within 0 to 0.49
        // x 22050 = 10804.5 Hz.
        EXPECT_LE(lp.getCutoff(), 0.49f * 22050.0f);
        EXPECT_GE(lp.getCutoff(), 0.0f);
        double peak = 0.0;
        unsigned seed = 1;
        for (int i = 0; i < 220500; ++i)
        {
            // A linear congruential generator mapped to [-1, 1) by dividing by 2^32. Ten seconds
            // of it must stay finite and within 2.
            seed = seed * 1664525u + 1013904223u;
            double x = static_cast<double>(seed) / 4294967296.0 * 2.0 - 1.0;
            lp.processMono(&x);
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_TRUE(std::isfinite(peak));
        EXPECT_LE(peak, 2.0);  // the section's gain near half the rate, not a runaway
    }
}

TEST(OnePoleLowpass, RateChangeWithoutSetCutoffKeepsOldCoefficients)
{
    OnePoleLowpass a, b;
    a.setSampleRate(44100.0f);
    a.setCutoff(2000.0f);
    b.setSampleRate(44100.0f);
    b.setCutoff(2000.0f);
    // Changing the rate after setCutoff does not recompute the coefficients, so b still filters as
    // at 44100 and matches a sample for sample.
    b.setSampleRate(96000.0f);
    for (int i = 0; i < 100; ++i)
    {
        double x = std::sin(0.2 * i), y = x;
        a.processMono(&x);
        b.processMono(&y);
        ASSERT_EQ(x, y);
    }
}

TEST(OnePole, ExponentialLowpassAndPassThroughAfterUpdate)
{
    OnePole p;
    p.setSampleRate(48000.0f);
    p.initialise();
    double x = 0.75;
    p.processMono(&x);
    // After initialise with no cutoff, 0.75 passes unchanged.
    EXPECT_EQ(x, 0.75);

    p.setCutoff(100.0f);
    p.reset();
    // a = exp(-2π·100/48000) ≈ 0.987. The smoother computes y = (1-a)x + a·y_prev, so from rest a
    // step of 1 gives 1-a and then (1-a) + a(1-a).
    const double a = std::exp(-2.0 * M_PI * 100.0 / 48000.0);
    double y = 1.0;
    p.processMono(&y);
    EXPECT_DOUBLE_EQ(y, 1.0 - a);
    y = 1.0;
    p.processMono(&y);
    EXPECT_DOUBLE_EQ(y, (1.0 - a) + a * (1.0 - a));
}
}  // namespace
