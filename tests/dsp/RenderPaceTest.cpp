// Whether the audio thread may wait for deferred work must not hang on a guess that a steady
// clock error, a host's buffering or one stall can turn: playback is never taken for a render,
// however long it runs, and a render is known as one within seconds, whatever it says.
#include "RenderPace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{
using Clock = RenderPace::Clock;

// Drives a pace with a clock of the test's own: blocks of the given size, each arriving at the
// time the host's schedule gives it.
class SimulatedHost
{
public:
    SimulatedHost(double rate, int blockSize) : rate_(rate), blockSize_(blockSize) {}

    // Blocks of this long of audio, the arrival of block b at arrival(b) seconds; returns the
    // share of blocks after the first windowSeconds of wall time in which the audio thread
    // may wait.
    double run(double seconds, const std::function<double(long)>& arrival, bool offline = false)
    {
        const long blocks = static_cast<long>(seconds * rate_ / blockSize_);
        long counted = 0, mayWait = 0;
        for (long b = 0; b < blocks; ++b)
        {
            const double t = arrival(b);
            pace_.blockStarts(blockSize_, rate_, offline, {}, at(t));
            if (t >= RenderPace::windowSeconds + 0.5)
            {
                ++counted;
                mayWait += pace_.mayWait() ? 1 : 0;
            }
        }
        return counted > 0 ? static_cast<double>(mayWait) / counted : 0.0;
    }
    double blockSeconds() const { return blockSize_ / rate_; }
    RenderPace& pace() { return pace_; }
    static Clock::time_point at(double seconds)
    {
        return start() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

private:
    static Clock::time_point start()
    {
        static const Clock::time_point origin = Clock::now();
        return origin;
    }

    double rate_;
    int blockSize_;
    RenderPace pace_;
};

struct Playback
{
    const char* name;
    double rate;
    int blockSize;
    std::function<double(long, double)> arrival; // block index, block seconds -> seconds
};

void PrintTo(const Playback& p, std::ostream* os) { *os << p.name; }

const Playback playbacks[] = {
    // A sound card whose clock runs fast of the system's asks for more audio than the wall
    // clock gives, a little every second, for ever.
    { "clockHalfAPercentFast", 48000.0, 512, [](long b, double s) { return b * s / 1.005; } },
    { "clockFiftyPpmFast", 48000.0, 128, [](long b, double s) { return b * s / 1.00005; } },
    { "clockHalfAPercentSlow", 44100.0, 256, [](long b, double s) { return b * s / 0.995; } },
    // A device buffer of 16,384 samples processed at once in blocks of 512.
    { "burstsOf16384InBlocksOf512", 44100.0, 512,
      [](long b, double s) { return (b / 32) * 32 * s + (b % 32) * 0.0002; } },
    { "burstsOf6144InBlocksOf512", 48000.0, 512, [](long b, double s) { return (b / 12) * 12 * s + (b % 12) * 0.0002; } },
    // Processing up to 200 ms ahead of the device, in bursts of that much.
    { "twoHundredMillisecondsAhead", 48000.0, 480,
      [](long b, double s) { return (b / 20) * 20 * s + (b % 20) * 0.0005 - 0.2; } },
    // One stall of 150 ms, caught up block after block, and playback on.
    { "oneStallCaughtUp", 48000.0, 512,
      [](long b, double s) {
          const double due = b * s;
          if (due < 10.0)
              return due;
          return std::max(due, std::min(10.15 + (b - static_cast<long>(10.0 / s)) * 0.0005, due + 0.15));
      } },
};

class PlaybackPace : public ::testing::TestWithParam<Playback>
{
};
}

