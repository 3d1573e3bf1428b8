#include <juce_audio_processors/juce_audio_processors.h>

#include "DurovexCorvantisAudioProcessor.h"

// Both hosts, the VST wrapper and the desktop program, create the processor here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DurovexCorvantisAudioProcessor();
}
