/*
 * Times two per-sample stereo paths, one sample pair per iteration. The first is a two-input table
 * lookup on a 2049 by 129 grid filled with a sine of the index. The second is one up-filter pass
 * of the oversampler at exponent 3.
 */
#include "OversamplingBase2.h"
#include "Tube2TableReaderPCA.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Per-sample cost of a two-input valve lookup on a full-size grid and of one 8x filter pass.
static void BM_TwoInputLookup(benchmark::State& state)
{
    const int nx = 2049, ny = 129;
    // Holds 2 × 2049 × 129 = 528,642 floats; the same buffer, weights and means are handed to both
    // table sets.
    std::vector<float> planes(2 * nx * ny);
    for (size_t k = 0; k < planes.size(); ++k)
        planes[k] = static_cast<float>(std::sin(0.001 * static_cast<double>(k)));
    float weights[16], means[8];
    for (int r = 0; r < 8; ++r)
    {
        weights[r] = 0.35f;
        weights[r + 8] = 0.01f;
        means[r] = 200.0f;
    }
    Tube2TableReaderPCA reader;
    reader.setGrid(-22.0f, 22.0f, nx, 0.0f, 2.0f, ny);
    reader.setTables(planes.data(), weights, means, planes.data(), weights, means);
    double x = 0.0;
    for (auto _ : state)
    {
        // The amplitude of 20 stays inside the -22 to 22 span set with nx, and x moves by 0.01
        // each time, so successive lookups land close together.
        double left = 20.0 * std::sin(x), right = left;
        x += 0.01;
        reader.processStereo(&left, &right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
}
BENCHMARK(BM_TwoInputLookup);

static void BM_OversamplingFilterStereo(benchmark::State& state)
{
    OversamplingBase2 o;
    o.setSampleRate(44100.0f);
    o.setOversamplingExponent(3);
    o.updateOversampledRate();
    o.loadCoefficients();
    double left = 0.1, right = -0.1;
    for (auto _ : state)
    {
        o.upFilterStereo(&left, &right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
}
BENCHMARK(BM_OversamplingFilterStereo);
