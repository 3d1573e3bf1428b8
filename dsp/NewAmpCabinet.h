#pragma once

#include "DeferredJob.h"
#include "DeferredLanding.h"
#include "ModuleModel.h"
#include "ZeroLatencyConvolver.h"

#include <atomic>
#include <memory>
#include <mutex>

// The two speaker cabinets, A and B, each picked up by a movable microphone, mixed to a stereo
// pair or to mono and convolved with the resulting response through a zero-latency
// convolver.
//
// Threads. Settings may be stored from any thread. A change of the response is heard a fixed
// span of audio after the block that brought it (changeDelaySeconds), at that very sample,
// whatever the host's block size and pace: the audio thread notes the change at the start of
// a run, hands the settings it found to the deferred job, which the processor's worker runs,
// and commits the rebuilt response where it is due (see DeferredLanding). One rebuild is under
// way at a time: settings changed meanwhile are taken up where it lands, so that a sweep is
// heard every span. The thread that activates the module (no block runs then) rebuilds and
// commits at once. Rebuilds, and the clearing that activation does, take turns on a lock that
// the audio thread never takes.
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

    // The mix mode takes effect with the next rebuild.
    void setStereoOn(bool on);

    // Asks for a rebuild of both responses from the current settings; while the module is
    // being activated, rebuilds them at once.
    void buildCabinetImpulseResponses();
    // Whether the response heard now is the stereo mix (audio thread).
    bool playsStereoMix() const { return playsStereoMix_; }
    // A rebuild asked for has not been heard yet.
    bool isRebuildPending() const { return rebuildJob_.isPending() || landing_.isWaiting() || changeUnnoted(); }

    // The last built responses at the host rate (8192 taps, of which the low-rate regime
    // uses 4096); not while a rebuild runs.
    const float* getImpulseResponseLeft() const { return irLeft_.get(); }
    const float* getImpulseResponseRight() const { return irRight_.get(); }

    static constexpr int irLength = 8192;
    // How long after the block that brings it a change of the response is heard: time enough
    // for the worker to rebuild it in playback on an ordinary machine.
    static constexpr double changeDelaySeconds = 0.025;

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
    int landDeferredWork(long long position, int numSamples) override;

private:
    struct Microphone;
    struct Settings;
    struct StoredCopy;

    // Takes rebuildLock_; builds from requested_.
    void rebuildNow();
    // Needs rebuildLock_ held.
    void clearResponses();
    void mixMicrophones();
    // Converts a 96 kHz work array (filtered in place when the rate goes down) to the host rate.
    void convertToHostRate(float* source, float* destination);
    bool changeUnnoted() const
    {
        return generation_.load(std::memory_order_acquire) != notedGeneration_.load(std::memory_order_relaxed);
    }

    std::unique_ptr<float[]> storedIrA_, storedIrB_;
    // The settings as stored, and the ones the rebuild under way builds (set by the audio
    // thread before it asks, or by the activating thread).
    std::unique_ptr<Settings> current_, requested_;
    std::unique_ptr<StoredCopy> copyA_, copyB_;
    // Counts the changes that call for a rebuild.
    std::atomic<unsigned> generation_ { 0 };

    std::unique_ptr<float[]> micIrA_, micIrB_;
    std::unique_ptr<float[]> irLeft_, irRight_;
    std::unique_ptr<float[]> work_;
    ZeroLatencyConvolver convolver_;

    // One rebuild at a time, whatever thread asks; guards everything a rebuild writes, the
    // rate it reads and the convolver's staging side.
    std::mutex rebuildLock_;
    // Audio thread (and the activating thread, while no block runs); read by others to tell
    // whether a change is still on its way.
    std::atomic<unsigned> notedGeneration_ { 0 };
    int changeDelay_ = 1102;
    bool playsStereoMix_ = false;
    bool requestedStereoMix_ = false;
    // Last: it goes first, before anything its work reaches.
    DeferredJob rebuildJob_ { [this] { rebuildNow(); } };
    DeferredLanding landing_ { rebuildJob_ };
};
