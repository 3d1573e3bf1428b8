/*
 * Tests the impulse-response convolution module. Each test writes float WAV files into a temporary
 * folder and activates a module with the call order a processor uses. It then feeds the module
 * noise or unit impulses in 64-sample blocks. The output is compared with the file's samples
 * scaled by 0.2, delayed, cut to a rate-dependent length and shaped by a window that peaks at the
 * response's largest sample. Further tests cover refused files and paths, the fade to bypass when
 * the path is cleared, and the 2400-sample wait before a new response is heard. The last tests
 * call the module from host, editor, worker and message threads and check it bit for bit against a
 * freshly activated module.
 */
#include "BackgroundWorker.h"
#include "HostThreadDriver.h"
#include "ImpulseResponseResampler.h"
#include "NewAmpIRLoader.h"
#include "UserImpulseResponse.h"
#include "WavFixture.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace wavfixture;

namespace
{
// Every helper splits audio into blocks of at most this size, and activate passes it as the
// maximum block size. At 48 kHz the partition test's taps 63 and 64 sit on either side of it.
constexpr int blockSize = 64;

// Returns length uniform samples in [-0.5, 0.5). A fixed seed gives the same values on every run,
// so a reference module and the module under test can be fed identical input.
std::vector<float> noise(int length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    std::vector<float> values(static_cast<size_t>(length));
    for (auto& v : values)
        v = distribution(generator);
    return values;
}

// A response of the given length holding single taps.
std::vector<float> taps(int length, std::initializer_list<std::pair<int, float>> values)
{
    // Every index must be below length; a tap given twice keeps the later value.
    std::vector<float> response(static_cast<size_t>(length), 0.0f);
    for (const auto& [index, value] : values)
        response[static_cast<size_t>(index)] = value;
    return response;
}

class NewAmpIRLoaderTest : public ::testing::Test
{
protected:
    // Each call gets a new name (ir0.wav, ir1.wav and so on), so files written in one test never
    // overwrite each other. Stereo samples are passed interleaved, left then right per frame, as
    // the stereo test's indices 2*5 and 2*7+1 show.
    std::string writeIr(const std::vector<float>& samples, uint32_t channels = 1, uint32_t rate = 48000)
    {
        return folder.write("ir" + std::to_string(count++) + ".wav", floatWav(samples, channels, rate));
    }

    // The processor's activation of a set-up.
    static void activate(NewAmpIRLoader& module, float rate, const std::string& path, bool resample = false)
    {
        // Block size and rate come before initialise, and prepare comes last, after the resample
        // switch (parameter 0) and the path (text parameter 0) are set. Tests call this again on a
        // live module to re-activate it at another rate or with another path.
        module.setMaxBlockSize(blockSize);
        module.setSampleRate(rate);
        module.initialise();
        module.setParameter(0, resample ? 1.0f : 0.0f);
        module.setTextParameter(0, juce::String::fromUTF8(path.c_str()));
        module.prepare();
    }

    static void processStereo(NewAmpIRLoader& module, std::vector<float>& left, std::vector<float>& right)
    {
        // The last block is shorter when the length is not a multiple of 64: 4200 samples run as
        // 65 full blocks and one of 40.
        for (size_t start = 0; start < left.size(); start += blockSize)
        {
            const int n = static_cast<int>(std::min<size_t>(blockSize, left.size() - start));
            module.processStereo(left.data() + start, right.data() + start, n);
        }
    }

    // Takes the samples by value and returns the processed copy, so callers can keep the input for
    // comparison.
    static std::vector<float> processMono(NewAmpIRLoader& module, std::vector<float> samples)
    {
        for (size_t start = 0; start < samples.size(); start += blockSize)
            module.processMono(samples.data() + start, static_cast<int>(std::min<size_t>(blockSize, samples.size() - start)));
        return samples;
    }

    static std::vector<float> impulseResponse(NewAmpIRLoader& module, int length)
    {
        // A unit impulse at sample 0, so the returned samples are the module's response itself:
        // 0.2 times the staged taps in the tests below.
        std::vector<float> impulse(static_cast<size_t>(length), 0.0f);
        impulse[0] = 1.0f;
        return processMono(module, impulse);
    }

    TempFolder folder;
    int count = 0;
};
}  // namespace

