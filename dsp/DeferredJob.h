#pragma once

#include <atomic>
#include <functional>

class BackgroundWorker;

// Work that the audio thread cannot do in real time (re-initialising an amplifier, rebuilding
// a cabinet's responses, reading an impulse-response file): asked for from any thread, done by
// a BackgroundWorker as soon as it can be, and taken over by the audio thread at a point fixed
// in the audio. When the audio reaches that point before the work is done and the render runs
// ahead of real time, the audio thread finishes it there (running it, or waiting for the
// worker's run), so that what is heard never depends on how fast another thread is. In real
// time it never waits: the work then lands when it is done.
//
// Runs are counted: each run serves every request made before it started, and a request made
// while one runs gets a run of its own. Runs never overlap.
class DeferredJob
{
public:
    // work returns false when it cannot be done yet, because it waits for the audio thread
    // (a crossfade to end, a model to fall silent); the job then stays wanted.
    explicit DeferredJob(std::function<bool()> work);
    // Detaches from the worker, waiting for a run in progress.
    ~DeferredJob();
    DeferredJob(const DeferredJob&) = delete;
    DeferredJob& operator=(const DeferredJob&) = delete;

    // Before the first request. Without a worker the work waits for the audio thread, which
    // then always finishes it at its point (tools and tests, which render ahead of real time).
    void attach(BackgroundWorker& worker);
    void detach();

    // True on the message thread, and where there is none (tools, tests, a host without one):
    // such a caller is no audio thread of a host and may do the work at once instead.
    static bool callerMayWorkAtOnce();

    // Any thread, the audio thread included: never blocks, never allocates.
    void request();
    bool isPending() const;

    // Audio thread, where the work is due: makes sure that what was asked for is done when the
    // render runs ahead of real time (or no worker serves the job). Returns whether nothing
    // asked for is left undone.
    bool finishIfAhead();

    enum class Outcome
    {
        done,     // nothing is wanted any more
        busy,     // another thread is running it
        notYet    // it waits for the audio thread
    };
    // One run when one is wanted, on the calling thread (the worker, or a test standing in for it).
    Outcome runIfWanted();

private:
    std::function<bool()> work_;
    std::atomic<BackgroundWorker*> worker_ { nullptr };
    std::atomic<unsigned> wanted_ { 0 };
    std::atomic<unsigned> served_ { 0 };
    std::atomic<bool> running_ { false };
};
