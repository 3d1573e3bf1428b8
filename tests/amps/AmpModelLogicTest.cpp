// The model's fades, crossfade and re-initialisation, on stand-in stages whose outputs and
// re-initialisations are easy to follow.
#include "AmpModelTestSupport.h"
#include "DspMath.h"
#include "FakeAmpStage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace AmpModelTestSupport;

namespace
{
class AmpModelLogic : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce_;
    FakeAmpModel model_;
};

bool bitEqual(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
}

TEST_F(AmpModelLogic, ParameterTableHasTheTenNamesAndDefaults)
{
    struct Row
    {
        int index;
        const char* name;
        float def;
    };
    const Row rows[] = { { 0, "onBypass", 1.0f }, { 1, "channel", 0.0f },  { 2, "low", 0.5f },   { 3, "mid", 0.5f },
                         { 4, "high", 0.5f },     { 5, "volume", 0.5f },   { 6, "brightOn", 0.0f }, { 7, "bias", 0.0f },
                         { 8, "sag", 0.0f },      { 9, "oversampling", 0.0f } };
    EXPECT_EQ(model_.getNumParameters(), 10);
    for (const Row& r : rows)
    {
        EXPECT_STREQ(model_.getParameterName(r.index), r.name);
        EXPECT_EQ(model_.getParameterDefault(r.index), r.def);
        EXPECT_EQ(model_.getParameter(r.index), r.def) << r.name; // the constructor stored the defaults
    }
    for (int bad : { -1, 10 })
    {
        EXPECT_STREQ(model_.getParameterName(bad), "");
        EXPECT_EQ(model_.getParameterDefault(bad), 0.0f);
        model_.setParameter(bad, 0.7f);
        EXPECT_EQ(model_.getParameter(bad), 0.0f);
    }
}

TEST_F(AmpModelLogic, ControlsReachBothStagesOfTheirKind)
{
    model_.setParameter(ampLow, 0.3f);
    model_.setParameter(ampBrightOn, 1.0f);
    model_.setParameter(ampBias, 0.6f);
    EXPECT_EQ(model_.normalPreAmp().low(), 0.3f);
    EXPECT_EQ(model_.vibratoPreAmp().low(), 0.3f);
    EXPECT_TRUE(model_.vibratoPreAmp().bright());
    EXPECT_EQ(model_.normalPowerAmp().bias(), 0.6f);
    EXPECT_EQ(model_.vibratoPowerAmp().bias(), 0.6f);
}

TEST_F(AmpModelLogic, ToneChangeRefreshesOnlyTheCurrentChannel)
{
    prepareModel(model_, 44100.0f, 256, 1.0f);
    change(model_, ampMid, 0.9f);
    EXPECT_EQ(model_.vibratoPreAmp().toneRefreshes(), 1);
    EXPECT_EQ(model_.normalPreAmp().toneRefreshes(), 0);
}

TEST_F(AmpModelLogic, WarmUpLengthIsComputedInSinglePrecision)
{
    const std::pair<float, int> cases[] = { { 44100.0f, 15435 }, { 48000.0f, 16800 }, { 96000.0f, 33600 } };
    for (auto [rate, count] : cases)
    {
        FakeAmpModel m;
        const long before = m.normalPreAmp().warmUpSamples();
        prepareModel(m, rate, 64);
        EXPECT_EQ(m.warmUpLength(), count);
        EXPECT_EQ(m.normalPreAmp().warmUpSamples() - before, count);
        EXPECT_EQ(m.vibratoPreAmp().warmUpSamples(), 0); // only the requested channel is warmed up
    }
}

TEST_F(AmpModelLogic, AfterPrepareTheFirstBlockIsProcessedOrPassedAsTheSwitchSays)
{
    prepareModel(model_, 44100.0f, 64, 0.0f, 0.0f, true);
    auto in = constant(64, 0.5f);
    run(model_, in, 64);
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::active);
    EXPECT_NE(in.left[0], 0.5f);

    FakeAmpModel off;
    prepareModel(off, 44100.0f, 64, 0.0f, 0.0f, false);
    auto in2 = constant(64, 0.5f);
    run(off, in2, 64);
    EXPECT_EQ(off.getFadeState(), AmpFadeState::bypassed);
    EXPECT_EQ(in2.left, constant(64, 0.5f).left);
}