TEST_F(NewAmpIRLoaderTest, ParameterAndTextParameterTables)
{
    NewAmpIRLoader module;
    // Indices past the tables read as empty names, and setting text parameter 1 is ignored. A new
    // module is off and reports one channel.
    EXPECT_STREQ(module.getParameterName(0), "autoResampleOn");
    EXPECT_STREQ(module.getParameterName(1), "");
    EXPECT_EQ(module.getParameterDefault(0), 0.0f);
    EXPECT_EQ(module.getNumParameters(), 0);
    EXPECT_EQ(module.getNumTextParameters(), 1);
    EXPECT_EQ(module.getTextParameterName(0), "irPathText");
    EXPECT_EQ(module.getTextParameterName(1), "");
    EXPECT_EQ(module.getTextParameterDefault(0), "");
    EXPECT_EQ(module.getTextParameter(0), "");
    module.setTextParameter(1, "elsewhere.wav");
    EXPECT_EQ(module.getTextParameter(1), "");
    EXPECT_FALSE(module.isOn());
    EXPECT_EQ(module.getNumIrChannels(), 1);
}

TEST_F(NewAmpIRLoaderTest, SingleTapsAtThePartitionBoundariesGiveTheScaledDelayedInput)
{
    struct Case
    {
        float rate;
        int length;
        std::vector<int> positions;
    };
    // Positions sit on each side of 64 and 512 at 48 kHz and of 128 and 1024 at 96 kHz. They also
    // include the first and last of the 4096 and 8192 taps kept at those rates, so a tap in any
    // partition must come out as 0.2 times the input delayed by q.
    const std::vector<Case> cases {
        { 48000.0f, 4096, { 0, 1, 63, 64, 511, 512, 1000, 4095 } },
        { 96000.0f, 8192, { 0, 127, 128, 1023, 1024, 5000, 8191 } },
    };
    for (const auto& c : cases)
    {
        for (int q : c.positions)
        {
            NewAmpIRLoader module;
            activate(module, c.rate, writeIr(taps(c.length, { { q, 1.0f } })));
            ASSERT_EQ(module.getFadeState(), active);

            // 300 samples past the response let the output of the last tap be checked too.
            const int total = c.length + 300;
            std::vector<float> left = noise(total, 1), right = noise(total, 2);
            const std::vector<float> inLeft = left, inRight = right;
            processStereo(module, left, right);
            for (int t = 0; t < total; ++t)
            {
                // Before the tap's delay the output must be zero; the 2e-6 tolerance allows for
                // float rounding.
                const float expectedLeft = t >= q ? 0.2f * inLeft[static_cast<size_t>(t - q)] : 0.0f;
                const float expectedRight = t >= q ? 0.2f * inRight[static_cast<size_t>(t - q)] : 0.0f;
                ASSERT_NEAR(left[static_cast<size_t>(t)], expectedLeft, 2e-6f) << c.rate << " tap " << q << " t " << t;
                ASSERT_NEAR(right[static_cast<size_t>(t)], expectedRight, 2e-6f) << c.rate << " tap " << q << " t " << t;
            }
        }
    }
}

TEST_F(NewAmpIRLoaderTest, MonoFileIsCutWindowedAndUsedOnBothChannels)
{
    // 10000 samples at 48 kHz, played at 48 kHz without resampling: the first 4096 taps.
    std::vector<float> samples = noise(10000, 3);
    // A spike of 1.0 at 200 is the peak over noise of at most 0.5, which fixes p = 200 for the
    // window.
    samples[200] = 1.0f;
    NewAmpIRLoader module;
    activate(module, 48000.0f, writeIr(samples));
    EXPECT_EQ(module.getNumIrChannels(), 1);

    std::vector<float> left(4200, 0.0f), right(4200, 0.0f);
    left[0] = right[0] = 1.0f;
    processStereo(module, left, right);
    // S is the kept length and p the index of the peak.
    const int S = 4096, p = 200;
    for (int l : { 0, 100, 200, 201, 3000, 4095 })
    {
        // The window gives the peak weight 1 and falls towards the kept end. At l = p the cosine
        // argument is pi, so w = 1; at l = 4095 it is 2*pi, so w = 0.08. With a unit impulse on
        // both inputs, each output sample is 0.2 times the windowed tap.
        const double w = 0.54 - 0.46 * std::cos(2.0 * 3.14159265358979323846 * (l + S - 2 * p - 1) / (2 * (S - p) - 2));
        EXPECT_NEAR(left[static_cast<size_t>(l)], 0.2f * samples[static_cast<size_t>(l)] * static_cast<float>(w), 2e-6f) << l;
        EXPECT_EQ(left[static_cast<size_t>(l)], right[static_cast<size_t>(l)]) << l;
    }
    // Taps from 4096 on are cut, so the output is silent from there.
    for (size_t t = 4096; t < left.size(); ++t)
        ASSERT_NEAR(left[t], 0.0f, 1e-6f) << t;
}

