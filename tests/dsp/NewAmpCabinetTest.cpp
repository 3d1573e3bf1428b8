#include "HostThreadDriver.h"
#include "BackgroundWorker.h"
#include "NewAmpCabinet.h"
#include "StoredCabinetImpulseResponses.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
using Settings = std::map<int, float>;

// Activation as the processor does it: initialise, every value, the two fixed values, prepare.
void activate(NewAmpCabinet& cab, float rate, const Settings& settings = {})
{
    cab.setMaxBlockSize(64);
    cab.setSampleRate(rate);
    cab.initialise();
    for (int i = 0; i < cab.getNumParameters(); ++i)
    {
        const auto it = settings.find(i);
        cab.setParameter(i, it != settings.end() ? it->second : cab.getParameterDefault(i));
    }
    cab.setParameter(0, 1.0f);
    if (settings.find(21) == settings.end())
        cab.setParameter(21, 0.5f);
    cab.prepare();
}

void process(NewAmpCabinet& cab, std::vector<float>& left, std::vector<float>& right)
{
    for (size_t start = 0; start < left.size(); start += 64)
    {
        const int n = static_cast<int>(std::min<size_t>(64, left.size() - start));
        cab.processStereo(left.data() + start, right.data() + start, n);
    }
}

const float* block(int code, int b) { return storedCabinetImpulseResponse(code, b); }

// Magnitude of a response at hz for a given rate.
double magnitudeAt(const float* ir, int taps, double rate, double hz)
{
    std::complex<double> sum = 0.0;
    for (int t = 0; t < taps; ++t)
        sum += static_cast<double>(ir[t]) * std::polar(1.0, -2.0 * 3.14159265358979323846 * hz * t / rate);
    return std::abs(sum);
}
}

TEST(NewAmpCabinet, ParameterTableKeepsNamesDefaultsAndCount)
{
    NewAmpCabinet cab;
    ASSERT_EQ(cab.getNumParameters(), 22);
    EXPECT_STREQ(cab.getParameterName(0), "OnBypass");
    EXPECT_STREQ(cab.getParameterName(7), "MicAxisA");
    EXPECT_STREQ(cab.getParameterName(21), "MicVolumeAB");
    EXPECT_STREQ(cab.getParameterName(22), "");
    EXPECT_EQ(cab.getParameterDefault(0), 1.0f);
    EXPECT_EQ(cab.getParameterDefault(9), 0.5f);
    EXPECT_EQ(cab.getParameterDefault(22), 0.0f);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(cab.getParameter(i), cab.getParameterDefault(i)) << i;
}

TEST(NewAmpCabinet, SilentAfterConstructionUntilPrepared)
{
    NewAmpCabinet cab;
    cab.setMaxBlockSize(64);
    cab.setSampleRate(96000.0f);
    cab.setParameter(0, 1.0f);
    std::vector<float> left(256, 1.0f), right(256, 1.0f);
    process(cab, left, right);
    // Bypassed until prepare: the input passes untouched.
    EXPECT_EQ(left[100], 1.0f);
}

TEST(NewAmpCabinet, DefaultsAt96kHzTurnAnImpulseIntoOneTenthOfTheStoredResponseOfCode11)
{
    NewAmpCabinet cab;
    activate(cab, 96000.0f);
    std::vector<float> left(9000, 0.0f), right(9000, 0.0f);
    left[0] = right[0] = 1.0f;
    process(cab, left, right);
    const float* stored = block(11, 0);
    for (int t = 0; t < 8192; ++t)
    {
        const float expected = 0.1f * stored[t];
        if (t < 128)
            ASSERT_FLOAT_EQ(left[static_cast<size_t>(t)], expected) << t;
        else
            ASSERT_NEAR(left[static_cast<size_t>(t)], expected, 2e-7f) << t;
        ASSERT_EQ(right[static_cast<size_t>(t)], left[static_cast<size_t>(t)]) << t;
    }
    for (size_t t = 8192; t < left.size(); ++t)
        ASSERT_NEAR(left[t], 0.0f, 2e-7f) << t;
}

