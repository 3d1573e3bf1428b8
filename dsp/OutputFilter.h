#pragma once

#include "ModuleModel.h"

// Band limit after the impulse response: the output filter. For now it keeps its parameter table and
// passes the signal through; the two filters comes with its own work.
class OutputFilter : public ModuleModel
{
public:
    OutputFilter();

    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
};