TEST_F(NewAmpIRLoaderTest, ResampleSwitchReloadsTheFileConvertedFrom48To96kHz)
{
    std::vector<float> samples = noise(10000, 8);
    // The spike at 300 fixes the peak, so it keeps weight 1 both before and after conversion.
    samples[300] = 1.0f;
    NewAmpIRLoader module;
    activate(module, 96000.0f, writeIr(samples));

    // Played as it stands: the file's own samples, 8192 taps in the high regime.
    auto out = impulseResponse(module, 8192 + 64);
    // The peak's weight is 1, so its tap comes out as 0.2 exactly.
    EXPECT_NEAR(out[300], 0.2f, 1e-6f);
    const double w8000 = 0.54 - 0.46 * std::cos(2.0 * 3.14159265358979323846 * (8000 + 8192 - 600 - 1) / (2 * (8192 - 300) - 2));
    EXPECT_NEAR(out[8000], 0.2f * samples[8000] * static_cast<float>(w8000), 2e-6f);

    // Converted: 20000 taps at 96 kHz, of which 8192 are kept, windowed around their peak.
    module.setParameter(0, 1.0f);
    // Switching resampling on reloads the file. The expected response is built with the same
    // resampler and window, with no second channel given to the window.
    module.updateParameter(0);
    const std::vector<double> source(samples.begin(), samples.end());
    ImpulseResponseResampler resampler(source.data(), 10000, 48000, 96000);
    // 10000 samples converted to twice the rate give 20000.
    ASSERT_EQ(resampler.getOutputLength(), 20000);
    const double* converted = resampler.process();
    std::vector<float> expected(converted, converted + 8192);
    UserImpulseResponse::applyPeakWindow(expected.data(), nullptr, 8192);

    std::vector<float> silence(16384, 0.0f);
    processMono(module, silence);  // the previous response's products leave the convolvers
    out = impulseResponse(module, 8192 + 64);
    for (int t = 0; t < 8192; ++t)
        ASSERT_NEAR(out[static_cast<size_t>(t)], 0.2f * expected[static_cast<size_t>(t)], 2e-6f) << t;
    for (size_t t = 8192; t < out.size(); ++t)
        ASSERT_NEAR(out[t], 0.0f, 2e-6f) << t;
}

TEST_F(NewAmpIRLoaderTest, StereoFileKeepsItsTwoResponsesAndTheirCommonPeak)
{
    // Left taps at 5 (the peak, over both channels) and 40; right at 7.
    std::vector<float> samples(2 * 100, 0.0f);
    // Index 2*k is the left sample of frame k and 2*k+1 its right. The peak p = 5 comes from the
    // left's 1.0, which is larger than the right's 0.8, and it shapes both channels.
    samples[2 * 5] = 1.0f;
    samples[2 * 40] = 0.5f;
    samples[2 * 7 + 1] = -0.8f;
    NewAmpIRLoader module;
    activate(module, 44100.0f, writeIr(samples, 2));
    EXPECT_EQ(module.getNumIrChannels(), 2);

    std::vector<float> left(128, 0.0f), right(128, 0.0f);
    left[0] = right[0] = 1.0f;
    processStereo(module, left, right);
    // Here S = 100 and p = 5, so w(5) = 1 and left[5] is exactly 0.2. The right tap at 7 is
    // windowed around the left channel's peak.
    auto w = [](int l) {
        return static_cast<float>(0.54 - 0.46 * std::cos(2.0 * 3.14159265358979323846 * (l + 100 - 10 - 1) / (2 * (100 - 5) - 2)));
    };
    EXPECT_FLOAT_EQ(left[5], 0.2f);
    EXPECT_FLOAT_EQ(left[40], 0.2f * 0.5f * w(40));
    EXPECT_FLOAT_EQ(right[7], 0.2f * -0.8f * w(7));
    // Each channel is convolved only with its own response, so neither tap appears on the other
    // side.
    EXPECT_EQ(right[5], 0.0f);
    EXPECT_EQ(left[7], 0.0f);
}

