#include "NewAmpIRLoader.h"
#include "WavFileReader.h"

#include "../../tests/dsp/WavFixture.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
std::vector<float> noise(size_t n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// Reading a stereo float file of the given seconds at 48 kHz.
void BM_WavReadStereoFloat(benchmark::State& state)
{
    wavfixture::TempFolder folder;
    const auto frames = static_cast<size_t>(state.range(0)) * 48000;
    const std::string path = folder.write("ir.wav", wavfixture::floatWav(noise(2 * frames), 2, 48000));
    WavFileReader reader;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(reader.readFile(path.c_str()));
        reader.freeSamples();
    }
}

// One reload of a stereo 48 kHz file of the given seconds, converted to 96 kHz: what a path
// change or the resample switch costs the message thread.
void BM_IrLoaderReloadResampled(benchmark::State& state)
{
    wavfixture::TempFolder folder;
    const auto frames = static_cast<size_t>(state.range(0)) * 48000;
    const std::string path = folder.write("ir.wav", wavfixture::floatWav(noise(2 * frames), 2, 48000));
    NewAmpIRLoader loader;
    loader.setMaxBlockSize(64);
    loader.setSampleRate(96000.0f);
    loader.initialise();
    loader.setParameter(0, 1.0f);
    loader.setTextParameter(0, juce::String::fromUTF8(path.c_str()));
    loader.prepare();
    for (auto _ : state)
        loader.updateParameter(0);
}

// One 64-sample stereo block of an active loader at the given rate.
void BM_IrLoaderBlockStereo(benchmark::State& state)
{
    wavfixture::TempFolder folder;
    const std::string path = folder.write("ir.wav", wavfixture::floatWav(noise(2 * 8192), 2, 48000));
    NewAmpIRLoader loader;
    loader.setMaxBlockSize(64);
    loader.setSampleRate(static_cast<float>(state.range(0)));
    loader.initialise();
    loader.setTextParameter(0, juce::String::fromUTF8(path.c_str()));
    loader.prepare();
    const auto input = noise(64);
    std::vector<float> left(64), right(64);
    for (auto _ : state)
    {
        left = input;
        right = input;
        loader.processStereo(left.data(), right.data(), 64);
        benchmark::DoNotOptimize(left.data());
    }
}
}  // namespace

BENCHMARK(BM_WavReadStereoFloat)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrLoaderReloadResampled)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrLoaderBlockStereo)->Arg(48000)->Arg(192000)->Unit(benchmark::kMicrosecond);
