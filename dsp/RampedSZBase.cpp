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
    rampPosition_ = 0;
    for (int k = 0; k < numCoefficients; ++k)
    {
        target_[k] = d.coefficients[k];
        rampStart_[k] = current_[k];
        rampIncrement_[k] = (target_[k] - current_[k]) * rampStep_;
    }
}

template <int N>
inline void RampedSZBase<N>::stepRampSample()
{
    if (rampPosition_ >= rampLength_)
        return;
    ++rampPosition_;
    if (rampPosition_ == rampLength_)
    {
        for (int k = 0; k < numCoefficients; ++k)
            current_[k] = target_[k];
        return;
    }
    const double position = static_cast<double>(rampPosition_);
    for (int k = 0; k < numCoefficients; ++k)
        current_[k] = rampStart_[k] + position * rampIncrement_[k];
}

template <int N>
inline double RampedSZBase<N>::filter(double x, History& h) const
{
    const double* a = current_;      // a1..aN
    const double* b = current_ + N;  // b0..bN
    double y = b[0] * x;
    for (int k = 0; k < N; ++k)
        y += b[k + 1] * h.x[k];
    for (int k = 0; k < N; ++k)
        y -= a[k] * h.y[k];
    y = (y - 1e-20) + 1e-20;  // flushes values below about 1e-36 to zero
    for (int k = N - 1; k > 0; --k)
    {
        h.x[k] = h.x[k - 1];
        h.y[k] = h.y[k - 1];
    }
    h.x[0] = x;
    h.y[0] = y;
    // The history keeps full precision; the output is single precision, as the blocks are.
    return static_cast<double>(static_cast<float>(y));
}

template <int N>
void RampedSZBase<N>::processStereo(double* left, double* right)
{
    stepRampSample();
    *left = filter(*left, left_);
    *right = filter(*right, right_);
}

template <int N>
void RampedSZBase<N>::processMono(double* sample)
{
    stepRampSample();
    *sample = filter(*sample, left_);
}

template class RampedSZBase<4>;
template class RampedSZBase<5>;
