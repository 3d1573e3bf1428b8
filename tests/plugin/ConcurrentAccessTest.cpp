#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace ProcessorTestSupport;

// The host's automation thread changes parameters and programs while the audio thread
// processes under the callback lock, as the framework's wrappers do.
TEST(ConcurrentAccess, ParameterAndProgramChangesDuringProcessingKeepTheOutputFinite)
{
    auto p = makePrepared(48000.0, 128);
    std::atomic<bool> done { false };
    std::atomic<bool> finite { true };

    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 128);
        juce::MidiBuffer midi;
        int k = 0;
        while (!done.load())
        {
            for (int i = 0; i < 128; ++i)
            {
                const float v = 0.8f * std::sin(0.05f * static_cast<float>(k * 128 + i));
                buffer.setSample(0, i, v);
                buffer.setSample(1, i, -v);
            }
            {
                const juce::ScopedLock lock(p->getCallbackLock());
                p->processBlock(buffer, midi);
            }
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 128; ++i)
                    if (!std::isfinite(buffer.getSample(c, i)))
                        finite.store(false);
            (void)p->getInputMeterLevel();
            (void)p->getClipLedOn();
            ++k;
        }
    });

    std::mt19937 random(1234);
    std::uniform_int_distribution<int> index(-2, 45);
    std::uniform_real_distribution<float> value(-0.5f, 1.5f);
    for (int n = 0; n < 20000; ++n)
    {
        if (n % 500 == 0)
            p->setCurrentProgram((n / 500) % 12);
        else if (n % 97 == 0)
            p->setParameter(index(random), std::nanf(""));
        else
            p->setParameter(index(random), value(random));
        (void)p->getParameter(index(random));
        (void)p->getParameterText(index(random));
    }
    done.store(true);
    audio.join();

    EXPECT_TRUE(finite.load());
    EXPECT_FALSE(p->isSuspended());
    for (int i = 0; i < 44; ++i)
    {
        EXPECT_GE(p->getParameter(i), 0.0f);
        EXPECT_LE(p->getParameter(i), 1.0f);
    }
}

// Hosts ask for program names and the state from their own threads while the editor or a
// program change assigns preset and impulse-response paths on the message thread.
TEST(ConcurrentAccess, HostThreadReadsNamesAndStateWhileTheMessageThreadAssignsPaths)
{
    auto p = makePrepared(48000.0, 256);
    std::atomic<bool> done { false };
    std::atomic<int> unknownNames { 0 };
    std::atomic<int> emptyStates { 0 };

    std::thread host([&] {
        while (!done.load())
        {
            for (int i = 0; i < 12; ++i)
            {
                const juce::String name = p->getProgramName(i);
                if (name != "A Clean" && !name.startsWith("Preset "))
                    ++unknownNames;
            }
            juce::MemoryBlock state, program;
            p->getStateInformation(state);
            p->getCurrentProgramStateInformation(program);
            if (state.isEmpty() || program.isEmpty())
                ++emptyStates;
            (void)p->getTextParameter(0);
            (void)p->getIrPath();
            (void)p->getCurrentPresetPath();
            (void)p->getPresetPath(1);
            (void)p->getPresetFolder();
        }
    });

    for (int n = 0; n < 3000; ++n)
    {
        // A new text every time, so that the one replaced is freed.
        p->setCurrentPresetPath("Preset " + juce::String(n) + ".dwrp");
        p->setIrPath("/no such folder/response " + juce::String(n) + ".wav");
        p->setActiveChannel(n % 2);
        p->copyChannel(n % 2, 1 - n % 2);
        p->setStaticParameterLocked("inputChannel", n % 3 == 0);
        if (n % 250 == 0)
            p->setCurrentProgram((n / 250) % 12);
    }
    done.store(true);
    host.join();

    EXPECT_EQ(unknownNames.load(), 0);
    EXPECT_EQ(emptyStates.load(), 0);
}
