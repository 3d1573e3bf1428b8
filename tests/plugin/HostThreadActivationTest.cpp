// A host that activates the plug-in from its own thread (as the VST wrapper does on Linux, where
// it runs a message thread of its own) while audio plays and the editor changes values.
#include "ProcessorTestSupport.h"

#include "../dsp/HostThreadDriver.h"
#include "../dsp/WavFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace ProcessorTestSupport;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

bool plays(BypassFadeState state) { return state == fadingIn || state == active; }

// Plays blocks of silence until agrees() holds or two seconds of audio have passed: the
// deferred work lands where the audio reaches its point, well within that.
bool settle(DurovexCorvantisAudioProcessor& p, const std::function<bool()>& agrees)
{
    auto block = constantBuffer(blockSize, 0.0f, 0.0f);
    for (int played = 0; !agrees() && played < 2 * static_cast<int>(rate); played += blockSize)
        process(p, block);
    return agrees();
}

struct EditorChangeCase
{
    const char* name;
    // The k-th change the editor makes.
    std::function<void(DurovexCorvantisAudioProcessor&, int)> change;
    // Whether the modules, activated at the rate, play what the processor stores.
    std::function<bool(DurovexCorvantisAudioProcessor&, double)> agrees;
};

void PrintTo(const EditorChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeDuringActivation : public ::testing::TestWithParam<EditorChangeCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI messageThread_;
};
}

TEST(HostThreadActivation, TypeChangedBeforeAnActivationIsMadeAndItsCrossfadeEnds)
{
    // The host sets the amplifier type and activates at once, from its thread, while audio
    // plays (as the wrapper plays it: under the callback lock, silent while suspended) and
    // the worker makes type changes.
    DurovexCorvantisAudioProcessor p;
    makeTransparent(p);
    p.prepareToPlay(rate, blockSize);
    int notMade = 0, endless = 0;
    auto block = constantBuffer(blockSize, 0.1f, 0.1f);
    auto playBlock = [&] {
        const juce::ScopedLock lock(p.getCallbackLock());
        if (!p.isSuspended())
            process(p, block);
    };
    for (int round = 0; round < 60; ++round)
    {
        const int type = (round + 1) % 3;
        std::atomic<bool> hostDone { false };
        std::thread host([&] {
            p.setParameter(9, 0.5f * static_cast<float>(type));
            p.prepareToPlay(rate, blockSize);
            hostDone.store(true);
        });
        while (!hostDone.load())
            playBlock();
        host.join();
        if (!settle(p, [&] { return p.getCurrentAmpType() == type && !p.isAmpCrossfadeActive(); }))
            ++notMade;
        // A crossfade that started ends within one ramp.
        for (int n = 0; n <= p.getRampLength(); n += blockSize)
            playBlock();
        if (p.isAmpCrossfadeActive())
            ++endless;
    }
    EXPECT_EQ(notMade, 0);
    EXPECT_EQ(endless, 0);
}

TEST_P(ChangeDuringActivation, TheModulesPlayTheLatestValueAfterIt)
{
    const EditorChangeCase& c = GetParam();
    DurovexCorvantisAudioProcessor p;
    makeTransparent(p);
    p.setParameter(8, 1.0f); // the amplifier on, for its tone stack
    p.setParameter(9, 1.0f); // FV, the model activated last
    p.setParameter(7, 1.0f); // 8x: warm-ups long enough for several changes to fall inside
    p.prepareToPlay(rate, blockSize);
    int disagreeing = 0;
    int changes = 0;
    for (int round = 0; round < 30; ++round)
    {
        // The editor's changes all fall inside the activation.
        std::atomic<bool> activating { false };
        const double roundRate = round % 2 == 0 ? 44100.0 : rate;
        hostthread::runWhileDispatching(
            [&] {
                activating.store(true);
                p.prepareToPlay(roundRate, blockSize);
                activating.store(false);
            },
            [&] {
                if (activating.load())
                    c.change(p, changes++);
            },
            [] { return true; });
        if (!settle(p, [&] { return c.agrees(p, roundRate); }))
            ++disagreeing;
    }
    EXPECT_GT(changes, 30);
    EXPECT_EQ(disagreeing, 0);
}

namespace
{
wavfixture::TempFolder responses;
const std::string monoResponse = responses.write("mono.wav", wavfixture::floatWav({ 1.0f, 0.5f, 0.25f }, 1, 48000));
const std::string stereoResponse =
    responses.write("stereo.wav", wavfixture::floatWav({ 1.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f }, 2, 48000));

bool loaderPlaysTheStoredPath(DurovexCorvantisAudioProcessor& p, double)
{
    NewAmpIRLoader& loader = p.getIrLoader();
    const juce::String path = p.getIrPath();
    if (loader.isLoadPending() || loader.getTextParameter(0) != path || plays(loader.getFadeState()) == path.isEmpty())
        return false;
    return path.isEmpty() || loader.getNumIrChannels() == (path.endsWith("stereo.wav") ? 2 : 1);
}

const EditorChangeCase changeCases[] = {
    { "limiterOn", [](auto& p, int k) { p.setParameter(43, static_cast<float>(k % 2)); },
      [](auto& p, double) { return plays(p.getLimiter().getFadeState()) == (p.getParameter(43) > 0.0f); } },
    { "gateOn", [](auto& p, int k) { p.setParameter(3, static_cast<float>(k % 2)); },
      [](auto& p, double) { return plays(p.getNoiseGate().getFadeState()) == (p.getParameter(3) > 0.0f); } },
    { "outputFilterOn", [](auto& p, int k) { p.setParameter(39, static_cast<float>(k % 2)); },
      [](auto& p, double) { return plays(p.getOutputFilter().getFadeState()) == (p.getParameter(39) > 0.0f); } },
    { "ampType", [](auto& p, int k) { p.setParameter(9, 0.5f * static_cast<float>(k % 3)); },
      [](auto& p, double) { return p.getCurrentAmpType() == ParameterTable::choiceEntry(9, p.getParameter(9)); } },
    { "ampLow", [](auto& p, int k) { p.setParameter(11, 0.1f + 0.08f * static_cast<float>(k % 10)); },
      [](auto& p, double at) { return playsStoredBass(p, at, blockSize); } },
    { "irPathText",
      [](auto& p, int k) {
          const std::string& path = k % 3 == 0 ? monoResponse : stereoResponse;
          p.setIrPath(k % 5 == 4 ? juce::String() : juce::String(path));
      },
      loaderPlaysTheStoredPath },
};
}

INSTANTIATE_TEST_SUITE_P(FromTheMessageThread, ChangeDuringActivation, ::testing::ValuesIn(changeCases),
                         [](const auto& test) { return std::string(test.param.name); });
