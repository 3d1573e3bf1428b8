#include "NewAmpIRLoader.h"

// The loader keeps no parameter array: its one numeric parameter only sets the resample switch.
NewAmpIRLoader::NewAmpIRLoader()
{
    setTextParameter(0, getTextParameterDefault(0));
    initialise();
}

void NewAmpIRLoader::setParameter(int index, float value)
{
    if (index == 0)
        autoResampleOn_ = value > 0.0f;
}

void NewAmpIRLoader::updateParameter(int) {}

float NewAmpIRLoader::getParameterDefault(int) { return 0.0f; }

const char* NewAmpIRLoader::getParameterName(int index) { return index == 0 ? "autoResampleOn" : ""; }

void NewAmpIRLoader::setTextParameter(int index, juce::String text)
{
    if (index != 0)
        return;
    irPath_ = text;
    setOnSwitch(irPath_.isNotEmpty());
}

void NewAmpIRLoader::applyTextParameter(int index)
{
    if (index == 0)
        applyOnSwitch();
}

juce::String NewAmpIRLoader::getTextParameter(int index) { return index == 0 ? irPath_ : juce::String(); }

juce::String NewAmpIRLoader::getTextParameterName(int index)
{
    return index == 0 ? juce::String("irPathText") : juce::String();
}

juce::String NewAmpIRLoader::getTextParameterDefault(int) { return {}; }

void NewAmpIRLoader::processBlockStereo(float*, float*, int) {}

void NewAmpIRLoader::processBlockMono(float*, int) {}
