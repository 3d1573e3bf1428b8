#pragma once

#include "ModuleModel.h"
#include "RelaxedAtomic.h"

#include <atomic>

// First module of the chain: multiplies the signal by a gain that heads for 1 while the level
// is above the threshold and for 0 while it is not. No hysteresis and no hold.
class NoiseGate final : public ModuleModel
{
public:
    enum ParameterIndex
    {
        bypassParameter = 0,    // on switch, 1 = the gate runs
        dualMonoParameter,      // each channel gated on its own level
        thresholdParameter,
        attackParameter,
        decayParameter,
        numGateParameters
    };

    NoiseGate();

    void setSampleRate(float rate) override;
    // Opens the gate: both envelopes to 1.
    void reset() override;
    void updateAll() override;

    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

    void updateAttackCoefficient();
    void updateDecayCoefficient();

    void gateStereo(float* left, float* right, int numSamples);
    void gateMono(float* samples, int numSamples);

    float getThreshold() const { return threshold_.load(std::memory_order_relaxed); }
    float getAttackCoefficient() const { return attackCoefficient_.load(std::memory_order_relaxed); }
    float getDecayCoefficient() const { return decayCoefficient_.load(std::memory_order_relaxed); }
    bool isDualMono() const { return dualMono_.load(std::memory_order_relaxed); }
    float getEnvelopeLeft() const { return envelopeLeft_; }
    float getEnvelopeRight() const { return envelopeRight_; }

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;

private:
    // Per-sample retention factor of an exponential segment of the given length (0 = instant).
    float retentionFor(float control, float fullScaleMilliseconds) const;

    // Written by parameter changes while blocks run; the audio thread reads each once a block.
    std::atomic<float> threshold_ { 0.0f };
    std::atomic<float> attackCoefficient_ { 0.0f };
    std::atomic<float> decayCoefficient_ { 0.0f };
    std::atomic<bool> dualMono_ { false };

    // Stored by whichever thread sets the parameter; read when the coefficient is updated.
    RelaxedAtomic<float> attackControl_ { 0.0f };
    RelaxedAtomic<float> decayControl_ { 0.0f };
    float envelopeLeft_ = 1.0f;
    float envelopeRight_ = 1.0f;
};
