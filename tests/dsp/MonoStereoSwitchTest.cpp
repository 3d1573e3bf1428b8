#include "ModuleTestSupport.h"
#include "NewAmpCabinet.h"
#include "NewAmpIRLoader.h"
#include "WavFixture.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A chain moves between mono and stereo processing whenever the input channel, the stereo
// cabinet switch or a program changes. Going back to stereo must not bring back more than the
// old tail on the right channel, at any block size and wherever within a convolver hop the
// switch falls.

namespace
{
enum class Module
{
    cabinet,
    irLoader
};

struct SwitchCase
{
    Module module;
    float rate;       // 48000: the low-rate regime, 96000: the high-rate one
    int blockSize;    // not a multiple of any hop
    int leadSamples;  // a first stereo block of this length moves the switch within the hops
};

std::string describe(const SwitchCase& c)
{
    return std::string(c.module == Module::cabinet ? "cabinet" : "IR loader") + " at " + std::to_string(int(c.rate))
           + " Hz, blocks of " + std::to_string(c.blockSize) + ", lead " + std::to_string(c.leadSamples);
}

// Two cabinets panned apart, so that the sides differ.
const std::initializer_list<std::pair<int, float>> cabinetSettings = { { 1, 1.0f }, { 9, 0.1f }, { 12, 0.5f },
                                                                      { 13, 0.5f }, { 18, 0.9f } };

// A realistic stereo response for the loader: the cabinet's, as a two-channel file.
std::string writeStereoResponse(const wavfixture::TempFolder& folder)
{
    NewAmpCabinet cabinet;
    moduletest::activate(cabinet, 48000.0f, cabinetSettings);
    std::vector<float> interleaved(2 * NewAmpCabinet::irLength);
    for (int i = 0; i < NewAmpCabinet::irLength; ++i)
    {
        interleaved[2 * i] = cabinet.getImpulseResponseLeft()[i];
        interleaved[2 * i + 1] = cabinet.getImpulseResponseRight()[i];
    }
    return folder.write("stereo.wav", wavfixture::floatWav(interleaved, 2, 48000));
}

std::unique_ptr<ModuleModel> makeModule(const SwitchCase& c, const std::string& responsePath)
{
    if (c.module == Module::cabinet)
    {
        auto cabinet = std::make_unique<NewAmpCabinet>();
        moduletest::activate(*cabinet, c.rate, cabinetSettings, c.blockSize);
        return cabinet;
    }
    auto loader = std::make_unique<NewAmpIRLoader>();
    loader->setMaxBlockSize(c.blockSize);
    loader->setSampleRate(c.rate);
    loader->initialise();
    loader->setTextParameter(0, juce::String::fromUTF8(responsePath.c_str()));
    loader->prepare();
    return loader;
}

struct Output
{
    std::vector<float> left, right;
};

// Stereo throughout, except for monoBlocks blocks after the settling time, processed mono.
Output run(const SwitchCase& c, const std::string& responsePath, int monoBlocks)
{
    const int settle = 12000;
    const int after = 12000;
    const size_t total = static_cast<size_t>(c.leadSamples + settle + monoBlocks * c.blockSize + after);
    Output out { moduletest::sine(total, 220.0, c.rate), moduletest::sine(total, 220.0, c.rate) };
    auto module = makeModule(c, responsePath);

    size_t start = 0;
    const auto next = [&](int length) {
        const int n = static_cast<int>(std::min(total - start, static_cast<size_t>(length)));
        const size_t from = start;
        start += static_cast<size_t>(n);
        return std::make_pair(from, n);
    };
    if (c.leadSamples > 0)
    {
        const auto [from, n] = next(c.leadSamples);
        module->processStereo(out.left.data() + from, out.right.data() + from, n);
    }
    const size_t monoStart = static_cast<size_t>(c.leadSamples + settle / c.blockSize * c.blockSize);
    int monoLeft = monoBlocks;
    while (start < total)
    {
        const bool mono = start >= monoStart && monoLeft > 0;
        const auto [from, n] = next(c.blockSize);
        if (mono)
        {
            module->processMono(out.left.data() + from, n);
            // What the chain puts out on the right while it runs mono.
            std::copy(out.left.begin() + static_cast<long>(from), out.left.begin() + static_cast<long>(from + n),
                      out.right.begin() + static_cast<long>(from));
            --monoLeft;
        }
        else
        {
            module->processStereo(out.left.data() + from, out.right.data() + from, n);
        }
    }
    return out;
}

float peak(const std::vector<float>& x, size_t from)
{
    float p = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

std::vector<SwitchCase> switchCases()
{
    std::vector<SwitchCase> cases;
    for (const Module module : { Module::cabinet, Module::irLoader })
        for (const float rate : { 48000.0f, 96000.0f })
            for (const int blockSize : { 100, 200, 300 })
                for (const int lead : { 0, 37, 333, 700 })
                    cases.push_back({ module, rate, blockSize, lead });
    return cases;
}
}  // namespace

TEST(MonoStereoSwitch, RightChannelAfterMonoBlocksStaysWithinTheSignalsScale)
{
    wavfixture::TempFolder folder;
    const std::string responsePath = writeStereoResponse(folder);
    for (const SwitchCase& c : switchCases())
    {
        SCOPED_TRACE(describe(c));
        const Output steady = run(c, responsePath, 0);
        // The scale of the signal: the louder side once the response has built up.
        const size_t settled = 10000;
        const float scale = std::max(peak(steady.left, settled), peak(steady.right, settled));
        ASSERT_GT(scale, 0.01f);
        for (const int monoBlocks : { 1, 3 })
        {
            const Output switched = run(c, responsePath, monoBlocks);
            const float rightPeak = peak(switched.right, settled);
            EXPECT_LE(rightPeak, 1.5f * scale) << monoBlocks << " mono blocks";
            // The left channel never notices.
            EXPECT_TRUE(std::equal(steady.left.begin(), steady.left.end(), switched.left.begin()));
        }
    }
}
