/*
 * Drives UserImpulseResponse::build through files written by the WAV fixture and checks the
 * response buffers it fills. The tests expect the first two channels to be kept, with mono copied
 * to both sides. The response is cut to the requested length, or first resampled to the host rate
 * from only the source frames the kept taps need. It is then shaped by a window that falls away
 * from the peak, taken over both channels, and taps past the end are zeroed. Files that are
 * refused, or whose kept taps are non-finite or larger than largestTap, must leave both buffers
 * silent, and isUsable must agree with build. After each build the reader is expected to hold no
 * samples.
 */
#include "ImpulseResponseResampler.h"
#include "UserImpulseResponse.h"
#include "WavFileReader.h"
#include "WavFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace wavfixture;

namespace
{
constexpr int maxLength = 4096;

// Reference window: 0.54 − 0.46·cos(2π(l + length − 2·peak − 1) / (2(length − peak) − 2)). At l =
// peak the fraction is one half, giving 1, and at l = length − 1 it is 1, giving 0.08. Taps before
// the peak mirror those after it at the same distance.
double window(int l, int length, int peak)
{
    return 0.54 - 0.46 * std::cos(2.0 * 3.14159265358979323846 * (l + length - 2 * peak - 1) / (2 * (length - peak) - 2));
}

class UserImpulseResponseTest : public ::testing::Test
{
protected:
    // Each call writes a fresh file name, so no build can read an earlier fixture's file.
    UserImpulseResponse::Result build(const Bytes& file, bool resample = false, float hostRate = 48000.0f,
                                      int length = maxLength)
    {
        const std::string path = folder.write("ir" + std::to_string(count++) + ".wav", file);
        return UserImpulseResponse::build(reader, path.c_str(), resample, hostRate, length, left.data(), right.data());
    }

    TempFolder folder;
    WavFileReader reader;
    // Filled with garbage that every build must overwrite.
    std::vector<float> left = std::vector<float>(8192, 7.0f);
    // The buffers are 8192 floats, which is large enough for the longest length any case asks for.
    std::vector<float> right = std::vector<float>(8192, 7.0f);
    int count = 0;
};
}  // namespace

TEST_F(UserImpulseResponseTest, MonoFileIsCutToTheCoveredTapsAndCopiedToBothSides)
{
    std::vector<float> samples(10000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    samples[100] = 0.75f;
    // This larger spike lies beyond the 4096-tap cut, so the window's peak must come from tap 100.
    samples[5000] = 1.0f;
    const auto result = build(floatWav(samples, 1, 48000));

    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.numChannels, 1);
    EXPECT_EQ(result.length, maxLength);
    for (int l : { 0, 99, 100, 101, 2000, maxLength - 1 })
    {
        // Exact equality means the window value is computed in double, cast to float and then
        // multiplied by the sample.
        EXPECT_EQ(left[l], samples[l] * static_cast<float>(window(l, maxLength, 100))) << l;
        EXPECT_EQ(right[l], left[l]) << l;
    }
    EXPECT_EQ(left[100], 0.75f);
    // The last kept tap carries the window's floor of 0.08.
    EXPECT_FLOAT_EQ(left[maxLength - 1] / samples[maxLength - 1], 0.08f);
    // The peak beyond the cut plays no part.
    EXPECT_EQ(reader.getSamples(), nullptr);
}

TEST_F(UserImpulseResponseTest, WindowFallsFromThePeakAtTheFirstTap)
{
    std::vector<float> samples(1000, 0.5f);
    // The peak is chosen by magnitude, so a negative first sample wins over the positive rest.
    samples[0] = -1.0f;
    const auto result = build(floatWav(samples, 1, 48000));

    ASSERT_EQ(result.length, 1000);
    EXPECT_EQ(left[0], -1.0f);
    for (int l = 1; l < 1000; ++l)
        ASSERT_EQ(left[l], 0.5f * static_cast<float>(window(l, 1000, 0))) << l;
    EXPECT_FLOAT_EQ(left[999], 0.5f * 0.08f);
    // Taps beyond the 1000-frame file must be zeroed over the 7.0 garbage.
    for (int l = 1000; l < maxLength; ++l)
        ASSERT_EQ(left[l], 0.0f) << l;
}