TEST_F(AmpModelLogic, SwitchingOffFadesToTheBitExactInputAndEndsOnFrame2049At44100)
{
    prepareModel(model_, 44100.0f, 512);
    auto warm = sine(4096, 44100.0f);
    run(model_, warm, 512);
    change(model_, ampOnBypass, 0.0f);

    const auto input = sine(8192, 44100.0f, 0.1f, 50.0f, 4096);
    auto out = input;
    out.left.resize(2048);
    out.right.resize(2048);
    run(model_, out, 512);
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::fadingOut);
    EXPECT_FALSE(bitEqual(out.left[2047], input.left[2047]));
    float one[2] = { input.left[2048], input.right[2048] };
    model_.processStereo(&one[0], &one[1], 1);
    EXPECT_TRUE(bitEqual(one[0], input.left[2048]));
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::bypassed);

    // Bypassed blocks pass untouched, no stage runs.
    auto again = input;
    run(model_, again, 512);
    EXPECT_EQ(again.left, input.left);
    EXPECT_EQ(again.right, input.right);
}

TEST_F(AmpModelLogic, OversamplingChangeAt48kFadesToExactZerosReloadsOnTheTimerAndFadesBackIn)
{
    prepareModel(model_, 48000.0f, 480);
    auto warm = constant(4800, 0.25f);
    run(model_, warm, 480);
    change(model_, ampOversampling, 1.0f);
    EXPECT_EQ(model_.getFadeLength(), 12000);
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 0); // nothing is reloaded yet

    auto out = constant(14400, 0.25f);
    run(model_, out, 480);
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::muted);
    EXPECT_GT(std::fabs(out.left[12000]), 0.0f);
    for (size_t i = 12001; i < out.left.size(); ++i)
        ASSERT_EQ(out.left[i], 0.0f) << i;

    const long warmUpBefore = model_.normalPreAmp().warmUpSamples();
    model_.timerCallback();
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 3);
    EXPECT_EQ(model_.normalPowerAmp().getLoadedExponent(), 3);
    EXPECT_EQ(model_.normalPreAmp().warmUpSamples() - warmUpBefore, 16800);
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::fadingInFromSilence);
    EXPECT_FALSE(model_.hasPendingWork());

    auto back = constant(14400, 0.25f);
    run(model_, back, 480);
    EXPECT_EQ(back.left[0], 0.0f);
    for (size_t i = 1; i < 12000; ++i)
        ASSERT_GE(std::fabs(back.left[i]), std::fabs(back.left[i - 1]) * 0.999f) << i;
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::active);
}

TEST_F(AmpModelLogic, OversamplingChangeRightAfterActivationRunsEvenWithTheSameFactor)
{
    prepareModel(model_, 48000.0f, 480);
    const int loadsBefore = model_.normalPreAmp().loads();
    model_.updateParameter(ampOversampling);
    auto out = constant(14400, 0.25f);
    run(model_, out, 480);
    model_.timerCallback();
    EXPECT_EQ(model_.normalPreAmp().loads(), loadsBefore + 1);
}

TEST_F(AmpModelLogic, OversamplingChangeWhileOffLeavesTheOutputAndReloadsOnTheNextTick)
{
    prepareModel(model_, 44100.0f, 512, 0.0f, 0.0f, false);
    change(model_, ampOversampling, 2.0f / 3.0f);
    const auto input = sine(2048, 44100.0f);
    auto out = input;
    run(model_, out, 512);
    model_.timerCallback();
    run(model_, out, 512); // a second pass over the same data must also leave it unchanged
    EXPECT_EQ(out.left, input.left);
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 2);
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::bypassed);
    EXPECT_FALSE(model_.hasPendingWork());
}

