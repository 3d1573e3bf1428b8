#pragma once

#include "ModuleModel.h"
#include "OnePoleHighpass.h"
#include "OnePoleLowpass.h"

#include <atomic>

// Band limit of the processed signal: a one-pole high-pass followed by a one-pole low-pass.
class OutputFilter final : public ModuleModel
{
public:
    enum ParameterIndex
    {
        bypassParameter = 0,  // on switch, 1 = the filter runs
        highpassParameter,    // 5..1000 Hz
        lowpassParameter,     // 1000..20000 Hz
        numFilterParameters
    };

    OutputFilter();

    // The coefficients follow at prepare, or at the next processed block.
    void setSampleRate(float rate) override;
    void reset() override;
    void update() override;
    void copyLeftStateToRight() override;

    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

    void filterStereo(float* left, float* right, int numSamples);
    void filterMono(float* samples, int numSamples);

    // The cutoffs the knobs ask for; the sections hold each below 0.49 x the rate, so the low-pass
    // may run lower than asked at rates below 40816 Hz.
    float getHighpassFrequency() const { return highpassFrequency_.load(std::memory_order_relaxed); }
    float getLowpassFrequency() const { return lowpassFrequency_.load(std::memory_order_relaxed); }

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
    void prepareModule() override;

private:
    // Hands cutoff changes made by the message thread to the sections, on the audio thread, so
    // that a section never runs with half of a coefficient pair rewritten.
    void applyCutoffs();

    std::atomic<float> highpassFrequency_ { 5.0f };
    std::atomic<float> lowpassFrequency_ { 20000.0f };
    // Cutoffs last given to the sections; negative when the sections need them again.
    float appliedHighpass_ = -1.0f;
    float appliedLowpass_ = -1.0f;

    OnePoleHighpass highpass_;
    OnePoleLowpass lowpass_;
};
