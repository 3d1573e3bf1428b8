// Loading a user impulse response from a long recording: the loader's read path (read, convert,
// cut, window) for a 1-second and a 10-minute 48 kHz stereo 24-bit file. Besides the time,
// each case reports the peak memory allocated during one load above what was in use before
// it (counter peak_extra_MB); the two files should differ by little in both.

#include "UserImpulseResponse.h"
#include "WavFileReader.h"

#include "../../tests/dsp/WavFixture.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Counting allocation functions for this executable: while tracking is on, they keep the bytes
// in use and their peak. Off, they cost one relaxed load per call.
namespace
{
std::atomic<bool> tracking { false };
std::atomic<int64_t> bytesInUse { 0 };
std::atomic<int64_t> peakBytes { 0 };

void noteAllocated(void* p)
{
    if (p == nullptr || !tracking.load(std::memory_order_relaxed))
        return;
    const int64_t now = bytesInUse.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) + static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now))
    {
    }
}

void noteFreed(void* p)
{
    if (p != nullptr && tracking.load(std::memory_order_relaxed))
        bytesInUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}

void* allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    noteAllocated(p);
    return p;
}
}  // namespace

void* operator new(std::size_t size)
{
    void* p = allocate(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept
{
    noteFreed(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace
{
constexpr int fileRate = 48000;
constexpr int channels = 2;

// A 24-bit stereo file of the given length, written piece by piece: a decaying burst, then
// low-level noise for the rest of the recording.
std::string writeRecording(const wavfixture::TempFolder& folder, int seconds)
{
    const std::string path = (folder.path() / ("recording" + std::to_string(seconds) + "s.wav")).string();
    const uint32_t frames = static_cast<uint32_t>(seconds) * fileRate;
    const uint32_t dataBytes = frames * channels * 3;
    wavfixture::Format format;
    format.channels = channels;
    format.sampleRate = fileRate;
    format.bits = 24;
    wavfixture::Bytes header;
    wavfixture::putTag(header, "RIFF");
    wavfixture::put32(header, 4 + 24 + 8 + dataBytes);
    wavfixture::putTag(header, "WAVE");
    const wavfixture::Bytes fmt = wavfixture::fmtChunk(format);
    header.insert(header.end(), fmt.begin(), fmt.end());
    wavfixture::putTag(header, "data");
    wavfixture::put32(header, dataBytes);

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    uint32_t state = 1;
    wavfixture::Bytes piece;
    for (uint32_t frame = 0; frame < frames;)
    {
        piece.clear();
        for (int k = 0; k < 65536 && frame < frames; ++k, ++frame)
            for (int c = 0; c < channels; ++c)
            {
                state = state * 1664525u + 1013904223u;
                const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
                const double level = frame < 4000 ? 0.9 * (1.0 - frame / 4000.0) : 0.001;
                wavfixture::put24(piece, static_cast<uint32_t>(static_cast<int32_t>(noise * level * 8388607.0)) & 0xFFFFFFu);
            }
        out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
    return path;
}

const std::string& recording(int seconds)
{
    static wavfixture::TempFolder folder;
    static std::map<int, std::string> paths;
    auto found = paths.find(seconds);
    if (found == paths.end())
        found = paths.emplace(seconds, writeRecording(folder, seconds)).first;
    return found->second;
}

// One load as the loader does it at a 48 kHz host rate (the 4096-tap regime); range(1) = 1
// converts the file with the resampler, as the loader's resample switch does.
void BM_IrLoadFromRecording(benchmark::State& state)
{
    const std::string& path = recording(static_cast<int>(state.range(0)));
    const bool resample = state.range(1) != 0;
    const int length = 4096;
    std::vector<float> left(length), right(length);
    WavFileReader reader;

    const auto load = [&] {
        return UserImpulseResponse::build(reader, path.c_str(), resample, static_cast<float>(fileRate), length,
                                          left.data(), right.data());
    };
    // Memory: one load with the counting allocation functions on.
    bytesInUse.store(0);
    peakBytes.store(0);
    tracking.store(true);
    const auto result = load();
    tracking.store(false);
    if (!result.loaded)
        state.SkipWithError("the recording was not accepted");

    for (auto _ : state)
        benchmark::DoNotOptimize(load());

    state.counters["peak_extra_MB"] = static_cast<double>(peakBytes.load()) / (1024.0 * 1024.0);
    state.counters["frames_read"] = result.framesRead;
}
}  // namespace

BENCHMARK(BM_IrLoadFromRecording)
    ->ArgNames({ "seconds", "resample" })
    ->Args({ 1, 0 })
    ->Args({ 600, 0 })
    ->Args({ 1, 1 })
    ->Args({ 600, 1 })
    ->Unit(benchmark::kMillisecond);
