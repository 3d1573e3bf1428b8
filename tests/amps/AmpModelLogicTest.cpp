// The model's fades, crossfade and re-initialisation, on stand-in stages whose outputs and
// re-initialisations are easy to follow.
#include "AmpModelTestSupport.h"
#include "DspMath.h"
#include "FakeAmpStage.h"
#include "StoresFromTwoThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Passed as late as the model's delay.
    ASSERT_GT(off.getDelay(), 0);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(in2.left[static_cast<size_t>(i)], i < off.getDelay() ? 0.0f : 0.5f) << i;
}

TEST_F(AmpModelLogic, OversamplingChangeRightAfterActivationRunsEvenWithTheSameFactor)
{
    prepareModel(model_, 48000.0f, 480);
    const int loadsBefore = model_.normalPreAmp().loads();
    model_.updateParameter(ampOversampling);
    // Silent from sample 12000; the third 100 ms tick (14400) is the first after that.
    auto out = constant(14400, 0.25f);
    run(model_, out, 480);
    EXPECT_EQ(model_.normalPreAmp().loads(), loadsBefore);
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::muted);
    // With nobody else to do it, the audio thread re-initialises where the tick falls.
    auto tick = constant(480, 0.25f);
    run(model_, tick, 480);
    EXPECT_EQ(model_.normalPreAmp().loads(), loadsBefore + 1);
    EXPECT_EQ(model_.normalPreAmp().lastLoadThread(), std::this_thread::get_id());
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::fadingInFromSilence);
}

TEST_F(AmpModelLogic, OversamplingChangeWhileOffLeavesTheOutputAndReloadsOnTheNextTick)
{
    prepareModel(model_, 44100.0f, 512, 0.0f, 0.0f, false);
    change(model_, ampOversampling, 2.0f / 3.0f);
    const int delay = model_.getDelay();
    auto out = sine(2048, 44100.0f);
    run(model_, out, 512);
    // From silence, as late as the model's delay.
    auto passed = sine(2048, 44100.0f, 0.1f, 50.0f, -delay);
    std::fill(passed.left.begin(), passed.left.begin() + delay, 0.0f);
    EXPECT_EQ(out.left, passed.left);
    EXPECT_EQ(serve(model_), DeferredJob::Outcome::done);
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 2);
    EXPECT_TRUE(model_.hasPendingWork()); // parked until the tick at 4410
    // The input goes on passing as late as before, past the tick and the new factor.
    for (int offset : { 2048, 4096 })
    {
        out = sine(2048, 44100.0f, 0.1f, 50.0f, offset);
        run(model_, out, 512);
        EXPECT_EQ(out.left, sine(2048, 44100.0f, 0.1f, 50.0f, offset - delay).left);
    }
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
    serve(model_); // too early: the stages still run in the fade-out
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 0);

    auto rest = constant(16384, 0.25f);
    run(model_, rest, 512);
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
    // Silent from about 11073; the second change's ticks fall at 9530 and 13940.
    auto second = constant(8192, 0.25f);
    run(model_, second, 256);
    // No jump back to full level: the fade goes on from where it was.
    EXPECT_LE(std::fabs(second.left[0]), std::fabs(first.left.back()) + 1e-6f);
    EXPECT_LT(maxStep(second.left), 1e-4f);
    serve(model_);
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 3);
    auto third = constant(1024, 0.25f);
    run(model_, third, 256);
    EXPECT_FALSE(model_.hasPendingWork());
}

TEST_F(AmpModelLogic, ChangeAfterTheModelParkedIsServedByTheSameReload)
{
    prepareModel(model_, 44100.0f, 512);
    change(model_, ampOversampling, 1.0f / 3.0f);
    auto out = constant(12288, 0.25f);
    run(model_, out, 512);
    ASSERT_EQ(model_.getFadeState(), AmpFadeState::muted);
    const int loads = model_.normalPreAmp().loads();
    change(model_, ampOversampling, 1.0f);
    serve(model_);
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 3);
    // The second change counts its ticks anew: taken back 4410 samples after its block.
    auto wait = constant(4410, 0.25f);
    run(model_, wait, 512);
    EXPECT_TRUE(model_.hasPendingWork());
    auto tick = constant(1, 0.25f);
    run(model_, tick, 512);
    EXPECT_FALSE(model_.hasPendingWork());
    EXPECT_EQ(model_.normalPreAmp().loads(), loads + 1);
}

