#include "DeferredJob.h"

#include "BackgroundWorker.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

DeferredJob::DeferredJob(std::function<bool()> work) : work_(std::move(work)) {}

DeferredJob::~DeferredJob() { detach(); }

void DeferredJob::attach(BackgroundWorker& worker)
{
    detach();
    worker.add(*this);
    worker_.store(&worker, std::memory_order_release);
}

void DeferredJob::detach()
{
    if (BackgroundWorker* worker = worker_.exchange(nullptr, std::memory_order_acq_rel))
        worker->remove(*this);
}

bool DeferredJob::callerMayWorkAtOnce()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

void DeferredJob::request()
{
    wanted_.fetch_add(1, std::memory_order_acq_rel);
    if (BackgroundWorker* worker = worker_.load(std::memory_order_acquire))
        worker->wake();
}

bool DeferredJob::isPending() const
{
    return wanted_.load(std::memory_order_acquire) != served_.load(std::memory_order_acquire);
}

DeferredJob::Outcome DeferredJob::runIfWanted()
{
    if (!isPending())
        return Outcome::done;
    if (running_.exchange(true, std::memory_order_acq_rel))
        return Outcome::busy;
    // The run serves the requests made before it starts; the work reads what they stored.
    const unsigned seen = wanted_.load(std::memory_order_acquire);
    const bool done = work_();
    if (done)
        served_.store(seen, std::memory_order_release);
    running_.store(false, std::memory_order_release);
    return done ? Outcome::done : Outcome::notYet;
}

bool DeferredJob::finishIfAhead()
{
    if (!isPending())
        return true;
    BackgroundWorker* worker = worker_.load(std::memory_order_acquire);
    if (worker != nullptr && !worker->pace().isAhead())
        return false;
    const auto start = std::chrono::steady_clock::now();
    while (isPending())
    {
        const Outcome outcome = runIfWanted();
        // Waiting for this thread's own audio would never end.
        if (outcome == Outcome::notYet)
            break;
        // The worker's run: it needs nothing from this thread, and the render has no deadline.
        if (outcome == Outcome::busy)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (worker != nullptr)
        worker->pace().discount(std::chrono::steady_clock::now() - start);
    return !isPending();
}
