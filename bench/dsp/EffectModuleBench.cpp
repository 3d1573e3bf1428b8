// Block cost of the gate, the output filter and the limiter on a stereo block of noise, at
// the rate given as the benchmark argument (the limiter's window grows with the rate).

#include "NewAmpLimiter.h"
#include "NoiseGate.h"
#include "OutputFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int blockSize = 512;

std::vector<float> noise(uint32_t seed)
{
    std::vector<float> samples(blockSize);
    uint32_t state = seed;
    for (float& s : samples)
    {
        state = state * 1664525u + 1013904223u;
        s = 1.5f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return samples;
}

template <typename Module>
void moduleBlock(benchmark::State& state, int parameter, float value)
{
    Module module;
    module.setMaxBlockSize(blockSize);
    module.setSampleRate(static_cast<float>(state.range(0)));
    module.initialise();
    module.setParameter(0, 1.0f);
    if (parameter > 0)
        module.setParameter(parameter, value);
    module.prepare();

    const std::vector<float> sourceLeft = noise(1u);
    const std::vector<float> sourceRight = noise(2u);
    std::vector<float> left(blockSize), right(blockSize);
    for (auto _ : state)
    {
        // Fresh input each block, so the level does not drift from one iteration to the next.
        std::memcpy(left.data(), sourceLeft.data(), sizeof(float) * blockSize);
        std::memcpy(right.data(), sourceRight.data(), sizeof(float) * blockSize);
        module.processStereo(left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

// Threshold so that the noise crosses it often and the gain moves.
void NoiseGateBlock(benchmark::State& state) { moduleBlock<NoiseGate>(state, NoiseGate::thresholdParameter, 0.8f); }
void OutputFilterBlock(benchmark::State& state) { moduleBlock<OutputFilter>(state, OutputFilter::lowpassParameter, 0.6f); }
void NewAmpLimiterBlock(benchmark::State& state) { moduleBlock<NewAmpLimiter>(state, 0, 1.0f); }
} // namespace

BENCHMARK(NoiseGateBlock)->Arg(48000);
BENCHMARK(OutputFilterBlock)->Arg(48000);
BENCHMARK(NewAmpLimiterBlock)->Arg(44100)->Arg(96000)->Arg(192000);
