/*
 * Keeps atomic counts of the requests for a piece of work and of the runs made, so any thread may
 * ask and one run happens at a time. request raises wanted_ and wakes the attached worker. A run
 * records in served_ the count it saw before starting, and finish waits until served_ reaches a
 * ticket.
 */
#include "DeferredJob.h"

#include "BackgroundWorker.h"

#include <chrono>
#include <thread>

DeferredJob::DeferredJob(std::function<void()> work) : work_(std::move(work)) {}

DeferredJob::~DeferredJob() { detach(); }

void DeferredJob::attach(BackgroundWorker& worker)
{
    // Detaching first leaves the job in at most one worker's list.
    detach();
    worker.add(*this);
    worker_.store(&worker, std::memory_order_release);
}

void DeferredJob::detach()
{
    if (BackgroundWorker* worker = worker_.exchange(nullptr, std::memory_order_acq_rel))
        worker->remove(*this);
}

unsigned DeferredJob::request()
{
    // The ticket is the wanted count once this request is included, so it counts as served once
    // served_ reaches it.
    const unsigned ticket = wanted_.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (BackgroundWorker* worker = worker_.load(std::memory_order_acquire))
        worker->wake();
    return ticket;
}

bool DeferredJob::isPending() const
{
    return wanted_.load(std::memory_order_acquire) != served_.load(std::memory_order_acquire);
}

bool DeferredJob::isServed(unsigned ticket) const
{
    // Tickets wrap around; a run never serves more than were asked for.
    return static_cast<int>(served_.load(std::memory_order_acquire) - ticket) >= 0;
}

RenderPace* DeferredJob::pace() const
{
    BackgroundWorker* worker = worker_.load(std::memory_order_acquire);
    return worker != nullptr ? &worker->pace() : nullptr;
}

DeferredJob::Outcome DeferredJob::runIfWanted()
{
    if (!isPending())
        return Outcome::done;
    // This exchange stops runs from overlapping when a test thread and the worker both try to run
    // the job.
    if (running_.exchange(true, std::memory_order_acq_rel))
        return Outcome::busy;
    // The run serves the requests made before it starts; the work reads what they stored.
    const unsigned seen = wanted_.load(std::memory_order_acquire);
    work_();
    // This stores seen rather than the current count, so a request made during the work stays
    // pending and gets its own run.
    served_.store(seen, std::memory_order_release);
    running_.store(false, std::memory_order_release);
    return Outcome::done;
}

void DeferredJob::finish(unsigned ticket)
{
    BackgroundWorker* worker = worker_.load(std::memory_order_acquire);
    if (worker == nullptr)
    {
        // Without a worker the caller does the work itself, yielding while another thread's run is
        // in progress.
        while (!isServed(ticket))
            if (runIfWanted() == Outcome::busy)
                std::this_thread::yield();
        return;
    }
    if (isServed(ticket))
        return;
    RenderPace& pace = worker->pace();
    const auto start = pace.now();
    worker->wake();
    while (!isServed(ticket))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    // Takes the time spent waiting off the pace, so it does not count against the render.
    pace.discount(pace.now() - start);
}
