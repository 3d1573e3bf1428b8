#pragma once

#include "OnePoleLowpass.h"
#include "RelaxedAtomic.h"
#include "Tube1TableReader.h"

#include <cmath>

// Push-pull pair of output valves on one transfer curve T: out = T(x + e + b) - T(-x + e + b),
// with b the fixed grid bias plus the bias control's offset and e a supply-sag envelope that
// follows the smoothed peak of the (scaled) input and shifts both valves alike.
class TubePP1SagBias : public Tube1TableReader
{
public:
    TubePP1SagBias();

    void setSampleRate(float rate) override;
    void reset() override;
    void update() override;
    void refresh() override;
    // Inline: the power amplifiers call these once per oversampled sample.
    void processStereo(double* left, double* right) override
    {
        double envelopeLeft = detect(*left, peakLeft_, smoothedLeft_);
        double envelopeRight = detect(*right, peakRight_, smoothedRight_);
        sagLowpass_.processStereo(&envelopeLeft, &envelopeRight);
        const double bias = static_cast<double>(getBiasTerm());
        *left = pushPull(*left, envelopeLeft, bias);
        *right = pushPull(*right, envelopeRight, bias);
    }
    void processMono(double* sample) override
    {
        double envelope = detect(*sample, peakLeft_, smoothedLeft_);
        sagLowpass_.processMono(&envelope);
        *sample = pushPull(*sample, envelope, static_cast<double>(getBiasTerm()));
    }

    void setBiasRange(float range)
    {
        biasRange_ = range;
        biasOffset_ = -0.5f * range;
    }
    void setGridBias(float bias) { gridBias_ = bias; }
    // Called from the parameter thread while audio runs: single atomic stores, which the audio
    // thread reads on its next pass (relaxed: no other data travels with them).
    void setBias(float control) { biasControl_.store(control); }
    void setSagAmount(float amount) { sagAmount_.store(amount); }

    float getBiasTerm() const { return biasControl_.load() * biasRange_ + biasOffset_; }

private:
    static constexpr float kDetectorLimit = 50.0f;

    double detect(double x, double& peak, double& smoothed) const
    {
        float d = static_cast<float>(std::fabs(static_cast<double>(sagAmount_) * x));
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
    double pushPull(double x, double envelope, double bias) const
    {
        double u1 = x + envelope + static_cast<double>(gridBias_) + bias;
        double u2 = envelope - x + static_cast<double>(gridBias_) + bias;
        lookup(&u1);
        lookup(&u2);
        return u1 - u2;
    }
    void setCoefficientsFor(float rate);

    RelaxedAtomic<float> sagAmount_ { 0.0f };
    RelaxedAtomic<float> biasControl_ { 0.5f };
    float gridBias_ = 0.0f;
    float biasRange_ = 80.0f;
    float biasOffset_ = -40.0f;
    float smoothingCoefficient_ = 0.0f;
    float peakReleaseCoefficient_ = 0.0f;
    double peakLeft_ = 0.0;
    double peakRight_ = 0.0;
    double smoothedLeft_ = 0.0;
    double smoothedRight_ = 0.0;
    OnePoleLowpass sagLowpass_;
};
