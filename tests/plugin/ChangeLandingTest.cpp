// Every change whose work the audio thread cannot do lands at one sample, a fixed span of audio
// after the block that brings it: the same in an export, in a bounce and in real-time playback,
// at any block size, whatever the host says of its pace.
#include "SimulatedHost.h"

#include "DeferredChangeKinds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace simulatedhost;

namespace
{
using deferredchanges::Kind;
using deferredchanges::kinds;

std::unique_ptr<DurovexCorvantisAudioProcessor> processorFor(const Kind& k, bool changedFromStart = false)
{
    auto p = std::make_unique<DurovexCorvantisAudioProcessor>();
    if (k.monoInput)
    {
        auto layout = p->getBusesLayout();
        layout.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
        p->setBusesLayout(layout);
    }
    if (k.withImpulseResponse)
        p->setIrPath(juce::String(deferredchanges::responseAt44k()));
    p->setParameter(k.index, changedFromStart ? k.to : k.from);
    return p;
}

// Past the seconds in which the pace of a new start is not known yet, so that playback is
// playback.
constexpr long long lead = 8 * 8192;
constexpr long long changeAt = 6 * 8192; // a block start at every block size below
constexpr long long length = 2 * 48000;

// The first frame at which two outputs (both channels, one after the other) differ by more
// than tolerance; -1 where they never do.
long long firstDifferingFrame(const std::vector<float>& a, const std::vector<float>& b, float tolerance = 1.0e-6f)
{
    long long first = -1;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
        {
            const long long frame = static_cast<long long>(i) % length;
            if (first < 0 || frame < first)
                first = frame;
        }
    return first;
}

class ChangeLanding : public ::testing::TestWithParam<Kind>
{
};
}

TEST_P(ChangeLanding, LandsAtTheSameSampleInRendersAndPlaybackAtEveryBlockSize)
{
    const Kind& k = GetParam();
    Render unchanged;
    unchanged.lead = lead;
    unchanged.length = length;
    const auto reference = deinterleaved(render(*processorFor(k), unchanged), unchanged.blockSize, length);

    std::vector<float> first;
    for (int blockSize : { 64, 512, 8192 })
        for (Pace pace : { Pace::fast, Pace::fast, Pace::playbackKeepingUp })
        {
            Render r;
            r.blockSize = blockSize;
            r.lead = lead;
            r.length = length;
            r.pace = pace;
            r.changes = { { changeAt, k.index, k.to } };
            auto p = processorFor(k);
            // Playback is known for playback where the change comes: the audio thread may not
            // wait there.
            bool mayWaitAtTheChange = true;
            long long block = 0;
            r.audioThreadAudit = [&](bool entering) {
                if (entering && block++ * blockSize == lead + changeAt)
                    mayWaitAtTheChange = p->getWorker().pace().mayWait();
            };
            const auto out = deinterleaved(render(*p, r), blockSize, length);
            if (pace == Pace::playbackKeepingUp)
                EXPECT_FALSE(mayWaitAtTheChange) << "blocks of " << blockSize;
            const char* paceName = pace == Pace::fast ? "fast" : "playback";
            if (first.empty())
            {
                first = out;
                const long long frame = firstDifferingFrame(first, reference);
                EXPECT_GE(frame, changeAt + k.span) << "heard before it was due";
                // Heard within the limiter's look-ahead and the first samples of a crossfade.
                EXPECT_LT(frame, changeAt + k.span + 200);
                continue;
            }
            EXPECT_EQ(firstDifferingFrame(out, first), -1)
                << "blocks of " << blockSize << ", " << paceName;
        }
}

TEST_P(ChangeLanding, ChangesInTheFirstBlocksOfARenderLandAlikeAtAnySpeedWhateverTheHostSays)
{
    // The first blocks after a start, before the pace is known: changes at blocks 0, 1, 2 and
    // 20 of a render that runs at 1.1, 1.5 and 4 times real time or as fast as it can, saying
    // that it renders offline or not. Paced on the real clock: that is the point.
    const Kind& k = GetParam();
    constexpr int blockSize = 512;
    constexpr long long blocks = 40;
    const float values[] = { k.to, k.from, k.to, k.from };
    std::vector<Change> changes;
    int i = 0;
    for (long long b : { 0, 1, 2, 20 })
        changes.push_back({ b * blockSize, k.index, values[i++] });

    std::vector<float> first;
    struct Speed
    {
        double factor; // 0: as fast as it can
        bool saysOffline;
    };
    for (const Speed speed : { Speed { 0.0, true }, Speed { 0.0, false }, Speed { 1.1, false }, Speed { 1.5, false },
                               Speed { 4.0, false } })
        for (int again = 0; again < 2; ++again)
        {
            auto p = processorFor(k);
            p->setNonRealtime(speed.saysOffline);
            p->prepareToPlay(48000.0, blockSize);
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            std::vector<float> out;
            const auto started = std::chrono::steady_clock::now();
            for (long long b = 0; b < blocks; ++b)
            {
                if (speed.factor > 0.0)
                    std::this_thread::sleep_until(started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                std::chrono::duration<double>(b * blockSize / 48000.0 / speed.factor)));
                for (const Change& c : changes)
                    if (c.at == b * blockSize)
                        p->setParameter(c.index, c.value);
                for (int s = 0; s < blockSize; ++s)
                {
                    const float v = wrapperaudio::guitarPair(48000.0, static_cast<long>(b * blockSize + s));
                    buffer.setSample(0, s, v);
                    buffer.setSample(1, s, v);
                }
                p->processBlock(buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + blockSize);
            }
            if (first.empty())
                first = out;
            else
                EXPECT_TRUE(out == first) << "speed " << speed.factor << (speed.saysOffline ? ", says offline" : "")
                                          << ", render " << again;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryDeferredChange, ChangeLanding, ::testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });
