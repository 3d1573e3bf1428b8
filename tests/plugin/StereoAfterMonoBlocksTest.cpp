// The chain runs mono while the input channel is Left, Right or the sum, and plays its left
// output on both sides; it is stereo again once the input channel is Stereo. On that return
// every stage's right channel must go on from what was played: nothing from before the mono
// blocks comes back, and no filter, valve or oversampling filter restarts from a state that its
// input never led to.
#include "../dsp/WavFixture.h"
#include "AmpModelParameter.h"
#include "FS.h"
#include "FT.h"
#include "FV.h"
#include "NewAmpCabinet.h"
#include "NewAmpIRLoader.h"
#include "NewAmpLimiter.h"
#include "NoiseGate.h"
#include "OutputFilter.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ProcessorTestSupport;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// What the input does from the first mono block on.
enum class Input
{
    playing, // the left signal goes on in mono, then both signals again
    silent,  // silence in mono and after
    same     // the left signal goes on in mono, then on both sides (as the mono chain played it)
};

const char* inputName(Input input)
{
    switch (input)
    {
    case Input::playing: return "playing";
    case Input::silent: return "silent";
    case Input::same: return "same";
    }
    return "";
}

struct Signals
{
    float amplitude;
    float left(int n) const { return amplitude * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * n / kRate)); }
    // Another pitch, level and phase, so that the right channel's state differs from the left's.
    float right(int n) const
    {
        return 0.7f * amplitude * static_cast<float>(std::sin(2.0 * M_PI * 330.0 * n / kRate + 1.0));
    }
};

struct Output
{
    std::vector<float> left, right;
};

