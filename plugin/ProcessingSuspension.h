#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

// Keeps the audio thread out of a processor for as long as any bulk change needs it out.
// JUCE's suspension is a flag: of two changes that overlap, the first to end would resume the
// audio while the other still re-initialises the modules. This counts them instead: the first
// to begin suspends, which waits for a running block to end (hosts process under the callback
// lock), and the last to end resumes. The count has a lock of its own that the audio thread
// never takes; nothing else may call suspendProcessing on the processor.
class ProcessingSuspension
{
public:
    explicit ProcessingSuspension(juce::AudioProcessor& processor) : processor_(processor) {}

    // Suspended from construction to destruction.
    class Scope
    {
    public:
        explicit Scope(ProcessingSuspension& suspension) : suspension_(suspension) { suspension_.begin(); }
        ~Scope() { suspension_.end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ProcessingSuspension& suspension_;
    };

    void begin();
    void end();

private:
    juce::AudioProcessor& processor_;
    std::mutex lock_;
    int count_ = 0;
};
