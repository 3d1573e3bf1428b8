#include "NewAmpCabinet.h"

namespace
{
constexpr int numCabinetParameters = 22;
const char* const names[numCabinetParameters] = {
    "OnBypass",     "StereoOn",     "CabOnA",      "CabTypeA",    "MicTypeA",    "MicPhaseOnA",
    "MicAngledOnA", "MicAxisA",     "MicDistanceA", "MicPanningA", "MicVolumeA", "CabOnB",
    "CabTypeB",     "MicTypeB",     "MicPhaseOnB", "MicAngledOnB", "MicAxisB",   "MicDistanceB",
    "MicPanningB",  "MicVolumeB",   "MicMixAB",    "MicVolumeAB"
};
const float defaults[numCabinetParameters] = { 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                               0.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                               0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
}

NewAmpCabinet::NewAmpCabinet()
{
    allocateParameters(numCabinetParameters);
    setParametersToDefaults();
    initialise();
}

void NewAmpCabinet::setParameter(int index, float value)
{
    if (!storeParameter(index, value))
        return;
    if (index == 0)
        setOnSwitch(value > 0.0f);
    else if (index == 1)
        setStereoOn(value > 0.0f);
}

void NewAmpCabinet::updateParameter(int index)
{
    if (index == 0)
        applyOnSwitch();
}

float NewAmpCabinet::getParameterDefault(int index)
{
    return (index >= 0 && index < numCabinetParameters) ? defaults[index] : 0.0f;
}

const char* NewAmpCabinet::getParameterName(int index)
{
    return (index >= 0 && index < numCabinetParameters) ? names[index] : "";
}

void NewAmpCabinet::processBlockStereo(float*, float*, int) {}

void NewAmpCabinet::processBlockMono(float*, int) {}