TEST_F(UserImpulseResponseTest, StereoPeakIsTakenOverBothChannelsFirstGreatestWins)
{
    std::vector<float> samples(2 * 200, 0.0f);
    samples[2 * 10] = 0.5f;        // left
    samples[2 * 30 + 1] = -0.9f;   // right: the greatest
    // Same magnitude as the right channel's −0.9 but later, so the first occurrence stays the
    // peak.
    samples[2 * 60] = 0.9f;        // equal, later: does not win
    samples[2 * 150 + 1] = 0.25f;
    const auto result = build(floatWav(samples, 2, 48000));

    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.numChannels, 2);
    // findPeak is expected to return tap 30, the index of the right channel's −0.9.
    EXPECT_EQ(UserImpulseResponse::findPeak(left.data(), right.data(), result.length), 30);
    EXPECT_EQ(left[10], 0.5f * static_cast<float>(window(10, 200, 30)));
    EXPECT_EQ(right[30], -0.9f);
    EXPECT_EQ(left[60], 0.9f * static_cast<float>(window(60, 200, 30)));
    EXPECT_EQ(right[150], 0.25f * static_cast<float>(window(150, 200, 30)));
    // This tap is set only in the right channel, so the left side stays zero.
    EXPECT_EQ(left[150], 0.0f);
}

// With the peak on the last tap, the formula's denominator 2(length − peak) − 2 is 0, and the taps
// are expected to come through unchanged.
TEST_F(UserImpulseResponseTest, PeakOnTheLastTapLeavesTheResponseUnwindowed)
{
    struct Case
    {
        const char* name;
        std::vector<float> samples;
    };
    const std::vector<Case> cases {
        { "one sample", { 0.6f } },
        { "rising to the end", { 0.1f, -0.2f, 0.3f, 0.9f } },
    };
    for (const auto& c : cases)
    {
        const auto result = build(floatWav(c.samples, 1, 48000));
        ASSERT_EQ(result.length, static_cast<int>(c.samples.size())) << c.name;
        for (size_t l = 0; l < c.samples.size(); ++l)
        {
            EXPECT_EQ(left[l], c.samples[l]) << c.name;
            EXPECT_EQ(right[l], c.samples[l]) << c.name;
        }
    }

    // Peak at the cut of a longer file.
    std::vector<float> samples(6000, 0.1f);
    // Tap 4095 is the last one kept with the default length, so this file's peak lands exactly at
    // the cut.
    samples[maxLength - 1] = 1.0f;
    const auto result = build(floatWav(samples, 1, 48000));
    ASSERT_EQ(result.length, maxLength);
    EXPECT_EQ(left[maxLength - 1], 1.0f);
    EXPECT_EQ(left[0], 0.1f);
}

TEST_F(UserImpulseResponseTest, FilesWithMoreChannelsGiveTheirFirstTwo)
{
    std::vector<float> samples;
    for (int frame = 0; frame < 50; ++frame)
        for (int c = 0; c < 4; ++c)
            samples.push_back(frame == 0 ? 0.0f : 0.01f * static_cast<float>(c + 1));
    samples[0] = 1.0f;
    const auto result = build(floatWav(samples, 4, 48000));

    ASSERT_EQ(result.numChannels, 2);
    ASSERT_EQ(result.length, 50);
    EXPECT_EQ(left[7], 0.01f * static_cast<float>(window(7, 50, 0)));
    // The right side must carry channel 1 (0.02), not a later channel.
    EXPECT_EQ(right[7], 0.02f * static_cast<float>(window(7, 50, 0)));
}

TEST_F(UserImpulseResponseTest, RefusedFileGivesSilence)
{
    Format f;
    // An 8-bit format is a file the reader refuses, so the result is unloaded with length 0.
    f.bits = 8;
    const auto result = build(wav(f, Bytes(100, 0x40)));
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.length, 0);
    for (int l = 0; l < maxLength; ++l)
        ASSERT_TRUE(left[l] == 0.0f && right[l] == 0.0f) << l;
}

namespace
{
// Seeded, so each case's noise is the same on every run and the comparisons stay exact.
std::vector<float> noise(size_t length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    std::vector<float> values(length);
    for (auto& v : values)
        v = distribution(generator);
    return values;
}

// The whole file converted, then cut and windowed: what the kept taps must equal.
std::vector<float> convertWhole(const std::vector<float>& channel, int sourceRate, int targetRate, int kept)
{
    // The resampler takes doubles, so the channel is widened first, as build is expected to do.
    const std::vector<double> source(channel.begin(), channel.end());
    ImpulseResponseResampler resampler(source.data(), static_cast<int>(source.size()), sourceRate, targetRate);
    const double* converted = resampler.process();
    // Keeps at most the requested taps, matching what build keeps from the converted signal.
    const int length = std::min(resampler.getOutputLength(), kept);
    return std::vector<float>(converted, converted + length);
}
}  // namespace

