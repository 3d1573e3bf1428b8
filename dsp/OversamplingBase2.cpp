/*
 * Holds one fixed low-pass design per oversampling exponent 1..3, and the base steps that surround
 * them: capping a requested exponent by the host rate, deriving the oversampled rate, copying the
 * chosen coefficients into both channel lanes, and clearing or mirroring the filter histories.
 * loadCoefficients reads exponent_ as it stands, so updateOversampledRate must run before it for
 * the cap to reach the loaded filter. filterDelay reads the same tables statically, without
 * touching any instance.
 */
#include "OversamplingBase2.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>

namespace
{
// One low-pass per factor with unity gain at DC; a[0] is 1 and b is symmetric.
constexpr double kNumerators[3][OversamplingBase2::kOrder + 1] = {
    { 0.0028462845327064832, 0.010886888726810586, 0.03284602624029028, 0.07005326193424206,
      0.12429612759295457, 0.18209711240133666, 0.22858661889107285, 0.24586174381077103,
      0.22858661889107285, 0.18209711240133664, 0.12429612759295457, 0.07005326193424206,
      0.032846026240290274, 0.010886888726810586, 0.0028462845327064832 },
    { 0.00021791096865603215, -0.0011303776982491286, 0.003312494566371748, -0.006495390037302025,
      0.009661145993927195, -0.011523528582026734, 0.012106236912391972, -0.012072258839873609,
      0.012106236912391963, -0.01152352858202674, 0.009661145993927192, -0.006495390037302026,
      0.0033124945663717486, -0.001130377698249129, 0.00021791096865603215 },
    { 2.7041144637563127e-05, -0.00026356116955055626, 0.0012305886506587113, -0.003662500729112032,
      0.007826542436558536, -0.012859889323169725, 0.01699960034655677, -0.01859562647954075,
      0.016999600346556773, -0.012859889323169725, 0.007826542436558538, -0.003662500729112032,
      0.0012305886506587113, -0.0002635611695505562, 2.7041144637563127e-05 },
};

// A second table with the same layout, one row per exponent, each starting with 1.
constexpr double kDenominators[3][OversamplingBase2::kOrder + 1] = {
    { 1.0, -3.1840752213550263, 8.637634353359518, -15.368514642542806, 23.268983350791885,
      -27.742059171359163, 28.32373566233029, -23.85694698324243, 17.09021028805063,
      -10.109781367028354, 4.942072900907159, -1.915983578719957, 0.5657188700588368,
      -0.11415132552863701, 0.01224324872765361 },
    { 1.0, -9.963639453133228, 47.82777499025539, -145.98118315416983, 315.60553821166127,
      -510.2008881204604, 634.9992887824305, -617.4018375018146, 470.82046995089826,
      -280.0511622546579, 127.84371802259118, -43.421073740106515, 10.371309926711554,
      -1.5594949753264877, 0.11140404052839488 },
    { 1.0, -12.433714309750538, 72.27151281998046, -260.2351045712937, 648.3978577914551,
      -1182.3550704286988, 1626.9986157920805, -1716.110051959284, 1394.0895280822358,
      -867.8970934340031, 407.5717985779166, -139.99272241543122, 33.24480021917602,
      -4.885552597652736, 0.3351964495031028 },
};
} // namespace

OversamplingBase2::OversamplingBase2() = default;

// Exponent 1..3 selects row 0..2. Exponent 0 (1x) and anything outside that range give nullptr,
// which callers read as "no filter".
const double* OversamplingBase2::numeratorFor(int exponent)
{
    return exponent >= 1 && exponent <= 3 ? kNumerators[exponent - 1] : nullptr;
}

const double* OversamplingBase2::denominatorFor(int exponent)
{
    return exponent >= 1 && exponent <= 3 ? kDenominators[exponent - 1] : nullptr;
}

void OversamplingBase2::resetAll()
{
    clearFilterStates();
}

// Value-initialising zeroes both histories and sets position back to 0, so the next sample starts
// from silence.
void OversamplingBase2::clearFilterStates()
{
    up_ = FilterState{};
    down_ = FilterState{};
}

