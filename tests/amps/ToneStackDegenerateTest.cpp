/*
 * Tests the tone stacks of all three models where controls sit at or beyond the ends of their
 * travel. The checks cover silence before the first refresh, at zero volume and, for FT and FS,
 * with all three tone controls at zero. They also cover the bright switch at full and lower
 * volume, and finite coefficients with poles inside the unit circle over a grid of settings and
 * two rates. Further tests check clamping of out-of-range and NaN controls, continuity across the
 * FV treble tap, decay after the input stops, and stability along linear coefficient ramps. Each
 * test builds fresh stacks through makeToneStack and inspects the output, the digital coefficients
 * or the analog polynomials.
 */
#include "PotTaper.h"
#include "ToneStackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

// Controls at the ends of their travel short or open parts of the network; the filter must
// stay finite and stable there and give the silences the network gives.

namespace
{
constexpr Model allModels[] = { Model::FT, Model::FS, Model::FV };

std::vector<double> noise(int length)
{
    // The fixed seed makes every call return the same samples for a given length, so the tests'
    // inputs repeat exactly.
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> x(length);
    for (auto& v : x)
        v = uniform(generator);
    return x;
}

// Runs noise through a freshly designed stack and returns the output.
std::vector<double> filteredNoise(Model model, const Controls& c, float rate = 44100.0f)
{
    // refresh must follow setSampleRate and setControls: before any refresh the stack outputs
    // zeros, as the first test checks.
    auto stack = makeToneStack(model);
    stack->setSampleRate(rate);
    stack->setControls(c);
    stack->refresh();
    std::vector<double> x = noise(4096);
    for (auto& v : x)
        stack->processMono(&v);
    return x;
}

bool allZero(const std::vector<double>& x)
{
    // The comparison is exact, so any residue, even a denormal, fails; negative zero still counts
    // as zero.
    for (double v : x)
        if (v != 0.0)
            return false;
    return true;
}
}  // namespace

TEST(ToneStack, OutputsSilenceUntilFirstRefresh)
{
    for (Model model : allModels)
    {
        auto stack = makeToneStack(model);
        // No refresh and no setSampleRate here, so all 256 outputs must be exactly zero.
        stack->setControls(Controls {});
        std::vector<double> x = noise(256);
        for (auto& v : x)
            stack->processMono(&v);
        EXPECT_TRUE(allZero(x)) << modelName(model);
    }
}

TEST(ToneStack, VolumeAtZeroGivesExactSilence)
{
    for (Model model : allModels)
        for (bool bright : { false, true })
        {
            // Controls are low, mid, high, volume and bright, in that order, as every initialiser
            // in this file uses them.
            Controls c { 0.7f, 0.3f, 0.9f, 0.0f, bright };
            EXPECT_TRUE(allZero(filteredNoise(model, c))) << modelName(model) << " " << bright;
            std::vector<double> den, num;
            auto stack = makeToneStack(model);
            stack->setControls(c);
            stack->analog(den, num);
            // Beyond the silent output, the analog denominator's first coefficient must stay above
            // zero with volume at zero.
            EXPECT_GT(den[0], 0.0);
        }
}

TEST(ToneStack, FTAndFSWithLowMidHighAtZeroGiveExactSilence)
{
    for (Model model : { Model::FT, Model::FS })
        for (bool bright : { false, true })
        {
            // Low, mid and high are all at 0, with volume at 0.8. FV is left out of this case.
            Controls c { 0.0f, 0.0f, 0.0f, 0.8f, bright };
            EXPECT_TRUE(allZero(filteredNoise(model, c))) << modelName(model) << " " << bright;
        }
}

TEST(ToneStack, BrightSwitchHasNoEffectAtFullVolume)
{
    for (Model model : allModels)
    {
        Controls off { 0.4f, 0.6f, 0.3f, 1.0f, false };
        Controls on = off;
        on.bright = true;
        auto a = makeToneStack(model);
        auto b = makeToneStack(model);
        a->setControls(off);
        b->setControls(on);
        a->refresh();
        b->refresh();
        // Compared exactly: at volume 1 the bright switch must not change a single digital
        // coefficient.
        EXPECT_EQ(a->currentCoefficients(), b->currentCoefficients()) << modelName(model);
        std::vector<double> den, num;
        b->analog(den, num);
        // The highest analog coefficients of both polynomials are exactly zero at full volume with
        // bright on, so the network's order there is below the filter's.
        EXPECT_EQ(den[b->order()], 0.0) << modelName(model);
        EXPECT_EQ(num[b->order()], 0.0) << modelName(model);
    }
}

