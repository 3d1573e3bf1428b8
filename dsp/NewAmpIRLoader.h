#pragma once

#include "DeferredJob.h"
#include "DeferredLanding.h"
#include "ImpulseResponsePath.h"
#include "ModuleModel.h"
#include "TextParameterModel.h"
#include "WavFileReader.h"

#include <atomic>
#include <memory>
#include <mutex>

class ZeroLatencyConvolver;

// The user's impulse response: convolves the signal with a WAV file the user chose, after the
// cabinets. Having a path switches it on; clearing the path fades it out with the old response
// still sounding.
//
// Threads. The path and the resample switch may be set from any thread. A new response is
// heard a fixed span of audio after the block that brought the change (loadDelaySeconds), at
// that very sample, with the fade-in when the path switches it on: the audio thread notes the
// change at the start of a run, the deferred job, which the processor's worker runs, reads and
// stages the file, and the audio thread commits it where it is due (see DeferredLanding). The
// thread that activates the module (no block runs then) loads at once. Loads, and the clearing
// that activation does, take turns on a lock that the audio thread never takes.
class NewAmpIRLoader : public ModuleModel, public TextParameterModel
{
public:
    NewAmpIRLoader();
    ~NewAmpIRLoader() override;

    void setSampleRate(float rate) override;
    void initialise() override;
    void reset() override;
    void update() override;
    void updateAll() override;

    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    void attachWorker(BackgroundWorker& worker) override { loadJob_.attach(worker); }
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;

    void setTextParameter(int index, juce::String text) override;
    void applyTextParameter(int index) override;
    juce::String getTextParameter(int index) override;
    juce::String getTextParameterName(int index) override;
    juce::String getTextParameterDefault(int index) override;
    int getNumTextParameters() override { return 1; }

    // Whether a load would accept the file with the current rate and resample setting; the
    // editor asks before it hands a path over. Message thread; touches no loading state.
    bool acceptsFile(const juce::String& path) const;

    // Channels of the response heard: 1, or 2 for a file with two or more channels.
    int getNumIrChannels() const { return numIrChannels_.load(std::memory_order_relaxed); }
    // A load asked for has not been heard yet.
    bool isLoadPending() const
    {
        return loadJob_.isPending() || landing_.isWaiting()
               || generation_.load(std::memory_order_acquire) != notedGeneration_.load(std::memory_order_relaxed);
    }

    // How long after the block that brings it a new response is heard: time enough for the
    // worker to read a file in playback on an ordinary machine.
    static constexpr double loadDelaySeconds = 0.05;

    // Paths are stored as UTF-8 bytes with a terminating zero in this many bytes, room for
    // any path the length rule allows; a longer path is refused, never cut into the name of
    // another file.
    static constexpr int maxPathBytes = ImpulseResponsePath::maximumBytes + 1;

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
    void prepareSwitch() override;
    int landDeferredWork(long long position, int numSamples) override;

private:
    // Asks for the response of the current path and switch; while the module is being
    // activated, loads it at once.
    void applyPathSwitch();
    // Takes loadLock_; reads with the resample setting requested_.
    void loadImpulseResponse();
    void land();

    std::atomic<bool> autoResampleOn_ { false };
    // What the load under way reads, and the switch it brings (set by the audio thread before
    // it asks, or by the activating thread).
    std::atomic<bool> requestedResample_ { false };
    bool requestedOn_ = false;
    std::atomic<int> loadedChannels_ { 1 };
    // Counts the changes of path, switch or resample setting.
    std::atomic<unsigned> generation_ { 0 };
    std::atomic<unsigned> notedGeneration_ { 0 };
    int loadDelay_ = 2205;
    // Hosts and the editor set the path from their threads while a load reads it.
    mutable std::mutex pathLock_;
    char irPath_[maxPathBytes] {};
    std::unique_ptr<float[]> irLeft_;
    std::unique_ptr<float[]> irRight_;
    std::unique_ptr<ZeroLatencyConvolver> convolution_;
    int maxIrLength_ = 4096;
    bool lowRateMode_ = true;
    WavFileReader wavReader_;
    std::atomic<int> numIrChannels_ { 1 };
    // One load at a time, whatever thread asks; guards the reader, the response arrays, the
    // rate a load reads and the convolver's staging side. Taken before pathLock_.
    mutable std::mutex loadLock_;
    // Last: it goes first, before anything its work reaches.
    DeferredJob loadJob_ { [this] { loadImpulseResponse(); } };
    DeferredLanding landing_ { loadJob_ };
};
