// Hosts change programs and restore the state from threads of their own, more than one at a
// time, while the audio thread plays: every request re-initialises the modules, and none may do
// so while the audio thread processes them.
#include "WrapperAudioThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace wrapperaudio;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
// Requests per host thread: more where they are quick, so that they overlap often enough.
int roundsAt(int exponent) { return std::max(40, 160 >> exponent); }
// The program the restored state makes current; the program changes pick the others.
constexpr int statesProgram = 5;

// Twelve programs that differ in model, channel and controls, all at the oversampling factor.
juce::MemoryBlock stateOfTwelvePrograms(int exponent)
{
    DurovexCorvantisAudioProcessor source;
    for (int program = 0; program < DurovexCorvantisAudioProcessor::numPrograms; ++program)
    {
        const float k = static_cast<float>(program);
        source.setCurrentProgram(program);
        source.setParameter(7, static_cast<float>(exponent) / 3.0f);       // oversampling
        source.setParameter(8, 1.0f);                                      // ampOn
        source.setParameter(9, 0.5f * static_cast<float>(program % 3));    // ampType
        source.setParameter(10, static_cast<float>((program / 3) % 2));    // ampChannel
        source.setParameter(14, 0.3f + 0.05f * k);                         // ampVolume
        source.setParameter(16, 0.3f + 0.03f * k);                         // ampBias
        source.setParameter(17, program % 2 == 0 ? 0.0f : 0.6f);           // ampSag
        source.setParameter(20, 0.25f * static_cast<float>(program % 5));  // cabTypeA
    }
    source.setCurrentProgram(statesProgram);
    juce::MemoryBlock state;
    source.getStateInformation(state);
    return state;
}

void pause(std::mt19937& random)
{
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
}

class OverlappingRequests : public ::testing::TestWithParam<int>
{
protected:
    // The host threads run beside this thread, the message thread.
    juce::ScopedJuceInitialiser_GUI messageThread_;
};
}

TEST_P(OverlappingRequests, FromTwoHostThreadsWhileAudioPlaysStayFiniteAndTheLastRequestWins)
{
    const juce::MemoryBlock initial = stateOfTwelvePrograms(GetParam());
    DurovexCorvantisAudioProcessor p;
    p.prepareToPlay(rate, blockSize);
    p.setStateInformation(initial.getData(), static_cast<int>(initial.getSize()));
    juce::MemoryBlock ownState;
    p.getStateInformation(ownState);

    std::atomic<int> hostsDone { 0 };
    std::atomic<bool> requestsDone { false };
    std::atomic<int> lastProgramAsked { -1 };
    WrapperAudioThread audio(p, rate, blockSize);
    std::thread programs([&] {
        std::mt19937 random(11);
        for (int round = 0; round < roundsAt(GetParam()); ++round)
        {
            pause(random);
            int program = std::uniform_int_distribution<int>(0, DurovexCorvantisAudioProcessor::numPrograms - 2)(random);
            program += program >= statesProgram ? 1 : 0;
            lastProgramAsked.store(program);
            p.setCurrentProgram(program);
        }
        hostsDone.fetch_add(1);
    });
    std::thread restores([&] {
        std::mt19937 random(12);
        for (int round = 0; round < roundsAt(GetParam()); ++round)
        {
            pause(random);
            p.setStateInformation(ownState.getData(), static_cast<int>(ownState.getSize()));
        }
        hostsDone.fetch_add(1);
    });
    // The host switches the plug-in off and on (effMainsChanged) beside the requests, with the
    // audio paused while it is off: an activation then overlaps a request on another thread.
    std::thread mains([&] {
        std::mt19937 random(13);
        while (!requestsDone.load())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 20)(random)));
            audio.pause();
            p.releaseResources();
            p.prepareToPlay(rate, blockSize);
            audio.resume();
        }
        hostsDone.fetch_add(1);
    });
    while (hostsDone.load() < 2)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    requestsDone.store(true);
    while (hostsDone.load() < 3)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    programs.join();
    restores.join();
    mains.join();
    EXPECT_TRUE(settle(p));
    audio.stop();

    EXPECT_EQ(audio.nonFiniteBlocks(), 0) << "of " << audio.blocks();
    EXPECT_LT(audio.peak(), 4.0f);
    EXPECT_FALSE(p.isSuspended());

    // Either thread may have had the last word; whichever it was, the processor is what a new
    // instance given that request is.
    const int program = p.getCurrentProgram();
    ASSERT_TRUE(program == lastProgramAsked.load() || program == statesProgram) << program;
    DurovexCorvantisAudioProcessor fresh;
    fresh.prepareToPlay(rate, blockSize);
    fresh.setStateInformation(ownState.getData(), static_cast<int>(ownState.getSize()));
    if (program != statesProgram)
        fresh.setCurrentProgram(program);
    EXPECT_TRUE(settle(fresh));
    juce::MemoryBlock state, freshState;
    p.getStateInformation(state);
    fresh.getStateInformation(freshState);
    EXPECT_TRUE(state == freshState);
    EXPECT_LT(largestDifference(renderStroke(p, rate, blockSize), renderStroke(fresh, rate, blockSize)),
              sameSettingTolerance);
}

INSTANTIATE_TEST_SUITE_P(EveryOversamplingFactor, OverlappingRequests, ::testing::Values(0, 1, 2, 3),
                         [](const auto& factor) { return std::to_string(1 << factor.param) + "x"; });
