// Through the VST 2.4 entry point, as a host calls it: the block a save (effGetChunk) returns
// stays the state it was while other threads restore states and audio plays, until the same
// thread saves again.
#include "VstPluginLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

const VstPluginLibrary& library()
{
    static VstPluginLibrary instance (DUROVEX_VST_PLUGIN_FILE);
    return instance;
}

constexpr int blockSize = 256;

Effect openResumedEffect()
{
    Effect effect (library().instantiate (hostCallback));
    if (effect == nullptr)
        return effect;
    effect->dispatcher (effect.get(), effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect.get(), effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher (effect.get(), effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher (effect.get(), effMainsChanged, 0, 1, nullptr, 0.0f);
    return effect;
}

// A chunk that the effect, restored from it, saves again byte for byte.
std::vector<char> settledChunk (AEffect* effect, std::vector<char> chunk, int index = 0)
{
    for (int round = 0; round < 3; ++round)
    {
        setChunk (effect, chunk, index);
        auto saved = getChunk (effect, index);
        if (saved == chunk)
            return chunk;
        chunk = std::move (saved);
    }
    return {};
}

void setAllParameters (AEffect* effect, int program, int seed)
{
    effect->dispatcher (effect, effSetProgram, 0, program, nullptr, 0.0f);
    for (int i = 0; i < effect->numParams; ++i)
        effect->setParameter (effect, i, (float) ((i * 7 + seed * 3) % 11) / 10.0f);
}
} // namespace

TEST (VstChunkDispatcher, ASaveHeldWhileAnotherThreadRestoresStaysTheBankItSaved)
{
    ASSERT_TRUE (library().isLoaded()) << library().error();
    auto effect = openResumedEffect();
    auto other = openResumedEffect();
    ASSERT_NE (effect, nullptr);
    ASSERT_NE (other, nullptr);

    // Two banks that differ in two programs and in the current one.
    setAllParameters (other.get(), 3, 1);
    setAllParameters (other.get(), 9, 2);
    const auto bankA = settledChunk (effect.get(), getChunk (effect.get(), 0));
    const auto bankB = settledChunk (effect.get(), getChunk (other.get(), 0));
    ASSERT_FALSE (bankA.empty());
    ASSERT_FALSE (bankB.empty());
    ASSERT_NE (bankA, bankB);

    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 };
    std::thread audio ([&] {
        std::vector<float> left (blockSize), right (blockSize), outLeft (blockSize), outRight (blockSize);
        float* inputs[] = { left.data(), right.data() };
        float* outputs[] = { outLeft.data(), outRight.data() };
        for (long long k = 0; !stop.load(); ++k)
        {
            for (int n = 0; n < blockSize; ++n)
                left[(size_t) n] = right[(size_t) n] = 0.2f * (float) std::sin (0.03 * (double) (k * blockSize + n));
            effect->processReplacing (effect.get(), inputs, outputs, blockSize);
        }
    });
    std::thread restorer ([&] {
        for (int k = 0; !stop.load(); ++k)
        {
            setChunk (effect.get(), k % 2 == 0 ? bankB : bankA);
            restores.fetch_add (1);
        }
    });

    // Each save is held up to a millisecond before it is read, as a host writing its project
    // file does, while the restores go on.
    constexpr int saves = 600;
    int damaged = 0;
    std::mt19937 random (38);
    std::uniform_int_distribution<int> holdMicroseconds (0, 1000);
    for (int k = 0; k < saves; ++k)
    {
        void* data = nullptr;
        const auto size = effect->dispatcher (effect.get(), effGetChunk, 0, 0, &data, 0.0f);
        std::this_thread::sleep_for (std::chrono::microseconds (holdMicroseconds (random)));
        ASSERT_GT (size, 0);
        ASSERT_NE (data, nullptr);
        const auto* bytes = static_cast<const char*> (data);
        const std::vector<char> saved (bytes, bytes + size);
        if (saved != bankA && saved != bankB)
            ++damaged;
    }
    stop.store (true);
    restorer.join();
    audio.join();

    EXPECT_EQ (damaged, 0) << "of " << saves << " saves, with " << restores.load() << " restores meanwhile";
    EXPECT_GT (restores.load(), 1);
}

// Hosts that save one program get the current program's two channels in the same wrapper,
// and another instance restored from it plays that program.
TEST (VstChunkDispatcher, ProgramChunkCarriesTheCurrentProgramToAnotherInstance)
{
    ASSERT_TRUE (library().isLoaded()) << library().error();
    auto source = openResumedEffect();
    auto target = openResumedEffect();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);
    setAllParameters (source.get(), 5, 4);

    const auto program = settledChunk (source.get(), getChunk (source.get(), 1), 1);
    ASSERT_GT (program.size(), 8u);
    EXPECT_EQ (std::string (program.data(), 4), "VC2!");
    EXPECT_NE (program, getChunk (source.get(), 0));

    setChunk (target.get(), program, 1);
    EXPECT_EQ (getChunk (target.get(), 1), program);
    for (int i = 0; i < source->numParams; ++i)
        EXPECT_NEAR (target->getParameter (target.get(), i), source->getParameter (source.get(), i), 1e-5f)
            << "parameter " << i;
}