TEST(NewAmpCabinet, MicrophoneMixesFollowModeSwitchesPansAndVolumes)
{
    // Cabinet A: code 11; cabinet B: cabinet 2 with microphone 3, code 34. Both at axis 0,
    // distance 0, so each microphone response is block 0 of its set.
    const float* a = block(11, 0);
    const float* b = block(34, 0);
    const Settings cabB = { { 12, 0.5f }, { 13, 0.5f } };
    struct Case
    {
        const char* name;
        Settings settings;
        float leftA, leftB, rightA, rightB;
    };
    auto with = [&](Settings s) {
        s.insert(cabB.begin(), cabB.end());
        return s;
    };
    const Case cases[] = {
        { "stereo both", with({ { 1, 1.0f }, { 9, 0.2f }, { 10, 0.7f }, { 18, 0.9f }, { 19, 0.4f } }),
          0.8f * 0.7f, 0.1f * 0.4f, 0.2f * 0.7f, 0.9f * 0.4f },
        { "stereo A only panned left", with({ { 1, 1.0f }, { 11, 0.0f }, { 9, 0.0f }, { 10, 0.6f } }), 0.6f, 0.0f, 0.0f, 0.0f },
        { "stereo B only", with({ { 1, 1.0f }, { 2, 0.0f }, { 18, 0.25f }, { 19, 1.0f } }), 0.0f, 0.75f, 0.0f, 0.25f },
        { "stereo neither as both", with({ { 1, 1.0f }, { 2, 0.0f }, { 11, 0.0f } }), 0.25f, 0.25f, 0.25f, 0.25f },
        { "mono both, balance and volume", with({}), 0.25f, 0.25f, 0.25f, 0.25f },
        { "mono both, balance 0.8, volume 0.25", with({ { 20, 0.8f }, { 21, 0.25f } }), 0.05f, 0.2f, 0.05f, 0.2f },
        { "mono A only ignores balance", with({ { 11, 0.0f }, { 20, 0.9f } }), 0.5f, 0.0f, 0.5f, 0.0f },
        { "mono B only", with({ { 2, 0.0f } }), 0.0f, 0.5f, 0.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        NewAmpCabinet cab;
        activate(cab, 96000.0f, c.settings);
        const float* l = cab.getImpulseResponseLeft();
        const float* r = cab.getImpulseResponseRight();
        for (int t = 0; t < 8192; ++t)
        {
            ASSERT_NEAR(l[t], c.leftA * a[t] + c.leftB * b[t], 1e-6f) << c.name << " left " << t;
            ASSERT_NEAR(r[t], c.rightA * a[t] + c.rightB * b[t], 1e-6f) << c.name << " right " << t;
        }
    }
}

TEST(NewAmpCabinet, MicrophonePositionAngleAndPhaseBlendTheStoredBlocks)
{
    NewAmpCabinet cab;
    // Mono, A only: the response is 0.5 x the microphone response.
    activate(cab, 96000.0f, { { 11, 0.0f }, { 5, 1.0f }, { 6, 1.0f }, { 7, 0.25f }, { 8, 0.5f } });
    const float* l = cab.getImpulseResponseLeft();
    for (int t = 0; t < 8192; ++t)
    {
        const float mean = 0.25f * (block(11, 6)[t] + block(11, 7)[t] + block(11, 9)[t] + block(11, 10)[t]);
        ASSERT_NEAR(l[t], -0.5f * mean, 1e-6f) << t;
    }
}

TEST(NewAmpCabinet, OutsideValuesAreClampedAndInvalidSelectionsUseTheFallbackSet)
{
    NewAmpCabinet cab;
    cab.setParameter(10, 7.0f);
    cab.setParameter(8, -3.0f);
    cab.setParameter(17, std::nanf(""));
    EXPECT_EQ(cab.getParameter(10), 1.0f);
    EXPECT_EQ(cab.getParameter(8), 0.0f);
    EXPECT_EQ(cab.getParameter(17), 0.0f);

    // A distance far beyond 1 behaves as 1, and a cabinet type beyond the last one as the last.
    NewAmpCabinet clamped, reference;
    activate(clamped, 96000.0f, { { 11, 0.0f }, { 8, 40.0f }, { 3, 9.0f } });
    activate(reference, 96000.0f, { { 11, 0.0f }, { 8, 1.0f }, { 3, 1.0f } });
    for (int t = 0; t < 8192; ++t)
        ASSERT_EQ(clamped.getImpulseResponseLeft()[t], reference.getImpulseResponseLeft()[t]) << t;
    EXPECT_NEAR(reference.getImpulseResponseLeft()[100], 0.5f * block(51, 3)[100], 1e-7f);
}

TEST(NewAmpCabinet, HostRatesKeepTheLowFrequencyGainAndTheRecordedSpan)
{
    NewAmpCabinet at96;
    activate(at96, 96000.0f);
    const std::vector<float> ref(at96.getImpulseResponseLeft(), at96.getImpulseResponseLeft() + 8192);
    struct Case
    {
        float rate;
        int lastTapWithData;  // taps beyond carry nothing
        int taps;             // taps the regime convolves
    };
    for (const Case c : { Case { 44100.0f, 3763, 4096 }, Case { 48000.0f, 4095, 4096 }, Case { 64000.0f, 5461, 4096 },
                          Case { 192000.0f, 8191, 8192 } })
    {
        NewAmpCabinet cab;
        activate(cab, c.rate);
        const float* ir = cab.getImpulseResponseLeft();
        for (int t = c.lastTapWithData + 1; t < 8192; ++t)
            ASSERT_EQ(ir[t], 0.0f) << c.rate << " tap " << t;
        float tail = 0.0f;
        for (int t = c.lastTapWithData - 30; t <= c.lastTapWithData; ++t)
            tail = std::max(tail, std::fabs(ir[t]));
        EXPECT_GT(tail, 0.0f) << c.rate;

        // Compare with the 96 kHz response over the recorded span the regime covers.
        const double seconds = std::min(c.lastTapWithData + 1, c.taps) / static_cast<double>(c.rate);
        const int refTaps = std::min(8192, static_cast<int>(seconds * 96000.0));
        for (double hz : { 150.0, 400.0, 1000.0 })
        {
            const double m = magnitudeAt(ir, std::min(c.lastTapWithData + 1, c.taps), c.rate, hz);
            const double mRef = magnitudeAt(ref.data(), refTaps, 96000.0, hz);
            EXPECT_NEAR(20.0 * std::log10(m / mRef), 0.0, 0.2) << c.rate << " Hz " << hz;
        }
    }
}

TEST(NewAmpCabinet, MovingTheMicrophoneWhileAudioRunsEndsWithExactlyTheFinalResponse)
{
    const Settings start = { { 1, 1.0f }, { 12, 0.25f }, { 13, 1.0f } };
    NewAmpCabinet cab;
    activate(cab, 192000.0f, start);

    std::atomic<bool> done { false };
    std::atomic<long> blocks { 0 };
    std::thread audio([&] {
        std::vector<float> l(64), r(64);
        unsigned state = 1;
        // Stop after whole 1024-sample periods, so the convolvers' phase matches a fresh
        // module's after the same number of periods.
        while (!done.load() || (blocks.load() % 16) != 0)
        {
            for (size_t i = 0; i < 64; ++i)
            {
                state = state * 1664525u + 1013904223u;
                l[i] = r[i] = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
            }
            cab.processStereo(l.data(), r.data(), 64);
            blocks.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000; ++i)
    {
        cab.setParameter(7, static_cast<float>(i % 101) / 100.0f);
        cab.updateParameter(7);
        cab.setParameter(17, static_cast<float>(i % 37) / 36.0f);
        cab.updateParameter(17);
    }
    cab.setParameter(7, 0.37f);
    cab.updateParameter(7);
    cab.setParameter(17, 0.61f);
    cab.updateAll();
    done.store(true);
    audio.join();

    Settings final = start;
    final[7] = 0.37f;
    final[17] = 0.61f;
    NewAmpCabinet reference;
    activate(reference, 192000.0f, final);

    const size_t flush = 3 * 8192;
    std::vector<float> l(flush, 0.0f), r(flush, 0.0f), rl(flush, 0.0f), rr(flush, 0.0f);
    process(cab, l, r);
    process(reference, rl, rr);
    std::fill(l.begin(), l.end(), 0.0f);
    std::fill(r.begin(), r.end(), 0.0f);
    std::fill(rl.begin(), rl.end(), 0.0f);
    std::fill(rr.begin(), rr.end(), 0.0f);
    l[0] = r[0] = rl[0] = rr[0] = 1.0f;
    process(cab, l, r);
    process(reference, rl, rr);
    EXPECT_EQ(l, rl);
    EXPECT_EQ(r, rr);
    float peak = 0.0f;
    for (float v : l)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f);
}

TEST(NewAmpCabinet, ChangesWhileBypassedAreCommittedWhenTheModuleRunsAgain)
{
    NewAmpCabinet cab;
    activate(cab, 96000.0f);
    cab.setParameter(0, 0.0f);
    cab.prepare();  // bypassed without a fade
    cab.setParameter(10, 1.0f);
    cab.setParameter(1, 1.0f);
    cab.updateParameter(1);
    std::vector<float> l(128, 0.0f), r(128, 0.0f);
    l[0] = r[0] = 1.0f;
    process(cab, l, r);
    EXPECT_EQ(l[0], 1.0f) << "bypassed: the input passes";

    cab.setParameter(0, 1.0f);
    cab.updateParameter(0);  // fades in, and the module runs from this block on
    std::vector<float> silence(8192, 0.0f), silenceR(8192, 0.0f);
    process(cab, silence, silenceR);
    l.assign(128, 0.0f);
    r.assign(128, 0.0f);
    l[0] = r[0] = 1.0f;
    process(cab, l, r);
    // Stereo, both on, both centred: left gets 0.5 x A at volume 1 plus 0.5 x B at volume 0.5.
    EXPECT_FLOAT_EQ(l[40], 0.2f * 0.75f * block(11, 0)[40]);
    EXPECT_FLOAT_EQ(r[40], 0.2f * 0.75f * block(11, 0)[40]);
}

TEST(NewAmpCabinet, RequestsFromAnotherThreadAreCoalescedIntoTheWorkersRebuildAndHeardWhereDue)
{
    BackgroundWorker worker;
    NewAmpCabinet cab;
    activate(cab, 96000.0f);
    const std::vector<float> before(cab.getImpulseResponseLeft(), cab.getImpulseResponseLeft() + 8192);

    // The worker is held busy while the host's requests arrive and the audio notes them.
    std::atomic<bool> release { false };
    DeferredJob hold([&] {
        while (!release.load())
            std::this_thread::yield();
    });
    // Both attached first: the worker holds its list of jobs while it runs one.
    hold.attach(worker);
    cab.attachWorker(worker);
    hold.request();
    std::thread host([&] {
        for (int i = 0; i < 50; ++i)
        {
            cab.setParameter(7, 1.0f);
            cab.updateParameter(7);
            cab.setParameter(8, 1.0f);
            cab.updateParameter(8);
        }
    });
    host.join();
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    process(cab, l, r);
    EXPECT_TRUE(cab.isRebuildPending());
    EXPECT_EQ(std::vector<float>(cab.getImpulseResponseLeft(), cab.getImpulseResponseLeft() + 8192), before);

    release.store(true);
    // The audio plays on past the point where the rebuild is due; the pace is not known yet,
    // so the audio thread waits there for the worker if it must.
    std::vector<float> rest(4096, 0.0f), restRight(4096, 0.0f);
    process(cab, rest, restRight);
    EXPECT_FALSE(cab.isRebuildPending());
    // Mono with both microphones at balance 0.5: 0.25 x (A at axis 1, distance 1 + B).
    EXPECT_NEAR(cab.getImpulseResponseLeft()[40], 0.25f * (block(11, 5)[40] + block(11, 0)[40]), 1e-7f);
    hold.detach();
}

TEST(NewAmpCabinet, AChangeIsHeardExactlyItsDelayAfterTheRunThatNotesItWhateverTheBlockSize)
{
    // Cabinet B becomes type 4 with the block from 1024; 25 ms at 96 kHz are 2400 samples. An
    // impulse around that point: every sample before it is played with the old response, every
    // sample from it with the new one (the first 128 taps are convolved directly, so exactly).
    constexpr int changeAt = 1024;
    constexpr int due = changeAt + 2400;
    constexpr size_t length = due + 512;
    auto render = [&](int blockSize, bool change, const Settings& settings, int impulseAt) {
        NewAmpCabinet cab;
        activate(cab, 96000.0f, settings);
        std::vector<float> l(length, 0.0f), r(length, 0.0f);
        l[static_cast<size_t>(impulseAt)] = r[static_cast<size_t>(impulseAt)] = 1.0f;
        for (size_t start = 0; start < length; start += static_cast<size_t>(blockSize))
        {
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(blockSize), length - start));
            if (change && start <= changeAt && start + static_cast<size_t>(n) > changeAt)
            {
                // The host's change comes with the block that holds the point, split there.
                const int before = changeAt - static_cast<int>(start);
                cab.processStereo(l.data() + start, r.data() + start, before);
                cab.setParameter(12, 1.0f);
                cab.updateParameter(12);
                cab.processStereo(l.data() + changeAt, r.data() + changeAt, n - before);
                continue;
            }
            cab.processStereo(l.data() + start, r.data() + start, n);
        }
        return l;
    };
    for (int offset : { -1, 0, 1 })
    {
        const int impulseAt = due + offset;
        const auto oldResponse = render(64, false, {}, impulseAt);
        const auto newResponse = render(64, false, { { 12, 1.0f } }, impulseAt);
        ASSERT_NE(std::vector<float>(oldResponse.begin() + impulseAt, oldResponse.begin() + impulseAt + 128),
                  std::vector<float>(newResponse.begin() + impulseAt, newResponse.begin() + impulseAt + 128));
        for (int blockSize : { 1, 64, 1000, 4096 })
        {
            const auto out = render(blockSize, true, {}, impulseAt);
            for (int t = impulseAt; t < impulseAt + 128; ++t)
                ASSERT_EQ(out[static_cast<size_t>(t)], (t < due ? oldResponse : newResponse)[static_cast<size_t>(t)])
                    << "impulse at " << offset << ", blocks of " << blockSize << ", sample " << t;
        }
    }
}

