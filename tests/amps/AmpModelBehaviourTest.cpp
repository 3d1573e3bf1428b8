// Behaviour every amplifier model shares, on the stand-in stages and on the real FT, FS and FV:
// the fades, the channel crossfade and changes arriving from another thread while processing.
#include "AmpModelTestSupport.h"
#include "DspMath.h"
#include "FS.h"
#include "FT.h"
#include "FV.h"
#include "FakeAmpStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <type_traits>

using namespace AmpModelTestSupport;

namespace
{
template <class Model>
class AmpModelBehaviour : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce_;
    Model model_;
};

using Models = ::testing::Types<FakeAmpModel, FT, FS, FV>;
TYPED_TEST_SUITE(AmpModelBehaviour, Models);

bool bitEqual(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
}

TYPED_TEST(AmpModelBehaviour, SwitchingOffFadesToTheBitExactInputAndEndsOnFrame2049At44100)
{
    auto& model = this->model_;
    prepareModel(model, 44100.0f, 512);
    auto warm = sine(4096, 44100.0f);
    run(model, warm, 512);
    change(model, ampOnBypass, 0.0f);

    const auto input = sine(8192, 44100.0f, 0.1f, 50.0f, 4096);
    auto out = input;
    out.left.resize(2048);
    out.right.resize(2048);
    run(model, out, 512);
    // What the model passes: the same sine, as late as the model's delay.
    const auto passed = sine(8192, 44100.0f, 0.1f, 50.0f, 4096 - model.getDelay());
    EXPECT_EQ(model.getFadeState(), AmpFadeState::fadingOut);
    EXPECT_FALSE(bitEqual(out.left[2047], passed.left[2047]));
    float one[2] = { input.left[2048], input.right[2048] };
    model.processStereo(&one[0], &one[1], 1);
    EXPECT_TRUE(bitEqual(one[0], passed.left[2048]));
    EXPECT_EQ(model.getFadeState(), AmpFadeState::bypassed);

    // Bypassed blocks pass untouched but for the delay, no stage runs.
    auto again = sine(8192, 44100.0f, 0.1f, 50.0f, 4096 + 2049);
    run(model, again, 512);
    const auto late = sine(8192, 44100.0f, 0.1f, 50.0f, 4096 + 2049 - model.getDelay());
    EXPECT_EQ(again.left, late.left);
    EXPECT_EQ(again.right, late.right);
}

TYPED_TEST(AmpModelBehaviour, OversamplingChangeAt48kFadesToExactZerosReloadsAtTheTickAndFadesBackIn)
{
    auto& model = this->model_;
    constexpr float rate = 48000.0f;
    prepareModel(model, rate, 480);
    auto warm = sine(4800, rate, 0.1f, 200.0f);
    run(model, warm, 480);
    change(model, ampOversampling, 1.0f);
    EXPECT_EQ(model.getLoadedOversampling(Normal), 0); // nothing is reloaded yet

    auto out = sine(14400, rate, 0.1f, 200.0f, 4800);
    run(model, out, 480);
    EXPECT_EQ(model.getFadeLength(), 12000);
    EXPECT_EQ(model.getFadeState(), AmpFadeState::muted);
    EXPECT_GT(std::fabs(out.left[12000]) + std::fabs(out.right[12000]), 0.0f);
    for (size_t i = 12001; i < out.left.size(); ++i)
    {
        ASSERT_EQ(out.left[i], 0.0f) << i;
        ASSERT_EQ(out.right[i], 0.0f) << i;
    }

    // The worker re-initialises the parked model; it is heard from the tick at 14400 on.
    serve(model);
    EXPECT_EQ(model.getLoadedOversampling(Normal), 3);
    EXPECT_EQ(model.normalPowerAmp().getLoadedExponent(), 3);
    EXPECT_EQ(model.getLoadedOversampling(Vibrato), 0); // the other channel waits for its switch
    EXPECT_EQ(model.getFadeState(), AmpFadeState::fadingInFromSilence);
    EXPECT_TRUE(model.hasPendingWork());

    auto back = sine(14400, rate, 0.1f, 200.0f, 19200);
    run(model, back, 480);
    EXPECT_FALSE(model.hasPendingWork());
    EXPECT_EQ(back.left[0], 0.0f);
    auto energy = [&](size_t from, size_t to) {
        double e = 0.0;
        for (size_t i = from; i < to; ++i)
            e += back.left[i] * back.left[i];
        return e;
    };
    EXPECT_GT(energy(0, 1200), 0.0);
    EXPECT_LT(energy(0, 1200), energy(10800, 12000));
    EXPECT_EQ(model.getFadeState(), AmpFadeState::active);
}

