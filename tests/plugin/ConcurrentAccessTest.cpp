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
