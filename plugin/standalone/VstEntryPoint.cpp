// The VST 2.4 entry point hosts load: the framework's, with a dispatcher of our own in front of
// the one it gives each instance (VstChunkDispatcher). The build renames the framework's entry
// point to durovexFrameworkVstEntry and points the old-style alias "main" here as well.
#include "PluginFactory.h"
#include "VstChunkDispatcher.h"

extern "C" AEffect* durovexFrameworkVstEntry(audioMasterCallback host);

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host);

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    AEffect* effect = durovexFrameworkVstEntry(host);
    // Taken whatever happened, so that no later call finds a processor of this one.
    juce::AudioProcessor* processor = takeProcessorCreatedOnThisThread();
    if (effect == nullptr || processor == nullptr)
        return effect;
    return VstChunkDispatcher::install(effect, *processor);
}