// The input an on/off fade blends with is as late as the stages' output, also at a factor
// below the highest, whose input the model delays by what its filters lack: the fade is the
// weighted sum of a model left on and one left off, with no comb between the two.
TYPED_TEST(AmpModelBehaviour, SwitchingOffBlendsTheStagesWithTheInputAsLateAsThem)
{
    auto& model = this->model_;
    constexpr float rate = 44100.0f;
    constexpr int block = 256;
    constexpr float twoX = 1.0f / 3.0f;
    TypeParam onRef, offRef;
    prepareModel(model, rate, block, 0.0f, twoX, true);
    prepareModel(onRef, rate, block, 0.0f, twoX, true);
    prepareModel(offRef, rate, block, 0.0f, twoX, false);
    ASSERT_GT(model.getDelay(), 0);
    for (AmpModelBase* m : { static_cast<AmpModelBase*>(&model), static_cast<AmpModelBase*>(&onRef),
                             static_cast<AmpModelBase*>(&offRef) })
    {
        auto lead = sine(1024, rate, 0.1f, 200.0f);
        run(*m, lead, block);
    }

    change(model, ampOnBypass, 0.0f);
    const auto x = sine(3072, rate, 0.1f, 200.0f, 1024);
    auto m = x, on = x, off = x;
    run(model, m, block);
    run(onRef, on, block);
    run(offRef, off, block);
    // The fade at 44100 Hz runs over 2048 frames.
    for (size_t i = 0; i < x.left.size(); ++i)
    {
        const float wet = std::max(0.0f, 1.0f - static_cast<float>(i) / 2048.0f);
        ASSERT_NEAR(m.left[i], off.left[i] * (1.0f - wet) + on.left[i] * wet, 1e-6f) << i;
        ASSERT_NEAR(m.right[i], off.right[i] * (1.0f - wet) + on.right[i] * wet, 1e-6f) << i;
    }
    EXPECT_EQ(model.getFadeState(), AmpFadeState::bypassed);
}

TYPED_TEST(AmpModelBehaviour, ChannelCrossfadeIsTheWeightedSumOfTwoReferenceModels)
{
    auto& model = this->model_;
    constexpr float rate = 44100.0f;
    constexpr int block = 256;
    TypeParam normalRef, vibratoRef;
    prepareModel(model, rate, block, 0.0f);
    prepareModel(normalRef, rate, block, 0.0f);
    auto lead = sine(2048, rate);
    auto leadCopy = lead;
    run(model, lead, block);
    run(normalRef, leadCopy, block);

    change(model, ampChannel, 1.0f);
    // The old channel plays on until the switch is due; ending in silence, so that the incoming
    // channel's delayed input holds what a fresh reference's does.
    auto wait = sine(model.channelSwitchDelay(), rate, 0.1f, 50.0f, 2048);
    for (size_t i = wait.left.size() - 64; i < wait.left.size(); ++i)
        wait.left[i] = wait.right[i] = 0.0f;
    auto waitCopy = wait;
    run(model, wait, block);
    run(normalRef, waitCopy, block);
    ASSERT_EQ(wait.left, waitCopy.left);
    ASSERT_FALSE(model.isCrossfading());
    prepareModel(vibratoRef, rate, block, 1.0f); // the incoming channel starts from the same fresh state

    auto x = sine(4096, rate, 0.1f, 50.0f, 2048 + model.channelSwitchDelay());
    auto n = x, v = x, m = x;
    run(model, m, block);
    run(normalRef, n, block);
    run(vibratoRef, v, block);
    float a = 1.0f, b = 0.0f;
    const float step = 1.0f / 2048.0f;
    for (size_t i = 0; i < x.left.size(); ++i)
    {
        ASSERT_EQ(m.left[i], n.left[i] * a + v.left[i] * b) << i;
        ASSERT_EQ(m.right[i], n.right[i] * a + v.right[i] * b) << i;
        if (a > 0.0f)
        {
            a -= step;
            b += step;
            if (a < 0.0f)
            {
                a = 0.0f;
                b = 1.0f;
            }
        }
        else
        {
            a = 0.0f;
            b = 1.0f;
        }
    }
    EXPECT_FALSE(model.isCrossfading());
    EXPECT_EQ(model.getActiveChannel(), Vibrato);
}

