#include "UserImpulseResponse.h"

#include "WavFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Frame f, channel c (0 or 1) of the interleaved samples; a mono file has only channel 0.
double sampleAt(const double* samples, int channels, int frame, int channel)
{
    return samples[static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
}
}  // namespace

UserImpulseResponse::Result UserImpulseResponse::build(WavFileReader& reader, const char* path, bool resample,
                                                       float hostRate, int maxLength, float* left, float* right)
{
    Result result;
    const size_t bytes = sizeof(float) * static_cast<size_t>(maxLength);
    std::memset(left, 0, bytes);
    std::memset(right, 0, bytes);

    if (path == nullptr || *path == '\0' || !reader.readFile(path))
        return result;

    // Files with more than two channels give their first two.
    const int channels = reader.getNumChannels();
    const int frames = reader.getNumSamples() / channels;
    const double* samples = reader.getSamples();
    result.loaded = true;
    result.numChannels = channels == 1 ? 1 : 2;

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
        (void) hostRate;
    }
    reader.freeSamples();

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
