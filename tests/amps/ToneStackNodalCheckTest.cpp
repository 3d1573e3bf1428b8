/*
 * Checks each tone-stack model's digital coefficients against an independent nodal solve of the
 * same schematic network. For every model, both sample rates and each control setting, a fresh
 * stack is configured and refreshed. Its magnitude at 100 Hz, 1 kHz and 5 kHz must then match the
 * network's magnitude at the prewarped analog frequency within 0.01 dB. A second test sends a 1
 * kHz sine through processMono and recovers the gain by correlating the output against sine and
 * cosine over whole cycles.
 */
#include "ToneStackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The closed-form polynomials against a numeric solve of the same networks: the digital
// filter's magnitude at f must equal the network's at the analog frequency the bilinear
// transform maps f to, 2 fs tan(pi f / fs).

namespace
{
constexpr double pi = 3.14159265358979323846;

// The name only labels failure messages; the controls drive both the stack and toneNetwork.
struct Setting
{
    const char* name;
    Controls controls;
};

// Positional helper whose argument order follows the Controls members: low, mid, high, volume,
// bright.
Controls with(float low, float mid, float high, float volume, bool bright)
{
    return Controls { low, mid, high, volume, bright };
}

std::vector<Setting> settingsFor(Model model)
{
    std::vector<Setting> s = {
        { "all 0.5, bright off", with(0.5f, 0.5f, 0.5f, 0.5f, false) },
        { "all 0.5, bright on", with(0.5f, 0.5f, 0.5f, 0.5f, true) },
        { "treble 1", with(0.5f, 0.5f, 1.0f, 0.5f, true) },
        { "treble 0", with(0.5f, 0.5f, 0.0f, 0.5f, true) },
        { "bass 1", with(1.0f, 0.5f, 0.5f, 0.5f, false) },
        { "bass 0", with(0.0f, 0.5f, 0.5f, 0.5f, false) },
        { "middle 0, bass 0.3", with(0.3f, 0.0f, 0.7f, 0.5f, true) },
        { "volume 1", with(0.5f, 0.5f, 0.5f, 1.0f, true) },
        { "all 1", with(1.0f, 1.0f, 1.0f, 1.0f, false) },
        { "quiet, bright on", with(0.8f, 0.2f, 0.6f, 0.05f, true) },
    };
    // These settings straddle the point where toneNetwork switches between its two FV treble
    // layouts, so both sides are checked, with bright off and on.
    if (model == Model::FV)
    {
        // The treble wiper passes the track's tap near 0.3753.
        s.push_back({ "treble below the tap", with(0.5f, 0.5f, 0.375f, 0.5f, false) });
        s.push_back({ "treble above the tap", with(0.5f, 0.5f, 0.376f, 0.5f, false) });
        s.push_back({ "treble below the tap, bright", with(0.5f, 0.5f, 0.375f, 0.5f, true) });
        s.push_back({ "treble above the tap, bright", with(0.5f, 0.5f, 0.376f, 0.5f, true) });
    }
    return s;
}

// Comparing in dB makes the 0.01 dB tolerance relative: 10^(0.01/20) is a ratio of about 1.00115,
// or 0.115 % of amplitude.
double decibels(double magnitude) { return 20.0 * std::log10(magnitude); }
}  // namespace

TEST(ToneStack, DigitalMagnitudeMatchesNodalSolveOfTheNetwork)
{
    for (Model model : { Model::FT, Model::FS, Model::FV })
        for (float rate : { 44100.0f, 384000.0f })
            for (const Setting& setting : settingsFor(model))
            {
                // A new stack for every setting, so no ramp state from the previous setting can
                // leak into the coefficients read below.
                auto stack = makeToneStack(model);
                stack->setSampleRate(rate);
                stack->setControls(setting.controls);
                stack->refresh();  // the first design applies at once
                const auto network = toneNetwork(model, setting.controls);
                const double fs = static_cast<double>(rate);
                for (double f : { 100.0, 1000.0, 5000.0 })
                {
                    // Digital frequency in radians per sample, e.g. f = 1000 at fs = 44100 gives
                    // 0.14248.
                    const double omega = 2.0 * pi * f / fs;
                    // Prewarped analog frequency: 88200 * tan(0.07124) is about 6294 rad/s,
                    // against 2 pi * 1000 = 6283, so the two sides are compared at matching
                    // points.
                    const double analogOmega = 2.0 * fs * std::tan(omega / 2.0);
                    const double expected = std::abs(nodalResponse(network, analogOmega));
                    // Read after refresh: the first design applies at once, so these are the
                    // coefficients the filter uses.
                    const auto coefficients = stack->currentCoefficients();
                    const double got =
                        std::abs(digitalResponse(coefficients, stack->order(), omega));
                    EXPECT_NEAR(decibels(got), decibels(expected), 0.01)
                        << modelName(model) << ", " << setting.name << ", " << rate << " Hz, at "
                        << f << " Hz";
                }
            }
}

TEST(ToneStack, FilteredSineHasTheNetworksGain)
{
    // End to end through processMono: a 1 kHz sine at 44.1 kHz, measured after settling.
    const double fs = 44100.0;
    const double f = 1000.0;
    Controls c = with(0.6f, 0.4f, 0.7f, 0.8f, true);
    for (Model model : { Model::FT, Model::FS, Model::FV })
    {
        auto stack = makeToneStack(model);
        stack->setSampleRate(static_cast<float>(fs));
        stack->setControls(c);
        stack->refresh();
        double sumSin = 0.0, sumCos = 0.0;
        // At 44.1 kHz, 44100 samples hold exactly 1000 cycles of 1 kHz, so the transient dies out
        // in the first second and the sine and cosine cross terms cancel in the second.
        const int settle = 44100, measure = 44100;  // whole cycles of 1 kHz
        for (int n = 0; n < settle + measure; ++n)
        {
            const double phase = 2.0 * pi * f * n / fs;
            double x = std::sin(phase);
            // The call replaces x with the filtered sample, so x is the output from here on.
            stack->processMono(&x);
            if (n >= settle)
            {
                sumSin += x * std::sin(phase);
                sumCos += x * std::cos(phase);
            }
        }
        // An output A sin(phase + p) gives sums near A cos(p) N/2 and A sin(p) N/2; their hypot is
        // A N/2, so scaling by 2/N recovers A whatever the phase shift.
        const double gain = 2.0 * std::hypot(sumSin, sumCos) / measure;
        const double expected = std::abs(
            nodalResponse(toneNetwork(model, c), 2.0 * fs * std::tan(pi * f / fs)));
        EXPECT_NEAR(decibels(gain), decibels(expected), 0.01) << modelName(model);
    }
}
