/*
 * Tests the FT and FS post-second-tube-stage filters against the closed-form second-order H(s)
 * given below. measuredGain drives a stage with a sine through processStereo and discards one
 * second of settling. It then correlates the next second with a sine and a cosine to get the
 * output amplitude. The expected gain is the analog response at the prewarped frequency
 * 2·fs·tan(π·f/fs), which a bilinear-transformed filter matches at f. Further checks cover
 * blocking of direct current, the rise towards 20 kHz and silent output before refresh.
 */
#include "FSPostSecondTubeStage.h"
#include "FTPostSecondTubeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The network's own H(s) = (0.0033 s + 1.089e-7 s^2) / (1 + 0.075933 s + 1.089e-7 s^2).
double networkGain(double omega)
{
    const std::complex<double> s(0.0, omega);
    return std::abs((0.0033 * s + 1.089e-7 * s * s) / (1.0 + 0.075933 * s + 1.089e-7 * s * s));
}

// Gain of a stage for a sine of f Hz at fs, measured through processStereo after settling.
double measuredGain(SZBase2s& stage, double f, double fs)
{
    double sumSin = 0.0, sumCos = 0.0;
    const int settle = static_cast<int>(fs), measure = static_cast<int>(fs);
    for (int n = 0; n < settle + measure; ++n)
    {
        const double phase = 2.0 * pi * f * n / fs;
        double left = std::sin(phase), right = 0.0;
        stage.processStereo(&left, &right);
        if (n >= settle)
        {
            sumSin += left * std::sin(phase);
            sumCos += left * std::cos(phase);
        }
    }
    // Each sum comes to about measure·A/2 in quadrature for an output amplitude A, so
    // 2·hypot/measure returns A whatever the phase shift. One second holds a whole number of
    // cycles at both 1 kHz and 20 kHz, so the cross terms cancel.
    return 2.0 * std::hypot(sumSin, sumCos) / measure;
}
}  // namespace

TEST(PostSecondTubeStage, GainAtOneKilohertzIsThatOfTheNetwork)
{
    for (double fs : { 44100.0, 96000.0 })
    {
        FTPostSecondTubeStage ft;
        FSPostSecondTubeStage fsStage;
        ft.setSampleRate(static_cast<float>(fs));
        fsStage.setSampleRate(static_cast<float>(fs));
        ft.refresh();
        fsStage.refresh();
        // The analog formula at the prewarped frequency gives the gain the digital filter should
        // show at 1 kHz, within 0.01 dB.
        const double expected = networkGain(2.0 * fs * std::tan(pi * 1000.0 / fs));
        EXPECT_NEAR(20.0 * std::log10(measuredGain(ft, 1000.0, fs)), 20.0 * std::log10(expected),
                    0.01);
        EXPECT_NEAR(20.0 * std::log10(measuredGain(fsStage, 1000.0, fs)),
                    20.0 * std::log10(expected), 0.01);
        // About -27 dB through the middle of the band.
        EXPECT_NEAR(expected, 0.0444, 0.0005);
    }
}

TEST(PostSecondTubeStage, BlocksDirectCurrentAndRisesTowardsTheTop)
{
    FTPostSecondTubeStage stage;
    stage.setSampleRate(96000.0f);
    stage.refresh();
    double x = 0.0;
    // H(0) is 0, so after 400000 samples of constant input at 96 kHz, over four seconds, the
    // output must have decayed to within 1e-9.
    for (int n = 0; n < 400000; ++n)
    {
        x = 1.0;
        stage.processMono(&x);
    }
    EXPECT_NEAR(x, 0.0, 1e-9);
    const double top = measuredGain(stage, 20000.0, 96000.0);
    EXPECT_NEAR(top, networkGain(2.0 * 96000.0 * std::tan(pi * 20000.0 / 96000.0)), 1e-4);
    // H(s) tends to 1 as s grows, because both squared terms carry 1.089e-7. The 20 kHz gain must
    // therefore exceed four times the analog gain at 1 kHz.
    EXPECT_GT(top, 4.0 * networkGain(2.0 * pi * 1000.0));
}

TEST(PostSecondTubeStage, OutputsSilenceUntilRefreshed)
{
    FSPostSecondTubeStage stage;
    for (int n = 0; n < 100; ++n)
    {
        double x = std::sin(0.1 * n);
        stage.processMono(&x);
        EXPECT_EQ(x, 0.0);
    }
}