float peak(const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to; ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

float largestDifference(const Output& out, size_t from, size_t to)
{
    float d = 0.0f;
    for (size_t i = from; i < to; ++i)
        d = std::max(d, std::fabs(out.right[i] - out.left[i]));
    return d;
}

// Blocks of the three parts: stereo, mono, stereo again.
struct Timeline
{
    int leadBlocks;
    int monoBlocks;
    int afterBlocks;
    int total() const { return leadBlocks + monoBlocks + afterBlocks; }
    int returnBlock() const { return leadBlocks + monoBlocks; }
    size_t returnSample() const { return static_cast<size_t>(returnBlock()) * kBlock; }
    size_t end() const { return static_cast<size_t>(total()) * kBlock; }
    // The output has settled on the signal after a fifth of a second.
    size_t settled() const { return static_cast<size_t>(kRate / 5.0); }
};

// Runs the timeline block by block through process(block, left, right, mono) and returns the
// output. A mono block runs the left channel alone, which is then played on both sides;
// withMono false gives the reference: the same input, stereo throughout.
template <class ProcessBlock>
Output drive(const Timeline& t, const Signals& s, Input input, bool withMono, ProcessBlock&& process)
{
    Output out { std::vector<float>(t.end()), std::vector<float>(t.end()) };
    for (int b = 0; b < t.total(); ++b)
    {
        const bool afterLead = b >= t.leadBlocks;
        const bool mono = withMono && afterLead && b < t.returnBlock();
        for (int i = 0; i < kBlock; ++i)
        {
            const int n = b * kBlock + i;
            float l = s.left(n), r = s.right(n);
            if (afterLead && input == Input::silent)
                l = r = 0.0f;
            else if (afterLead && input == Input::same)
                r = l;
            out.left[static_cast<size_t>(n)] = l;
            out.right[static_cast<size_t>(n)] = r;
        }
        float* left = out.left.data() + static_cast<size_t>(b) * kBlock;
        float* right = out.right.data() + static_cast<size_t>(b) * kBlock;
        process(b, left, right, mono);
        if (mono)
            std::copy(left, left + kBlock, right);
    }
    return out;
}

// A case of either table run with one kind of input.
template <class Case>
struct WithInput
{
    Case c;
    Input input;
};

template <class Case>
std::vector<WithInput<Case>> withInputs(const std::vector<Case>& cases, std::initializer_list<Input> inputs)
{
    std::vector<WithInput<Case>> runs;
    for (const Case& c : cases)
        for (const Input input : inputs)
            runs.push_back({ c, input });
    return runs;
}

template <class Case>
std::string runName(const testing::TestParamInfo<WithInput<Case>>& info)
{
    std::string name = info.param.c.name + " " + inputName(info.param.input);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// What is checked on the return, in the stereo blocks after it. scale is the louder side of the
// reference (stereo throughout) once settled.
void expectRightGoesOnFromTheLeft(const Timeline& t, Input input, const Output& reference, const Output& out)
{
    const float scale = std::max(peak(reference.left, t.settled(), t.end()), peak(reference.right, t.settled(), t.end()));
    ASSERT_GT(scale, 1e-3f);
    const size_t from = t.returnSample();
    const float rightPeak = peak(out.right, from, t.end());
    // No transient above the signal's own scale: for as long as a stage's memory lasts, the
    // tail of what the left played and the right channel's own signal overlap, which together
    // reach at most twice the scale.
    EXPECT_LE(rightPeak, 2.0f * scale) << "right-channel peak after the return, against " << scale << " steady";
    // Silent, or the left signal on both sides: the right channel plays what the left plays,
    // the tail of the mono blocks and then silence or the same signal.
    if (input != Input::playing)
    {
        EXPECT_LE(largestDifference(out, from, t.end()), 1e-6f * scale)
            << "the right channel differs from the left after the return (peak " << rightPeak << ")";
    }
}

// ---------------------------------------------------------------------------------------------
// Every stage of the chain that keeps state per channel, on its own.

struct StageCase
{
    std::string name;
    float amplitude;
    std::function<std::unique_ptr<FxBase>()> make;
    // Optional: done this many blocks before the return, so that a fade or crossfade runs
    // across it.
    std::function<void(FxBase&)> beforeReturn = nullptr;
    int blocksBeforeReturn = 2;
};

template <class Stage>
std::unique_ptr<FxBase> activated(std::initializer_list<std::pair<int, float>> values)
{
    auto stage = std::make_unique<Stage>();
    stage->setMaxBlockSize(kBlock);
    stage->setSampleRate(static_cast<float>(kRate));
    stage->initialise();
    for (const auto& [index, value] : values)
        stage->setParameter(index, value);
    stage->prepare();
    return stage;
}

void change(FxBase& stage, int index, float value)
{
    stage.setParameter(index, value);
    stage.updateParameter(index);
}

// A model driven hard, with bias, and with or without sag (the sag detector keeps state per
// channel; without sag its envelope decays on another path).
template <class Model>
StageCase modelCase(const char* name, int channel, int exponent, bool sag)
{
    const std::string label = std::string(name) + (channel == 0 ? " Normal " : " Vibrato ") + std::to_string(1 << exponent)
                              + "x" + (sag ? " with sag" : "");
    return { label, 0.5f, [=] {
                return activated<Model>({ { ampChannel, static_cast<float>(channel) },
                                          { ampOversampling, static_cast<float>(exponent) / 3.0f },
                                          { ampVolume, 0.9f },
                                          { ampBrightOn, 1.0f },
                                          { ampBias, 0.7f },
                                          { ampSag, sag ? 0.9f : 0.0f } });
            } };
}

// A one-channel response for the loader (the same on both sides, so that the two sides can be
// compared sample for sample): a decaying noise burst.
std::string writeResponse(const wavfixture::TempFolder& folder)
{
    std::vector<float> taps(6000);
    unsigned state = 7u;
    for (size_t i = 0; i < taps.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        taps[i] = 0.2f * noise * std::exp(-static_cast<float>(i) / 800.0f);
    }
    return folder.write("response.wav", wavfixture::floatWav(taps, 1, 48000));
}

const std::string& responsePath()
{
    static const wavfixture::TempFolder folder;
    static const std::string path = writeResponse(folder);
    return path;
}

std::vector<StageCase> stageCases()
{
    std::vector<StageCase> cases;
    cases.push_back({ "noise gate, dual mono", 0.5f, [] {
                         return activated<NoiseGate>({ { NoiseGate::dualMonoParameter, 1.0f },
                                                       { NoiseGate::thresholdParameter, 0.7f } });
                     } });
    cases.push_back({ "output filter", 0.5f, [] {
                         return activated<OutputFilter>({ { OutputFilter::highpassParameter, 0.5f },
                                                          { OutputFilter::lowpassParameter, 0.4f } });
                     } });
    cases.push_back({ "output filter, switched off across the return", 0.5f,
                      [] {
                          return activated<OutputFilter>({ { OutputFilter::highpassParameter, 0.5f },
                                                           { OutputFilter::lowpassParameter, 0.4f } });
                      },
                      [](FxBase& stage) { change(stage, OutputFilter::bypassParameter, 0.0f); } });
    // Above full scale, so that the gain works as well as the delay.
    cases.push_back({ "limiter", 2.0f, [] { return activated<NewAmpLimiter>({ { 0, 1.0f } }); } });
    cases.push_back({ "cabinets", 0.5f, [] { return activated<NewAmpCabinet>({}); } });
    cases.push_back({ "impulse response", 0.5f, [] {
                         auto loader = std::make_unique<NewAmpIRLoader>();
                         loader->setMaxBlockSize(kBlock);
                         loader->setSampleRate(static_cast<float>(kRate));
                         loader->initialise();
                         loader->setTextParameter(0, juce::String::fromUTF8(responsePath().c_str()));
                         loader->prepare();
                         return std::unique_ptr<FxBase>(std::move(loader));
                     } });
    for (int exponent = 0; exponent <= 3; ++exponent)
        for (int channel = 0; channel <= 1; ++channel)
        {
            const bool sag = channel == 0;
            cases.push_back(modelCase<FT>("FT", channel, exponent, sag));
            cases.push_back(modelCase<FS>("FS", channel, exponent, sag));
            cases.push_back(modelCase<FV>("FV", channel, exponent, sag));
        }
    // The models' own crossfades running across the return.
    StageCase crossfade = modelCase<FT>("FT", 0, 1, true);
    crossfade.name += ", channel crossfade across the return";
    crossfade.beforeReturn = [](FxBase& model) { change(model, ampChannel, 1.0f); };
    cases.push_back(crossfade);
    StageCase fadeIn = modelCase<FV>("FV", 1, 3, false);
    fadeIn.name += ", switched on across the return";
    fadeIn.make = [make = fadeIn.make] {
        auto model = make();
        change(*model, ampOnBypass, 0.0f);
        return model;
    };
    fadeIn.beforeReturn = [](FxBase& model) { change(model, ampOnBypass, 1.0f); };
    cases.push_back(fadeIn);
    StageCase fadeOut = modelCase<FS>("FS", 1, 2, true);
    fadeOut.name += ", switched off across the return";
    fadeOut.beforeReturn = [](FxBase& model) { change(model, ampOnBypass, 0.0f); };
    cases.push_back(fadeOut);
    return cases;
}

class EveryStage : public testing::TestWithParam<WithInput<StageCase>>
{
};
} // namespace

// Loud stereo, half a second of mono blocks (playing, or silent), then stereo again.
TEST_P(EveryStage, RightChannelGoesOnFromWhatTheLeftPlayedWhenStereoReturns)
{
    const StageCase& c = GetParam().c;
    const Input input = GetParam().input;
    const Timeline t { 47, 47, 47 };
    const Signals signals { c.amplitude };
    auto runOnce = [&](bool withMono) {
        auto stage = c.make();
        return drive(t, signals, input, withMono, [&](int b, float* left, float* right, bool mono) {
            if (c.beforeReturn && b == t.returnBlock() - c.blocksBeforeReturn)
                c.beforeReturn(*stage);
            if (mono)
                stage->processMono(left, kBlock);
            else
                stage->processStereo(left, right, kBlock);
        });
    };
    expectRightGoesOnFromTheLeft(t, input, runOnce(false), runOnce(true));
}

INSTANTIATE_TEST_SUITE_P(StereoAfterMonoBlocks, EveryStage,
                         testing::ValuesIn(withInputs(stageCases(), { Input::playing, Input::silent, Input::same })),
                         runName<StageCase>);

// ---------------------------------------------------------------------------------------------
// Through the processor, as a guitarist meets it: 48 kHz, blocks of 512, cabinets off, input
// channel Stereo, then Input L for about two seconds, then Stereo again.

namespace
{
struct ChainCase
{
    std::string name;
    std::vector<std::pair<int, float>> settings;
    bool ampTypeSwitch = false; // the amplifier-type crossfade runs across the return
};

constexpr int inputChannelIndex = 1;
constexpr int oversamplingIndex = 7;
constexpr int ampOnIndex = 8;
constexpr int ampTypeIndex = 9;
constexpr int outputFilterOnIndex = 39;
constexpr int limiterOnIndex = 43;

std::vector<ChainCase> chainCases()
{
    std::vector<ChainCase> cases;
    for (int exponent = 3; exponent >= 0; --exponent)
        cases.push_back({ "amplifier " + std::to_string(1 << exponent) + "x",
                          { { oversamplingIndex, static_cast<float>(exponent) / 3.0f } } });
    cases.push_back({ "limiter", { { ampOnIndex, 0.0f }, { limiterOnIndex, 1.0f } } });
    cases.push_back({ "output filter", { { ampOnIndex, 0.0f }, { outputFilterOnIndex, 1.0f } } });
    cases.push_back({ "amplifier type switched 4x", { { oversamplingIndex, 2.0f / 3.0f } }, true });
    return cases;
}

class ThroughTheProcessor : public testing::TestWithParam<WithInput<ChainCase>>
{
};
} // namespace

TEST_P(ThroughTheProcessor, RightChannelGoesOnFromWhatTheLeftPlayedWhenStereoReturns)
{
    const ChainCase& c = GetParam().c;
    // Playing, the left sine goes on into both inputs from the mono blocks on (before them the
    // right input has its own), so after the return the right channel plays what the left does.
    const Input input = GetParam().input == Input::silent ? Input::silent : Input::same;
    const Timeline t { 94, 188, 94 };
    const Signals signals { 0.5f };
    auto runOnce = [&](bool withMono) {
        DurovexCorvantisAudioProcessor p;
        p.setParameter(19, 0.0f); // cabinets off
        p.setParameter(28, 0.0f);
        for (const auto& [index, value] : c.settings)
            p.setParameter(index, value);
        p.setParameter(inputChannelIndex, 1.0f); // Stereo
        p.setNonRealtime(true);
        p.prepareToPlay(kRate, kBlock);
        juce::AudioBuffer<float> buffer(2, kBlock);
        return drive(t, signals, input, withMono, [&](int b, float* left, float* right, bool mono) {
            // Due 2400 samples later: the crossfade starts two blocks before the return.
            if (c.ampTypeSwitch && b == t.returnBlock() - 7)
                p.setParameter(ampTypeIndex, 0.5f);
            p.setParameter(inputChannelIndex, mono ? 0.0f : 1.0f); // Input L or Stereo
            buffer.copyFrom(0, 0, left, kBlock);
            buffer.copyFrom(1, 0, right, kBlock);
            process(p, buffer);
            std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock, left);
            std::copy(buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock, right);
        });
    };
    expectRightGoesOnFromTheLeft(t, input, runOnce(false), runOnce(true));
}

INSTANTIATE_TEST_SUITE_P(StereoAfterMonoBlocks, ThroughTheProcessor,
                         testing::ValuesIn(withInputs(chainCases(), { Input::playing, Input::silent })),
                         runName<ChainCase>);
