#pragma once

#include <cmath>

// Published valve equations the table generator builds its stages from.
//
// Plate currents follow N. Koren, "Improved VT models for SPICE simulations" (1996):
//   triode:  E1 = (Vpk / kp) ln(1 + exp(kp (1/mu + Vgk / sqrt(kvb + Vpk^2))))
//            Ip = 2 E1^ex / kG1                        (E1 > 0)
//   pentode: E1 = (Vg2k / kp) ln(1 + exp(kp (1/mu + Vg1k / Vg2k)))
//            Ip = 2 E1^ex / kG1 x atan(Vpk / kvb)
// Grid current, which Koren's equations leave out, is a power-law diode between grid and
// cathode whose knee is rounded over a few tens of millivolts; its onset lies just below zero
// volts (the contact potential of a real valve). Above the knee a small-signal triode's grid
// conducts close to ohmically (the fitted exponent is near 1, not the 3/2 of an ideal
// Child-Langmuir diode).
namespace valves
{
struct TriodeConstants
{
    double mu, ex, kG1, kp, kvb;
};

struct PentodeConstants
{
    double mu, ex, kG1, kp, kvb;
};

struct GridDiodeConstants
{
    double perVolt15; // A / V^1.5
    double onset;     // V, grid-cathode voltage at which conduction starts
    double knee;      // V, width over which the onset is rounded
    double exponent;  // 1.5 for a Child-Langmuir diode
};

// Koren's published 12AX7 constants.
constexpr TriodeConstants k12AX7{ 100.0, 1.4, 1060.0, 600.0, 300.0 };
// Koren-form constants of a 6L6-class power pentode.
constexpr PentodeConstants k6L6{ 8.7, 1.35, 1460.0, 48.0, 12.0 };
// Fitted so that the pre-amplifier stages' values in grid conduction come out as required.
constexpr GridDiodeConstants kGridDiode{ 1.91545e-4, -0.0378250, 0.0164393, 1.01915 };

// ln(1 + exp(v)) without overflow.
double softplus(double v);

// Plate current in amperes.
double triodePlateCurrent(const TriodeConstants& t, double vgk, double vpk);
double pentodePlateCurrent(const PentodeConstants& p, double vg1k, double vg2k, double vpk);
// Grid current in amperes (0 well below the onset).
double gridCurrent(const GridDiodeConstants& g, double vgk);

// Finds the root of an increasing function on [low, high] (f(low) <= 0 <= f(high)) by the
// Illinois variant of regula falsi, which keeps the bracket and converges superlinearly. Pure
// arithmetic in a fixed order, so every table value is reproducible to the last bit.
template <class F>
double solveIncreasing(F&& f, double low, double high)
{
    double fLow = f(low), fHigh = f(high);
    if (fLow >= 0.0)
        return low;
    if (fHigh <= 0.0)
        return high;
    int side = 0;
    for (int i = 0; i < 200 && high - low > 1e-12 * (1.0 + std::fabs(low) + std::fabs(high)); ++i)
    {
        double x = (low * fHigh - high * fLow) / (fHigh - fLow);
        if (!(x > low && x < high))
            x = 0.5 * (low + high);
        const double fx = f(x);
        if (fx == 0.0)
            return x;
        if (fx < 0.0)
        {
            low = x;
            fLow = fx;
            if (side == -1)
                fHigh *= 0.5;
            side = -1;
        }
        else
        {
            high = x;
            fHigh = fx;
            if (side == 1)
                fLow *= 0.5;
            side = 1;
        }
    }
    return 0.5 * (low + high);
}
} // namespace valves