TEST_F(NewAmpIRLoaderTest, PeakOnTheLastSampleStagesTheResponseNotNaN)
{
    // In both files the largest sample is the last, p = S - 1, where the window's denominator 2(S
    // - p) - 2 would be zero. The response must be staged unwindowed, so each output is 0.2 times
    // the file's sample.
    for (const auto& samples : { std::vector<float> { 0.5f }, std::vector<float> { 0.1f, 0.2f, 0.9f } })
    {
        NewAmpIRLoader module;
        activate(module, 48000.0f, writeIr(samples));
        const auto out = impulseResponse(module, 256);
        for (size_t t = 0; t < out.size(); ++t)
        {
            ASSERT_TRUE(std::isfinite(out[t])) << t;
            const float expected = t < samples.size() ? 0.2f * samples[t] : 0.0f;
            ASSERT_NEAR(out[t], expected, 1e-7f) << t;
        }
    }
}

TEST_F(NewAmpIRLoaderTest, RefusedFileStagesSilenceWhileOn)
{
    Format f;
    f.bits = 8;
    // An 8-bit file: the module still goes active but stages silence, so every output sample must
    // be zero.
    const std::string path = folder.write("eight.wav", wav(f, Bytes(100, 0x40)));
    NewAmpIRLoader module;
    activate(module, 48000.0f, path);
    EXPECT_EQ(module.getFadeState(), active);
    const auto out = processMono(module, noise(1024, 4));
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

TEST_F(NewAmpIRLoaderTest, FilesWithHugeOrNonFiniteSamplesAreRefusedAndTheOutputStaysFinite)
{
    std::vector<float> loudStart = noise(3000, 9);
    loudStart[0] = 1e30f;
    std::vector<float> damaged = noise(3000, 11);
    damaged[200] = std::nanf("");
    struct Case
    {
        const char* name;
        std::string path;
        bool resample;
    };
    // A huge first sample, a NaN, and two near-maximum floats passed through resampling. The
    // editor's check must refuse each file, and each must give zero output.
    const std::vector<Case> cases {
        { "first sample 1e30", writeIr(loudStart), false },
        { "a NaN sample", writeIr(damaged), false },
        { "two samples of 3.4e38 at 3 kHz, resampled", writeIr({ 3.4e38f, 3.4e38f }, 1, 3000), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewAmpIRLoader module;
        activate(module, 48000.0f, c.path, c.resample);
        EXPECT_FALSE(module.acceptsFile(juce::String::fromUTF8(c.path.c_str())));
        const auto out = impulseResponse(module, 5000);
        for (float v : out)
            ASSERT_EQ(v, 0.0f);
    }
    // A real response at the same rate, with the same settings, is accepted and sounds.
    const std::string real = writeIr(noise(3000, 10), 1, 3000);
    NewAmpIRLoader module;
    activate(module, 48000.0f, real, true);
    EXPECT_TRUE(module.acceptsFile(juce::String::fromUTF8(real.c_str())));
    const auto out = impulseResponse(module, 5000);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float v) { return v != 0.0f; }));
}

TEST_F(NewAmpIRLoaderTest, ClearingThePathFadesOutWithTheOldResponseThenPassesBitExact)
{
    const std::string path = writeIr(taps(300, { { 10, 1.0f }, { 250, -0.5f } }));
    NewAmpIRLoader module, reference;
    activate(module, 48000.0f, path);
    // The reference keeps the response and sees the same input, so its output is the wet signal
    // the fade must start from.
    activate(reference, 48000.0f, path);

    std::vector<float> warm = noise(256, 5);
    processMono(reference, warm);
    processMono(module, warm);

    // Switched off from the next sample the module plays.
    module.setTextParameter(0, "");
    module.applyTextParameter(0);

    const int fadeLength = 2048;
    const std::vector<float> input = noise(fadeLength + 512, 6);
    const std::vector<float> wet = processMono(reference, input);
    const std::vector<float> out = processMono(module, input);

    // The expected gains mirror a linear crossfade over 2048 samples in steps of 1/2048, which
    // float sums exactly. At i = 1024 dry and wet are both 0.5, and from i = 2048 dry is 1 and wet
    // 0. ASSERT_EQ makes the module's arithmetic match bit for bit.
    float dryGain = 0.0f, wetGain = 1.0f;
    const float step = 1.0f / fadeLength;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const float expected = input[i] * dryGain + wet[i] * wetGain;
        ASSERT_EQ(out[i], expected) << i;
        if (dryGain < 1.0f)
        {
            dryGain += step;
            wetGain -= step;
        }
        else
        {
            dryGain = 1.0f;
            wetGain = 0.0f;
        }
    }
    // After the fade the module is bypassed and passes input unchanged.
    EXPECT_EQ(module.getFadeState(), bypassed);
    const std::vector<float> after = noise(512, 7);
    EXPECT_EQ(processMono(module, after), after);
}

