/*
 * Drives DurovexCorvantisAudioProcessor through its parameter surface: defaults on a fresh
 * instance, zero or empty answers outside the tables, texts, clamping, and the routing of each
 * value to its owning module by local index. It also covers editor refresh flags, the locked input
 * channel, channel copies, program names, host parameter objects, listeners, bus layouts and the
 * impulse-response path. Several tests compare the processor before and after prepareToPlay,
 * because module readiness decides whether flags are raised and whether the loader acts on a path.
 * makePrepared gives an instance whose modules are already ready.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ProcessorTestSupport;

TEST(ProcessorParameters, FreshProcessorAnswersItsTablesAndDefaultPrograms)
{
    DurovexCorvantisAudioProcessor p;
    EXPECT_EQ(p.getName(), juce::String("Durovex Corvantis"));
    // 44 parameters and 12 programs. Every program starts named A Clean, and every parameter
    // starts at its table default.
    EXPECT_EQ(p.getNumParameters(), 44);
    EXPECT_EQ(p.getParameters().size(), 44);
    EXPECT_EQ(p.getNumPrograms(), 12);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(p.getProgramName(i), juce::String("A Clean"));
    for (int i = 0; i < 44; ++i)
    {
        EXPECT_EQ(p.getParameter(i), p.getParameterDefaultValue(i));
        // The host parameter object's name equals the processor's own parameter name.
        EXPECT_EQ(p.getParameters()[i]->getName(100), p.getParameterName(i));
    }
    EXPECT_EQ(p.getNumTextParameters(), 1);
    EXPECT_EQ(p.getTextParameterName(0), juce::String("irPathText"));
    EXPECT_EQ(p.getTextParameter(0), juce::String());
    EXPECT_TRUE(p.hasEditor());
    // Modules are not ready until prepareToPlay.
    EXPECT_FALSE(p.areModulesReady());
    EXPECT_TRUE(p.isCabinetPanelVisible());
}

TEST(ProcessorParameters, QueriesOutsideTheTablesGiveZeroOrEmpty)
{
    DurovexCorvantisAudioProcessor p;
    // Just below the table, just past it and far past it.
    for (int index : { -1, 44, 1000 })
    {
        EXPECT_EQ(p.getParameter(index), 0.0f);
        EXPECT_EQ(p.getParameterName(index), juce::String());
        EXPECT_EQ(p.getParameterText(index), juce::String());
        EXPECT_EQ(p.getParameterDefaultValue(index), 0.0f);
    }
    EXPECT_EQ(p.getTextParameter(1), juce::String());
    EXPECT_EQ(p.getTextParameterName(-1), juce::String());
    EXPECT_EQ(p.getProgramName(12), juce::String());
    EXPECT_EQ(p.getProgramName(-1), juce::String());
    EXPECT_EQ(p.getPresetPath(2), juce::String());
    EXPECT_EQ(p.getPresetPath(-1), juce::String());
    // Index 1 holds the default preset file name, while 2 is already outside.
    EXPECT_EQ(p.getPresetPath(1), juce::String("A Clean.dwrp"));
}

TEST(ProcessorParameters, TextsShowTheValueLastSet)
{
    DurovexCorvantisAudioProcessor p;
    EXPECT_EQ(p.getParameterText(3), juce::String("Off"));
    // ampLow's default 0.556 prints with five decimals, and micTypeB's normalised default prints
    // as its entry 1.
    EXPECT_EQ(p.getParameterText(11), juce::String("0.55600"));
    EXPECT_EQ(p.getParameterText(30), juce::String("1"));
    p.setParameter(20, 1.0f);
    EXPECT_EQ(p.getParameterText(20), juce::String("4"));
}

TEST(ProcessorParameters, IndicesOutsideTheTableChangeNothingAndRaiseNoFlag)
{
    auto p = makePrepared();
    // Cleared first, so any raise by the out-of-range calls would show.
    p->clearRefreshFlag(RefreshFlag::refreshAllControls);
    p->setParameter(44, 0.7f);
    p->setParameter(-1, 0.7f);
    EXPECT_FALSE(p->isRefreshFlagRaised(RefreshFlag::refreshAllControls));
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(p->getParameter(i), p->getParameterDefaultValue(i));
}

TEST(ProcessorParameters, ValuesThatAreNotFiniteAreIgnoredAndOthersClamped)
{
    auto p = makePrepared();
    p->setParameter(11, 0.3f);
    p->clearRefreshFlag(RefreshFlag::refreshAllControls);
    // NaN and both infinities go through both entry points, setParameter and the host parameter's
    // setValue. None of them changes the stored 0.3, the amp models' value or the flag.
    for (float bad : { std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        p->setParameter(11, bad);
        p->getParameters()[11]->setValue(bad);
    }
    EXPECT_EQ(p->getParameter(11), 0.3f);
    // ampLow reaches local index 2 of each amp model; here the second, and the third just below.
    EXPECT_EQ(p->getAmpModel(1).getParameter(2), 0.3f);
    EXPECT_FALSE(p->isRefreshFlagRaised(RefreshFlag::refreshAllControls));

    // 1.5 becomes 1 and -3 becomes 0, in the processor and in the module. cabTypeA is cabinet
    // index 3.
    p->setParameter(11, 1.5f);
    EXPECT_EQ(p->getParameter(11), 1.0f);
    EXPECT_EQ(p->getAmpModel(2).getParameter(2), 1.0f);
    p->setParameter(20, -3.0f);
    EXPECT_EQ(p->getParameter(20), 0.0f);
    EXPECT_EQ(p->getCabinet().getParameter(3), 0.0f);
}

TEST(ProcessorParameters, ValuesReachTheOwningModulesWithTheirLocalIndex)
{
    // Not prepared: unlike the editor flags below, values reach the modules before prepareToPlay.
    DurovexCorvantisAudioProcessor p;
    p.setParameter(11, 0.3f);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(p.getAmpModel(t).getParameter(2), 0.3f);
    // micAxisA keeps 0.5 in the processor, but cabinet index 7 gets the folded 0. micAxisB at 0
    // folds to 1 at index 16.
    p.setParameter(24, 0.5f);
    EXPECT_EQ(p.getParameter(24), 0.5f);
    EXPECT_EQ(p.getCabinet().getParameter(7), 0.0f);
    p.setParameter(33, 0.0f);
    EXPECT_EQ(p.getCabinet().getParameter(16), 1.0f);
    p.setParameter(4, 0.25f);
    EXPECT_EQ(p.getNoiseGate().getParameter(2), 0.25f);
    p.setParameter(41, 0.6f);
    EXPECT_EQ(p.getOutputFilter().getParameter(2), 0.6f);
}

TEST(ProcessorParameters, ActivationSendsTheFixedModuleValues)
{
    auto p = makePrepared();
    // Noise gate index 1 and cabinet indices 0 and 21 belong to no table row: the gate rows use 0
    // and 2 to 4, and the cabinet rows 1 to 20. These values therefore come from activation.
    EXPECT_EQ(p->getNoiseGate().getParameter(1), 1.0f);
    EXPECT_EQ(p->getCabinet().getParameter(0), 1.0f);
    EXPECT_EQ(p->getCabinet().getParameter(21), 0.5f);
    EXPECT_EQ(p->getNoiseGate().getParameter(0), 0.0f); // gateOn default off
    EXPECT_TRUE(p->areModulesReady());
}

TEST(ProcessorParameters, EditorFlagsAreRaisedOnlyOnceModulesAreReady)
{
    DurovexCorvantisAudioProcessor p;
    // Before prepareToPlay the change is stored but raises no flag.
    p.setParameter(21, 0.5f);
    EXPECT_FALSE(p.isRefreshFlagRaised(RefreshFlag::micAChanged));
    p.prepareToPlay(44100.0, 512);
    struct Case
    {
        int index;
        RefreshFlag flag;
    };
    for (const Case& c : { Case { 18, RefreshFlag::stereoCabChanged }, Case { 19, RefreshFlag::cabinetAChanged },
                           Case { 21, RefreshFlag::micAChanged }, Case { 29, RefreshFlag::cabinetBChanged },
                           Case { 32, RefreshFlag::micBChanged } })
    {
        // Each flag is cleared first, so the raise comes from this change.
        p.clearRefreshFlag(c.flag);
        p.setParameter(c.index, 1.0f);
        EXPECT_TRUE(p.isRefreshFlagRaised(c.flag)) << c.index;
    }
}

TEST(ProcessorParameters, LockedInputChannelDoesNotAskTheEditorToReload)
{
    DurovexCorvantisAudioProcessor p;
    // inputChannel starts locked; gateOn does not.
    EXPECT_TRUE(p.isStaticParameterLocked("inputChannel"));
    EXPECT_FALSE(p.isStaticParameterLocked("gateOn"));

    // After a change to the locked inputChannel, refreshAllControls is found lowered even though
    // it was raised just before.
    p.raiseRefreshFlag(RefreshFlag::refreshAllControls);
    p.setParameter(1, 1.0f);
    EXPECT_FALSE(p.isRefreshFlagRaised(RefreshFlag::refreshAllControls));

    // Once unlocked, the same parameter raises the flag, and so does gateOn, which was never
    // locked.
    p.setStaticParameterLocked("inputChannel", false);
    p.setParameter(1, 0.0f);
    EXPECT_TRUE(p.isRefreshFlagRaised(RefreshFlag::refreshAllControls));

    p.clearRefreshFlag(RefreshFlag::refreshAllControls);
    p.setParameter(3, 1.0f);
    EXPECT_TRUE(p.isRefreshFlagRaised(RefreshFlag::refreshAllControls));
}

TEST(ProcessorParameters, CopyChannelCopiesValuesAndTextsButNotThePresetPath)
{
    DurovexCorvantisAudioProcessor p;
    p.setParameter(11, 0.9f);
    p.setIrPath("/irs/room.wav");
    p.setCurrentPresetPath("Lead.dwrp");
    // Copies channel 0's values and IR path to channel 1. Channel 1's preset path stays at its
    // default, A Clean.dwrp.
    p.copyChannel(0, 1);
    p.setActiveChannel(1);
    EXPECT_EQ(p.getParameter(11), 0.9f);
    EXPECT_EQ(p.getIrPath(), juce::String("/irs/room.wav"));
    EXPECT_EQ(p.getCurrentPresetPath(), juce::String("A Clean.dwrp"));

    p.setParameter(11, 0.1f);
    // -1 and 2 are outside the two channels in either position, so nothing is copied: channel 0
    // keeps 0.9 while channel 1 holds 0.1.
    for (int bad : { -1, 2 })
    {
        p.copyChannel(1, bad);
        p.copyChannel(bad, 0);
    }
    p.setActiveChannel(0);
    EXPECT_EQ(p.getParameter(11), 0.9f);
}

TEST(ProcessorParameters, ProgramNamesComeFromThePathWithoutTouchingFiles)
{
    DurovexCorvantisAudioProcessor p;
    struct Case
    {
        const char* path;
        const char* name;
    };
    // The program name is the last name of the path, split at either separator, without its final
    // extension. Crunch.v2 keeps its inner dot, a name without an extension stays whole, and an
    // empty path gives an empty name. None of these files exist.
    const Case cases[] = {
        { "C:\\Users\\me\\Documents\\Tirnel\\Presets\\DurovexCorvantis\\Lead.dwrp", "Lead" },
        { "/home/me/Presets/Crunch.v2.dwrp", "Crunch.v2" },
        { "Blues/Warm.dwrp", "Warm" },
        { "NoExtension", "NoExtension" },
        { "", "" },
    };
    for (const Case& c : cases)
    {
        p.setCurrentPresetPath(c.path);
        EXPECT_EQ(p.getProgramName(0), juce::String(c.name)) << c.path;
    }
}

TEST(ProcessorParameters, HostParameterObjectsUseTheProcessorTables)
{
    DurovexCorvantisAudioProcessor p;
    auto& params = p.getParameters();
    params[11]->setValue(0.3f);
    EXPECT_EQ(p.getParameter(11), 0.3f);
    EXPECT_EQ(params[11]->getValue(), 0.3f);
    EXPECT_EQ(params[20]->getText(1.0f, 100), juce::String("4"));
    // The host counts five steps for cabTypeA, whose table steps value is 4: one step per entry
    // from 0 to 4.
    EXPECT_EQ(params[20]->getNumSteps(), 5);
    EXPECT_TRUE(params[20]->isDiscrete());
    EXPECT_TRUE(params[0]->isBoolean());
    // The host default equals the table's normalised default for micTypeB.
    EXPECT_EQ(params[30]->getDefaultValue(), 1.0f / 6.000001f);
    EXPECT_EQ(params[0]->getText(0.0f, 100), juce::String("Off"));
}

TEST(ProcessorParameters, SetParameterNotifyingHostTellsListeners)
{
    struct Listener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float v) override
        {
            lastIndex = index;
            lastValue = v;
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        int lastIndex = -1;
        float lastValue = -1.0f;
    } listener;
    DurovexCorvantisAudioProcessor p;
    p.addListener(&listener);
    // Stores the value and tells each listener its index and value.
    p.setParameterNotifyingHost(14, 0.25f);
    EXPECT_EQ(p.getParameter(14), 0.25f);
    EXPECT_EQ(listener.lastIndex, 14);
    EXPECT_EQ(listener.lastValue, 0.25f);
    p.removeListener(&listener);
}

TEST(ProcessorParameters, BusesAcceptMonoOrStereoInAndStereoOutOnly)
{
    DurovexCorvantisAudioProcessor p;
    using Set = juce::AudioChannelSet;
    auto layout = [](Set in, Set out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    // Mono or stereo input with stereo output pass, while mono output and 64 discrete channels
    // fail. The default buses have two channels each way.
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(Set::mono(), Set::stereo())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::stereo(), Set::mono())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::discreteChannels(64), Set::discreteChannels(64))));
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
}

TEST(ProcessorParameters, ImpulseResponsePathActsOnlyOnceModulesAreReady)
{
    juce::TemporaryFile room(".wav");
    ASSERT_TRUE(room.getFile().replaceWithText("RIFF"));
    const juce::String path = room.getFile().getFullPathName();
    DurovexCorvantisAudioProcessor p;
    // Before prepareToPlay the path only lands in the loader's text parameter: the loader stays
    // bypassed and no flag is raised.
    p.setIrPath(path);
    EXPECT_EQ(p.getIrLoader().getTextParameter(0), path);
    EXPECT_EQ(p.getIrLoader().getFadeState(), bypassed); // stored, not acted on
    EXPECT_FALSE(p.isRefreshFlagRaised(RefreshFlag::irPathChanged));

    // Preparing acts on the stored path, and the loader becomes active.
    p.prepareToPlay(44100.0, 512);
    EXPECT_EQ(p.getIrLoader().getFadeState(), active);
    p.setIrPath({});
    // Switched off where the audio next runs.
    auto block = ProcessorTestSupport::constantBuffer(64, 0.0f, 0.0f);
    ProcessorTestSupport::process(p, block);
    // After one block of zeros the loader is fading out, irPathChanged is raised and the
    // processor's text parameter is empty.
    EXPECT_EQ(p.getIrLoader().getFadeState(), fadingOut);
    EXPECT_TRUE(p.isRefreshFlagRaised(RefreshFlag::irPathChanged));
    EXPECT_EQ(p.getTextParameter(0), juce::String());
}
