// A host's export, freeze or bounce renders many times faster than real time, and often does not
// say so. Every change whose work cannot be done on the audio thread must still land at a point
// fixed in the audio: an export equals every other export, and once a change has settled the
// output is that of the same value set from the start.
#include "ProcessorTestSupport.h"
#include "WrapperAudioThread.h"

#include "DeferredChangeKinds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace ProcessorTestSupport;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int changeBlock = 94;                  // about 1.0 s in
constexpr int numBlocks = 376;                   // about 4.0 s
constexpr long changeSample = static_cast<long>(changeBlock) * blockSize;
constexpr long settledFrom = 282L * blockSize;   // 3.0 s in, at the third stroke
constexpr long hundredMilliseconds = 4800;

using Change = deferredchanges::Kind;
using deferredchanges::responseAt44k;
const auto& changes = deferredchanges::kinds;

// How the host renders: where its message loop is, and whether it says it renders offline.
enum class Host
{
    noMessageLoop,
    renderThreadBesideTheMessageLoop,
    renderOnTheMessageThread
};

struct Render
{
    const Change& change;
    Host host = Host::noMessageLoop;
    bool saysOffline = true;
    bool changeIt = true;
    bool fromStart = false;
};

std::vector<float> renderBlocks(const Render& r)
{
    DurovexCorvantisAudioProcessor p;
    const Change& c = r.change;
    if (c.monoInput)
        useMonoInput(p);
    if (c.withImpulseResponse)
        p.setIrPath(juce::String(responseAt44k()));
    p.setParameter(c.index, r.fromStart ? c.to : c.from);
    p.setNonRealtime(r.saysOffline);
    p.prepareToPlay(rate, blockSize);

    std::vector<float> out;
    out.reserve(static_cast<size_t>(2 * numBlocks * blockSize));
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        // Automation, as hosts send it: on the render thread, before the block it belongs to.
        if (r.changeIt && b == changeBlock)
            p.setParameter(c.index, c.to);
        for (int i = 0; i < blockSize; ++i)
        {
            const float v = wrapperaudio::guitarPair(rate, static_cast<long>(b) * blockSize + i);
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, c.monoInput ? 0.0f : v);
        }
        p.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + blockSize);
    }
    return out;
}

std::vector<float> render(const Render& r)
{
    if (r.host == Host::noMessageLoop)
        return renderBlocks(r);
    juce::ScopedJuceInitialiser_GUI messageLoop;
    if (r.host == Host::renderOnTheMessageThread)
        return renderBlocks(r);
    std::vector<float> out;
    std::atomic<bool> done { false };
    std::thread renderThread([&] {
        out = renderBlocks(r);
        done.store(true);
    });
    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    renderThread.join();
    return out;
}

// Samples of the stereo output (two channels per block, as rendered) from the given frame on.
float largestDifferenceFrom(const std::vector<float>& a, const std::vector<float>& b, long fromFrame)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const long frame = static_cast<long>(i / (2 * blockSize)) * blockSize + static_cast<long>(i % blockSize);
        if (frame >= fromFrame)
            largest = std::max(largest, std::fabs(a[i] - b[i]));
    }
    return largest;
}

long firstDifferingFrame(const std::vector<float>& a, const std::vector<float>& b)
{
    long first = -1;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const long frame = static_cast<long>(i / (2 * blockSize)) * blockSize + static_cast<long>(i % blockSize);
        if (std::fabs(a[i] - b[i]) > 1.0e-6f && (first < 0 || frame < first))
            first = frame;
    }
    return first;
}

class ChangesInARender : public ::testing::TestWithParam<Change>
{
};
}

TEST_P(ChangesInARender, LandWhereTheyAreDueTheSameEveryTimeAndSettleOnTheValueSetFromTheStart)
{
    const Change& c = GetParam();
    const auto first = render({ c });
    const auto unchanged = render({ c, Host::noMessageLoop, true, false });
    const auto fromStart = render({ c, Host::noMessageLoop, true, false, true });

    // Heard within 100 ms of audio after the block that brought it, never before.
    const long lands = firstDifferingFrame(first, unchanged);
    ASSERT_GE(lands, changeSample) << "the change was heard before it was made";
    EXPECT_LE(lands, changeSample + hundredMilliseconds);

    // Every render is the same, wherever the host's message loop is and whether or not it says
    // that it renders offline.
    for (Host host : { Host::noMessageLoop, Host::renderThreadBesideTheMessageLoop, Host::renderOnTheMessageThread })
        for (bool saysOffline : { true, false })
            for (int again = 0; again < 2; ++again)
                EXPECT_TRUE(render({ c, host, saysOffline }) == first)
                    << "host " << static_cast<int>(host) << (saysOffline ? ", says offline" : ", says nothing");

    // Settled, the output is that of the value set from the start: the same within rounding,
    // where the value it was changed from plays something else.
    const float settled = largestDifferenceFrom(first, fromStart, settledFrom);
    const float otherValue = largestDifferenceFrom(unchanged, fromStart, settledFrom);
    EXPECT_LT(settled, 1.0e-4f) << "the value it was changed from differs by " << otherValue;
    EXPECT_GT(otherValue, 100.0f * std::max(settled, 1.0e-6f));
}

INSTANTIATE_TEST_SUITE_P(EveryDeferredChange, ChangesInARender, ::testing::ValuesIn(changes),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ChangesInARender, AnAmplifierTypeChangeIsHeardFiftyMillisecondsOfAudioAfterItsBlock)
{
    const Change& c = changes[0];
    const auto changed = render({ c });
    const auto unchanged = render({ c, Host::noMessageLoop, true, false });
    // The crossfade starts 2400 samples after the block at 48128, at that very sample, heard
    // behind the limiter's look-ahead.
    DurovexCorvantisAudioProcessor reference;
    reference.prepareToPlay(rate, blockSize);
    long first = -1;
    for (size_t i = 0; i < changed.size(); ++i)
    {
        const long frame = static_cast<long>(i / (2 * blockSize)) * blockSize + static_cast<long>(i % blockSize);
        if (changed[i] != unchanged[i] && (first < 0 || frame < first))
            first = frame;
    }
    const long starts = changeSample + 2400 + reference.getLatencySamples();
    EXPECT_GE(first, starts);
    EXPECT_LT(first, starts + 64) << "the incoming model is heard within its first samples";
}