TEST(ToneStack, BrightSwitchRaisesTheTopBelowFullVolume)
{
    for (Model model : allModels)
    {
        Controls off { 0.5f, 0.5f, 0.5f, 0.3f, false };
        Controls on = off;
        on.bright = true;
        // 5 kHz as a digital angular frequency at 44100 Hz, about 0.712 radians per sample.
        const double omega = 2.0 * 3.14159265358979323846 * 5000.0 / 44100.0;
        auto a = makeToneStack(model);
        auto b = makeToneStack(model);
        a->setControls(off);
        b->setControls(on);
        a->refresh();
        b->refresh();
        // At volume 0.3, bright on must lift the 5 kHz magnitude by more than 1.5 times, about 3.5
        // dB.
        EXPECT_GT(std::abs(digitalResponse(b->currentCoefficients(), b->order(), omega)),
                  1.5 * std::abs(digitalResponse(a->currentCoefficients(), a->order(), omega)))
            << modelName(model);
    }
}

TEST(ToneStack, EveryControlSettingGivesFiniteCoefficientsAndStablePoles)
{
    // Poles must keep a margin from the unit circle: a network whose order drops at a
    // control's end (bright off, bass at 0, volume at 1) must not leave poles on it.
    const float grid[] = { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f };
    // Seven values for each of four controls, two bright states and two rates give 7^4 x 2 x 2 =
    // 9604 designs per model.
    for (Model model : allModels)
        for (float rate : { 44100.0f, 384000.0f })
        {
            for (float low : grid)
                for (float mid : grid)
                    for (float high : grid)
                        for (float volume : grid)
                            for (bool bright : { false, true })
                            {
                                auto stack = makeToneStack(model);
                                stack->setSampleRate(rate);
                                stack->setControls({ low, mid, high, volume, bright });
                                stack->refresh();
                                const auto coefficients = stack->currentCoefficients();
                                for (double c : coefficients)
                                    ASSERT_TRUE(std::isfinite(c))
                                        << modelName(model) << " " << low << " " << mid << " "
                                        << high << " " << volume << " " << bright;
                                // Poles must lie within radius 1 - 1e-7, not merely inside the
                                // unit circle.
                                ASSERT_TRUE(polesWithin(coefficients, stack->order(), 1.0 - 1e-7))
                                    << modelName(model) << " at " << rate << ": " << low << " "
                                    << mid << " " << high << " " << volume << " " << bright;
                            }
        }
}

TEST(ToneStack, OutOfRangeControlsActAsTheNearestEnd)
{
    for (Model model : allModels)
    {
        // Expected to clamp: -3 and 2 go to 0 and 1, NaN for high acts as 0, and 7 for volume acts
        // as 1, matching the ends below.
        Controls wild { -3.0f, 2.0f, std::nanf(""), 7.0f, true };
        Controls ends { 0.0f, 1.0f, 0.0f, 1.0f, true };
        auto a = makeToneStack(model);
        auto b = makeToneStack(model);
        a->setControls(wild);
        b->setControls(ends);
        a->refresh();
        b->refresh();
        // Compared exactly: out-of-range settings must give the very same coefficients as the
        // ends.
        EXPECT_EQ(a->currentCoefficients(), b->currentCoefficients()) << modelName(model);
    }
}