TEST_P(PlaybackPace, IsNeverTakenForARenderOverAnHour)
{
    const Playback& p = GetParam();
    SimulatedHost host(p.rate, p.blockSize);
    const double s = host.blockSeconds();
    EXPECT_EQ(host.run(3600.0, [&](long b) { return p.arrival(b, s); }), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, PlaybackPace, ::testing::ValuesIn(playbacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderPace, ARenderFasterThanAQuarterAheadIsKnownWithinSecondsAndStaysKnown)
{
    for (double speed : { 1.5, 2.0, 4.0, 100.0 })
    {
        SimulatedHost host(48000.0, 512);
        const double s = host.blockSeconds();
        // Waiting is allowed from the start (the pace is not known yet) and from then on.
        EXPECT_EQ(host.run(30.0 * speed, [&](long b) { return b * s / speed; }), 1.0) << speed;
    }
}

TEST(RenderPace, TheFirstSecondsAfterAStartMayWaitThenPlaybackNeverDoes)
{
    SimulatedHost host(48000.0, 512);
    const double s = host.blockSeconds();
    RenderPace& pace = host.pace();
    long b = 0;
    for (; b * s < RenderPace::windowSeconds; ++b)
    {
        pace.blockStarts(512, 48000.0, false, {}, SimulatedHost::at(b * s));
        EXPECT_TRUE(pace.mayWait()) << b;
        EXPECT_EQ(pace.isStartBlock(), b == 0);
    }
    for (; b * s < 2.0 * RenderPace::windowSeconds; ++b)
        pace.blockStarts(512, 48000.0, false, {}, SimulatedHost::at(b * s));
    EXPECT_FALSE(pace.mayWait());

    // The host stops sending blocks for a while: what comes after is not known yet.
    const double resumed = b * s + 2.0;
    pace.blockStarts(512, 48000.0, false, {}, SimulatedHost::at(resumed));
    EXPECT_TRUE(pace.mayWait());
    EXPECT_FALSE(pace.isStartBlock());

    // An activation starts anew.
    for (long k = 1; k * s < 2.0 * RenderPace::windowSeconds; ++k)
        pace.blockStarts(512, 48000.0, false, {}, SimulatedHost::at(resumed + k * s));
    EXPECT_FALSE(pace.mayWait());
    pace.restart();
    pace.blockStarts(512, 48000.0, false, {}, SimulatedHost::at(resumed + 7.0));
    EXPECT_TRUE(pace.isStartBlock());
    EXPECT_TRUE(pace.mayWait());
}

TEST(RenderPace, AHostThatSaysItRendersOfflineMayAlwaysWait)
{
    SimulatedHost host(48000.0, 512);
    const double s = host.blockSeconds();
    EXPECT_EQ(host.run(60.0, [&](long b) { return b * s; }, true), 1.0);
}

TEST(RenderPace, TimeSpentWaitingForDeferredWorkIsNotHeldAgainstTheRender)
{
    SimulatedHost host(48000.0, 512);
    const double s = host.blockSeconds();
    RenderPace& pace = host.pace();
    // A render at 10x, in which every tenth block waits 40 ms for the worker.
    double wall = 0.0;
    int waitAllowed = 0, blocks = 0;
    for (long b = 0; b < 10000; ++b)
    {
        pace.blockStarts(512, 48000.0, false, {}, SimulatedHost::at(wall));
        if (wall > RenderPace::windowSeconds)
        {
            ++blocks;
            waitAllowed += pace.mayWait() ? 1 : 0;
        }
        wall += s / 10.0;
        if (b % 10 == 0)
        {
            wall += 0.04;
            pace.discount(std::chrono::milliseconds(40));
        }
    }
    EXPECT_EQ(waitAllowed, blocks);
}

TEST(RenderPace, TheFirstBlockAfterTheTransportStartsOrJumpsIsAStart)
{
    RenderPace pace;
    auto block = [&](bool playing, long long position) {
        RenderPace::Transport t;
        t.known = true;
        t.playing = playing;
        t.position = position;
        pace.blockStarts(1024, 48000.0, false, t, SimulatedHost::at(0.0));
        return pace.isStartBlock();
    };
    EXPECT_TRUE(block(false, 0)); // the first block after an activation
    // Stopped, with the position standing or moved by a locate: live playing, not a start.
    EXPECT_FALSE(block(false, 0));
    EXPECT_FALSE(block(false, 48000));
    // The transport starts, then rolls on.
    EXPECT_TRUE(block(true, 48000));
    EXPECT_FALSE(block(true, 49024));
    EXPECT_FALSE(block(true, 50048));
    // A loop jump, or a second bounce that starts where the first did.
    EXPECT_TRUE(block(true, 48000));
    EXPECT_FALSE(block(true, 49024));
    // An export's pre-roll: playing, with the position held.
    EXPECT_TRUE(block(true, 49024));
}
