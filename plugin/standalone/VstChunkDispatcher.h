#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <mutex>
#include <thread>

// Stands in front of the framework's dispatcher of one plug-in instance and answers the host's
// requests for a state chunk itself. The framework keeps one chunk per instance, which a state
// restore on another thread, or its own timer, frees while the host may still be reading it.
// Here each thread that asks gets a block of its own, valid until the same thread asks again
// or the plug-in is closed, with the same bytes: the processor's state in the framework's
// binary wrapper. Every other request goes to the framework as before.
class VstChunkDispatcher
{
public:
    // Puts a dispatcher in front of the effect's own one, for the processor the effect wraps,
    // and returns the effect. The processor is the framework's until effClose.
    static AEffect* install(AEffect* effect, juce::AudioProcessor& processor);

    VstChunkDispatcher(AEffectDispatcherProc framework, juce::AudioProcessor& processor);

private:
    static VstIntPtr dispatch(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);
    // index 0: all programs; otherwise the current program, as the framework answers.
    VstIntPtr getChunk(int index, void** data);

    AEffectDispatcherProc framework_;
    juce::AudioProcessor& processor_;
    std::mutex chunksLock_;
    // One block per thread that asked; a map keeps every block where it is while others are
    // added.
    std::map<std::thread::id, juce::MemoryBlock> chunks_;
};
