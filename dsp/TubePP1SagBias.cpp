/*
 * Sets the sag detector's rate-dependent smoothing and peak-release coefficients and the 10 Hz sag
 * lowpass. setSampleRate gives provisional values at the host rate. refresh recomputes them at the
 * oversampled rate before the base refresh.
 */
#include "TubePP1SagBias.h"

#include <cmath>

namespace
{
constexpr float kSagCutoffHz = 10.0f;
constexpr float kSmoothingMs = 10.0f;
constexpr float kPeakReleaseMs = 20.0f;

float timeConstantCoefficient(float rate, float milliseconds)
{
    // One-pole coefficient for a time constant of the given length. At 44100 Hz and 10 ms that is
    // 441 samples, giving 1 - exp(-1/441), about 0.00227.
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(rate) * milliseconds * 0.001)));
}
} // namespace

TubePP1SagBias::TubePP1SagBias()
{
    reset();
    update();
}

void TubePP1SagBias::setCoefficientsFor(float rate)
{
    smoothingCoefficient_ = timeConstantCoefficient(rate, kSmoothingMs);
    peakReleaseCoefficient_ = timeConstantCoefficient(rate, kPeakReleaseMs);
}

void TubePP1SagBias::setSampleRate(float rate)
{
    Tube1TableReader::setSampleRate(rate);
    // Provisional: refresh replaces both with the release time at the oversampled rate.
    smoothingCoefficient_ = timeConstantCoefficient(rate, kSmoothingMs);
    // The peak release shares the 10 ms value until refresh sets its own 20 ms coefficient.
    peakReleaseCoefficient_ = smoothingCoefficient_;
    sagLowpass_.setSampleRate(rate);
    sagLowpass_.setCutoff(kSagCutoffHz);
}

void TubePP1SagBias::reset()
{
    peakLeft_ = peakRight_ = 0.0;
    smoothedLeft_ = smoothedRight_ = 0.0;
    sagLowpass_.reset();
}

void TubePP1SagBias::update()
{
    sagLowpass_.update();
    sagLowpass_.setCutoff(kSagCutoffHz);
}

void TubePP1SagBias::refresh()
{
    const float rate = computeOversampledRate();
    setCoefficientsFor(rate);
    sagLowpass_.setSampleRate(rate);
    sagLowpass_.setCutoff(kSagCutoffHz);
    Tube1TableReader::refresh();
}
