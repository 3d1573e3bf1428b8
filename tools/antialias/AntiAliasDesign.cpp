#include "AntiAliasDesign.h"

#include <cmath>
#include <complex>

AntiAliasDesign designAntiAliasLowpass(double designRate, double cutoffHz)
{
    // Long double throughout, so the rounding to double at the end is the only one that shows.
    using real = long double;
    using complex = std::complex<real>;
    constexpr int order = 6;
    const real pi = 3.141592653589793238462643383279502884L;
    const real fs = designRate;
    const real twoFs = 2.0L * fs;
    const real analogCutoff = twoFs * std::tan(pi * static_cast<real>(cutoffHz) / fs);

    // Denominator polynomial in z^-1, built from the mapped poles: prod (1 - p z^-1).
    complex poly[order + 1] = { complex(1.0L, 0.0L) };
    for (int k = 0; k < order; ++k)
    {
        // Left-half-plane Butterworth poles.
        const real angle = pi * static_cast<real>(2 * k + 1 + order) / static_cast<real>(2 * order);
        const complex s = analogCutoff * complex(std::cos(angle), std::sin(angle));
        const complex z = (twoFs + s) / (twoFs - s);
        for (int i = k + 1; i >= 1; --i)
            poly[i] -= z * poly[i - 1];
    }

    real denominatorAtDc = 0.0L;
    for (const auto& c : poly)
        denominatorAtDc += c.real();
    // (1 + z^-1)^6 is 64 at z = 1.
    const real gain = denominatorAtDc / 64.0L;

    AntiAliasDesign design {};
    const int binomial[order + 1] = { 1, 6, 15, 20, 15, 6, 1 };
    for (int i = 0; i <= order; ++i)
        design.numerator[static_cast<size_t>(i)] = static_cast<double>(gain * binomial[i]);
    for (int i = 1; i <= order; ++i)
        design.feedback[static_cast<size_t>(i - 1)] = static_cast<double>(-poly[i].real());
    return design;
}
