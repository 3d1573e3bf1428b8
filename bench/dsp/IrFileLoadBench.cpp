// Loading a user impulse response from a file larger than what is used: the loader's read path
// (read, convert, cut, window) for a 1-second and a 10-minute 48 kHz stereo 24-bit file, and for
// 8192-frame 16-bit files of 2 and of 2000 channels, by the load and by the editor's check.
// Besides the time, each case reports the peak memory allocated during one load above what was
// in use before it (counter peak_extra_MB); the files of a group should differ by little in
// both.

#include "UserImpulseResponse.h"
#include "WavFileReader.h"

#include "../../tests/dsp/WavFixture.h"
#include "../../tests/dsp/memory/PeakAllocation.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr int fileRate = 48000;

struct FileShape
{
    uint32_t frames;
    int channels;
    int bits;  // 16 or 24

    bool operator<(const FileShape& other) const
    {
        return std::tie(frames, channels, bits) < std::tie(other.frames, other.channels, other.bits);
    }
};

// A 48 kHz file of the given shape, written piece by piece: a decaying burst, then low-level
// noise for the rest of the recording, in every channel.
std::string writeRecording(const wavfixture::TempFolder& folder, const FileShape& shape)
{
    const std::string path = (folder.path()
                              / ("recording" + std::to_string(shape.frames) + "x" + std::to_string(shape.channels) + "x"
                                 + std::to_string(shape.bits) + ".wav"))
                                 .string();
    const uint32_t bytesPerSample = static_cast<uint32_t>(shape.bits / 8);
    const uint32_t dataBytes = shape.frames * static_cast<uint32_t>(shape.channels) * bytesPerSample;
    wavfixture::Format format;
    format.channels = static_cast<uint32_t>(shape.channels);
    format.sampleRate = fileRate;
    format.bits = static_cast<uint32_t>(shape.bits);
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
    const double fullScale = shape.bits == 16 ? 32767.0 : 8388607.0;
    uint32_t state = 1;
    wavfixture::Bytes piece;
    for (uint32_t frame = 0; frame < shape.frames;)
    {
        piece.clear();
        for (int k = 0; k < 65536 && frame < shape.frames; ++k, ++frame)
            for (int c = 0; c < shape.channels; ++c)
            {
                state = state * 1664525u + 1013904223u;
                const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
                const double level = frame < 4000 ? 0.9 * (1.0 - frame / 4000.0) : 0.001;
                const auto value = static_cast<uint32_t>(static_cast<int32_t>(noise * level * fullScale));
                if (shape.bits == 16)
                    wavfixture::put16(piece, value & 0xFFFFu);
                else
                    wavfixture::put24(piece, value & 0xFFFFFFu);
            }
        out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
    return path;
}

const std::string& recording(const FileShape& shape)
{
    static wavfixture::TempFolder folder;
    static std::map<FileShape, std::string> paths;
    auto found = paths.find(shape);
    if (found == paths.end())
        found = paths.emplace(shape, writeRecording(folder, shape)).first;
    return found->second;
}

// Peak bytes allocated above those in use before, while one call of f runs.
template <typename F>
auto measurePeak(F&& f, double& peakMB)
{
    const PeakAllocation measure;
    const auto result = f();
    peakMB = static_cast<double>(measure.peakBytes()) / (1024.0 * 1024.0);
    return result;
}

// One load as the loader does it at a 48 kHz host rate (the 4096-tap regime); range(1) = 1
// converts the file with the resampler, as the loader's resample switch does.
void BM_IrLoadFromRecording(benchmark::State& state)
{
    const std::string& path = recording({ static_cast<uint32_t>(state.range(0)) * fileRate, 2, 24 });
    const bool resample = state.range(1) != 0;
    const int length = 4096;
    std::vector<float> left(length), right(length);
    WavFileReader reader;

    const auto load = [&] {
        return UserImpulseResponse::build(reader, path.c_str(), resample, static_cast<float>(fileRate), length,
                                          left.data(), right.data());
    };
    double peakMB = 0.0;
    const auto result = measurePeak(load, peakMB);
    if (!result.loaded)
        state.SkipWithError("the recording was not accepted");

    for (auto _ : state)
        benchmark::DoNotOptimize(load());

    state.counters["peak_extra_MB"] = peakMB;
    state.counters["frames_read"] = result.framesRead;
}

// A file of 8192 frames, 16 bits and range(0) channels at a host rate of range(1) (4096 taps
// at 48 kHz, 8192 at 96 kHz); range(2) = 1 resamples; range(3) = 0 is the loader's load,
// 1 the editor's check before it hands the path over.
void BM_IrLoadManyChannels(benchmark::State& state)
{
    const std::string& path = recording({ 8192, static_cast<int>(state.range(0)), 16 });
    const auto hostRate = static_cast<float>(state.range(1));
    const bool resample = state.range(2) != 0;
    const bool check = state.range(3) != 0;
    const int length = hostRate < 68000.0f ? 4096 : 8192;
    std::vector<float> left(static_cast<size_t>(length)), right(static_cast<size_t>(length));
    WavFileReader reader;

    const auto load = [&] {
        if (check)
            return UserImpulseResponse::isUsable(path.c_str(), resample, hostRate, length);
        return UserImpulseResponse::build(reader, path.c_str(), resample, hostRate, length, left.data(), right.data())
            .loaded;
    };
    double peakMB = 0.0;
    if (!measurePeak(load, peakMB))
        state.SkipWithError("the file was not accepted");

    for (auto _ : state)
        benchmark::DoNotOptimize(load());

    state.counters["peak_extra_MB"] = peakMB;
}
}  // namespace

BENCHMARK(BM_IrLoadFromRecording)
    ->ArgNames({ "seconds", "resample" })
    ->Args({ 1, 0 })
    ->Args({ 600, 0 })
    ->Args({ 1, 1 })
    ->Args({ 600, 1 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrLoadManyChannels)
    ->ArgNames({ "channels", "host", "resample", "check" })
    ->Args({ 2, 48000, 0, 0 })
    ->Args({ 2000, 48000, 0, 0 })
    ->Args({ 2, 96000, 0, 0 })
    ->Args({ 2000, 96000, 0, 0 })
    ->Args({ 2, 48000, 1, 0 })
    ->Args({ 2000, 48000, 1, 0 })
    ->Args({ 2, 48000, 0, 1 })
    ->Args({ 2000, 48000, 0, 1 })
    ->Unit(benchmark::kMillisecond);
