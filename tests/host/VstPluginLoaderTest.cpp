// Loads the built plug-in file like a minimal VST 2.4 host and checks what hosts rely on:
// its identity, parameters, programs and state chunks.
#include "VstPluginLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
int hostVersion = 2400;
// The framework's wrapper calls back from its own message thread too.
std::mutex hostOpcodesLock;
std::vector<int> hostOpcodes;

// What a VST 2.4 host knows the plug-in's changed delay by (audioMasterIOChanged); the fst
// headers this test is built with give the name a number of their own.
constexpr int vst24IoChanged = 13;

VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    {
        const std::lock_guard<std::mutex> lock (hostOpcodesLock);
        hostOpcodes.push_back (opcode);
    }
    if (opcode == audioMasterVersion)
        return hostVersion;
    return 0;
}

std::vector<int> recordedOpcodes()
{
    const std::lock_guard<std::mutex> lock (hostOpcodesLock);
    return hostOpcodes;
}

// Waits (within a generous bound) until the plug-in has told the host the opcode, which the
// wrapper does from its message thread.
bool hostWasTold (int opcode)
{
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        for (const int told : recordedOpcodes())
            if (told == opcode)
                return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return false;
}

constexpr VstInt32 fourCharCode (const char (&code)[5])
{
    return (VstInt32) (((unsigned) (unsigned char) code[0] << 24) | ((unsigned) (unsigned char) code[1] << 16)
                       | ((unsigned) (unsigned char) code[2] << 8) | (unsigned) (unsigned char) code[3]);
}

const VstPluginLibrary& library()
{
    static VstPluginLibrary instance (DUROVEX_VST_PLUGIN_FILE);
    return instance;
}

Effect openEffect()
{
    hostVersion = 2400;
    Effect effect (library().instantiate (hostCallback));
    if (effect != nullptr)
        effect->dispatcher (effect.get(), effOpen, 0, 0, nullptr, 0.0f);
    return effect;
}

std::string dispatchString (AEffect* effect, int opcode, int index = 0)
{
    char text[256] = {};
    effect->dispatcher (effect, opcode, index, 0, text, 0.0f);
    return text;
}

class VstPluginLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (library().isLoaded()) << library().error();
        const std::lock_guard<std::mutex> lock (hostOpcodesLock);
        hostOpcodes.clear();
    }
};
} // namespace

TEST_F (VstPluginLoaderTest, HostAnsweringVersionZeroGetsNoPlugin)
{
    hostVersion = 0;
    AEffect* effect = library().instantiate (hostCallback);
    EXPECT_EQ (effect, nullptr);
    // The host was only asked for its version: no plug-in came to life to talk to it.
    EXPECT_EQ (recordedOpcodes(), std::vector<int> { audioMasterVersion });
}

TEST_F (VstPluginLoaderTest, PluginRecordAnnouncesStereoEffectWithIdentity)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    EXPECT_EQ (effect->magic, fourCharCode ("VstP"));
    EXPECT_EQ (effect->uniqueID, fourCharCode ("XBRq"));
    EXPECT_EQ (effect->version, 101);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numParams, 44);
    EXPECT_EQ (effect->numPrograms, 12);
    EXPECT_NE (effect->flags & effFlagsCanReplacing, 0);
    EXPECT_NE (effect->flags & effFlagsProgramChunks, 0);
    EXPECT_NE (effect->flags & effFlagsHasEditor, 0);
    EXPECT_EQ (effect->flags & effFlagsIsSynth, 0);
    EXPECT_NE (effect->processReplacing, nullptr);
}

TEST_F (VstPluginLoaderTest, PluginNamesItselfAndItsVendor)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    EXPECT_EQ (dispatchString (effect.get(), effGetEffectName), "Durovex Corvantis");
    EXPECT_EQ (dispatchString (effect.get(), effGetVendorString), "Tirnel");
    EXPECT_EQ (effect->dispatcher (effect.get(), effGetVendorVersion, 0, 0, nullptr, 0.0f), 101);
    EXPECT_EQ (effect->dispatcher (effect.get(), effGetPlugCategory, 0, 0, nullptr, 0.0f), kPlugCategEffect);
    EXPECT_EQ (effect->dispatcher (effect.get(), effGetVstVersion, 0, 0, nullptr, 0.0f), 2400);
}

TEST_F (VstPluginLoaderTest, EveryParameterHasANameAndANormalisedValue)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    for (int i = 0; i < effect->numParams; ++i)
    {
        EXPECT_FALSE (dispatchString (effect.get(), effGetParamName, i).empty()) << "parameter " << i;
        const float value = effect->getParameter (effect.get(), i);
        EXPECT_GE (value, 0.0f) << "parameter " << i;
        EXPECT_LE (value, 1.0f) << "parameter " << i;
    }
}

TEST_F (VstPluginLoaderTest, HostSelectsEachOfTheTwelvePrograms)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    for (int program = 0; program < 12; ++program)
    {
        effect->dispatcher (effect.get(), effSetProgram, 0, program, nullptr, 0.0f);
        EXPECT_EQ (effect->dispatcher (effect.get(), effGetProgram, 0, 0, nullptr, 0.0f), program);
        EXPECT_FALSE (dispatchString (effect.get(), effGetProgramNameIndexed, program).empty());
    }
}

