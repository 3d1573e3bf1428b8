#pragma once

#include <atomic>
#include <chrono>

// Tells whether the audio is being rendered faster than it plays: an export, a freeze or a
// bounce, where the audio thread has no deadline and may wait for work another thread does.
// Hosts say so only sometimes (JUCE's isNonRealtime() follows their answer, and some answer
// "not supported"), so the pace is also measured: the lead of the audio that has arrived over
// the wall clock. Playback never gets further ahead than the device's buffer holds; a render
// that is faster than real time gets further ahead with every block. The time the audio thread
// itself spent finishing deferred work is not held against the host's pace.
class RenderPace
{
public:
    // Audio thread, at the start of every block.
    void blockStarts(int numSamples, double sampleRate, bool hostRendersOffline);
    // Audio thread: time this block spent on work that is not the host's pace.
    void discount(std::chrono::steady_clock::duration spent) { discounted_ += spent; }
    // Any thread.
    bool isAhead() const { return ahead_.load(std::memory_order_relaxed); }

    // The lead that marks a render: more than playback ever holds in a device's buffer, and at
    // least this many blocks of the current size.
    static constexpr double minimumLeadSeconds = 0.1;
    static constexpr double minimumLeadBlocks = 4.0;

private:
    using Clock = std::chrono::steady_clock;

    bool started_ = false;
    Clock::time_point lastBlock_ {};
    double lastBlockSeconds_ = 0.0;
    Clock::duration discounted_ {};
    // Seconds of audio that arrived beyond the wall clock, held under a cap so that playback
    // after an export is known for playback within a fraction of a second.
    double lead_ = 0.0;
    std::atomic<bool> ahead_ { false };
};