TEST_F(UserImpulseResponseTest, ResamplesOnlyWhatIsKeptWithTheSameResult)
{
    struct Case
    {
        uint32_t fileRate;
        float hostRate;
        uint32_t channels;
        int frames;
        int length;
        int expectedLength;
    };
    const std::vector<Case> cases {
        { 48000, 96000.0f, 1, 10000, 8192, 8192 },  // 20000 converted taps, 8192 kept
        { 96000, 48000.0f, 2, 20000, 4096, 4096 },
        { 44100, 44100.0f, 1, 6000, 4096, 4096 },   // equal rates still filter
        { 48000, 96000.0f, 1, 1000, 8192, 2000 },   // all of it kept
        { 44100, 48000.9f, 2, 3000, 4096, 3265 },   // host rate truncated
    };
    for (const auto& c : cases)
    {
        const std::vector<float> samples = noise(static_cast<size_t>(c.frames) * c.channels, c.fileRate);
        const auto result = build(floatWav(samples, c.channels, c.fileRate), true, c.hostRate, c.length);
        ASSERT_TRUE(result.loaded);
        ASSERT_EQ(result.length, c.expectedLength) << c.fileRate;

        std::vector<float> sides[2];
        for (uint32_t ch = 0; ch < c.channels; ++ch)
        {
            std::vector<float> channel;
            for (int f = 0; f < c.frames; ++f)
                channel.push_back(samples[static_cast<size_t>(f) * c.channels + ch]);
            // The cast to int truncates 48000.9 to 48000, which is the rate the expected length
            // was worked out for.
            sides[ch] = convertWhole(channel, static_cast<int>(c.fileRate), static_cast<int>(c.hostRate), c.length);
        }
        if (c.channels == 1)
            sides[1] = sides[0];
        // For stereo the peak is sought over both sides; for mono only the left side is windowed
        // and then copied to the right.
        UserImpulseResponse::applyPeakWindow(sides[0].data(), c.channels == 2 ? sides[1].data() : nullptr,
                                             static_cast<int>(sides[0].size()));
        if (c.channels == 1)
            sides[1] = sides[0];
        ASSERT_EQ(static_cast<int>(sides[0].size()), c.expectedLength);
        for (int l = 0; l < c.expectedLength; ++l)
        {
            ASSERT_EQ(left[static_cast<size_t>(l)], sides[0][static_cast<size_t>(l)]) << c.fileRate << " tap " << l;
            ASSERT_EQ(right[static_cast<size_t>(l)], sides[1][static_cast<size_t>(l)]) << c.fileRate << " tap " << l;
        }
        // Taps between the kept length and the requested length must be zero, not leftover
        // garbage.
        for (int l = c.expectedLength; l < c.length; ++l)
            ASSERT_TRUE(left[static_cast<size_t>(l)] == 0.0f && right[static_cast<size_t>(l)] == 0.0f) << l;
    }
}

TEST_F(UserImpulseResponseTest, KeptLengthAndSourceCutStayBoundedForLongFiles)
{
    // Arguments are frames, file rate, host rate and length. Conversion would give far more taps
    // than requested, so the result is capped at 8192.
    EXPECT_EQ(UserImpulseResponse::keptLength(1 << 30, 1000, 768000, 8192), 8192);
    EXPECT_EQ(UserImpulseResponse::keptLength(200000, 1000, 768000, 8192), 8192);
    // Worked as ceil(8192 × 1000 / 768000) + 4 = 11 + 4 = 15.
    EXPECT_EQ(UserImpulseResponse::sourceFramesNeeded(8192, 200000, 1000, 768000), 15);
    // 4096 × 768000 / 1000 = 3145728, plus 4 gives 3145732, computed without int overflow.
    EXPECT_EQ(UserImpulseResponse::sourceFramesNeeded(4096, 1 << 30, 768000, 1000), 3145732);
    // 4096 × 96000 / 48000 + 4 = 8196 exceeds the 5000 frames, so the count is held at the file's
    // length.
    EXPECT_EQ(UserImpulseResponse::sourceFramesNeeded(4096, 5000, 96000, 48000), 5000);
    // One frame converted to a sixth of its rate yields less than one tap, so nothing is kept.
    EXPECT_EQ(UserImpulseResponse::keptLength(1, 48000, 8000, 4096), 0);

    // 200 seconds at 1 kHz played at 768 kHz: only the first frames are converted.
    std::vector<float> samples = noise(200000, 9);
    samples[3] = 1.0f;
    // The whole file would convert to 153.6 million taps; the test expects the 8192 kept taps to
    // come out finite.
    const auto result = build(floatWav(samples, 1, 1000), true, 768000.0f, 8192);
    ASSERT_EQ(result.length, 8192);
    for (int l = 0; l < 8192; ++l)
        ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(l)])) << l;
}

