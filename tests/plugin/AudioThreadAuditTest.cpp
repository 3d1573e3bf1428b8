// In playback the audio thread never sleeps, yields, takes a lock, allocates or opens a file
// because of a change whose work it cannot do itself, however the host paces it: a sound card
// whose clock runs fast of the system's, a host that fills a large device buffer in bursts of
// small blocks, one stall caught up. This program stands in front of the C library and the
// allocator to count those calls on the thread that processes.
#include "CountedAllocations.h"
#include "SimulatedHost.h"

#include "DeferredChangeKinds.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
// Set on the audio thread while it processes or sets a value.
thread_local bool auditing = false;
std::atomic<int> sleeps { 0 }, yields { 0 }, locks { 0 }, opens { 0 };
using countedallocations::allocations;

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void count(std::atomic<int>& counter)
{
    if (auditing)
        counter.fetch_add(1, std::memory_order_relaxed);
}

// The allocations are counted while the rest is.
void audit(bool on)
{
    auditing = on;
    countedallocations::counting = on;
}
}

extern "C"
{
int nanosleep(const struct timespec* request, struct timespec* remaining)
{
    count(sleeps);
    static const auto real = next<int (*)(const struct timespec*, struct timespec*)>("nanosleep");
    return real(request, remaining);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request, struct timespec* remaining)
{
    count(sleeps);
    static const auto real = next<int (*)(clockid_t, int, const struct timespec*, struct timespec*)>("clock_nanosleep");
    return real(clock, flags, request, remaining);
}

int sched_yield()
{
    count(yields);
    static const auto real = next<int (*)()>("sched_yield");
    return real();
}

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    count(locks);
    static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    return real(mutex);
}

int open(const char* path, int flags, ...)
{
    count(opens);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    va_end(arguments);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...)
{
    count(opens);
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(directory, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode)
{
    count(opens);
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    return real(path, mode);
}
}

using namespace simulatedhost;

namespace
{

struct Pacing
{
    const char* name;
    int blockSize;
    std::function<double(long, double)> arrival;
};

void PrintTo(const Pacing& p, std::ostream* os) { *os << p.name; }

const Pacing pacings[] = {
    { "clockHalfAPercentFast", 512, [](long b, double s) { return b * s / 1.005; } },
    { "burstsOf16384InBlocksOf512", 512, [](long b, double s) { return (b / 32) * 32 * s + (b % 32) * 0.0002; } },
    { "burstsOf6144InBlocksOf128", 128, [](long b, double s) { return (b / 48) * 48 * s + (b % 48) * 0.00005; } },
    { "oneStallOf150MillisecondsCaughtUp", 512,
      [](long b, double s) {
          const double due = b * s;
          if (due < 12.0)
              return due;
          return std::max(due, std::min(12.15 + (b - static_cast<long>(12.0 / s)) * 0.0005, due + 0.15));
      } },
};

// Every kind of change whose work the audio thread cannot do, each made, undone and made again.
struct Step
{
    int index;
    float value;
};
const std::vector<std::vector<Step>> changes = {
    { { 9, 0.5f }, { 9, 0.0f }, { 9, 1.0f } },          // amplifier type
    { { 10, 1.0f }, { 10, 0.0f }, { 10, 1.0f } },       // channel
    { { 7, 1.0f }, { 7, 0.0f }, { 7, 2.0f / 3.0f } },   // oversampling
    { { 20, 0.5f }, { 21, 0.5f }, { 24, 0.9f } },       // cabinet, microphone, axis
    { { 18, 1.0f }, { 18, 0.0f }, { 37, 0.2f } },       // stereo cabinet, microphone mix
    { { 38, 1.0f }, { 38, 0.0f }, { 38, 1.0f } },       // impulse-response resampling
};

class AudioThreadInPlayback : public ::testing::TestWithParam<Pacing>
{
};
}

TEST(AudioThreadAudit, CountsWhatItShould)
{
    audit(true);
    std::vector<int>* grown = new std::vector<int>(100);
    std::this_thread::sleep_for(std::chrono::microseconds(10));
    std::mutex m;
    m.lock();
    m.unlock();
    FILE* f = fopen("/dev/null", "r");
    audit(false);
    fclose(f);
    delete grown;
    EXPECT_GT(allocations.load(), 0);
    EXPECT_GT(sleeps.load(), 0);
    EXPECT_GT(locks.load(), 0);
    EXPECT_GT(opens.load(), 0);
}

TEST_P(AudioThreadInPlayback, NeverWaitsTakesALockAllocatesOrOpensAFileAfterAnyChange)
{
    const Pacing& pacing = GetParam();
    DurovexCorvantisAudioProcessor p;
    p.setIrPath(juce::String(deferredchanges::responseAt44k()));
    Render r;
    r.blockSize = pacing.blockSize;
    r.pace = Pace::playback;
    r.arrival = pacing.arrival;
    // Past the first seconds after the start, where waiting is allowed; then a change every
    // half second, on the stall's second in the third pacing.
    r.lead = 940 * 512;
    r.length = 12 * 48000;
    long long at = 0;
    for (const auto& steps : changes)
        for (const Step& step : steps)
        {
            r.changes.push_back({ at - at % pacing.blockSize, step.index, step.value });
            at += 24000;
        }
    // Waiting is allowed only before the changes' time.
    bool counting = false;
    long long blocks = 0;
    r.audioThreadAudit = [&](bool entering) {
        if (entering)
            counting = blocks++ * pacing.blockSize >= r.lead;
        audit(entering && counting);
    };
    sleeps = yields = locks = allocations = opens = 0;
    const auto out = render(p, r);
    audit(false);
    EXPECT_EQ(sleeps.load(), 0);
    EXPECT_EQ(yields.load(), 0);
    EXPECT_EQ(locks.load(), 0);
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(opens.load(), 0);
    // And every change is heard, once the worker has caught up with a host that ran this far
    // ahead of it: the type, channel and factor set last are the ones playing.
    auto& amp = dynamic_cast<AmpModelBase&>(p.getAmpModel(2));
    EXPECT_TRUE(playOnUntil(p, pacing.blockSize, 2.0, [&] { return !amp.hasPendingWork() && !p.isAmpCrossfadeActive(); }));
    EXPECT_EQ(p.getCurrentAmpType(), 2);
    EXPECT_EQ(amp.getCurrentChannel(), 1);
    EXPECT_EQ(amp.getLoadedOversampling(1), 2);
}

INSTANTIATE_TEST_SUITE_P(Hosts, AudioThreadInPlayback, ::testing::ValuesIn(pacings),
                         [](const auto& info) { return std::string(info.param.name); });