TEST(NewAmpCabinet, ASweepIsHeardEverySpanAndEndsOnItsLastSetting)
{
    // One rebuild at a time: a microphone swept on every block is heard in steps, the last one
    // the sweep's end.
    NewAmpCabinet cab;
    activate(cab, 48000.0f);
    int heard = 0;
    std::vector<float> last(cab.getImpulseResponseLeft(), cab.getImpulseResponseLeft() + 4096);
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    for (int b = 0; b < 200; ++b)
    {
        if (b < 150)
        {
            cab.setParameter(7, static_cast<float>(b) / 149.0f);
            cab.updateParameter(7);
        }
        cab.processStereo(l.data(), r.data(), 64);
        std::vector<float> now(cab.getImpulseResponseLeft(), cab.getImpulseResponseLeft() + 4096);
        if (now != last)
            ++heard;
        last = now;
    }
    // 150 blocks of 64 are 200 ms: about one rebuild per 25 ms.
    EXPECT_GE(heard, 6);
    EXPECT_LE(heard, 10);
    NewAmpCabinet reference;
    activate(reference, 48000.0f, { { 7, 1.0f } });
    EXPECT_EQ(last, std::vector<float>(reference.getImpulseResponseLeft(), reference.getImpulseResponseLeft() + 4096));
}

