#pragma once

#include "DurovexCorvantisAudioProcessor.h"
#include "WrapperAudioThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

// A host that plays the processor block by block on this thread, setting values before the
// blocks they belong to (as VST 2 hosts automate), and that paces the blocks as a host does:
// as fast as it can on the real clock, or as playback on a clock of the test's own, which
// stands for the sound card's and costs no time. Its worker runs for real.
namespace simulatedhost
{
using Clock = RenderPace::Clock;

// The simulated clock every simulated playback reads.
inline std::atomic<long long>& simulatedNanoseconds()
{
    static std::atomic<long long> nanoseconds { 1000000000LL };
    return nanoseconds;
}
inline Clock::time_point simulatedNow()
{
    return Clock::time_point(std::chrono::nanoseconds(simulatedNanoseconds().load()));
}
inline void advanceClock(double seconds)
{
    simulatedNanoseconds().fetch_add(static_cast<long long>(seconds * 1.0e9));
}

struct Change
{
    long long at; // the first sample of the block the value is set before
    int index;
    float value;
};

enum class Pace
{
    // As fast as the machine goes, on the real clock, as an export that does not say so.
    fast,
    // Real-time playback in which the machine keeps up: after each block the host waits until
    // the worker has done what was asked of it, then lets the block's duration pass.
    playbackKeepingUp,
    // Real-time playback as a host paces it, the worker as fast as it is: the clock is given by
    // arrival(block index, block seconds), in seconds.
    playback
};

struct Render
{
    int blockSize = 512;
    long long length = 4 * 48000;
    std::vector<Change> changes;
    Pace pace = Pace::fast;
    bool saysOffline = false;
    std::function<double(long, double)> arrival;
    // Played before the changes' time counts (a host that has run a while). In playback the
    // simulated clock lets leadSeconds pass over it (at least the seconds in which the pace of a
    // start is not known yet), so that a short lead stands for a long one.
    long long lead = 0;
    double leadSeconds = RenderPace::windowSeconds + 0.5;
    double rate = 48000.0;
    // Called on this thread, the audio thread, around each block and each change.
    std::function<void(bool)> audioThreadAudit;
};

// The output, both channels interleaved per block as rendered: left, then right.
inline std::vector<float> render(DurovexCorvantisAudioProcessor& p, const Render& r)
{
    if (r.pace != Pace::fast)
        p.getWorker().pace().useClock(&simulatedNow);
    p.setNonRealtime(r.saysOffline);
    p.prepareToPlay(r.rate, r.blockSize);
    const double blockSeconds = r.blockSize / r.rate;
    const double startedAt = std::chrono::duration<double>(simulatedNow().time_since_epoch()).count();
    std::vector<float> out;
    out.reserve(static_cast<size_t>(2 * r.length));
    juce::AudioBuffer<float> buffer(2, r.blockSize);
    juce::MidiBuffer midi;
    long block = 0;
    const long long total = r.lead + r.length;
    for (long long start = 0; start < total; start += r.blockSize, ++block)
    {
        if (r.pace == Pace::playback)
        {
            const double due = startedAt + r.arrival(block, blockSeconds);
            const double now = std::chrono::duration<double>(simulatedNow().time_since_epoch()).count();
            if (due > now)
                advanceClock(due - now);
        }
        if (r.audioThreadAudit)
            r.audioThreadAudit(true);
        for (const Change& c : r.changes)
            if (c.at + r.lead == start)
                p.setParameter(c.index, c.value);
        const int n = static_cast<int>(std::min<long long>(r.blockSize, total - start));
        buffer.setSize(2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            const float v = wrapperaudio::guitarPair(r.rate, static_cast<long>(start + i));
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        p.processBlock(buffer, midi);
        if (r.audioThreadAudit)
            r.audioThreadAudit(false);
        if (start >= r.lead)
            for (int ch = 0; ch < 2; ++ch)
                out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + n);
        if (r.pace == Pace::playbackKeepingUp)
        {
            while (!p.getWorker().isIdle())
                std::this_thread::yield();
            const long long leadBlocks = (r.lead + r.blockSize - 1) / r.blockSize;
            advanceClock(start < r.lead ? std::max(blockSeconds, r.leadSeconds / static_cast<double>(leadBlocks))
                                        : blockSeconds);
        }
    }
    return out;
}

// Plays on in real-time playback in which the machine keeps up, until done() holds or the
// given audio has passed; returns done().
inline bool playOnUntil(DurovexCorvantisAudioProcessor& p, int blockSize, double seconds, const std::function<bool()>& done,
                        double rate = 48000.0)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (double played = 0.0; !done() && played < seconds; played += blockSize / rate)
    {
        buffer.clear();
        p.processBlock(buffer, midi);
        while (!p.getWorker().isIdle())
            std::this_thread::yield();
        advanceClock(blockSize / rate);
    }
    return done();
}

// Frame of sample i of an output rendered in blocks of blockSize.
inline long long frameOf(size_t i, int blockSize, long long length)
{
    const long long block = static_cast<long long>(i) / (2LL * blockSize);
    const long long start = block * blockSize;
    const long long n = std::min<long long>(blockSize, length - start);
    const long long within = static_cast<long long>(i) - 2 * start;
    return start + within % n;
}

// The first frame at which two outputs rendered in the same blocks differ by more than tolerance;
// -1 where they never do.
inline long long firstDifference(const std::vector<float>& a, const std::vector<float>& b, int blockSize,
                                 long long length, float tolerance = 1.0e-6f)
{
    long long first = -1;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
        {
            const long long frame = frameOf(i, blockSize, length);
            if (first < 0 || frame < first)
                first = frame;
        }
    return first;
}

// Both channels of an output, one after the other, whatever blocks it was rendered in.
inline std::vector<float> deinterleaved(const std::vector<float>& out, int blockSize, long long length)
{
    std::vector<float> channels(out.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        const long long block = static_cast<long long>(i) / (2LL * blockSize);
        const long long start = block * blockSize;
        const long long n = std::min<long long>(blockSize, length - start);
        const long long within = static_cast<long long>(i) - 2 * start;
        const long long channel = within / n;
        channels[static_cast<size_t>(channel * length + start + within % n)] = out[i];
    }
    return channels;
}
}  // namespace simulatedhost
