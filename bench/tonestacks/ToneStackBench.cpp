#include "FTToneStack.h"
#include "FVToneStack.h"

#include <benchmark/benchmark.h>

#include <vector>

// refresh() runs on the parameter thread whenever a tone control moves; processing runs per
// sample on the audio thread at up to 8x oversampling.

template <typename Stack>
static void BM_Refresh(benchmark::State& state)
{
    Stack stack;
    stack.setSampleRate(352800.0f);
    stack.setVolume(0.5f);
    stack.setBrightOn(true);
    float value = 0.0f;
    for (auto _ : state)
    {
        value = value < 1.0f ? value + 0.001f : 0.0f;
        stack.setHigh(value);
        stack.setLow(1.0f - value);
        stack.refresh();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_TEMPLATE(BM_Refresh, FTToneStack);
BENCHMARK_TEMPLATE(BM_Refresh, FVToneStack);

// One 512-sample block at 8x oversampling, stereo, with a ramp running.
template <typename Stack>
static void BM_ProcessBlock(benchmark::State& state)
{
    Stack stack;
    stack.setSampleRate(352800.0f);
    stack.setVolume(0.5f);
    stack.refresh();
    std::vector<double> left(4096, 0.25), right(4096, -0.25);
    bool high = false;
    for (auto _ : state)
    {
        high = !high;
        stack.setHigh(high ? 0.9f : 0.1f);
        stack.refresh();
        stack.stepCoefficientRamp();
        for (size_t n = 0; n < left.size(); ++n)
            stack.processStereo(&left[n], &right[n]);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(left.size()));
}
BENCHMARK_TEMPLATE(BM_ProcessBlock, FTToneStack);
BENCHMARK_TEMPLATE(BM_ProcessBlock, FVToneStack);
