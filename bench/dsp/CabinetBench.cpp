#include "NewAmpCabinet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace
{
// CPU time of this thread: on a shared machine, wall time would charge other processes'
// time slices to whichever block they interrupted.
double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void activate(NewAmpCabinet& cab, float rate)
{
    cab.setMaxBlockSize(64);
    cab.setSampleRate(rate);
    cab.initialise();
    for (int i = 0; i < cab.getNumParameters(); ++i)
        cab.setParameter(i, cab.getParameterDefault(i));
    cab.setParameter(1, 1.0f);  // stereo: both channels convolve
    cab.setParameter(12, 0.75f);
    cab.setParameter(13, 0.5f);
    cab.prepare();
}

// The slowest 64-sample stereo block matters: a whole FFT hop of each convolver lands in the
// one call that completes it. Reports the worst block (thread CPU time, and wall time, which
// includes preemption) and its share of the block period.
void BM_CabinetWorstBlock(benchmark::State& state)
{
    const float rate = static_cast<float>(state.range(0));
    NewAmpCabinet cab;
    activate(cab, rate);
    std::vector<float> left(64), right(64);
    // Warm up first: the first blocks commit the response and touch every buffer once.
    for (int b = 0; b < 512; ++b)
        cab.processStereo(left.data(), right.data(), 64);
    unsigned noise = 1;
    double worst = 0.0, total = 0.0, worstWall = 0.0;
    long blocks = 0;
    // Per position in the 2048-sample cycle: the hops land at fixed positions, so the median
    // time of the heaviest position is the structural worst block, free of the outliers that
    // other processes on the machine cause.
    std::vector<std::vector<double>> byPosition(32);
    for (auto _ : state)
    {
        for (int b = 0; b < 32; ++b)  // 2048 samples: every hop of both convolvers
        {
            for (size_t i = 0; i < 64; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                left[i] = right[i] = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            }
            const auto wallStart = std::chrono::steady_clock::now();
            const double start = threadSeconds();
            cab.processStereo(left.data(), right.data(), 64);
            const double seconds = threadSeconds() - start;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            benchmark::DoNotOptimize(left.data());
            worst = std::max(worst, seconds);
            byPosition[static_cast<size_t>(b)].push_back(seconds);
            worstWall = std::max(worstWall, wall);
            total += seconds;
            ++blocks;
        }
    }
    double worstMedian = 0.0;
    for (auto& times : byPosition)
    {
        if (times.empty())
            continue;
        std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
        worstMedian = std::max(worstMedian, times[times.size() / 2]);
    }
    const double period = 64.0 / rate;
    state.counters["heaviest_block_median_us"] = worstMedian * 1e6;
    state.counters["heaviest_block_pct_of_period"] = 100.0 * worstMedian / period;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["worst_wall_us"] = worstWall * 1e6;
    state.counters["mean_us"] = total / static_cast<double>(blocks) * 1e6;
    state.counters["worst_pct_of_period"] = 100.0 * worst / period;
    state.counters["mean_pct_of_period"] = 100.0 * total / static_cast<double>(blocks) / period;
}
BENCHMARK(BM_CabinetWorstBlock)->Arg(48000)->Arg(96000)->Arg(192000)->Unit(benchmark::kMicrosecond);

// One rebuild after a microphone move: blend, mix, convert to the host rate and stage.
void BM_CabinetRebuildAfterMicrophoneMove(benchmark::State& state)
{
    const float rate = static_cast<float>(state.range(0));
    NewAmpCabinet cab;
    activate(cab, rate);
    std::vector<float> left(64, 0.0f), right(64, 0.0f);
    int step = 0;
    for (auto _ : state)
    {
        cab.setParameter(7, static_cast<float>(step++ % 100) / 100.0f);
        cab.updateParameter(7);
        state.PauseTiming();
        cab.processStereo(left.data(), right.data(), 64);  // takes the stage over
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CabinetRebuildAfterMicrophoneMove)->Arg(44100)->Arg(48000)->Arg(96000)->Arg(192000)->Unit(benchmark::kMillisecond);

// A rebuild that also copies a newly selected stored set.
void BM_CabinetRebuildAfterCabinetChange(benchmark::State& state)
{
    NewAmpCabinet cab;
    activate(cab, 48000.0f);
    int step = 0;
    for (auto _ : state)
    {
        cab.setParameter(3, static_cast<float>(step++ % 5) / 4.0f);
        cab.updateParameter(3);
    }
}
BENCHMARK(BM_CabinetRebuildAfterCabinetChange)->Unit(benchmark::kMillisecond);
}
