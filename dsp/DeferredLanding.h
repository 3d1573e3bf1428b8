#pragma once

#include <atomic>

class DeferredJob;

// The audio thread's side of deferred work that is heard from a fixed point of the audio on:
// it asks the job for the work and records where the result lands, tells how many samples play
// before that point, and there lets the result land once it is done. Where the work is not done
// by then it waits for it only where the render allows (see RenderPace); in playback the result
// lands at the first later run that finds it done. One request at a time.
//
// Audio thread only; the owner resets it while the audio thread does not run (activation).
class DeferredLanding
{
public:
    explicit DeferredLanding(DeferredJob& job) : job_(job) {}

    // Asks for the work at position, to land at dueAt. atOnce: the change came with the first
    // block after a start, and is waited for wherever the render runs. roomInItsBlock: dueAt
    // leaves the work its full time, so that where it falls in the same block the audio thread
    // may wait for it there (a block that long has the time); not so for work asked for again
    // for a point set before.
    void request(long long position, long long dueAt, bool atOnce = false, bool roomInItsBlock = true);
    // The result, not done in time, lands at dueAt instead.
    void postpone(long long dueAt) { dueAt_ = dueAt; }
    // Forgets the request: the run may still happen, but its result never lands.
    void cancel() { waiting_.store(false, std::memory_order_relaxed); }
    void reset() { cancel(); }

    // Also read by other threads, to tell whether a change is still on its way.
    bool isWaiting() const { return waiting_.load(std::memory_order_relaxed); }
    bool isAtOnce() const { return isWaiting() && atOnce_; }
    long long dueAt() const { return dueAt_; }
    // How many of the numSamples from position play before the landing point (all of them once
    // it is past: the result then lands at a later run that finds it done).
    int samplesBefore(long long position, int numSamples) const;
    // At position: true when a waiting result is due and done (waited for where allowed); the
    // owner then lands it and calls landed().
    bool isReady(long long position);
    void landed() { cancel(); }

private:
    DeferredJob& job_;
    std::atomic<bool> waiting_ { false };
    bool atOnce_ = false;
    unsigned ticket_ = 0;
    long long dueAt_ = 0;
    unsigned long long requestBlock_ = 0;
    bool roomInItsBlock_ = false;
};
