/*
 * Tests PowerResponse, which builds a power-versus-frequency curve from filter shapes added one at
 * a time. Each case checks a level its shape defines, and the last test checks that adding shapes
 * multiplies their powers, so their decibels add.
 */
#include "PowerResponse.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PowerResponse, EmptyResponseIsFlat)
{
    PowerResponse flat;
    EXPECT_EQ(flat.powerAt(1000.0), 1.0);
}

TEST(PowerResponse, ShapesHaveTheirNamedLevels)
{
    struct Case
    {
        const char* what;
        PowerResponse response;
        double hz;
        double expectedDb;
        double tolerance;
    };
    PowerResponse peak;
    peak.addPeak(2000.0, 6.0, 3.0);
    PowerResponse notch;
    notch.addPeak(2000.0, -9.0, 5.0);
    PowerResponse butterworth;
    // A seventh-order Butterworth has power 1/(1 + (f/fc)^14): at the corner that is 1/2, or
    // -3.0103 dB, and one octave up it is 1/16385, or -42.14 dB.
    butterworth.addButterworthLowPass(5000.0, 7);
    PowerResponse highPass;
    // At its corner a two-pole section's gain equals its Q, so Q 2 gives 6.0206 dB and Q 0.6 gives
    // 20 log10 0.6. Four octaves below the corner, a second-order high-pass is down by 16^2 = 256
    // in amplitude, about -48.16 dB.
    highPass.addHighPass2(100.0, 2.0);
    PowerResponse firstOrder;
    firstOrder.addHighPass1(150.0);
    PowerResponse lowShelf;
    lowShelf.addLowShelf(100.0, 9.0);
    PowerResponse highShelf;
    highShelf.addHighShelf(2500.0, -4.0);
    PowerResponse lowPass;
    lowPass.addLowPass2(12000.0, 0.6);

    const Case cases[] = {
        {"bell at its centre", peak, 2000.0, 6.0, 1e-9},
        {"bell far below", peak, 20.0, 0.0, 0.01},
        {"notch at its centre", notch, 2000.0, -9.0, 1e-9},
        {"butterworth corner", butterworth, 5000.0, -3.0103, 1e-3},
        {"butterworth one octave up", butterworth, 10000.0, -42.14, 0.01},
        {"resonance with Q 2", highPass, 100.0, 6.0206, 1e-3},
        {"second order four octaves down", highPass, 6.25, -48.16, 0.1},
        {"first order corner", firstOrder, 150.0, -3.0103, 1e-3},
        {"low shelf deep bass", lowShelf, 5.0, 9.0, 0.05},
        {"low shelf treble", lowShelf, 20000.0, 0.0, 0.01},
        {"high shelf treble", highShelf, 200000.0, -4.0, 0.01},
        {"two-pole low-pass corner", lowPass, 12000.0, 20.0 * std::log10(0.6), 1e-9},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.response.decibelsAt(c.hz), c.expectedDb, c.tolerance) << c.what;
}

TEST(PowerResponse, FactorsMultiply)
{
    PowerResponse a;
    a.addPeak(1000.0, 4.0, 2.0);
    PowerResponse b;
    b.addHighPass2(90.0, 1.2);
    PowerResponse both;
    both.addPeak(1000.0, 4.0, 2.0);
    both.addHighPass2(90.0, 1.2);
    // The points include each shape's own centre, where that shape alone is far from 0 dB, so a
    // missing factor would show.
    for (double hz : {30.0, 90.0, 700.0, 1000.0, 9000.0})
        EXPECT_NEAR(both.decibelsAt(hz), a.decibelsAt(hz) + b.decibelsAt(hz), 1e-9);
}
