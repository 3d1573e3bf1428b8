// Sequences of changes whose work the audio thread cannot do (a change, its undo, the change
// again, several at once): none leaves the output silent where the settings it ends on, set
// from the start, are not, every sequence settles on what those settings play, and it lands the
// same rendered fast or played in real time.
#include "SimulatedHost.h"

#include "DeferredChangeKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

using namespace simulatedhost;

namespace
{

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr long long length = 6 * 48000;
// The changes all come before this; from here on the output is that of the final settings.
constexpr long long lastChangeBefore = 3 * 48000;
constexpr long long settledFrom = 5 * 48000;

long long block(long long index) { return index * blockSize; }

struct Sequence
{
    std::string name;
    std::vector<Change> changes;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

constexpr int ampOn = 8, ampType = 9, ampChannel = 10, oversampling = 7, cabTypeA = 20, micTypeA = 21, micAxisA = 24,
              stereoCab = 18, irResample = 38;

float factor(int exponent) { return static_cast<float>(exponent) / 3.0f; }

const std::vector<Sequence> table = {
    { "oversamplingUpAndDownAndUpAgain",
      { { block(100), oversampling, factor(3) }, { block(200), oversampling, factor(0) }, { block(260), oversampling, factor(3) } } },
    { "oversamplingThroughEveryFactorEverySixtyBlocks",
      { { block(20), oversampling, factor(1) }, { block(80), oversampling, factor(2) }, { block(140), oversampling, factor(3) },
        { block(200), oversampling, factor(0) }, { block(260), oversampling, factor(2) } } },
    { "oversamplingBackBeforeTheFirstReinitialisation",
      { { block(50), oversampling, factor(2) }, { block(60), oversampling, factor(0) }, { block(62), oversampling, factor(2) } } },
    { "typeBackWithinItsCrossfade", { { block(50), ampType, 0.5f }, { block(60), ampType, 0.0f } } },
    { "typeThroughAllThreeInConsecutiveBlocks",
      { { block(50), ampType, 0.5f }, { block(51), ampType, 1.0f }, { block(52), ampType, 0.0f }, { block(53), ampType, 1.0f } } },
    { "channelSwitchesInConsecutiveBlocks",
      { { block(50), ampChannel, 1.0f }, { block(51), ampChannel, 0.0f }, { block(52), ampChannel, 1.0f } } },
    { "oversamplingAndTypeInOneBlock", { { block(50), oversampling, factor(2) }, { block(50), ampType, 1.0f } } },
    { "oversamplingAndChannelInOneBlock", { { block(50), oversampling, factor(1) }, { block(50), ampChannel, 1.0f } } },
    { "oversamplingWhileTheAmplifierIsOff",
      { { block(40), ampOn, 0.0f }, { block(80), oversampling, factor(3) }, { block(90), ampOn, 1.0f } } },
    { "cabinetSweptOverADozenBlocks",
      [] {
          std::vector<Change> c;
          for (int b = 0; b < 12; ++b)
              c.push_back({ block(50 + b), micAxisA, static_cast<float>(b) / 11.0f });
          c.push_back({ block(55), cabTypeA, 0.75f });
          return c;
      }() },
    { "everyKindInOneBlock",
      { { block(50), oversampling, factor(1) }, { block(50), ampType, 0.5f }, { block(50), ampChannel, 1.0f },
        { block(50), cabTypeA, 0.5f }, { block(50), stereoCab, 1.0f }, { block(50), irResample, 1.0f } } },
};

// Sequences drawn at random (seeded): a few changes of any kind at any block before the end of
// the changes' time, some in the same or in consecutive blocks.
std::vector<Sequence> drawn()
{
    std::vector<Sequence> sequences;
    std::mt19937 random(20261213);
    const int kinds[] = { oversampling, ampType, ampChannel, cabTypeA, micTypeA, micAxisA, stereoCab, irResample, ampOn };
    for (int n = 0; n < 16; ++n)
    {
        Sequence s { "drawn" + std::to_string(n), {} };
        const int count = 2 + static_cast<int>(random() % 7);
        long long at = block(1 + static_cast<long long>(random() % 30));
        for (int i = 0; i < count; ++i)
        {
            const int kind = kinds[random() % std::size(kinds)];
            const float value = kind == oversampling ? factor(static_cast<int>(random() % 4))
                                : kind == ampType   ? 0.5f * static_cast<float>(random() % 3)
                                                    : static_cast<float>(random() % 5) / 4.0f;
            s.changes.push_back({ at, kind, value });
            // Often the same or the next block, sometimes a while later.
            const int gap = static_cast<int>(random() % 4);
            at += gap == 0 ? 0 : gap == 1 ? blockSize : block(1 + static_cast<long long>(random() % 60));
            at = std::min(at, lastChangeBefore - blockSize);
        }
        // An amplifier left off would play silence where the test looks for sound.
        s.changes.push_back({ at, ampOn, 1.0f });
        sequences.push_back(s);
    }
    return sequences;
}

std::unique_ptr<DurovexCorvantisAudioProcessor> processor(const std::vector<Change>& fromStart = {})
{
    auto p = std::make_unique<DurovexCorvantisAudioProcessor>();
    p->setIrPath(juce::String(deferredchanges::responseAt44k()));
    for (const Change& c : fromStart)
        p->setParameter(c.index, c.value);
    return p;
}

// The longest run of samples (either channel) that is silent, from the first change on.
double longestSilenceSeconds(const std::vector<float>& out, long long from)
{
    const auto channels = deinterleaved(out, blockSize, length);
    long long longest = 0, run = 0;
    for (long long t = from; t < length; ++t)
    {
        const bool silent = std::fabs(channels[static_cast<size_t>(t)]) < 1.0e-5f
                            && std::fabs(channels[static_cast<size_t>(length + t)]) < 1.0e-5f;
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / rate;
}

float largestDifferenceFrom(const std::vector<float>& a, const std::vector<float>& b, long long from)
{
    const auto x = deinterleaved(a, blockSize, length);
    const auto y = deinterleaved(b, blockSize, length);
    float largest = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (long long t = from; t < length; ++t)
        {
            const size_t i = static_cast<size_t>(channel * length + t);
            largest = std::max(largest, std::fabs(x[i] - y[i]));
        }
    return largest;
}

class ChangeSequences : public ::testing::TestWithParam<Sequence>
{
};
}

TEST_P(ChangeSequences, NeverFallSilentSettleOnTheirLastSettingsAndLandAlikeFastOrInPlayback)
{
    const Sequence& s = GetParam();
    // The values the sequence ends on, set from the start.
    std::map<int, float> final;
    for (const Change& c : s.changes)
        final[c.index] = c.value;
    std::vector<Change> fromStart;
    for (const auto& [index, value] : final)
        fromStart.push_back({ 0, index, value });
    // Past the first seconds after the start, so that playback is playback.
    Render plain;
    plain.length = length;
    plain.lead = 128 * blockSize;
    const auto reference = render(*processor(fromStart), plain);

    Render r = plain;
    r.changes = s.changes;
    const auto fast = render(*processor(), r);
    Render paced = r;
    paced.pace = Pace::playbackKeepingUp;
    const auto played = render(*processor(), paced);

    const long long firstChange = s.changes.front().at;
    for (const auto* out : { &fast, &played })
    {
        const char* how = out == &fast ? "fast" : "played";
        EXPECT_LE(longestSilenceSeconds(*out, firstChange), std::max(0.2, longestSilenceSeconds(reference, firstChange)))
            << how;
        // Within rounding of the final settings, where the settings it started on differ by
        // far more.
        EXPECT_LT(largestDifferenceFrom(*out, reference, settledFrom), 1.0e-4f) << how;
    }
    EXPECT_LT(largestDifferenceFrom(played, fast, 0), 1.0e-6f) << "playback and the render part";
}

INSTANTIATE_TEST_SUITE_P(Table, ChangeSequences, ::testing::ValuesIn(table),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Drawn, ChangeSequences, ::testing::ValuesIn(drawn()),
                         [](const auto& info) { return info.param.name; });
