// Deferred work lands at its point of the audio: there at once when it is done, waited for there
// in a render, and in playback never waited for: it then lands at the first later run that finds
// it done.
#include "BackgroundWorker.h"
#include "DeferredJob.h"
#include "DeferredLanding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Clock = RenderPace::Clock;

Clock::time_point at(double seconds)
{
    static const Clock::time_point origin = Clock::now();
    return origin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// A worker whose job runs only once the test lets it go, and a host that sends blocks of 512 at
// 48 kHz on a clock of the test's own.
class LandingFixture : public ::testing::Test
{
protected:
    LandingFixture()
    {
        job_.attach(worker_);
    }
    ~LandingFixture() override
    {
        letGo();
        job_.detach();
    }

    // Blocks in real time until the pace is known to be playback.
    void playBlocks(double seconds)
    {
        for (double end = wall_ + seconds; wall_ < end; wall_ += blockSeconds)
            block(false);
    }
    void block(bool offline) { worker_.pace().blockStarts(512, 48000.0, offline, {}, at(wall_)); }
    void letGo() { released_.store(true); }
    bool ran() const { return runs_.load() > 0; }

    static constexpr double blockSeconds = 512.0 / 48000.0;
    BackgroundWorker worker_;
    std::atomic<bool> released_ { false };
    std::atomic<int> runs_ { 0 };
    DeferredJob job_ { [this] {
        while (!released_.load())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        runs_.fetch_add(1);
    } };
    DeferredLanding landing_ { job_ };
    double wall_ = 0.0;
};
}

TEST_F(LandingFixture, RunsEndAtTheLandingPointAndGoOnOnceItIsPast)
{
    block(false);
    landing_.request(0, 1000);
    EXPECT_EQ(landing_.samplesBefore(0, 512), 512);
    EXPECT_EQ(landing_.samplesBefore(512, 512), 488);
    EXPECT_EQ(landing_.samplesBefore(1000, 512), 512);
    EXPECT_EQ(landing_.samplesBefore(1200, 512), 512);
    landing_.cancel();
    EXPECT_EQ(landing_.samplesBefore(512, 512), 512);
}

TEST_F(LandingFixture, InPlaybackTheAudioThreadNeverWaitsAndTheResultLandsOnceDone)
{
    playBlocks(2.0 * RenderPace::windowSeconds);
    block(false);
    ASSERT_FALSE(worker_.pace().mayWait());
    landing_.request(0, 2400);
    playBlocks(blockSeconds);
    // Due, not done: the audio thread goes on at once.
    const auto start = Clock::now();
    EXPECT_FALSE(landing_.isReady(2400));
    EXPECT_FALSE(landing_.isReady(2560));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)); // a guard against a hang, not a timing
    EXPECT_FALSE(ran());
    EXPECT_TRUE(landing_.isWaiting());
    letGo();
    while (!job_.isServed(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(landing_.isReady(3072));
    landing_.landed();
    EXPECT_FALSE(landing_.isWaiting());
}

TEST_F(LandingFixture, WorkNotDueYetIsNeverWaitedFor)
{
    block(true);
    landing_.request(0, 2400);
    EXPECT_FALSE(landing_.isReady(2399));
    EXPECT_FALSE(ran());
}

TEST_F(LandingFixture, WhereTheAudioThreadMayWaitItWaitsForTheWorkersRun)
{
    struct Case
    {
        const char* name;
        bool offline;
        bool sameBlock;
        bool atOnce;
        bool knownPlayback;
    };
    const Case cases[] = {
        { "the host renders offline", true, false, false, true },
        { "the pace is not known yet", false, false, false, false },
        { "due in the block that asked", false, true, false, true },
        { "the first block after a start", false, false, true, true },
    };
    for (const Case& c : cases)
    {
        released_.store(false);
        runs_.store(0);
        if (c.knownPlayback)
            playBlocks(2.0 * RenderPace::windowSeconds);
        block(c.offline);
        landing_.request(0, 2400, c.atOnce);
        if (!c.sameBlock)
        {
            wall_ += blockSeconds;
            block(c.offline);
        }
        std::thread letGoLater([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            letGo();
        });
        EXPECT_TRUE(landing_.isReady(2400)) << c.name;
        EXPECT_TRUE(ran()) << c.name;
        landing_.landed();
        letGoLater.join();
        // Each case starts on a fresh pace.
        worker_.pace().restart();
        wall_ += 10.0;
    }
}

TEST_F(LandingFixture, WorkAskedForAgainForAPointSetBeforeIsNotWaitedForInItsBlock)
{
    playBlocks(2.0 * RenderPace::windowSeconds);
    block(false);
    // Asked for again at 2300 for a point at 2400: no full time for it, whatever the block.
    landing_.request(2300, 2400, false, false);
    EXPECT_FALSE(landing_.isReady(2400));
    EXPECT_FALSE(ran());
}