TEST_F(AmpModelLogic, AChannelSwitchStartsItsCrossfadeFiftyMillisecondsAfterTheRunThatNotesIt)
{
    // At 44.1 kHz: 2205 samples after the block at 512, whatever the blocks in between.
    for (int block : { 1, 64, 256, 1000, 4096 })
    {
        FakeAmpModel model;
        prepareModel(model, 44100.0f, block, 0.0f);
        auto lead = sine(512, 44100.0f);
        run(model, lead, block);
        const int vibratoLoads = model.vibratoPreAmp().loads();
        change(model, ampChannel, 1.0f);
        EXPECT_EQ(model.channelSwitchDelay(), 2205);
        auto before = sine(2205, 44100.0f, 0.1f, 50.0f, 512);
        run(model, before, block);
        EXPECT_FALSE(model.isCrossfading()) << block;
        EXPECT_EQ(model.getCurrentChannel(), Normal) << block;
        auto at = sine(1, 44100.0f, 0.1f, 50.0f, 2717);
        run(model, at, block);
        EXPECT_TRUE(model.isCrossfading()) << block;
        EXPECT_EQ(model.getCurrentChannel(), Vibrato) << block;
        // Loaded and warmed up where it was due, by the audio thread, as nobody else serves it.
        EXPECT_EQ(model.vibratoPreAmp().loads(), vibratoLoads + 1) << block;
    }
}

TEST_F(AmpModelLogic, SwitchBackDuringACrossfadeWaitsForItsEndAndNeverReloadsARunningChannel)
{
    prepareModel(model_, 44100.0f, 256, 0.0f);
    change(model_, ampChannel, 1.0f);
    auto untilSwitch = sine(2206, 44100.0f);
    run(model_, untilSwitch, 256);
    ASSERT_TRUE(model_.isCrossfading());

    const int normalLoads = model_.normalPreAmp().loads();
    const int vibratoLoads = model_.vibratoPreAmp().loads();
    change(model_, ampChannel, 0.0f);
    // The crossfade runs on; the switch back is noted where it ends.
    int position = 2206;
    while (model_.isCrossfading())
    {
        auto one = sine(1, 44100.0f, 0.1f, 50.0f, position++);
        run(model_, one, 1);
    }
    EXPECT_EQ(model_.getActiveChannel(), Vibrato);
    EXPECT_EQ(model_.normalPreAmp().loads(), normalLoads);
    EXPECT_EQ(model_.vibratoPreAmp().loads(), vibratoLoads);
    EXPECT_TRUE(model_.hasPendingWork());

    auto wait = sine(2205, 44100.0f, 0.1f, 50.0f, position);
    run(model_, wait, 256);
    EXPECT_FALSE(model_.isCrossfading());
    auto back = sine(1, 44100.0f, 0.1f, 50.0f, position + 2205);
    run(model_, back, 256);
    EXPECT_EQ(model_.getCurrentChannel(), Normal);
    EXPECT_EQ(model_.normalPreAmp().loads(), normalLoads + 1);
    EXPECT_EQ(model_.vibratoPreAmp().loads(), vibratoLoads);
    EXPECT_TRUE(model_.isCrossfading());

    // Asking for the channel already current changes nothing, also during the crossfade.
    change(model_, ampChannel, 0.0f);
    auto more = sine(4096, 44100.0f, 0.1f, 50.0f, position + 2206);
    run(model_, more, 256);
    EXPECT_EQ(model_.normalPreAmp().loads(), normalLoads + 1);
    EXPECT_FALSE(model_.hasPendingWork());
}

TEST_F(AmpModelLogic, ChannelSwitchesWhileOffLandWhereDueWithoutWaitingForTheOnSwitch)
{
    prepareModel(model_, 44100.0f, 256, 0.0f, 0.0f, false);
    const auto input = sine(2 * 2205 + 2, 44100.0f);
    change(model_, ampChannel, 1.0f);
    auto x = input;
    x.left.resize(2206);
    x.right.resize(2206);
    run(model_, x, 256);
    EXPECT_EQ(model_.getCurrentChannel(), Vibrato);
    change(model_, ampChannel, 0.0f);
    auto y = sine(2206, 44100.0f, 0.1f, 50.0f, 2206);
    run(model_, y, 256);
    // Neither channel is heard: each switch completes at once, and the input passes untouched,
    // as late as the stages would make it.
    EXPECT_EQ(model_.getCurrentChannel(), Normal);
    EXPECT_FALSE(model_.isCrossfading());
    EXPECT_EQ(model_.getActiveChannel(), Normal);
    EXPECT_EQ(y.left, sine(2206, 44100.0f, 0.1f, 50.0f, 2206 - model_.getDelay()).left);
}

