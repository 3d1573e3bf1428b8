#pragma once

#include "OnePoleLowpass.h"
#include "RelaxedAtomic.h"
#include "Tube1TableReader.h"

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
    void processStereo(double* left, double* right) override;
    void processMono(double* sample) override;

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
    double detect(double x, double& peak, double& smoothed) const;
    double pushPull(double x, double envelope, double bias) const;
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
