#include "CountedAllocations.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using countedallocations::allocations;
using countedallocations::counting;
using namespace ProcessorTestSupport;

namespace
{
int allocationsWhileProcessing(DurovexCorvantisAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    allocations.store(0);
    counting = true;
    p.processBlock(buffer, midi);
    counting = false;
    return allocations.load();
}
}

TEST(Allocation, CounterSeesAnAllocation)
{
    allocations.store(0);
    counting = true;
    juce::String grown("a");
    for (int i = 0; i < 8; ++i)
        grown += grown;
    counting = false;
    EXPECT_GT(allocations.load(), 0);
}

TEST(Allocation, ProcessBlockAllocatesNothingInSteadyState)
{
    auto p = makePrepared(48000.0, 512);
    p->setParameter(1, 1.0f);
    p->setParameter(18, 1.0f);
    juce::AudioBuffer<float> buffer(2, 512);
    for (int k = 0; k < 8; ++k)
    {
        buffer.clear();
        buffer.setSample(0, 3, 0.5f);
        EXPECT_EQ(allocationsWhileProcessing(*p, buffer), 0) << k;
    }
}

TEST(Allocation, RampsCrossfadesAndOverLongBlocksAllocateNothing)
{
    auto p = makePrepared(48000.0, 512);
    juce::AudioBuffer<float> longBuffer(2, 20000);
    longBuffer.clear();
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    // Past the first block, whose changes would be taken at once.
    EXPECT_EQ(allocationsWhileProcessing(*p, buffer), 0);
    p->setParameter(42, 0.8f);
    p->setParameter(9, 1.0f);
    // Playback: the block that brings the change asks the worker and goes on; the switch
    // lands where it is due, once the worker has the new model ready.
    EXPECT_EQ(allocationsWhileProcessing(*p, buffer), 0);
    for (int k = 0; k < 200 && !p->isAmpCrossfadeActive(); ++k)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(11)); // a block's time
        EXPECT_EQ(allocationsWhileProcessing(*p, buffer), 0);
    }
    ASSERT_TRUE(p->isAmpCrossfadeActive());
    EXPECT_EQ(allocationsWhileProcessing(*p, longBuffer), 0);
    p->setParameter(0, 0.0f);
    EXPECT_EQ(allocationsWhileProcessing(*p, longBuffer), 0);
    EXPECT_EQ(allocationsWhileProcessing(*p, longBuffer), 0);
}
