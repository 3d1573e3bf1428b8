/*
 * Checks program switching on the processor: edits made while a program is current stay with that
 * program, and setCurrentProgram restores them when it is selected again. The tests edit values
 * under one program, switch away and back, then compare what the processor, its amp model, cabinet
 * and impulse-response loader report. They also check that a load notifies each listener once per
 * parameter and raises the refresh flags. Indices outside the programs, a locked static parameter
 * and a processor not yet prepared are covered as edge cases.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace ProcessorTestSupport;

namespace
{
// Keeps the last value each parameter index was reported with and the number of calls, so a test
// can check both the count and each value.
struct CountingListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float v) override { values[index] = v, ++count; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    std::map<int, float> values;
    int count = 0;
};

// The flags a program load raises; the tests clear them first so that any flag then seen raised
// comes from the call under test.
const RefreshFlag programFlags[] = { RefreshFlag::programChanged,  RefreshFlag::refreshAllControls,
                                     RefreshFlag::activeChannelChanged, RefreshFlag::cabinetAChanged,
                                     RefreshFlag::cabinetBChanged, RefreshFlag::stereoCabChanged,
                                     RefreshFlag::micAChanged,     RefreshFlag::micBChanged,
                                     RefreshFlag::irPathChanged };

void clearAll(DurovexCorvantisAudioProcessor& p)
{
    for (RefreshFlag f : programFlags)
        p.clearRefreshFlag(f);
}
}

TEST(ProgramChange, LoadsTheProgramNotifiesTheHostOfAll44ValuesAndRaisesTheFlags)
{
    auto p = makePrepared();
    // Edits made while program 3 is current; switching to program 0 must not carry the bass value
    // along.
    p->setCurrentProgram(3);
    p->setParameter(11, 0.9f);
    p->setParameter(20, 0.75f);
    p->setCurrentProgram(0);
    EXPECT_EQ(p->getParameter(11), p->getParameterDefaultValue(11));

    CountingListener listener;
    p->addListener(&listener);
    // Flags are cleared after the listener is added so that only the switch to program 3 can raise
    // them.
    clearAll(*p);
    p->setCurrentProgram(3);
    p->removeListener(&listener);

    EXPECT_EQ(p->getCurrentProgram(), 3);
    // One notification per parameter for all 44, so a host refreshes every value, not just those
    // that differ.
    EXPECT_EQ(listener.count, 44);
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(listener.values[i], p->getParameter(i)) << i;
    EXPECT_EQ(p->getParameter(11), 0.9f);
    // Parameter 20 also reaches the cabinet, which holds the raw value while the processor reports
    // it as text.
    EXPECT_EQ(p->getParameterText(20), juce::String("3"));
    EXPECT_EQ(p->getCabinet().getParameter(3), 0.75f);
    for (RefreshFlag f : programFlags)
        EXPECT_TRUE(p->isRefreshFlagRaised(f)) << static_cast<int>(f);
    EXPECT_TRUE(p->areModulesReady());
    EXPECT_FALSE(p->isSuspended());
}

TEST(ProgramChange, ReloadingTheCurrentProgramRaisesProgramChanged)
{
    auto p = makePrepared();
    clearAll(*p);
    // Reloading the program that is already current still raises the flag.
    p->setCurrentProgram(0);
    EXPECT_TRUE(p->isRefreshFlagRaised(RefreshFlag::programChanged));
}

TEST(ProgramChange, IndicesOutsideTheProgramsDoNothing)
{
    auto p = makePrepared();
    CountingListener listener;
    p->addListener(&listener);
    clearAll(*p);
    // Both indices lie outside the programs, so no listener call, no flag and no program change
    // may follow.
    p->setCurrentProgram(12);
    p->setCurrentProgram(-1);
    p->removeListener(&listener);
    EXPECT_EQ(listener.count, 0);
    EXPECT_EQ(p->getCurrentProgram(), 0);
    for (RefreshFlag f : programFlags)
        EXPECT_FALSE(p->isRefreshFlagRaised(f));
}

TEST(ProgramChange, AppliesTheProgramsOwnInputChannelEvenWhenLocked)
{
    auto p = makePrepared();
    ASSERT_TRUE(p->isStaticParameterLocked("inputChannel"));
    p->setCurrentProgram(5);
    // Program 5's own input channel is stored and comes back on reload, even though the parameter
    // is locked.
    p->setParameter(1, 1.0f);
    p->setCurrentProgram(0);
    EXPECT_EQ(p->getParameterText(1), juce::String("0"));
    p->setCurrentProgram(5);
    EXPECT_EQ(p->getParameterText(1), juce::String("3"));
}

TEST(ProgramChange, BeforePreparationValuesAreStoredButModulesStayInactive)
{
    DurovexCorvantisAudioProcessor p;
    p.setCurrentProgram(2);
    // Before prepareToPlay the value is stored and forwarded to amp model 0 as its parameter 3,
    // but the modules stay inactive until preparation.
    p.setParameter(12, 0.4f);
    p.setCurrentProgram(2);
    EXPECT_FALSE(p.areModulesReady());
    EXPECT_EQ(p.getAmpModel(0).getParameter(3), 0.4f);
    p.prepareToPlay(48000.0, 256);
    EXPECT_TRUE(p.areModulesReady());
    EXPECT_EQ(p.getParameter(12), 0.4f);
}

TEST(ProgramChange, FollowsTheActiveChannelOfTheProgram)
{
    juce::TemporaryFile ir(".wav");
    // The file only needs to exist so that its path can be stored; its contents are not checked.
    ASSERT_TRUE(ir.getFile().replaceWithText("RIFF"));
    const juce::String path = ir.getFile().getFullPathName();
    auto p = makePrepared();
    p->setCurrentProgram(1);
    p->setActiveChannel(1);
    p->setParameter(14, 0.2f);
    p->setIrPath(path);
    p->setCurrentProgram(0);
    // Program 0 has an empty text parameter 0, so the path restored later belongs to program 1
    // alone.
    EXPECT_EQ(p->getTextParameter(0), juce::String());
    p->setCurrentProgram(1);
    // The active channel is restored first, so parameter 14 reads program 1's value on channel 1.
    EXPECT_EQ(p->getActiveChannel(), 1);
    EXPECT_EQ(p->getParameter(14), 0.2f);
    EXPECT_EQ(p->getIrPath(), path);
    EXPECT_EQ(p->getIrLoader().getTextParameter(0), path);
}