TEST_F(AmpModelLogic, SwitchingOffDuringTheFadeToSilenceKeepsTheNewFactor)
{
    prepareModel(model_, 44100.0f, 512);
    change(model_, ampOversampling, 1.0f);
    auto part = constant(4096, 0.25f);
    run(model_, part, 512);
    change(model_, ampOnBypass, 0.0f);
    model_.timerCallback(); // too early: the stages still run in the fade-out
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 0);

    auto rest = constant(16384, 0.25f);
    run(model_, rest, 512);
    model_.timerCallback();
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 3);
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::bypassed);
    EXPECT_FALSE(model_.hasPendingWork());
    EXPECT_EQ(model_.overlaps(), 0);
}

TEST_F(AmpModelLogic, FurtherOversamplingChangeFadesOnDownwardAndEndsWithTheLastFactor)
{
    prepareModel(model_, 44100.0f, 256);
    change(model_, ampOversampling, 1.0f / 3.0f);
    auto first = constant(5120, 0.25f);
    run(model_, first, 256);
    change(model_, ampOversampling, 1.0f);
    auto second = constant(16384, 0.25f);
    run(model_, second, 256);
    // No jump back to full level: the fade goes on from where it was.
    EXPECT_LE(std::fabs(second.left[0]), std::fabs(first.left.back()) + 1e-6f);
    EXPECT_LT(maxStep(second.left), 1e-4f);
    model_.timerCallback();
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 3);
    EXPECT_FALSE(model_.hasPendingWork());
}

TEST_F(AmpModelLogic, ChangeAfterTheModelParkedIsServedByTheSameReload)
{
    prepareModel(model_, 44100.0f, 512);
    change(model_, ampOversampling, 1.0f / 3.0f);
    auto out = constant(12288, 0.25f);
    run(model_, out, 512);
    ASSERT_EQ(model_.getFadeState(), AmpFadeState::muted);
    change(model_, ampOversampling, 1.0f);
    model_.timerCallback();
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 3);
    EXPECT_FALSE(model_.hasPendingWork());
}

TEST_F(AmpModelLogic, ChannelCrossfadeIsTheWeightedSumOfTwoReferenceModels)
{
    constexpr float rate = 44100.0f;
    constexpr int block = 256;
    FakeAmpModel normalRef, vibratoRef;
    prepareModel(model_, rate, block, 0.0f);
    prepareModel(normalRef, rate, block, 0.0f);
    auto lead = sine(2048, rate);
    auto leadCopy = lead;
    run(model_, lead, block);
    run(normalRef, leadCopy, block);

    change(model_, ampChannel, 1.0f);
    prepareModel(vibratoRef, rate, block, 1.0f); // the incoming channel starts from the same fresh state
    ASSERT_TRUE(model_.isCrossfading());

    auto x = sine(4096, rate, 0.1f, 50.0f, 2048);
    auto n = x, v = x, m = x;
    run(model_, m, block);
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
    EXPECT_FALSE(model_.isCrossfading());
    EXPECT_EQ(model_.getActiveChannel(), Vibrato);
}

TEST_F(AmpModelLogic, SwitchBackDuringACrossfadeWaitsAndNeverReloadsARunningChannel)
{
    prepareModel(model_, 44100.0f, 256, 0.0f);
    change(model_, ampChannel, 1.0f);
    ASSERT_TRUE(model_.isCrossfading());
    auto part = sine(1024, 44100.0f);
    run(model_, part, 256);

    const int normalLoads = model_.normalPreAmp().loads();
    const int vibratoLoads = model_.vibratoPreAmp().loads();
    change(model_, ampChannel, 0.0f);
    model_.timerCallback();
    EXPECT_EQ(model_.normalPreAmp().loads(), normalLoads);
    EXPECT_EQ(model_.vibratoPreAmp().loads(), vibratoLoads);
    EXPECT_EQ(model_.getCurrentChannel(), Vibrato);
    EXPECT_TRUE(model_.hasPendingWork());

    auto rest = sine(2048, 44100.0f, 0.1f, 50.0f, 1024);
    run(model_, rest, 256);
    ASSERT_FALSE(model_.isCrossfading());
    model_.timerCallback();
    EXPECT_EQ(model_.getCurrentChannel(), Normal);
    EXPECT_EQ(model_.normalPreAmp().loads(), normalLoads + 1);
    EXPECT_TRUE(model_.isCrossfading());

    // Asking for the channel already current changes nothing, also during the crossfade.
    change(model_, ampChannel, 0.0f);
    EXPECT_EQ(model_.normalPreAmp().loads(), normalLoads + 1);
    EXPECT_FALSE(model_.hasPendingWork());
}

