#include "NoiseGate.h"

namespace
{
constexpr int numGateParameters = 5;
const char* const names[numGateParameters] = { "Bypass", "DualMonoOn", "Threshold", "Attack", "Decay" };
const float defaults[numGateParameters] = { 1.0f, 0.0f, 0.0f, 0.134f, 0.367f };
}

NoiseGate::NoiseGate()
{
    allocateParameters(numGateParameters);
    setParametersToDefaults();
    reset();
    update();
}

void NoiseGate::setParameter(int index, float value)
{
    if (!storeParameter(index, value))
        return;
    if (index == 0)
        setOnSwitch(value > 0.0f);
}

void NoiseGate::updateParameter(int index)
{
    if (index == 0)
        applyOnSwitch();
}

float NoiseGate::getParameterDefault(int index)
{
    return (index >= 0 && index < numGateParameters) ? defaults[index] : 0.0f;
}

const char* NoiseGate::getParameterName(int index)
{
    return (index >= 0 && index < numGateParameters) ? names[index] : "";
}

void NoiseGate::processBlockStereo(float*, float*, int) {}

void NoiseGate::processBlockMono(float*, int) {}
