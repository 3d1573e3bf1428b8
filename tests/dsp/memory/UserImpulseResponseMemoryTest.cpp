/*
 * Measures the peak heap use of loading a response, and of the editor's check, for a 2-channel
 * file and a 2000-channel file. The wide file may cost at most 4096 bytes more than the stereo
 * one. recording builds a 1024-frame 16-bit file through the fixture, and peakBytes wraps a single
 * call in a PeakAllocation. The test runs all four combinations of load or check, with and without
 * resampling.
 */
#include "PeakAllocation.h"
#include "UserImpulseResponse.h"
#include "WavFileReader.h"

#include "../WavFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace wavfixture;

namespace
{
constexpr int frames = 1024;
constexpr int maxLength = 4096;

// 16-bit frames of the given width: a decaying click in every channel.
Bytes recording(uint32_t channels)
{
    Format f;
    f.channels = channels;
    std::vector<int> values;
    values.reserve(static_cast<size_t>(frames) * channels);
    for (int frame = 0; frame < frames; ++frame)
        for (uint32_t c = 0; c < channels; ++c)
            values.push_back(frame == 0 ? 30000 : static_cast<int>((c + 1) % 7) * 100 - 300 + 3000 / (frame + 1));
    return wav(f, pcm16(values));
}

// Peak bytes the load, or the editor's check, allocates for the file at path.
int64_t peakBytes(const std::string& path, bool check, bool resample)
{
    // The buffers and the reader are created before measure, so their allocations do not count
    // toward the peak.
    std::vector<float> left(maxLength), right(maxLength);
    WavFileReader reader;
    const PeakAllocation measure;
    const bool accepted = check ? UserImpulseResponse::isUsable(path.c_str(), resample, 48000.0f, maxLength)
                                : UserImpulseResponse::build(reader, path.c_str(), resample, 48000.0f, maxLength,
                                                             left.data(), right.data())
                                      .loaded;
    EXPECT_TRUE(accepted);
    return measure.peakBytes();
}
}  // namespace

TEST(UserImpulseResponseMemory, AFileOfThousandsOfChannelsCostsWhatAStereoFileCosts)
{
    // Converting every channel would take 2000 x 1024 doubles, 16 MB; the two channels used
    // take 16 kB.
    TempFolder folder;
    const std::string stereo = folder.write("stereo.wav", recording(2));
    const std::string wide = folder.write("wide.wav", recording(2000));
    struct Case
    {
        const char* name;
        bool check;
        bool resample;
    };
    for (const Case& c : { Case { "load", false, false }, Case { "load, resampled", false, true },
                           Case { "editor's check", true, false }, Case { "editor's check, resampled", true, true } })
    {
        SCOPED_TRACE(c.name);
        const int64_t stereoPeak = peakBytes(stereo, c.check, c.resample);
        EXPECT_GT(stereoPeak, 0);
        // The 4096 bytes of slack are far below the 16 MB that converting every channel would
        // take.
        EXPECT_LE(peakBytes(wide, c.check, c.resample), stereoPeak + 4096);
    }
}
