#include "FS.h"

#include "AmpModelParameter.h"

namespace
{
const char* const names[numAmpModelParameters] = { "onBypass", "channel", "low", "mid", "high",
                                                   "volume", "brightOn", "bias", "sag", "oversampling" };
const float defaults[numAmpModelParameters] = { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
}

FS::FS()
{
    allocateParameters(numAmpModelParameters);
    setParametersToDefaults();
    reset();
    update();
}

FS::~FS() { stopTimer(); }

void FS::processStereo(float*, float*, int) {}

void FS::processMono(float*, int) {}

void FS::setParameter(int index, float value) { storeParameter(index, value); }

void FS::updateParameter(int) {}

float FS::getParameterDefault(int index)
{
    return (index >= 0 && index < numAmpModelParameters) ? defaults[index] : 0.0f;
}

const char* FS::getParameterName(int index)
{
    return (index >= 0 && index < numAmpModelParameters) ? names[index] : "";
}

void FS::prepare() {}

void FS::timerCallback() { stopTimer(); }
