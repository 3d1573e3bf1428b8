#pragma once

#include "DeferredJob.h"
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
// still sounding. Files are read and staged on the message thread, or on the thread that
// activates the module: a request from any other thread (host automation, state loading) is
// left to the deferred job, which the processor's worker runs and which is due at the next
// block the module processes (a render that runs ahead of real time finishes it there). Loads,
// and the clearing that activation does, take turns on a lock that the audio thread takes only
// then.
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

    // Channels of the loaded response: 1, or 2 for a file with two or more channels.
    int getNumIrChannels() const { return numIrChannels_.load(std::memory_order_relaxed); }
    // True while a load requested from another thread waits for the worker.
    bool isLoadPending() const { return loadJob_.isPending(); }
    // Runs a requested load, as the worker does; returns whether there was one.
    bool handlePendingLoad();

    // Paths are stored as UTF-8 bytes with a terminating zero in this many bytes, room for
    // any path the length rule allows; a longer path is refused, never cut into the name of
    // another file.
    static constexpr int maxPathBytes = ImpulseResponsePath::maximumBytes + 1;

protected:
    void processBlockStereo(float* left, float* right, int numSamples) override;
    void processBlockMono(float* samples, int numSamples) override;
    void prepareSwitch() override;

private:
    // Loads now on the message thread; from any other thread leaves a request for it.
    void requestLoad();
    // Takes loadLock_.
    void loadImpulseResponse();
    void applyPathSwitch();

    std::atomic<bool> autoResampleOn_ { false };
    // Hosts and the editor set the path from their threads while a load reads it.
    mutable std::mutex pathLock_;
    char irPath_[maxPathBytes] {};
    // The switch state the path switch last applied: it mirrors the crossfade's own record.
    std::atomic<bool> pathSwitchApplied_ { false };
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
    DeferredJob loadJob_ { [this] {
        loadImpulseResponse();
        return true;
    } };
};
