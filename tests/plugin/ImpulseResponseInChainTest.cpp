#include "ProcessorTestSupport.h"

#include "../dsp/WavFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ProcessorTestSupport;

namespace
{
// Plays an impulse through a transparent chain whose left-only input makes it mono, with the
// given response file loaded, and returns the output's two channels from when it leaves.
std::pair<std::vector<float>, std::vector<float>> impulseThroughChain(const std::filesystem::path& irFile)
{
    DurovexCorvantisAudioProcessor p;
    makeTransparent(p);
    p.prepareToPlay(48000.0, 512);
    p.setParameter(1, 0.0f);  // inputChannel: left only
    p.setIrPath(juce::String(irFile.string()));

    // The switch-on fade of the loader, then an impulse through the settled chain.
    auto settle = constantBuffer(512, 0.0f, 0.0f);
    for (int i = 0; i < 40; ++i)
        process(p, settle);
    auto block = constantBuffer(512, 0.0f, 0.0f);
    block.setSample(0, 0, 1.0f);
    process(p, block);
    // Counted from when the impulse leaves: the reported delay after it went in.
    const int delay = p.getLatencySamples();
    std::vector<float> left(block.getReadPointer(0) + delay, block.getReadPointer(0) + 512);
    std::vector<float> right(block.getReadPointer(1) + delay, block.getReadPointer(1) + 512);
    return { left, right };
}

void writeFile(const std::filesystem::path& path, const wavfixture::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

double energy(const std::vector<float>& x)
{
    double e = 0.0;
    for (float v : x)
        e += static_cast<double>(v) * v;
    return e;
}

TEST(ImpulseResponseInChain, StereoResponseMakesAMonoChainStereo)
{
    wavfixture::TempFolder folder;
    // Left: a tap at 0; right: the same tap inverted and a second one later.
    std::vector<float> frames(2 * 64, 0.0f);
    frames[0] = 1.0f;
    frames[1] = -1.0f;
    frames[2 * 20 + 1] = 0.5f;
    const auto stereoFile = folder.path() / "stereo.wav";
    writeFile(stereoFile, wavfixture::floatWav(frames, 2, 48000));

    const auto [left, right] = impulseThroughChain(stereoFile);
    ASSERT_GT(energy(left), 1e-6);
    ASSERT_GT(energy(right), 1e-6);
    // The right output carries the right channel of the response, not a copy of the left.
    EXPECT_LT(left[0] * right[0], 0.0f);
    EXPECT_NE(right[20], 0.0f);
    EXPECT_EQ(left[20], 0.0f);
}

TEST(ImpulseResponseInChain, MonoResponseKeepsTheChainMono)
{
    wavfixture::TempFolder folder;
    std::vector<float> samples(64, 0.0f);
    samples[0] = 1.0f;
    samples[20] = 0.5f;
    const auto monoFile = folder.path() / "mono.wav";
    writeFile(monoFile, wavfixture::floatWav(samples, 1, 48000));

    const auto [left, right] = impulseThroughChain(monoFile);
    ASSERT_GT(energy(left), 1e-6);
    EXPECT_EQ(left, right);
}
}  // namespace