TEST_F(UserImpulseResponseTest, NothingKeptOrNoUsableHostRateGivesSilence)
{
    struct Case
    {
        const char* name;
        uint32_t fileRate;
        float hostRate;
    };
    // In each case the file loads but yields no taps, and both buffers must stay silent.
    for (const Case& c : { Case { "one frame at a sixth of the rate", 48000, 8000.0f }, Case { "host rate 0", 48000, 0.0f },
                           Case { "host rate NaN", 48000, std::nanf("") }, Case { "host rate 10 MHz", 48000, 1e7f } })
    {
        const auto result = build(floatWav({ 0.5f }, 1, c.fileRate), true, c.hostRate);
        EXPECT_TRUE(result.loaded) << c.name;
        EXPECT_EQ(result.length, 0) << c.name;
        for (int l = 0; l < maxLength; ++l)
            ASSERT_TRUE(left[static_cast<size_t>(l)] == 0.0f && right[static_cast<size_t>(l)] == 0.0f) << c.name;
    }
}

TEST_F(UserImpulseResponseTest, LongFilesAreReadOnlyAsFarAsTheKeptTapsReach)
{
    struct Case
    {
        uint32_t fileRate;
        bool resample;
        float hostRate;
        int frames;
        int length;
        int expectedFramesRead;  // ceil(length x file rate / host rate) + 4 when resampling
    };
    const std::vector<Case> cases {
        { 48000, false, 96000.0f, 20000, 4096, 4096 },
        { 96000, true, 48000.0f, 20000, 4096, 8196 },
        { 48000, true, 96000.0f, 20000, 8192, 4100 },
        { 44100, true, 48000.0f, 20000, 4096, 3768 },
        { 96000, true, 48000.0f, 3000, 4096, 3000 },  // shorter than that: all of it
        { 48000, true, 0.0f, 20000, 4096, 1 },        // nothing to convert to
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fileRate << " Hz to " << c.hostRate << " Hz, " << c.frames << " frames");
        const auto result = build(floatWav(noise(static_cast<size_t>(c.frames) * 2, 3), 2, c.fileRate), c.resample,
                                  c.hostRate, c.length);
        ASSERT_TRUE(result.loaded);
        EXPECT_EQ(result.framesRead, c.expectedFramesRead);
    }
}

