/*
 * Tests the anti-alias coefficient table and the double and float IIR filters built on it. The
 * sets are checked against printed values and against their intended response. Each filter is then
 * driven with an impulse and a constant, and the choice of set for a given rate is checked on both
 * sides of each band edge. designRates lists, in table order, the rate each set was designed for.
 */
#include "AntiAliasIir.h"
#include "AntiAliasIirFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
const double designRates[antiAliasNumSets] = { 44100, 48000, 88200, 96000, 176400, 192000, 384000 };

// |H| at hz for a design run at its own rate.
double magnitudeAt(const AntiAliasCoefficientSet& set, double hz)
{
    // w is in radians per sample. The denominator is 1 minus the feedback terms, so feedback[i]
    // multiplies z^-(i+1) with the sign that adds past output.
    const double w = 2.0 * 3.14159265358979323846 * hz / set.designRate;
    std::complex<double> num = 0.0, den = 1.0;
    for (int i = 0; i < 7; ++i)
        num += set.numerator[i] * std::polar(1.0, -w * i);
    for (int i = 0; i < 6; ++i)
        den -= set.feedback[i] * std::polar(1.0, -w * (i + 1));
    return std::abs(num / den);
}

// True when value shows as printed at the printed number of significant digits.
bool matchesPrinted(double value, double printed, int digits)
{
    // unit is one step in the last printed digit. For 0.5673344 at 7 digits, floor(log10) is -1,
    // so unit is 1e-7 and the value may differ by 5e-8.
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(printed))) - (digits - 1));
    return std::fabs(value - printed) <= 0.5 * unit;
}
}

TEST(AntiAliasCoefficientSets, ReproducePublishedSetsToTheirPrintedDigits)
{
    struct Printed
    {
        int index;
        double b[4];
        double a[6];
    };
    // Only four numerator values are listed per set. The next test checks that the seven taps are
    // symmetric, which covers the other three. Indices 0 and 3 are the 44100 and 96000 designs.
    const Printed printed[] = {
        { 0, { 0.5673344, 3.404007, 8.510017, 11.34669 }, { -4.872276, -9.979813, -10.98805, -6.853205, -2.294189, -0.3218684 } },
        { 3, { 0.01251557, 0.07509342, 0.1877336, 0.2503114 }, { 0.9894651, -1.143623, 0.5327616, -0.2150444, 0.03935997, -3.916187e-3 } },
    };
    for (const auto& p : printed)
    {
        const auto& set = antiAliasCoefficientSets[p.index];
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(matchesPrinted(set.numerator[i], p.b[i], 7)) << "set " << p.index << " b" << i << " = " << set.numerator[i];
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(matchesPrinted(set.feedback[i], p.a[i], 7)) << "set " << p.index << " a" << i + 1 << " = " << set.feedback[i];
    }
}

TEST(AntiAliasCoefficientSets, EverySetIsASymmetricUnityGainLowpassThreeDecibelsDownAt20kHz)
{
    for (int s = 0; s < antiAliasNumSets; ++s)
    {
        const auto& set = antiAliasCoefficientSets[s];
        EXPECT_EQ(set.designRate, designRates[s]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(set.numerator[i], set.numerator[6 - i] * 1.0) << "set " << s;
        EXPECT_NEAR(magnitudeAt(set, 0.0), 1.0, 1e-9) << "set " << s;
        // -3.0103 dB is half power, and 0.0005 dB is the spread allowed at 20 kHz.
        EXPECT_NEAR(20.0 * std::log10(magnitudeAt(set, 20000.0)), -3.0103, 0.0005) << "set " << s;
        // Just below Nyquist the gain must be lower than at 20 kHz, so the response keeps falling
        // past the corner.
        EXPECT_LT(magnitudeAt(set, 0.5 * set.designRate - 1.0), magnitudeAt(set, 20000.0)) << "set " << s;
    }
}

TEST(AntiAliasIir, FirstOutputOfAnImpulseIsB0AndConstantInputSettlesAtItself)
{
    for (int s = 0; s < antiAliasNumSets; ++s)
    {
        AntiAliasIir filter;
        filter.setFilterRate(static_cast<float>(designRates[s]));
        filter.chooseCoefficients();
        double x = 1.0;
        // processSample works in place; starting from empty state, the first output for an impulse
        // is b0 alone.
        filter.processSample(&x);
        EXPECT_EQ(x, antiAliasCoefficientSets[s].numerator[0]) << "set " << s;

        // clear empties the state left by the impulse, and 20000 samples give the output time to
        // settle at the DC gain of 1.
        filter.clear();
        double y = 0.0;
        for (int i = 0; i < 20000; ++i)
        {
            y = 0.75;
            filter.processSample(&y);
        }
        EXPECT_NEAR(y, 0.75, 1e-9) << "set " << s;

        AntiAliasIirFloat single;
        single.setFilterRate(static_cast<float>(designRates[s]));
        single.chooseCoefficients();
        float z = 1.0f;
        single.processSample(&z);
        EXPECT_EQ(z, static_cast<float>(antiAliasCoefficientSets[s].numerator[0])) << "set " << s;
        float w = 0.0f;
        for (int i = 0; i < 20000; ++i)
        {
            w = 0.75f;
            single.processSample(&w);
        }
        // Coefficients rounded to float move the gain at 0 Hz by less than 0.01 dB.
        EXPECT_NEAR(w, 0.75f, 0.75f * 1e-3f) << "set " << s;
    }
}

TEST(AntiAliasIir, FilterRateBandsSelectTheirDesignRate)
{
    const struct
    {
        float rate;
        double designRate;
    } cases[] = {
        { 8000.0f, 44100 },   { 23024.99f, 44100 }, { 23025.0f, 48000 },  { 34049.99f, 48000 },
        { 34050.0f, 44100 },  { 44100.0f, 44100 },  { 46000.0f, 48000 },  { 67999.99f, 48000 },
        { 68000.0f, 88200 },  { 91999.99f, 88200 }, { 92000.0f, 96000 },  { 135999.98f, 96000 },
        { 136000.0f, 176400 }, { 184200.0f, 192000 }, { 272399.97f, 192000 }, { 272400.0f, 384000 },
        { 768000.0f, 384000 },
    };
    // Each pair of cases straddles a band edge, e.g. 23024.99 still selects 44100 while 23025
    // selects 48000. The bands are not in rate order: 34050 selects 44100 again.
    for (const auto& c : cases)
        EXPECT_EQ(antiAliasSetForRate(c.rate).designRate, c.designRate) << c.rate;

    AntiAliasIir filter;
    // A new filter starts at 44100; 96000 selects set 3, whose values the getters must return
    // after chooseCoefficients.
    EXPECT_EQ(filter.getFilterRate(), 44100.0f);
    filter.setFilterRate(96000.0f);
    filter.chooseCoefficients();
    EXPECT_EQ(filter.getNumerator(0), antiAliasCoefficientSets[3].numerator[0]);
    EXPECT_EQ(filter.getFeedback(5), antiAliasCoefficientSets[3].feedback[5]);
}
