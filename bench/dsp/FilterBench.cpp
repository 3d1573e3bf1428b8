/*
 * Measures the per-sample stereo cost of three filters on one 512-sample test signal. Each
 * benchmark sets its filter's sample rate and analog coefficients, and then the shared runner or
 * its own loop calls processStereo once per sample pair. The ramping case differs in one way: it
 * gives the filter a new design before every block, so the coefficient ramp is stepped while the
 * samples run.
 */
#include "ModSZBase5y.h"
#include "OnePoleLowpass.h"
#include "SZBase2s.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<double> testSignal(int n)
{
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = 0.5 * std::sin(0.031 * i) + 0.2 * std::sin(0.47 * i);
    return x;
}

// Per-sample stereo cost of a filter; items processed are samples.
template <typename Filter>
void runStereo(benchmark::State& state, Filter& filter)
{
    const auto input = testSignal(512);
    std::vector<double> left(input), right(input);
    for (auto _ : state)
    {
        for (size_t i = 0; i < left.size(); ++i)
            filter.processStereo(&left[i], &right[i]);
        benchmark::DoNotOptimize(left.data());
        // Both buffers are restored from input after each pass, so every iteration filters the
        // same signal instead of its own output; the copy is counted in the timed loop.
        left = input;
        right = input;
    }
    // Each iteration counts as 512 items, one per stereo sample pair.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

void BM_SZBase2s(benchmark::State& state)
{
    SZBase2s f;
    f.setSampleRate(48000.0f);
    const double den[] = { 1.0, 1e-4, 1e-8 }, num[] = { 1.0, 0.0, 0.0 };
    f.setAnalogCoefficients(den, num);
    runStereo(state, f);
}
BENCHMARK(BM_SZBase2s);

void BM_ModSZBase5y(benchmark::State& state)
{
    ModSZBase5y f;
    f.setSampleRate(48000.0f);
    f.initialise();
    const double den[] = { 1.0, 5e-4, 1e-7, 1e-11, 5e-16, 1e-20 }, num[] = { 1.0, 0, 0, 0, 0, 0 };
    f.setAnalogCoefficients(den, num);
    runStereo(state, f);
}
BENCHMARK(BM_ModSZBase5y);

void BM_ModSZBase5yRamping(benchmark::State& state)
{
    ModSZBase5y f;
    f.setSampleRate(48000.0f);
    f.initialise();
    double den[] = { 1.0, 5e-4, 1e-7, 1e-11, 5e-16, 1e-20 }, num[] = { 1.0, 0, 0, 0, 0, 0 };
    f.setAnalogCoefficients(den, num);
    int n = 0;
    const auto input = testSignal(512);
    std::vector<double> left(input), right(input);
    for (auto _ : state)
    {
        // n = 0 gives 4e-4 and n = 1 gives 5e-4, so den[1] alternates from block to block.
        den[1] = (n++ % 2) ? 5e-4 : 4e-4;  // a new design every block keeps the ramp running
        f.setAnalogCoefficients(den, num);
        f.stepCoefficientRamp();
        for (size_t i = 0; i < left.size(); ++i)
            f.processStereo(&left[i], &right[i]);
        benchmark::DoNotOptimize(left.data());
        left = input;
        right = input;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_ModSZBase5yRamping);

void BM_OnePoleLowpass(benchmark::State& state)
{
    OnePoleLowpass f;
    f.setSampleRate(48000.0f);
    f.setCutoff(5000.0f);
    runStereo(state, f);
}
BENCHMARK(BM_OnePoleLowpass);
}  // namespace
