#pragma once

#include "AmpFadeState.h"
#include "DeferredJob.h"
#include "DelayLine.h"
#include "FxBase.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

// What the three amplifier models share: the parameter set, the on/off fade, the channel
// crossfade and the fade to and from silence around a change of the oversampling factor. The
// stages of each model are reached through the hooks at the end, once per block or per
// re-initialisation, never per sample.
//
// Threads. The audio thread runs processStereo/processMono. Parameters may be set from any
// thread, including the host's audio thread. Re-initialising and warming up stages is heavy:
// a channel switch made on the message thread does it there at once; any other thread leaves it
// to the deferred job, which the processor's worker runs and which the audio thread finishes
// itself where it is due while the render runs ahead of real time. A new oversampling factor
// parks the model once it has faded to silence; the job re-initialises it meanwhile, and the
// audio thread takes it back at the first 100 ms of its own audio, counted from the change, at
// which it is parked and re-initialised: the same point in the audio however fast the host
// renders. A channel's stages are re-initialised only while the audio thread cannot run them:
// a channel that is neither playing nor fading, or any channel while the model is parked.
// Activation (setSampleRate, initialise, prepare), which hosts may run from a thread of their
// own, and the re-initialisations take turns on a lock the audio thread never takes in real time.
class AmpModelBase : public FxBase
{
public:
    AmpModelBase();
    ~AmpModelBase() override;

    void setSampleRate(float rate) override;
    void reset() override;
    void update() override;
    void processStereo(float* left, float* right, int numSamples) override;
    void processMono(float* samples, int numSamples) override;
    void setParameter(int index, float value) override;
    void updateParameter(int index) override;
    float getParameterDefault(int index) override;
    const char* getParameterName(int index) override;
    void setMaxBlockSize(int size) override;
    void prepare() override;
    void attachWorker(BackgroundWorker& worker) override { stageJob_.attach(worker); }

    // The re-initialisations and channel switches left to the worker, for tests that stand in
    // for it.
    DeferredJob& deferredStageWork() { return stageJob_; }

    // Observers for the processor, the tests and the benchmarks.
    AmpFadeState getFadeState() const { return static_cast<AmpFadeState>(fadeState_.load(std::memory_order_acquire)); }
    int getCurrentChannel() const { return currentChannel_.load(std::memory_order_acquire); }
    int getActiveChannel() const { return activeChannel_.load(std::memory_order_acquire); }
    bool isCrossfading() const { return crossfading_.load(std::memory_order_acquire); }
    // A new oversampling factor waits for its re-initialisation, or a channel switch waits for
    // the running crossfade or for the deferred work.
    bool hasPendingWork() const;
    int getRequestedOversampling() const { return requestedOversampling_.load(std::memory_order_acquire); }
    // The exponent the channel's stages run at (both stages of a channel share it).
    virtual int getLoadedOversampling(int channel) const = 0;
    // Number of silent samples pushed through a channel before it is heard.
    int warmUpLength() const;
    int getFadeLength() const { return fadeLength_.load(std::memory_order_acquire); }
    // Samples of the model's own audio from an oversampling change to the first moment its
    // re-initialisation may be heard, and between later such moments.
    int reinitialisationTick() const;
    // Samples by which the model delays its input at its rate, whatever the factor and whether
    // it is on or off: the delay of the oversampling filters at the highest factor the rate
    // allows. A lower factor's input, and the input passed or faded with, are delayed to match,
    // so that a change of factor or switch never moves the signal in time.
    int getDelay() const { return delay_; }
    // Audio thread: a block that goes by the model unprocessed (the plug-in switched off). The
    // model's delays take it in, so that once the model is processed again its delayed input
    // goes on from there. right may be null (mono).
    void followInput(const float* left, const float* right, int numSamples);

protected:
    // The concrete model's destructor calls this first, before its stages go.
    void detachWorker() { stageJob_.detach(); }
    // Stage hooks of the concrete model. channel is Normal or Vibrato; other values select no
    // stages and the hooks do nothing.
    virtual void setStageSampleRates(float rate) = 0;
    virtual void resetStages() = 0;
    virtual void updateStages() = 0;
    virtual void runChannelStereo(int channel, float* left, float* right, int numSamples) = 0;
    virtual void runChannelMono(int channel, float* samples, int numSamples) = 0;
    // Gives the channel's stages the exponent, then loadCoefficients (or reinitialise, which
    // first returns them to their start state).
    virtual void loadChannel(int channel, int exponent, bool fromStartState) = 0;
    virtual void warmUpChannel(int channel) = 0;
    virtual void refreshToneStack(int channel) = 0;
    // Tone controls go to both pre amplifiers, bias and sag to both power amplifiers.
    virtual void setToneControl(int index, float value) = 0;
    virtual void setPowerControl(int index, float value) = 0;

private:
    template <int Channels>
    void processBlock(float* left, float* right, int numSamples);
    template <int Channels>
    void runChannels(float* left, float* right, int numSamples);
    template <int Channels>
    bool mixFade(float* left, float* right, int numSamples, bool rising, bool fromInput);
    // The input, delayed by delay_, into dryBuffers_.
    template <int Channels>
    void delayInput(float* left, float* right, int numSamples);
    // The input the stages take, in place: delayed by what their factor lacks of delay_. A block
    // they do not run is only taken in.
    template <int Channels>
    void delayStageInput(float* left, float* right, int numSamples, bool stagesRun);
    template <int Channels>
    void passDelayedInput(float* left, float* right, int numSamples);

