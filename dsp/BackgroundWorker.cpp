#include "BackgroundWorker.h"

#include "DeferredJob.h"

#include <algorithm>
#include <cerrno>
#include <semaphore.h>

// A counting semaphore: posting never blocks and allocates nothing, so the audio thread may
// wake the worker.
class BackgroundWorker::WakeSignal
{
public:
    WakeSignal() { sem_init(&semaphore_, 0, 0); }
    ~WakeSignal() { sem_destroy(&semaphore_); }
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void post() { sem_post(&semaphore_); }

    // Waits for a post, then takes every post made so far: the jobs are looked at afterwards,
    // so none of their requests is missed.
    void wait()
    {
        while (sem_wait(&semaphore_) == -1 && errno == EINTR)
        {
        }
        while (sem_trywait(&semaphore_) == 0)
        {
        }
    }

private:
    sem_t semaphore_;
};

BackgroundWorker::BackgroundWorker() : wakeSignal_(std::make_unique<WakeSignal>()), thread_([this] { run(); }) {}

BackgroundWorker::~BackgroundWorker()
{
    stopping_.store(true, std::memory_order_release);
    wakeSignal_->post();
    thread_.join();
}

void BackgroundWorker::wake() { wakeSignal_->post(); }

bool BackgroundWorker::isIdle()
{
    // The worker holds the lock while it runs jobs.
    std::unique_lock<std::mutex> lock(jobsLock_, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    for (const DeferredJob* job : jobs_)
        if (job->isPending())
            return false;
    return true;
}

void BackgroundWorker::add(DeferredJob& job)
{
    const std::lock_guard<std::mutex> lock(jobsLock_);
    jobs_.push_back(&job);
}

void BackgroundWorker::remove(DeferredJob& job)
{
    const std::lock_guard<std::mutex> lock(jobsLock_);
    jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), &job), jobs_.end());
}

void BackgroundWorker::run()
{
    while (!stopping_.load(std::memory_order_acquire))
    {
        {
            const std::lock_guard<std::mutex> lock(jobsLock_);
            for (DeferredJob* job : jobs_)
                job->runIfWanted();
        }
        if (!stopping_.load(std::memory_order_acquire))
            wakeSignal_->wait();
    }
}
