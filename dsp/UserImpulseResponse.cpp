#include "UserImpulseResponse.h"

#include "ImpulseResponseResampler.h"
#include "WavFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace
{
// Frame f, channel c (0 or 1) of the interleaved samples; a mono file has only channel 0.
double sampleAt(const double* samples, int channels, int frame, int channel)
{
    return samples[static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
}

// The converter divides by both rates; a host rate outside what a file may declare is not a
// rate to convert to.
bool isConvertibleHostRate(float hostRate)
{
    return hostRate >= static_cast<float>(WavFileReader::minSampleRate)
           && hostRate <= static_cast<float>(WavFileReader::maxSampleRate);
}
}  // namespace

int UserImpulseResponse::keptLength(int frames, int sourceRate, int targetRate, int maxLength)
{
    // In double: frames x rate overflows an int for long files.
    const double full = std::floor(static_cast<double>(frames) * targetRate / sourceRate);
    return static_cast<int>(std::min(full, static_cast<double>(maxLength)));
}

int UserImpulseResponse::sourceFramesNeeded(int kept, int frames, int sourceRate, int targetRate)
{
    if (kept <= 0)
        return 0;
    // Output j reads source frames floor(j x step) .. + 3, and the anti-alias filter is causal
    // on either side of the interpolation, so the frames past this point cannot change the
    // kept output; the margin also keeps the converter's own length at least kept.
    const double step = static_cast<double>(sourceRate) / targetRate;
    const double needed = std::ceil(kept * step) + 4.0;
    return static_cast<int>(std::min(needed, static_cast<double>(frames)));
}

int UserImpulseResponse::framesUsed(bool resample, int fileRate, float hostRate, int maxLength)
{
    if (!resample)
        return maxLength;
    if (!isConvertibleHostRate(hostRate))
        return 1;
    // The cut resampleKept makes when the file holds at least that much: a longer file keeps
    // maxLength taps and converts exactly these frames.
    return sourceFramesNeeded(maxLength, std::numeric_limits<int>::max(), fileRate, static_cast<int>(hostRate));
}

bool UserImpulseResponse::hasSaneTaps(const float* left, const float* right, int length)
{
    for (const float* side : { left, right })
    {
        if (side == nullptr)
            continue;
        for (int l = 0; l < length; ++l)
            if (!(std::fabs(side[l]) <= largestTap))  // also refuses NaN
                return false;
    }
    return true;
}

bool UserImpulseResponse::isUsable(const char* path, bool resample, float hostRate, int maxLength)
{
    if (maxLength <= 0)
        return false;
    WavFileReader reader;
    std::vector<float> left(static_cast<size_t>(maxLength)), right(static_cast<size_t>(maxLength));
    return build(reader, path, resample, hostRate, maxLength, left.data(), right.data()).loaded;
}

int UserImpulseResponse::resampleKept(const double* samples, int channels, int frames, int sourceRate, float hostRate,
                                      int maxLength, int numChannels, float* left, float* right)
{
    if (!isConvertibleHostRate(hostRate))
        return 0;
    const int targetRate = static_cast<int>(hostRate);
    const int length = keptLength(frames, sourceRate, targetRate, maxLength);
    const int cut = sourceFramesNeeded(length, frames, sourceRate, targetRate);
    if (length <= 0)
        return 0;

    try
    {
        std::vector<double> channel(static_cast<size_t>(cut));
        for (int c = 0; c < numChannels; ++c)
        {
            for (int i = 0; i < cut; ++i)
                channel[static_cast<size_t>(i)] = sampleAt(samples, channels, i, c);
            ImpulseResponseResampler resampler(channel.data(), cut, sourceRate, targetRate);
            const double* converted = resampler.process();
            const int available = std::min(length, resampler.getOutputLength());
            float* out = c == 0 ? left : right;
            for (int i = 0; i < available; ++i)
                out[i] = static_cast<float>(converted[i]);
        }
    }
    catch (const std::bad_alloc&)
    {
        std::memset(left, 0, sizeof(float) * static_cast<size_t>(maxLength));
        std::memset(right, 0, sizeof(float) * static_cast<size_t>(maxLength));
        return 0;
    }
    return length;
}

UserImpulseResponse::Result UserImpulseResponse::build(WavFileReader& reader, const char* path, bool resample,
                                                       float hostRate, int maxLength, float* left, float* right)
{
    Result result;
    const size_t bytes = sizeof(float) * static_cast<size_t>(maxLength);
    std::memset(left, 0, bytes);
    std::memset(right, 0, bytes);

    const auto usableFrames = [resample, hostRate, maxLength](int fileRate) {
        return framesUsed(resample, fileRate, hostRate, maxLength);
    };
    // Files with more than two channels give their first two; the others are not even read.
    if (path == nullptr || *path == '\0' || !reader.readFile(path, usableFrames, 2))
        return result;

    const int channels = reader.getNumChannels();
    const int frames = reader.getNumSamples() / channels;
    const double* samples = reader.getSamples();
    result.loaded = true;
    result.numChannels = channels == 1 ? 1 : 2;
    result.framesRead = frames;

    int length = 0;
    if (!resample)
    {
        length = std::min(frames, maxLength);
        for (int c = 0; c < result.numChannels; ++c)
        {
            float* out = c == 0 ? left : right;
            for (int i = 0; i < length; ++i)
                out[i] = static_cast<float>(sampleAt(samples, channels, i, c));
        }
    }
    else
    {
        length = resampleKept(samples, channels, frames, reader.getSampleRate(), hostRate, maxLength,
                              result.numChannels, left, right);
    }
    reader.freeSamples();

    // Huge values, or values a conversion took past the float range, would blast or make
    // every output sample infinite.
    if (!hasSaneTaps(left, result.numChannels == 2 ? right : nullptr, length))
    {
        std::memset(left, 0, bytes);
        std::memset(right, 0, bytes);
        return Result();
    }

    applyPeakWindow(left, result.numChannels == 2 ? right : nullptr, length);
    if (result.numChannels == 1)
        std::memcpy(right, left, sizeof(float) * static_cast<size_t>(length));
    result.length = length;
    return result;
}

int UserImpulseResponse::findPeak(const float* left, const float* right, int length)
{
    int peak = 0;
    float greatest = -1.0f;
    for (int l = 0; l < length; ++l)
    {
        float magnitude = std::fabs(left[l]);
        if (right != nullptr)
            magnitude = std::max(magnitude, std::fabs(right[l]));
        if (magnitude > greatest)
        {
            greatest = magnitude;
            peak = l;
        }
    }
    return peak;
}

void UserImpulseResponse::applyPeakWindow(float* left, float* right, int length)
{
    if (length <= 0)
        return;
    const int peak = findPeak(left, right, length);
    // A Hamming curve of half-length S - p - 1: 1 at the peak, 0.08 at the last tap. With the
    // peak on the last tap that half-length is 0 and the curve is undefined, so the response
    // is kept as it is rather than turned into NaN.
    const int denominator = 2 * (length - peak) - 2;
    if (denominator <= 0)
        return;
    const double twoPi = 2.0 * 3.14159265358979323846;
    for (int l = 0; l < length; ++l)
    {
        const double w = 0.54 - 0.46 * std::cos(twoPi * (l + length - 2 * peak - 1) / denominator);
        const float wf = static_cast<float>(w);
        left[l] *= wf;
        if (right != nullptr)
            right[l] *= wf;
    }
}
