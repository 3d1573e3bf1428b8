// Cost per host sample (stereo unless named mono) of every amplifier stage at 1x, 2x, 4x and
// 8x, at 48 kHz on a guitar-like signal. "ns_per_sample" is the figure to compare.
#include "FSNormalPowerAmp.h"
#include "FSNormalPreAmp.h"
#include "FSVibratoPreAmp.h"
#include "FTNormalPowerAmp.h"
#include "FTNormalPreAmp.h"
#include "FTVibratoPreAmp.h"
#include "FVNormalPowerAmp.h"
#include "FVNormalPreAmp.h"
#include "FVVibratoPreAmp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Each benchmark builds one stage and gives it tone or power settings where it has those setters.
// It then prepares the stage at the exponent in the benchmark argument and feeds it 512-sample
// blocks copied from a one-second pluck that wraps around, so every iteration gets fresh input
// without allocating. setSampleRate and setOversamplingExponent come before reinitialise, which
// runs update and loadCoefficients and so takes up that rate and factor. The stereo runs copy the
// same signal to both channels.
constexpr int kBlock = 512;
constexpr float kRate = 48000.0f;

// A decaying pluck of a few partials, at the level a pre or power amplifier sees.
std::vector<float> pluck(double level)
{
    // One second at kRate, 48000 samples, which the block fill below loops over.
    std::vector<float> x(static_cast<size_t>(kRate));
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // The envelope falls by e^-3 over the second, so the loop restarts from about 5% of the
        // starting level; the partials' peaks sum to at most 1.75 times level.
        x[i] = static_cast<float>(level * std::exp(-3.0 * t)
                                  * (std::sin(2.0 * M_PI * 110.0 * t) + 0.5 * std::sin(2.0 * M_PI * 220.0 * t)
                                     + 0.25 * std::sin(2.0 * M_PI * 330.0 * t)));
    }
    return x;
}

template <class Stage>
void prepare(Stage& stage, int exponent)
{
    stage.setSampleRate(kRate);
    stage.setOversamplingExponent(exponent);
    stage.reinitialise();
}

void setTone(FxModuleBase&) {}
// For stages without setVolume this template drops out by substitution failure and the
// FxModuleBase overload does nothing; where both apply, the template wins as an exact match over a
// derived-to-base conversion.
template <class Pre>
auto setTone(Pre& pre) -> decltype(pre.setVolume(0.0f), void())
{
    pre.setLow(0.5f);
    pre.setMid(0.5f);
    pre.setHigh(0.5f);
    pre.setVolume(0.7f);
}

void setPower(FxModuleBase&) {}
// Same selection as setTone, keyed on setSag.
template <class Power>
auto setPower(Power& power) -> decltype(power.setSag(0.0f), void())
{
    power.setBias(0.5f);
    power.setSag(0.5f);
}

// Elapsed seconds over (samples x 1e-9): nanoseconds per host sample.
void reportCostPerSample(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kBlock);
    // kIsRate divides by elapsed seconds and kInvert takes the reciprocal; e.g. 1 ms for 100
    // iterations of 512 samples gives 1e-3 / 51200e-9, about 19.5 ns per sample.
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations() * kBlock) * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Stage>
void stageStereo(benchmark::State& state, double level)
{
    Stage stage;
    setTone(stage);
    setPower(stage);
    // Settings come before prepare: a pre amplifier's loadCoefficients copies the stored controls
    // into the tone stack, so they apply from the first block.
    prepare(stage, static_cast<int>(state.range(0)));
    const std::vector<float> source = pluck(level);
    std::vector<float> left(kBlock), right(kBlock);
    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            left[static_cast<size_t>(i)] = source[position];
            right[static_cast<size_t>(i)] = source[position];
            // Wraps to the start after the last sample, so a block may straddle the seam.
            position = position + 1 < source.size() ? position + 1 : 0;
        }
        stage.processStereo(left.data(), right.data(), kBlock);
        // Marks the output as used, so the processing is not optimised away.
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportCostPerSample(state);
}

template <class Stage>
void stageMono(benchmark::State& state, double level)
{
    Stage stage;
    setTone(stage);
    setPower(stage);
    prepare(stage, static_cast<int>(state.range(0)));
    const std::vector<float> source = pluck(level);
    std::vector<float> samples(kBlock);
    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            samples[static_cast<size_t>(i)] = source[position];
            position = position + 1 < source.size() ? position + 1 : 0;
        }
        stage.processMono(samples.data(), kBlock);
        benchmark::DoNotOptimize(samples.data());
    }
    reportCostPerSample(state);
}

constexpr double kGuitarLevel = 0.3;
// Power stages get a level near what a pre amplifier puts out, so their valves are driven as in
// the chain.
constexpr double kPreAmpOutputLevel = 60.0;

void FTNormalPre(benchmark::State& s) { stageStereo<FTNormalPreAmp>(s, kGuitarLevel); }
void FTVibratoPre(benchmark::State& s) { stageStereo<FTVibratoPreAmp>(s, kGuitarLevel); }
void FSNormalPre(benchmark::State& s) { stageStereo<FSNormalPreAmp>(s, kGuitarLevel); }
void FSVibratoPre(benchmark::State& s) { stageStereo<FSVibratoPreAmp>(s, kGuitarLevel); }
void FVNormalPre(benchmark::State& s) { stageStereo<FVNormalPreAmp>(s, kGuitarLevel); }
void FVVibratoPre(benchmark::State& s) { stageStereo<FVVibratoPreAmp>(s, kGuitarLevel); }
void FTPower(benchmark::State& s) { stageStereo<FTNormalPowerAmp>(s, kPreAmpOutputLevel); }
void FSPower(benchmark::State& s) { stageStereo<FSNormalPowerAmp>(s, kPreAmpOutputLevel); }
void FVPower(benchmark::State& s) { stageStereo<FVNormalPowerAmp>(s, kPreAmpOutputLevel); }
void FTNormalPreMono(benchmark::State& s) { stageMono<FTNormalPreAmp>(s, kGuitarLevel); }
void FTPowerMono(benchmark::State& s) { stageMono<FTNormalPowerAmp>(s, kPreAmpOutputLevel); }
} // namespace

// Argument: the oversampling exponent (0 = 1x .. 3 = 8x).
BENCHMARK(FTNormalPre)->DenseRange(0, 3);
BENCHMARK(FTVibratoPre)->DenseRange(0, 3);
BENCHMARK(FSNormalPre)->DenseRange(0, 3);
BENCHMARK(FSVibratoPre)->DenseRange(0, 3);
BENCHMARK(FVNormalPre)->DenseRange(0, 3);
BENCHMARK(FVVibratoPre)->DenseRange(0, 3);
BENCHMARK(FTPower)->DenseRange(0, 3);
BENCHMARK(FSPower)->DenseRange(0, 3);
BENCHMARK(FVPower)->DenseRange(0, 3);
BENCHMARK(FTNormalPreMono)->DenseRange(0, 3);
BENCHMARK(FTPowerMono)->DenseRange(0, 3);
