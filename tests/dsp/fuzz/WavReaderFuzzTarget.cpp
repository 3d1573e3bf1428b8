#include "UserImpulseResponse.h"
#include "WavFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// The reader takes a path, so each input is written to a file of this process's own.
class InputFilePath
{
public:
    InputFilePath()
        : path_((std::filesystem::temp_directory_path() / ("durovex-fuzz-wav-" + std::to_string(::getpid()) + ".wav"))
                    .string())
    {
    }
    ~InputFilePath() { std::remove(path_.c_str()); }

    const char* write(const uint8_t* data, size_t size) const
    {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size))
            std::abort();
        std::fclose(file);
        return path_.c_str();
    }

private:
    std::string path_;
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check(bool condition)
{
    if (!condition)
        std::abort();
}
}  // namespace

// A WAV file is any bytes a user chose as an impulse response. Reading it must never crash,
// hang or read outside the file; a read limited to the first frames and channels gives exactly
// those of the whole read; and the response built from it is either refused (all zero) or
// finite and bounded, with the editor's check agreeing with the load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const InputFilePath input;
    const char* path = input.write(data, size);

    WavFileReader reader;
    const bool headerRead = reader.readHeader(path);
    check(!reader.isLoaded());

    const bool wholeRead = reader.readFile(path);
    check(wholeRead == headerRead);
    std::vector<double> whole;
    int channels = 1;
    if (wholeRead)
    {
        channels = reader.getNumChannels();
        check(reader.getNumSamples() > 0 && reader.getNumSamples() % channels == 0);
        check(static_cast<size_t>(reader.getNumSamples()) * 2 <= size);
        whole.assign(reader.getSamples(), reader.getSamples() + reader.getNumSamples());
    }

    const int frameLimit = 1 + static_cast<int>(size % 5000);
    check(reader.readFile(path, [frameLimit](int) { return frameLimit; }, 2) == wholeRead);
    if (wholeRead)
    {
        const int kept = reader.getNumChannels();
        check(kept == std::min(channels, 2));
        const int frames = reader.getNumSamples() / kept;
        check(frames == std::min(frameLimit, static_cast<int>(whole.size()) / channels));
        for (int frame = 0; frame < frames; ++frame)
            for (int c = 0; c < kept; ++c)
                check(sameBits(reader.getSample(frame * kept + c), whole[static_cast<size_t>(frame) * channels + c]));
    }

    std::vector<float> left(8192), right(8192);
    for (const bool resample : { false, true })
        for (const float hostRate : { 44100.0f, 96000.0f })
        {
            const int length = hostRate < 68000.0f ? 4096 : 8192;
            const auto result = UserImpulseResponse::build(reader, path, resample, hostRate, length, left.data(),
                                                           right.data());
            check(!result.loaded || wholeRead);
            check(UserImpulseResponse::isUsable(path, resample, hostRate, length) == result.loaded);
            for (int l = 0; l < length; ++l)
            {
                check(std::fabs(left[static_cast<size_t>(l)]) <= UserImpulseResponse::largestTap);
                check(std::fabs(right[static_cast<size_t>(l)]) <= UserImpulseResponse::largestTap);
                check(result.loaded || (left[static_cast<size_t>(l)] == 0.0f && right[static_cast<size_t>(l)] == 0.0f));
            }
        }
    return 0;
}