TEST_F(AmpModelLogic, ChangesFromAnyThreadAreWorkedOnByTheDeferredWorkAndHeardWhereDue)
{
    prepareModel(model_, 44100.0f, 256, 0.0f);
    const int vibratoLoads = model_.vibratoPreAmp().loads();
    std::thread host([this] { change(model_, ampChannel, 1.0f); });
    host.join();
    EXPECT_EQ(model_.vibratoPreAmp().loads(), vibratoLoads); // no load on that thread
    EXPECT_EQ(model_.getCurrentChannel(), Normal);           // the current channel keeps playing
    auto first = sine(256, 44100.0f);
    run(model_, first, 256);
    EXPECT_TRUE(model_.deferredStageWork().isPending()); // asked for where the audio noted it

    std::thread worker([this] { serve(model_); });
    worker.join();
    EXPECT_EQ(model_.vibratoPreAmp().loads(), vibratoLoads + 1);
    EXPECT_NE(model_.vibratoPreAmp().lastLoadThread(), std::this_thread::get_id());
    EXPECT_EQ(model_.getCurrentChannel(), Normal); // loaded, not yet due

    auto rest = sine(2205, 44100.0f, 0.1f, 50.0f, 256);
    run(model_, rest, 256);
    EXPECT_EQ(model_.getCurrentChannel(), Vibrato);
    EXPECT_TRUE(model_.isCrossfading());
    EXPECT_EQ(model_.vibratoPreAmp().loads(), vibratoLoads + 1);
}

TEST_F(AmpModelLogic, ToneChangesFromAnotherThreadNeverMeetAReloadOfTheCurrentChannel)
{
    prepareModel(model_, 44100.0f, 512);
    std::atomic<bool> stop { false };
    std::thread host([&] {
        for (int i = 0; !stop.load(); ++i)
            change(model_, ampLow, static_cast<float>(i % 100) / 100.0f);
    });
    for (int round = 0; round < 40; ++round)
    {
        change(model_, ampOversampling, static_cast<float>(round % 4) / 3.0f);
        auto x = constant(12288, 0.0f);
        run(model_, x, 512);
        serve(model_);
    }
    stop.store(true);
    host.join();
    EXPECT_GT(model_.normalPreAmp().loads(), 30);
    EXPECT_GT(model_.normalPreAmp().toneRefreshes(), 0);
    EXPECT_EQ(model_.normalPreAmp().toneConflicts(), 0);
}

TEST_F(AmpModelLogic, ToneChangesFromTwoThreadsAtOnceNeverOverlapAndEndOnTheLastSetting)
{
    prepareModel(model_, 44100.0f, 256);
    // The editor on this thread, the message thread, and the host on another.
    storeFromTwoThreadsAtOnce([&](float base) {
        for (int i = 0; i < 300; ++i)
            change(model_, ampLow, base + static_cast<float>(i % 50) / 1000.0f);
    });

    EXPECT_GT(model_.normalPreAmp().toneRefreshes(), 0);
    EXPECT_EQ(model_.normalPreAmp().toneConflicts(), 0);
    // Whichever thread stored last, its value is the one the channel plays.
    EXPECT_EQ(model_.normalPreAmp().appliedLow(), model_.normalPreAmp().low());
}

TEST_F(AmpModelLogic, ToneChangeFromAnotherThreadDuringAChannelSwitchReachesTheNewChannel)
{
    prepareModel(model_, 44100.0f, 256, 0.0f);
    change(model_, ampLow, 0.2f);
    // The host's change lands while the deferred work warms the vibrato channel up.
    model_.vibratoPreAmp().callDuringNextWarmUp([this] {
        std::thread host([this] { change(model_, ampLow, 0.7f); });
        host.join();
    });
    change(model_, ampChannel, 1.0f);
    auto x = sine(2206, 44100.0f);
    run(model_, x, 256);
    ASSERT_EQ(model_.getCurrentChannel(), Vibrato);
    // Heard with the change from the next block on.
    run(model_, x, 256);
    EXPECT_EQ(model_.vibratoPreAmp().appliedLow(), 0.7f);
    EXPECT_EQ(model_.vibratoPreAmp().toneConflicts(), 0);
}

