#pragma once

#include "ModuleModel.h"
#include "TextParameterModel.h"

// The user's impulse response, switched on by having a file path. For now it keeps its
// parameters and passes the signal through; reading and convolving come with their own work.
class NewAmpIRLoader : public ModuleModel, public TextParameterModel
{
public:
    NewAmpIRLoader();

    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

    void setTextParameter(int index, juce::String text) override;
    void applyTextParameter(int index) override;
    juce::String getTextParameter(int index) override;
    juce::String getTextParameterName(int index) override;
    juce::String getTextParameterDefault(int index) override;
    int getNumTextParameters() override { return 1; }

    // Channels of the loaded response: 1, or 2 for a stereo file.
    int getNumIrChannels() const { return numIrChannels_; }

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
    void prepareSwitch() override { setOnSwitch(irPath_.isNotEmpty()); }

private:
    bool autoResampleOn_ = false;
    juce::String irPath_;
    int numIrChannels_ = 1;
};