TEST_F(NewAmpIRLoaderTest, NewPathWhileOnSwapsTheResponseWithoutAFade)
{
    NewAmpIRLoader module;
    activate(module, 48000.0f, writeIr(taps(64, { { 10, 1.0f } })));
    EXPECT_NEAR(impulseResponse(module, 64)[10], 0.2f, 1e-7f);

    module.setTextParameter(0, juce::String::fromUTF8(writeIr(taps(64, { { 20, 1.0f } })).c_str()));
    module.applyTextParameter(0);

    // Heard 50 ms after the block that brought it; the old response rings out meanwhile.
    std::vector<float> silence(2400 + 64, 0.0f);
    // 2400 samples are 50 ms at 48 kHz. The extra 64 let the block holding the due point play, so
    // the next impulse meets the new tap at 20 and none at 10.
    processMono(module, silence);
    EXPECT_EQ(module.getFadeState(), active);
    const auto out = impulseResponse(module, 64);
    EXPECT_EQ(out[10], 0.0f);
    EXPECT_NEAR(out[20], 0.2f, 1e-7f);
}

TEST_F(NewAmpIRLoaderTest, PathsOf260CharactersOrMoreAreRefusedAndKeepTheModuleOff)
{
    struct Case
    {
        const char* name;
        std::string path;
        bool accepted;
    };
    // Builds a slash followed by count - 1 copies, so the path has count characters. With two-byte
    // characters, 130 of them take 1 + 129 * 2 = 259 bytes.
    const auto repeated = [](const std::string& character, int count) {
        std::string s = "/";
        for (int i = 1; i < count; ++i)
            s += character;
        return s;
    };
    // The limit counts characters, not bytes: 259 four-byte characters (1033 bytes) are accepted,
    // while 260 two-byte ones are refused.
    const std::vector<Case> cases {
        { "259 ASCII characters", repeated("a", 259), true },
        { "260 ASCII characters", repeated("a", 260), false },
        { "130 characters in 259 bytes", repeated("\xC3\xA9", 130), true },
        { "259 characters of two bytes", repeated("\xC3\xA9", 259), true },
        { "259 characters of four bytes", repeated("\xF0\x9F\x8E\xB8", 259), true },
        { "260 characters of two bytes", repeated("\xC3\xA9", 260), false },
    };
    for (const auto& c : cases)
    {
        NewAmpIRLoader module;
        activate(module, 48000.0f, c.path);
        const juce::String stored = module.getTextParameter(0);
        // A refused path is not stored, and the module stays off and bypassed.
        EXPECT_EQ(stored.toStdString(), c.accepted ? c.path : std::string()) << c.name;
        EXPECT_EQ(module.isOn(), c.accepted) << c.name;
        EXPECT_EQ(module.getFadeState(), c.accepted ? active : bypassed) << c.name;
    }
}

TEST_F(NewAmpIRLoaderTest, ReadsAFileNamedInUtf8)
{
    // Two stereo frames, so the module reports two channels once the UTF-8 name has been opened.
    const std::string path = folder.write("R\xC3\xA4um \xE2\x80\x94 links.wav", floatWav({ 1.0f, 0.0f, 0.0f, 0.5f }, 2, 48000));
    NewAmpIRLoader module;
    activate(module, 48000.0f, path);
    EXPECT_EQ(module.getTextParameter(0), juce::String::fromUTF8(path.c_str()));
    EXPECT_EQ(module.getNumIrChannels(), 2);
}

