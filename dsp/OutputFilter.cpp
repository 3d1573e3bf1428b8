#include "OutputFilter.h"

namespace
{
constexpr int numFilterParameters = 3;
const char* const names[numFilterParameters] = { "Bypass", "HpFrequency", "LpFrequency" };
const float defaults[numFilterParameters] = { 1.0f, 0.0f, 1.0f };
}

OutputFilter::OutputFilter()
{
    allocateParameters(numFilterParameters);
    setParametersToDefaults();
    reset();
    update();
}

void OutputFilter::setParameter(int index, float value)
{
    if (!storeParameter(index, value))
        return;
    if (index == 0)
        setOnSwitch(value > 0.0f);
}

void OutputFilter::updateParameter(int index)
{
    if (index == 0)
        applyOnSwitch();
}

float OutputFilter::getParameterDefault(int index)
{
    return (index >= 0 && index < numFilterParameters) ? defaults[index] : 0.0f;
}

const char* OutputFilter::getParameterName(int index)
{
    return (index >= 0 && index < numFilterParameters) ? names[index] : "";
}

void OutputFilter::processBlockStereo(float*, float*, int) {}

void OutputFilter::processBlockMono(float*, int) {}
