/*
 * Checks ModSZBase5y and ModSZBase4y as set up by setSampleRate, initialise and
 * setAnalogCoefficients, then driven sample by sample. A family of analog prototypes is indexed by
 * design number, and the tests read the current and target digital coefficients. Output stays zero
 * before any design, and the first design applies at once. Later designs are reached after exactly
 * rampLengthForRate(rate) processed samples, and one arriving mid-ramp restarts from the
 * coefficients already reached. The 4y output is float-rounded. Designs written from another
 * thread appear only as complete targets.
 */
#include "DspMath.h"
#include "ModSZBase4y.h"
#include "ModSZBase5y.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// A fifth-order low-pass family: the design number scales every time constant.
void design(int id, double* den, double* num)
{
    // Binomial denominator of (1 + τs)^5: five coincident poles at s = -1/τ. τ runs from 1e-4 at
    // id 0 to 2e-4 at id 4. The constant numerator sets the DC gain to 1 + 0.1·id.
    const double tau = 1e-4 * (1.0 + 0.25 * id);
    den[0] = 1.0;
    den[1] = 5.0 * tau;
    den[2] = 10.0 * tau * tau;
    den[3] = 10.0 * tau * tau * tau;
    den[4] = 5.0 * tau * tau * tau * tau;
    den[5] = tau * tau * tau * tau * tau;
    num[0] = 1.0 + 0.1 * id;
    for (int k = 1; k <= 5; ++k)
        num[k] = 0.0;
}

void setDesign(ModSZBase5y& f, int id)
{
    double den[6], num[6];
    design(id, den, num);
    f.setAnalogCoefficients(den, num);
}

std::vector<double> coefficients(const ModSZBase5y& f)
{
    const double* c = f.getCurrentCoefficients();
    return std::vector<double>(c, c + ModSZBase5y::numCoefficients);
}

// The first design on a fresh filter applies without a ramp, so its coefficients are that design's
// exact target.
std::vector<double> targetOf(int id, float rate)
{
    ModSZBase5y f;
    f.setSampleRate(rate);
    f.initialise();
    setDesign(f, id);
    return coefficients(f);
}

TEST(ModSZBase5y, OutputsZerosUntilFirstDesignWhichAppliesWithoutRamp)
{
    ModSZBase5y f;
    f.setSampleRate(44100.0f);
    f.initialise();
    for (int i = 0; i < 100; ++i)
    {
        double x = 1.0;
        f.processMono(&x);
        ASSERT_EQ(x, 0.0);
    }
    setDesign(f, 0);
    EXPECT_EQ(coefficients(f), targetOf(0, 44100.0f));
    f.stepCoefficientRamp();  // the zero-increment ramp of the first design changes nothing
    double x = 1.0;
    f.processMono(&x);
    EXPECT_NE(x, 0.0);
    EXPECT_EQ(coefficients(f), targetOf(0, 44100.0f));
}

TEST(ModSZBase5y, ReachesNewDesignExactlyAfterOneRampLength)
{
    for (float rate : { 44100.0f, 96000.0f, 176400.0f })
    {
        ModSZBase5y f;
        f.setSampleRate(rate);
        f.initialise();
        setDesign(f, 0);
        f.stepCoefficientRamp();
        setDesign(f, 3);
        // getCoefficientRampLength must agree with rampLengthForRate once a second design starts a
        // ramp.
        const int length = rampLengthForRate(rate);
        EXPECT_EQ(f.getCoefficientRampLength(), length);
        f.stepCoefficientRamp();
        const auto start = targetOf(0, rate), end = targetOf(3, rate);
        // Coefficients advance inside processMono. The target must not be reached before the last
        // of the length calls, and must be reached exactly after it.
        for (int i = 0; i < length; ++i)
        {
            ASSERT_NE(coefficients(f), end) << "reached early at " << i << ", rate " << rate;
            double x = 0.1;
            f.processMono(&x);
        }
        EXPECT_EQ(coefficients(f), end) << rate;
        EXPECT_NE(start, end);
    }
}