TEST_F(AmpModelLogic, ChannelChangeWhileOffTakesEffectWithoutWaitingForTheOnSwitch)
{
    prepareModel(model_, 44100.0f, 256, 0.0f, 0.0f, false);
    change(model_, ampChannel, 1.0f);
    auto x = sine(256, 44100.0f);
    run(model_, x, 256);
    change(model_, ampChannel, 0.0f);
    model_.timerCallback();
    EXPECT_EQ(model_.getCurrentChannel(), Normal);
    run(model_, x, 256);
    EXPECT_FALSE(model_.isCrossfading());
    EXPECT_EQ(model_.getActiveChannel(), Normal);
}

TEST_F(AmpModelLogic, ChangesFromAnotherThreadAreDeferredToTheMessageThread)
{
    prepareModel(model_, 44100.0f, 256, 0.0f);
    const int vibratoLoads = model_.vibratoPreAmp().loads();
    std::thread host([this] {
        change(model_, ampChannel, 1.0f);
        change(model_, ampOversampling, 1.0f);
    });
    host.join();
    EXPECT_EQ(model_.vibratoPreAmp().loads(), vibratoLoads); // no re-initialisation on that thread
    EXPECT_EQ(model_.getCurrentChannel(), Normal);           // the current channel keeps playing
    EXPECT_TRUE(model_.isTimerRunning());

    model_.timerCallback();
    EXPECT_EQ(model_.getCurrentChannel(), Vibrato);
    EXPECT_EQ(model_.vibratoPreAmp().lastLoadThread(), std::this_thread::get_id());

    auto x = constant(4 * 44100, 0.1f);
    run(model_, x, 256);
    model_.timerCallback();
    EXPECT_EQ(model_.getLoadedOversampling(Vibrato), 3);
    EXPECT_EQ(model_.vibratoPreAmp().lastLoadThread(), std::this_thread::get_id());
    EXPECT_FALSE(model_.hasPendingWork());
}

TEST_F(AmpModelLogic, RapidChangesFromAnotherThreadWhileProcessingNeverClickAndEndAsRequested)
{
    constexpr float rate = 48000.0f;
    constexpr int block = 128;
    prepareModel(model_, rate, block);

    // The largest step the steady signal itself makes through either channel.
    float steady = 0.0f;
    for (float ch : { 0.0f, 1.0f })
    {
        FakeAmpModel ref;
        prepareModel(ref, rate, block, ch);
        auto s = sine(48000, rate);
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
            model_.processStereo(s.left.data(), s.right.data(), block);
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
            change(model_, ampChannel, finalChannel);
            if (i % 7 == 0)
            {
                finalOversampling = static_cast<float>((i / 7) % 4) / 3.0f;
                change(model_, ampOversampling, finalOversampling);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        hostDone.store(true);
    });
    // This thread is the message thread: it runs the timer while the host thread changes values.
    while (!hostDone.load())
    {
        model_.timerCallback();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    host.join();
    for (int i = 0; i < 1000 && (model_.hasPendingWork() || model_.isCrossfading()); ++i)
    {
        model_.timerCallback();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop.store(true);
    audio.join();

    const int channel = roundToNearestInt(finalChannel);
    EXPECT_FALSE(model_.hasPendingWork());
    EXPECT_EQ(model_.getCurrentChannel(), channel);
    EXPECT_EQ(model_.getActiveChannel(), channel);
    EXPECT_EQ(model_.getLoadedOversampling(channel), roundToNearestInt(3.0f * finalOversampling));
    EXPECT_EQ(model_.overlaps(), 0);
    EXPECT_LE(worstStep.load(), steady + 0.001f); // no step above -60 dBFS beyond the signal's own
}