TYPED_TEST(AmpModelBehaviour, RapidChangesFromAnotherThreadWhileProcessingNeverClickAndEndAsRequested)
{
    auto& model = this->model_;
    constexpr float rate = 48000.0f;
    constexpr int block = 128;
    prepareModel(model, rate, block);

    // The largest step the steady signal itself makes through either channel.
    float steady = 0.0f;
    for (float ch : { 0.0f, 1.0f })
        for (int exponent = 0; exponent < 4; ++exponent)
        {
            TypeParam ref;
            prepareModel(ref, rate, block, ch, static_cast<float>(exponent) / 3.0f);
            auto s = sine(24000, rate);
            run(ref, s, block);
            steady = std::max(steady, maxStep(s.left));
        }

    std::atomic<bool> stop { false };
    std::atomic<float> worstStep { 0.0f };
    std::thread audio([&] {
        int offset = 0;
        float last = 0.0f;
        bool first = true;
        while (!stop.load())
        {
            auto s = sine(block, rate, 0.1f, 50.0f, offset);
            offset += block;
            model.processStereo(s.left.data(), s.right.data(), block);
            for (float y : s.left)
            {
                if (!first)
                    worstStep.store(std::max(worstStep.load(), std::fabs(y - last)));
                last = y;
                first = false;
            }
        }
    });
    float finalChannel = 0.0f, finalOversampling = 0.0f;
    std::atomic<bool> hostDone { false };
    std::thread host([&] {
        for (int i = 0; i < 300; ++i)
        {
            finalChannel = static_cast<float>(i % 2);
            change(model, ampChannel, finalChannel);
            if (i % 7 == 0)
            {
                finalOversampling = static_cast<float>((i / 7) % 4) / 3.0f;
                change(model, ampOversampling, finalOversampling);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        hostDone.store(true);
    });
    // This thread does the deferred work, as the worker does, while the host thread changes
    // values.
    while (!hostDone.load())
    {
        serve(model);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    host.join();
    for (int i = 0; i < 1000 && (model.hasPendingWork() || model.isCrossfading()); ++i)
    {
        serve(model);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop.store(true);
    audio.join();

    const int channel = roundToNearestInt(finalChannel);
    EXPECT_FALSE(model.hasPendingWork());
    EXPECT_EQ(model.getCurrentChannel(), channel);
    EXPECT_EQ(model.getActiveChannel(), channel);
    EXPECT_EQ(model.getLoadedOversampling(channel), roundToNearestInt(3.0f * finalOversampling));
    if constexpr (std::is_same_v<TypeParam, FakeAmpModel>)
    {
        EXPECT_EQ(model.overlaps(), 0);
    }
    EXPECT_LE(worstStep.load(), steady + 0.001f); // no step above -60 dBFS beyond the signal's own
}

TYPED_TEST(AmpModelBehaviour, TheLastChannelAHostAsksForWinsWhileTheAudioPlays)
{
    auto& model = this->model_;
    constexpr float rate = 48000.0f;
    constexpr int block = 256;
    prepareModel(model, rate, block);

    // Each round the host repeats the current channel many times while the audio plays, then
    // asks for the other one; the last request is what plays once the switch has landed.
    int channel = 0;
    int offset = 0;
    for (int round = 0; round < 100; ++round)
    {
        const int target = 1 - channel;
        std::atomic<bool> hostDone { false };
        std::thread host([&] {
            for (int i = 0; i < 20; ++i)
                change(model, ampChannel, static_cast<float>(channel));
            change(model, ampChannel, static_cast<float>(target));
            hostDone.store(true);
        });
        while (!hostDone.load())
        {
            auto s = sine(block, rate, 0.1f, 50.0f, offset);
            offset += block;
            model.processStereo(s.left.data(), s.right.data(), block);
        }
        host.join();
        for (int b = 0; b < 100 && (model.hasPendingWork() || model.isCrossfading()); ++b)
        {
            auto s = sine(block, rate, 0.1f, 50.0f, offset);
            offset += block;
            model.processStereo(s.left.data(), s.right.data(), block);
        }
        ASSERT_EQ(model.getCurrentChannel(), target) << "round " << round;
        ASSERT_EQ(model.getActiveChannel(), target) << "round " << round;
        channel = target;
    }
}

TYPED_TEST(AmpModelBehaviour, MonoBlocksMatchTheLeftOfStereoThroughEveryFade)
{
    auto& model = this->model_;
    TypeParam mono;
    constexpr float rate = 44100.0f;
    constexpr int block = 300;
    prepareModel(model, rate, block);
    prepareModel(mono, rate, block);
    int offset = 0;
    auto step = [&](int numBlocks) {
        for (int b = 0; b < numBlocks; ++b)
        {
            auto s = sine(block, rate, 0.1f, 110.0f, offset);
            s.right = s.left;
            auto m = s.left;
            offset += block;
            model.processStereo(s.left.data(), s.right.data(), block);
            mono.processMono(m.data(), block);
            ASSERT_EQ(m, s.left) << "block at " << offset;
        }
    };
    auto both = [&](int index, float value) {
        change(model, index, value);
        change(mono, index, value);
    };
    step(4);
    both(ampChannel, 1.0f); // crossfade
    step(10);
    both(ampOnBypass, 0.0f); // fade out
    step(10);
    both(ampOnBypass, 1.0f); // fade in
    step(10);
    both(ampOversampling, 1.0f / 3.0f); // fade to silence, reload at the tick, fade in
    step(90);
    EXPECT_EQ(mono.getFadeState(), AmpFadeState::active);
}

namespace
{
template <class Model>
class ToneChangesFromThreads : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce_;
    Model model_;
};

using RealModels = ::testing::Types<FT, FS, FV>;
TYPED_TEST_SUITE(ToneChangesFromThreads, RealModels);

struct ToneSetting
{
    float low, mid, high, volume;
};

// Whether the pre amplifier's tone stack runs exactly the design a fresh stack makes of the
// setting at the same rate.
template <class PreAmp>
testing::AssertionResult playsTheDesignOf(const PreAmp& pre, const ToneSetting& t)
{
    const auto& played = pre.toneStack();
    std::decay_t<decltype(played)> fresh;
    fresh.setSampleRate(played.getSampleRate());
    fresh.setLow(t.low);
    fresh.setMid(t.mid);
    fresh.setHigh(t.high);
    fresh.setVolume(t.volume);
    fresh.refresh();
    for (int k = 0; k < fresh.numCoefficients; ++k)
        if (played.getCurrentCoefficients()[k] != fresh.getCurrentCoefficients()[k])
            return testing::AssertionFailure() << "coefficient " << k << ": " << played.getCurrentCoefficients()[k]
                                               << " instead of " << fresh.getCurrentCoefficients()[k];
    return testing::AssertionSuccess();
}
}

TYPED_TEST(ToneChangesFromThreads, EditorAndHostChangingToneWhileChannelsSwitchLeaveThePlayingChannelOnTheFinalSetting)
{
    auto& model = this->model_;
    constexpr float rate = 44100.0f;
    constexpr int block = 256;
    prepareModel(model, rate, block);

    std::atomic<bool> stop { false };
    std::thread audio([&] {
        for (int offset = 0; !stop.load(); offset += block)
        {
            auto s = sine(block, rate, 0.1f, 110.0f, offset);
            model.processStereo(s.left.data(), s.right.data(), block);
        }
    });
    constexpr int rounds = 200;
    auto lowAt = [](int i) { return static_cast<float>(i % 37) / 36.0f; };
    auto highAt = [](int i) { return static_cast<float>(i % 23) / 22.0f; };
    auto midAt = [](int i) { return static_cast<float>(i % 29) / 28.0f; };
    auto volumeAt = [](int i) { return 0.1f + static_cast<float>(i % 17) / 20.0f; };
    std::thread host([&] {
        for (int i = 0; i < rounds; ++i)
        {
            change(model, ampLow, lowAt(i));
            change(model, ampHigh, highAt(i));
        }
    });
    // This thread is the message thread: the editor's changes and channel switches, and the
    // deferred work.
    for (int i = 0; i < rounds; ++i)
    {
        change(model, ampMid, midAt(i));
        change(model, ampVolume, volumeAt(i));
        if (i % 25 == 0)
            change(model, ampChannel, static_cast<float>((i / 25) % 2));
        serve(model);
    }
    host.join();
    for (int i = 0; i < 1000 && (model.hasPendingWork() || model.isCrossfading()); ++i)
    {
        serve(model);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(true);
    audio.join();
    ASSERT_FALSE(model.hasPendingWork());
    ASSERT_FALSE(model.isCrossfading());

    // Long enough for the last design to be taken up and its ramp to end.
    auto rest = sine(4 * rampLengthForRate(rate), rate);
    run(model, rest, block);
    const ToneSetting last { lowAt(rounds - 1), midAt(rounds - 1), highAt(rounds - 1), volumeAt(rounds - 1) };
    if (model.getCurrentChannel() == Normal)
        EXPECT_TRUE(playsTheDesignOf(model.normalPreAmp(), last));
    else
        EXPECT_TRUE(playsTheDesignOf(model.vibratoPreAmp(), last));
}

namespace
{
template <class Model>
class OversamplingRoundTrips : public ::testing::Test
{
};
TYPED_TEST_SUITE(OversamplingRoundTrips, RealModels);

// The loudness of a model's output over the last n samples of a guitar-like tone.
template <class Model>
double rmsAfter(Model& model, int numSamples, int& offset)
{
    auto s = sine(numSamples, 48000.0f, 0.3f, 110.0f, offset);
    offset += numSamples;
    run(model, s, 480);
    double sum = 0.0;
    for (size_t i = s.left.size() / 2; i < s.left.size(); ++i)
        sum += static_cast<double>(s.left[i]) * s.left[i];
    return std::sqrt(sum / static_cast<double>(s.left.size() / 2));
}
}

TYPED_TEST(OversamplingRoundTrips, EveryFactorPlaysAgainAfterAnyOtherInAnyOrder)
{
    // The processor's default tone with the bright switch on. Going back to a higher factor
    // once left a channel silent for good: its tone stack ramped from a design of another rate.
    const float bright = 1.0f, low = 0.556f, mid = 0.18f, high = 0.576f, volume = 0.676f;
    auto setUp = [&](TypeParam& model, int exponent) {
        model.setMaxBlockSize(480);
        model.setSampleRate(48000.0f);
        model.initialise();
        for (auto [index, value] : { std::pair<int, float> { ampLow, low }, { ampMid, mid }, { ampHigh, high },
                                     { ampVolume, volume }, { ampBrightOn, bright } })
            model.setParameter(index, value);
        model.setParameter(ampOversampling, static_cast<float>(exponent) / 3.0f);
        model.prepare();
    };
    const int sequences[][5] = { { 0, 3, 0, 3, 0 }, { 0, 2, 0, 2, 0 }, { 3, 0, 3, 0, 3 }, { 0, 1, 2, 3, 2 } };
    for (const auto& sequence : sequences)
    {
        TypeParam model;
        setUp(model, sequence[0]);
        int offset = 0;
        rmsAfter(model, 24000, offset);
        for (int step = 1; step < 5; ++step)
        {
            const int exponent = sequence[step];
            change(model, ampOversampling, static_cast<float>(exponent) / 3.0f);
            // A quarter second down, up to 100 ms parked, a quarter second up, then a while.
            const double played = rmsAfter(model, 48000, offset);
            TypeParam fresh;
            setUp(fresh, exponent);
            int freshOffset = offset - 48000;
            rmsAfter(fresh, 24000, freshOffset);
            freshOffset = offset - 48000 + 24000;
            const double expected = rmsAfter(fresh, 24000, freshOffset);
            ASSERT_GT(expected, 0.01);
            EXPECT_NEAR(20.0 * std::log10(played / expected), 0.0, 1.0)
                << "step " << step << " to exponent " << exponent;
            EXPECT_EQ(model.getLoadedOversampling(model.getCurrentChannel()), exponent);
        }
    }
}
