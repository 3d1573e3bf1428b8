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
    void copyLeftStateToRight() override
    {
        peakRight_ = peakLeft_;
        smoothedRight_ = smoothedLeft_;
        sagLowpass_.copyLeftStateToRight();
    }
    // The sag and bias controls as one block reads them: loaded once, then passed to every
    // sample of the block.
    struct Controls
    {
        double sag;
        double bias;
        // Without sag the detector sees silence whatever the (always finite) input is, so the
        // envelope no longer waits for the sample.
        bool sagActive() const { return sag != 0.0; }
    };
    Controls readControls() const
    {
        return { static_cast<double>(sagAmount_.load()), static_cast<double>(getBiasTerm()) };
    }

    // How a block computes the envelope. follows: the detector reads the samples. decays: no
    // sag, so the detector reads zeros. silent: no sag and every envelope state at zero, where
    // the envelope stays exactly zero and adds nothing to the valves' inputs.
    enum class SagPath
    {
        follows,
        decays,
        silent
    };
    SagPath sagPathFor(const Controls& controls, bool stereo) const
    {
        if (controls.sagActive())
            return SagPath::follows;
        const bool leftSilent = peakLeft_ == 0.0 && smoothedLeft_ == 0.0 && sagLowpass_.isStateZero(0);
        const bool rightSilent = peakRight_ == 0.0 && smoothedRight_ == 0.0 && sagLowpass_.isStateZero(1);
        return leftSilent && (rightSilent || !stereo) ? SagPath::silent : SagPath::decays;
    }

    void processStereo(double* left, double* right) override
    {
        processStereo<SagPath::follows>(left, right, readControls());
    }
    void processMono(double* sample) override { processMono<SagPath::follows>(sample, readControls()); }

    // Inline: the power amplifiers call these once per oversampled sample, on the path
    // sagPathFor gave for the block (follows is right for any block).
    template <SagPath kPath>
    void processStereo(double* left, double* right, const Controls& controls)
    {
        if constexpr (kPath == SagPath::silent)
        {
            *left = pushPullWithoutEnvelope(*left, controls.bias);
            *right = pushPullWithoutEnvelope(*right, controls.bias);
        }
        else
        {
            double envelopeLeft = detect<kPath>(*left, controls.sag, peakLeft_, smoothedLeft_);
            double envelopeRight = detect<kPath>(*right, controls.sag, peakRight_, smoothedRight_);
            sagLowpass_.processStereo(&envelopeLeft, &envelopeRight);
            *left = pushPull(*left, envelopeLeft, controls.bias);
            *right = pushPull(*right, envelopeRight, controls.bias);
        }
    }
    template <SagPath kPath>
    void processMono(double* sample, const Controls& controls)
    {
        if constexpr (kPath == SagPath::silent)
        {
            *sample = pushPullWithoutEnvelope(*sample, controls.bias);
        }
        else
        {
            double envelope = detect<kPath>(*sample, controls.sag, peakLeft_, smoothedLeft_);
            sagLowpass_.processMono(&envelope);
            *sample = pushPull(*sample, envelope, controls.bias);
        }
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

    template <SagPath kPath>
    double detect(double x, double sag, double& peak, double& smoothed) const
    {
        // A zero sag times a finite sample is a zero, so the inactive detector takes zero.
        float d = 0.0f;
        if constexpr (kPath == SagPath::follows)
        {
            d = static_cast<float>(std::fabs(sag * x));
            if (!(d <= kDetectorLimit)) // NaN too: a bad sample must not poison the envelope
                d = kDetectorLimit;
        }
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
    // pushPull with a zero envelope: x + 0 is x and 0 - x is -x (a zero's sign cannot survive
    // the grid bias added next), so the same values without the envelope's additions.
    double pushPullWithoutEnvelope(double x, double bias) const
    {
        double u1 = x + static_cast<double>(gridBias_) + bias;
        double u2 = static_cast<double>(gridBias_) - x + bias;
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
