#pragma once

#include <atomic>
#include <functional>

class BackgroundWorker;
class RenderPace;

// Work that the audio thread cannot do in real time (re-initialising an amplifier, rebuilding a
// cabinet's responses, reading an impulse-response file): asked for from any thread, done by a
// BackgroundWorker as soon as it can be. The audio thread takes the result over at a point of
// the audio (see DeferredLanding), and waits there for the run only where the render allows it.
//
// Runs are counted: each request gets a ticket; a run serves every request made before it
// started, and a request made while one runs gets a run of its own. Runs never overlap.
class DeferredJob
{
public:
    explicit DeferredJob(std::function<void()> work);
    // Detaches from the worker, waiting for a run in progress.
    ~DeferredJob();
    DeferredJob(const DeferredJob&) = delete;
    DeferredJob& operator=(const DeferredJob&) = delete;

    // Before the first request. Without a worker the work waits for whoever finishes it (tools
    // and tests, which render ahead of real time).
    void attach(BackgroundWorker& worker);
    void detach();

    // Any thread, the audio thread included: never blocks, never allocates. Returns the
    // request's ticket.
    unsigned request();
    bool isPending() const;
    bool isServed(unsigned ticket) const;
    // Returns once a run has served the ticket: the worker's, which it waits for (it never does
    // the work itself, which may allocate or read files), or without a worker its own. The time
    // it waits is not held against the render's pace.
    void finish(unsigned ticket);
    // The render's pace, kept by the worker; null without one.
    RenderPace* pace() const;

    enum class Outcome
    {
        done, // nothing is wanted any more
        busy  // another thread is running it
    };
    // One run when one is wanted, on the calling thread (the worker, or a test standing in for it).
    Outcome runIfWanted();

private:
    std::function<void()> work_;
    std::atomic<BackgroundWorker*> worker_ { nullptr };
    std::atomic<unsigned> wanted_ { 0 };
    std::atomic<unsigned> served_ { 0 };
    std::atomic<bool> running_ { false };
};