    // Sets what the parameter index controls from its stored value.
    void applyControl(int index, float value);
    void applyOnSwitch();
    void refreshCurrentToneStack();
    template <class Work>
    void asToneWriter(Work&& work);
    void releaseToneWriter(unsigned served);
    // Returns false while a running crossfade keeps the switch waiting.
    bool switchChannel();
    void applyOversamplingChange();
    // The deferred job's work: the parked model's re-initialisation, then a waiting channel
    // switch; false while the switch still waits.
    bool runDeferredWork();
    // Audio thread: the first tick at or after position, counted from the latest change.
    long long nextReinitialisationTick(long long position) const;
    // fromSilence: the output the channel fades in from is silence, not the passed input.
    void resetChannel(int channel, bool fromSilence);
    void allocateBuffers(int n);
    void setFadeLength(int length);
    int quarterSecond() const;
    bool reinitialisationRequested() const;

    // The on switch: requestedOn_ as set, onTarget_ as applied by updateParameter, currentOn_
    // the target of the audio thread's running fade (audio thread, or the message thread while
    // the model is parked or not processed).
    std::atomic<bool> requestedOn_ { true };
    std::atomic<bool> onTarget_ { true };
    bool currentOn_ = true;

    std::unique_ptr<float[]> dryBuffers_[2];
    std::unique_ptr<float[]> crossfadeBuffers_[2];

    // Set with the rate, while the model is not processed: the delay of the filters at each
    // requested factor, and the largest of them, which every path has.
    std::array<int, 4> factorDelays_ {};
    int delay_ = 0;
    // What the loaded factor lacks of delay_; set where a channel is loaded while the model is
    // parked or not processed.
    std::atomic<int> stageInputDelay_ { 0 };
    // Audio thread. A stereo block after mono ones starts the right lines from the left's.
    DelayLine passedDelay_[2];
    DelayLine stageDelay_[2];
    bool monoBefore_ = false;

    // Written by the audio thread while it runs the model, by the message thread only while the
    // model is parked (muted_) or not processed.
    std::atomic<int> fadeState_ { static_cast<int>(AmpFadeState::bypassed) };
    std::atomic<int> fadeLength_ { 2048 };
    std::atomic<float> fadeStep_ { 1.0f / 2048.0f };
    float wetGain_ = 0.0f;
    float dryGain_ = 1.0f;

    // Channels: currentChannel_ is the one the model plays or fades to; it changes only on the
    // message thread while no crossfade runs. activeChannel_ is the one on the live buffers.
    std::atomic<int> requestedChannel_ { 0 };
    std::atomic<int> currentChannel_ { -1 };
    std::atomic<int> activeChannel_ { 0 };
    // Raised (release) by the message thread once the incoming channel, the gains and the step
    // are ready; cleared (release) by the audio thread when the crossfade has ended.
    std::atomic<bool> crossfading_ { false };
    float oldChannelGain_ = 1.0f;
    float newChannelGain_ = 0.0f;
    std::atomic<bool> channelSwitchPending_ { false };

    // Oversampling: each change that must re-initialise counts one request; the message thread
    // services the count it saw before it loaded the stages, so a change arriving during the
    // re-initialisation starts another round instead of being lost.
    std::atomic<int> requestedOversampling_ { 0 };
    std::atomic<int> appliedOversampling_ { -1 };
    std::atomic<unsigned> reinitRequests_ { 0 };
    std::atomic<unsigned> reinitServiced_ { 0 };
    // Raised (release) by the audio thread when it runs no stage and will run none until it
    // takes the model back (clears it) at the tick after the re-initialisation.
    std::atomic<bool> muted_ { false };
    // Tone-stack designs have one writer at a time, the thread holding toneWriter_. A tone change
    // counts a request; if the role is free its thread refreshes the current channel, otherwise
    // the holder serves the request before it lets go, so no caller ever waits (the audio thread
    // may be one). Loading, switching and updating channels hold the role as well, which they
    // wait for on their own thread: a change arriving meanwhile reaches the channel that is
    // current once they are done.
    std::atomic<unsigned> toneRequests_ { 0 };
    std::atomic<bool> toneWriter_ { false };
    // Whether the audio thread parked on silence (muted) or on the passed input (bypassed):
    // written before muted_ is raised, read by the deferred work while it is.
    std::atomic<bool> parkedInSilence_ { false };
    // Audio thread only: the samples it has processed; the request count it last saw, the
    // position it saw it at, and the position from which the parked model may be taken back.
    long long position_ = 0;
    unsigned reinitSeen_ = 0;
    long long reinitOrigin_ = 0;
    long long reinitDue_ = 0;
    // Held by activation, the deferred work and a channel switch on the message thread, so that
    // none of them meets another on the stages or the fade state. Taken before toneWriter_.
    std::mutex stageWorkLock_;
    // Last: it goes first, before anything its work reaches.
    DeferredJob stageJob_ { [this] { return runDeferredWork(); } };
};
