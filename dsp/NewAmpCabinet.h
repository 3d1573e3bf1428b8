#pragma once

#include "ModuleModel.h"

// The two speaker cabinets and their microphones. For now it keeps its parameter table and
// passes the signal through; the convolution comes with its own work.
class NewAmpCabinet : public ModuleModel
{
public:
    NewAmpCabinet();

    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

    void setStereoOn(bool on) { stereoOn_ = on; }

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;

private:
    bool stereoOn_ = false;
};