TEST(FVToneStack, ResponseIsContinuousAcrossTheTrebleTap)
{
    // The two floats on either side of the tap, where the formula set changes.
    float below = 0.37f;
    // Steps up one float at a time from 0.37 while the next float's tapered resistance, 250 kohm
    // times potTaper, stays under 50 kohm. below ends as the last float under the tap. If 0.37
    // were already past the tap, the loop would not run and the first assertion would fail.
    while (250e3 * static_cast<double>(potTaper(std::nextafter(below, 1.0f), 5.445f)) < 50e3)
        below = std::nextafter(below, 1.0f);
    const float above = std::nextafter(below, 1.0f);
    ASSERT_LT(250e3 * static_cast<double>(potTaper(below, 5.445f)), 50e3);
    ASSERT_GE(250e3 * static_cast<double>(potTaper(above, 5.445f)), 50e3);

    for (bool bright : { false, true })
    {
        auto a = makeToneStack(Model::FV);
        auto b = makeToneStack(Model::FV);
        a->setControls({ 0.3f, 0.6f, below, 0.7f, bright });
        b->setControls({ 0.3f, 0.6f, above, 0.7f, bright });
        std::vector<double> denA, numA, denB, numB;
        a->analog(denA, numA);
        b->analog(denB, numB);
        // One float step of the treble control moves the wiper by about 0.01 ohm.
        for (int k = 0; k <= a->order(); ++k)
        {
            // Coefficients are normalised by den[0], so any common scale between the two designs
            // cancels. Each must then agree within a relative 1e-6.
            EXPECT_NEAR(denA[k] / denA[0], denB[k] / denB[0], 1e-6 * std::abs(denA[k] / denA[0]))
                << k << " " << bright;
            EXPECT_NEAR(numA[k] / denA[0], numB[k] / denB[0], 1e-6 * std::abs(numA[k] / denA[0]))
                << k << " " << bright;
        }
    }
}

TEST(ToneStack, OutputDiesAwayAfterTheInputStopsWhenTheNetworkOrderDrops)
{
    // Bass at 0 puts the bass and middle capacitors in parallel and bright off removes the
    // bright capacitor: the network has two poles fewer than the filter. Those must not turn
    // into a slowly growing tone at half the sample rate.
    for (Model model : allModels)
        for (float rate : { 44100.0f, 384000.0f })
        {
            auto stack = makeToneStack(model);
            stack->setSampleRate(rate);
            // Bass at 0, bright off and volume 1 is the two-pole drop described above.
            stack->setControls({ 0.0f, 0.5f, 0.5f, 1.0f, false });
            stack->refresh();
            const std::vector<double> input = noise(20000);
            double peak = 0.0;
            // 20000 samples of noise are followed by zeros up to a million. The peak is taken over
            // the last 100000 samples only and must stay below 1e-9.
            for (int n = 0; n < 1000000; ++n)
            {
                double x = n < 20000 ? input[n] : 0.0;
                stack->processMono(&x);
                if (n >= 900000)
                    peak = std::max(peak, std::abs(x));
            }
            EXPECT_LT(peak, 1e-9) << modelName(model) << " at " << rate;
        }
}

TEST(ToneStack, RampBetweenExtremeSettingsPassesOnlyStableFilters)
{
    // The ramp interpolates the digital coefficients linearly; every filter on the way from
    // one extreme setting to another must be stable too.
    std::vector<Controls> settings;
    // Five bits pick 32 corner settings: bits 0 to 2 put low, mid and high at 0 or 1, bit 3 puts
    // volume at 1 or 0.3, and bit 4 sets bright.
    for (int bits = 0; bits < 32; ++bits)
        settings.push_back({ static_cast<float>(bits & 1), static_cast<float>((bits >> 1) & 1),
                             static_cast<float>((bits >> 2) & 1),
                             (bits & 8) ? 1.0f : 0.3f, (bits & 16) != 0 });
    for (Model model : allModels)
        for (float rate : { 44100.0f, 384000.0f })
        {
            std::vector<std::vector<double>> designs;
            int order = 0;
            for (const Controls& c : settings)
            {
                auto stack = makeToneStack(model);
                stack->setSampleRate(rate);
                stack->setControls(c);
                stack->refresh();
                designs.push_back(stack->currentCoefficients());
                // order is kept from the last stack. The interpolation below pairs coefficients
                // index by index across designs of equal length.
                order = stack->order();
            }
            for (size_t from = 0; from < designs.size(); ++from)
                for (size_t to = 0; to < designs.size(); ++to)
                    for (int step = 1; step < 8; ++step)
                    {
                        // Seven interior points at eighths: step 2, for example, gives c = from +
                        // 0.25 (to - from). Pairs with from equal to to repeat one design.
                        const double f = step / 8.0;
                        std::vector<double> c(designs[from].size());
                        for (size_t k = 0; k < c.size(); ++k)
                            c[k] = designs[from][k] + f * (designs[to][k] - designs[from][k]);
                        // Here the bound is the unit circle itself, looser than the 1 - 1e-7
                        // margin required of the designed settings.
                        ASSERT_TRUE(polesWithin(c, order, 1.0))
                            << modelName(model) << " at " << rate << ": " << from << " to " << to;
                    }
        }
}
