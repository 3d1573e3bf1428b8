#pragma once

#include "DeferredJob.h"
#include "ModuleModel.h"
#include "ZeroLatencyConvolver.h"

#include <atomic>
#include <memory>
#include <mutex>

// The two speaker cabinets, A and B, each picked up by a movable microphone, mixed to a stereo
// pair or to mono and convolved with the resulting response through a zero-latency
// convolver.
//
// Threads. Responses are rebuilt on the message thread, or on the thread that activates the
// module (no block runs then): a rebuild requested from any other thread (host automation may
// arrive on the audio thread) is left to the deferred job, which the processor's worker runs
// and which is due at the next block the module processes: a render that runs ahead of real
// time finishes it there, so that the change is heard from that block on every time. Rebuilds,
// and the clearing that activation does, take turns on a lock that the audio thread takes only
// then; it takes a new response over at the start of a block, by the convolver's lock-free
// hand-over. Where no message thread exists (tools, tests), the calling thread rebuilds
// directly.
class NewAmpCabinet : public ModuleModel
{
public:
    NewAmpCabinet();
    ~NewAmpCabinet() override;

    void setSampleRate(float rate) override;
    void initialise() override;
    void reset() override;
    void update() override;
    void updateAll() override;

    void setParameter(int index, float value) override;
    void attachWorker(BackgroundWorker& worker) override { rebuildJob_.attach(worker); }
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

    // The mix mode takes effect at the next rebuild.
    void setStereoOn(bool on) { stereoOn_.store(on, std::memory_order_relaxed); }

    // Rebuilds both responses from the current settings and stages them for the audio thread,
    // or, off the message thread, requests that rebuild.
    void buildCabinetImpulseResponses();
    // Runs a requested rebuild, as the worker does; returns whether there was one.
    bool handlePendingRebuild();
    bool isRebuildPending() const { return rebuildJob_.isPending(); }

    // The last built responses at the host rate (8192 taps, of which the low-rate regime
    // uses 4096); message thread only.
    const float* getImpulseResponseLeft() const { return irLeft_.get(); }
    const float* getImpulseResponseRight() const { return irRight_.get(); }

    static constexpr int irLength = 8192;

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;

private:
    struct Microphone;

    // Takes rebuildLock_.
    void rebuildNow();
    // Needs rebuildLock_ held.
    void clearResponses();
    void reloadStoredImpulseResponsesA();
    void reloadStoredImpulseResponsesB();
    void mixMicrophones();
    // Converts a 96 kHz work array (filtered in place when the rate goes down) to the host rate.
    void convertToHostRate(float* source, float* destination);

    std::unique_ptr<float[]> storedIrA_, storedIrB_;
    std::unique_ptr<Microphone> micA_, micB_;
    std::atomic<bool> stereoOn_ { false };
    std::atomic<float> micMixAB_ { 0.5f };
    std::atomic<float> micVolumeAB_ { 0.5f };

    std::unique_ptr<float[]> micIrA_, micIrB_;
    std::unique_ptr<float[]> irLeft_, irRight_;
    std::unique_ptr<float[]> work_;
    ZeroLatencyConvolver convolver_;

    // One rebuild at a time, whatever thread asks; guards everything a rebuild writes, the
    // rate it reads and the convolver's staging side.
    std::mutex rebuildLock_;
    // Last: it goes first, before anything its work reaches.
    DeferredJob rebuildJob_ { [this] {
        rebuildNow();
        return true;
    } };
};
