#include "FT.h"

#include "AmpModelParameter.h"

namespace
{
const char* const names[numAmpModelParameters] = { "onBypass", "channel", "low", "mid", "high",
                                                   "volume", "brightOn", "bias", "sag", "oversampling" };
const float defaults[numAmpModelParameters] = { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
}

FT::FT()
{
    allocateParameters(numAmpModelParameters);
    setParametersToDefaults();
    reset();
    update();
}

FT::~FT() { stopTimer(); }

void FT::processStereo(float*, float*, int) {}

void FT::processMono(float*, int) {}

void FT::setParameter(int index, float value) { storeParameter(index, value); }

void FT::updateParameter(int) {}

float FT::getParameterDefault(int index)
{
    return (index >= 0 && index < numAmpModelParameters) ? defaults[index] : 0.0f;
}

const char* FT::getParameterName(int index)
{
    return (index >= 0 && index < numAmpModelParameters) ? names[index] : "";
}

void FT::prepare() {}

void FT::timerCallback() { stopTimer(); }