TEST(ModSZBase5y, DesignArrivingMidRampRampsOnFromReachedCoefficients)
{
    const float rate = 44100.0f;
    ModSZBase5y f;
    f.setSampleRate(rate);
    f.initialise();
    setDesign(f, 0);
    f.stepCoefficientRamp();
    setDesign(f, 4);
    f.stepCoefficientRamp();
    // At 44100 Hz the ramp is 2048 samples, so 1024 samples land halfway between the two designs.
    for (int i = 0; i < 1024; ++i)
    {
        double x = 0.0;
        f.processMono(&x);
    }
    const auto a = targetOf(0, rate), b = targetOf(4, rate);
    const auto halfway = coefficients(f);
    for (int k = 0; k < ModSZBase5y::numCoefficients; ++k)
        EXPECT_NEAR(halfway[static_cast<size_t>(k)], 0.5 * (a[k] + b[k]), 1e-12 * (1.0 + std::abs(a[k])));

    setDesign(f, 8);
    // A design arriving mid-ramp restarts a full 2048-sample ramp from the halfway point. After
    // one sample the coefficients are halfway + (c - halfway)/2048.
    f.stepCoefficientRamp();
    double x = 0.0;
    f.processMono(&x);
    const auto c = targetOf(8, rate), first = coefficients(f);
    for (int k = 0; k < ModSZBase5y::numCoefficients; ++k)
        EXPECT_NEAR(first[static_cast<size_t>(k)], halfway[k] + (c[k] - halfway[k]) / 2048.0,
                    1e-12 * (1.0 + std::abs(c[k])));
    for (int i = 1; i < 2048; ++i)
        f.processMono(&x);
    // The final step lands exactly on the target, not merely near it.
    EXPECT_EQ(coefficients(f), c);
}

TEST(ModSZBase4y, OutputIsSinglePrecisionWhileFeedbackKeepsDouble)
{
    ModSZBase4y f;
    f.setSampleRate(48000.0f);
    f.initialise();
    // A fourth-order (1 + τs)^4 low-pass. Each output must be exactly representable as a float,
    // and the total over 2000 samples shows the output is not near silence.
    const double tau = 2e-4;
    const double den[] = { 1.0, 4 * tau, 6 * tau * tau, 4 * tau * tau * tau, tau * tau * tau * tau };
    const double num[] = { 1.0, 0.0, 0.0, 0.0, 0.0 };
    f.setAnalogCoefficients(den, num);
    double sum = 0.0;
    for (int i = 0; i < 2000; ++i)
    {
        double l = std::sin(0.01 * i) * 0.3, r = std::cos(0.013 * i) * 0.7;
        f.processStereo(&l, &r);
        ASSERT_EQ(l, static_cast<double>(static_cast<float>(l)));
        ASSERT_EQ(r, static_cast<double>(static_cast<float>(r)));
        sum += std::abs(l) + std::abs(r);
    }
    EXPECT_GT(sum, 100.0);
}

TEST(ModSZBase5y, DesignsFromAnotherThreadArriveWhole)
{
    // Every design the audio side starts a ramp to must be one complete design, never a mix of
    // two: a mixed fifth-order set can be unstable.
    const float rate = 48000.0f;
    // Designs 0..7, the same ids the writer cycles through with i % 8.
    std::vector<std::vector<double>> designs;
    for (int id = 0; id < 8; ++id)
        designs.push_back(targetOf(id, rate));

    ModSZBase5y f;
    f.setSampleRate(rate);
    f.initialise();
    setDesign(f, 0);
    std::atomic<bool> done { false };
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            setDesign(f, i % 8);
        done = true;
    });
    int checked = 0;
    // Runs until the writer has finished and at least 100 blocks have been checked.
    while (!done || checked < 100)
    {
        f.stepCoefficientRamp();
        const double* t = f.getTargetCoefficients();
        const std::vector<double> target(t, t + ModSZBase5y::numCoefficients);
        bool found = false;
        for (const auto& d : designs)
            found = found || d == target;
        ASSERT_TRUE(found);
        double x = 0.5;
        f.processMono(&x);
        ASSERT_TRUE(std::isfinite(x));
        ++checked;
    }
    writer.join();
}
}  // namespace
