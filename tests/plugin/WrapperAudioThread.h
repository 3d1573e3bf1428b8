#pragma once

#include "DurovexCorvantisAudioProcessor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Audio as JUCE's plug-in wrapper plays it, and what a test compares of two processors.
namespace wrapperaudio
{
// A decaying pair of strings at 110 Hz and 165 Hz, struck again every second.
inline float guitarPair(double rate, long sample)
{
    const long period = static_cast<long>(rate);
    const double t = static_cast<double>(sample % period) / rate;
    const double twoPi = 2.0 * 3.14159265358979323846;
    return static_cast<float>(std::exp(-3.0 * t) * 0.4 * (std::sin(twoPi * 110.0 * t) + std::sin(twoPi * 165.0 * t)));
}

// A thread that processes blocks without pause, each under the processor's callback lock and
// silent while the processor is suspended, as the wrapper does; it keeps the output's peak and
// counts the blocks with a sample that is not finite.
class WrapperAudioThread
{
public:
    WrapperAudioThread(juce::AudioProcessor& processor, double rate, int blockSize)
        : thread_([this, &processor, rate, blockSize] { run(processor, rate, blockSize); })
    {
    }
    ~WrapperAudioThread() { stop(); }

    void stop()
    {
        done_.store(true);
        if (thread_.joinable())
            thread_.join();
    }
    // As hosts do while the plug-in is switched off: no block until resume(). Returns once the
    // thread is between blocks.
    void pause()
    {
        paused_.store(true);
        while (!idle_.load() && !done_.load())
            std::this_thread::yield();
    }
    void resume()
    {
        idle_.store(false);
        paused_.store(false);
    }
    float peak() const { return peak_.load(); }
    int nonFiniteBlocks() const { return nonFiniteBlocks_.load(); }
    int blocks() const { return blocks_.load(); }

private:
    void run(juce::AudioProcessor& processor, double rate, int blockSize)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        for (long sample = 0; !done_.load(); sample += blockSize)
        {
            if (paused_.load())
            {
                idle_.store(true);
                std::this_thread::yield();
                continue;
            }
            for (int i = 0; i < blockSize; ++i)
            {
                const float v = guitarPair(rate, sample + i);
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, v);
            }
            {
                const juce::ScopedLock lock(processor.getCallbackLock());
                if (processor.isSuspended())
                    buffer.clear();
                else
                    processor.processBlock(buffer, midi);
            }
            bool finite = true;
            float peak = peak_.load();
            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const float v = buffer.getSample(c, i);
                    finite = finite && std::isfinite(v);
                    if (std::isfinite(v))
                        peak = std::max(peak, std::fabs(v));
                }
            }
            peak_.store(peak);
            if (!finite)
                nonFiniteBlocks_.fetch_add(1);
            blocks_.fetch_add(1);
        }
    }

    std::atomic<bool> done_ { false };
    std::atomic<bool> paused_ { false };
    std::atomic<bool> idle_ { false };
    std::atomic<float> peak_ { 0.0f };
    std::atomic<int> nonFiniteBlocks_ { 0 };
    std::atomic<int> blocks_ { 0 };
    std::thread thread_;
};

// Waits, dispatching messages, until no module has a rebuild, a load or a re-initialisation
// left (the worker does them as the audio plays on); false if that takes longer than ten
// seconds.
inline bool settle(DurovexCorvantisAudioProcessor& p)
{
    auto idle = [&p] {
        auto& amp = dynamic_cast<AmpModelBase&>(p.getAmpModel(p.getCurrentAmpType()));
        return !p.getCabinet().isRebuildPending() && !p.getIrLoader().isLoadPending() && !amp.hasPendingWork()
               && !p.isAmpCrossfadeActive();
    };
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (!idle() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return idle();
}

// What the processor plays of one stroke of the pair, from rest: every module first forgets
// the signal it has played (not its settings), and a second of silence lets the fades that
// follow an activation end, so that two processors set alike play alike.
inline std::vector<float> renderStroke(DurovexCorvantisAudioProcessor& p, double rate, int blockSize)
{
    p.getNoiseGate().reset();
    for (int type = 0; type < 3; ++type)
        p.getAmpModel(type).reset();
    p.getCabinet().reset();
    p.getIrLoader().reset();
    p.getLimiter().reset();
    p.getOutputFilter().reset();

    std::vector<float> output;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    const long silence = static_cast<long>(rate);
    for (long sample = 0; sample < silence + static_cast<long>(rate); sample += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float v = sample + i < silence ? 0.0f : guitarPair(rate, sample + i - silence);
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        p.processBlock(buffer, midi);
        if (sample >= silence)
            for (int c = 0; c < 2; ++c)
                output.insert(output.end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + blockSize);
    }
    return output;
}

// Two renderings of processors set alike differ by rounding alone (the convolvers may be at
// other points of their partition schedules); a setting of another program differs by tenths.
constexpr float sameSettingTolerance = 1.0e-5f;

inline float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return INFINITY;
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const float d = std::fabs(a[i] - b[i]);
        if (!std::isfinite(d))
            return INFINITY;
        largest = std::max(largest, d);
    }
    return largest;
}
}  // namespace wrapperaudio
