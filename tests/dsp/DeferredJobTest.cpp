// Deferred work: done by the worker in real time, finished by the audio thread where it is due
// once the render runs ahead of real time.
#include "BackgroundWorker.h"
#include "DeferredJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
// Blocks of 512 at 48 kHz, as fast as the test runs: a render ahead of real time.
void renderAhead(RenderPace& pace, bool hostSaysOffline = false)
{
    for (int b = 0; b < 64; ++b)
        pace.blockStarts(512, 48000.0, hostSaysOffline);
}

bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

// Work that waits until it is let go, and records the thread it ran on.
struct HeldWork
{
    std::atomic<bool> letGo { false };
    std::atomic<int> runs { 0 };
    std::atomic<bool> running { false };
    std::thread::id ranOn;
    DeferredJob job { [this] {
        running.store(true);
        while (!letGo.load())
            std::this_thread::yield();
        ranOn = std::this_thread::get_id();
        runs.fetch_add(1);
        running.store(false);
        return true;
    } };
};
}

TEST(DeferredJob, WithoutAWorkerTheAudioThreadFinishesTheWorkWhereItIsDue)
{
    HeldWork work;
    work.letGo.store(true);
    work.job.request();
    EXPECT_TRUE(work.job.isPending());
    EXPECT_EQ(work.runs.load(), 0); // nothing runs on the requesting thread
    EXPECT_TRUE(work.job.finishIfAhead());
    EXPECT_EQ(work.runs.load(), 1);
    EXPECT_EQ(work.ranOn, std::this_thread::get_id());
    EXPECT_FALSE(work.job.isPending());
}

TEST(DeferredJob, InRealTimeTheAudioThreadNeverWaitsAndTheWorkerDoesTheWork)
{
    BackgroundWorker worker;
    HeldWork work;
    work.job.attach(worker);
    work.job.request();
    ASSERT_TRUE(waitUntil([&] { return work.running.load(); }));
    // The worker holds the run: the audio thread, in real time, goes on at once.
    EXPECT_FALSE(work.job.finishIfAhead());
    work.letGo.store(true);
    ASSERT_TRUE(waitUntil([&] { return !work.job.isPending(); }));
    EXPECT_NE(work.ranOn, std::this_thread::get_id());
    EXPECT_EQ(work.runs.load(), 1);
}

TEST(DeferredJob, AheadOfRealTimeTheAudioThreadWaitsForTheWorkersRunOrRunsTheWorkItself)
{
    BackgroundWorker worker;
    renderAhead(worker.pace());
    ASSERT_TRUE(worker.pace().isAhead());

    HeldWork inProgress;
    inProgress.job.attach(worker);
    inProgress.job.request();
    ASSERT_TRUE(waitUntil([&] { return inProgress.running.load(); }));
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inProgress.letGo.store(true);
    });
    EXPECT_TRUE(inProgress.job.finishIfAhead());
    EXPECT_EQ(inProgress.runs.load(), 1);
    letGo.join();

    // Not yet started by the worker: whoever comes first runs it, once.
    HeldWork waiting;
    waiting.letGo.store(true);
    waiting.job.attach(worker);
    waiting.job.request();
    EXPECT_TRUE(waiting.job.finishIfAhead());
    EXPECT_FALSE(waiting.job.isPending());
    EXPECT_EQ(waiting.runs.load(), 1);
}

TEST(DeferredJob, ARunServesTheRequestsBeforeItAndARequestDuringItGetsAnotherRun)
{
    HeldWork work;
    for (int i = 0; i < 5; ++i)
        work.job.request();
    std::thread runner([&] { work.job.runIfWanted(); });
    ASSERT_TRUE(waitUntil([&] { return work.running.load(); }));
    work.job.request();
    work.letGo.store(true);
    runner.join();
    EXPECT_EQ(work.runs.load(), 1);
    EXPECT_TRUE(work.job.isPending());
    EXPECT_EQ(work.job.runIfWanted(), DeferredJob::Outcome::done);
    EXPECT_EQ(work.runs.load(), 2);
    EXPECT_FALSE(work.job.isPending());
    EXPECT_EQ(work.job.runIfWanted(), DeferredJob::Outcome::done);
    EXPECT_EQ(work.runs.load(), 2);
}

TEST(DeferredJob, WorkThatWaitsForTheAudioThreadStaysWantedAndTheWorkerComesBackToIt)
{
    BackgroundWorker worker;
    renderAhead(worker.pace(), true);
    std::atomic<bool> audioReady { false };
    std::atomic<int> tries { 0 };
    DeferredJob job([&] {
        tries.fetch_add(1);
        return audioReady.load();
    });
    job.attach(worker);
    job.request();
    ASSERT_TRUE(waitUntil([&] { return tries.load() >= 2; }));
    // The audio thread itself is what the work waits for: it does not wait for itself.
    EXPECT_FALSE(job.finishIfAhead());
    EXPECT_TRUE(job.isPending());
    audioReady.store(true);
    EXPECT_TRUE(waitUntil([&] { return !job.isPending(); }));
}

TEST(DeferredJob, AJobGoingAwayWaitsForItsRunAndIsNeverRunAgain)
{
    BackgroundWorker worker;
    auto work = std::make_unique<HeldWork>();
    work->job.attach(worker);
    work->job.request();
    ASSERT_TRUE(waitUntil([&] { return work->running.load(); }));
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        work->letGo.store(true);
    });
    work->job.detach();
    EXPECT_FALSE(work->running.load());
    letGo.join();
    work.reset();
    worker.wake(); // the worker looks at its jobs again: the one gone is not among them
}

TEST(RenderPace, PlaybackPacedByTheClockIsNeverAheadAndARenderSoonIs)
{
    RenderPace paced;
    for (int b = 0; b < 30; ++b)
    {
        paced.blockStarts(256, 48000.0, false);
        EXPECT_FALSE(paced.isAhead()) << b;
        std::this_thread::sleep_for(std::chrono::microseconds(5400)); // the block's duration
    }

    RenderPace rendered;
    rendered.blockStarts(512, 48000.0, false);
    EXPECT_FALSE(rendered.isAhead()); // one block tells nothing yet
    renderAhead(rendered);
    EXPECT_TRUE(rendered.isAhead());

    RenderPace told;
    told.blockStarts(512, 48000.0, true);
    EXPECT_TRUE(told.isAhead());
}

TEST(RenderPace, TimeSpentOnDeferredWorkIsNotHeldAgainstTheRender)
{
    RenderPace pace;
    renderAhead(pace);
    ASSERT_TRUE(pace.isAhead());
    for (int b = 0; b < 5; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(40)); // finishing a job
        pace.discount(std::chrono::steady_clock::now() - start);
        pace.blockStarts(512, 48000.0, false);
        EXPECT_TRUE(pace.isAhead()) << b;
    }
    // A pause of the host's own (transport stopped, device stalled) is playback again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pace.blockStarts(512, 48000.0, false);
    EXPECT_FALSE(pace.isAhead());
}
