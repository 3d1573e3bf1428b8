#pragma once

#include "ModuleModel.h"

// First module of the chain: the noise gate. For now it keeps its parameter table and
// passes the signal through; the envelope follower comes with its own work.
class NoiseGate : public ModuleModel
{
public:
    NoiseGate();

    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
};
