/*
 * Evaluates the valve current laws, each passed through softplus so that onsets are rounded rather
 * than kinked.
 */
#include "ValveEquations.h"

#include <cmath>

namespace valves
{
double softplus(double v)
{
    // Above 30, exp(v) heads toward overflow, so ln(1 + e^v) is rewritten as v + ln(1 + e^-v).
    return v > 30.0 ? v + std::log1p(std::exp(-v)) : std::log1p(std::exp(v));
}

double triodePlateCurrent(const TriodeConstants& t, double vgk, double vpk)
{
    // A plate at or below the cathode draws no current.
    if (vpk <= 0.0)
        return 0.0;
    const double e1 = vpk / t.kp * softplus(t.kp * (1.0 / t.mu + vgk / std::sqrt(t.kvb + vpk * vpk)));
    return e1 > 0.0 ? 2.0 * std::pow(e1, t.ex) / t.kG1 : 0.0;
}

double pentodePlateCurrent(const PentodeConstants& p, double vg1k, double vg2k, double vpk)
{
    if (vpk <= 0.0)
        return 0.0;
    const double e1 = vg2k / p.kp * softplus(p.kp * (1.0 / p.mu + vg1k / vg2k));
    return e1 > 0.0 ? 2.0 * std::pow(e1, p.ex) / p.kG1 * std::atan(vpk / p.kvb) : 0.0;
}

double gridCurrent(const GridDiodeConstants& g, double vgk)
{
    const double v = g.knee * softplus((vgk - g.onset) / g.knee);
    return g.perVolt15 * std::pow(v, g.exponent);
}
} // namespace valves
