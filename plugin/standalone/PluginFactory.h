#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The processor that createPluginFilter made last on the calling thread, handed over once
// (null when it made none since): the plug-in entry point learns by it which processor the
// framework's wrapper it has just created owns.
juce::AudioProcessor* takeProcessorCreatedOnThisThread();
