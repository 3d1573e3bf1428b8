#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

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
    auto p = makePrepared(44100.0, 512);
    p->setParameter(9, 0.5f);
    p->timerCallback();
    processSamples(*p, 2048);
    p->setParameter(13, 0.8f);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(p->getAmpModel(t).getParameter(4), 0.8f);
    EXPECT_EQ(p->getCurrentAmpType(), 1);
}
