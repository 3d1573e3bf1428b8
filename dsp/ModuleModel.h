#pragma once

#include "BypassFadeState.h"
#include "FxBase.h"

#include <atomic>
#include <memory>

// Base of the five effect modules: the bypass crossfade between the input and the module's
// own processing, switched by the module's on switch.
class ModuleModel : public FxBase
{
public:
    // Block operation of every module: runs the module's processing through the crossfade, in
    // runs that end where deferred work lands.
    void processStereo(float* left, float* right, int numSamples) final;
    void processMono(float* samples, int numSamples) final;
    // Audio thread, at the start of a run: lands the deferred work due at the module's position
    // and asks for work newly wanted; returns how many of numSamples play before the next
    // landing. The processor calls it to end its own runs there too; calling it again at the
    // same position changes nothing.
    int beginRun(int numSamples);
    // Audio thread: numSamples pass without the module (the processor skips it), while its
    // deferred work goes on landing where it is due.
    void skip(int numSamples);

    void setMaxBlockSize(int size) override;
    // Activates the stored settings without a crossfade.
    void prepare() override;
    void refresh() override { updateAll(); }
    // Recomputes everything from the stored settings; starts a crossfade if the switch moved.
    virtual void updateAll() { applyOnSwitch(); }

    BypassFadeState getFadeState() const { return static_cast<BypassFadeState>(fadeState_.load()); }
    bool isOn() const { return onSwitch_.load(std::memory_order_relaxed); }

protected:
    // The module's own processing, in place; called only while the module is not bypassed.
    // Modules that keep state per channel override copyLeftStateToRight, which runs before
    // the first stereo block after mono ones.
    virtual void processBlockStereo(float* left, float* right, int numSamples) = 0;
    virtual void processBlockMono(float* samples, int numSamples) = 0;
    // What the module plays while bypassed, in place: by default the input untouched. A module
    // whose processing delays the signal delays it here as much, so that its switch never
    // moves the signal in time. right is null in mono.
    virtual void passBypassed(float* left, float* right, int numSamples) {}
    // For a crossfade: the module's processing in place, and what it plays while bypassed
    // written to bypassLeft/bypassRight. right and bypassRight are null in mono.
    virtual void processWithBypassed(float* left, float* right, float* bypassLeft, float* bypassRight,
                                     int numSamples);
    // Runs in prepare before the fade state is set (the loader derives its switch here).
    virtual void prepareSwitch() {}
    // The module's own step in prepare, before updateAll.
    virtual void prepareModule() {}
    // Deferred work (see beginRun), at the module's position: the samples it has been handed
    // or has skipped.
    virtual int landDeferredWork(long long position, int numSamples) { return numSamples; }
    // Makes the switch the crossfade goes to on, or off, from the current sample.
    void applySwitch(bool on);

    void setOnSwitch(bool on) { onSwitch_.store(on, std::memory_order_relaxed); }
    // True on the thread that runs this module's prepare, while it runs. No block is processed
    // then, whatever thread the host prepares from, so that thread may do at once the work that
    // is otherwise deferred to the message thread; any other thread still defers.
    bool isActivating() const { return preparingModule_ == this; }
    // Starts a crossfade when the requested switch differs from the one last applied; the
    // gains are kept, so a fade reversed midway continues from where it was.
    void applyOnSwitch();
    void allocateDryBuffers(int size);

    float fadeStep() const { return fadeStep_; }

private:
    template <int Channels>
    void processRun(float* left, float* right, int numSamples);
    template <int Channels>
    void processFading(float* left, float* right, int numSamples, int state);

    // Written by the message thread (switch requests) and the audio thread (end of a fade); a
    // fade ends by compare-and-swap so that a newer request always wins.
    std::atomic<bool> onSwitch_ { false };
    std::atomic<bool> lastOnSwitch_ { false };
    std::atomic<int> fadeState_ { bypassed };

    // The module this thread is preparing: per thread, so that a host thread's activation never
    // lets another thread (the audio thread above all) take the direct path too.
    static thread_local const ModuleModel* preparingModule_;
    std::unique_ptr<float[]> dryLeft_;
    std::unique_ptr<float[]> dryRight_;
    int fadeLength_ = 2048;
    float fadeStep_ = 1.0f / 2048.0f;
    float wetGain_ = 0.0f;
    float dryGain_ = 1.0f;
    // Audio thread.
    long long position_ = 0;
};
