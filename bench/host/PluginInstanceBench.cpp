// What one more instance of the plug-in costs a host: the time to create it and prepare it
// for playback (the amplifier warm-ups included), and the memory it adds beyond the tables
// that every instance shares.
#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
void initialiseJuceOnce()
{
    // The processor's timers need the message manager, as inside a host.
    static juce::ScopedJuceInitialiser_GUI juce;
}

std::unique_ptr<juce::AudioProcessor> preparedInstance (double sampleRate, int blockSize)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

size_t heapInUse()
{
    return mallinfo2().uordblks + mallinfo2().hblkhd;
}

size_t residentBytes()
{
    long pages = 0, resident = 0;
    if (auto* file = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (file);
    }
    return (size_t) resident * (size_t) sysconf (_SC_PAGESIZE);
}

void CreateAndPrepareInstance (benchmark::State& state)
{
    initialiseJuceOnce();
    const double sampleRate = (double) state.range (0);
    preparedInstance (sampleRate, 512); // the shared tables are loaded once per process

    for (auto _ : state)
    {
        auto processor = preparedInstance (sampleRate, 512);
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK (CreateAndPrepareInstance)->Arg (44100)->Arg (96000)->Unit (benchmark::kMillisecond)->Iterations (10);

void MemoryPerInstance (benchmark::State& state)
{
    initialiseJuceOnce();
    constexpr int instances = 8;
    auto first = preparedInstance (48000.0, 512);

    for (auto _ : state)
    {
        const auto heapBefore = heapInUse();
        const auto residentBefore = residentBytes();
        std::vector<std::unique_ptr<juce::AudioProcessor>> more;
        for (int i = 0; i < instances; ++i)
            more.push_back (preparedInstance (48000.0, 512));
        state.counters["heap_MiB_per_instance"] = (double) (heapInUse() - heapBefore) / instances / (1024.0 * 1024.0);
        state.counters["resident_MiB_per_instance"] =
            (double) ((long) residentBytes() - (long) residentBefore) / instances / (1024.0 * 1024.0);
    }
}
BENCHMARK (MemoryPerInstance)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