void OversamplingBase2::copyLeftFilterStatesToRight()
{
    // Every row is copied, including the duplicated half, and position is shared by both lanes, so
    // the right history lines up with the left one slot for slot.
    for (FilterState* s : { &up_, &down_ })
        for (int k = 0; k < 2 * kOrder; ++k)
        {
            s->x[k][1] = s->x[k][0];
            s->y[k][1] = s->y[k][0];
        }
}

void OversamplingBase2::setOversamplingExponent(int exponent)
{
    // Only four filter sets exist; anything else would run an all-zero filter.
    exponent_ = std::clamp(exponent, 0, 3);
}

int OversamplingBase2::cappedExponent(int exponent, float hostRate)
{
    // Example: at 96000 Hz, which lies in [68100, 136200), a request of 3 becomes 2. At 44100 Hz
    // no branch matches, so any request passes unchanged.
    const float r = hostRate;
    if (r >= 68100.0f && r < 136200.0f && exponent > 2)
        return 2;
    if (r >= 136200.0f && r < 272400.0f && exponent > 1)
        return 1;
    if (r >= 272400.0f)
        return std::min(exponent, 0);
    return exponent;
}

void OversamplingBase2::updateOversampledRate()
{
    // The cap replaces exponent_, so the original request is not kept. A later call at a lower
    // rate keeps the capped value until setOversamplingExponent is called again.
    exponent_ = cappedExponent(exponent_, baseRate_);
    // Example: exponent 2 at 96000 Hz gives 4 × 96000 = 384000 Hz.
    oversampledRate_ = static_cast<float>(1 << exponent_) * baseRate_;
}

double OversamplingBase2::filterDelay(int exponent, float hostRate)
{
    const double* b = numeratorFor(exponent);
    const double* a = denominatorFor(exponent);
    // Checking b alone is enough, because a comes from the same range check and is null exactly
    // when b is.
    if (b == nullptr || hostRate <= 0.0f)
        return 0.0;
    const double factor = static_cast<double>(1 << exponent);
    const double oversampledRate = factor * static_cast<double>(hostRate);
    // Group delay of b/a at w: Re(sum k b_k e^-jwk / B) - Re(sum k a_k e^-jwk / A).
    auto groupDelay = [&](double w) {
        std::complex<double> bSum, bMoment, aSum, aMoment;
        for (int k = 0; k <= kOrder; ++k)
        {
            const std::complex<double> z = std::polar(1.0, -w * k);
            bSum += b[k] * z;
            bMoment += static_cast<double>(k) * b[k] * z;
            aSum += a[k] * z;
            aMoment += static_cast<double>(k) * a[k] * z;
        }
        // Each term is the derivative of the phase of that polynomial, so the difference is the
        // filter's delay in oversampled samples.
        return (bMoment / bSum).real() - (aMoment / aSum).real();
    };
    constexpr double lowest = 100.0, highest = 3000.0;
    constexpr int points = 30;
    double sum = 0.0;
    for (int i = 0; i < points; ++i)
    {
        // 30 points spaced 100 Hz apart: 100, 200, ..., 3000 Hz.
        const double frequency = lowest + (highest - lowest) * i / (points - 1);
        // Converted to radians per oversampled sample. Example: exponent 2 at 48000 Hz turns 1000
        // Hz into 2π × 1000 / 192000.
        sum += groupDelay(2.0 * M_PI * frequency / oversampledRate);
    }
    // Dividing by the factor turns oversampled samples into host samples.
    return sum / points / factor;
}

void OversamplingBase2::loadCoefficients()
{
    const double* b = numeratorFor(exponent_);
    const double* a = denominatorFor(exponent_);
    for (int k = 0; k <= kOrder; ++k)
    {
        // Each coefficient is stored in both lanes so that a packed pair multiplies left and right
        // by the same value. Exponent 0 loads zeros, and enabled_ then keeps the filters from
        // running at all.
        b_[k][0] = b_[k][1] = b != nullptr ? b[k] : 0.0;
        a_[k][0] = a_[k][1] = a != nullptr ? a[k] : 0.0;
    }
    // Recorded separately from exponent_, because the group filters assume the factor that was
    // actually loaded.
    loadedExponent_ = exponent_;
    enabled_ = exponent_ != 0;
    // Histories built under the previous coefficients would otherwise feed the new recursion.
    clearFilterStates();
}
