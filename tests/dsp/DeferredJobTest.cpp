// Deferred work: each request gets a ticket, runs serve every request made before they start,
// and whoever must have the result waits for the worker's run without doing the work itself.
#include "BackgroundWorker.h"
#include "DeferredJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
// Work that runs only once it is let go, and records the thread it ran on.
struct HeldWork
{
    void letGo()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    void waitUntilRunning()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return running; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool running = false;
    std::atomic<int> runs { 0 };
    std::thread::id ranOn;
    DeferredJob job { [this] {
        std::unique_lock<std::mutex> lock(mutex);
        running = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        running = false;
        ranOn = std::this_thread::get_id();
        runs.fetch_add(1);
    } };
};
}

TEST(DeferredJob, WithoutAWorkerTheThreadThatNeedsTheResultRunsTheWork)
{
    HeldWork work;
    work.letGo();
    const unsigned ticket = work.job.request();
    EXPECT_TRUE(work.job.isPending());
    EXPECT_FALSE(work.job.isServed(ticket));
    EXPECT_EQ(work.runs.load(), 0); // nothing runs on the requesting thread
    work.job.finish(ticket);
    EXPECT_TRUE(work.job.isServed(ticket));
    EXPECT_EQ(work.runs.load(), 1);
    EXPECT_EQ(work.ranOn, std::this_thread::get_id());
}

TEST(DeferredJob, FinishWaitsForTheWorkersRunAndNeverDoesTheWorkItself)
{
    BackgroundWorker worker;
    HeldWork work;
    work.job.attach(worker);
    const unsigned ticket = work.job.request();
    work.waitUntilRunning();
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        work.letGo();
    });
    work.job.finish(ticket);
    EXPECT_TRUE(work.job.isServed(ticket));
    EXPECT_EQ(work.runs.load(), 1);
    EXPECT_NE(work.ranOn, std::this_thread::get_id());
    letGo.join();
}

TEST(DeferredJob, ARunServesTheRequestsBeforeItAndARequestDuringItGetsAnotherRun)
{
    HeldWork work;
    unsigned ticket = 0;
    for (int i = 0; i < 5; ++i)
        ticket = work.job.request();
    std::thread runner([&] { work.job.runIfWanted(); });
    work.waitUntilRunning();
    const unsigned later = work.job.request();
    work.letGo();
    runner.join();
    EXPECT_EQ(work.runs.load(), 1);
    EXPECT_TRUE(work.job.isServed(ticket));
    EXPECT_FALSE(work.job.isServed(later));
    EXPECT_EQ(work.job.runIfWanted(), DeferredJob::Outcome::done);
    EXPECT_EQ(work.runs.load(), 2);
    EXPECT_TRUE(work.job.isServed(later));
    EXPECT_FALSE(work.job.isPending());
    EXPECT_EQ(work.job.runIfWanted(), DeferredJob::Outcome::done);
    EXPECT_EQ(work.runs.load(), 2);
}

TEST(DeferredJob, AJobGoingAwayWaitsForItsRunAndIsNeverRunAgain)
{
    BackgroundWorker worker;
    auto work = std::make_unique<HeldWork>();
    work->job.attach(worker);
    work->job.request();
    work->waitUntilRunning();
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        work->letGo();
    });
    work->job.detach();
    EXPECT_EQ(work->runs.load(), 1);
    letGo.join();
    work.reset();
    worker.wake(); // the worker looks at its jobs again: the one gone is not among them
}
