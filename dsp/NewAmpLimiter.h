#pragma once

#include "ModuleModel.h"

// Last module of the chain: the look-ahead limiter. For now it keeps its one switch and
// passes the signal through; the limiting comes with its own work.
class NewAmpLimiter : public ModuleModel
{
public:
    NewAmpLimiter();

    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
};
