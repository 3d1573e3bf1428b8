#pragma once

#include "FxBase.h"

#include <juce_events/juce_events.h>

// Amplifier model FS. For now it keeps its parameter table and passes the signal through;
// the valve stages come with their own work.
class FS : public FxBase, public juce::Timer
{
public:
    FS();
    ~FS() override;

    void processStereo(float* left, float* right, int numSamples) override;
    void processMono(float* samples, int numSamples) override;
    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;
    void prepare() override;

    void timerCallback() override;
};
