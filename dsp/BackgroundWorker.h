#pragma once

#include "RenderPace.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DeferredJob;

// The thread that does a processor's deferred jobs, so that none of them waits for the message
// thread (a host may render on that very thread) or for a timer (an export runs many times
// faster than the wall clock). It sleeps until a job is requested. It also keeps the render's
// pace, which tells the audio thread whether it may wait for a job where its result is due.
class BackgroundWorker
{
public:
    BackgroundWorker();
    // Stops the thread after the run in progress.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Any thread, the audio thread included: never blocks, never allocates.
    void wake();

    // Whether no job is wanted or running (any thread).
    bool isIdle();

    RenderPace& pace() { return pace_; }
    const RenderPace& pace() const { return pace_; }

private:
    friend class DeferredJob;
    // Not on the audio thread. remove waits for the run in progress.
    void add(DeferredJob& job);
    void remove(DeferredJob& job);
    void run();

    class WakeSignal;
    std::unique_ptr<WakeSignal> wakeSignal_;
    // Held by the worker while it runs jobs, and by add and remove.
    std::mutex jobsLock_;
    std::vector<DeferredJob*> jobs_;
    std::atomic<bool> stopping_ { false };
    RenderPace pace_;
    std::thread thread_;
};