TEST_F(AmpModelLogic, OnSwitchWhileAChangeWaitsFadesInFromTheInputNotFromSilence)
{
    prepareModel(model_, 44100.0f, 256, 0.0f, 0.0f, false);
    change(model_, ampOversampling, 1.0f);
    auto first = constant(256, 0.25f);
    run(model_, first, 256); // parks on the passed-through input
    change(model_, ampOnBypass, 1.0f);
    auto waiting = constant(256, 0.25f);
    run(model_, waiting, 256);
    EXPECT_EQ(waiting.left, constant(256, 0.25f).left); // no stage runs before the reload
    serve(model_);
    EXPECT_EQ(model_.getFadeState(), AmpFadeState::fadingIn);
    EXPECT_EQ(model_.getLoadedOversampling(Normal), 3);
    // Parked on the input until the tick at 4410.
    auto untilTick = constant(4410 - 512, 0.25f);
    run(model_, untilTick, 256);
    EXPECT_EQ(untilTick.left, constant(4410 - 512, 0.25f).left);
    auto after = constant(256, 0.25f);
    run(model_, after, 256);
    EXPECT_EQ(after.left[0], 0.25f); // the fade starts from the input, without a drop
    EXPECT_LT(maxStep(after.left), 0.001f);
}

TEST_F(AmpModelLogic, ToneChangesDuringAHostThreadActivationNeverDesignAChannelBeforeItIsLoaded)
{
    // A host activates from its own thread (alternating rate and channel) while tone changes
    // keep arriving from two others: a design made between a channel's update and its load
    // would be made for the rate and factor it had before.
    prepareModel(model_, 44100.0f, 256);
    std::atomic<bool> stop { false };
    // Mostly the update half alone, as a processor sends when it applies held changes.
    auto changeTone = [&](int offset) {
        for (int i = offset; !stop.load(); ++i)
        {
            if (i % 16 == 0)
                model_.setParameter(ampLow, static_cast<float>(i % 100) / 100.0f);
            model_.updateParameter(ampLow);
        }
    };
    std::thread editor(changeTone, 0);
    std::thread automation(changeTone, 50);
    std::thread host([&] {
        for (int round = 0; round < 100; ++round)
            prepareModel(model_, round % 2 == 0 ? 48000.0f : 44100.0f, 256, static_cast<float>(round % 2));
    });
    host.join();
    stop.store(true);
    editor.join();
    automation.join();
    EXPECT_GT(model_.normalPreAmp().toneRefreshes() + model_.vibratoPreAmp().toneRefreshes(), 0);
    EXPECT_EQ(model_.designsBeforeLoad(), 0);
}

TEST_F(AmpModelLogic, AHostThreadActivationAndTheDeferredReinitialisationTakeTurns)
{
    // A new factor has parked the model when the host activates it from its own thread; the
    // worker, which would re-initialise the parked channel, runs meanwhile.
    int rounds = 0;
    for (int round = 0; round < 20; ++round)
    {
        prepareModel(model_, 44100.0f, 256);
        change(model_, ampOversampling, static_cast<float>(round % 3 + 1) / 3.0f);
        auto fade = constant(12288, 0.1f);
        run(model_, fade, 256);
        ASSERT_TRUE(model_.hasPendingWork());

        std::atomic<bool> done { false };
        std::thread host([&] {
            prepareModel(model_, 48000.0f, 256, 1.0f);
            done.store(true);
        });
        while (!done.load())
            serve(model_);
        host.join();
        serve(model_);
        ++rounds;

        // Whoever went first, the activation's settings are the ones in force.
        EXPECT_EQ(model_.getCurrentChannel(), Vibrato);
        EXPECT_EQ(model_.getFadeState(), AmpFadeState::active);
        EXPECT_FALSE(model_.hasPendingWork());
    }
    EXPECT_EQ(rounds, 20);
    EXPECT_EQ(model_.overlaps(), 0);
}

TEST_F(AmpModelLogic, ControlsStoredFromTwoThreadsAtOnceEndOnTheStoredValue)
{
    // Each thread stores its own series; whichever stores last, the stages hold that value.
    int differing = 0;
    for (int round = 0; round < 400; ++round)
    {
        storeFromTwoThreadsAtOnce([&](float base) {
            for (int i = 0; i < 20; ++i)
                model_.setParameter(ampLow, base + static_cast<float>(i) / 100.0f);
        });
        const float stored = model_.getParameter(ampLow);
        if (model_.normalPreAmp().low() != stored || model_.vibratoPreAmp().low() != stored)
            ++differing;
    }
    EXPECT_EQ(differing, 0);
}
