/*
 * Runs a bilinear filter of order 4 or 5 whose coefficients ramp toward each newly published
 * design. A design from setAnalogCoefficients is normalised and published; at the start of each
 * block, stepCoefficientRamp takes it and computes per-sample increments, and the inline
 * per-sample path calls advanceRamp until the target is reached. The first design after update()
 * skips the ramp. Until that design arrives, all coefficients are zero, so the filter outputs only
 * the rounding residue of the denormal guard.
 */
#include "RampedSZBase.h"

#include "BilinearTransform.h"
#include "DspMath.h"

template <int N>
RampedSZBase<N>::RampedSZBase()
{
    update();
    reset();
}

template <int N>
void RampedSZBase<N>::setSampleRate(float rate)
{
    sampleRate_ = rate;
    rampLength_ = rampLengthForRate(rate);
    // Example: a length of 2048 gives a step of 1/2048.
    rampStep_ = 1.0 / static_cast<double>(rampLength_);
}

template <int N>
void RampedSZBase<N>::initialise()
{
    update();
    reset();
}

template <int N>
void RampedSZBase<N>::reset()
{
    left_ = History();
    right_ = History();
}

template <int N>
void RampedSZBase<N>::update()
{
    takeNextSetDirectly_ = true;
    rampPosition_ = 0;
    for (int k = 0; k < numCoefficients; ++k)
        target_[k] = current_[k] = rampStart_[k] = rampIncrement_[k] = 0.0;
    digitalA0_ = 1.0;
    designs_.clear();
}

template <int N>
void RampedSZBase<N>::setAnalogCoefficients(const double* denominator, const double* numerator)
{
    const double fs = static_cast<double>(sampleRate_);
    const double a0 = bilinearTermSum(denominator, N, 0, fs);
    Design& d = designs_.back();
    // Dividing by the a0 term makes the leading denominator coefficient 1, so only a1..aN are
    // stored, followed by b0..bN.
    for (int k = 1; k <= N; ++k)
        d.coefficients[k - 1] = bilinearTermSum(denominator, N, k, fs) / a0;
    for (int k = 0; k <= N; ++k)
        d.coefficients[N + k] = bilinearTermSum(numerator, N, k, fs) / a0;
    digitalA0_ = a0;

    // The first design after update() comes before any block runs: it applies at once.
    if (takeNextSetDirectly_)
    {
        for (int k = 0; k < numCoefficients; ++k)
            target_[k] = current_[k] = d.coefficients[k];
        // Setting the position to the full length marks the ramp as finished, so isRamping() is
        // false and no sample interpolates.
        rampPosition_ = rampLength_;
        takeNextSetDirectly_ = false;
    }
    designs_.publish();
}

template <int N>
void RampedSZBase<N>::stepCoefficientRamp()
{
    if (!designs_.take())
        return;
    const Design& d = designs_.front();
    // The ramp starts from current_, so a design that arrives mid-ramp bends the path from
    // wherever it is at that moment.
    rampPosition_ = 0;
    for (int k = 0; k < numCoefficients; ++k)
    {
        target_[k] = d.coefficients[k];
        rampStart_[k] = current_[k];
        // Example: from 0.5 to 0.7 over 2048 samples, the increment is 0.2/2048, about 9.77e-5.
        rampIncrement_[k] = (target_[k] - current_[k]) * rampStep_;
    }
}

// One sample further along a running ramp; kept out of line, as most samples do not ramp.
template <int N>
void RampedSZBase<N>::advanceRamp()
{
    ++rampPosition_;
    if (rampPosition_ == rampLength_)
    {
        // The last step snaps to the exact target, so no rounding residue from the interpolation
        // is left behind.
        for (int k = 0; k < numCoefficients; ++k)
            current_[k] = target_[k];
        return;
    }
    const double position = static_cast<double>(rampPosition_);
    for (int k = 0; k < numCoefficients; ++k)
        current_[k] = rampStart_[k] + position * rampIncrement_[k];
}

// These two orders match the extern declarations in the header.
template class RampedSZBase<4>;
template class RampedSZBase<5>;
