#include "PluginFactory.h"

#include "DurovexCorvantisAudioProcessor.h"

#include <utility>

namespace
{
thread_local juce::AudioProcessor* createdOnThisThread = nullptr;
}

// Both hosts, the VST wrapper and the desktop program, create the processor here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new DurovexCorvantisAudioProcessor();
    createdOnThisThread = processor;
    return processor;
}

juce::AudioProcessor* takeProcessorCreatedOnThisThread()
{
    return std::exchange(createdOnThisThread, nullptr);
}