TEST(NewAmpCabinet, ActivationFromAHostThreadSoundsFromTheFirstBlock)
{
    // Hosts prepare from their own threads while a message thread exists; no block runs then,
    // so the responses are built at once rather than left to the message thread's timer.
    juce::ScopedJuceInitialiser_GUI messageThread;
    NewAmpCabinet cab;
    std::vector<float> left(64, 0.0f), right(64, 0.0f);
    left[0] = right[0] = 1.0f;
    std::thread host([&] {
        activate(cab, 96000.0f);
        process(cab, left, right);
    });
    host.join();
    EXPECT_FALSE(cab.isRebuildPending());
    EXPECT_FLOAT_EQ(left[40], 0.1f * block(11, 0)[40]);
}

TEST(NewAmpCabinet, HostThreadActivationsAndChangesEndWithTheResponseOfTheFinalSettings)
{
    // A host that builds, activates and automates the module from its own thread, processing
    // between changes, while the message thread runs the rebuild timer and, in some runs, the
    // editor rebuilds for its microphone pads (which also serves pending requests). Whatever
    // interleaves, the module ends playing the response of the last settings, bit for bit as a
    // module given only those.
    juce::ScopedJuceInitialiser_GUI messageThread;
    struct Case
    {
        float lastRate;
        bool editorRebuilds;
    };
    for (const Case& c : { Case { 48000.0f, false }, Case { 96000.0f, false }, Case { 48000.0f, true }, Case { 96000.0f, true } })
    {
        const float lastRate = c.lastRate;
        const bool editorRebuilds = c.editorRebuilds;
        SCOPED_TRACE(testing::Message() << lastRate << " Hz, editor rebuilds " << editorRebuilds);
        std::unique_ptr<NewAmpCabinet> cab;
        std::atomic<NewAmpCabinet*> built { nullptr };
        std::mutex editorTurn;
        bool editorDone = false;
        Settings last;
        size_t processedSinceActivation = 0;

        const bool settled = hostthread::runWhileDispatching(
            [&] {
                cab = std::make_unique<NewAmpCabinet>();
                built.store(cab.get());
                std::mt19937 random(static_cast<unsigned>(lastRate) + (editorRebuilds ? 1u : 0u));
                std::uniform_real_distribution<float> value(0.0f, 1.0f);
                std::uniform_int_distribution<int> index(1, 20);
                std::vector<float> left(64), right(64);
                const int rounds = 6;
                for (int round = 0; round < rounds; ++round)
                {
                    last.clear();
                    for (int i = 1; i <= 20; ++i)
                        last[i] = value(random);
                    const bool lastRound = round == rounds - 1;
                    activate(*cab, lastRound ? lastRate : (round % 2 == 0 ? 96000.0f : 44100.0f), last);
                    processedSinceActivation = 0;
                    for (int change = 0; change < 25; ++change)
                    {
                        const int i = index(random);
                        last[i] = value(random);
                        cab->setParameter(i, last[i]);
                        cab->updateParameter(i);
                        for (size_t n = 0; n < left.size(); ++n)
                        {
                            left[n] = value(random) - 0.5f;
                            right[n] = value(random) - 0.5f;
                        }
                        process(*cab, left, right);
                        processedSinceActivation += left.size();
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
                // The editor is done; the audio plays on until the last change is heard.
                {
                    const std::lock_guard<std::mutex> lock(editorTurn);
                    editorDone = true;
                }
                std::fill(left.begin(), left.end(), 0.0f);
                std::fill(right.begin(), right.end(), 0.0f);
                for (int b = 0; b < 4000 && cab->isRebuildPending(); ++b)
                {
                    process(*cab, left, right);
                    processedSinceActivation += left.size();
                }
            },
            [&] {
                const std::lock_guard<std::mutex> lock(editorTurn);
                if (auto* module = built.load(); module != nullptr && editorRebuilds && !editorDone)
                    module->updateAll();
            },
            [&] { return cab != nullptr && !cab->isRebuildPending(); });
        ASSERT_TRUE(settled) << "a rebuild requested from the host thread never ran";

        NewAmpCabinet fresh;
        activate(fresh, lastRate, last);
        const auto responseOf = [](const float* ir) { return std::vector<float>(ir, ir + NewAmpCabinet::irLength); };
        EXPECT_EQ(responseOf(cab->getImpulseResponseLeft()), responseOf(fresh.getImpulseResponseLeft()));
        EXPECT_EQ(responseOf(cab->getImpulseResponseRight()), responseOf(fresh.getImpulseResponseRight()));

        // What they play: the same position in the convolvers' blocks, the host's noise flushed
        // out, then one impulse per channel.
        std::vector<float> alignLeft(processedSinceActivation, 0.0f), alignRight(processedSinceActivation, 0.0f);
        process(fresh, alignLeft, alignRight);
        std::vector<float> played[2];
        for (NewAmpCabinet* module : { cab.get(), &fresh })
        {
            std::vector<float> flushLeft(16384, 0.0f), flushRight(16384, 0.0f);
            process(*module, flushLeft, flushRight);
            std::vector<float> left(16384, 0.0f), right(16384, 0.0f);
            left[0] = 1.0f;
            right[3] = -1.0f;
            process(*module, left, right);
            left.insert(left.end(), right.begin(), right.end());
            played[module == &fresh] = left;
        }
        EXPECT_EQ(played[0], played[1]);
        EXPECT_GT(*std::max_element(played[1].begin(), played[1].end()), 0.001f);
    }
}