TEST_F(UserImpulseResponseTest, TapsThatAreHugeOrNotFiniteAfterConversionAreRefused)
{
    // Close to the largest float, so values built by conversion can overflow to infinity.
    const float huge = 3.4e38f;
    std::vector<float> loudStart = noise(2000, 5);
    loudStart[0] = 1e30f;
    std::vector<float> realistic = noise(2000, 6);
    realistic[40] = 4.0f;  // an export that was not normalised
    std::vector<float> atTheBound = noise(2000, 7);
    // A tap whose magnitude equals largestTap is expected to be accepted; only a larger one is
    // refused.
    atTheBound[10] = -UserImpulseResponse::largestTap;
    std::vector<float> justAbove = atTheBound;
    justAbove[10] = -1001.0f;
    std::vector<float> hugeRight = noise(2 * 2000, 8);
    // Only the right channel is out of bounds, so the check must cover both sides.
    hugeRight[2 * 500 + 1] = 1e6f;

    struct Case
    {
        const char* name;
        Bytes file;
        bool resample;
        float hostRate;
        bool accepted;
    };
    const std::vector<Case> cases {
        { "first sample 1e30", floatWav(loudStart, 1, 48000), false, 48000.0f, false },
        { "first sample 1e30, resampled", floatWav(loudStart, 1, 48000), true, 96000.0f, false },
        { "two samples of 3.4e38 at 3 kHz, resampled", floatWav({ huge, huge }, 1, 3000), true, 48000.0f, false },
        { "two samples of 3.4e38 at 3 kHz", floatWav({ huge, huge }, 1, 3000), false, 48000.0f, false },
        { "huge right channel only", floatWav(hugeRight, 2, 48000), false, 48000.0f, false },
        { "a tap one above the bound", floatWav(justAbove, 1, 48000), false, 48000.0f, false },
        { "a tap at the bound", floatWav(atTheBound, 1, 48000), false, 48000.0f, true },
        { "a peak of 4, resampled", floatWav(realistic, 1, 44100), true, 48000.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("ir" + std::to_string(count++) + ".wav", c.file);
        const auto result = UserImpulseResponse::build(reader, path.c_str(), c.resample, c.hostRate, maxLength,
                                                       left.data(), right.data());
        EXPECT_EQ(result.loaded, c.accepted);
        // isUsable runs on the same file and settings and must give the same verdict as build.
        EXPECT_EQ(UserImpulseResponse::isUsable(path.c_str(), c.resample, c.hostRate, maxLength), c.accepted);
        for (int l = 0; l < maxLength; ++l)
        {
            // Even accepted responses stay within the bound, and refused ones must be all zeros.
            ASSERT_LE(std::fabs(left[static_cast<size_t>(l)]), UserImpulseResponse::largestTap) << l;
            ASSERT_LE(std::fabs(right[static_cast<size_t>(l)]), UserImpulseResponse::largestTap) << l;
            if (!c.accepted)
            {
                ASSERT_TRUE(left[static_cast<size_t>(l)] == 0.0f && right[static_cast<size_t>(l)] == 0.0f) << l;
            }
        }
        // The reader's samples must be released after every build, whether accepted or refused.
        EXPECT_EQ(reader.getSamples(), nullptr);
    }
}

TEST_F(UserImpulseResponseTest, NonFiniteSamplesInTheKeptTapsAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto monoWith = [](int length, int index, float value) {
        std::vector<float> samples = noise(static_cast<size_t>(length), 11);
        samples[static_cast<size_t>(index)] = value;
        return samples;
    };
    std::vector<float> rightInfinite = noise(2 * 2000, 12);
    rightInfinite[2 * 700 + 1] = -inf;
    std::vector<float> thirdChannelNan = noise(3 * 2000, 13);
    // Only the first two channels are read, so NaN in a third channel must not cause a refusal.
    for (size_t frame = 0; frame < 2000; ++frame)
        thirdChannelNan[3 * frame + 2] = nan;

    struct Case
    {
        const char* name;
        Bytes file;
        bool resample;
        bool accepted;
    };
    const std::vector<Case> cases {
        { "NaN at tap 100", floatWav(monoWith(2000, 100, nan), 1, 48000), false, false },
        { "infinity at the first tap", floatWav(monoWith(2000, 0, inf), 1, 48000), false, false },
        { "minus infinity in the right channel", floatWav(rightInfinite, 2, 48000), false, false },
        { "NaN, resampled from 44.1 kHz", floatWav(monoWith(2000, 1500, nan), 1, 44100), true, false },
        { "infinity in a 3 kHz file, resampled", floatWav(monoWith(20, 5, inf), 1, 3000), true, false },
        // What is not used cannot reach the response.
        { "NaN in every frame of a third channel", floatWav(thirdChannelNan, 3, 48000), false, true },
        { "NaN after the kept taps", floatWav(monoWith(6000, 5000, nan), 1, 48000), false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("ir" + std::to_string(count++) + ".wav", c.file);
        // The host rate is fixed at 48000, so only the 44.1 kHz and 3 kHz resampled cases actually
        // change rate.
        const auto result = UserImpulseResponse::build(reader, path.c_str(), c.resample, 48000.0f, maxLength,
                                                       left.data(), right.data());
        EXPECT_EQ(result.loaded, c.accepted);
        EXPECT_EQ(UserImpulseResponse::isUsable(path.c_str(), c.resample, 48000.0f, maxLength), c.accepted);
        for (int l = 0; l < maxLength; ++l)
        {
            ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(l)]) && std::isfinite(right[static_cast<size_t>(l)])) << l;
            if (!c.accepted)
            {
                ASSERT_TRUE(left[static_cast<size_t>(l)] == 0.0f && right[static_cast<size_t>(l)] == 0.0f) << l;
            }
        }
    }
}
