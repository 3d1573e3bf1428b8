#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ProcessorTestSupport;

namespace
{
void processSamples(DurovexCorvantisAudioProcessor& p, int numSamples)
{
    auto block = constantBuffer(numSamples, 0.25f, 0.25f);
    process(p, block);
}
}

TEST(AmpSwitch, PreparationSelectsTheModelOfTheStoredType)
{
    DurovexCorvantisAudioProcessor p;
    p.setParameter(9, 1.0f);
    p.prepareToPlay(44100.0, 512);
    EXPECT_EQ(p.getCurrentAmpType(), 2);
    EXPECT_FALSE(p.isAmpCrossfadeActive());
}

TEST(AmpSwitch, TypeChangeCrossfadesOverTheRampLength)
{
    auto p = makePrepared(44100.0, 512);
    EXPECT_TRUE(p->isTimerRunning()); // runs while prepared, so no change needs to start it
    p->setParameter(9, 1.0f);
    EXPECT_EQ(p->getCurrentAmpType(), 0); // nothing switches before the timer runs
    p->timerCallback();
    EXPECT_TRUE(p->isTimerRunning());
    EXPECT_EQ(p->getCurrentAmpType(), 2);
    EXPECT_TRUE(p->isAmpCrossfadeActive());

    processSamples(*p, 2047);
    EXPECT_TRUE(p->isAmpCrossfadeActive());
    EXPECT_GT(p->getInputMeterLevel(), 0.2f); // the meter keeps running
    processSamples(*p, 1);
    EXPECT_FALSE(p->isAmpCrossfadeActive());
}

TEST(AmpSwitch, SecondChangeWaitsUntilTheRunningCrossfadeHasEnded)
{
    auto p = makePrepared(48000.0, 256);
    p->setParameter(9, 1.0f);
    p->timerCallback();
    ASSERT_TRUE(p->isAmpCrossfadeActive());

    p->setParameter(9, 0.5f);
    p->timerCallback();
    EXPECT_EQ(p->getCurrentAmpType(), 2); // FV is still fading in: nothing is re-initialised

    processSamples(*p, 2048);
    ASSERT_FALSE(p->isAmpCrossfadeActive());
    p->timerCallback();
    EXPECT_EQ(p->getCurrentAmpType(), 1); // the next tick makes the waiting change
    EXPECT_TRUE(p->isAmpCrossfadeActive());
}

TEST(AmpSwitch, TimerDoesNothingBeforePreparation)
{
    DurovexCorvantisAudioProcessor p;
    p.setParameter(9, 1.0f);
    p.timerCallback();
    EXPECT_EQ(p.getCurrentAmpType(), 0);
    EXPECT_FALSE(p.isAmpCrossfadeActive());
    EXPECT_FALSE(p.isTimerRunning());
}

TEST(AmpSwitch, AmplifierUpdatesGoToTheSelectedModelAfterASwitch)
{
    // Two processors switched from FT to FS; only one of them then turns the treble up.
    std::unique_ptr<DurovexCorvantisAudioProcessor> processors[2] = { makePrepared(44100.0, 512),
                                                                      makePrepared(44100.0, 512) };
    for (auto& p : processors)
    {
        p->setParameter(9, 0.5f);
        p->timerCallback();
        processSamples(*p, 2048);
        ASSERT_FALSE(p->isAmpCrossfadeActive());
        ASSERT_EQ(p->getCurrentAmpType(), 1);
    }
    auto& changed = *processors[0];
    changed.setParameter(13, 0.95f);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(changed.getAmpModel(t).getParameter(4), 0.95f);

    // The model that plays acts on the change: the two outputs part.
    juce::AudioBuffer<float> outputs[2];
    for (int k = 0; k < 2; ++k)
    {
        outputs[k].setSize(2, 4096);
        for (int i = 0; i < 4096; ++i)
            for (int c = 0; c < 2; ++c)
                outputs[k].setSample(c, i, 0.3f * std::sin(0.21f * static_cast<float>(i)));
        process(*processors[k], outputs[k]);
    }
    float difference = 0.0f;
    for (int i = 2048; i < 4096; ++i)
        difference = std::max(difference, std::fabs(outputs[0].getSample(0, i) - outputs[1].getSample(0, i)));
    EXPECT_GT(difference, 1.0e-3f);
}
