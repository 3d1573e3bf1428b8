#include "TubePP1SagBias.h"

#include <cmath>

namespace
{
constexpr float kSagCutoffHz = 10.0f;
constexpr float kSmoothingMs = 10.0f;
constexpr float kPeakReleaseMs = 20.0f;
constexpr float kDetectorLimit = 50.0f;

float timeConstantCoefficient(float rate, float milliseconds)
{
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

double TubePP1SagBias::detect(double x, double& peak, double& smoothed) const
{
    float d = static_cast<float>(std::fabs(static_cast<double>(sagAmount_.load()) * x));
    if (!(d <= kDetectorLimit)) // NaN too: a bad sample must not poison the envelope
        d = kDetectorLimit;
    peak = peak - static_cast<double>(peakReleaseCoefficient_) * peak;
    if (d > peak)
        peak = d;
    smoothed = (peak - smoothed) * static_cast<double>(smoothingCoefficient_) + smoothed;
    // Both decay geometrically in silence; keep them out of the denormal range.
    peak = (peak + 1e-20) - 1e-20;
    smoothed = (smoothed + 1e-20) - 1e-20;
    return smoothed;
}

double TubePP1SagBias::pushPull(double x, double envelope, double bias) const
{
    double u1 = x + envelope + static_cast<double>(gridBias_) + bias;
    double u2 = envelope - x + static_cast<double>(gridBias_) + bias;
    lookup(&u1);
    lookup(&u2);
    return u1 - u2;
}

void TubePP1SagBias::processStereo(double* left, double* right)
{
    double envelopeLeft = detect(*left, peakLeft_, smoothedLeft_);
    double envelopeRight = detect(*right, peakRight_, smoothedRight_);
    sagLowpass_.processStereo(&envelopeLeft, &envelopeRight);
    const double bias = static_cast<double>(getBiasTerm());
    *left = pushPull(*left, envelopeLeft, bias);
    *right = pushPull(*right, envelopeRight, bias);
}

void TubePP1SagBias::processMono(double* sample)
{
    double envelope = detect(*sample, peakLeft_, smoothedLeft_);
    sagLowpass_.processMono(&envelope);
    *sample = pushPull(*sample, envelope, static_cast<double>(getBiasTerm()));
}