namespace
{
// Every parameter of every program, with the current program restored afterwards.
std::vector<std::vector<float>> allPrograms (AEffect* effect)
{
    const auto current = (int) effect->dispatcher (effect, effGetProgram, 0, 0, nullptr, 0.0f);
    std::vector<std::vector<float>> programs;
    for (int program = 0; program < effect->numPrograms; ++program)
    {
        effect->dispatcher (effect, effSetProgram, 0, program, nullptr, 0.0f);
        std::vector<float> values;
        for (int i = 0; i < effect->numParams; ++i)
            values.push_back (effect->getParameter (effect, i));
        programs.push_back (values);
    }
    effect->dispatcher (effect, effSetProgram, 0, current, nullptr, 0.0f);
    return programs;
}
} // namespace

TEST_F (VstPluginLoaderTest, StateChunkCarriesProgramsToAnotherInstance)
{
    auto source = openEffect();
    auto middle = openEffect();
    auto target = openEffect();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (middle, nullptr);
    ASSERT_NE (target, nullptr);
    const auto defaults = allPrograms (target.get());

    // Different values in two programs, then one of them current.
    for (int program : { 2, 7 })
    {
        source->dispatcher (source.get(), effSetProgram, 0, program, nullptr, 0.0f);
        for (int i = 0; i < source->numParams; ++i)
            source->setParameter (source.get(), i, (float) ((i * 7 + program * 3) % 11) / 10.0f);
    }
    source->dispatcher (source.get(), effSetProgram, 0, 2, nullptr, 0.0f);

    const auto chunk = getChunk (source.get(), 0);
    ASSERT_FALSE (chunk.empty()) << "the plug-in returned an empty state chunk";
    ASSERT_GT (chunk.size(), 8u);
    // The framework's binary wrapper around the state XML.
    EXPECT_EQ (std::string (chunk.data(), 4), "VC2!");

    // The state keeps switches and choices as such, so the first transfer settles the values
    // into what a state can hold; from then on they must carry over exactly.
    setChunk (middle.get(), chunk);
    const auto settled = allPrograms (middle.get());
    EXPECT_NE (settled[2], defaults[2]);
    EXPECT_NE (settled[7], defaults[7]);
    EXPECT_EQ (settled[0], defaults[0]);

    setChunk (target.get(), getChunk (middle.get(), 0));
    EXPECT_EQ (target->dispatcher (target.get(), effGetProgram, 0, 0, nullptr, 0.0f), 2);
    const auto carried = allPrograms (target.get());
    for (int program = 0; program < target->numPrograms; ++program)
        for (int i = 0; i < target->numParams; ++i)
            EXPECT_NEAR (carried[(size_t) program][(size_t) i], settled[(size_t) program][(size_t) i], 1e-5f)
                << "program " << program << " parameter " << i;
}

TEST_F (VstPluginLoaderTest, ProcessesAudioToFiniteOutputOnceResumed)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);

    constexpr int blockSize = 512;
    effect->dispatcher (effect.get(), effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher (effect.get(), effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher (effect.get(), effMainsChanged, 0, 1, nullptr, 0.0f);

    std::vector<float> left (blockSize), right (blockSize), outLeft (blockSize), outRight (blockSize);
    float* inputs[] = { left.data(), right.data() };
    float* outputs[] = { outLeft.data(), outRight.data() };
    double energy = 0.0;
    for (int block = 0; block < 200; ++block)
    {
        for (int n = 0; n < blockSize; ++n)
            left[(size_t) n] = right[(size_t) n] = 0.25f * (float) std::sin (2.0 * M_PI * 220.0 * (block * blockSize + n) / 48000.0);
        effect->processReplacing (effect.get(), inputs, outputs, blockSize);
        for (int n = 0; n < blockSize; ++n)
        {
            ASSERT_TRUE (std::isfinite (outLeft[(size_t) n]) && std::isfinite (outRight[(size_t) n]));
            energy += (double) outLeft[(size_t) n] * outLeft[(size_t) n];
        }
    }
    EXPECT_GT (energy, 0.0);

    effect->dispatcher (effect.get(), effMainsChanged, 0, 0, nullptr, 0.0f);
}

// The plug-in record carries the delay of the rate the host resumes at (the amplifier slot's and
// the limiter's look-ahead), and the host is told each time it changes, under the VST 2.4
// opcode, never under a number no host knows.
TEST_F (VstPluginLoaderTest, HostIsToldTheDelayOfEachRateUnderTheVst24Opcode)
{
    auto effect = openEffect();
    ASSERT_NE (effect, nullptr);
    effect->dispatcher (effect.get(), effSetBlockSize, 0, 512, nullptr, 0.0f);

    struct Case
    {
        float rate;
        int delay;
    };
    for (const Case& c : { Case { 44100.0f, 31 }, Case { 96000.0f, 56 } })
    {
        SCOPED_TRACE (c.rate);
        {
            const std::lock_guard<std::mutex> lock (hostOpcodesLock);
            hostOpcodes.clear();
        }
        effect->dispatcher (effect.get(), effSetSampleRate, 0, 0, nullptr, c.rate);
        effect->dispatcher (effect.get(), effMainsChanged, 0, 1, nullptr, 0.0f);
        EXPECT_EQ (effect->initialDelay, c.delay);
        EXPECT_TRUE (hostWasTold (vst24IoChanged));
        effect->dispatcher (effect.get(), effMainsChanged, 0, 0, nullptr, 0.0f);
    }
    for (const int told : recordedOpcodes())
        EXPECT_LT (told, 100000) << "placeholder opcode " << told;
}