TEST_F(NewAmpIRLoaderTest, ALoadIsHeardExactlyFiftyMillisecondsAfterTheRunThatNotesIt)
{
    // A stereo response is replaced by a mono one when the host switches resampling on with the
    // block at 640; due 2400 samples later, at 3040. Without a worker the audio thread loads it
    // there; with one, whose pace is not known yet, it waits there for the worker if it must.
    // Every sample before the point is played with the old response, every one from it with
    // the new (the first 64 taps are convolved directly, so exactly).
    constexpr int changeAt = 640;
    // Due is 3040, a multiple of 64, so it falls on a block start. Length adds two blocks so the
    // 64 samples after each impulse fit.
    constexpr int due = changeAt + 2400;
    constexpr int length = due + 128;
    const std::string stereo = writeIr(taps(128, { { 6, 1.0f }, { 7, -0.5f }, { 20, 0.3f } }), 2);
    const std::string mono = writeIr(taps(64, { { 5, 1.0f }, { 30, -0.7f } }), 1);
    // Renders one run and returns left followed by right. The mono path is stored before the loop
    // but not applied; the host thread's resample switch at 640 is what starts the load.
    auto render = [&](const std::string& path, bool resample, bool change, bool withWorker, int impulseAt) {
        BackgroundWorker worker;
        NewAmpIRLoader module;
        if (withWorker)
            module.attachWorker(worker);
        activate(module, 48000.0f, path, resample);
        if (change)
            module.setTextParameter(0, juce::String::fromUTF8(mono.c_str()));
        std::vector<float> left(static_cast<size_t>(length), 0.0f), right(left);
        left[static_cast<size_t>(impulseAt)] = right[static_cast<size_t>(impulseAt)] = 1.0f;
        for (int start = 0; start < length; start += 64)
        {
            if (change && start == changeAt)
            {
                std::thread host([&] {
                    module.setParameter(0, 1.0f);
                    module.updateParameter(0);
                });
                host.join();
            }
            // The block starting at 2976 is the last one before due, so the old stereo response
            // must still be in place.
            if (change && start == due - 64)
                EXPECT_EQ(module.getNumIrChannels(), 2);
            module.processStereo(left.data() + start, right.data() + start, std::min(64, length - start));
        }
        if (change)
        {
            EXPECT_EQ(module.getNumIrChannels(), 1);
            EXPECT_FALSE(module.isLoadPending());
        }
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    // Impulses 25 and 1 samples before due, and at due itself, so their first 64 output samples
    // either straddle the switch or lie wholly after it.
    for (int impulseAt : { due - 25, due - 1, due })
    {
        // The references are the old response alone and the new one as a module would play it from
        // activation.
        const auto oldResponse = render(stereo, false, false, false, impulseAt);
        const auto newResponse = render(mono, true, false, false, impulseAt);
        for (bool withWorker : { false, true })
        {
            const auto out = render(stereo, false, true, withWorker, impulseAt);
            for (int channel = 0; channel < 2; ++channel)
                for (int t = impulseAt; t < std::min(impulseAt + 64, length); ++t)
                {
                    const size_t i = static_cast<size_t>(channel * length + t);
                    ASSERT_EQ(out[i], (t < due ? oldResponse : newResponse)[i])
                        << "impulse at " << impulseAt << ", worker " << withWorker << ", channel " << channel << ", sample " << t;
                }
        }
    }
}

TEST_F(NewAmpIRLoaderTest, TheEditorsFileCheckIsSafeWhileAHostThreadActivates)
{
    // The check reads the rate and length an activation writes; ThreadSanitizer runs this.
    const std::string path = writeIr(noise(3000, 3), 1, 48000);
    NewAmpIRLoader module;
    activate(module, 48000.0f, path, true);
    std::atomic<bool> done { false };
    // The host re-activates 40 times, alternating between 48 and 44.1 kHz, while this thread
    // checks the file.
    std::thread host([&] {
        for (int i = 0; i < 40; ++i)
            activate(module, (i % 2) != 0 ? 44100.0f : 48000.0f, path, true);
        done = true;
    });
    int checks = 0;
    // checks == 0 keeps at least one check even if the host finishes first.
    while (!done || checks == 0)
    {
        EXPECT_TRUE(module.acceptsFile(juce::String::fromUTF8(path.c_str())));
        ++checks;
    }
    host.join();
}

TEST_F(NewAmpIRLoaderTest, PathChangesWhileAudioRunsEndWithTheLastResponse)
{
    const std::string first = writeIr(taps(2000, { { 7, 1.0f } }), 1);
    const std::string second = writeIr(taps(701, { { 3, 0.5f }, { 700, 1.0f } }), 1);  // peak last: unwindowed
    NewAmpIRLoader module;
    activate(module, 48000.0f, first);

    std::atomic<bool> running { true };
    // The audio thread plays on while this thread changes the path 201 times. Change 200 is even,
    // so the last path named is second.
    std::thread audio([&] {
        std::vector<float> left = noise(blockSize, 10), right = noise(blockSize, 11);
        while (running.load())
        {
            module.processStereo(left.data(), right.data(), blockSize);
            // After the first block the input becomes a small repeating ramp, so each block keeps
            // being convolved with whatever response is staged.
            for (int i = 0; i < blockSize; ++i)
                left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 0.01f * static_cast<float>(i % 7);
        }
    });
    for (int change = 0; change <= 200; ++change)
    {
        module.setTextParameter(0, juce::String::fromUTF8((change % 2 == 0 ? second : first).c_str()));
        module.applyTextParameter(0);
    }
    running.store(false);
    audio.join();

    EXPECT_EQ(module.getFadeState(), active);
    // Silence clears the noise products before the impulse. The output must then hold the last
    // file's taps, 0.1 at 3 and 0.2 at 700, and nothing at the first file's tap 7.
    std::vector<float> silence(4096, 0.0f);
    processMono(module, silence);
    const auto out = impulseResponse(module, 1024);
    EXPECT_NEAR(out[3], 0.2f * 0.5f, 1e-6f);
    EXPECT_NEAR(out[700], 0.2f, 1e-6f);
    EXPECT_NEAR(out[7], 0.0f, 1e-6f);
}

TEST_F(NewAmpIRLoaderTest, ActivationFromAHostThreadSoundsFromTheFirstBlock)
{
    // Hosts prepare from their own threads while a message thread exists; no block runs then,
    // so the file is read at once rather than left to the message thread's timer.
    juce::ScopedJuceInitialiser_GUI messageThread;
    const std::string path = writeIr(taps(64, { { 0, 1.0f } }));
    NewAmpIRLoader module;
    std::vector<float> response;
    std::thread host([&] {
        activate(module, 48000.0f, path);
        response = impulseResponse(module, 64);
    });
    host.join();
    // A tap of 1 at 0 gives 0.2 on the first sample of the first block.
    EXPECT_FLOAT_EQ(response[0], 0.2f);
}

TEST_F(NewAmpIRLoaderTest, HostThreadActivationsAndChangesEndWithTheResponseOfTheFinalSettings)
{
    // A host that builds, activates and automates the module from its own thread (paths, the
    // resample switch, now and then no path), processing between changes, while the message
    // thread runs the load timer and the editor applies the path again. Whatever interleaves,
    // the module ends playing the response of the last settings, bit for bit as a module given
    // only those.
    juce::ScopedJuceInitialiser_GUI messageThread;
    // Files at four rates, mono and stereo, plus an empty path, which turns the module off.
    const std::vector<std::string> paths {
        writeIr(taps(3000, { { 5, 1.0f }, { 900, -0.4f }, { 2999, 0.3f } }), 1, 48000),
        writeIr(taps(2 * 5000, { { 2, 1.0f }, { 7, -0.8f }, { 4001, 0.2f }, { 9999, 0.1f } }), 2, 44100),
        writeIr(taps(2 * 12000, { { 40, 0.9f }, { 1201, 0.5f }, { 20001, 0.25f } }), 2, 96000),
        writeIr(noise(6000, 5), 1, 32000),
        "",
    };
    struct Case
    {
        float lastRate;
        bool editorApplies;
    };
    // Each case pairs a final rate with whether the editor re-applies the path during the host's
    // work.
    for (const Case& c : { Case { 48000.0f, false }, Case { 96000.0f, false }, Case { 48000.0f, true }, Case { 96000.0f, true } })
    {
        const float lastRate = c.lastRate;
        const bool editorApplies = c.editorApplies;
        SCOPED_TRACE(testing::Message() << lastRate << " Hz, editor applies " << editorApplies);
        std::unique_ptr<NewAmpIRLoader> module;
        // Published for the editor lambda, which may run before or while the host builds the
        // module.
        std::atomic<NewAmpIRLoader*> built { nullptr };
        std::string lastPath;
        bool lastResample = false;
        size_t processedSinceActivation = 0;
        std::mutex editorTurn;
        bool editorDone = false;

        const bool settled = hostthread::runWhileDispatching(
            [&] {
                module = std::make_unique<NewAmpIRLoader>();
                built.store(module.get());
                // The seed depends on the case, so each case plays a different but repeatable
                // sequence.
                std::mt19937 random(static_cast<unsigned>(lastRate) + (editorApplies ? 1u : 0u));
                std::uniform_int_distribution<size_t> pick(0, paths.size() - 1);
                std::bernoulli_distribution coin(0.5);
                std::vector<float> left = noise(blockSize, 21), right = noise(blockSize, 22);
                const int rounds = 6;
                for (int round = 0; round < rounds; ++round)
                {
                    lastPath = paths[pick(random)];
                    lastResample = coin(random);
                    const bool lastRound = round == rounds - 1;
                    // Rounds before the last alternate 96 and 44.1 kHz. Only the last uses the
                    // case's rate, which the fresh module is also activated with.
                    activate(*module, lastRound ? lastRate : (round % 2 == 0 ? 96000.0f : 44100.0f), lastPath, lastResample);
                    // Reset at each activation, it counts the samples played since, so the fresh
                    // module can be brought to the same block position.
                    processedSinceActivation = 0;
                    for (int change = 0; change < 25; ++change)
                    {
                        // The last change always names a file, so that the end sounds.
                        if (change == 24 || coin(random))
                        {
                            // The modulo leaves out the last entry, the empty path: a pick of 4
                            // becomes 0.
                            lastPath = paths[change == 24 ? pick(random) % (paths.size() - 1) : pick(random)];
                            module->setTextParameter(0, juce::String::fromUTF8(lastPath.c_str()));
                            module->applyTextParameter(0);
                        }
                        else
                        {
                            lastResample = coin(random);
                            module->setParameter(0, lastResample ? 1.0f : 0.0f);
                            module->updateParameter(0);
                        }
                        module->processStereo(left.data(), right.data(), blockSize);
                        processedSinceActivation += blockSize;
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
                // The editor is done; the audio plays on until the last change is heard.
                {
                    // Under the lock, the flag and the editor's apply exclude each other, so once
                    // the flag is set no apply is in progress and none starts.
                    const std::lock_guard<std::mutex> lock(editorTurn);
                    editorDone = true;
                }
                // Plays until no load is pending, for at most 4000 blocks.
                for (int b = 0; b < 4000 && module->isLoadPending(); ++b)
                {
                    module->processStereo(left.data(), right.data(), blockSize);
                    processedSinceActivation += blockSize;
                }
            },
            [&] {
                const std::lock_guard<std::mutex> lock(editorTurn);
                // Re-applies the stored path only in cases with editorApplies, and only until the
                // host is done.
                if (auto* m = built.load(); m != nullptr && editorApplies && !editorDone)
                    m->applyTextParameter(0);
            },
            [&] { return module != nullptr && !module->isLoadPending(); });
        ASSERT_TRUE(settled) << "a load requested from the host thread never ran";

        NewAmpIRLoader fresh;
        // A module given only the final settings serves as the reference.
        activate(fresh, lastRate, lastPath, lastResample);
        EXPECT_EQ(module->getNumIrChannels(), fresh.getNumIrChannels());

        // What they play: the same position in the convolvers' blocks, the host's noise flushed
        // out (and any fade-in finished), then one impulse per channel.
        std::vector<float> alignLeft(processedSinceActivation, 0.0f), alignRight(processedSinceActivation, 0.0f);
        // Runs the fresh module through as many samples as the tested one played since its last
        // activation, so both sit at the same block position.
        processStereo(fresh, alignLeft, alignRight);
        std::vector<float> played[2];
        for (NewAmpIRLoader* m : { module.get(), &fresh })
        {
            std::vector<float> flushLeft(16384, 0.0f), flushRight(16384, 0.0f);
            processStereo(*m, flushLeft, flushRight);
            EXPECT_EQ(m->getFadeState(), active);
            std::vector<float> left(16384, 0.0f), right(16384, 0.0f);
            left[0] = 1.0f;
            right[3] = -1.0f;
            processStereo(*m, left, right);
            left.insert(left.end(), right.begin(), right.end());
            // Index 0 holds the tested module's output and index 1 the fresh one's.
            played[m == &fresh] = left;
        }
        EXPECT_EQ(played[0], played[1]);
        // A non-silent result rules out both modules being off.
        EXPECT_GT(*std::max_element(played[1].begin(), played[1].end()), 0.001f);
    }
}
