/*
 * Stresses the processor from two threads at once and checks only what is visible afterwards:
 * finite audio, parameters in range, known program names and whole saved states. In each test a
 * second thread loops until an atomic done flag is set, while the test thread makes a fixed number
 * of changes. The flag is set and the thread joined before any expectation, so every counter is
 * read after both threads stop. The last test first records the exact saves of two banks, then
 * checks each concurrent save against them.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

    // Runs until done, so how many blocks are processed depends on how long the 20000 changes
    // take; k only moves the sine's phase from block to block.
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
                // Only processBlock runs under the lock; the meter and clip reads below are made
                // outside it.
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
    // Indices from -2 to 45 go past both ends of the 44 checked at the end, and values from -0.5
    // to 1.5 go past 0 to 1, so invalid input is set and read as well.
    std::uniform_int_distribution<int> index(-2, 45);
    std::uniform_real_distribution<float> value(-0.5f, 1.5f);
    for (int n = 0; n < 20000; ++n)
    {
        // Checked first, so n of 0 sets program 0 rather than NaN; n/500 runs from 0 to 39,
        // cycling programs 0 to 11 more than three times, and every other 97th call sets NaN.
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
    // Whatever was set, NaN and out-of-range values included, parameters 0 to 43 must read back
    // within 0 to 1.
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
                // Any name other than the default or one with the prefix the loop below gives
                // preset paths counts as unknown.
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
        // n/250 runs from 0 to 11 over the 3000 iterations, so each of the 12 programs is chosen
        // once.
        if (n % 250 == 0)
            p->setCurrentProgram((n / 250) % 12);
    }
    done.store(true);
    host.join();

    EXPECT_EQ(unknownNames.load(), 0);
    EXPECT_EQ(emptyStates.load(), 0);
}

// A host saves the project on one thread while it loads banks on another: every save is the
// state before or after a load, never values of one bank with those or the program of another.
class SavesDuringRestores : public ::testing::TestWithParam<int>
{
};

TEST_P(SavesDuringRestores, HoldOneBankOrTheOtherWhole)
{
    auto p = makePrepared(48000.0, 256);
    // GetParam of 0 or 3 sets parameter 7 to 0 or 1, the cases named 1x and 8x below.
    p->setParameter(7, static_cast<float>(GetParam()) / 3.0f);
    juce::MemoryBlock bankA;
    p->getStateInformation(bankA);
    // Bank B is bank A with input volume 0.3 in every program and program 5 current, so it differs
    // both whole and as its current program.
    DurovexCorvantisAudioProcessor other;
    other.setStateInformation(bankA.getData(), static_cast<int>(bankA.getSize()));
    for (int program = 0; program < DurovexCorvantisAudioProcessor::numPrograms; ++program)
    {
        other.setCurrentProgram(program);
        other.setParameter(2, 0.3f); // input volume
    }
    other.setCurrentProgram(5);
    juce::MemoryBlock bankB;
    other.getStateInformation(bankB);

    // What the processor saves of each bank, whole and as its current program.
    juce::MemoryBlock saved[2], program[2];
    const juce::MemoryBlock* banks[2] = { &bankA, &bankB };
    // The references are what p itself saves after loading each bank, so the saver compares like
    // with like.
    for (int k = 0; k < 2; ++k)
    {
        p->setStateInformation(banks[k]->getData(), static_cast<int>(banks[k]->getSize()));
        p->getStateInformation(saved[k]);
        p->getCurrentProgramStateInformation(program[k]);
    }
    ASSERT_FALSE(saved[0] == saved[1]);
    ASSERT_FALSE(program[0] == program[1]);

    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 }, mixedSaves { 0 }, mixedPrograms { 0 };
    std::thread saver([&] {
        std::mt19937 random(7);
        while (!done.load())
        {
            juce::MemoryBlock state, current;
            p->getStateInformation(state);
            p->getCurrentProgramStateInformation(current);
            ++saves;
            if (!(state == saved[0]) && !(state == saved[1]))
                ++mixedSaves;
            if (!(current == program[0]) && !(current == program[1]))
                ++mixedPrograms;
            // A random pause of up to 1 ms spreads the saves over different points of the
            // restores.
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1000)(random)));
        }
    });
    for (int round = 0; round < 100; ++round)
    {
        const juce::MemoryBlock& bank = *banks[round % 2];
        p->setStateInformation(bank.getData(), static_cast<int>(bank.getSize()));
    }
    done.store(true);
    saver.join();
    EXPECT_GT(saves.load(), 0);
    EXPECT_EQ(mixedSaves.load(), 0) << "of " << saves.load();
    EXPECT_EQ(mixedPrograms.load(), 0) << "of " << saves.load();
}

INSTANTIATE_TEST_SUITE_P(AtOneAndEightTimesOversampling, SavesDuringRestores, ::testing::Values(0, 3),
                         [](const auto& factor) { return std::to_string(1 << factor.param) + "x"; });
