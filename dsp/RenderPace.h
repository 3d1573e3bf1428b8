#pragma once

#include <array>
#include <atomic>
#include <chrono>

// Tells the audio thread whether it may wait for deferred work where that work is due. In a
// render (an export, a freeze, a bounce) the audio thread has no deadline and waits, so that
// every render lands a change at the same sample; in playback it never waits.
//
// Hosts say that they render only sometimes (JUCE's isNonRealtime() follows their answer, and
// many answer "not supported"), so the pace is also measured: the audio that arrived over the
// last few seconds of wall time against those seconds. Only that window counts, so no clock
// error, stall or burst adds up: playback never runs further ahead than the buffers a host
// fills at once, a render runs ahead by more with every second. For the first seconds after a
// start (the first block, the transport starting or jumping, the host coming back after a
// pause) the pace is not known yet, and the audio thread may wait as well: playback has its
// work ready long before it is due, a render would otherwise land it wherever the wall clock
// put it. A block so long that work asked for in it is due in it may wait too: its own period
// leaves the room.
//
// blockStarts and the queries run on the audio thread; isAhead may be read from any thread.
class RenderPace
{
public:
    using Clock = std::chrono::steady_clock;

    // What the host's play head says at the start of a block.
    struct Transport
    {
        bool known = false;
        bool playing = false;
        long long position = 0;
    };

    // The next block starts anew (after an activation).
    void restart() { restartWanted_.store(true, std::memory_order_release); }
    // At the start of every block, which arrived at now (by default, the pace's clock's time).
    void blockStarts(int numSamples, double sampleRate, bool hostRendersOffline, const Transport& transport,
                     Clock::time_point now);
    void blockStarts(int numSamples, double sampleRate, bool hostRendersOffline, const Transport& transport);
    void blockStarts(int numSamples, double sampleRate, bool hostRendersOffline);
    // Time this block spent waiting for deferred work, which is not the host's pace.
    void discount(Clock::duration spent) { discounted_ += spent; }

    // The clock the pace reads: the system's steady clock, or a test's, which plays a host's
    // pacing without taking its time. Set before the first block.
    using ClockFunction = Clock::time_point (*)();
    void useClock(ClockFunction clock) { clock_ = clock; }
    Clock::time_point now() const { return clock_(); }

    // Whether the audio thread may wait for work that is due and not done.
    bool mayWait() const { return offline_ || !known_ || ahead_.load(std::memory_order_relaxed); }
    // The first block after a start: the changes that arrived with it are taken at once.
    bool isStartBlock() const { return startBlock_; }
    // Counts blocks, so that work can tell whether it is due in the block that asked for it.
    unsigned long long blockIndex() const { return blockIndex_; }
    // The measured pace runs well ahead of real time.
    bool isAhead() const { return ahead_.load(std::memory_order_relaxed); }

    // The wall time measured, and the lead over it that only a render reaches: more than any
    // host's buffers hold at once (16,384 samples at 44.1 kHz are 0.37 s) with a stall caught
    // up on top.
    static constexpr double windowSeconds = 3.0;
    static constexpr double leadSeconds = 0.75;
    // A host that sends no block for this long beyond the last one's duration starts anew.
    static constexpr double pauseSeconds = 0.5;

private:
    struct Mark
    {
        double wall = 0.0;
        double audio = 0.0;
    };
    static constexpr int numMarks = 64;
    static constexpr double markSpacing = windowSeconds / 32.0;

    void startAnew(double wall);
    double secondsSinceOrigin(Clock::time_point now) const;

    ClockFunction clock_ = &Clock::now;
    std::atomic<bool> restartWanted_ { true };
    bool originSet_ = false;
    Clock::time_point origin_ {};
    Clock::duration discounted_ {};
    double lastWall_ = 0.0;
    double lastBlockSeconds_ = 0.0;
    double audio_ = 0.0;
    double startedAt_ = 0.0;
    bool wasPlaying_ = false;
    long long expectedPosition_ = 0;
    unsigned long long blockIndex_ = 0;

    // Marks of (wall, audio) at least markSpacing apart, oldest at first_.
    std::array<Mark, numMarks> marks_ {};
    int first_ = 0;
    int count_ = 0;

    bool offline_ = false;
    bool known_ = false;
    bool startBlock_ = false;
    std::atomic<bool> ahead_ { false };
};
