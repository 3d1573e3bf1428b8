#include "FV.h"

#include "AmpModelParameter.h"

namespace
{
const char* const names[numAmpModelParameters] = { "onBypass", "channel", "low", "mid", "high",
                                                   "volume", "brightOn", "bias", "sag", "oversampling" };
const float defaults[numAmpModelParameters] = { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
}

FV::FV()
{
    allocateParameters(numAmpModelParameters);
    setParametersToDefaults();
    reset();
    update();
}

FV::~FV() { stopTimer(); }

void FV::processStereo(float*, float*, int) {}

void FV::processMono(float*, int) {}

void FV::setParameter(int index, float value) { storeParameter(index, value); }

void FV::updateParameter(int) {}

float FV::getParameterDefault(int index)
{
    return (index >= 0 && index < numAmpModelParameters) ? defaults[index] : 0.0f;
}

const char* FV::getParameterName(int index)
{
    return (index >= 0 && index < numAmpModelParameters) ? names[index] : "";
}

void FV::prepare() {}

void FV::timerCallback() { stopTimer(); }
