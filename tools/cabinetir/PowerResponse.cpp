/*
 * Models a filter chain as a list of analogue factors whose squared magnitudes are multiplied
 * together at any frequency. Each add method appends one factor and converts its dB gain to a
 * linear value at that point. powerAt walks the list in order, with x as the frequency divided by
 * the factor's corner, and decibelsAt gives that product in dB. With no factors the power is 1,
 * which is 0 dB.
 */
#include "PowerResponse.h"

#include <cmath>

void PowerResponse::addHighPass1(double cornerHz) { factors_.push_back({Kind::highPass1, cornerHz, 0.0, 1.0}); }

void PowerResponse::addHighPass2(double cornerHz, double q)
{
    factors_.push_back({Kind::highPass2, cornerHz, q, 1.0});
}

void PowerResponse::addLowPass2(double cornerHz, double q) { factors_.push_back({Kind::lowPass2, cornerHz, q, 1.0}); }

void PowerResponse::addButterworthLowPass(double cornerHz, int order)
{
    factors_.push_back({Kind::butterworth, cornerHz, static_cast<double>(order), 1.0});
}

void PowerResponse::addPeak(double centreHz, double gainDb, double q)
{
    // The stored gain is A = 10^(dB/40), because the bell's power at its centre is A^4. For 6 dB,
    // A is about 1.413 and A^4 is about 3.98, which is 6 dB.
    factors_.push_back({Kind::peak, centreHz, q, std::pow(10.0, gainDb / 40.0)});
}

void PowerResponse::addLowShelf(double cornerHz, double gainDb)
{
    // Shelves store the plain amplitude G = 10^(dB/20), so the power far from the corner tends to
    // G^2. For 6 dB, G is about 2.
    factors_.push_back({Kind::lowShelf, cornerHz, 0.0, std::pow(10.0, gainDb / 20.0)});
}

void PowerResponse::addHighShelf(double cornerHz, double gainDb)
{
    factors_.push_back({Kind::highShelf, cornerHz, 0.0, std::pow(10.0, gainDb / 20.0)});
}

// A power of zero, such as a high-pass gives at 0 Hz, comes out as minus infinity.
double PowerResponse::decibelsAt(double hz) const { return 10.0 * std::log10(powerAt(hz)); }

double PowerResponse::powerAt(double hz) const
{
    double power = 1.0;
    for (const Factor& f : factors_)
    {
        const double x = hz / f.cornerHz;
        const double x2 = x * x;
        // (1 - x^2)^2 vanishes at the corner, so both two-pole shapes reduce to Q^2 there. Q =
        // 0.707 gives 0.5, which is -3 dB.
        const double resonance = (1.0 - x2) * (1.0 - x2);
        switch (f.kind)
        {
        case Kind::highPass1:
            power *= x2 / (1.0 + x2);
            break;
        case Kind::highPass2:
            power *= x2 * x2 / (resonance + x2 / (f.shape * f.shape));
            break;
        case Kind::lowPass2:
            power *= 1.0 / (resonance + x2 / (f.shape * f.shape));
            break;
        case Kind::butterworth:
        {
            double x2n = 1.0;
            // The order is stored as a double and truncated back to an int here. The loop builds
            // x^(2n), so at the corner the factor is 1/2 (-3 dB) for any order of one or more,
            // while order 0 halves every frequency.
            for (int i = 0; i < static_cast<int>(f.shape); ++i)
                x2n *= x2;
            power *= 1.0 / (1.0 + x2n);
            break;
        }
        case Kind::peak:
        {
            // H(s) = (s^2 + s A/Q + 1) / (s^2 + s / (A Q) + 1), A = 10^(gain/40).
            const double wide = x * f.gain / f.shape;
            const double narrow = x / (f.gain * f.shape);
            power *= (resonance + wide * wide) / (resonance + narrow * narrow);
            break;
        }
        case Kind::lowShelf:
            // H(s) = (s + G w0) / (s + w0).
            power *= (x2 + f.gain * f.gain) / (x2 + 1.0);
            break;
        case Kind::highShelf:
            // H(s) = (G s + w0) / (s + w0).
            power *= (f.gain * f.gain * x2 + 1.0) / (x2 + 1.0);
            break;
        }
    }
    return power;
}
