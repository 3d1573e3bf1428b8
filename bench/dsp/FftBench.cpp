#include "FftConvolver.h"
#include "RealFft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<float> noise(size_t n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// One forward and one inverse real transform, the per-block cost of a convolver channel.
// The "flops" counter uses the usual 2.5 n log2 n per real transform pair member, so results
// compare with published figures of other real FFTs.
void BM_RealFftForwardInverse(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RealFft fft(n);
    auto x = noise(static_cast<size_t>(n));
    std::vector<float> spectrum(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (auto _ : state)
    {
        fft.forward(x.data(), spectrum.data());
        fft.inverse(spectrum.data(), y.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    const double flopsPerIteration = 2.0 * 2.5 * n * std::log2(static_cast<double>(n));
    state.counters["flops"] = benchmark::Counter(flopsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RealFftForwardInverse)->Arg(128)->Arg(256)->Arg(1024)->Arg(2048);

// One whole block of a stereo convolver (the sample call that completes a hop), averaged
// with the n/2 - 1 cheap calls around it.
void BM_FftConvolverStereoPerSample(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    FftConvolver c;
    c.setup(n);
    const auto ir = noise(static_cast<size_t>(4 * n));
    c.loadPartitionsLeft(ir.data(), n / 2);
    c.loadPartitionsRight(ir.data(), n / 2);
    c.commitPartitions();
    auto x = noise(static_cast<size_t>(n / 2));
    for (auto _ : state)
    {
        for (int i = 0; i < n / 2; ++i)
        {
            float l = x[static_cast<size_t>(i)], r = l;
            c.processSampleStereo(&l, &r);
            benchmark::DoNotOptimize(l);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * (n / 2));
}
BENCHMARK(BM_FftConvolverStereoPerSample)->Arg(128)->Arg(256)->Arg(1024)->Arg(2048);
}
